#include "ui/drawing/drawing_source_shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "cad_core/log.h"
#include "document/bodies.h"
#include "document/model_lookups.h"
#include "drawing/drawing_orientation_chain.h"
#include "drawing/drawing_sheets.h"
#include "drawing/model_cylinders.h"
#include "drawing/page_view_projection.h"
#include "drawing/view_components.h"
#include "drawing/view_placement.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/component_state.h"
#include "ui/state/drawing_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// The loaded model of a drawn component, or why the drawing cannot be made without it.
std::expected<const ComponentModel*, std::string> component_model(ConstDrawingContext state,
                                                                  const ComponentInstance& component) {
    const ComponentModelKey key = component_model_key(state.session.file_path, component);
    const auto found = state.session.assembly_mode->component_model_cache.find(key);
    if (found == state.session.assembly_mode->component_model_cache.end())
        return std::unexpected(fmt::format("Drawing requires a rebuilt component: {}", lossy_path_text(key.path)));
    return &found->second;
}

// What one placement of a component draws, each shape with where it sits in the component's
// frame: a part's visible bodies where they are, or a sub-assembly's body instances (a copy
// shared by all instances of one body, with the instance's placement in the sub-assembly).
std::vector<PlacedShape> model_shapes(const ComponentModel& model) {
    std::vector<PlacedShape> shapes;
    if (model.is_assembly) {
        for (const PlacedExactShape& placed : model.shapes.placed_shapes)
            shapes.push_back({placed.shape, placed.placement});
        return shapes;
    }
    for (const BodyEntry& body : model.shapes.rebuild.bodies)
        if (is_body_visible(model.document, body.body)) shapes.push_back({body.shape, Matrix4::identity()});
    return shapes;
}

bool has_own_components(const ComponentModel& model) { return model.assembly && !model.assembly->components.empty(); }

// The transformed copies of one component, owned (and released) by the collection's list.
struct ComponentShapes {
    ComponentId component;
    std::vector<ShapeHandle> shapes;
};

// Where a view of the page looks from: a standard view's eye frame, else the orientation its
// definition chain gives. None for a view that has neither.
std::optional<ModelViewSpec> view_frame(const DrawingSheetPage& page, ViewId id) {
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
    ViewComponentLines lines{frame.right, frame.sight, {}};
    for (const ComponentShapes& component : components) {
        if (component.shapes.empty()) continue;
        auto projected = model_view_projection(kernel, component.shapes, frame);
        if (!projected)
            return std::unexpected(fmt::format("Drawing projection failed: {}", projected.error().to_string()));
        lines.components.push_back({component.component, std::move(*projected)});
    }
    return lines;
}

// The view's frame on the page, with its sheet origin and scale; none when it has no frame or origin.
struct PlacedViewFrame {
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
    assign_view_edge_components(placed.view->edges, outlines, std::max(0.25 * placed.scale, 0.001));
}

std::expected<void, std::string> assign_view_components(GeometryKernel& kernel, DrawingSheetPage& page, ViewId id,
                                                        std::span<const ComponentShapes> components) {
    const std::optional<PlacedViewFrame> placed = placed_view_frame(page, id);
    if (!placed) return {};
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

bool component_is_drawn(const DocumentSession& state, const ComponentInstance& component) {
    if (component.suppressed || !component_is_visible(state.assembly(), component.id)) return false;
    const std::optional<std::set<ComponentId>>& isolated = component_session(state).isolated_components;
    return !isolated || isolated->contains(component.id);
}

std::vector<PlacedShape> visible_part_shapes(const DocumentSession& state) {
    std::vector<PlacedShape> shapes;
    for (const BodyEntry& body : state.rebuild_result().bodies) {
        if (is_body_visible(state.part, body.body)) shapes.push_back({body.shape, Matrix4::identity()});
    }
    return shapes;
}

std::expected<std::vector<PlacedShape>, std::string> collect_drawing_source_shapes(ConstDrawingContext state) {
    std::vector<PlacedShape> out;
    for (const ComponentInstance& component : state.session.assembly().components) {
        if (!component_is_drawn(state.session, component)) continue;
        auto model = component_model(state, component);
        if (!model) return std::unexpected(std::move(model.error()));
        const ComponentModel& loaded = **model;
        if (loaded.is_assembly && loaded.shapes.placed_shapes.empty() && has_own_components(loaded)) {
            return std::unexpected(
                fmt::format("Nested drawing source has no exact geometry: {}",
                            lossy_path_text(component_model_key(state.session.file_path, component).path)));
        }
        const std::vector<Matrix4> placements = component_world_transforms(state.session.assembly(), component.id);
        for (const PlacedShape& item : model_shapes(loaded)) place_nested_bodies(placements, item, out);
    }
    return out;
}

std::expected<std::vector<PlacedShape>, std::string> drawing_source_shape_list(ConstDrawingContext state) {
    if (live_assembly_source(*state.session.drawing_mode)) return collect_drawing_source_shapes(state);
    return visible_part_shapes(state.session);
}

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
    const auto key = std::pair(placed.shape, placed.transform.m);
    if (keyed) {
        if (const auto found = made_.find(key); found != made_.end()) return found->second;
    }
    KernelResult<ShapeHandle> made = kernel_->transform_shape(placed.shape, placed.transform);
    if (!made) return made;
    owned_.add(*made);
    if (keyed) made_.emplace(key, *made);
    return made;
}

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

