/*
 * Draws the left-hand panel of the editor and decides each frame what fills it: the panel
 * installed for assembly or drawing mode, the page of the current edit target, the configurations
 * list, or the filterable feature tree. The parts cooperate through the tree state held under the
 * session's wings, where one step leaves a request (focus the filter, scroll to a row, open a
 * menu) and a later step takes it up. Order matters: the header strip sets the tab before the body
 * reads it, the filter row runs before the keys, the keys move the current row before the rows are
 * drawn, and keyboard ownership is settled last. Most clicks are noted while drawing and acted on
 * once the widgets of that block are finished.
 */
#include "ui/part/feature_tree_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "document/history.h"
#include "document/part_edits.h"
#include "platform/user_files.h"
#include "ui/kit/box_list_rows.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/input_queries.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/theme_visuals.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/part/configuration_dropdown.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/feature_tree.h"
#include "ui/part/feature_tree_view.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/tree_menus.h"
#include "ui/part/tree_rows.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_project_geometry.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/edit_target.h"
#include "ui/state/missing_service.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_summaries.h"
#include "ui/state/tab_in_context.h"

namespace cad::ui {

namespace {

// The table is indexed by the numeric value of EditorMode and sized by Drawing, so a mode numbered
// above Drawing would index past its end. The entries start out null, which is how
// show_mode_tree_panel tells that nothing was installed.
std::array<ModeTreePanel, static_cast<std::size_t>(EditorMode::Drawing) + 1>& mode_tree_panels() {
    static std::array<ModeTreePanel, static_cast<std::size_t>(EditorMode::Drawing) + 1> panels{};
    return panels;
}

void show_mode_tree_panel(UiContext& ctx, AppState& app) {
    ModeTreePanel panel = mode_tree_panels()[static_cast<std::size_t>(app.active_session().editor_mode)];
    // With nothing installed for the mode, the gap is reported through missing_service and the
    // panel body stays empty instead of a null function being called.
    if (!panel) {
        missing_service("the left panel of assembly or drawing mode (install_mode_tree_panel)");
        return;
    }
    panel(ctx, app);
}

// Positions in TreePalette, the same index space that kTreeAccent uses. Reordering the palette
// means changing these numbers with it.
constexpr std::size_t kHeaderFill = 1;
constexpr std::size_t kTabFill = 2;
constexpr std::size_t kBackground = 3;
constexpr std::size_t kEdge = 4;
constexpr std::size_t kTabText = 6;
constexpr std::size_t kTabMuted = 7;
constexpr std::size_t kTabHover = 10;

ImU32 im(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 im(Pos2 p) { return {p.x, p.y}; }

// ---- the header strip -------------------------------------------------------------------------

void tab(UiContext& ctx, PartContext context, const TreePalette& palette, std::string_view text, std::uint8_t value,
         int icon) {
    // One tab of the strip, built by hand on ImGui's internal item calls: lay out, register, test
    // the click, paint, then publish the accessibility node. `value` is what tree.tab holds while
    // this tab is chosen, and an `icon` of 0 means no icon.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float size = 12.5f;
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
    // Eight points of margin on each side plus 20 for an icon, which is 16 wide with a gap of 4. A
    // text 30 wide with an icon gives 30 + 16 + 20 = 66.
    const float width = extent.x + 16 + (icon ? 20 : 0);
    const ImVec2 at = window->DC.CursorPos;
    const ImRect bb(at, ImVec2(at.x + width, at.y + 22));
    // The ID is hashed from the caption, so two tabs in the same window need different captions.
    const ImGuiID id = window->GetID(text.data(), text.data() + text.size());
    ImGui::ItemSize(bb);
    ImGui::ItemAdd(bb, id);
    bool hovered = false, held = false;
    bool clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    // A click asked for through the accessibility tree joins the mouse click here, so both take
    // the same path at the end of the function.
    if (ctx.access().take_request(id, AccessAction::Click)) clicked = true;
    // Read before the click is applied below, so in the frame of the click this tab is still
    // painted in its earlier state.
    const bool selected = part_live_tab(context.session.wings).tree.tab == value;
    ImDrawList* dl = window->DrawList;
    if (selected) {
        dl->AddRectFilled(bb.Min, bb.Max, im(palette[kTabFill]));
        dl->AddRectFilled(ImVec2(bb.Min.x, bb.Max.y - 2), bb.Max, im(palette[kTreeAccent]));
    } else if (hovered) {
        dl->AddRectFilled(bb.Min, bb.Max, im(palette[kTabHover]));
    }
    const float content = extent.x + (icon ? 20 : 0);
    // Centres icon and text together. In the example of width 66 the content is 50 wide, so it
    // starts (66 - 50) / 2 = 8 points in.
    float x = bb.Min.x + (width - content) / 2;
    if (icon) {
        DrawListPainter painter(ctx, dl);
        const Rect r = Rect::from_min_size({x, bb.GetCenter().y - 8}, {16, 16});
        paint_symbol_icon(ctx, painter, r, icon, ctx.dark_mode() ? 1 : 0, palette[selected ? kTabText : kTabMuted]);
        x += 20;
    }
    dl->AddText(font, size, ImVec2(x, bb.GetCenter().y - extent.y / 2), im(palette[selected ? kTabText : kTabMuted]),
                text.data(), text.data() + text.size());
    const Rect rect{{bb.Min.x, bb.Min.y}, {bb.Max.x, bb.Max.y}};
    record_drawn_widget(ctx, id, rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(id, current_window_id());
        n.role = AccessRole::Tab;
        n.label = std::string(text);
        n.selected = selected;
        n.bounds = AccessBounds::from(rect);
        n.add_action(AccessAction::Click);
    }
    // Applied after painting. The panel's body reads tree.tab once the strip is done, so the
    // chosen page already appears in this frame.
    if (clicked) {
        part_live_tab(context.session.wings).tree.tab = value;
        context.part_mode.panel_edit.properties_dismissed = false;
    }
}

// The magnifier of `size` points centred on `c`: a ring up and left of the centre and a handle
// towards the lower right.
void paint_magnifier(ImDrawList* dl, ImVec2 c, float size, ImU32 colour) {
    // The stroke is a tenth of the size but at least 1.2 thick: 16 points gives 1.6, while 10
    // points would give 1.0 and is raised to 1.2.
    const float w = std::max(size / 10, 1.2f);
    // At 16 points the ring has a radius of 4.8 and sits 1.92 up and left of `c`; the handle runs
    // from 3.52 to 6.4 right of and below `c`.
    dl->AddCircle(ImVec2(c.x - 0.12f * size, c.y - 0.12f * size), 0.3f * size, colour, 0, w);
    dl->AddLine(ImVec2(c.x + 0.22f * size, c.y + 0.22f * size), ImVec2(c.x + 0.4f * size, c.y + 0.4f * size), colour,
                w);
}

// The magnifier button beside the tabs. A click only opens the filter or focuses it again; closing
// it is done with Escape in the filter row.
void filter_toggle(UiContext& ctx, PartContext context, const TreePalette& palette) {
    ImGui::SameLine(0, 4);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 at = window->DC.CursorPos;
    // The hit box is 20 by 20 and one point down inside a 22-point slot, which centres it on the
    // height of the tabs.
    const ImRect bb(ImVec2(at.x, at.y + 1), ImVec2(at.x + 20, at.y + 21));
    const ImGuiID id = window->GetID("tree-filter-toggle");
    ImGui::ItemSize(ImVec2(20, 22));
    ImGui::ItemAdd(bb, id);
    bool hovered = false, held = false;
    bool clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    if (ctx.access().take_request(id, AccessAction::Click)) clicked = true;
    // The same condition under which filter_row draws its row, so the accent colour shows exactly
    // when there is a filter row to see on the tree tab.
    const bool active = part_live_tab(context.session.wings).tree.filter_shown ||
                        !part_live_tab(context.session.wings).tree.filter_text.empty();
    ImDrawList* dl = window->DrawList;
    if (hovered) dl->AddRectFilled(bb.Min, bb.Max, im(palette[kTabHover]), 2.0f);
    paint_magnifier(dl, bb.GetCenter(), 16.0f, im(palette[active ? kTreeAccent : kTabMuted]));
    if (hovered) ImGui::SetTooltip("Filter tree (Ctrl+F)");
    const Rect rect{{bb.Min.x, bb.Min.y}, {bb.Max.x, bb.Max.y}};
    record_drawn_widget(ctx, id, rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(id, current_window_id());
        n.role = AccessRole::Button;
        n.label = "Filter tree...";
        n.description = "Filter tree (Ctrl+F)";
        n.bounds = AccessBounds::from(rect);
        n.add_action(AccessAction::Click);
    }
    if (clicked) {
        // The filter row is drawn only on the tree tab, so the tab is switched first. filter_row
        // runs later in the same frame and takes up the focus request.
        part_live_tab(context.session.wings).tree.tab = 0;
        part_live_tab(context.session.wings).tree.filter_shown = true;
        part_live_tab(context.session.wings).tree.filter_focus_request = true;
    }
}

// The strip's fill and bottom edge go into the draw list before the tabs, so the selected tab's
// fill and accent bar cover the edge line beneath it.
void header_strip(UiContext& ctx, PartContext context, const TreePalette& palette) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 at = window->DC.CursorPos;
    const ImVec2 end(at.x + ImGui::GetContentRegionAvail().x, at.y + 22);
    window->DrawList->AddRectFilled(at, end, im(palette[kHeaderFill]));
    window->DrawList->AddLine(ImVec2(at.x, end.y - 0.5f), ImVec2(end.x, end.y - 0.5f), im(palette[kEdge]), 1.0f);
    // The horizontal spacing of 2 is what the plain SameLine between the two tabs uses. It must be
    // popped before the Dummy, so that the gap under the strip follows the normal spacing.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 0));
    tab(ctx, context, palette, "Tree", 0, 0);
    ImGui::SameLine();
    // The value 1 is the one feature_manager_panel tests for to draw the configurations list; 0
    // leads on to the filter row and the tree.
    tab(ctx, context, palette, "Configurations", 1, 77);
    filter_toggle(ctx, context, palette);
    ImGui::PopStyleVar();
    ImGui::Dummy(ImVec2(0, 2));
}

// ---- the filter row -----------------------------------------------------------------------------

struct FilterAnswer {
    // Set by the Clear button, or by Escape while there was text. The row only reports it;
    // feature_manager_panel empties the text.
    bool cleared = false;
    // The text was edited this frame, so the selected row should be scrolled back into view among
    // the rows that remain.
    bool reveal = false;
    // Escape was pressed in a field that was already empty, which hides the row altogether.
    bool closed = false;
    // The row's rectangle on screen, filled in only when the row is drawn.
    // keyboard_focus_after_frame checks its width before trusting it.
    Rect rect;
};

constexpr float kFilterIconSize = 12.0f;

// Draws the filter field and reports what the user did with it. Typing goes straight into
// tree.filter_text, while clearing and closing are left to the caller, which also has to move the
// keyboard focus and the scroll position.
FilterAnswer filter_row(UiContext& ctx, PartContext context, const TreePalette& palette) {
    FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    FilterAnswer answer;
    // A filter that still has text keeps its row even when filter_shown is false, so the tree is
    // not filtered without a visible reason. When the row is hidden, leftover focus flags are
    // dropped so that they cannot act on a later frame.
    if (!tree.filter_shown && tree.filter_text.empty()) {
        tree.filter_focus_request = false;
        tree.filter_field_active = false;
        return answer;
    }
    const bool dark = ctx.dark_mode();
    ImGui::PushStyleColor(ImGuiCol_ChildBg, dark ? IM_COL32(32, 39, 51, 255) : IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleColor(ImGuiCol_Border, dark ? IM_COL32(107, 114, 126, 255) : IM_COL32(115, 123, 137, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 2));
    // The extra 4 is the window padding of 2 above and 2 below one frame-high line.
    const float height = ImGui::GetFrameHeight() + 4;
    ImGui::BeginChild("tree-filter-row", ImVec2(0, height), true, ImGuiWindowFlags_NoScrollbar);
    // Last frame's answer, needed because Escape can make the field inactive before it is asked
    // below. Without it, the Escape that leaves the field would go unnoticed.
    const bool had_focus = tree.filter_field_active;
    // The row starts with a 12-point magnifier, so the field reads as a search even when empty.
    const ImVec2 icon = ImGui::GetCursorScreenPos();
    // Centres the icon on the field's line: with a frame 20 high, it starts (20 - 12) / 2 = 4
    // points down.
    const float icon_top = icon.y + (ImGui::GetFrameHeight() - kFilterIconSize) * 0.5f;
    ImGui::Dummy(ImVec2(kFilterIconSize, ImGui::GetFrameHeight()));
    paint_magnifier(ImGui::GetWindowDrawList(),
                    ImVec2(icon.x + kFilterIconSize * 0.5f, icon_top + kFilterIconSize * 0.5f), kFilterIconSize,
                    im(palette[kTabMuted]));
    ImGui::SameLine();
    if (!tree.filter_text.empty()) {
        if (small_button(ctx, "Clear").clicked) answer.cleared = true;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Clear filter");
        ImGui::SameLine();
    }
    // A one-shot request. SetKeyboardFocusHere aims at the next widget submitted, so no other
    // widget may be placed between this block and the text field.
    if (tree.filter_focus_request) {
        tree.filter_focus_request = false;
        ImGui::SetKeyboardFocusHere();
    }
    // Read before the field: the field itself undoes the typing on Escape, and the filled text it
    // undid must still count as a clear, not as the close of an empty filter.
    const bool had_text = !tree.filter_text.empty();
    const Response field = text_field(ctx, "##tree-filter", tree.filter_text, "Filter tree...", -1.0f);
    // The ID goes on this frame's list, which becomes text_fields_last at the end of the frame.
    // The keyboard checks use these lists to recognise a tree text field that holds the keys.
    part_live_tab(context.session.wings).tree.text_fields.push_back(field.id);
    // IsItemActive asks about the last item submitted, so it has to come before anything else is
    // drawn.
    tree.filter_field_active = ImGui::IsItemActive();
    if (field.changed) answer.reveal = true;
    if (ctx.input().key_pressed(Key::Escape) && (tree.filter_field_active || had_focus)) {
        if (had_text) answer.cleared = true;
        else answer.closed = true;
    }
    // Still inside the child window, so position and size are those of the filter row and not of
    // the panel around it.
    const ImVec2 a = ImGui::GetWindowPos();
    answer.rect = Rect::from_min_size({a.x, a.y}, {ImGui::GetWindowWidth(), ImGui::GetWindowHeight()});
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
    return answer;
}

// Goes through the selection in order and gives the first item that has a row in the tree; items
// for which tree_key_of_item finds no key are passed over.
std::optional<TreeKey> first_selected_row(const DocumentSession& session) {
    for (const SelectionItem& item : session.selection)
        if (auto key = tree_key_of_item(item)) return key;
    return std::nullopt;
}

// Asks the tree to scroll to the selected row, or to the current row when nothing selected has
// one. If there is no current row either, the request becomes empty and replaces an earlier one.
void reveal_selection(PartContext context) {
    if (auto key = first_selected_row(context.session)) part_live_tab(context.session.wings).tree.scroll_to_key = key;
    else
        part_live_tab(context.session.wings).tree.scroll_to_key = part_live_tab(context.session.wings).tree.current_key;
}

// True while one of these dialogs, prompts or the command palette is open. rename_and_delete_keys
// uses it so that F2 and Delete do not reach the tree behind such a window.
bool frame_window_open(const AppState& app) {
    return app.active_session().pending_delete() || app.active_session().combine_split_open || app.options_open ||
           app.active_session().equations_dialog_open || part_tab_state(app.active_session()).design_table.open ||
           app.close_prompt_open || app.new_document_open || app.document_properties_open ||
           app.save_part_changes_prompt || app.command_palette_open;
}

// The arrows, Ctrl+F, Shift+F10, Left and Right while the tree owns the keyboard.
void tree_keys(UiContext& ctx, PartContext context) {
    FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    if (!tree_owns_keyboard(ctx, context)) return;
    const TreeNavKeys keys = ctx_tree_nav_keys(ctx);
    // The modifiers must match exactly, so Ctrl+Shift+F is not taken here. filter_row has already
    // run this frame, so the row opened by this key appears and takes the focus on the next one.
    if (keys.f && keys.command && !keys.alt && !keys.shift) {
        tree.filter_shown = true;
        tree.filter_focus_request = true;
        return;
    }
    if (keys.f10 && keys.shift && !keys.command && !keys.alt) {
        // The menu opens for the current row, or failing that for the first selected one. With
        // neither, both requests are set to empty.
        const auto key = tree.current_key ? tree.current_key : first_selected_row(context.session);
        tree.context_menu_key = key;
        tree.scroll_to_key = key;
        return;
    }
    const bool plain = !keys.command && !keys.alt && !keys.shift;
    if (!plain) return;
    if (keys.up || keys.down) {
        // The arrows step over the rows that visible_tree_keys returns for the present filter
        // text, so a row the filter hides is not a stop.
        const std::vector<TreeKey> rows = visible_tree_keys(context, tree.filter_text);
        if (rows.empty()) return;
        const auto at = tree.current_key ? std::find(rows.begin(), rows.end(), *tree.current_key) : rows.end();
        std::size_t next = 0;
        // No current row, or one that is no longer among the visible rows: Down starts at the
        // first row and Up at the last.
        if (at == rows.end()) {
            next = keys.down ? 0 : rows.size() - 1;
        } else {
            const auto i = static_cast<std::size_t>(at - rows.begin());
            // Stops at the ends without wrapping. With five rows, Down on index 4 gives min(5, 4)
            // = 4, and Up on index 0 stays at 0, where subtracting would wrap the unsigned index.
            next = keys.down ? std::min(i + 1, rows.size() - 1) : (i == 0 ? 0 : i - 1);
        }
        const TreeKey key = rows[next];
        // Selection, current row and scroll target move together, so the next arrow press
        // continues from the row now highlighted.
        select_tree_key(context, key);
        tree.current_key = key;
        tree.scroll_to_key = key;
        return;
    }
    if ((keys.left || keys.right) && tree.current_key && tree.current_key->kind == TreeKeyKind::Feature) {
        const FeatureId feature(tree.current_key->id);
        // The current key can outlive its feature, for instance after a delete. In that case no
        // folding state is recorded for it.
        if (!find_feature(context.session.part, feature)) return;
        // Only one feature is remembered as collapsed by the keyboard: Left on another feature
        // replaces it, and Right clears it only when it is the same feature.
        if (keys.left) tree.keyboard_collapsed = feature;
        else if (tree.keyboard_collapsed == feature) tree.keyboard_collapsed.reset();
        // The arrows fold the feature's own children as its expander does.
        if (keys.left) tree.expanded_features.erase(feature);
        else tree.expanded_features.insert(feature);
    }
}

// Handles F2 and Delete for the selection, and does nothing unless the tree owns the keyboard, no
// dialog is open and something is selected. That last test also makes the front() below valid.
void rename_and_delete_keys(UiContext& ctx, AppState& app) {
    if (!tree_owns_keyboard(ctx, ConstPartContext{app}) || frame_window_open(app) ||
        app.active_session().selection.empty())
        return;
    const TreeEditKeys keys = ctx_tree_edit_keys(ctx);
    if (keys.command || keys.alt || keys.shift) return;
    // Only the first selected item decides whether Delete applies. A selection that starts with an
    // edge and goes on to a feature is left alone, although the targets for an accepted Delete are
    // worked out by part_delete_targets.
    const SelectionKind first = app.active_session().selection.front().kind;
    if (keys.f2) {
        begin_rename_of_selection(PartContext{app});
    } else if (keys.delete_key && (first == SelectionKind::Sketch || first == SelectionKind::Feature)) {
        request_delete(app.active_session(), part_delete_targets(app.active_session()));
    }
}

// Settles at the end of the frame whether the tree rows get the keys from now on. Apart from
// leaving part mode and clearing the filter, only a press of the primary button changes the
// answer.
void keyboard_focus_after_frame(UiContext& ctx, PartContext context, const Rect& panel, const FilterAnswer& filter) {
    FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    if (context.session.editor_mode != EditorMode::Part) {
        tree.has_keyboard_focus = false;
        return;
    }
    // The press on the Clear button lies inside the filter row and would take the focus from the
    // rows by the test below, so a clear hands it back explicitly.
    if (filter.cleared) {
        tree.has_keyboard_focus = true;
        return;
    }
    if (tree.filter_field_active) return;
    const InputState& in = ctx.input();
    if (!in.button(PointerButton::Primary).pressed) return;
    // The place where the press began is preferred, so pointer movement within the frame does not
    // alter which area was pressed. The current position serves only when no origin is known.
    const auto at = in.press_origin() ? in.press_origin() : in.interact_pos();
    if (!at) return;
    const bool in_filter = filter.rect.width() > 0 && filter.rect.contains(*at);
    // A press on the rows gives them the keys; a press in the filter row or outside the panel
    // takes them away.
    tree.has_keyboard_focus = panel.contains(*at) && !in_filter;
}

// Lists the base state and the named configurations as tree rows. Clicking an inactive row
// switches to it, and a right click on a named one opens its menu.
void configurations_tab(UiContext& ctx, PartContext context, const TreePalette& palette) {
    label(ctx, "Configurations", kTitleStyle);
    configuration_dropdown(ctx, context);
    ImGui::Separator();
    const Document& doc = context.session.part;
    // Holds copies of the names, so the loop below does not walk doc.configurations while a row's
    // menu is running.
    struct Row {
        std::string name;
        bool active;
        bool base;
    };
    // The base state is not an entry of doc.configurations. It gets a row of its own, which counts
    // as active when no configuration is set, and the base flag marks it in place of its name.
    std::vector<Row> rows{{"Default", !doc.active_config, true}};
    for (const auto& [name, config] : doc.configurations) rows.push_back({name, doc.active_config == name, false});
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    TreeFrame frame{ctx, part_live_tab(context.session.wings).tree, palette, painter, ctx.dark_mode()};
    // Two levels of optional: the outer one says whether a row was clicked, the inner one which
    // configuration, with an empty inner value standing for the base row.
    std::optional<std::optional<std::string>> switch_to;
    for (const Row& row : rows) {
        const TreeRowState rs{1, 2, row.active, false};
        TreeRow r = tree_row_begin(frame, rs, row.name);
        row_prologue(frame, r, rs);
        row_icon(frame, r, TreeIcon::Folder);
        row_text(frame, r, row.name, palette[6]);
        // The popup is keyed by the bytes of the name, which keeps the menus of different rows
        // apart. The Default row has no menu.
        const auto* name = reinterpret_cast<const std::uint8_t*>(row.name.data());
        if (!row.base && begin_tree_row_popup("configuration", {name, row.name.size()}, r.response.secondary_clicked)) {
            configuration_row_menu(ctx, context, row.name);
            ImGui::EndPopup();
        }
        tree_row_end(frame, r);
        // Both branches of the conditional have the type optional<string>, so the outer optional
        // is set for the base row too. Assigning a bare nullopt instead would read as no click at
        // all.
        if (r.response.clicked && !row.active)
            switch_to = row.base ? std::nullopt : std::optional<std::string>(row.name);
    }
    ImGui::Separator();
    // The tab's one way to a new configuration, under the rows it adds to (the drop-down above
    // offers none of its own); a second click closes the name row again.
    if (button(ctx, "+ New configuration").clicked) {
        // The name is emptied on opening and on closing alike, so text typed earlier does not come
        // back the next time.
        part_live_tab(context.session.wings).tree.new_configuration_open =
            !part_live_tab(context.session.wings).tree.new_configuration_open;
        part_live_tab(context.session.wings).tree.new_configuration_name.clear();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("New configuration");
    configuration_popups(ctx, context);
    // Done after the rows and popups are drawn, so the active configuration does not change
    // halfway through the list.
    if (switch_to) cmd_switch_to_base_configuration(context, *switch_to);
}

// ---- the Edit Part banner ----------------------------------------------------------------------

// While a part is edited inside its assembly: which part, in which assembly, and the way back.
// Each piece starts a new line when it does not fit beside the last, so that the button stays
// inside a narrow panel. Its Exit Edit Part runs once the panels are drawn.
void edit_part_banner(UiContext& ctx, AppState& app, const TreePalette& palette, const InContextPart& edit) {
    // The file's stem is preferred as the assembly's name. The document title stays when there is
    // no file yet or its stem is not usable.
    std::string assembly = active_document_title(app.active_session());
    if (app.active_session().file_path) {
        if (auto stem = usable_file_stem(*app.active_session().file_path)) assembly = *stem;
    }
    const std::string part_text = "Editing " + edit.component_label;
    const std::string assembly_text = "in " + assembly;
    bool exit = false;
    // The lambda writes `exit` by reference, so the click is known once the box is closed and the
    // command can be sent from outside it.
    selection_box_frame(ctx, palette[kHeaderFill], Stroke{1.0f, palette[kEdge]}, "edit-part-banner", [&] {
        // A long name wraps at the banner's edge rather than run under it.
        ImGui::PushTextWrapPos(0.0f);
        const float line_top = ImGui::GetCursorPosY();
        const Response part = label(ctx, part_text, kHeadingStyle);
        widget_hover_text(ctx, part,
                          fmt::format("The part file {} is edited in place in {}; Save writes the part",
                                      lossy_path_text(edit.part_path), assembly));
        const float heading_height = ImGui::GetItemRectSize().y;
        // Beside a one-line heading the smaller text sits on its line's foot, not at its top.
        const float drop = heading_height - ImGui::GetTextLineHeight();
        // same_line_if_fits comes first because it also moves the cursor. With a heading 20 high
        // and text lines of 14, the drop is 6 and the text moves down by 6; a heading wrapped to
        // 40 gives 26, which is not below 14, so nothing is shifted.
        if (same_line_if_fits(ImGui::CalcTextSize(assembly_text.c_str()).x) && drop > 0 &&
            drop < ImGui::GetTextLineHeight())
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + drop);
        label(ctx, assembly_text);
        constexpr std::string_view kExit = "Exit Edit Part";
        // The button is not drawn yet, so its width is worked out beforehand: the caption plus
        // frame padding on both sides, such as 90 + 2 * 4 = 98.
        if (same_line_if_fits(ImGui::CalcTextSize(kExit.data(), kExit.data() + kExit.size()).x +
                              2 * ImGui::GetStyle().FramePadding.x))
            ImGui::SetCursorPosY(line_top);
        exit = button_with_hover(ctx, kExit, true, "Return to the assembly \u2014 asks to save the part if it changed")
                   .clicked;
        ImGui::PopTextWrapPos();
    });
    ImGui::Dummy(ImVec2(0, 2));
    if (exit) dispatch_app_command(app, AppCommand(CommandKind::EditPart));
}

// ---- the page layout ----------------------------------------------------------------------------

// The name the page's value messages give its feature: the new feature's or the edited one's.
std::string feature_named_by_page(const AppState& app, const EditTarget& target) {
    // The draft or the new command supplies the name while it exists. Other targets, or a page
    // without one, fall back to the title of the edit target.
    if (target.kind == EditTargetKind::FeaturePage && part_live_tab(app.active_session().wings).draft())
        return part_live_tab(app.active_session().wings).draft()->name;
    if (target.kind == EditTargetKind::CommandPage && part_live_tab(app.active_session().wings).new_command())
        return part_live_tab(app.active_session().wings).new_command()->feature_name;
    return edit_target_title(ConstPartContext{app}, target);
}

// What the page's own fields refused this frame, kept for its Accept (the button, Enter, the click
// handled below): "Fillet1 Radius: 'abc' is not a number".
void note_field_refusal(UiContext& ctx, AppState& app, const EditTarget& target, std::uint64_t before_body) {
    // Rewritten on each frame the page is drawn, so a refusal disappears as soon as the fields
    // accept their values. Only refusals recorded after the `before_body` mark count, and of those
    // the first.
    auto& kept = app.active_session().part_mode->panel_edit.field_refusal;
    const FieldRefusal* refused = ctx.field_refusals().first_since(before_body);
    if (!refused) {
        kept.reset();
        return;
    }
    // The target is stored with the message, so a reader can tell which page the refusal belongs
    // to.
    kept = PanelEditState::FieldRefusal{
        target, fmt::format("{} {}: {}", feature_named_by_page(app, target), refused->name, refused->reason)};
}

// Draws the page that replaces the tree while something is being edited: Apply and Cancel, the
// title, the reason Apply is unavailable, and then the scrolling body. Both buttons take effect
// only at the very end.
void page_layout(UiContext& ctx, AppState& app, const EditTarget& target) {
    app.active_session().part_mode->panel_edit.properties_dismissed = false;
    const std::string title = edit_target_title(ConstPartContext{app}, target);
    // An empty refusal means Apply is allowed. The same value disables the button, fills its
    // tooltip and supplies the text under the title.
    const std::optional<AcceptRefusal> refusal = edit_target_refusal(app, target);
    const std::optional<std::string> reason = refusal ? std::optional<std::string>(refusal->text) : std::nullopt;
    const auto [accept_name, cancel_name] = edit_target_button_names(ConstPartContext{app}, target);
    const bool dark = ctx.dark_mode();
    const ImVec4 green =
        dark ? ImVec4(110 / 255.f, 205 / 255.f, 130 / 255.f, 1) : ImVec4(35 / 255.f, 125 / 255.f, 65 / 255.f, 1);
    ImGui::PushStyleColor(ImGuiCol_Text, green);
    Response apply = button(ctx, "Apply##pm-apply", !reason.has_value());
    ImGui::PopStyleColor();
    // A disabled button normally reports no hover; the flag lets the tooltip explain why Apply is
    // greyed out. The text goes through "%s" so that a percent sign in the reason is not read as a
    // format.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", reason ? ("Cannot apply: " + *reason).c_str() : "OK");
    // Assistive tools hear the target's own button names instead of the fixed captions. The node
    // can be found only after the button has been drawn.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(apply.id) : nullptr) {
        n->label = std::string(accept_name);
        n->description = reason ? "Cannot apply: " + *reason : "OK";
    }
    // A click requested through the accessibility tree is honoured only while there is no reason
    // against applying, just as the disabled button holds back the mouse.
    if (!apply.clicked && !reason && ctx.access().take_request(apply.id, AccessAction::Click)) apply.clicked = true;
    ImGui::SameLine();
    // Cancel and the reason take the theme's error colour, as every other refusal does.
    const ImU32 error_colour = to_imgui_color(ctx.style().visuals.error_fg_color);
    ImGui::PushStyleColor(ImGuiCol_Text, error_colour);
    const Response cancel = button(ctx, "Cancel##pm-cancel");
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Cancel");
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(cancel.id) : nullptr)
        n->label = std::string(cancel_name);
    // The title stands beside the buttons when it fits there; otherwise on its own lines below
    // them, wrapped at the panel's edge, never cut by it.
    const FontSystem::Resolved heading = ctx.text_style_font(kTitleStyle);
    const float title_width =
        heading.font ? heading.font->CalcTextSizeA(heading.size, FLT_MAX, 0.0f, title.c_str()).x : 0.0f;
    same_line_if_fits(title_width);
    wrapped_label(ctx, title, kTitleStyle);
    if (refusal) {
        // Wrapped at the panel's edge as the title is: a long prompt is read whole.
        ImGui::PushStyleColor(ImGuiCol_Text, error_colour);
        wrapped_label(ctx, accept_reason_display(*refusal));
        ImGui::PopStyleColor();
    }
    ImGui::Separator();
    // Kind, id and byte together form the ID scope, so fields with the same label on the pages of
    // two targets do not share ImGui state. Each PushID here needs its PopID after the child
    // window.
    ImGui::PushID(static_cast<int>(target.kind));
    const auto* id_bytes = reinterpret_cast<const char*>(target.id.data());
    // The form with a start and an end hashes the whole id; a plain C string would stop at the
    // first zero byte.
    ImGui::PushID(id_bytes, id_bytes + target.id.size());
    ImGui::PushID(target.byte);
    // The child takes up the rest of the panel, so a long body scrolls while the buttons and the
    // title stay in place.
    ImGui::BeginChild("page-body", ImVec2(0, 0), false);
    tab_into_page(ctx);
    // Must be taken before the body is drawn; it separates what these fields refuse from refusals
    // recorded earlier in the frame.
    const std::uint64_t before_body = ctx.field_refusals().mark();
    // A prompt or hint longer than the panel is wide wraps at its edge rather than running under
    // the graphics area; a child window starts without the wrap of the one around it.
    ImGui::PushTextWrapPos(0.0f);
    edit_target_page_body(ctx, app, target);
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
    note_field_refusal(ctx, app, target, before_body);
    // Runs after note_field_refusal, so that Apply meets the refusals of this very frame, and
    // after all ImGui scopes are closed. If both buttons report a click, Apply wins.
    if (apply.clicked) handle_panel_action(app, target);
    else if (cancel.clicked) cancel_edit_target(app, target);
}

// Texts for a page that waits for a pick. They are views and own nothing, so they must refer to
// text that outlives the call, as the string literals here do.
struct Prompt {
    std::string_view title;
    std::string_view instruction;
    std::string_view note;
};

// Draws the title and the instruction but not the note. Callers pass that to prompt_note
// themselves, so they can place counts or buttons in between.
void prompt_text(UiContext& ctx, const Prompt& p) {
    label(ctx, p.title, kHeadingStyle);
    ImGui::PushTextWrapPos(0);
    label(ctx, p.instruction);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 6));
}

