/*
 * Adds a parts table and numbered balloons to an assembly's sheet, and shifts projected polylines
 * for an exploded view. Balloon anchors and explode shifts both go through the same view check and
 * the same orthonormal axes. For annotations the order matters: the rows are built first, the
 * table is placed beside the existing drawing, and the item numbers on the balloons are then taken
 * from those same rows.
 */
#include "support/drawing_tables_assembly.h"

#include "geometry/view_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "assembly/assembly_bom.h"
#include "assembly/assembly_explode.h"
#include "cad_core/vec_checks.h"
#include "drawing/drawing_balloons.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_tables.h"
#include "support/balloon_placement.h"

namespace cad {

namespace {

bool usable_view(const HlrView& view) {
    // The squared length limit of 1e-24 asks for a view direction at least 1e-12 long. An x
    // direction parallel to it passes here and shows up later as a missing frame.
    return finite(view.origin) && finite(view.x_direction) && finite(view.view_direction) &&
           dot(view.view_direction, view.view_direction) >= 1e-24;
}

CadError parallel_error() { return CadError::other("assembly drawing: HLR x direction is parallel to view direction"); }

}  // namespace

std::expected<Point2, CadError> balloon_anchor_from_bbox(const Vec3& bbox_min, const Vec3& bbox_max,
                                                         const HlrView& view) {
    bool box_ok = finite(bbox_min) && finite(bbox_max);
    // Equal corners are allowed, so a flat or point-sized box still has an anchor. The loop ends
    // at the first reversed axis.
    for (int i = 0; i < 3 && box_ok; ++i) box_ok = bbox_min[i] <= bbox_max[i];
    if (!box_ok || !usable_view(view))
        return std::unexpected(CadError::other("assembly drawing: invalid bbox or HLR view"));
    const std::optional<ViewBasis> axes = orthonormal_view_frame(view);
    if (!axes) return std::unexpected(parallel_error());
    const Vec3 c = (bbox_min + bbox_max) * 0.5;
    // The view's origin is not subtracted, so the anchor is measured from the model origin: box
    // (0, 0, 0) to (4, 2, 0) seen along z with the x and y axes gives (2, 1).
    const Point2 anchor{dot(c, axes->x_axis), dot(c, axes->y_axis)};
    // Finite corners do not ensure a finite centre: 1e308 + 1e308 overflows before it is halved.
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y))
        return std::unexpected(CadError::other("assembly drawing: projected bbox center is not finite"));
    return anchor;
}

std::expected<std::vector<BomRow>, CadError> assembly_drawing_annotations(DrawingSheet& sheet,
                                                                          const AssemblyDoc& assembly,
                                                                          const std::filesystem::path& base_folder,
                                                                          const std::vector<ComponentBalloon>& balloons,
                                                                          const HlrView& view) {
    std::vector<BomRow> rows = build_bom_rows(assembly, base_folder);
    // Read before the table is added, so it reflects only what the sheet already holds. A corner
    // at (100, 50) puts the table at (120, 50); an empty result puts it at (0, 0).
    const Point2 origin = [&] {
        if (auto corner = sheet_max_corner(sheet.layers)) return Point2{corner->x + 20, corner->y};
        return Point2{0, 0};
    }();
    if (auto placed = place_bom_table(sheet, rows, origin.x, origin.y, {}, 1.0); !placed)
        return std::unexpected(placed.error());

    const std::map<ComponentId, std::uint64_t> items = bom_component_items(assembly, base_folder, rows);
    std::vector<BalloonRequest> requests;
    for (const ComponentBalloon& wish : balloons) {
        // An id the assembly does not have is an error, unlike a known component without an item
        // number, which just gets no balloon.
        if (std::ranges::find(assembly.components, wish.component, &ComponentInstance::id) == assembly.components.end())
            return std::unexpected(CadError::other(
                fmt::format("assembly drawing: bbox references unknown component {}", wish.component.to_string())));
        const auto item = items.find(wish.component);
        if (item == items.end()) continue;  // suppressed, or in no row
        auto anchor = balloon_anchor_from_bbox(wish.bbox_min, wish.bbox_max, view);
        if (!anchor) return std::unexpected(anchor.error());
        requests.push_back(BalloonRequest{*anchor, item->second});
    }
    // Placed in one call after the loop, so a bad box or id returns before any balloon is drawn.
    if (auto placed = place_balloons(sheet, requests, 1.0); !placed) return std::unexpected(placed.error());
    return rows;
}

std::expected<std::vector<HlrPolyline>, CadError> explode_view_polylines(
    const std::vector<ComponentPolylines>& components, const HlrView& view, const ExplodedView& exploded) {
    if (!usable_view(view)) return std::unexpected(CadError::other("assembly drawing: invalid HLR view"));
    const std::optional<ViewBasis> axes = orthonormal_view_frame(view);
    if (!axes) return std::unexpected(parallel_error());
    // Without the exploded state the map is empty and every component gets a zero offset, though
    // the view must still be valid.
    const std::map<ComponentId, Vec3> offsets =
        exploded.exploded ? build_explode_offsets(exploded) : std::map<ComponentId, Vec3>{};
    std::vector<HlrPolyline> out;
    for (const auto& [component, polylines] : components) {
        auto found = offsets.find(component);
        const Vec3 offset = found == offsets.end() ? Vec3{0, 0, 0} : found->second;
        if (!finite(offset)) return std::unexpected(CadError::other("assembly drawing: explode offset is not finite"));
        // Only the part of the offset lying in the view plane counts: with the x and y axes, (3,
        // 0, 5) shifts by (3, 0), and a move straight along the view direction shifts nothing.
        const Vec2 t{dot(offset, axes->x_axis), dot(offset, axes->y_axis)};
        for (const HlrPolyline& polyline : polylines) {
            // The hidden flag is carried over as projected; visibility is not worked out again for
            // the moved parts.
            HlrPolyline moved{{}, polyline.hidden};
            moved.points.reserve(polyline.points.size());
            for (const Vec2& p : polyline.points) moved.points.push_back(p + t);
            out.push_back(std::move(moved));
        }
    }
    return out;
}

}  // namespace cad
