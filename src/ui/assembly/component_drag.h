#pragma once
// Moving assembly components with the mouse, on the application state of the active tab:
// - a move waiting to become one undo step (`pending_component_move`), committed by the next
//   command that edits the assembly;
// - a gizmo drag of the selected components along an axis, in a plane or about an axis, the
//   mates left alone until the end (then solved when "Solve after edit" is on);
// - a drag with mates: one component follows the pointer on a plane while the solver keeps
//   every mate, once per frame;
// - a drag onto a face: releasing over a face of another component mates the two faces.
// Each changes the live assembly while the pointer moves, puts the poses from before back when
// it ends, then records the result (if any) as one undo step and reports in the status line.
// The viewport decides which gesture runs and passes the pointer ray, the grabbed point and the
// face under the pointer. UI thread; the solves run inside the frame.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "ui/assembly/core/component_drag_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// True when the translations are more than 1e-6 mm apart or the unit rotations differ by more
// than 1e-12 (squared) both as q and as -q.
bool transform_differs(const Transform& a, const Transform& b);

// (component, its current placement) when the component exists, `skip` is off and `moved.second`
// differs from where it is now.
std::optional<std::pair<ComponentId, Transform>> moved_component_start(const AssemblyDoc& assembly, bool skip,
                                                                       const std::pair<ComponentId, Transform>& moved);

// ---- the pending move ---------------------------------------------------------------------------

// Turns the pending move into one undo step "move component" (re-solving the mates when "Solve
// after edit" is on and there are mates) and says so on the status line as a finished drag does;
// nothing without one.
void commit_pending_component_move(AssemblyContext context);
// Whether the status line reports a recorded move ("Moved component", "Moved 3 components",
// "Component moved — ..."): a refused placement text replaces it with why nothing moved.
bool is_move_status(std::string_view status);
// One frame of a drag that writes the placement straight into the component; the first frame
// remembers where it started. A pending move of another component is committed first.
void begin_component_move(AssemblyContext context, const ComponentId& component, const Transform& placement);

// ---- gizmo drags of the selected components -----------------------------------------------------

// Starts a drag on a gizmo handle of `selected_component`; the other selected components follow
// rigidly. Nothing without a selected component that exists.
void begin_component_move(AssemblyContext context, MoveHandleKind kind, std::uint8_t axis, const PointerRay& ray);
void update_component_move(AssemblyContext context, const PointerRay& ray);
// Finishes: one undo step "move component(s)", or "Move cancelled — ..." / "Move unchanged — ..."
// when the mates refuse or undo the motion.
void drag_components(AssemblyContext context);
// Puts every moved component back: "Move cancelled".
void cancel_component_move(AssemblyContext context);

// ---- drags with mates ---------------------------------------------------------------------------

// Grabs `component` at `grab_point` on the plane through it with `plane_normal`. A grounded one
// is refused: "{} is grounded — release it to move it".
void begin_active_body_drag(AssemblyContext context, const ComponentId& component, const Vec3& grab_point,
                            const Vec3& plane_normal);
// One frame: the component follows the pointer on the plane while the mates are solved; a
// conflicting pose puts every component back and keeps the drag alive.
void active_body_drag(AssemblyContext context, const PointerRay& ray);
// Release: one undo step "drag component", or "Component position unchanged".
void drag_component_command(AssemblyContext context);
void cancel_component_drag(AssemblyContext context);

// ---- drags onto a face --------------------------------------------------------------------------

// Grabs `component` by its face `entity_a`. A grounded one is refused: "{} is grounded — release
// it to drag mate".
void begin_smart_mate_drag(AssemblyContext context, const ComponentId& component, const EntityRef& entity_a,
                           const Vec3& grab_point, const Vec3& plane_normal);
// One frame; `face_under_pointer` is the mate entity of the face the pointer is over, if any.
void update_smart_mate_drag(AssemblyContext context, const PointerRay& ray,
                            const std::optional<MateSide>& face_under_pointer);
// Release: a mate between the two faces as one undo step "smart mate", or a refusal.
void smart_mate(AssemblyContext context);
void cancel_smart_mate(AssemblyContext context);

// ---- the commands -------------------------------------------------------------------------------

// Move Component (false) and Rotate Component (true): the gizmo shows in that mode.
void show_component_gizmo(DocumentSession& session, bool rotate);
// A move not yet committed, a gizmo drag, a drag with mates or onto a face: saving waits for it.
bool component_move_in_progress(const DocumentSession& session);

}  // namespace cad::ui