void prompt_note(UiContext& ctx, std::string_view note) {
    ImGui::PushTextWrapPos(0);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    label(ctx, note);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

// Counts the straight lines of a sketch, leaving out construction lines when only_solid is set.
// One solid and one construction line give 2 without the flag and 1 with it.
std::size_t line_count(const sketch::Sketch& sk, bool only_solid) {
    return static_cast<std::size_t>(std::count_if(sk.entities.begin(), sk.entities.end(), [&](const auto& e) {
        return std::holds_alternative<sketch::Line>(e.second.geo) && !(only_solid && e.second.construction);
    }));
}

// Project Geometry waits for model edges in the view; its page counts what Apply would do. While
// a broken link is reselected it asks for one replacement edge instead.
void project_geometry_prompt(UiContext& ctx, AppState& app, const SketchId& sketch) {
    const auto& session = sketch_mode(app.active_session()).project_geometry;
    std::vector<SelectionItem>& selection = app.active_session().selection;
    // Mode 1 of the session means that a broken link is being given a new edge. Without a session,
    // the page shows the ordinary projection prompt.
    const bool relink = session && session->mode == 1;
    if (relink) {
        prompt_text(ctx, {"Select replacement edge",
                          "Pick exactly one model edge in the graphics area. It must convert to the same "
                          "sketch-entity kind as the broken link.",
                          ""});
        const auto model_items = std::count_if(selection.begin(), selection.end(), [](const SelectionItem& item) {
            return item.kind == SelectionKind::Face || item.kind == SelectionKind::Edge;
        });
        // Only a count of exactly one is shown as selected; two picked edges read as "none", in
        // line with the request for exactly one.
        label(ctx, fmt::format("Selected model item: {}", model_items == 1 ? "1" : "none"));
    } else {
        prompt_text(ctx, {"Select model geometry",
                          "Pick edges or faces in the graphics area. A face projects all of its boundary edges.", ""});
        // Worked out afresh on each frame from a const context, so the counts follow the selection
        // while the document stays as it is.
        const ProjectionPlan plan = plan_projection(ConstSketchContext{app}, sketch);
        label(ctx, fmt::format("Selected source edges: {}", plan.picked));
        label(ctx, fmt::format("New linked entities: {}", plan.entities.size()));
        if (plan.already_projected > 0) weak_label(ctx, fmt::format("Already projected: {}", plan.already_projected));
    }
    // Empties the session's own selection, which `selection` refers to. The counts above were
    // already drawn, so they catch up on the next frame.
    if (button(ctx, "Clear selection").clicked) selection.clear();
    ImGui::Dummy(ImVec2(0, 6));
    prompt_note(ctx, relink ? "Apply relinks the existing entity without changing its ID or attached constraints. "
                              "Cancel leaves the document unchanged."
                            : "Apply creates the linked sketch geometry as one undo step. Cancel leaves the "
                              "document unchanged.");
}

}  // namespace

