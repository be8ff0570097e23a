#pragma once
// Rubber-band selection: every face, edge, vertex or body whose screen image meets the dragged
// rectangle. Dragging right (window) takes what lies wholly inside; dragging left (crossing)
// takes what the rectangle touches.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "viewport/camera.h"
#include "viewport/pick.h"
#include "viewport/scene.h"

namespace cad {

using ScreenPoint = std::array<double, 2>;

struct ScreenFootprint {
    InstanceKey key{};
    std::uint32_t id = 0;             // face id, edge id or vertex index; 0 for a body
    std::vector<ScreenPoint> points;  // GUI points from the viewport's top-left, y down
    std::vector<std::array<ScreenPoint, 2>> segments;
    std::vector<std::array<ScreenPoint, 3>> triangles;
    double depth = 0;  // sum of normalised device depths
};

std::vector<PickHit> box_select(std::span<const SceneInstance> instances, const Camera& camera, double x0, double y0,
                                double x1, double y1, double width, double height, PickFilter mode);

bool footprint_in_rect(const ScreenFootprint& footprint, double xmin, double ymin, double xmax, double ymax,
                       bool window);

}  // namespace cad
