/*
 * Gathers the shapes, the optional unfolded flat pattern and the decorations into one source,
 * projects the page's views from it, then adds cylinders for a part or component assignments for
 * an assembly. The first step that fails ends the run with its error.
 */
#include "drawing/source_reprojection.h"

#include <utility>

#include <fmt/format.h>

#include "document/reference_geometry.h"
#include "drawing/view_reprojection.h"
#include "sheet_metal/flat_pattern_entry.h"

namespace cad {

std::expected<LiveRefresh, std::string> reproject_live(GeometryKernel& kernel, const LiveReprojection& in) {
    // Must live until the function ends: the component assignment below still uses the copies
    // after projection.
    PlacedCopies placed_copies(kernel);
    auto shapes = drawing_shapes_in_place(in.assembly, in.listed, placed_copies);
    if (!shapes) return std::unexpected(std::move(shapes.error()));
    ReprojectionSource source;
    source.shapes = *shapes;
    source.sections = in.sections;
    if (in.flat_pattern) {
        auto flat = flatten_single_body(in.part, in.outcomes, reference_plane_resolution(in.outcomes));
        if (!flat) return std::unexpected(fmt::format("Flat Pattern update failed: {}", flat.error().to_string()));
        source.flat_pattern = std::move(*flat);
    }
    source.decorations = in.decorations;
    auto views = reproject_drawing_views(kernel, in.page, source, in.exploded);
    if (!views) return std::unexpected(std::move(views.error()));
    LiveRefresh made{std::move(*views), {}};
    // An assembly without components gets neither cylinders nor assignments.
    if (!in.assembly) {
        made.cylinders = visible_body_cylinders(kernel, in.part, in.bodies);
    } else if (in.components) {
        assign_page_components(kernel, made.views.page, *in.components, &placed_copies);
    }
    return made;
}

}  // namespace cad
