/*
 * Copies component shapes into the drawing's model space and uses them to find which component
 * each edge of an assembly view belongs to. PlacedCopies makes and owns the copies,
 * copied_components groups them by component, project_components projects each group alone, and
 * match_components lays the lines on the sheet for the edge matching. assign_drawing_components
 * runs that path in one go. project_view_components and match_view_component_lines split it in
 * two, so that the kernel's work can precede the view's placement. Handles passed along are
 * borrowed, so the PlacedCopies behind them must outlive every projection that uses them.
 */
#include "drawing/placed_shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "cad_core/log.h"
#include "document/bodies.h"
#include "drawing/drawing_orientation_chain.h"
#include "drawing/drawing_sheets.h"
#include "drawing/page_view_projection.h"
#include "drawing/view_components.h"
#include "drawing/view_placement.h"

namespace cad {

namespace {

// The transformed copies of one component, owned (and released) by the collection's list.
struct ComponentShapes {
    ComponentId component;
    std::vector<ShapeHandle> shapes;
};

// Where a view of the page looks from: a standard view's eye frame, else the orientation its
// definition chain gives. None for a view that has neither.
std::optional<ModelViewSpec> view_frame(const DrawingSheetPage& page, ViewId id) {
    // A standard view is settled inside this branch and does not fall through to the definition
    // chain, even when it gets no frame. Reading page.standard_views here relies on an orientation
    // being found only for a page that has them.
    if (const auto orientation = standard_view_orientation(page, id)) {
        // A page of the older mirrored frames has no frame its standard views' edges were made in.
        if (page.standard_views->frames != ViewFrames::Eye) return std::nullopt;
        const StandardViewBasis basis = standard_view_basis(ViewFrames::Eye, *orientation);
        ModelViewSpec frame;
        frame.right = basis.right;
        frame.sight = basis.sight;
        return frame;
    }
    const auto axes = view_transform(page.views, page.standard_views, page.projection_convention, id);
    if (!axes) return std::nullopt;
    ModelViewSpec frame;
    frame.right = axes->right;
    frame.sight = axes->sight;
    return frame;
}

// The projected polylines laid on the sheet: origin + scale x (u, v), non-finite points left out,
// polylines left with fewer than two points dropped.
std::vector<std::vector<Point2>> sheet_polylines(std::span<const HlrPolyline> projection, Point2 origin, double scale) {
    std::vector<std::vector<Point2>> out;
    for (const HlrPolyline& polyline : projection) {
        std::vector<Point2> points;
        for (const Vec2& p : polyline.points) {
            // With origin (100, 80) and scale 0.5, the point (40, 10) lands on (120, 85). The
            // finite test comes after the mapping, so it also catches an overflow or a bad origin
            // or scale. Leaving out a middle point joins its two neighbours directly.
            const Point2 q{origin.x + scale * p[0], origin.y + scale * p[1]};
            if (std::isfinite(q.x) && std::isfinite(q.y)) points.push_back(q);
        }
        if (points.size() >= 2) out.push_back(std::move(points));
    }
    return out;
}

// Each component's copies projected along `frame`, in model millimetres.
std::expected<ViewComponentLines, std::string> project_components(GeometryKernel& kernel, const ModelViewSpec& frame,
                                                                  std::span<const ComponentShapes> components) {
    // The frame travels with the lines so that match_view_component_lines can later tell whether
    // the view was placed along the same one.
    ViewComponentLines lines{frame.right, frame.sight, {}};
    for (const ComponentShapes& component : components) {
        // A component without placements has no shapes; it gets no entry, and the kernel is not
        // asked to project an empty list.
        if (component.shapes.empty()) continue;
        // Each call gets the shapes of one component, so every polyline it returns belongs to that
        // component. A failure discards the lines of the components before it as well.
        auto projected = model_view_projection(kernel, component.shapes, frame);
        if (!projected)
            return std::unexpected(fmt::format("Drawing projection failed: {}", projected.error().to_string()));
        lines.components.push_back({component.component, std::move(*projected)});
    }
    return lines;
}

// The view's frame on the page, with its sheet origin and scale; none when it has no frame or origin.
struct PlacedViewFrame {
    // Points into page.views, so it holds only until that vector is resized or replaced.
    DrawingView* view = nullptr;
    ModelViewSpec frame;
    Point2 origin;
    double scale = 1;
};
std::optional<PlacedViewFrame> placed_view_frame(DrawingSheetPage& page, ViewId id) {
    const auto view = std::ranges::find(page.views, id, &DrawingView::id);
    if (view == page.views.end()) return std::nullopt;
    const std::optional<ModelViewSpec> frame = view_frame(page, id);
    if (!frame) return std::nullopt;
    const std::optional<Point2> origin = view_sheet_origin_by_id(page, id);
    if (!origin) return std::nullopt;
    return PlacedViewFrame{&*view, *frame, *origin, effective_view_scale(page, *view)};
}

// The view's edges handed to the components whose lines, laid on the sheet, they follow.
void match_components(const PlacedViewFrame& placed, const ViewComponentLines& lines) {
    std::vector<ComponentOutline> outlines;
    for (const auto& [component, projected] : lines.components)
        outlines.push_back(ComponentOutline{component, sheet_polylines(projected, placed.origin, placed.scale)});
    // The tolerance shrinks with the view but has a floor: scale 0.5 gives 0.125, while scale
    // 0.001 would give 0.00025 and so uses 0.001. `placed` is const, yet its plain pointer lets
    // the page's own edges be changed here.
    assign_view_edge_components(placed.view->edges, outlines, std::max(0.25 * placed.scale, 0.001));
}

std::expected<void, std::string> assign_view_components(GeometryKernel& kernel, DrawingSheetPage& page, ViewId id,
                                                        std::span<const ComponentShapes> components) {
    const std::optional<PlacedViewFrame> placed = placed_view_frame(page, id);
    // A view that cannot be framed counts as done, so it does not stop the views after it, and no
    // projection is spent on it.
    if (!placed) return {};
    // The lines depend on the frame, so they are projected again for each view; only the copied
    // shapes are shared between views.
    auto lines = project_components(kernel, placed->frame, components);
    if (!lines) return std::unexpected(std::move(lines.error()));
    match_components(*placed, *lines);
    return {};
}

// The components' shapes copied into place, every copy in `copies`.
std::expected<std::vector<ComponentShapes>, std::string> copied_components(
    std::span<const DrawingComponentShapes> inputs, PlacedCopies& copies) {
    std::vector<ComponentShapes> components;
    for (const DrawingComponentShapes& input : inputs) {
        // The reference stays valid because `components` does not grow again until the inner loop
        // has ended. An input with no placements still gets a record, which project_components
        // passes over.
        ComponentShapes& record = components.emplace_back(ComponentShapes{input.component, {}});
        for (const PlacedShape& item : input.placed) {
            auto copy = copies.copy(item);
            if (!copy)
                return std::unexpected(fmt::format("Drawing component transform failed: {}", copy.error().to_string()));
            record.shapes.push_back(*copy);
        }
    }
    return components;
}

}  // namespace

// Unlike PlacedCopies::place, this remembers nothing: a shape listed twice at one placement is
// copied twice.
KernelResult<std::vector<ShapeHandle>> place_shapes(GeometryKernel& kernel, std::span<const PlacedShape> shapes,
                                                    OwnedShapes& created) {
    std::vector<ShapeHandle> placed;
    placed.reserve(shapes.size());
    for (const PlacedShape& shape : shapes) {
        KernelResult<ShapeHandle> copy = kernel.transform_shape(shape.shape, shape.transform);
        if (!copy) return std::unexpected(copy.error());
        created.add(*copy);
        placed.push_back(*copy);
    }
    return placed;
}

KernelResult<ShapeHandle> PlacedCopies::copy(const PlacedShape& placed) {
    // A placement that is not a number orders nowhere: it is copied (and refused) afresh.
    const bool keyed = std::ranges::all_of(placed.transform.m, [](double v) { return std::isfinite(v); });
    // The key compares the doubles exactly, so placements that differ in the last bit get separate
    // copies, while 0.0 and -0.0 count as the same.
    const auto key = std::pair(placed.shape, placed.transform.m);
    if (keyed) {
        // Several callers may hold this one handle, so none of them may release it; that is left
        // to `owned_`.
        if (const auto found = made_.find(key); found != made_.end()) return found->second;
    }
    KernelResult<ShapeHandle> made = kernel_->transform_shape(placed.shape, placed.transform);
    // A failure is not remembered, so asking for the same placement again goes back to the kernel.
    if (!made) return made;
    // Ownership is taken before the map insertion, which can throw; in the other order the new
    // copy could be lost.
    owned_.add(*made);
    if (keyed) made_.emplace(key, *made);
    return made;
}

// The result has the length and order of `shapes`, and a repeated finite placement appears as the
// same handle twice.
KernelResult<std::vector<ShapeHandle>> PlacedCopies::place(std::span<const PlacedShape> shapes) {
    std::vector<ShapeHandle> placed;
    placed.reserve(shapes.size());
    for (const PlacedShape& shape : shapes) {
        auto made = copy(shape);
        if (!made) return std::unexpected(made.error());
        placed.push_back(*made);
    }
    return placed;
}

std::expected<void, std::string> assign_drawing_components(GeometryKernel& kernel, DrawingSheetPage& page,
                                                           std::span<const ViewId> views,
                                                           std::span<const DrawingComponentShapes> inputs,
                                                           PlacedCopies* shared) {
    // Filled only when the caller shares no copies. It is declared at function scope because
    // `copies` may refer to it until the last view is done; its copies then go back on return,
    // whereas shared ones stay for the caller's next step.
    std::optional<PlacedCopies> own;
    PlacedCopies& copies = shared ? *shared : own.emplace(kernel);
    // All the copying happens before the first view is touched, so a transform failure changes no
    // view.
    auto components = copied_components(inputs, copies);
    if (!components) return std::unexpected(std::move(components.error()));
    for (ViewId id : views) {
        if (auto assigned = assign_view_components(kernel, page, id, *components); !assigned) return assigned;
    }
    return {};
}

void assign_components_or_warn(GeometryKernel& kernel, DrawingSheetPage& page, std::span<const ViewId> views,
                               const std::expected<std::vector<DrawingComponentShapes>, std::string>& inputs,
                               PlacedCopies* shared) {
    // Worked on a copy of the page, so that a failure part-way leaves every view as it was.
    DrawingSheetPage assigned = page;
    // Inputs that already failed skip the kernel, and their error text reaches the same warning as
    // a failure met here.
    auto done = inputs ? assign_drawing_components(kernel, assigned, views, *inputs, shared)
                       : std::expected<void, std::string>(std::unexpected(inputs.error()));
    if (!done) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", done.error());
        return;
    }
    // Only the views are taken over from the working copy. Pointers and references into the old
    // page.views do not survive this assignment.
    page.views = std::move(assigned.views);
}