// Draws the body of an edit page by kind. The prompts that wait for a pick are handled here, and
// the remaining kinds go to the installed page_body hook.
void edit_target_page_body(UiContext& ctx, AppState& app, const EditTarget& target) {
    using K = EditTargetKind;
    if (target.kind == K::ProjectGeometry) {
        project_geometry_prompt(ctx, app, SketchId(target.id));
        return;
    }
    // Indexed by target.byte, and the tests for 2 and 3 below rely on this order: flange, hem,
    // jog, bend.
    static constexpr std::array<Prompt, 4> kSheetPrompts{{
        {"Select flange edges",
         "Pick a straight outside edge, or preselect a connected edge chain, on the sheet-metal body.",
         "After the first selection, add any remaining connected edges and set the flange length and angle before "
         "accepting."},
        {"Select hem edge", "Pick a straight outside edge of the sheet-metal body in the graphics area.",
         "After selection, set the return length and opening before accepting the hem."},
        {"Select jog-line sketch",
         "Choose a sketch with exactly one line across a flat panel of the sheet. The two bends form along that line.",
         "Then click the sheet on the side that stays fixed, and set the offset before accepting the jog."},
        {"Select bend-line sketch", "Choose a sketch that contains exactly one non-construction line.",
         "After selection, set the bend angle before accepting the sketched bend."},
    }};
    if (target.kind == K::EdgeFlangePick) {
        const Prompt p{"Select flange edge",
                       "Pick a straight outside edge of the sheet-metal body in the graphics area.",
                       "The edge can be selected before or after starting Edge Flange. Once selected, the length, "
                       "angle, position, and drag handle appear here."};
        prompt_text(ctx, p);
        prompt_note(ctx, p.note);
        return;
    }
    if (target.kind == K::SheetMetalPick) {
        // A byte outside the table falls back to the first entry, so the index stays within the
        // four prompts.
        const std::uint8_t kind = target.byte < 4 ? target.byte : 0;
        const Prompt& p = kSheetPrompts[kind];
        prompt_text(ctx, p);
        const bool jog = kind == 2, bend = kind == 3;
        // Jog and bend need a line in a sketch, so the sketches that qualify are offered as
        // buttons in addition to picking one elsewhere.
        if (jog || bend) {
            std::optional<SketchId> chosen;
            bool any = false;
            for (const auto& [id, node] : app.active_session().part.sketches) {
                // The bend ignores construction lines and the jog counts them. A sketch with one
                // solid and one construction line is therefore offered for the bend but not for
                // the jog.
                if (line_count(node.sketch, bend) != 1) continue;
                any = true;
                if (button(ctx, "Use " + node.name).clicked) chosen = id;
            }
            if (!any)
                prompt_note(ctx, jog ? "No sketch holds a single line yet. Sketch one line on the sheet face, then run "
                                       "Jog from inside that sketch."
                                     : "No sketches are available. Create a bend-line sketch on the sheet first.");
            ImGui::Dummy(ImVec2(0, 6));
            // Selected as a tree row would be, so that the waiting command takes the sketch.
            if (chosen)
                set_selected_feature(PartContext{app}, TreeKey::sketch(*chosen), SelectionItem::sketch(*chosen));
        }
        prompt_note(ctx, p.note);
        return;
    }
    // Without a hook the body simply stays empty; the buttons and the title are drawn by
    // page_layout in any case.
    if (app.edit_hooks.page_body) app.edit_hooks.page_body(ctx, app, target);
}

