#pragma once
// Element-wise list mappings the drawing model and its views share: view edges as polylines and
// standard-view extents. Each keeps the order of its input and never fails. Pure functions; any
// thread.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "document/bom.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "geometry/kernel.h"
#include "sketch/sketch.h"

namespace cad {

// Each edge as the layer entity that stands for it on the sheet (`edge_polyline`): its points as an
// open polyline without fill or loop starts, whatever the edge was.
std::vector<DrawingEntity> edges_to_polyline_entities(std::span<const ViewEdge> edges);

// Every extent divided by the sheet scale, the isometric one (key 3) by scale × the isometric
// factor.
std::map<std::uint32_t, Vec2> standard_view_extents(const std::map<std::uint32_t, Vec2>& extents, double scale,
                                                    double isometric_factor);

}  // namespace cad
