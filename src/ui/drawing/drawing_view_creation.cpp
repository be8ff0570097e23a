/*
 * Turns a click on the sheet into a new view in two stages. The create functions check the request
 * against the drawing state, work out the view's axes and pack copies of their inputs into a work
 * closure for run_drawing_projection. That closure is given a kernel, projects the shapes and
 * their components, and returns either a failure or a finish closure, which receives a
 * DrawingContext and puts the view on the sheet. Views beside a parent share one kernel stage and
 * differ in the placing function they pass to it. Refusals travel as the error side of the answer.
 */
#include "ui/drawing/drawing_view_creation.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/new_view_placement.h"
#include "drawing/page_view_projection.h"
#include "drawing/view_labels.h"
#include "drawing/view_projected.h"
#include "ui/drawing/core/drawing_placement_choices.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/drawing/drawing_view_projection.h"
#include "ui/state/app_state.h"
#include "viewport/camera.h"

namespace cad::ui {

// The vector arithmetic of cad, which operators of this namespace would hide.
using cad::operator*;
using cad::operator+;

namespace {

namespace o = model_view_orientation;

using Answer = std::expected<std::string, std::string>;

bool assembly_source(ConstDrawingContext context) { return live_assembly_source(drawing_mode_state(context.session)); }

// The live-source refusal worded for the command that meets it.
std::optional<std::string> live_source_refusal(ConstDrawingContext context, std::string_view command) {
    // No value means the source passed. Otherwise the reason follows the command's sentence, so a
    // model view's refusal reads "A Model View needs a live source model." and then the reason.
    const std::optional<std::string> reason = check_drawing_section_source(context);
    if (!reason) return std::nullopt;
    return fmt::format("{} {}", command, *reason);
}

// The live-source check and then the check that the sheet's views were projected the way new
// views are (the second refusal is shown as it is).
std::optional<std::string> beside_parent_refusal(ConstDrawingContext context, std::string_view command) {
    // The live check comes first, so a drawing without its source gets the refusal that names the
    // command and the projection check runs only when a live source exists.
    if (auto refusal = live_source_refusal(context, command)) return refusal;
    return check_drawing_view_source(context);
}

// Follows the parent's chain of views under the sheet's projection convention to get its axes in
// model space. Empty when the chain gives no known basis; both callers turn that into a refusal,
// because a new view's axes are derived from the parent's.
std::optional<StandardViewBasis> parent_basis(const DrawingSheetPage& page, ViewId parent) {
    return compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, parent);
}

// Divides by the length, so v must not be the zero vector.
Vec3 unit(const Vec3& v) { return v * (1.0 / norm(v)); }

// Declared ahead because the finish closure of create_model_view calls it before its definition.
// `components` is null when the projection produced no component lines.
Answer place_model_view(DrawingContext context, std::vector<HlrPolyline> projection, double x, double y, double factor,
                        const ModelViewSpec& definition, const ViewComponentLines* components);

// "Projecting {view}…": the status line while a new view is projected.
std::string projecting_text(std::string_view view) { return fmt::format("Projecting {}\u2026", view); }

// The kernel's part of a view beside its parent and the frame's step that places it through
// `place` (given the frame's state and the projection).
// An assembly's components are projected along the view's frame with it, for the frame's step
// to hand the view's edges to.
template <class Place>
DrawingProjectionFinish beside_parent_finish(GeometryKernel& kernel, std::span<const PlacedShape> shapes,
                                             const std::optional<std::vector<DrawingComponentShapes>>& components,
                                             const ViewAxes& axes, std::string_view kind, Place place) {
    // Kept for the components, which project the same copies one component at a time.
    PlacedCopies created(kernel);
    // Only the kernel stage uses `kernel`, `shapes` and `created`. The finish closure below must
    // not capture them, because `created` ends with this call.
    auto edges = project_view_beside_parent(kernel, shapes, axes, kind, created);
    if (!edges) return projection_failure(std::move(edges.error()));
    // Held through a shared pointer so that the finish closure stays copyable and can still move
    // the edges out. The move empties the shared vector, so the closure and its copies can deliver
    // the edges once in total.
    auto made = std::make_shared<std::vector<HlrPolyline>>(std::move(*edges));
    auto lines = std::make_shared<std::optional<ViewComponentLines>>(
        project_view_components(kernel, axes.right, axes.sight, components, &created));
    // An empty optional reaches `place` as a null pointer. The pointer otherwise refers into
    // `lines`, which the closure keeps alive for the length of the call, so `place` must not store
    // it.
    return [made, lines, place = std::move(place)](DrawingContext app) {
        return place(app, std::move(*made), *lines ? &**lines : nullptr);
    };
}

}  // namespace