std::expected<std::vector<DrawingComponentShapes>, std::string> drawing_component_shapes(ConstDrawingContext state) {
    std::vector<DrawingComponentShapes> components;
    for (const ComponentInstance& component : state.session.assembly().components) {
        if (!component_is_drawn(state.session, component)) continue;
        auto model = component_model(state, component);
        if (!model) return std::unexpected(std::move(model.error()));
        const std::vector<PlacedShape> items = model_shapes(**model);
        DrawingComponentShapes& record = components.emplace_back(DrawingComponentShapes{component.id, {}});
        for (const Matrix4& placement : component_world_transforms(state.session.assembly(), component.id))
            for (const PlacedShape& item : items)
                record.placed.push_back({item.shape, multiply_transforms(placement, item.transform)});
    }
    return components;
}

std::expected<void, std::string> assign_drawing_components(GeometryKernel& kernel, DrawingSheetPage& page,
                                                           std::span<const ViewId> views,
                                                           std::span<const DrawingComponentShapes> inputs,
                                                           PlacedCopies* shared) {
    std::optional<PlacedCopies> own;
    PlacedCopies& copies = shared ? *shared : own.emplace(kernel);
    auto components = copied_components(inputs, copies);
    if (!components) return std::unexpected(std::move(components.error()));
    for (ViewId id : views) {
        if (auto assigned = assign_view_components(kernel, page, id, *components); !assigned) return assigned;
    }
    return {};
}

std::optional<std::vector<DrawingComponentShapes>> placed_view_component_inputs(ConstDrawingContext state) {
    if (!live_assembly_source(*state.session.drawing_mode)) return std::nullopt;
    auto inputs = drawing_component_shapes(state);
    if (!inputs) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", inputs.error());
        return std::nullopt;
    }
    return std::move(*inputs);
}

std::optional<ViewComponentLines> project_view_components(
    GeometryKernel& kernel, const Vec3& right, const Vec3& sight,
    const std::optional<std::vector<DrawingComponentShapes>>& inputs, PlacedCopies* shared) {
    if (!inputs) return std::nullopt;
    std::optional<PlacedCopies> own;
    PlacedCopies& copies = shared ? *shared : own.emplace(kernel);
    auto components = copied_components(*inputs, copies);
    if (!components) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", components.error());
        return std::nullopt;
    }
    ModelViewSpec frame;
    frame.right = right;
    frame.sight = sight;
    auto lines = project_components(kernel, frame, *components);
    if (!lines) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", lines.error());
        return std::nullopt;
    }
    return std::move(*lines);
}

void hand_placed_view_edges(DrawingContext state, ViewId id, const ViewComponentLines* lines) {
    if (lines) {
        const std::optional<PlacedViewFrame> placed = placed_view_frame(state.session.drawing_mode->working, id);
        if (placed && placed->frame.right == lines->right && placed->frame.sight == lines->sight) {
            match_components(*placed, *lines);
            return;
        }
    }
    const ViewId views[] = {id};
    project_assembly_view_edges(state, views);
}

namespace {

// The views' edges of `page` handed to the components, or a warning and the page as it was.
void assign_or_warn(GeometryKernel& kernel, DrawingSheetPage& page, std::span<const ViewId> views,
                    const std::expected<std::vector<DrawingComponentShapes>, std::string>& inputs,
                    PlacedCopies* shared = nullptr) {
    // Worked on a copy of the page, so that a failure part-way leaves every view as it was.
    DrawingSheetPage assigned = page;
    auto done = inputs ? assign_drawing_components(kernel, assigned, views, *inputs, shared)
                       : std::expected<void, std::string>(std::unexpected(inputs.error()));
    if (!done) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", done.error());
        return;
    }
    page.views = std::move(assigned.views);
}

}  // namespace

void project_assembly_view_edges(DrawingContext state, std::span<const ViewId> views) {
    assign_or_warn(state.kernel(), state.session.drawing_mode->working, views, drawing_component_shapes(state));
}

void assign_page_components(GeometryKernel& kernel, DrawingSheetPage& page,
                            std::span<const DrawingComponentShapes> inputs, PlacedCopies* shared) {
    std::vector<ViewId> ids;
    for (const DrawingView& view : page.views) ids.push_back(view.id);
    assign_or_warn(kernel, page, ids, std::vector<DrawingComponentShapes>(inputs.begin(), inputs.end()), shared);
}

std::expected<std::vector<ShapeHandle>, std::string> drawing_shapes_in_place(bool assembly,
                                                                             std::span<const PlacedShape> shapes,
                                                                             PlacedCopies& created) {
    std::vector<ShapeHandle> handles;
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
        if (!is_body_visible(part, body.body)) continue;
        auto topology = kernel.topology(body.shape);
        if (topology) described.emplace_back(body.body, std::move(*topology));
    }
    return find_model_cylinders(described);
}

}  // namespace cad::ui
