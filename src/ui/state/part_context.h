#pragma once
// What a function of part mode reaches: the tab's documents (and through them what the part wing
// keeps in the tab's slot, ui/part/part_tab_state.h), part mode's shared state (with the key of
// the feature command Escape closed last, which the application state keeps), the status line,
// whether the part's Equations window is open, the view's pick filter and the face its right-click
// menu is open for (a page that opens closes that menu), the end of the panel's profile step,
// the theme its panels are drawn in (to read), the kernel and the window's repaint that a
// background job wakes, and nothing else of the application: the other tabs, the other settings,
// the chrome's windows and prompts and the other modes' state stay out of reach.
//
// A context is a few references, passed by value. It is made explicitly from the application
// state, `PartContext{state}`, where part mode's frame starts and where a command, the shell or
// another wing calls into part mode; a function holding a context passes it on. `ConstPartContext`
// is the same for the functions that only read, one template over constness with it
// (context_refs.h); a `PartContext` converts to it. A function that needs only the documents
// takes `DocumentSession&` instead.
//
// Beside the worker's headers (the repaint handle, the services) and the profile step's end, only
// forward declarations here, so that any header of the state floor can name the context, those
// that app_state.h reads too.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/state/context_refs.h"
#include "ui/state/profile_step_end.h"
#include "ui/worker/worker_types.h"

namespace cad::ui {

struct AppState;                       // app_state.h
struct PastStatus;                     // past_status.h
struct DocumentSession;                // document_session.h
struct PartModeState;                  // part_mode_state.h
struct SelectionItem;                  // selection_item.h
struct WingSlots;                      // wing_slot.h
enum class PickFilter : std::uint8_t;  // selection_item.h
enum class ThemeMode : std::uint8_t;   // ui_settings.h

template <bool Const>
struct BasicPartContext {
    template <class T>
    using Ref = ContextRef<Const, T>;

    Ref<DocumentSession> session;  // the active tab
    Ref<PartModeState> part_mode;
    Ref<std::string> status_text;                // the status line, AppState::status_text
    Ref<std::optional<PastStatus>> past_status;  // the line's report of the last action, AppState::past_status
    const ThemeMode& theme;
    const RepaintHandle& repaint_context;
    Ref<std::optional<std::string>> last_closed_command_key;  // the tab's, DocumentSession::last_closed_command_key
    const WorkerServices& services;
    Ref<bool> equations_dialog_open;                   // the part's Equations window, the tab's
    Ref<PickFilter> pick_filter;                       // AppState::pick_filter
    Ref<std::optional<SelectionItem>> face_menu_item;  // the tab's, DocumentSession::face_menu_item
    [[no_unique_address]] WriterOnly<Const, ProfileStepEnd> end_profile_step;  // ends the panel's profile step

    GeometryKernel& kernel() const { return *services.kernel; }

    explicit BasicPartContext(Ref<AppState> state);
    template <bool Writer>
    requires(Const && !Writer)
        BasicPartContext(const BasicPartContext<Writer>& context)  // NOLINT: a writer passes its context to a reader
        : session(context.session),
          part_mode(context.part_mode),
          status_text(context.status_text),
          past_status(context.past_status),
          theme(context.theme),
          repaint_context(context.repaint_context),
          last_closed_command_key(context.last_closed_command_key),
          services(context.services),
          equations_dialog_open(context.equations_dialog_open),
          pick_filter(context.pick_filter),
          face_menu_item(context.face_menu_item) {}
};

// Classes rather than aliases, so that a header can declare them ahead.
struct PartContext : BasicPartContext<false> {
    using BasicPartContext::BasicPartContext;
};
struct ConstPartContext : BasicPartContext<true> {
    using BasicPartContext::BasicPartContext;
};

}  // namespace cad::ui