// Gathers the two sources an orientation may draw on, the viewport camera and the source
// document's named views, and leaves the choice and its error texts to the cad function of the
// same name.
std::expected<ViewAxes, std::string> model_view_axes(ConstDrawingContext context,
                                                     const ModelViewOrientation& orientation) {
    // The camera's eye, target and up are packed as a NamedView whatever the orientation is, so
    // the camera and a stored view have the same form for the call below.
    const Camera& camera = context.session.camera;
    NamedView current;
    current.eye = camera_eye(camera);
    current.target = camera.target;
    current.up = camera_basis(camera).up;
    const auto& named_views =
        assembly_source(context) ? context.session.assembly().named_views : context.session.part.named_views;
    return cad::model_view_axes(orientation, current, named_views);
}

// Does the checks, axes and scale now and leaves the sheets untouched; place_model_view changes
// them once the projection exists. The orientation and custom scale are read here, so a later
// change in the tool's settings does not affect a view already started.
Answer create_model_view(DrawingContext context, double x, double y) {
    if (auto refusal = live_source_refusal(context, "A Model View needs a live source model."))
        return std::unexpected(std::move(*refusal));
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::unexpected(std::string("Model View: click a finite point on the sheet"));
    DrawingModeState& mode = drawing_mode_state(context.session);
    const ModelViewOrientation orientation = mode.model_view_orientation;
    const auto axes = model_view_axes(context, orientation);
    if (!axes) return std::unexpected(axes.error());

    // A custom scale is the view's own on paper; the view stores it relative to the sheet's.
    double factor = 1.0;
    // For example, a custom scale of 0.5 on a sheet at 0.25 gives a factor of 2, while no custom
    // scale leaves the factor at 1. The negated comparisons also refuse NaN, and a sheet scale of
    // zero is refused before it can divide.
    if (const std::optional<double> custom = mode.model_view_scale) {
        const double sheet = mode.working.pdf_options.scale;
        if (!std::isfinite(*custom) || !(*custom > 0) || !(sheet > 0))
            return std::unexpected(std::string("Model View: the custom scale must be positive"));
        factor = *custom / sheet;
    }

    auto source = drawing_source_shape_list(context);
    if (!source) return std::unexpected(std::move(source.error()));
    // Keeps the custom scale as entered, next to the axes; the relative factor travels separately.
    const ModelViewSpec definition{orientation, axes->right, axes->sight, mode.model_view_scale};
    // Used only for the status line during projection. The view's final name is worked out again
    // when it is placed.
    const std::string label = unique_view_name(mode.working.views, definition);
    // The captures are copies or moved values, with no reference to the session or the drawing
    // state, so the closure does not depend on either staying unchanged until it runs.
    auto work = [shapes = std::move(*source), components = placed_view_component_inputs(context), axes = *axes, x, y,
                 factor, definition](const std::shared_ptr<GeometryKernel>& kernel) -> DrawingProjectionFinish {
        // Kept for the components, which project the same copies one component at a time.
        PlacedCopies created(*kernel);
        // The shapes have to be placed before they are projected, and `created` is passed on to
        // the component projection so that it works on these same copies.
        auto placed = created.place(shapes);
        if (!placed)
            return projection_failure(
                fmt::format("Model View component transform failed: {}", placed.error().to_string()));
        auto projected = project_shapes_along(*kernel, *placed, axes);
        if (!projected)
            return projection_failure(fmt::format("Drawing projection failed: {}", projected.error().to_string()));
        auto edges = std::make_shared<std::vector<HlrPolyline>>(std::move(*projected));
        auto lines = std::make_shared<std::optional<ViewComponentLines>>(
            project_view_components(*kernel, axes.right, axes.sight, components, &created));
        // Carries results only: the edges, the component lines and the placement values. Nothing
        // here refers to the kernel or to `created`, which is gone once the work closure returns.
        return [edges, lines, x, y, factor, definition](DrawingContext app) {
            return place_model_view(app, std::move(*edges), x, y, factor, definition, *lines ? &**lines : nullptr);
        };
    };
    return run_drawing_projection(context, projecting_text(label), work);
}

