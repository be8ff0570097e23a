#pragma once
// What a function of assembly mode reaches: the tab's documents (its assembly, the part beside it,
// and assembly mode's kept state in the assembly wing's slot of the tab), the status line and the
// view's one-line hint it talks through, the pick filter the mate editor sets, the view's aspect
// that framing fits, the theme, the kernel its checks and exports measure with, and the delete
// request its rows and menus hand to the commands wing (`DeleteProposal`). The other tabs, the settings, the chrome's
// windows and prompts and the other modes' state stay out of reach.
//
// Made like DrawingContext (drawing_context.h): a few references passed by value, made explicitly
// from the application state where assembly mode's frame starts and where a command, the shell or
// the test mode calls into the wing: `AssemblyContext{state}`. `ConstAssemblyContext` is the same
// for readers, one template over constness with it (context_refs.h); an `AssemblyContext`
// converts to it. A function that needs only the tab takes
// `DocumentSession&`; one that opens or switches tabs keeps the whole state.

#include <cstdint>
#include <string>

#include "ui/state/context_refs.h"
#include "ui/state/delete_targets.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::ui {

struct AppState;                       // app_state.h
struct DocumentSession;                // document_session.h
enum class PickFilter : std::uint8_t;  // selection_item.h
enum class ThemeMode : std::uint8_t;   // ui_settings.h

template <bool Const>
struct BasicAssemblyContext {
    template <class T>
    using Ref = ContextRef<Const, T>;

    Ref<DocumentSession> session;    // the active tab
    Ref<std::string> status_text;    // the status line, AppState::status_text
    Ref<std::string> viewport_hint;  // the tab's, DocumentSession::viewport_hint
    Ref<PickFilter> pick_filter;
    const double& viewport_aspect;
    const ThemeMode& theme;
    const WorkerServices& services;
    [[no_unique_address]] WriterOnly<Const, DeleteProposal> propose_delete;  // a delete from a row, a menu or a key

    GeometryKernel& kernel() const { return *services.kernel; }

    explicit BasicAssemblyContext(Ref<AppState> state);
    template <bool Writer>
    requires(Const && !Writer) BasicAssemblyContext(
        const BasicAssemblyContext<Writer>& context)  // NOLINT: a writer passes its context to a reader
        : session(context.session),
          status_text(context.status_text),
          viewport_hint(context.viewport_hint),
          pick_filter(context.pick_filter),
          viewport_aspect(context.viewport_aspect),
          theme(context.theme),
          services(context.services) {}
};

// Classes rather than aliases, so that a header can declare them ahead.
struct AssemblyContext : BasicAssemblyContext<false> {
    using BasicAssemblyContext::BasicAssemblyContext;
};
struct ConstAssemblyContext : BasicAssemblyContext<true> {
    using BasicAssemblyContext::BasicAssemblyContext;
};

}  // namespace cad::ui
