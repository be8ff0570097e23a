/*
 * Maps numeric codes to matches, other codes or plane entries, and marks scene instances. The
 * functions share no state.
 */
#include "support/list_conversions.h"

#include <array>

namespace cad::ui {

bool candidate_serves_kind(std::optional<std::uint8_t> geometry_code, std::uint8_t requested) {
    if (!geometry_code) return false;
    switch (requested) {
        case 0: return *geometry_code == 1;
        case 3: return *geometry_code == 3;
        case 4: return *geometry_code == 1 || *geometry_code == 2;
        default: return false;
    }
}

std::vector<std::uint8_t> convert_kind_codes(std::span<const std::uint8_t> codes) {
    static constexpr std::array<std::uint8_t, 13> kMap{0, 1, 6, 2, 3, 5, 4, 7, 8, 9, 10, 11, 12};
    std::vector<std::uint8_t> out;
    out.reserve(codes.size());
    // The size check keeps the lookup inside the table: {6, 2, 40} becomes {4, 6, 40}.
    for (const std::uint8_t c : codes) out.push_back(c < kMap.size() ? kMap[c] : c);
    return out;
}

std::vector<StandardPlaneEntry> standard_plane_entries(std::span<const std::uint8_t> codes) {
    std::vector<StandardPlaneEntry> out;
    out.reserve(codes.size());
    for (const std::uint8_t code : codes) {
        // The view's own numbering makes an unknown plane XY; here it is the XZ plane.
        const int kind = code <= 1 ? code : 2;
        // The entry keeps the code as it was given, so code 9 gets the XZ frame but still reads 9.
        out.push_back({PlaneEntryKind::StandardPlane, code, standard_plane_at(kind, 0.0), 200.0});
    }
    return out;
}

std::vector<SceneInstance> marked_scene_instances(std::vector<SceneInstance> instances) {
    // The list was taken by value, so a caller that passes a copy keeps its own instances as they
    // were.
    for (SceneInstance& instance : instances) instance.marked = true;
    return instances;
}

}  // namespace cad::ui
