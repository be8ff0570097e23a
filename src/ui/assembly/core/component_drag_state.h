#pragma once
// What a tab remembers while components of its assembly are moved with the mouse: the move
// waiting to become an undo step, the gizmo's mode and handle, and the records of a drag with
// mates and of a drag onto a face. Plain values held by the session; component_drag.h has the
// operations. UI thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "assembly/component_drag_geometry.h"
#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad::ui {

// The geometry a drag keeps from its first frame (the pointer ray, the drag and the gizmo
// handle grabbed) is the assembly module's: assembly/component_drag_geometry.h.

// A handle of the move triad under the pointer (ui/assembly/move_gizmo.h).
enum class GizmoHandleKind : std::uint8_t { Arrow = 0, Square = 1, Ring = 2, None = 255 };

struct GizmoHandle {
    GizmoHandleKind kind = GizmoHandleKind::None;
    std::uint8_t axis = 0;  // the square's number for a square
    friend bool operator==(const GizmoHandle&, const GizmoHandle&) = default;
};

// A component shown at its dragged placement with no undo step yet; `start` is where it was.
struct PendingComponentMove {
    ComponentId component;
    Transform start;
    friend bool operator==(const PendingComponentMove&, const PendingComponentMove&) = default;
};

struct ComponentPose {
    ComponentId id;
    Transform pose;
    friend bool operator==(const ComponentPose&, const ComponentPose&) = default;
};

// One component following the pointer on a plane while the solver keeps every mate.
struct ActiveBodyDrag {
    std::optional<AssemblySolveReport> report_before;  // put back when nothing changes
    std::vector<ComponentPose> poses_before;           // every component, at the start
    // The mates at the start: each frame's solve moves the coupled mates' references with the
    // parts, and a drag that is cancelled or refused puts them back with the poses.
    std::vector<MateDef> mates_before;
    ComponentId component;
    Vec3 grab_offset{};  // grab point minus the component's translation at the start
    Vec3 plane_point{};
    Vec3 plane_normal{0, 0, 1};
    bool blocked = false;  // the last solve refused the motion
    // The frames' classification, taken over from frame to frame while its basis holds.
    std::shared_ptr<solver::ClassificationMemo> classification;
};

// One component dragged by a face onto a face of another; releasing mates the two.
struct SmartMateDrag {
    EntityRef entity_a;
    std::vector<ComponentPose> poses_before;
    std::optional<EntityRef> target_entity;
    ComponentId component_a;
    Vec3 grab_offset{};
    Vec3 plane_point{};
    Vec3 plane_normal{0, 0, 1};
    bool target_found = false;
    ComponentId target_component;
};

struct ComponentDragSession {
    std::optional<PendingComponentMove> pending_component_move;
    // The selected components' poses when a gizmo drag began; they move rigidly with the primary.
    std::vector<ComponentPose> move_group_poses;
    std::optional<MoveHandleState> move_handle;  // a gizmo drag in progress
    std::optional<ActiveBodyDrag> active_body_drag;
    std::optional<SmartMateDrag> smart_mate_drag;
    // The gizmo of Move Component (false) or Rotate Component (true).
    bool component_drag_rotates = false;
    bool gizmo_shown = false;  // a Move or Rotate Component command is on
    GizmoHandle gizmo_hover;
    // The mate entities of each component, taken when a drag begins so that the frames of the
    // drag do not ask the kernel again.
    std::unordered_map<ComponentId, std::vector<MateEntityGeometry>> entity_cache;
};

}  // namespace cad::ui
