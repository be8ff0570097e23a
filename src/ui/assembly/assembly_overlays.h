#pragma once
// What the 3D view of an assembly draws over its components: the result of Measure Clearance
// (the shortest segment between the two measured components, a dot at each end, its length
// beside the middle) and, while a mate is being picked, a marker at each point entity picked for
// it, and the vertex under the pointer that a click would pick. The viewport panel paints them
// every frame; user-interface thread, nothing kept.

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembly/interference_check.h"
#include "assembly/mate_entities.h"
#include "cad_core/units.h"
#include "document/assembly_doc.h"
#include "ui/assembly/core/mate_editor_state.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/view_context.h"
#include "ui/view3d/core/pick_candidates.h"
#include "viewport/camera.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;

// "12.345 mm": the distance in the display unit with three decimals.
std::string clearance_label(double distance_mm, UnitSystem units);

// A 2-wide line between the projected points, a dot of radius 5 at each end and the label at the
// midpoint moved by (8, -8); nothing unless both points project.
void paint_clearance_overlay(Painter& painter, const Camera& camera, const Rect& viewport,
                             const ClearanceMeasurement& clearance, UnitSystem units);

// Where a listed mate entity of a component is in the world: its point (in the component's frame)
// placed by the component's transform. None for an entity the list does not hold, one without a
// point, or a component the assembly does not have.
std::optional<Vec3> mate_point_world_position(const AssemblyDoc& assembly,
                                              const std::vector<MateEntityGeometry>& candidates,
                                              const ComponentId& component, const EntityRef& entity);

// The world points of the entities picked so far for the mate in the editor (A, B, A2, B2, in
// that order), those with a point only; none while the editor is closed or for the kinds that
// pick otherwise (Width, Symmetric, Lock, Slot).
std::vector<Vec3> picked_mate_points(
    const AssemblyDoc& assembly, const MateEditorState& editor,
    const std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>& candidates);

// A filled dot of radius 5 inside a ring of radius 7 at each projected point; a point behind
// the eye is not marked.
void paint_mate_markers(Painter& painter, const Camera& camera, const Rect& viewport, const std::vector<Vec3>& points);

// Whether the mate editor is picking entities in the view: open with a kind other than Width,
// Symmetric, Lock and Slot.
bool mate_picking(const MateEditorState& editor);

// The world point of a vertex pick among the drawn instances: the instance's vertex points (its
// mesh positions when it lists none) placed by its placement. None for a pick of another kind, an
// instance the list lacks or an index beyond its points.
std::optional<Vec3> picked_vertex_world_point(std::span<const SceneInstance> instances, const PickTarget& target);

// While the mate editor picks: the vertex a click at `pointer` (from the view's top-left corner)
// would pick under the pick filter in force; none otherwise.
std::optional<Vec3> hovered_mate_vertex(ConstViewContext context, std::span<const SceneInstance> instances,
                                        std::optional<Pos2> pointer, Pos2 view_size);

// A filled dot of radius 4 inside a ring of radius 7 and width 2, both light orange, at the
// projected point; nothing for a point behind the eye.
void paint_hovered_vertex_marker(Painter& painter, const Camera& camera, const Rect& viewport, const Vec3& point);

// The active assembly's clearance result and mate markers, when it has them, and the hovered
// vertex (from hovered_mate_vertex) while the mate editor picks.
void paint_assembly_overlays(Painter& painter, const DocumentSession& session, const Rect& viewport,
                             const std::optional<Vec3>& hovered_vertex = std::nullopt);

}  // namespace cad::ui
