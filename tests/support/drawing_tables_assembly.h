#pragma once
// The annotations of an assembly drawing: its bill of materials beside what the sheet holds and
// a balloon on each wished component, anchored at the projection of the component's bounding
// box centre, and the projected lines of each component moved by its explode offset. Only the
// tests compose sheets this way. Pure functions; any thread.

#include <expected>
#include <filesystem>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/bom.h"
#include "drawing/drawing_ir.h"
#include "geometry/kernel_values.h"

namespace cad {

// One balloon wish with the component's bounding box in model space.
struct ComponentBalloon {
    ComponentId component;
    Vec3 bbox_min{};
    Vec3 bbox_max{};
    friend bool operator==(const ComponentBalloon&, const ComponentBalloon&) = default;
};

// Builds the assembly's BOM rows (part paths resolved against `base_folder`, the assembly file's
// folder), draws them at (largest x + 20, largest y) of the sheet, or (0, 0) on an empty one, and
// places the balloons; returns the rows. What was drawn before a failure stays on the sheet.
std::expected<std::vector<BomRow>, CadError> assembly_drawing_annotations(DrawingSheet& sheet,
                                                                          const AssemblyDoc& assembly,
                                                                          const std::filesystem::path& base_folder,
                                                                          const std::vector<ComponentBalloon>& balloons,
                                                                          const HlrView& view);

// The sheet point of the box centre: (c·x̂, c·ŷ) in the view's orthonormal frame.
std::expected<Point2, CadError> balloon_anchor_from_bbox(const Vec3& bbox_min, const Vec3& bbox_max,
                                                         const HlrView& view);

using ComponentPolylines = std::pair<ComponentId, std::vector<HlrPolyline>>;

// Every component's polylines moved by the projection of its explode offset, in order.
std::expected<std::vector<HlrPolyline>, CadError> explode_view_polylines(
    const std::vector<ComponentPolylines>& components, const HlrView& view, const ExplodedView& exploded);

}  // namespace cad