// True while the active widget is a tree text field that was drawn last frame and has not yet been
// drawn in this one. Once the field adds its ID to this frame's list the answer turns false, so
// the result depends on when in the frame it is asked.
bool tree_text_field_focused(UiContext&, ConstPartContext context) {
    const ImGuiID active = ImGui::GetActiveID();
    if (active == 0) return false;
    const auto& last = part_live_tab(context.session.wings).tree.text_fields_last;
    const auto& now = part_live_tab(context.session.wings).tree.text_fields;
    return std::find(last.begin(), last.end(), active) != last.end() &&
           std::find(now.begin(), now.end(), active) == now.end();
}

// Tells whether key presses belong to the tree rows: they must have been given the focus, no tree
// text field may be active, and no other ImGui field may be asking for text.
bool tree_owns_keyboard(UiContext& ctx, ConstPartContext context) {
    if (!part_live_tab(context.session.wings).tree.has_keyboard_focus || tree_text_field_focused(ctx, context))
        return false;
    const ImGuiID active = ImGui::GetActiveID();
    const auto& last = part_live_tab(context.session.wings).tree.text_fields_last;
    // A tree text field holding the keys takes them away from the rows too.
    if (active != 0 && std::find(last.begin(), last.end(), active) != last.end()) return false;
    // Covers text fields outside the tree, whose IDs are not on the tree's lists.
    return !ImGui::GetIO().WantTextInput;
}

