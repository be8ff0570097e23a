// The heads-up toolbar: its size and cells for wide, narrow and tiny views, where its menus go
// (below, above, clipped), what each point of a menu names (the heading row never reacts, the
// rename and delete spots at the right end of named-view rows), and what clicks do to the state:
// menus toggle and switch, rows close the menu and act, the reference-geometry look follows any
// one plane, tooltips wait for the pointer to rest, a click outside a menu only closes it and is
// used up.
#include "ui/commands/heads_up_toolbar.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/assembly_doc.h"
#include "support/temp_dir.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

const Rect kView{{100, 40}, {1100, 740}};

TEST(HeadsUpLayout, ToolbarAndCellsForTheViewSize) {
    struct Case {
        const char* name;
        Rect view;
        Rect bar;
        float cell_width;
        float cell_height;
    } cases[] = {
        {"wide", kView, {{508, 52}, {692, 82}}, 28, 24},
        {"narrow", {{0, 0}, {100, 500}}, {{0, 12}, {100, 42}}, 14, 24},
        {"16 wide", {{0, 0}, {16, 500}}, {{0, 12}, {16, 42}}, 0, 24},
        {"20 high", {{0, 0}, {800, 20}}, {{308, 0}, {492, 20}}, 28, 20},
        {"40 high", {{0, 0}, {800, 40}}, {{308, 10}, {492, 40}}, 28, 24},
    };
    for (const Case& c : cases) {
        const HeadsUpLayout l = heads_up_layout(c.view, HeadsUpMenu::None, 0);
        EXPECT_EQ(l.bar_rect, c.bar) << c.name;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(l.cells[i].button, i) << c.name;
            EXPECT_FLOAT_EQ(l.cells[i].rect.width(), c.cell_width) << c.name;
            EXPECT_FLOAT_EQ(l.cells[i].rect.height(), c.cell_height) << c.name;
            EXPECT_FLOAT_EQ(l.cells[i].rect.min.x, c.bar.min.x + 3 + static_cast<float>(i) * (c.cell_width + 2))
                << c.name;
            EXPECT_FLOAT_EQ(l.cells[i].rect.center().y, c.bar.center().y) << c.name;
        }
    }
}

TEST(HeadsUpLayout, MenuPlacement) {
    // Below the View Orientation button, 9 rows plus the named views.
    HeadsUpLayout l = heads_up_layout(kView, HeadsUpMenu::ViewOrientation, 2);
    EXPECT_EQ(l.menu_rect, Rect::from_min_size({l.cells[1].rect.min.x, l.cells[1].rect.max.y + 4}, {280, 11 * 24}));
    l = heads_up_layout(kView, HeadsUpMenu::SelectionFilter, 0);
    EXPECT_EQ(l.menu_rect.size(), (Pos2{148, 144}));
    EXPECT_EQ(l.menu_rect.min.x, l.cells[5].rect.min.x);

    // A narrow view pushes the menu left so it ends at the right edge, never past the left one.
    l = heads_up_layout({{0, 0}, {200, 600}}, HeadsUpMenu::ViewOrientation, 0);
    EXPECT_EQ(l.menu_rect.min.x, 0);
    EXPECT_EQ(l.menu_rect.width(), 200);
    l = heads_up_layout({{0, 0}, {300, 600}}, HeadsUpMenu::SelectionFilter, 0);
    EXPECT_EQ(l.menu_rect.max.x, 300);

    // Forty points high: neither below nor above fits, so below, clipped to the view height.
    l = heads_up_layout({{0, 0}, {800, 40}}, HeadsUpMenu::ViewOrientation, 0);
    EXPECT_EQ(l.bar_rect.min.y, 10);
    EXPECT_EQ(l.menu_rect.height(), 40);
    EXPECT_EQ(l.menu_rect.min.y, 0);
}