std::optional<ViewComponentLines> project_view_components(
    GeometryKernel& kernel, const Vec3& right, const Vec3& sight,
    const std::optional<std::vector<DrawingComponentShapes>>& inputs, PlacedCopies* shared) {
    // Missing inputs give none silently, while the two kernel failures below are logged first.
    if (!inputs) return std::nullopt;
    // Copies made here may go back on return because the result carries projected lines and no
    // shape handles.
    std::optional<PlacedCopies> own;
    PlacedCopies& copies = shared ? *shared : own.emplace(kernel);
    auto components = copied_components(*inputs, copies);
    if (!components) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", components.error());
        return std::nullopt;
    }
    ModelViewSpec frame;
    // Both vectors are passed on unchanged, because the later match requires them to equal the
    // placed view's frame.
    frame.right = right;
    frame.sight = sight;
    auto lines = project_components(kernel, frame, *components);
    if (!lines) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", lines.error());
        return std::nullopt;
    }
    return std::move(*lines);
}

bool match_view_component_lines(DrawingSheetPage& page, ViewId id, const ViewComponentLines& lines) {
    const std::optional<PlacedViewFrame> placed = placed_view_frame(page, id);
    // Testing `placed` first guards the reads after it. Lines made along another direction would
    // be laid over edges they do not describe, so a differing frame is refused before any edge is
    // touched.
    if (!placed || placed->frame.right != lines.right || placed->frame.sight != lines.sight) return false;
    match_components(*placed, lines);
    return true;
}

