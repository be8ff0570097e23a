#pragma once
// What the 3D view shows in one frame: the drawable instances (read by the renderer, picking and
// box selection alike), annotation segments and the theme's viewport colours.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "cad_core/mat4.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

// Identifies an instance from frame to frame; unique within one frame.
using InstanceKey = std::array<std::uint8_t, 16>;

inline constexpr std::uint32_t kNoHighlight = 0xFFFFFFFFu;
inline constexpr std::uint8_t kFrameDisplayMode = 255;

struct SceneInstance {
    // Selected ids followed by exactly one hovered id (kNoHighlight when none is hovered); an
    // empty list means neither.
    std::vector<std::uint32_t> face_highlight;
    std::vector<std::uint32_t> edge_highlight;
    std::shared_ptr<const BodyMesh> mesh;
    // The body's topological vertices in mesh space; read by picking only.
    std::shared_ptr<const std::vector<Vec3f>> vertex_points;
    InstanceKey key{};
    Matrix4 placement = Matrix4::identity();  // mesh space to world space; rigid
    std::array<float, 4> color{0.62f, 0.64f, 0.68f, 1.0f};
    // Picking takes the instance only when this is exactly 1; box selection when it is not 0.
    std::uint8_t pickable = 1;
    bool ghost = false;
    // A DisplayMode index, or kFrameDisplayMode for the frame's default.
    std::uint8_t display_mode = kFrameDisplayMode;
    // Set by the feature tree on the instances it hands on as marked; drawing does not read it.
    bool marked = false;
    // Mesh faces and edges whose id is this or higher are drawn but name nothing a pick could
    // offer (a section's cap and the edges round it, which are the cut's): no pick or box offers
    // such an edge or face, and a face pick on one answers a hit that names nothing, so that it
    // still hides what lies behind it.
    std::uint32_t named_ids_end = std::numeric_limits<std::uint32_t>::max();
};

// Whether a face or edge id of the instance's mesh names something a pick may offer.
inline bool names_element(const SceneInstance& instance, std::uint32_t id) { return id < instance.named_ids_end; }

struct AnnotationSegment {
    Vec3f start{};
    Vec3f end{};
    Vec3f color{};
};

struct ViewportScene {
    std::vector<SceneInstance> instances;
    std::vector<AnnotationSegment> annotations;
};

struct ViewportAppearance {
    Vec3f background{};
    Vec3f material{};
    float face_floor = 0;
    std::array<float, 4> grid_color{};
};

}  // namespace cad