namespace {

// The model view's projection put on the active sheet, one undo step, and the tool that follows.
Answer place_model_view(DrawingContext context, std::vector<HlrPolyline> projection, double x, double y, double factor,
                        const ModelViewSpec& definition, const ViewComponentLines* components) {
    DrawingModeState& mode = drawing_mode_state(context.session);
    // Named against the views present now, which may differ from those present when the projection
    // was started.
    std::string label = unique_view_name(mode.working.views, definition);
    std::optional<ViewId> placed_id;
    // The request moves the projection in and carries a pointer to `placed_id`, through which the
    // new view's id comes back. `placed_id` must therefore outlive the placement call.
    const ModelViewPlacementRequest request{label, std::move(projection), factor, definition, &placed_id};
    // One snapshot serves twice: as the document the view is added to, and as the state the undo
    // step returns to. It has to be taken before the new sheets are loaded.
    DrawingDocument before = collect_drawing_sheets(mode);
    PageViewProjectors projectors;
    auto placed = project_model_view_layers(mode.working.format_style, before, x, y, request, projectors);
    if (!placed) return std::unexpected(std::move(placed.error()));
    // The steps below dereference the id, so a placement without one ends here, before the working
    // sheets are replaced.
    if (!placed_id) return std::unexpected(std::string("Model View placement failed"));
    // Reads placed->document, so it has to come before the load, which moves the document away.
    std::string status = placement_fit_message(placed->document, placed->fits_paper, "Placed " + label);
    load_drawing_sheets(mode, std::move(placed->document));
    // Runs after the load, because the view with this id belongs to the document just loaded. Only
    // assembly drawings pass component lines on.
    if (assembly_source(context)) hand_placed_view_edges(context, *placed_id, components);
    // Recorded after the last point of refusal, so a failed placement adds no undo step.
    record_sheets_undo(mode, std::move(before));

    // With auto-start on, the new view becomes the Projected View tool's parent and the prompt is
    // appended to the "Placed" text. Otherwise the tool state is reset.
    if (mode.auto_start_projected) {
        set_drawing_tool(mode, DrawingToolKind::Projected);
        mode.projected_parent_view = *placed_id;
        status += "; Projected View: click beside it to project views from it, Esc to finish";
    } else {
        reset_drawing_tool_state(mode);
    }
    return status;
}

}  // namespace

// The clicked side is measured against the box around the parent's edges, and the new axes come
// from turning the parent's basis towards that side. A parent without edges or without a known
// basis is therefore refused before any shapes are gathered.
Answer create_projected_view(DrawingContext context, ViewId parent_id, double x, double y) {
    if (auto refusal = beside_parent_refusal(context, "A new projected view needs a live source model."))
        return std::unexpected(std::move(*refusal));
    const DrawingSheetPage& page = drawing_mode_state(context.session).working;
    const DrawingView* found = find_view(page.views, parent_id);
    if (!found) return std::unexpected(std::string("Projected view: choose a parent view"));
    // A copy, so that the values used below do not hang on a pointer into the sheet's view list.
    const DrawingView parent = *found;
    const std::optional<SheetBox> bounds = view_edge_bounds(parent.edges);
    if (!bounds) return std::unexpected(std::string("Projected view: parent view has no geometry"));
    const std::optional<StandardViewBasis> basis = parent_basis(page, parent_id);
    if (!basis)
        return std::unexpected(
            std::string("Projected view: parent view has no known projection basis. Project from a "
                        "standard view or another projected view."));
    const ProjectionSide side = click_side_of_view(*bounds, Point2{x, y});
    // The same click can give different axes on two sheets, since the sheet's projection
    // convention takes part in the step.
    const ProjectionStep step = project_model_view_basis(basis->right, basis->sight, side, page.projection_convention);

    auto source = drawing_source_shape_list(context);
    if (!source) return std::unexpected(std::move(source.error()));
    // Names the parent by id and copies its name and scale, so the finish step needs no pointer to
    // a view that may have moved or gone by then.
    const ProjectedProjectionRequest request{{}, {step.right, step.sight}, parent_id, parent.name, parent.scale, side};
    auto work = [shapes = std::move(*source), components = placed_view_component_inputs(context),
                 request](const std::shared_ptr<GeometryKernel>& kernel) {
        return beside_parent_finish(
            *kernel, shapes, components, request.axes, kProjectedKind,
            [request](DrawingContext app, std::vector<HlrPolyline> edges, const ViewComponentLines* lines) {
                return place_projected_view(app, request, std::move(edges), lines);
            });
    };
    return run_drawing_projection(context, projecting_text(projected_view_label(parent.name, side)), work);
}