TEST(HeadsUpHitTest, MenuRowsAndSpots) {
    const HeadsUpLayout l = heads_up_layout(kView, HeadsUpMenu::ViewOrientation, 2);
    const float right = l.menu_rect.max.x;
    auto row_y = [&](int row) { return l.menu_rect.min.y + 24.0f * static_cast<float>(row) + 12.0f; };
    auto hit = [&](float x, float y) { return heads_up_hit_test(kView, HeadsUpMenu::ViewOrientation, Pos2{x, y}, 2); };
    struct Case {
        const char* name;
        Pos2 at;
        HeadsUpHitKind kind;
        std::uint8_t value;
        std::uint64_t index;
    } cases[] = {
        {"Front", {right - 100, row_y(0)}, HeadsUpHitKind::StandardViewRow, 0, 0},
        {"Isometric", {right - 100, row_y(6)}, HeadsUpHitKind::StandardViewRow, 6, 6},
        {"the heading", {right - 100, row_y(7)}, HeadsUpHitKind::Nothing, 0, 0},
        {"Save Current View", {right - 100, row_y(8)}, HeadsUpHitKind::SaveViewRow, 0, 8},
        {"delete, 10 from the edge", {right - 10, row_y(9)}, HeadsUpHitKind::DeleteSpot, 0, 0},
        {"rename, 30 from the edge", {right - 30, row_y(10)}, HeadsUpHitKind::RenameSpot, 0, 1},
        {"apply, further left", {right - 60, row_y(10)}, HeadsUpHitKind::NamedViewRow, 0, 1},
    };
    for (const Case& c : cases) {
        const HeadsUpHit h = hit(c.at.x, c.at.y);
        EXPECT_EQ(h.kind, c.kind) << c.name;
        EXPECT_TRUE(h.inside) << c.name;
        if (c.kind != HeadsUpHitKind::Nothing) {
            EXPECT_EQ(h.value, c.value) << c.name;
            EXPECT_EQ(h.index, c.index) << c.name;
        }
    }

    // Without named views row 8 is still Save Current View and the menu ends after it.
    const HeadsUpLayout bare = heads_up_layout(kView, HeadsUpMenu::ViewOrientation, 0);
    EXPECT_EQ(bare.menu_rect.height(), 9 * 24);
    EXPECT_EQ(heads_up_hit_test(kView, HeadsUpMenu::ViewOrientation,
                                Pos2{bare.menu_rect.min.x + 5, bare.menu_rect.max.y - 1}, 0)
                  .kind,
              HeadsUpHitKind::SaveViewRow);

    // Display style and filter rows carry their value; the toolbar answers with its buttons.
    const HeadsUpLayout style = heads_up_layout(kView, HeadsUpMenu::DisplayStyle, 0);
    const HeadsUpHit wire = heads_up_hit_test(kView, HeadsUpMenu::DisplayStyle,
                                              Pos2{style.menu_rect.min.x + 5, style.menu_rect.min.y + 60}, 0);
    EXPECT_EQ(wire.kind, HeadsUpHitKind::DisplayStyleRow);
    EXPECT_EQ(wire.value, static_cast<std::uint8_t>(DisplayMode::Wireframe));
    const HeadsUpLayout bar = heads_up_layout(kView, HeadsUpMenu::None, 0);
    const HeadsUpHit button = heads_up_hit_test(kView, HeadsUpMenu::None, bar.cells[4].rect.center(), 0);
    EXPECT_EQ(button, (HeadsUpHit{HeadsUpHitKind::Button, 4, 0, true}));
    const HeadsUpHit gap =
        heads_up_hit_test(kView, HeadsUpMenu::None, Pos2{bar.bar_rect.min.x + 1, bar.bar_rect.center().y}, 0);
    EXPECT_EQ(gap.kind, HeadsUpHitKind::Nothing);
    EXPECT_TRUE(gap.inside);
    EXPECT_EQ(heads_up_hit_test(kView, HeadsUpMenu::None, std::nullopt, 0), HeadsUpHit{});
}

HeadsUpHit button(std::uint8_t index) { return {HeadsUpHitKind::Button, index, 0, true}; }

TEST(HeadsUpActions, MenusToggleAndRowsAct) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    apply_heads_up_hit(state, button(1));
    EXPECT_EQ(state.open_heads_up_menu, 0);
    EXPECT_TRUE(heads_up_button_pressed(state, 1));
    apply_heads_up_hit(state, button(2));
    EXPECT_EQ(state.open_heads_up_menu, 1) << "another menu button switches menus";
    apply_heads_up_hit(state, button(2));
    EXPECT_EQ(state.open_heads_up_menu, 255) << "its own button closes it";

    state.open_heads_up_menu = 0;
    apply_heads_up_hit(state, {HeadsUpHitKind::StandardViewRow, static_cast<std::uint8_t>(StandardView::Top), 4, true});
    EXPECT_EQ(state.open_heads_up_menu, 255);
    EXPECT_EQ(state.active_session().camera.pitch, standard_view_angles(StandardView::Top)[1]);

    state.open_heads_up_menu = 1;
    apply_heads_up_hit(state, {HeadsUpHitKind::DisplayStyleRow, 2, 2, true});
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Wireframe);
    state.open_heads_up_menu = 2;
    apply_heads_up_hit(state, {HeadsUpHitKind::FilterRow, 2, 2, true});
    EXPECT_EQ(state.pick_filter, PickFilter::Edges);
    EXPECT_EQ(state.open_heads_up_menu, 255);

    state.active_session().part.named_views["Mine"] =
        NamedView{{0, 0, 0}, {0, -50, 0}, {0, 0, 1}, NamedViewProjection::Perspective, 0.7};
    state.open_heads_up_menu = 0;
    apply_heads_up_hit(state, {HeadsUpHitKind::NamedViewRow, 0, 0, true});
    EXPECT_EQ(state.status_text, "Restored named view 'Mine'");
    state.open_heads_up_menu = 0;
    apply_heads_up_hit(state, {HeadsUpHitKind::DeleteSpot, 0, 0, true});
    EXPECT_TRUE(state.active_session().part.named_views.empty());
    EXPECT_EQ(state.open_heads_up_menu, 255);

    // Zoom to Fit closes any menu.
    state.open_heads_up_menu = 2;
    apply_heads_up_hit(state, button(0));
    EXPECT_EQ(state.open_heads_up_menu, 255);
}

