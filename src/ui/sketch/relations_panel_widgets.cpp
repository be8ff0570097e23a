/*
 * Draws the panel's collapsible sections through one routine, so headers and tree nodes answer the
 * accessibility table alike. A click requested there is turned into an open state before the
 * widget is drawn, and the resulting state is written back to its node afterwards.
 */
#include "ui/sketch/relations_panel_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "ui/kit/accessibility.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

bool collapsible(UiContext& ctx, std::string_view label, bool default_open, bool header) {
    const std::string text(label);
    const ImGuiID id = ImGui::GetID(text.c_str());
    // A click asked for through the table toggles the section as a click on it would.
    if (ctx.access().take_request(id, AccessAction::Click)) {
        // A section never shown has no stored state, so default_open stands in: with false, the
        // first requested click reads 0 and opens it. SetNextItemOpen affects the next item only
        // and must therefore precede the header.
        const bool was_open = ImGui::GetStateStorage()->GetInt(id, default_open ? 1 : 0) != 0;
        ImGui::SetNextItemOpen(!was_open);
    }
    const ImGuiTreeNodeFlags flags = default_open ? ImGuiTreeNodeFlags_DefaultOpen : ImGuiTreeNodeFlags_None;
    const bool open = header ? ImGui::CollapsingHeader(text.c_str(), flags) : ImGui::TreeNodeEx(text.c_str(), flags);
    const Response r = last_item_response(ctx, true);
    record_drawn_widget(ctx, r.id, r.rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::TreeItem;
        n.label = std::string(visible_label(label));
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Click);
        n.toggled = open;
    }
    return open;
}

}  // namespace

bool section_header(UiContext& ctx, std::string_view label, bool default_open) {
    return collapsible(ctx, label, default_open, true);
}

bool section_tree_node(UiContext& ctx, std::string_view label, bool default_open) {
    return collapsible(ctx, label, default_open, false);
}

}  // namespace cad::ui
