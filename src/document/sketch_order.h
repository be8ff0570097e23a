#pragma once
// The order the feature tree lists a part's sketches in: those the history consumes under their
// features, the others where they were made, both in a natural order of their names (Sketch2
// before Sketch10). Plain functions over the document; any thread.

#include <compare>
#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/document.h"

namespace cad {

struct NameRun {
    bool digits = false;
    std::string_view text;  // a part of the text it was cut from
    friend bool operator==(const NameRun&, const NameRun&) = default;
};
// The maximal runs of ASCII digits and of everything else, in order: "Body12a" is Body, 12, a.
// The runs view `text`, which must outlive them.
std::vector<NameRun> name_runs(std::string_view text);

// Digit runs by value, other runs without regard to case; equal runs fall back to the bytes.
std::strong_ordering natural_name_order(std::string_view a, std::string_view b);

// Sketches: those the history uses first (in history order), then the others by name.
std::vector<SketchId> sketch_tree_order(const Document& document);
std::vector<SketchId> sorted_3d_sketch_ids(const Document& document);
// The sketches some feature of the history uses.
std::unordered_set<SketchId> sketches_used_by_features(const Document& document);

// The sketches no feature consumes, each with where it stands in the history list (the count of
// features above it): just after the last feature its plane is built on (the owner of its face,
// its datum plane, the features of a constructed plane), else at the rollback bar (the end of
// the history when nothing is rolled back), where a sketch made there was made. By position,
// then in sketch_tree_order.
std::vector<std::pair<std::size_t, SketchId>> loose_sketches_in_place(const Document& document, std::size_t rollback);

}  // namespace cad
