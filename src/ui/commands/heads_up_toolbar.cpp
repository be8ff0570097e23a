/*
 * Draws and drives a six-button bar over the 3D view, with three drop-down menus. A frame has two
 * steps: heads_up_early closes an open menu on Escape or an outside click, then
 * show_heads_up_toolbar paints and passes a click to apply_heads_up_hit. Both steps take their
 * geometry from heads_up_layout and their hits from heads_up_hit_test, so what is drawn and what
 * reacts agree. The shared state is app.open_heads_up_menu, a byte that open_menu reads and
 * close_menu resets. Buttons are known by their number, 0 to 5, which indexes the tables here.
 */
#include "ui/commands/heads_up_toolbar.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "ui/kit/access_writers.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/view3d/core/plane_visibility.h"
#include "ui/view3d/named_view_window.h"
#include "ui/view3d/normal_to.h"

namespace cad::ui {

namespace {

// Row order of the View Orientation menu. The hit test indexes this array by row while the painter
// indexes kViewLabels by the same row, so the two must be reordered together.
constexpr std::array<StandardView, 7> kMenuViews{StandardView::Front,    StandardView::Back, StandardView::Left,
                                                 StandardView::Right,    StandardView::Top,  StandardView::Bottom,
                                                 StandardView::Isometric};
constexpr std::array<std::string_view, 7> kViewLabels{"Front", "Back", "Left", "Right", "Top", "Bottom", "Isometric"};
// The position of a label is the numeric value of its DisplayMode: the hit test returns the row as
// the value, and the painter marks the row equal to display_mode. kFilterLabels is tied to
// PickFilter in the same way.
constexpr std::array<std::string_view, 3> kStyleLabels{"Shaded", "Shaded with Edges", "Wireframe"};
constexpr std::array<std::string_view, 6> kFilterLabels{"All", "Face", "Edge", "Vertex", "Body", "Sketch"};

// Indexed by button number, as is kButtonMenus; a new or moved button needs both tables changed,
// along with atlas_cell, owner_cell and the button switches below.
constexpr std::array<std::string_view, 6> kTooltips{
    "Zoom to Fit: fit the whole model in the view  (F)",
    "View Orientation: jump to Front, Top, Right, Isometric or a saved named view",
    "Display Style: Shaded, Shaded with Edges or Wireframe",
    "Section View: cut the model open on a plane to look inside; click again to turn it off",
    "Show Reference Planes: show Front, Top and Right together, or hide all three if any is shown. To see one plane, "
    "click its eye in the tree",
    "Selection Filter: choose what a click can select (faces, edges, vertices or everything)",
};

// The menu each button opens; None for the buttons that run a command.
constexpr std::array<HeadsUpMenu, 6> kButtonMenus{HeadsUpMenu::None,         HeadsUpMenu::ViewOrientation,
                                                  HeadsUpMenu::DisplayStyle, HeadsUpMenu::None,
                                                  HeadsUpMenu::None,         HeadsUpMenu::SelectionFilter};

// One theme's palette. The two constants below fill it by position, so the order of these members
// matters. The bar's fill and outline are translucent and let the scene show through.
struct HeadsUpColors {
    Color32 fill, outline, pressed_fill, pressed_outline, hover_fill, hover_outline, section_icon, menu_text;
};
constexpr HeadsUpColors kLight{{213, 214, 216, 216},           {100, 105, 113, 160},
                               Color32::opaque(219, 211, 241), Color32::opaque(91, 31, 209),
                               Color32::opaque(235, 234, 245), Color32::opaque(142, 106, 224),
                               Color32::opaque(88, 124, 168),  Color32::opaque(17, 20, 25)};
constexpr HeadsUpColors kDark{{32, 37, 46, 216},
                              {75, 87, 100, 160},
                              Color32::opaque(46, 31, 102),
                              Color32::opaque(169, 139, 255),
                              Color32::opaque(42, 42, 62),
                              Color32::opaque(192, 169, 255),
                              Color32::opaque(124, 160, 204),
                              Color32::opaque(230, 233, 238)};

// An index for paint_vector_icon, separate from the atlas cells, although atlas_cell also returns
// 63 for one display style.
constexpr int kSectionVectorIcon = 63;
constexpr int kDeleteAtlasCell = 101;

// Counts rows for the menu's height. The 9 fixed rows of View Orientation are seven standard
// views, the "Named Views" heading and the save row, so two named views give 11 rows. The hit test
// and the painter rely on the same 9 as the first named row.
std::size_t menu_rows(HeadsUpMenu menu, std::size_t named_views) {
    switch (menu) {
        case HeadsUpMenu::ViewOrientation: return named_views + 9;
        case HeadsUpMenu::DisplayStyle: return 3;
        case HeadsUpMenu::SelectionFilter: return 6;
        case HeadsUpMenu::None: return 0;
    }
    return 0;
}

// Gives the button under which a menu hangs, the inverse of kButtonMenus. The 0 for None is just a
// filler, since heads_up_layout asks only when a menu is open.
std::size_t owner_cell(HeadsUpMenu menu) {
    switch (menu) {
        case HeadsUpMenu::ViewOrientation: return 1;
        case HeadsUpMenu::DisplayStyle: return 2;
        case HeadsUpMenu::SelectionFilter: return 5;
        case HeadsUpMenu::None: return 0;
    }
    return 0;
}

// The application state keeps the menu as a plain byte, so a value that matches no menu, such as
// 7, is read as None. Code here goes through this function instead of casting the byte itself.
HeadsUpMenu open_menu(const AppState& app) {
    const auto m = static_cast<HeadsUpMenu>(app.open_heads_up_menu);
    return m == HeadsUpMenu::ViewOrientation || m == HeadsUpMenu::DisplayStyle || m == HeadsUpMenu::SelectionFilter
               ? m
               : HeadsUpMenu::None;
}

void close_menu(AppState& app) { app.open_heads_up_menu = static_cast<std::uint8_t>(HeadsUpMenu::None); }

// The Display Style button shows the current style as its icon, so its cell depends on the
// session. Button 3 has no atlas cell and would get -1; the painter draws it as a vector icon
// instead.
int atlas_cell(const DocumentSession& session, std::uint8_t button) {
    switch (button) {
        case 0: return 69;
        case 1: return 188;
        case 2:
            return session.display_mode == DisplayMode::Shaded      ? 62
                   : session.display_mode == DisplayMode::Wireframe ? 66
                                                                    : 63;
        case 4: return 55;
        case 5: return 116;
        default: return -1;
    }
}

}  // namespace

// Computes all rectangles from its arguments alone, without reading application state, so equal
// arguments give equal geometry in the hit test and in the painter. A negative viewport size
// counts as zero.
HeadsUpLayout heads_up_layout(const Rect& viewport, HeadsUpMenu menu, std::size_t named_views) {
    HeadsUpLayout layout;
    layout.menu = menu;
    const float w = std::max(viewport.width(), 0.0f);
    const float h = std::max(viewport.height(), 0.0f);

    const float bar_w = std::min(w, 184.0f);
    const float bar_h = std::min(h, 30.0f);
    const float left = viewport.center().x - bar_w / 2;
    // The bar sits 12 below the top edge, moves up when the view is too short and stops at the top
    // edge. In a view from 0 to 36, the 30-high bar starts at min(12, 6) = 6.
    const float top = std::max(std::min(viewport.min.y + 12.0f, viewport.max.y - bar_h), viewport.min.y);
    layout.bar_rect = Rect::from_min_size({left, top}, {bar_w, bar_h});

    // The 16 is the space around the cells: 3 at each end and five gaps of 2. A full bar gives
    // (184 - 16) / 6 = 28 per cell; a view 100 wide gives 14, so the last cell ends at 3 + 5 * 16
    // + 14 = 97, still inside.
    const float c = std::min(std::max(bar_w - 16.0f, 0.0f) / 6.0f, 28.0f);
    const float cell_h = std::min(bar_h, 24.0f);
    const float cell_top = top + (bar_h - cell_h) / 2;
    for (std::size_t i = 0; i < 6; ++i) {
        layout.cells[i] = {
            static_cast<std::uint8_t>(i),
            Rect::from_min_size({left + 3.0f + static_cast<float>(i) * (c + 2.0f), cell_top}, {c, cell_h})};
    }

    if (menu != HeadsUpMenu::None) {
        const float menu_w = std::min(w, menu == HeadsUpMenu::ViewOrientation ? 280.0f : 148.0f);
        const float menu_h = std::min(static_cast<float>(menu_rows(menu, named_views)) * kHeadsUpRowHeight, h);
        const Rect& owner = layout.cells[owner_cell(menu)].rect;
        float mx = owner.min.x;
        // A menu that would pass the right edge shifts left until it fits; the next line then
        // keeps its left edge in view.
        if (mx + menu_w > viewport.max.x) mx = viewport.max.x - menu_w;
        mx = std::max(mx, viewport.min.x);
        float my = owner.max.y + 4.0f;
        // A menu that does not fit below its button goes above it if there is room; otherwise the
        // final clamp slides it up. In a view 240 high, the 216-high orientation menu would run
        // from 43 to 259, has no room above, and lands at 24, over part of the bar.
        if (my + menu_h > viewport.max.y) {
            const float above = owner.min.y - 4.0f - menu_h;
            if (above >= viewport.min.y) my = above;
        }
        my = std::max(std::min(my, viewport.max.y - menu_h), viewport.min.y);
        layout.menu_rect = Rect::from_min_size({mx, my}, {menu_w, menu_h});
    }
    return layout;
}

// Turns a pointer position into what lies under it. The menu is tested before the bar and returns
// at once, because in a short view it can cover the buttons and must then win the click.
HeadsUpHit heads_up_hit_test(const Rect& viewport, HeadsUpMenu menu, std::optional<Pos2> point,
                             std::size_t named_views) {
    HeadsUpHit hit;
    if (!point) return hit;
    const HeadsUpLayout layout = heads_up_layout(viewport, menu, named_views);
    if (menu != HeadsUpMenu::None && layout.menu_rect.contains(*point)) {
        hit.inside = true;
        // Rows are 24 high, so 50 below the menu's top is row 2. The floor at 0 keeps the cast to
        // unsigned from seeing a negative number.
        const auto row = static_cast<std::uint64_t>(
            std::max(std::floor((point->y - layout.menu_rect.min.y) / kHeadsUpRowHeight), 0.0f));
        switch (menu) {
            case HeadsUpMenu::ViewOrientation:
                // Row 7, the "Named Views" heading, matches no branch: the hit stays Nothing with
                // inside set, so a click there does nothing and the menu stays open.
                if (row <= 6) {
                    hit.kind = HeadsUpHitKind::StandardViewRow;
                    hit.value = static_cast<std::uint8_t>(kMenuViews[row]);
                    hit.index = row;
                } else if (row == 8) {
                    hit.kind = HeadsUpHitKind::SaveViewRow;
                    hit.index = row;
                } else if (row >= 9 && row < 9 + named_views) {
                    // The right end of a named row holds two hot spots of 24 each. In a 280-wide
                    // menu, x = 270 is 10 from the right and deletes, x = 240 is 40 away and
                    // renames, and x = 200 picks the view.
                    const float from_right = layout.menu_rect.max.x - point->x;
                    hit.kind = from_right <= kHeadsUpHotSpotWidth       ? HeadsUpHitKind::DeleteSpot
                               : from_right <= 2 * kHeadsUpHotSpotWidth ? HeadsUpHitKind::RenameSpot
                                                                        : HeadsUpHitKind::NamedViewRow;
                    // Removes the 9 fixed rows, so row 10 becomes named view 1. Unlike the other
                    // rows, the index is then a position in the list of names.
                    hit.index = row - 9;
                }
                break;
            case HeadsUpMenu::DisplayStyle:
            case HeadsUpMenu::SelectionFilter:
                // Each row is its value: the display mode or the filter.
                if (row < menu_rows(menu, 0)) {
                    hit.kind =
                        menu == HeadsUpMenu::DisplayStyle ? HeadsUpHitKind::DisplayStyleRow : HeadsUpHitKind::FilterRow;
                    hit.value = static_cast<std::uint8_t>(row);
                    hit.index = row;
                }
                break;
            case HeadsUpMenu::None: break;
        }
        return hit;
    }
    // A point on the bar but between two cells is inside with kind Nothing: the bar still covers
    // the view there, yet no button reacts.
    hit.inside = layout.bar_rect.contains(*point);
    for (const HeadsUpCell& cell : layout.cells) {
        if (cell.rect.contains(*point)) {
            hit.kind = HeadsUpHitKind::Button;
            hit.value = cell.button;
            break;
        }
    }
    return hit;
}

std::string_view heads_up_tooltip(std::uint8_t button) { return button < 6 ? kTooltips[button] : std::string_view{}; }

// Half a second of rest is needed, so a pointer still for 0.2 s has 0.3 s left. If the difference
// is infinite or not a number, the tooltip may show at once.
double heads_up_tooltip_wait(double now, double pointer_moved_at) {
    const double rested = now - pointer_moved_at;
    return std::isfinite(rested) ? std::max(kHeadsUpTooltipDelay - rested, 0.0) : 0.0;
}

// Derives the look from the state it stands for and not from past clicks, so a section view or
// plane switched elsewhere shows here too. Menu buttons look pressed while their own menu is open;
// Zoom to Fit has no pressed look.
bool heads_up_button_pressed(const AppState& app, std::uint8_t button) {
    switch (button) {
        case 3: return app.active_session().section_view_enabled;
        case 4: return any_standard_plane_shown(ConstViewContext{app});
        default:
            return button < 6 && kButtonMenus[button] != HeadsUpMenu::None && open_menu(app) == kButtonMenus[button];
    }
}

namespace {

// Runs a command when the registry offers it now; anything else does nothing.
void run_command_if_available(AppState& app, const AppCommand& command) { dispatch_app_command(app, command); }

}  // namespace

// Carries out a hit from heads_up_hit_test or from an accessibility click. Every row action closes
// the menu before it runs, and named view indexes refer to the list as it stood at the hit test,
// so a hit should be applied in the frame that produced it.
void apply_heads_up_hit(AppState& app, const HeadsUpHit& hit) {
    switch (hit.kind) {
        case HeadsUpHitKind::Nothing: return;
        case HeadsUpHitKind::Button: {
            // Guards the lookup in kButtonMenus, which has six entries.
            if (hit.value >= 6) return;
            const HeadsUpMenu menu = kButtonMenus[hit.value];
            if (menu != HeadsUpMenu::None) {
                // A menu button toggles its own menu and switches from any other.
                app.open_heads_up_menu = static_cast<std::uint8_t>(open_menu(app) == menu ? HeadsUpMenu::None : menu);
                return;
            }
            close_menu(app);
            if (hit.value == 0) run_command_if_available(app, CommandKind::ZoomToFit);
            if (hit.value == 3) run_command_if_available(app, CommandKind::ToggleSectionView);
            if (hit.value == 4) run_command_if_available(app, CommandKind::ToggleReferencePlanes);
            return;
        }
        case HeadsUpHitKind::StandardViewRow:
            close_menu(app);
            // hit.value already holds the StandardView taken from kMenuViews, so it is cast
            // directly; hit.index is the menu row and need not equal it.
            run_command_if_available(app, command::standard_view(static_cast<StandardView>(hit.value)));
            return;
        case HeadsUpHitKind::NamedViewRow:
            close_menu(app);
            apply_named_view(ViewContext{app}, static_cast<std::size_t>(hit.index));
            return;
        case HeadsUpHitKind::SaveViewRow:
            close_menu(app);
            open_save_view_dialog(app.active_session());
            return;
        case HeadsUpHitKind::RenameSpot:
            close_menu(app);
            named_view_name_at(app.active_session(), static_cast<std::size_t>(hit.index));
            return;
        case HeadsUpHitKind::DeleteSpot:
            close_menu(app);
            delete_named_view(ViewContext{app}, static_cast<std::size_t>(hit.index));
            return;
        case HeadsUpHitKind::DisplayStyleRow:
            close_menu(app);
            run_command_if_available(app, command::display_mode(static_cast<DisplayMode>(hit.value)));
            return;
        case HeadsUpHitKind::FilterRow:
            close_menu(app);
            set_pick_filter(SketchContext{app}, static_cast<PickFilter>(hit.value));
            return;
    }
}

// The number of named views sets the height of the orientation menu, so it is taken from the
// active session here just as the painter does.
bool heads_up_covers(const AppState& app, const Rect& viewport, Pos2 point) {
    const HeadsUpMenu menu = open_menu(app);
    // The named views of the document shown: the assembly's in assembly mode.
    const std::size_t named_views = named_view_names(app.active_session()).size();
    return heads_up_hit_test(viewport, menu, point, named_views).inside ||
           heads_up_layout(viewport, menu, named_views).bar_rect.contains(point);
}

// Runs before the painter and handles only dismissal; clicks on the bar or the menu are left for
// show_heads_up_toolbar. The over flag is worked out first, while the menu is still open, so the
// area it covered counts for this frame.
HeadsUpEarly heads_up_early(AppState& app, const Rect& viewport, std::optional<Pos2> pointer, bool primary_clicked,
                            bool escape) {
    const HeadsUpMenu menu = open_menu(app);
    HeadsUpEarly early;
    early.over = pointer && heads_up_covers(app, viewport, *pointer);
    if (menu == HeadsUpMenu::None) return early;
    // A click on the menu's own button counts as over and does not close it here. Closing it would
    // make the later toggle in apply_heads_up_hit see no open menu and open it again.
    if (escape || (primary_clicked && !early.over)) {
        close_menu(app);
        // The click that dismisses a menu is reported as consumed; an Escape without a click
        // closes the menu and consumes nothing.
        early.consumed_click = primary_clicked;
    }
    return early;
}

namespace {

// After the scene: paints the toolbar and its open menu, shows the hovered button's tooltip,
// publishes the buttons to the accessibility table and acts on a primary click (or an
// accessibility click) over them.
void show_heads_up_toolbar(UiContext& ctx, Painter& painter, AppState& app, const Rect& viewport,
                           std::optional<Pos2> pointer, bool primary_clicked) {
    const bool dark = app.theme == ThemeMode::dark;
    const HeadsUpColors& colors = dark ? kDark : kLight;
    const HeadsUpMenu menu = open_menu(app);
    const std::vector<std::string> names = named_view_names(app.active_session());
    const HeadsUpLayout layout = heads_up_layout(viewport, menu, names.size());
    const HeadsUpHit hit = heads_up_hit_test(viewport, menu, pointer, names.size());

    painter.rect_filled(layout.bar_rect, 4.0f, kCornerAll, colors.fill);
    painter.rect_stroke(layout.bar_rect, 4.0f, kCornerAll, {1.0f, colors.outline});
    const int theme = dark ? 1 : 0;
    // Remembered here and applied after painting, so the menu and pressed states do not change
    // halfway through the frame.
    std::optional<std::uint8_t> accessibility_click;
    for (const HeadsUpCell& cell : layout.cells) {
        const bool pressed = heads_up_button_pressed(app, cell.button);
        // With a menu open, the cell is tested against the pointer directly, so the hover look
        // does not depend on the hit, which may belong to a menu row.
        const bool hovered = menu == HeadsUpMenu::None ? hit.kind == HeadsUpHitKind::Button && hit.value == cell.button
                                                       : pointer && cell.rect.contains(*pointer);
        if (pressed) {
            painter.rect_filled(cell.rect, 2.0f, kCornerAll, colors.pressed_fill);
            painter.rect_stroke(cell.rect, 2.0f, kCornerAll, {1.0f, colors.pressed_outline});
        } else if (hovered) {
            painter.rect_filled(cell.rect, 2.0f, kCornerAll, colors.hover_fill);
            painter.rect_stroke(cell.rect, 2.0f, kCornerAll, {1.0f, colors.hover_outline});
        }
        const Pos2 c = cell.rect.center();
        const Rect icon{{c.x - 8.0f, c.y - 8.0f}, {c.x + 8.0f, c.y + 8.0f}};
        if (cell.button == 3) {
            paint_vector_icon(ctx, painter, icon, kSectionVectorIcon,
                              IconStyle{colors.section_icon, colors.section_icon, 2.0f, std::nullopt});
        } else {
            paint_symbol_icon(ctx, painter, icon, atlas_cell(app.active_session(), cell.button), theme,
                              Color32::opaque(255, 255, 255));
        }

        // Each button is an accessible button; a click request acts like the pointer.
        const WidgetId id = ImGui::GetID(heads_up_button_label(cell.button).data());
        const bool state_flag = cell.button == 0 ? false : pressed;
        label_heads_up_button_node(ctx, id, cell.button, cell.rect, state_flag);
        if (ctx.access().take_request(id, AccessAction::Click)) accessibility_click = cell.button;
    }

    if (menu != HeadsUpMenu::None) {
        const Rect& m = layout.menu_rect;
        painter.rect_filled(m, 4.0f, kCornerAll, colors.fill);
        painter.rect_stroke(m, 4.0f, kCornerAll, {1.0f, colors.outline});
        const FontRequest font{12.5f, FontFamily::proportional()};
        // These are views into names and the label tables, so names must stay alive and unchanged
        // until the rows are painted.
        std::vector<std::string_view> rows;
        // The row that gets the dot. It stays empty for View Orientation, which has no current row
        // to mark.
        std::optional<std::size_t> current;
        if (menu == HeadsUpMenu::ViewOrientation) {
            rows.assign(kViewLabels.begin(), kViewLabels.end());
            rows.emplace_back("Named Views");
            rows.emplace_back("Save Current View...");
            for (const std::string& n : names) rows.emplace_back(n);
        } else if (menu == HeadsUpMenu::DisplayStyle) {
            rows.assign(kStyleLabels.begin(), kStyleLabels.end());
            current = static_cast<std::size_t>(app.active_session().display_mode);
        } else {
            rows.assign(kFilterLabels.begin(), kFilterLabels.end());
            current = static_cast<std::size_t>(app.pick_filter);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const float top = m.min.y + static_cast<float>(i) * kHeadsUpRowHeight;
            // The menu's height is capped to the view, so with many named views the rows that
            // would start below its bottom edge are not painted.
            if (top >= m.max.y) break;
            const Rect row{{m.min.x, top}, {m.max.x, top + kHeadsUpRowHeight}};
            const bool named_row = menu == HeadsUpMenu::ViewOrientation && i >= 9;
            // The heading row has kind Nothing and so is not lit. On a named row the highlight
            // shrinks to the delete or rename spot under the pointer, using the same widths as the
            // hit test.
            if (hit.inside && hit.kind != HeadsUpHitKind::Nothing && pointer && row.contains(*pointer)) {
                Rect lit{{row.min.x, row.min.y + 2.0f}, {row.max.x, row.max.y - 2.0f}};
                if (hit.kind == HeadsUpHitKind::DeleteSpot) lit.min.x = row.max.x - kHeadsUpHotSpotWidth;
                if (hit.kind == HeadsUpHitKind::RenameSpot) {
                    lit.min.x = row.max.x - 2 * kHeadsUpHotSpotWidth;
                    lit.max.x = row.max.x - kHeadsUpHotSpotWidth;
                }
                painter.rect_filled(lit, 2.0f, kCornerAll, colors.hover_fill);
            }
            if (current && *current == i)
                painter.circle_filled({m.min.x + 10.0f, row.center().y}, 2.5f, colors.menu_text);
            painter.text({m.min.x + 20.0f, row.center().y}, TextAlign::LeftCenter, rows[i], font, colors.menu_text);
            if (named_row) {
                // The 1.5 and 0.5 widths from the right edge are the centres of the rename and
                // delete spots: 36 and 12 from the edge with spots of 24.
                painter.text({row.max.x - 1.5f * kHeadsUpHotSpotWidth, row.center().y}, TextAlign::Center, "R",
                             FontRequest{10.0f, FontFamily::proportional()}, colors.menu_text);
                const Pos2 dc{row.max.x - 0.5f * kHeadsUpHotSpotWidth, row.center().y};
                paint_symbol_icon(ctx, painter, {{dc.x - 8.0f, dc.y - 8.0f}, {dc.x + 8.0f, dc.y + 8.0f}},
                                  kDeleteAtlasCell, theme, Color32::opaque(255, 255, 255));
            }
        }
    }

    const InputState& in = ctx.input();
    // Any pointer movement restarts the tooltip delay, including movement within one button.
    if (in.pointer_delta() != Pos2{0, 0}) app.pointer_moved_at = in.time();
    const double wait = heads_up_tooltip_wait(in.time(), app.pointer_moved_at);
    const bool tooltip = menu == HeadsUpMenu::None && hit.kind == HeadsUpHitKind::Button;
    if (tooltip && wait > 0) {
        // Asks for a frame when the delay ends, since a resting pointer may cause none. Rounding
        // up keeps the frame from coming early: 0.25 s left becomes 250 ms.
        ctx.request_repaint_after(std::chrono::milliseconds(static_cast<long>(std::ceil(wait * 1000))));
    } else if (tooltip) {
        const std::string_view tip = heads_up_tooltip(hit.value);
        ImGui::PushID(hit.value);
        ImGui::BeginTooltip();
        // The end pointer is passed because a string_view need not end in a null character.
        ImGui::TextUnformatted(tip.data(), tip.data() + tip.size());
        ImGui::EndTooltip();
        ImGui::PopID();
    }

    // Actions come last, so this frame shows the state before the click. A pointer hit takes
    // precedence over an accessibility click in the same frame.
    if (primary_clicked && hit.kind != HeadsUpHitKind::Nothing) {
        apply_heads_up_hit(app, hit);
    } else if (accessibility_click) {
        apply_heads_up_hit(app, HeadsUpHit{HeadsUpHitKind::Button, *accessibility_click, 0, true});
    }
}

}  // namespace

// Registers both halves together. The painter has no Escape or outside-click handling of its own,
// so it relies on heads_up_early for those.
void install_heads_up_toolbar() { install_view_toolbar({heads_up_early, show_heads_up_toolbar}); }

}  // namespace cad::ui
