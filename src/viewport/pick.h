#pragma once
// Finding the face, edge or vertex under the cursor on the CPU, in double precision, over the
// same instance list the renderer draws.

#include <cstdint>
#include <optional>
#include <span>

#include "cad_core/vec.h"
#include "viewport/camera.h"
#include "viewport/scene.h"

namespace cad {

enum class PickFilter : std::uint8_t { All = 0, Faces = 1, Edges = 2, Vertices = 3 };

enum class PickElement : std::uint8_t { Face = 0, Edge = 1, Vertex = 2, Body = 3 };

struct PickHit {
    std::optional<Vec3> normal;  // unit world normal; face hits only
    InstanceKey key{};
    double t = 0;  // distance along the unit pick ray
    Vec3 point{0, 0, 0};
    std::uint32_t index = 0;  // face id, edge id or vertex position in its list
    PickElement element = PickElement::Face;
    // False for a face hit on what names nothing (SceneInstance::named_ids_end): it hides what
    // lies behind it, and selects nothing.
    bool named = true;
    friend bool operator==(const PickHit&, const PickHit&) = default;
};

// The tolerance is a world length at the depth of the camera target (callers pass pixels x
// camera_world_pixel); in perspective the edge and vertex tests rescale it by depth so that it
// stays the same number of pixels on screen.
std::optional<PickHit> pick_scene(std::span<const SceneInstance> instances, const Camera& camera, double x, double y,
                                  double width, double height, double tolerance, PickFilter mode,
                                  bool sharp_edges_only);
std::optional<PickHit> pick_filtered(std::span<const SceneInstance> instances, const Camera& camera, double x, double y,
                                     double width, double height, double tolerance, PickFilter mode);
std::optional<PickHit> pick_filtered_sharp(std::span<const SceneInstance> instances, const Camera& camera, double x,
                                           double y, double width, double height, double tolerance, PickFilter mode);

}  // namespace cad
