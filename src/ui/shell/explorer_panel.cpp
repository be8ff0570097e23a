/*
 * Draws the explorer's rail and body for one frame and turns clicks into changes of the shared
 * ExplorerState or into collected actions. The frame function applies the edit latch first, then
 * fixes whether the body is shown, fills the page inputs from the disk lists and the undo history,
 * and draws the body before the rail. Clicks on tabs, Close and Pin change the state while
 * drawing, but the layout already chosen stands until the next frame. The click outside is judged
 * after the widgets have run, and the collected actions are carried out last, when nothing is
 * being drawn from the data they may replace.
 */
#include "ui/shell/explorer_panel.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/style.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/shell/explorer_actions.h"
#include "ui/state/edit_target.h"
#include "ui/state/recent_files.h"

namespace cad::ui {

namespace {

constexpr float kTabFloor = 40.0f;
constexpr float kIconSize = 18.0f;
constexpr float kHeaderTitleSize = 14.0f;

constexpr std::array<std::string_view, 3> kTabTitles{"Home", "Templates", "History"};
// Parallel to kTabTitles: the tab number indexes both arrays, so a tab added to one needs its
// entry in the other.
constexpr std::array<int, 3> kTabIcons{175, 176, 71};

// Palette entries.
constexpr std::size_t kBodyFill = 3;
constexpr std::size_t kBodyOutline = 4;
constexpr std::size_t kPrimaryText = 6;
constexpr std::size_t kTabAccent = 8;
constexpr std::size_t kTabHover = 10;
constexpr std::size_t kTabSelected = 12;
constexpr std::size_t kRailFill = 17;
constexpr std::size_t kRailEdge = 18;

// The window paints no background because the body and rail frames fill their own areas.
constexpr ImGuiWindowFlags kAreaFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoScrollWithMouse;

// A tab number past the end is clamped to the last title, so 7 reads as index 2, "History".
std::string_view tab_title(std::uint8_t tab) { return kTabTitles[std::min<std::size_t>(tab, kTabTitles.size() - 1)]; }

ImVec2 im(Pos2 p) { return {p.x, p.y}; }

void announce(UiContext& ctx, const Response& r, std::string_view name, bool selected) {
    record_drawn_widget(ctx, r.id, r.rect);
    // The widget record above is made in any case; the accessibility node is built only while
    // something is reading the tree.
    if (!ctx.access().active()) return;
    AccessNode& n = ctx.access().node(r.id, current_window_id());
    n.role = AccessRole::Button;
    n.label = std::string(name);
    n.bounds = AccessBounds::from(r.rect);
    n.selected = selected;
    n.add_action(AccessAction::Click);
}

}  // namespace

// ---- state changes ----------------------------------------------------------------------------

void explorer_tab_clicked(ExplorerState& s, std::uint8_t tab) {
    if (tab == 0) {
        // From an open History (2), a first click on Home switches to it with the view reset, a
        // second closes the body, and a third reopens it with home_view as it was left.
        if (s.open && s.tab != 0) {
            s.tab = 0;
            s.home_view = 0;
        } else if (s.open) {
            s.open = 0;
        } else {
            // Tested before `tab` is overwritten below: the old tab tells whether Home is being
            // entered from another page.
            if (s.tab != 0) s.home_view = 0;
            s.open = 1;
            s.tab = 0;
        }
        return;
    }
    if (s.open && s.tab == tab) {
        s.open = 0;
    } else {
        s.open = 1;
        s.tab = tab;
    }
}

void explorer_edit_latch(ExplorerState& s, bool assembly_mode, bool edit_target) {
    const bool target = !assembly_mode && edit_target;
    // Acts only on the frame in which the target appears. Open and unpinned with editing_seen 0,
    // the body closes; if the user reopens it during the edit, editing_seen is 1 and it stays.
    if (target && s.open && !s.pinned && !s.editing_seen) s.open = 0;
    // Updated even when nothing was closed, so unpinning in the middle of an edit does not close
    // the body. It falls back to 0 when the target goes, which arms the latch for the next edit.
    s.editing_seen = target ? 1 : 0;
}

void explorer_click_outside(ExplorerState& s, const Rect& panel, std::optional<Pos2> click) {
    // Without a click position there is nothing to judge, and the state stays as it is. Closing
    // leaves `tab` alone.
    if (!click || s.pinned || panel.contains(*click)) return;
    s.open = 0;
}

// ---- widgets ----------------------------------------------------------------------------------

bool explorer_tab_button(UiContext& ctx, const TreePalette& palette, ExplorerState& state, std::uint8_t tab,
                         bool selected, float width, float min_height) {
    const std::string_view title = tab_title(tab);
    // The tabs share one widget label, so the pushed number is what gives each its own ID.
    ImGui::PushID(tab);
    // ImGui does not accept a zero-sized invisible button, hence the minimum width of 1. A
    // min_height of 32 gives a tab 40 high, one of 56 gives 56.
    ImGui::InvisibleButton("##explorer_tab", ImVec2(std::max(width, 1.0f), std::max(min_height, kTabFloor)));
    ImGui::PopID();
    // Reads ImGui's last item, so no other item may be submitted between the button and this call.
    Response r = last_item_response(ctx, true);
    // A click asked for through the accessibility tree is merged in here, before the state change,
    // so both kinds take the same path.
    if (ctx.access().take_request(r.id, AccessAction::Click)) r.clicked = true;
    announce(ctx, r, title, selected);
    // The highlight below uses the `selected` passed in, not the state just changed, so a click
    // shows on the rail in the next frame.
    if (r.clicked) explorer_tab_clicked(state, tab);

    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    if (selected) {
        painter.rect_filled(r.rect, 0.0f, kCornerNone, palette[kTabSelected]);
        painter.rect_filled(Rect{r.rect.min, {r.rect.min.x + 2.0f, r.rect.max.y}}, 0.0f, kCornerNone,
                            palette[kTabAccent]);
    } else if (r.hovered) {
        painter.rect_filled(r.rect, 0.0f, kCornerNone, palette[kTabHover]);
    }
    const Pos2 c = r.rect.center();
    // Centred in the tab: for a centre at x = 24 the icon spans 15 to 33.
    const Rect icon = Rect::from_min_size({c.x - kIconSize / 2, c.y - kIconSize / 2}, {kIconSize, kIconSize});
    paint_symbol_icon(ctx, painter, icon, kTabIcons[std::min<std::size_t>(tab, kTabIcons.size() - 1)],
                      ctx.dark_mode() ? 1 : 0, Color32::opaque(255, 255, 255));
    // Copied into a std::string because "%s" needs a terminating null, which a string_view does
    // not promise.
    if (r.hovered) ImGui::SetTooltip("%s", std::string(title).c_str());
    return r.clicked;
}

void explorer_body_frame(UiContext& ctx, const TreePalette& palette, const Rect& rect,
                         const std::function<void()>& body) {
    constexpr std::uint8_t kLeftCorners = kCornerTopLeft | kCornerBottomLeft;
    // The frame goes on the enclosing area's draw list: the region's own clips its padding away.
    {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        painter.rect_filled(rect, 4.0f, kLeftCorners, palette[kBodyFill]);
        // Inset by half the line so that the whole outline lies inside the area.
        const Rect outline{{rect.min.x + 0.5f, rect.min.y + 0.5f}, {rect.max.x - 0.5f, rect.max.y - 0.5f}};
        painter.rect_stroke(outline, 4.0f, kLeftCorners, Stroke{1.0f, palette[kBodyOutline]});
    }
    // Painting on the draw list does not move the layout cursor, so the child is placed over the
    // painted frame explicitly.
    ImGui::SetCursorScreenPos(im(rect.min));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 6.0f));
    // A transparent child background lets the fill painted above show through.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::BeginChild("##explorer_body", im(rect.size()), false, flags)) body();
    // ImGui requires EndChild even when BeginChild returns false; only the content is skipped
    // then.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void explorer_rail_frame(UiContext& ctx, const TreePalette& palette, const Rect& rect, bool body_shown,
                         const std::function<void()>& body) {
    {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        painter.rect_filled(rect, 0.0f, kCornerNone, palette[kRailFill]);
        if (!body_shown) {
            // Half a point in, the 1-point line covers exactly the rail's first point instead of
            // straddling its edge.
            painter.line({rect.min.x + 0.5f, rect.min.y}, {rect.min.x + 0.5f, rect.max.y},
                         Stroke{1.0f, palette[kRailEdge]});
        }
    }
    ImGui::SetCursorScreenPos(im(rect.min));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // The rail scrolls when its tabs are taller than the view, without a bar of its own.
    if (ImGui::BeginChild("##explorer_rail", im(rect.size()), false, ImGuiWindowFlags_NoScrollbar)) body();
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void task_pane_page_strip(UiContext& ctx, const TreePalette& palette, ExplorerState& state, float width,
                          float min_height) {
    // Selection is decided once, before a click changes the state, so that one frame never shows
    // two tabs selected.
    const bool open = state.open != 0;
    const std::uint8_t shown = state.tab;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 2.0f));
    // The item spacing pushed above adds 2 points after this gap, as it does between the tabs.
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    for (std::uint8_t tab = 0; tab < kTabTitles.size(); ++tab)
        explorer_tab_button(ctx, palette, state, tab, open && shown == tab, width, min_height);
    ImGui::PopStyleVar();
}

