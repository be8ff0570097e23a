/*
 * Turns the live session into shapes paired with transforms, as one flat list or grouped by
 * component, and uses the grouped list to tie the edges of assembly views to components. Both
 * forms filter components through component_is_drawn, look their models up in the tab's cache and
 * read them through model_shapes, so they agree on what is visible. The cache is only searched, so
 * a model has to be in it beforehand. The first component without one ends the gathering with an
 * error, and what was collected until then is dropped.
 */
#include "ui/drawing/drawing_source_shapes.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "cad_core/log.h"
#include "document/bodies.h"
#include "document/model_lookups.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// The loaded model of a drawn component, or why the drawing cannot be made without it.
std::expected<const ComponentModel*, std::string> component_model(ConstDrawingContext context,
                                                                  const ComponentInstance& component) {
    // The error text below takes its path from this same key, so it names the file that was
    // actually looked up.
    const ComponentModelKey key = component_model_key(context.session.file_path, component);
    const auto found = assembly_tab_state(context.session).component_model_cache.find(key);
    if (found == assembly_tab_state(context.session).component_model_cache.end())
        return std::unexpected(fmt::format("Drawing requires a rebuilt component: {}", lossy_path_text(key.path)));
    // Points into the tab's cache instead of copying the model, so callers use it within their own
    // call and do not keep it.
    return &found->second;
}

// What one placement of a component draws, each shape with where it sits in the component's
// frame: a part's visible bodies where they are, or a sub-assembly's body instances (a copy
// shared by all instances of one body, with the instance's placement in the sub-assembly).
std::vector<PlacedShape> model_shapes(const ComponentModel& model) {
    std::vector<PlacedShape> shapes;
    // A sub-assembly's instances are taken as listed, with no visibility test here; only a part's
    // bodies are filtered. Identity for a part body means the component's placement alone decides
    // where it lands.
    if (model.is_assembly) {
        for (const PlacedExactShape& placed : model.shapes.placed_shapes)
            shapes.push_back({placed.shape, placed.placement});
        return shapes;
    }
    for (const BodyEntry& body : model.shapes.rebuild.bodies)
        if (is_body_visible(model.document, body.body)) shapes.push_back({body.shape, Matrix4::identity()});
    return shapes;
}

// The null test has to come first; a model without assembly data counts as having no components.
bool has_own_components(const ComponentModel& model) { return model.assembly && !model.assembly->components.empty(); }

}  // namespace

bool component_is_drawn(const DocumentSession& session, const ComponentInstance& component) {
    if (component.suppressed || !component_is_visible(session.assembly(), component.id)) return false;
    // No set means no isolation, and the component passes. A set that exists but is empty lets
    // nothing through, and with {2, 5} a visible component 3 is left out.
    const std::optional<std::set<ComponentId>>& isolated = assembly_tab_state(session).isolated_components;
    return !isolated || isolated->contains(component.id);
}

std::vector<PlacedShape> visible_part_shapes(const DocumentSession& session) {
    std::vector<PlacedShape> shapes;
    for (const BodyEntry& body : session.rebuild_result().bodies) {
        if (is_body_visible(session.part, body.body)) shapes.push_back({body.shape, Matrix4::identity()});
    }
    return shapes;
}

std::expected<std::vector<PlacedShape>, std::string> collect_drawing_source_shapes(ConstDrawingContext context) {
    std::vector<PlacedShape> out;
    for (const ComponentInstance& component : context.session.assembly().components) {
        if (!component_is_drawn(context.session, component)) continue;
        auto model = component_model(context, component);
        if (!model) return std::unexpected(std::move(model.error()));
        const ComponentModel& loaded = **model;
        // An empty sub-assembly simply contributes nothing. One that has components but no placed
        // shapes would vanish from the drawing just as quietly, so that case is an error.
        if (loaded.is_assembly && loaded.shapes.placed_shapes.empty() && has_own_components(loaded)) {
            return std::unexpected(
                fmt::format("Nested drawing source has no exact geometry: {}",
                            lossy_path_text(component_model_key(context.session.file_path, component).path)));
        }
        const std::vector<Matrix4> placements = component_world_transforms(context.session.assembly(), component.id);
        for (const PlacedShape& item : model_shapes(loaded)) place_nested_bodies(placements, item, out);
    }
    return out;
}

std::expected<std::vector<PlacedShape>, std::string> drawing_source_shape_list(ConstDrawingContext context) {
    // Only the assembly branch can fail; a part's bodies come straight from the session's own
    // rebuild result.
    if (live_assembly_source(drawing_mode_state(context.session))) return collect_drawing_source_shapes(context);
    return visible_part_shapes(context.session);
}

std::expected<std::vector<DrawingComponentShapes>, std::string> drawing_component_shapes(ConstDrawingContext context) {
    std::vector<DrawingComponentShapes> components;
    for (const ComponentInstance& component : context.session.assembly().components) {
        if (!component_is_drawn(context.session, component)) continue;
        auto model = component_model(context, component);
        if (!model) return std::unexpected(std::move(model.error()));
        const std::vector<PlacedShape> items = model_shapes(**model);
        // The reference is good only until the next emplace_back, so the record is filled within
        // this pass. A drawn component without visible bodies still gets a record, with an empty
        // list.
        DrawingComponentShapes& record = components.emplace_back(DrawingComponentShapes{component.id, {}});
        // Three items at two placements give six entries, placement by placement. The component's
        // placement is the left factor and the item's own transform the right; matrix products do
        // not commute, so swapping them would move sub-assembly bodies.
        for (const Matrix4& placement : component_world_transforms(context.session.assembly(), component.id))
            for (const PlacedShape& item : items)
                record.placed.push_back({item.shape, multiply_transforms(placement, item.transform)});
    }
    return components;
}

// An empty result covers both a part's drawing and a failed gathering; only the failure is logged.
std::optional<std::vector<DrawingComponentShapes>> placed_view_component_inputs(ConstDrawingContext context) {
    if (!live_assembly_source(drawing_mode_state(context.session))) return std::nullopt;
    auto inputs = drawing_component_shapes(context);
    if (!inputs) {
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", inputs.error());
        return std::nullopt;
    }
    return std::move(*inputs);
}

void hand_placed_view_edges(DrawingContext context, ViewId id, const ViewComponentLines* lines) {
    // Matching the lines computed earlier avoids a new projection. Null lines or a failed match
    // fall through to projecting this single view again.
    if (lines && match_view_component_lines(drawing_mode_state(context.session).working, id, *lines)) return;
    const ViewId views[] = {id};
    project_assembly_view_edges(context, views);
}

void project_assembly_view_edges(DrawingContext context, std::span<const ViewId> views) {
    assign_components_or_warn(context.kernel(), drawing_mode_state(context.session).working, views,
                              drawing_component_shapes(context));
}

}  // namespace cad::ui
