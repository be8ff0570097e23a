#pragma once
// What the 3D view's own functions reach, in every mode that shows the view: the active tab (its
// documents, camera, selection and hover), the status line, the theme, the kernel, and the view's
// kept state in the application (the pick filter, the middle-button latch, the face the
// right-click menu is open for, the assembly's plane visibility, Show Sketches, the one-line hint,
// and the view wing's slot of the application, which only ui/view3d/view3d_kept_state.h reads), and
// part mode's shared state (the profile step a pick ends), and every wing's slots of the live tab,
// opaque: the view wing's own, which view3d_kept_state.h reads too, and the others for what a
// mode's answers read there (whether an open page waits for a pick).
// The other modes' state, the chrome and the start-up hooks stay out.
//
// Made like PartContext (part_context.h): a few references passed by value, made explicitly from
// the application state, `ViewContext{state}`, where the frame draws the view and where another
// wing calls into the view. `ConstViewContext` is the same for the functions that only read, one
// template over constness with it (context_refs.h); a `ViewContext` converts to it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/state/context_refs.h"
#include "ui/state/selection_item.h"
#include "ui/state/wing_slot.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::ui {

struct AppState;                        // app_state.h
struct DocumentSession;                 // document_session.h
struct PartModeState;                   // part_mode_state.h
enum class ThemeMode : std::uint8_t;    // ui_settings.h
enum class MiddleLatch : std::uint8_t;  // app_state.h

template <bool Const>
struct BasicViewContext {
    template <class T>
    using Ref = ContextRef<Const, T>;

    Ref<DocumentSession> session;  // the active tab
    Ref<std::string> status_text;
    const ThemeMode& theme;
    const WorkerServices& services;
    Ref<PickFilter> pick_filter;
    Ref<MiddleLatch> middle_drag_latch;
    Ref<double> viewport_aspect;
    Ref<std::optional<SelectionItem>> face_menu_item;
    Ref<std::array<std::uint8_t, 3>> assembly_plane_visibility;
    Ref<bool> show_sketches;
    Ref<std::string> viewport_hint;
    Ref<WingSlot> app_slot;                      // the view wing's slot of the application
    ContextPtr<Const, PartModeState> part_mode;  // null where the application has no part mode

    GeometryKernel& kernel() const { return *services.kernel; }

    explicit BasicViewContext(Ref<AppState> state);
    template <bool Writer>
    requires(Const && !Writer)
        BasicViewContext(const BasicViewContext<Writer>& context)  // NOLINT: a writer passes its context to a reader
        : session(context.session),
          status_text(context.status_text),
          theme(context.theme),
          services(context.services),
          pick_filter(context.pick_filter),
          middle_drag_latch(context.middle_drag_latch),
          viewport_aspect(context.viewport_aspect),
          face_menu_item(context.face_menu_item),
          assembly_plane_visibility(context.assembly_plane_visibility),
          show_sketches(context.show_sketches),
          viewport_hint(context.viewport_hint),
          app_slot(context.app_slot),
          part_mode(context.part_mode) {}
};

// Classes rather than aliases, so that a header can declare them ahead.
struct ViewContext : BasicViewContext<false> {
    using BasicViewContext::BasicViewContext;
};
struct ConstViewContext : BasicViewContext<true> {
    using BasicViewContext::BasicViewContext;
};

}  // namespace cad::ui
