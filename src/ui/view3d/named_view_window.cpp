// The Save Current View and Rename Named View windows (named_view_window.h).
#include "ui/view3d/named_view_window.h"

#include <imgui.h>

#include <fmt/format.h>

#include <iterator>

#include "ui/kit/access_descriptions.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/context.h"
#include "ui/kit/panels.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/view3d/core/named_views.h"
#include "ui/view3d/viewport_menus.h"

namespace cad::ui {

namespace {

NamedViewDialog& dialog_of(DocumentSession& session) { return viewport_windows(session).named_view_dialog; }

// The text the open window edits; null while none is open.
std::string* edited_name(NamedViewDialog& dialog) {
    if (auto* save = std::get_if<NamedViewSave>(&dialog)) return &save->name;
    if (auto* rename = std::get_if<NamedViewRename>(&dialog)) return &rename->edited_name;
    return nullptr;
}

}  // namespace

std::string free_named_view_name(const DocumentSession& session) {
    for (std::size_t n = 1;; ++n) {
        std::string name = fmt::format("View{}", n);
        if (!active_named_views(session).contains(name)) return name;
    }
}

void open_save_view_dialog(DocumentSession& session) {
    dialog_of(session) = NamedViewSave{free_named_view_name(session)};
}

void named_view_name_at(DocumentSession& session, std::size_t position) {
    const auto& views = active_named_views(session);
    if (position >= views.size()) return;
    const std::string& name = std::next(views.begin(), static_cast<std::ptrdiff_t>(position))->first;
    dialog_of(session) = NamedViewRename{name, name, position};
}

bool accept_named_view_dialog(ViewContext context) {
    NamedViewDialog& dialog = dialog_of(context.session);
    bool done = false;
    if (const auto* save = std::get_if<NamedViewSave>(&dialog)) {
        done = save_named_view(context, save->name);
    } else if (const auto* rename = std::get_if<NamedViewRename>(&dialog)) {
        const auto& views = active_named_views(context.session);
        // The view is found by where it stood; one that went away leaves the window as it is.
        if (rename->position < views.size()) {
            const std::string current = std::next(views.begin(), static_cast<std::ptrdiff_t>(rename->position))->first;
            done = rename_named_view(context, current, rename->edited_name);
        }
    }
    if (done) dialog = std::monostate{};
    return done;
}

void cancel_named_view_dialog(DocumentSession& session) { dialog_of(session) = std::monostate{}; }

void named_view_name_body(UiContext& ctx, DocumentSession& session) {
    std::string* name = edited_name(dialog_of(session));
    if (!name) return;
    label(ctx, "Name");
    // The field keeps the keyboard while the window is open; asking again while it is being
    // edited would select its text on every frame.
    if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    const std::string before = *name;
    Response field = text_field(ctx, "##named-view-name", *name);
    // A name set from outside is reported as a change of the field, with the name it replaced.
    if (field.value_set) {
        field.changed = true;
        describe_widget(ctx, field, [&] { return describe_named_view_name_change(*name, before); });
    }
    label_named_view_name_node(ctx, field.id);
}

void named_view_window(UiContext& ctx, ViewContext context) {
    const NamedViewDialog& dialog = dialog_of(context.session);
    if (std::holds_alternative<std::monostate>(dialog)) return;
    const char* title = std::holds_alternative<NamedViewSave>(dialog) ? "Save Current View" : "Rename Named View";
    bool open = true;
    bool accept = false, cancel = false;
    if (begin_chrome_window(ctx, title, 320.0f, open)) {
        named_view_name_body(ctx, context.session);
        ok_cancel_buttons_b(ctx, accept, cancel);
    }
    end_chrome_window();
    if (accept) accept_named_view_dialog(context);
    else if (cancel || !open) cancel_named_view_dialog(context.session);
}

}  // namespace cad::ui