// Takes the picked edge's direction from the sheet into model space through the parent's basis,
// then combines it with the clicked side to get the new view's axes. The pick is checked in
// stages, view, edge, points and length, because each stage relies on the one before.
Answer create_auxiliary_view(DrawingContext context, double x, double y) {
    DrawingModeState& mode = drawing_mode_state(context.session);
    if (!mode.auxiliary_edge) return std::unexpected(std::string("Auxiliary View: click a straight edge first"));
    if (auto refusal = beside_parent_refusal(context, "A new auxiliary view needs a live source model."))
        return std::unexpected(std::move(*refusal));
    const ViewEdgeRef pick = *mode.auxiliary_edge;
    const DrawingView* found = find_view(mode.working.views, pick.view);
    // The pick names its view by id, and that view may have been removed since. The pick is
    // dropped here, so the next attempt asks for an edge again.
    if (!found) {
        mode.auxiliary_edge.reset();
        return std::unexpected(std::string("Auxiliary view: the picked view no longer exists"));
    }
    const DrawingView parent = *found;
    // The pick stores an index into the parent's edges, not the edge itself, so it has to be
    // checked against the current list before use.
    if (pick.edge >= parent.edges.size())
        return std::unexpected(std::string("Auxiliary view: the picked edge no longer exists"));
    const std::vector<Point2>& points = parent.edges[pick.edge].points;
    if (points.empty()) return std::unexpected(std::string("Auxiliary view: the picked edge has no geometry"));
    // Only the end points set the direction; points between them are ignored. A closed polyline,
    // whose ends coincide, has zero length and is refused below.
    const Point2 first = points.front(), last = points.back();
    const double ex = last.x - first.x, ey = last.y - first.y;
    const double length2 = ex * ex + ey * ey;
    // The limit applies to the squared length, so it corresponds to a length of 1e-6. Written as a
    // negation it refuses NaN too, and it keeps the divisions by `length` below away from zero.
    if (!(length2 >= 1e-12)) return std::unexpected(std::string("Auxiliary view: the picked edge is degenerate"));
    const double length = std::sqrt(length2);

    const std::optional<StandardViewBasis> basis = parent_basis(mode.working, pick.view);
    if (!basis)
        return std::unexpected(
            std::string("Auxiliary view: parent view has no known projection basis. Project from a "
                        "standard view or another projected view."));
    // An edge from (0, 0) to (30, 40) has length 50, so its direction is 0.6 of the parent's right
    // axis plus 0.8 of its up axis.
    const Vec3 edge_direction = unit((ex / length) * basis->right + (ey / length) * basis->up);
    const std::optional<SheetBox> bounds = view_edge_bounds(parent.edges);
    if (!bounds) return std::unexpected(std::string("Auxiliary view: parent view has no geometry"));
    const Point2 click{x, y};
    const ProjectionSide side = click_side_of_view(*bounds, click);
    const std::string along = "Auxiliary view: click beside the picked edge, not along it";
    // Shared by the two steps below, since either can find no usable direction for the click.
    const std::optional<Point2> outward = auxiliary_view_direction(*bounds, first, last, click);
    if (!outward) return std::unexpected(along);
    const std::optional<ViewAxes> axes = auxiliary_view_basis(*basis, edge_direction, *outward);
    if (!axes) return std::unexpected(along);

    auto source = drawing_source_shape_list(context);
    if (!source) return std::unexpected(std::move(source.error()));
    const AuxiliaryProjectionRequest request{{},           *axes,     pick.view,      parent.name,
                                             parent.scale, pick.edge, edge_direction, side};
    auto work = [shapes = std::move(*source), components = placed_view_component_inputs(context),
                 request](const std::shared_ptr<GeometryKernel>& kernel) {
        return beside_parent_finish(
            *kernel, shapes, components, request.axes, kAuxiliaryKind,
            [request](DrawingContext app, std::vector<HlrPolyline> edges, const ViewComponentLines* lines) {
                auto placed = place_auxiliary_view(app, request, std::move(edges), lines);
                // Cleared only once the view is placed. If placement fails, the tool state stays
                // as it is.
                if (placed) reset_drawing_tool_state(drawing_mode_state(app.session));
                return placed;
            });
    };
    return run_drawing_projection(context, projecting_text(next_auxiliary_view_label(mode.working.views)), work);
}

// The flag is true for a refusal, and the text is filled in both cases. The call is qualified
// because inside the class the plain name would find this member instead of the free function.
ViewPlacementAnswer LiveDrawingViewCommands::create_projected_view(DrawingContext app, ViewId parent, double x,
                                                                   double y) {
    auto answer = cad::ui::create_projected_view(app, parent, x, y);
    return answer ? ViewPlacementAnswer{false, std::move(*answer)}
                  : ViewPlacementAnswer{true, std::move(answer.error())};
}

// Status and refusal come back as the same kind of string, so the caller can show the text but
// cannot tell the two apart.
std::string LiveDrawingViewCommands::create_auxiliary_view(DrawingContext app, double x, double y) {
    auto answer = cad::ui::create_auxiliary_view(app, x, y);
    return answer ? std::move(*answer) : std::move(answer.error());
}

// Folds status and refusal into one string, as the auxiliary command does.
std::string LiveDrawingViewCommands::create_model_view(DrawingContext app, double x, double y) {
    auto answer = cad::ui::create_model_view(app, x, y);
    return answer ? std::move(*answer) : std::move(answer.error());
}

}  // namespace cad::ui
