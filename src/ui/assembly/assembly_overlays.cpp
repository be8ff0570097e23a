/*
 * Turns the state of an assembly tab into marks on the 3D view. Points listed in a component's own
 * frame are first placed in the world by that component's transform, then projected through the
 * camera, and those that do not project are skipped. paint_assembly_overlays draws the clearance
 * first, then the picked points, then the hovered vertex, which its caller works out beforehand
 * with hovered_mate_vertex. mate_picking gates both the markers and the hover, so the two appear
 * under the same conditions.
 */
#include "ui/assembly/assembly_overlays.h"

#include <fmt/format.h>

#include <algorithm>

#include "assembly/placement.h"
#include "cad_core/mat4.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/view3d/core/pick_candidates.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

namespace {

constexpr Color32 kClearanceColor = Color32::opaque(255, 210, 60);
constexpr Color32 kMarkerDot = Color32::opaque(242, 140, 25);
constexpr Color32 kMarkerRing = Color32::opaque(240, 244, 250);
constexpr Color32 kHoveredVertex = Color32::opaque(255, 191, 114);

// The kinds whose sides are not single picked entities.
bool marks_picked_entities(const MateKind& kind) {
    // True for all kinds but these four, so a kind added to the variant gets markers and hover
    // unless it is named here too.
    return !std::holds_alternative<mate_kind::Width>(kind) && !std::holds_alternative<mate_kind::Symmetric>(kind) &&
           !std::holds_alternative<mate_kind::Lock>(kind) && !std::holds_alternative<mate_kind::Slot>(kind);
}

}  // namespace

// The value is converted before rounding: 12.3456 in millimetres prints as 12.346. The format puts
// no space before the suffix, so any space has to come from unit_suffix.
std::string clearance_label(double distance_mm, UnitSystem units) {
    return fmt::format("{:.3f}{}", mm_to_unit(distance_mm, units), unit_suffix(units));
}

