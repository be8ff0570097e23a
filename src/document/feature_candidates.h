#pragma once
// What the feature page's reference rows offer and say, read from the part: the reference axes
// and planes of the history, the text a reference drop-down shows, the features a sketch pattern
// can repeat, and the texts of Combine's tools and Split's plane. Pure functions over the
// document, on any thread.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/document.h"

namespace cad {

// An entry of a reference drop-down.
template <class Id>
struct RefCandidate {
    Id id;
    std::string name;
    friend bool operator==(const RefCandidate&, const RefCandidate&) = default;
};
using FeatureCandidate = RefCandidate<FeatureId>;
using SketchRefCandidate = RefCandidate<SketchId>;

// The features of the history of one kind, in history order, as drop-down entries.
std::vector<FeatureCandidate> reference_axis_candidates(const Document& part);
std::vector<FeatureCandidate> reference_plane_candidates(const Document& part);

// What a reference drop-down shows: the candidate's name when the reference names one, else the
// first entry's text.
std::string reference_shown_text(std::span<const FeatureCandidate> candidates, const std::optional<FeatureId>& ref,
                                 std::string_view none_text);

// The features a sketch pattern can repeat: before the pattern, not suppressed, above an active
// rollback bar, and an extrude, cut, revolve or hole.
std::vector<FeatureCandidate> sketch_pattern_sources(const Document& part, const FeatureId& pattern);

// The tool names joined with ", ", or "(none)".
std::string combine_tools_text(std::span<const std::string> tools);

// "XY", "YZ", "XZ"; "(face)"; "Offset 12.500 mm" in the display unit; else the sentence that
// says how the plane is made ("Through three points.").
std::string split_plane_text(const PlaneRef& plane, UnitSystem units);

}  // namespace cad