void assign_page_components(GeometryKernel& kernel, DrawingSheetPage& page,
                            std::span<const DrawingComponentShapes> inputs, PlacedCopies* shared) {
    std::vector<ViewId> ids;
    // The ids are gathered into a list of their own, since the call below replaces page.views on
    // success.
    for (const DrawingView& view : page.views) ids.push_back(view.id);
    // The inputs are copied into a vector to fit the expected type; it always holds a value here,
    // so a warning can come only from the assignment itself.
    assign_components_or_warn(kernel, page, ids, std::vector<DrawingComponentShapes>(inputs.begin(), inputs.end()),
                              shared);
}

std::expected<std::vector<ShapeHandle>, std::string> drawing_shapes_in_place(bool assembly,
                                                                             std::span<const PlacedShape> shapes,
                                                                             PlacedCopies& created) {
    std::vector<ShapeHandle> handles;
    // A part's placements are not read: its handles pass through as they are and never enter
    // `created`. The caller releases neither kind, since a part's handles stay with their owner
    // and an assembly's copies belong to `created`.
    if (!assembly) {
        for (const PlacedShape& shape : shapes) handles.push_back(shape.shape);
        return handles;
    }
    auto placed = created.place(shapes);
    if (!placed)
        return std::unexpected(fmt::format("Drawing component transform failed: {}", placed.error().to_string()));
    return std::move(*placed);
}

std::vector<ModelCylinder> visible_body_cylinders(GeometryKernel& kernel, const Document& part,
                                                  std::span<const BodyEntry> bodies) {
    std::vector<std::pair<BodyId, TopologyDescription>> described;
    for (const BodyEntry& body : bodies) {
        // Hidden bodies are left out before the kernel is asked, so no topology is described for
        // them. The rest are gathered first and searched in a single call.
        if (!is_body_visible(part, body.body)) continue;
        auto topology = kernel.topology(body.shape);
        if (topology) described.emplace_back(body.body, std::move(*topology));
    }
    return find_model_cylinders(described);
}

}  // namespace cad
