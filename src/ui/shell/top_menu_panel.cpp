/*
 * Draws the bar along the window's top edge and runs at most one command for it per call. The
 * short overload copies the recent paths out of the state and passes them to the long one, which
 * copies the templates, builds the title and opens the panel. top_bar then fills in the pending
 * command, and dispatch waits until the panel has ended, because a command may alter the state the
 * bar is drawn from.
 */
#include "ui/shell/top_menu_panel.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/recent_menu.h"
#include "ui/commands/top_bar.h"
#include "ui/shell/window_title.h"
#include "ui/state/recent_files.h"

namespace cad::ui {

namespace {

// With the 2 points of vertical window padding pushed above and below it, 28 makes up the 32 of
// kTopMenuPanelHeight, so the three numbers change together.
constexpr float kBarHeight = 28.0f;

ImU32 to_imgui(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

}  // namespace

void top_menu_panel(UiContext& ctx, AppState& app, PanelLayout& layout,
                    std::span<const std::filesystem::path> recent_files) {
    // Fresh each frame: the menus must not hold on to the state's lists while commands change them.
    const std::vector<RecentMenuRow> recent = recent_menu_rows(recent_files);
    const std::vector<std::filesystem::path> templates = app.template_files;
    const std::string title = title_with_dirty_mark(app.active_session());
    PendingCommand pending;

    const QuickButtonColors& colors = quick_button_colors(app.theme == ThemeMode::dark);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, to_imgui(colors.panel));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 2.0f));
    begin_side_panel(ctx, layout, PanelSide::Top, "top_menu_panel",
                     PanelOptions{.default_size = kTopMenuPanelHeight,
                                  .min_size = kTopMenuPanelHeight,
                                  .max_size = kTopMenuPanelHeight,
                                  .resizable = false,
                                  .separator = true});
    // The padding and colour are needed only while the panel begins; popped here, they do not leak
    // into the bar's contents.
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();

    // A menu bar of the bar's height: the toolkit sizes it from the frame padding, and opens its
    // drop-downs below it.
    const float pad_y = std::max((kBarHeight - ImGui::GetFontSize()) * 0.5f, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_MenuBarBg, IM_COL32(0, 0, 0, 0));
    // With a 14-point font pad_y is (28 - 14) * 0.5 = 7, and 7 + 14 + 7 fills the bar; a font
    // taller than 28 gives 0, not a negative padding.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, pad_y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const bool child = ImGui::BeginChild("top_bar", ImVec2(ImGui::GetContentRegionAvail().x, kBarHeight), false,
                                         ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar |
                                             ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    const bool bar = child && ImGui::BeginMenuBar();
    // Popped before top_bar runs, so the drop-downs it opens do not inherit the bar's tall frame
    // padding or its zero window padding.
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    if (bar) {
        top_bar(ctx, app, MenuLists{recent, templates}, pending, title);
        ImGui::EndMenuBar();
    }
    // EndChild is due whatever BeginChild returned, while EndMenuBar is due only after a
    // BeginMenuBar that returned true.
    ImGui::EndChild();
    end_panel();

    if (pending && is_command_available(app, *pending)) dispatch_app_command(app, *pending);
}

void top_menu_panel(UiContext& ctx, AppState& app, PanelLayout& layout) {
    // The named copy also keeps the paths alive for the whole call, since the other overload
    // receives only a span over them.
    const std::vector<std::filesystem::path> recent = app.recent_files().paths;  // a command may change the list
    top_menu_panel(ctx, app, layout, recent);
}

}  // namespace cad::ui