TEST(HeadsUpActions, PressedLooks) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    for (std::uint8_t b = 0; b < 6; ++b) EXPECT_FALSE(heads_up_button_pressed(state, b)) << int(b);
    state.active_session().part.standard_plane_visibility.yz = true;
    EXPECT_TRUE(heads_up_button_pressed(state, 4)) << "one plane shown is enough";
    state.active_session().section_view_enabled = true;
    EXPECT_TRUE(heads_up_button_pressed(state, 3));
    state.open_heads_up_menu = 2;
    EXPECT_TRUE(heads_up_button_pressed(state, 5));
    EXPECT_FALSE(heads_up_button_pressed(state, 1));
    EXPECT_EQ(heads_up_tooltip(0), "Zoom to Fit: fit the whole model in the view  (F)");
    // The tooltip waits until the pointer has rested for the delay.
    EXPECT_NEAR(heads_up_tooltip_wait(10.2, 10.0), kHeadsUpTooltipDelay - 0.2, 1e-12);
    EXPECT_EQ(heads_up_tooltip_wait(10.5, 10.0), 0.0);
    EXPECT_EQ(heads_up_tooltip_wait(12.0, 10.0), 0.0);
}

TEST(HeadsUpEarly, AClickOutsideAnOpenMenuOnlyClosesIt) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    const std::vector<SelectionItem> selection{SelectionItem::reference_plane(1)};
    state.active_session().selection = selection;
    state.open_heads_up_menu = 0;
    const HeadsUpEarly outside = heads_up_early(state, kView, Pos2{150, 600}, true, false);
    EXPECT_FALSE(outside.over);
    EXPECT_TRUE(outside.consumed_click);
    EXPECT_EQ(state.open_heads_up_menu, 255);
    EXPECT_EQ(state.active_session().selection.size(), 1u);

    // Over the menu the click is the menu's; Escape closes it without a click.
    state.open_heads_up_menu = 0;
    const HeadsUpLayout l = heads_up_layout(kView, HeadsUpMenu::ViewOrientation, 0);
    const HeadsUpEarly inside = heads_up_early(state, kView, l.menu_rect.center(), true, false);
    EXPECT_TRUE(inside.over);
    EXPECT_FALSE(inside.consumed_click);
    EXPECT_EQ(state.open_heads_up_menu, 0);
    const HeadsUpEarly escape = heads_up_early(state, kView, std::nullopt, false, true);
    EXPECT_FALSE(escape.consumed_click);
    EXPECT_EQ(state.open_heads_up_menu, 255);

    // Without a menu, the toolbar itself is over the view.
    EXPECT_TRUE(heads_up_early(state, kView, l.bar_rect.center(), false, false).over);

    // In an assembly the rows of its own named views belong to the menu too.
    state.active_session().editor_mode = EditorMode::Assembly;
    const NamedView view{{0, 0, 0}, {0, -50, 0}, {0, 0, 1}, NamedViewProjection::Perspective, 0.7};
    state.active_session().assembly().named_views = {{"A", view}, {"B", view}};
    state.open_heads_up_menu = 0;
    const HeadsUpLayout two = heads_up_layout(kView, HeadsUpMenu::ViewOrientation, 2);
    const Pos2 last_row{two.menu_rect.min.x + 20, two.menu_rect.max.y - 12};
    const HeadsUpEarly on_view = heads_up_early(state, kView, last_row, true, false);
    EXPECT_TRUE(on_view.over);
    EXPECT_FALSE(on_view.consumed_click);
    EXPECT_EQ(state.open_heads_up_menu, 0);
}

}  // namespace
}  // namespace cad::ui
