#pragma once
// The small bars that float in front of the 3D view: Quick Mate in an assembly with mate kinds
// to offer, Finish Sketch in sketch mode, Exit Edit Part while a part is edited inside an
// assembly, and the selection toolbar beside a face or edge just clicked in a part. None shows while a dialog of the
// window is open. The viewport panel shows them once per frame on the user-interface thread, after its overlays; each
// bar is its own undecorated window, so the pointer over one is not over the view.

#include <cstdint>

#include "ui/kit/context.h"
#include "ui/kit/geometry.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

enum class FloatingBar : std::uint8_t { None, QuickMate, FinishSketch, ExitEditPart, SelectionToolbar };

// A dialog holds the window: the close and save prompts, New Document, Combine / Split,
// Equations, the command palette, Confirm Delete or the bar customiser.
bool floating_bars_blocked(const DocumentSession& session);

// The bar the state calls for this frame.
FloatingBar floating_bar_for(const AppState& app);

// Leaves sketch mode through the state's hook, or straight back to the part without one.
void finish_sketch(AppState& app);

// Shows the bar the state calls for at its place in the view and runs its button; true when the
// pointer is over it.
bool show_floating_bars(UiContext& ctx, AppState& app, const Rect& viewport);

}  // namespace cad::ui