void task_pane_header(UiContext& ctx, ExplorerState& state, Color32 text_color) {
    {
        FontRequest title_font = ctx.style().text_font(kHeadingStyle);
        title_font.size = kHeaderTitleSize;
        ScopedFont font(ctx.font(title_font));
        ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(text_color));
        ImGui::AlignTextToFramePadding();
        label(ctx, tab_title(state.tab));
        ImGui::PopStyleColor();
    }
    // ImGui takes the ID from "###" onward, so the button stays the same widget while its caption
    // changes between "Pin" and "Pinned".
    const std::string_view pin = state.pinned ? "Pinned###task_pane_pin" : "Pin###task_pane_pin";
    constexpr std::string_view kClose = "Close##task_pane";
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float buttons = button_width(kClose) + spacing + button_width(pin);
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    // The pair is right-aligned unless the title is in the way. With right = 300 and buttons = 110
    // it starts at 190, but after a title that ends at 210 it starts at 210.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - buttons));
    const Response close = button(ctx, kClose);
    // The visible caption is just "Close", so the accessibility node gets the fuller name; there
    // may be no node to rename.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(close.id) : nullptr)
        n->label = std::string(kCloseTaskPaneName);
    if (close.hovered) ImGui::SetTooltip("%s", std::string(kCloseTaskPaneName).c_str());
    // Close works on a pinned body too, and the pin is kept for the next opening.
    if (close.clicked) state.open = 0;
    ImGui::SameLine();
    if (button(ctx, pin).clicked) state.pinned = state.pinned ? 0 : 1;
}

