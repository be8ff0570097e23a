#pragma once
// Small list rules the panels and pages share, so that every caller filters alike: the sketches
// a property page may offer as a profile and the id lists of deletions and selections. Each takes
// its input list by value and returns what it keeps in input order; the document is only read.
// Called on the user-interface thread.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"

namespace cad::ui {

// A sketch offered in a list, with the text the list shows for it.
struct SketchRow {
    SketchId sketch;
    std::string label;
    friend bool operator==(const SketchRow&, const SketchRow&) = default;
};

// The number of closed contours `sketch_profile` finds in the document's sketch with the default
// options (the sketch's own coordinates, no offsets); none when the id names no 2D sketch or the
// conversion fails. Building a profile runs the loop search over the sketch's curves, which a page
// drawn every frame cannot afford for every sketch of a large part; so each count is kept and used
// again for as long as the sketch's entities are what they were (the profile depends on nothing
// else). UI thread only: the kept counts are the thread's own.
std::optional<std::size_t> sketch_contour_count(const Document& part, const SketchId& sketch);

// Each id with the name the feature tree shows for its sketch (2D or 3D); an id that names no
// sketch keeps its identifier text.
std::vector<SketchRow> sketch_rows_with_labels(std::vector<SketchId> sketches, const Document& part);

// "Or use a closed sketch": the rows no feature consumes whose profile has a contour.
std::vector<SketchRow> unused_closed_sketches(std::vector<SketchRow> rows, const Document& part);

// What the Sweep page has chosen as its path.
enum class SweepPathKind : std::uint8_t { None = 0, Sketch = 1, Helix = 2 };
struct SweepPathChoice {
    SweepPathKind kind = SweepPathKind::None;
    SketchId sketch;  // meaningful for kind Sketch only
};

// The Sweep page's profile list: neither the chosen profile nor a sketch chosen as the path, and
// exactly one contour.
std::vector<SketchRow> sweep_profile_sketches(std::vector<SketchRow> rows, const std::optional<SketchId>& profile,
                                              const SweepPathChoice& path, const Document& part);
// The Revolve page's profile list: not the chosen profile, at least one contour.
std::vector<SketchRow> revolve_profile_sketches(std::vector<SketchRow> rows, const std::optional<SketchId>& profile,
                                                const Document& part);
// The Loft page's list: none of the loft's profiles yet, exactly one contour.
std::vector<SketchRow> loft_profile_sketches(std::vector<SketchRow> rows, const std::vector<SketchId>& profiles,
                                             const Document& part);

// ---- id lists of deletions and selections

// The ids the set contains; an empty set keeps nothing.
template <class Id>
std::vector<Id> ids_in_set(std::vector<Id> ids, const std::set<Id>& set) {
    std::erase_if(ids, [&](const Id& id) { return !set.contains(id); });
    return ids;
}

// Inserts into `into` every id of the list that `skip` does not hold; repeats collapse.
template <class Id>
void extend_id_hash_set(const std::vector<Id>& ids, const std::unordered_set<Id>& skip, std::unordered_set<Id>& into) {
    for (const Id& id : ids)
        if (!skip.contains(id)) into.insert(id);
}

// Every row number paired with the same id, in order.
template <class Id>
struct IdRow {
    Id id;
    std::uint32_t row = 0;
    friend bool operator==(const IdRow&, const IdRow&) = default;
};
template <class Id>
std::vector<IdRow<Id>> pair_rows_with_id(const std::vector<std::uint32_t>& rows, const Id& id) {
    std::vector<IdRow<Id>> out;
    out.reserve(rows.size());
    for (std::uint32_t row : rows) out.push_back({id, row});
    return out;
}

}  // namespace cad::ui
