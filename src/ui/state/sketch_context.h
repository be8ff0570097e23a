#pragma once
// What a function of sketch mode reaches: the tab (the part and its history, the sketch open, the
// camera, the active tool, the tab's selection, and the tab's slot where the sketch wing keeps
// sketch mode's state), the status line, the pick filter the user chose, the theme its panels are
// drawn in, part mode's shared state (the profile step and Hole Wizard step that wait on the
// sketch), the wings' slots of the live tab (the sketch wing's own, where it keeps the New Sketch on
// Offset Plane window it opens, which only ui/sketch/sketch_live_tab_state.h reads; the others
// opaque, handed to the part wing's answers of its tree and open page, part_questions.h), the hooks
// that tell whether a page is open and the two view facts it reads (the command palette is open,
// sketches are shown); nothing else of the application: the other tabs, the settings, the chrome's
// other windows and prompts and the other modes' state stay out of reach.
//
// A context is a few references, passed by value. It is made from the application state where
// sketch mode's frame starts (and where a command, the shell or a test calls into sketch mode),
// always by name: `SketchContext{state}`. `ConstSketchContext` is the same for the functions that
// only read, one template over constness with it (context_refs.h); a `SketchContext` converts to it. Functions that
// switch modes or open files keep the application state.
//
// Beside the context's parts (context_refs.h) only forward declarations here, so that any header
// of the state floor can name the context.

#include <cstdint>
#include <string>

#include "ui/state/context_refs.h"

namespace cad::ui {

struct AppState;                       // app_state.h
struct DocumentSession;                // document_session.h
struct EditTargetHooks;                // edit_target_hooks.h
struct PartModeState;                  // part_mode_state.h
struct WingSlots;                      // wing_slot.h
enum class PickFilter : std::uint8_t;  // selection_item.h
enum class ThemeMode : std::uint8_t;   // ui_settings.h

template <bool Const>
struct BasicSketchContext {
    template <class T>
    using Ref = ContextRef<Const, T>;

    Ref<DocumentSession> session;  // the active tab
    Ref<PartModeState> part_mode;
    Ref<std::string> status_text;  // the status line, AppState::status_text
    Ref<PickFilter> pick_filter;   // AppState::pick_filter
    const ThemeMode& theme;
    const EditTargetHooks& edit_hooks;
    const bool& command_palette_open;  // AppState::command_palette_open
    const bool& show_sketches;         // AppState::show_sketches
    const double& viewport_aspect;     // AppState::viewport_aspect

    explicit BasicSketchContext(Ref<AppState> state);
    template <bool Writer>
    requires(Const && !Writer) BasicSketchContext(
        const BasicSketchContext<Writer>& context)  // NOLINT: a writer passes its context to a reader
        : session(context.session),
          part_mode(context.part_mode),
          status_text(context.status_text),
          pick_filter(context.pick_filter),
          theme(context.theme),
          edit_hooks(context.edit_hooks),
          command_palette_open(context.command_palette_open),
          show_sketches(context.show_sketches),
          viewport_aspect(context.viewport_aspect) {}
};

// Classes rather than aliases, so that a header can declare them ahead.
struct SketchContext : BasicSketchContext<false> {
    using BasicSketchContext::BasicSketchContext;
};
struct ConstSketchContext : BasicSketchContext<true> {
    using BasicSketchContext::BasicSketchContext;
};

}  // namespace cad::ui