// Registers the function that draws the left panel for a mode. It has to be called before that
// mode is first shown, and a second call for the same mode replaces the first.
void install_mode_tree_panel(EditorMode mode, ModeTreePanel panel) {
    mode_tree_panels()[static_cast<std::size_t>(mode)] = panel;
}

// Draws the whole panel for one frame. Assembly and drawing modes, an edit page and the
// configurations tab each return early, so the filter, key and row steps at the end run only when
// the feature tree itself is on view.
void feature_manager_panel(UiContext& ctx, AppState& app, const Rect& panel) {
    const TreePalette& palette = tree_palette(ctx.dark_mode());
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(im(panel.min), im(panel.max), im(palette[kBackground]));
    dl->AddLine(ImVec2(panel.max.x - 0.5f, panel.min.y), ImVec2(panel.max.x - 0.5f, panel.max.y), im(palette[kEdge]));
    FeatureTreeState& tree = part_live_tab(app.active_session().wings).tree;
    // Reset ahead of the early returns, so a true left over from the previous frame does not
    // survive on a frame that shows something else.
    tree.rows_drawn = false;
    const auto pointer = ctx.input().hover_pos();
    tree.pointer_over_panel = pointer && panel.contains(*pointer);
    // Part mode's share of the state, which the tree's own steps take; the pages and the other
    // modes' panels below still reach the whole.
    const PartContext part{app};
    if (app.active_session().editor_mode == EditorMode::Assembly ||
        app.active_session().editor_mode == EditorMode::Drawing) {
        // The rows are not shown in these modes, so they must not keep the keys they held in part
        // mode.
        tree.has_keyboard_focus = false;
        // Called on every path through this function, with true only where the tree rows were
        // drawn, so that a drag does not linger when the panel changes to something else.
        finish_tree_drags(ctx, part, false);
        // An assembly's left panel is its task panel (or the exploded view editor in its place);
        // a drawing's is the drawing tree.
        if (app.active_session().editor_mode == EditorMode::Assembly) {
            show_mode_tree_panel(ctx, app);
        } else {
            ImGui::BeginChild("drawing-tree-scroll", ImVec2(0, 0), false);
            show_mode_tree_panel(ctx, app);
            ImGui::EndChild();
        }
        return;
    }
    if (const std::optional<InContextPart> edited = in_context_part(app.active_session()))
        edit_part_banner(ctx, app, palette, *edited);
    // An active edit target takes the place of the tabs, the filter and the tree alike; only the
    // banner above stays.
    if (const auto target = current_edit_target(ConstSketchContext{app})) {
        page_layout(ctx, app, *target);
        finish_tree_drags(ctx, part, false);
        return;
    }
    header_strip(ctx, part, palette);
    if (tree.tab == 1) {
        configurations_tab(ctx, part, palette);
        finish_tree_drags(ctx, part, false);
        return;
    }
    const FilterAnswer filter = filter_row(ctx, part, palette);
    // The text is emptied before the rows are drawn, so the full tree is back in this same frame.
    // The anchor moves to the revealed row as well.
    if (filter.cleared) {
        tree.filter_text.clear();
        tree.has_keyboard_focus = true;
        reveal_selection(part);
        tree.anchor = tree.scroll_to_key;
    } else if (filter.closed) {
        // Takes effect at the next filter_row call, which then skips the row because it is neither
        // shown nor holding text.
        tree.filter_shown = false;
        tree.has_keyboard_focus = true;
        tree.filter_field_active = false;
        reveal_selection(part);
        tree.anchor = tree.scroll_to_key;
    } else if (filter.reveal) {
        // Typing only scrolls; the keyboard focus stays with the field so that the user can go on
        // writing.
        reveal_selection(part);
    }
    // Gives the arrow keys a starting point when rows were selected some other way, such as in the
    // graphics area.
    if (!tree.current_key) tree.current_key = first_selected_row(app.active_session());
    // Runs before the rows are drawn, so a new current row and its scroll request are already in
    // place when they are laid out.
    tree_keys(ctx, part);

    ImGui::BeginChild("feature-tree-rows", ImVec2(0, 0), false);
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    TreeFrame frame{ctx, tree, palette, painter, ctx.dark_mode()};
    tree_panel_contents(frame, app);
    finish_tree_drags(ctx, part, true);
    ImGui::EndChild();

    // Follows the rows, so a press in this frame has settled who owns the keys before F2 and
    // Delete are looked at in the next call.
    keyboard_focus_after_frame(ctx, part, panel, filter);
    rename_and_delete_keys(ctx, app);
    // This frame's field IDs become the previous frame's. A moved-from vector is valid but its
    // contents are unspecified, so it is cleared explicitly before the next frame adds to it.
    tree.text_fields_last = std::move(tree.text_fields);
    tree.text_fields.clear();
}

// Translates the state of the Enter key into the form accept_on_enter expects and adds whether a
// geometry projection is open. The active session must have its part_mode, which is dereferenced
// here.
void feature_tree_enter_pressed(AppState& app, const EnterKeyGate& gate) {
    const KeyboardGate flags{
        .keyboard_focus = gate.widget_has_focus,
        .plain_enter = gate.no_modifier,
        .shortcuts_blocked = gate.modal_or_popup_open,
        .project_geometry_open = app.active_session().part_mode->panel_edit.project_geometry.has_value()};
    accept_on_enter(app, flags, gate.keyboard_busy);
}

}  // namespace cad::ui