void home_refresh_button(UiContext& ctx, std::vector<HomePageAction>& actions) {
    if (button(ctx, "Refresh").clicked) actions.emplace_back(RefreshTemplatesAction{});
}

// A body 300 wide leaves 282 for the page; the floor of 1 matters because ImGui reads a child
// width of 0 as all the remaining width.
float explorer_body_content_width(float body_width) { return std::max(body_width - 18.0f, 1.0f); }

void explorer_body_layout(UiContext& ctx, const TreePalette& palette, ExplorerState& state, float body_width,
                          const HomePageInputs& inputs) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 4.0f));
    task_pane_header(ctx, state, palette[kPrimaryText]);
    spaced_separator(6.0f);
    if (inputs.page == 1 && inputs.actions) home_refresh_button(ctx, *inputs.actions);
    const ImVec2 size(explorer_body_content_width(body_width), 0.0f);
    // Height 0 takes what is left below the header, and this child does the scrolling, so the
    // header and Refresh stay in place.
    if (ImGui::BeginChild("##explorer_page", size, false)) home_page(ctx, inputs);
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

void explorer_rail_layout(UiContext& ctx, const TreePalette& palette, ExplorerState& state, float width,
                          float min_height) {
    task_pane_page_strip(ctx, palette, state, width, min_height);
}

