#pragma once
// The pure geometry of moving and rotating a component with the mouse: the pointer ray of each
// frame turned into a motion along an axis, within a plane or about an axis, a gizmo drag from its
// first frame on, and the plane intersection the drags with mates use. Millimetres, double precision; pure functions,
// any thread.

#include <cstdint>
#include <optional>

#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad {

// ---- the records a drag keeps from its first frame

// A pointer ray in world coordinates; the direction need not be unit length.
struct PointerRay {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
    friend bool operator==(const PointerRay&, const PointerRay&) = default;
};

// How a drag constrains the motion.
enum class ComponentDragMode : std::uint8_t { AlongAxis = 0, InPlane = 1, Rotate = 2 };

struct DragState {
    ComponentDragMode mode = ComponentDragMode::AlongAxis;
    Vec3 axis{1, 0, 0};  // unit; the plane's normal in InPlane mode
    Vec3 start_point{};  // the point grabbed on the component, world
    Vec3 pivot{};        // the line, plane or rotation axis passes through it
    Transform start;     // the component's placement when the drag began
    friend bool operator==(const DragState&, const DragState&) = default;
};

// A gizmo handle grabbed: 0 an arrow (along the axis), 1 a plane square (square c spans axis c and
// the next one), 2 a ring (about the axis).
enum class MoveHandleKind : std::uint8_t { Arrow = 0, Square = 1, Ring = 2 };

struct MoveHandleState {
    MoveHandleKind kind = MoveHandleKind::Arrow;
    std::uint8_t axis = 0;
    PointerRay start_ray;
    DragState drag;
    friend bool operator==(const MoveHandleState&, const MoveHandleState&) = default;
};

// What component_drag_target computed: a point or an offset.
enum class DragTargetKind : std::uint8_t { AlongAxis = 0, InPlane = 1, PerpendicularToAxis = 2 };

struct DragTarget {
    DragTargetKind kind = DragTargetKind::AlongAxis;
    Vec3 constraint{};  // the axis, or the plane's normal
    Vec3 value{};       // the offset (along an axis, perpendicular) or the point (in a plane)
    // The inputs, as given.
    ComponentDragMode mode = ComponentDragMode::AlongAxis;
    std::uint8_t axis = 0;
    Vec3 start_point{};
    Transform start_placement;
};

// World axis 0 X, 1 Y, 2 Z; any other index is taken modulo 3.
Vec3 world_axis(std::uint8_t axis);

// Mode AlongAxis: the offset v·A to the point of the axis line through the start point nearest
// to the ray (0 when the ray runs along the axis). InPlane: where the ray meets the plane through
// the start point spanned by A and the next axis (XY, YZ, ZX); the start point when it runs
// parallel. Rotate: the offset from the start point to where the ray meets the plane through it
// normal to A; when parallel, a unit vector perpendicular to A.
DragTarget component_drag_target(ComponentDragMode mode, std::uint8_t axis, const PointerRay& ray,
                                 const Vec3& start_point, const Transform& start_placement);

// The component's placement for this frame of the drag: translated along the axis, within the
// plane, or turned about the axis through the pivot by the angle the pointer swept around it.
Transform component_drag_transform(const DragState& state, const PointerRay& ray);

// Where the ray meets the plane, when it does so in front of its origin (t = 0 counts) with
// finite numbers and the ray is not parallel to it (|n·d| > 1e-12).
std::optional<Vec3> drag_plane_hit(const PointerRay& ray, const Vec3& plane_point, const Vec3& plane_normal);

// The state of a drag on a handle of the gizmo drawn at `start_translation` (the pivot): the
// point grabbed is where the start ray meets the handle's line or plane.
MoveHandleState move_handle_drag_start(MoveHandleKind kind, std::uint8_t axis, const Vec3& start_translation,
                                       const Transform& start, const PointerRay& ray);
Transform move_handle_drag_transform(const MoveHandleState& state, const PointerRay& ray);

}  // namespace cad
