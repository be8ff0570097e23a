#pragma once
// Conversions of lists for sketch mode, the feature tree, the property editor and the standard
// drawing: reference candidates kept for a requested kind, the reordering of sketch kind codes,
// the standard plane entries, the message about a repeated reference, the circles of a view that
// its edges show, and scene instances handed on as marked. Plain functions, input in order and
// output in input order; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/reference.h"
#include "viewport/scene.h"
#include "viewport/view_math.h"

namespace cad::ui {

// ---- sketch mode ---------------------------------------------------------------------------

// Whether a reference candidate with that geometry code (none for the kinds without one) serves
// the requested kind: 0 takes code 1, 3 takes code 3, 4 takes codes 1 and 2, every other request
// takes nothing.
bool candidate_serves_kind(std::optional<std::uint8_t> geometry_code, std::uint8_t requested);

// The candidates that serve the requested kind; `code_of` gives a candidate's geometry code.
template <class Candidate, class CodeOf>
std::vector<Candidate> candidates_for_kind(std::span<const Candidate> candidates, std::uint8_t requested,
                                           CodeOf code_of) {
    std::vector<Candidate> kept;
    for (const Candidate& c : candidates) {
        if (candidate_serves_kind(code_of(c), requested)) kept.push_back(c);
    }
    return kept;
}

// Sketch mode lists its 13 kinds in an order whose first seven differ from the other list's:
// 2 becomes 6, 3 becomes 2, 4 becomes 3, 6 becomes 4, the rest stay. A code above 12 stays.
std::vector<std::uint8_t> convert_kind_codes(std::span<const std::uint8_t> codes);

// ---- the feature tree ----------------------------------------------------------------------

enum class PlaneEntryKind : std::uint8_t { StandardPlane };

struct StandardPlaneEntry {
    PlaneEntryKind kind = PlaneEntryKind::StandardPlane;
    std::uint8_t code = 0;
    PlaneFrame frame;
    double extent = 200.0;
    friend bool operator==(const StandardPlaneEntry&, const StandardPlaneEntry&) = default;
};
// Code 0 the XY plane, 1 the YZ plane, any other the XZ plane, each through the origin.
std::vector<StandardPlaneEntry> standard_plane_entries(std::span<const std::uint8_t> codes);

// The instances with their marked flag set, otherwise unchanged.
std::vector<SceneInstance> marked_scene_instances(std::vector<SceneInstance> instances);

// ---- the property editor ---------------------------------------------------------------------

// The first pair (earlier, later; 0-based) where the later reference repeats the earlier one:
// the same owner and element kind, points within 1e-9 of each other and measures within 1e-9.
struct DuplicatePair {
    std::size_t earlier = 0;
    std::size_t later = 0;
    friend bool operator==(const DuplicatePair&, const DuplicatePair&) = default;
};
std::optional<DuplicatePair> find_duplicate_reference(std::span<const GeometryRef> references);

struct ReferenceGroup {
    std::vector<GeometryRef> references;
    std::string label;   // "Edge", "Face"
    std::string suffix;  // "", " in face set 1", …
};
// "{label} {later} is the same as {label} {earlier}{suffix}; remove the duplicate", 1-based,
// for the first group holding a duplicate; none when no group does.
std::optional<std::string> duplicate_reference_message(std::span<const ReferenceGroup> groups);

// ---- the standard drawing ------------------------------------------------------------------

// A circle a view may show, with the two points at which its marks are looked for.
struct ViewCircle {
    Vec2 center{};
    double radius = 0;
    Vec2 first_point{};
    Vec2 second_point{};
    friend bool operator==(const ViewCircle&, const ViewCircle&) = default;
};
// One visible edge of the view as a polyline, and whether it is marked.
struct ViewEdge {
    std::vector<Vec2> points;
    bool marked = false;
};
struct VisibleCircle {
    ViewCircle circle;
    std::uint8_t flag = 1;  // 0 when a marked edge meets it at its first or second point
    friend bool operator==(const VisibleCircle&, const VisibleCircle&) = default;
};
// The circles whose matching edges (every point within `tolerance` of the circle) add up to at
// least 98 per cent of the circumference. The flag is 0 when a matching edge passing within
// `tolerance` of the first point is marked, else when one at the second point is, else 1.
std::vector<VisibleCircle> visible_circles(std::span<const ViewCircle> circles, std::span<const ViewEdge> edges,
                                           double tolerance);

}  // namespace cad::ui
