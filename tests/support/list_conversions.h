#pragma once
// Conversions of lists by numeric codes: reference candidates kept for a requested kind, the
// reordering between two numberings of sketch kinds, the standard plane entries by code, and scene
// instances handed on as marked. Sketch mode and the feature tree keep their own enums and draw
// the planes from standard_plane_at, so only the tests convert by code. Plain functions, input in
// order and output in input order; any thread.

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

}  // namespace cad::ui
