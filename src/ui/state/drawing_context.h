#pragma once
// What a function of drawing mode reaches: the tab's documents (the drawing it edits, in the
// drawing wing's slot of the tab, and the part or assembly the drawing is made from), the status
// line, the theme the canvas is painted in, the kernel that projects the views, the window's
// repaint that a projection job wakes, the delete request its tree and canvas hand to the
// commands wing (`DeleteProposal`), and, to read, the wings' slots of the live tab, where the part wing keeps
// its open page (a model with an open command is not ready to be drawn). The other tabs, the settings, the chrome's
// windows and the other modes' state stay out of reach.
//
// A context is a few references, passed by value, made explicitly from the application state
// where drawing mode's frame starts and where a command, the shell or the test mode calls into
// the wing: `DrawingContext{state}`. `ConstDrawingContext` is the same for the functions that only
// read, one template over constness with it (context_refs.h); a `DrawingContext` converts to it. A function that needs
// only the tab takes `DocumentSession&` instead.
//
// The tab's drawing is reached through the drawing wing's `drawing_mode_state(session)` rather than
// held: opening or generating a drawing replaces the tab's drawing record.

#include <cstdint>
#include <string>

#include "ui/state/context_refs.h"
#include "ui/state/delete_targets.h"
#include "ui/worker/rebuild_worker.h"
#include "ui/worker/worker_mailbox.h"

namespace cad::ui {

struct AppState;                      // app_state.h
struct DocumentSession;               // document_session.h
struct WingSlots;                     // wing_slot.h
enum class ThemeMode : std::uint8_t;  // ui_settings.h

template <bool Const>
struct BasicDrawingContext {
    template <class T>
    using Ref = ContextRef<Const, T>;

    Ref<DocumentSession> session;  // the active tab
    Ref<std::string> status_text;  // the status line, AppState::status_text
    const ThemeMode& theme;
    const RepaintHandle& repaint_context;
    const WorkerServices& services;
    [[no_unique_address]] WriterOnly<Const, DeleteProposal> propose_delete;  // a delete from the tree or the canvas

    GeometryKernel& kernel() const { return *services.kernel; }

    explicit BasicDrawingContext(Ref<AppState> state);
    template <bool Writer>
    requires(Const && !Writer) BasicDrawingContext(
        const BasicDrawingContext<Writer>& context)  // NOLINT: a writer passes its context to a reader
        : session(context.session),
          status_text(context.status_text),
          theme(context.theme),
          repaint_context(context.repaint_context),
          services(context.services) {}
};

// Classes rather than aliases, so that a header can declare them ahead.
struct DrawingContext : BasicDrawingContext<false> {
    using BasicDrawingContext::BasicDrawingContext;
};
struct ConstDrawingContext : BasicDrawingContext<true> {
    using BasicDrawingContext::BasicDrawingContext;
};

}  // namespace cad::ui
