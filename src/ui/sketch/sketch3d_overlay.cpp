/*
 * Adds lines to 3D sketches and paints those sketches over the view. Painting projects model
 * points through the camera and leaves out whatever does not project, while adding tries the line
 * on a copy of the entities before the document and its history are touched.
 */
#include "ui/sketch/sketch3d_overlay.h"

#include <type_traits>
#include <variant>

#include "document/part_edits.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "ui/kit/context_services.h"
#include "ui/kit/theme_visuals.h"
#include "ui/state/app_state.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

bool add_3d_sketch_line(SketchContext context, const SketchId& sketch, const sketch::Sketch3d& shown, const Vec3& start,
                        const Vec3& end) {
    // The sketch as shown decides first, so a refused line never reaches the history.
    auto scratch = shown.entities;
    // The trial result in the copy is thrown away; only the undo call below changes the document,
    // and its empty result also becomes false.
    if (!sketch::add_line_3d(scratch, start, end)) return false;
    return undo_add_3d_line(context.session.part_history(), context.session.part, sketch, start, end).has_value();
}

std::optional<Pos2> world_to_viewport_pos(const Camera& camera, const Rect& canvas, const Vec3& point) {
    return view_point(camera, canvas, point);
}

namespace {

void draw_entities(const ViewProjector& project, Painter& painter,
                   const std::map<SketchEntityId, sketch::Entity3d>& entities, const Sketch3dOverlayStyle& style) {
    const Stroke line_stroke{style.line_width, style.line_color};
    for (const auto& [id, entity] : entities) {
        std::visit(
            [&](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, sketch::Point3d>) {
                    if (auto at = project(e.position))
                        painter.circle_filled(*at, kSketch3dPointRadius, style.point_color);
                } else if constexpr (std::is_same_v<T, sketch::Line3d>) {
                    const auto a = project(e.start);
                    // The second end is projected only when the first one is visible to the
                    // projector, since a line with one end missing is left out whole.
                    const auto b = a ? project(e.end) : std::nullopt;
                    if (a && b) painter.line(*a, *b, line_stroke);
                } else {
                    // The condition depends on T, so it fails only if this branch is instantiated:
                    // a new entity type stops the build until it gets a painting branch.
                    static_assert(sizeof(T) == 0, "every 3D sketch entity is painted");
                }
            },
            entity);
    }
}

}  // namespace

void draw_3d_sketch_overlay(Painter& painter, const Rect& canvas, const Camera& camera,
                            const std::map<SketchEntityId, sketch::Entity3d>& entities,
                            const Sketch3dOverlayStyle& style) {
    // Leaves before the projector is built, so an empty sketch costs no matrix work.
    if (entities.empty()) return;
    // One projector for the whole sketch: its matrices are made once, not per end point.
    draw_entities(ViewProjector(camera, canvas), painter, entities, style);
}

void draw_3d_line_preview(Painter& painter, const Rect& canvas, const Camera& camera, const Vec3& start,
                          const Vec3& end) {
    const ViewProjector project(camera, canvas);
    const auto a = project(start);
    const auto b = project(end);
    if (a && b) painter.line(*a, *b, kSketch3dRubberBand);
}

}  // namespace cad::ui