void task_pane_card(UiContext& ctx, const TreePalette& palette, ExplorerState& state, const Rect& rect,
                    const HomePageInputs& inputs) {
    explorer_body_frame(ctx, palette, rect, [&] { explorer_body_layout(ctx, palette, state, rect.width(), inputs); });
}

// ---- the frame --------------------------------------------------------------------------------

void explorer_panel(UiContext& ctx, AppState& app, const Rect& central) {
    ExplorerState& ex = explorer_state(app);
    const bool assembly = app.active_session().editor_mode == EditorMode::Assembly;
    // Runs before the early return below, so the start of an edit is noted even while the central
    // area has no size.
    explorer_edit_latch(ex, assembly, !assembly && current_edit_target(ConstSketchContext{app}).has_value());
    take_open_folder_reports(PartContext{app});
    if (central.width() <= 0.0f || central.height() <= 0.0f) return;

    const TreePalette& palette = tree_palette(app.theme == ThemeMode::dark);
    const float ppp = ctx.input().pixels_per_point();
    const ExplorerGeometry g = explorer_geometry(central.width(), ppp);
    const bool open = ex.open != 0;
    // The body can be open and still not shown, when the geometry leaves it no width. Both flags
    // are fixed here for the whole frame.
    const bool body_shown = open && g.body > 0.0f;

    // The disk is asked only while the body shows what it says; closing forgets the answers, so
    // that opening asks again.
    std::vector<HistoryListItem> history;
    std::vector<HomePageAction> actions;
    // Holds pointers to the palette, the actions and the state's home_view, so it must not outlive
    // this call.
    HomePageInputs inputs;
    if (body_shown) {
        // Called each frame the body shows; when the lists are current it only compares paths and
        // does not touch the disk.
        refresh_explorer_lists(shell_app_state(app).explorer_lists, app.recent_files().paths);
        // The History page lists the history of the document the editor works on.
        if (ex.tab == 2)
            history = assembly ? assembly_undo_history_entries(app.active_session().assembly_history())
                               : undo_history_entries(app.active_session().part_history());
        inputs.page = ex.tab;
        inputs.home_view = &ex.home_view;
        inputs.palette = &palette;
        inputs.pixels_per_point = ppp;
        inputs.documents = shell_app_state(app).explorer_lists.documents;
        inputs.folders = shell_app_state(app).explorer_lists.folders;
        inputs.templates = app.template_files;
        inputs.history = history;
        inputs.drawing_allowed = is_command_available(app, AppCommand(CommandKind::NewDrawing));
        inputs.actions = &actions;
    } else {
        shell_app_state(app).explorer_lists.built = false;
    }

    const Rect panel = explorer_panel_rect(central, g, open);
    ImGui::SetNextWindowPos(im(panel.min));
    ImGui::SetNextWindowSize(im(panel.size()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    // Only the horizontal spacing is zeroed. This is the last of four pushes, which PopStyleVar(4)
    // below must match.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, ImGui::GetStyle().ItemSpacing.y));
    if (ImGui::Begin("##explorer", nullptr, kAreaFlags)) {
        if (body_shown) {
            task_pane_card(ctx, palette, ex, Rect{panel.min, {panel.min.x + g.body, panel.max.y}}, inputs);
        }
        // Measured from the panel's right edge, while the card above starts at its left edge.
        const Rect rail{{panel.max.x - g.rail, panel.min.y}, panel.max};
        explorer_rail_frame(ctx, palette, rail, body_shown,
                            [&] { explorer_rail_layout(ctx, palette, ex, g.rail, g.tab_min_height); });
    }
    // End is due whether or not Begin returned true.
    ImGui::End();
    ImGui::PopStyleVar(4);

    const InputState& in = ctx.input();
    // Uses the rectangle drawn this frame. A click on a rail tab that has just opened the body
    // lies inside it, so the body is not closed again at once.
    if (in.any_click()) explorer_click_outside(ex, panel, in.hover_pos());

    // Left until the window has ended and `inputs` is no longer read, because an action may
    // replace the template list or change the history shown. With the body hidden the list is
    // empty and nothing runs.
    execute_explorer_actions(app, actions);
}

}  // namespace cad::ui