void paint_clearance_overlay(Painter& painter, const Camera& camera, const Rect& viewport,
                             const ClearanceMeasurement& clearance, UnitSystem units) {
    const ViewProjector project(camera, viewport);
    const auto a = project(clearance.point_a);
    const auto b = project(clearance.point_b);
    // The segment is not clipped: if one end fails to project, the line, both dots and the label
    // are all left out.
    if (!a || !b) return;
    painter.line(*a, *b, {2.0f, kClearanceColor});
    painter.circle_filled(*a, 5.0f, kClearanceColor);
    painter.circle_filled(*b, 5.0f, kClearanceColor);
    // This is the middle on the screen, not the projected middle of the 3D segment. Ends at (100,
    // 40) and (200, 80) give (150, 60), and the label starts at (158, 52).
    const Pos2 middle{(a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f};
    painter.text(middle + Pos2{8, -8}, TextAlign::LeftCenter, clearance_label(clearance.distance, units),
                 FontRequest{12.5f, FontFamily::proportional()}, kClearanceColor);
}

std::optional<Vec3> mate_point_world_position(const AssemblyDoc& assembly,
                                              const std::vector<MateEntityGeometry>& candidates,
                                              const ComponentId& component, const EntityRef& entity) {
    // Kind and signature must both match, and the first match is used. The candidates must be
    // those of `component`, since the point found is placed with that component's transform.
    const auto listed = std::ranges::find_if(candidates, [&](const MateEntityGeometry& candidate) {
        return candidate.kind == entity.kind && candidate.signature == entity.signature;
    });
    if (listed == candidates.end() || !listed->point) return std::nullopt;
    const ComponentInstance* placed = find_component(assembly, component);
    if (!placed) return std::nullopt;
    return transform_point(placed->transform, *listed->point);
}

std::vector<Vec3> picked_mate_points(
    const AssemblyDoc& assembly, const MateEditorState& editor,
    const std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>& candidates) {
    std::vector<Vec3> points;
    if (!mate_picking(editor)) return points;
    // The table points at the editor's optionals instead of copying them, hence the double
    // dereference below: the first reaches the optional, the second its value.
    const std::pair<const std::optional<ComponentId>*, const std::optional<EntityRef>*> sides[] = {
        {&editor.component_a, &editor.entity_a},
        {&editor.component_b, &editor.entity_b},
        {&editor.component_a, &editor.entity_a2},
        {&editor.component_b, &editor.entity_b2},
    };
    for (const auto& [component, entity] : sides) {
        if (!*component || !*entity) continue;
        // A component without an entry in the candidate map is skipped, and the remaining sides
        // are still marked.
        const auto listed = candidates.find(**component);
        if (listed == candidates.end()) continue;
        if (auto point = mate_point_world_position(assembly, listed->second, **component, **entity))
            points.push_back(*point);
    }
    return points;
}

void paint_mate_markers(Painter& painter, const Camera& camera, const Rect& viewport, const std::vector<Vec3>& points) {
    const ViewProjector project(camera, viewport);
    for (const Vec3& point : points) {
        const auto at = project(point);
        if (!at) continue;
        painter.circle_filled(*at, 5.0f, kMarkerDot);
        painter.circle_stroke(*at, 7.0f, {1.5f, kMarkerRing});
    }
}

bool mate_picking(const MateEditorState& editor) { return editor.open && marks_picked_entities(editor.kind); }

// Both the key and the index come from the pick, so `instances` should be the list that was picked
// from; with another list the index could name a different vertex.
std::optional<Vec3> picked_vertex_world_point(std::span<const SceneInstance> instances, const PickTarget& target) {
    if (target.kind != PickTargetKind::Vertex) return std::nullopt;
    const auto instance = std::ranges::find(instances, target.key, &SceneInstance::key);
    if (instance == instances.end()) return std::nullopt;
    // Picking falls back to the mesh's positions the same way.
    const std::vector<Vec3f>* points = instance->vertex_points.get();
    // The fallback also applies to a list that exists but is empty. Without a mesh the pointer may
    // stay null, which the next test catches along with an index past the end: 8 points allow 0 to
    // 7.
    if ((!points || points->empty()) && instance->mesh) points = &instance->mesh->positions;
    if (!points || target.index >= points->size()) return std::nullopt;
    const Vec3f& p = (*points)[target.index];
    return transform_point(instance->placement, Vec3{p[0], p[1], p[2]});
}

std::optional<Vec3> hovered_mate_vertex(ConstViewContext context, std::span<const SceneInstance> instances,
                                        std::optional<Pos2> pointer, Pos2 view_size) {
    // Both tests come before pick_at_cursor, so no pick is run while the pointer is away or the
    // editor is not picking.
    if (!pointer || !mate_picking(assembly_tab_state(context.session).mate_editor)) return std::nullopt;
    const PickTarget target = pick_at_cursor(instances, context.session.camera, context.pick_filter, pointer->x,
                                             pointer->y, view_size.x, view_size.y);
    // The pick may land on something other than a vertex; picked_vertex_world_point turns that
    // into none.
    return picked_vertex_world_point(instances, target);
}

void paint_hovered_vertex_marker(Painter& painter, const Camera& camera, const Rect& viewport, const Vec3& point) {
    // The projector is built for this one point, unlike in paint_mate_markers, where one serves
    // the whole list.
    const auto at = ViewProjector(camera, viewport)(point);
    if (!at) return;
    painter.circle_filled(*at, 4.0f, kHoveredVertex);
    painter.circle_stroke(*at, 7.0f, {2.0f, kHoveredVertex});
}

void paint_assembly_overlays(Painter& painter, const DocumentSession& session, const Rect& viewport,
                             const std::optional<Vec3>& hovered_vertex) {
    // Leaves before any assembly state is read, so other editor modes draw nothing here.
    if (session.editor_mode != EditorMode::Assembly) return;
    if (assembly_tab_state(session).clearance_result)
        paint_clearance_overlay(painter, session.camera, viewport, *assembly_tab_state(session).clearance_result,
                                session.part.units);
    // No check of the editor is needed here, because picked_mate_points returns an empty list when
    // it is not picking.
    paint_mate_markers(painter, session.camera, viewport,
                       picked_mate_points(session.assembly(), assembly_tab_state(session).mate_editor,
                                          assembly_tab_state(session).mate_candidates));
    // The editor is checked again because the point is supplied by the caller and could outlast
    // the picking.
    if (hovered_vertex && mate_picking(assembly_tab_state(session).mate_editor))
        paint_hovered_vertex_marker(painter, session.camera, viewport, *hovered_vertex);
}

}  // namespace cad::ui
