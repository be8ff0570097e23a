// Badges, the context toolbar, Delete and Project Geometry in the real window, with the pointer
// and keys sent through the X server:
// - on a sketch holding one horizontal line with its Horizontal relation, the relation's badge
//   stands just above the line's middle; a click selects the line and brings the toolbar up next
//   to the pointer; its Fix button fixes the line (one "fix" step, a fixed-geometry badge);
//   Delete then takes the line away in one undo step, badges and all;
// - Project Geometry on a block: a click on its top face picks the face's four edges, Apply
//   projects them as four linked entities in one step and closes the page; a right click in the
//   view ends it instead.
#include <gtest/gtest.h>

#include <cmath>

#include "sketch/edit.h"
#include "ui/commands/command_executor.h"
#include "ui/kit/access_descriptions.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_project_geometry.h"
#include "ui/view3d/normal_to.h"

#include "document/undo.h"
#include "main_window_fixture.h"

#include <X11/keysym.h>

namespace cad {
namespace {

class SketchAnnotationsWindow : public MainWindow {
protected:
    SketchEntityId open_sketch_with_level_line() {
        sketch::Sketch s = sketch::new_sketch();
        const SketchEntityId line = sketch::add_entity(s, sketch::Entity{sketch::Line{{-100, 0}, {100, 0}}});
        sketch::add_constraint(
            s, sketch::Horizontal{{line, sketch::PointRoleKind::Start}, {line, sketch::PointRoleKind::End}});
        open_sketch_on_top(std::move(s));
        return line;
    }
};

TEST_F(SketchAnnotationsWindow, TheBadgeShowsBesideTheLineAndDeleteTakesTheLine) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    shell->ui().access().set_enabled(true);
    const SketchEntityId line = open_sketch_with_level_line();
    ui::AppState& state = app->state;
    frames(3);

    // The row of the line: where the pointer hovers it, left of the middle; the rows the view's
    // projection puts nearest the line are tried first.
    const ui::Rect view = view_rect();
    std::vector<std::pair<int, int>> rows;
    for (int py = 400; py <= 580; py += 6) rows.emplace_back(700, py);
    rows = likeliest_first(rows, [&](int px, int py) {
        const auto at = ui::pointer_to_sketch_ray(ui::ConstSketchContext{state}, view, Plane{}, {float(px), float(py)});
        return at ? std::abs((*at)[1]) : 1e9;
    });
    std::optional<int> row;
    for (const auto& [px, py] : rows) {
        move(x, *w, px, py);
        if (sketch_mode(state.active_session()).hover &&
            sketch_mode(state.active_session()).hover->item == SketchSelectionItem{line}) {
            row = py;
            break;
        }
    }
    ASSERT_TRUE(row) << "the pointer finds the line";

    const ui::AccessNode* badge = node("Horizontal relation badge");
    ASSERT_TRUE(badge && badge->bounds);
    const float badge_y = (badge->bounds->top + badge->bounds->bottom) / 2;
    const float badge_x = (badge->bounds->left + badge->bounds->right) / 2;
    EXPECT_LT(badge_y, static_cast<float>(*row) + 8) << "above the line";
    EXPECT_GT(badge_y, static_cast<float>(*row) - 30) << "near it";
    EXPECT_GT(badge_x, 700.0f) << "at the line's middle, right of where the pointer found it";

    x.button(*w, 700, *row, 1, true);
    frames(2);
    x.button(*w, 700, *row, 1, false, Button1Mask);
    frames(3);
    ASSERT_EQ(sketch_mode(state.active_session()).sketch_selection, (std::vector{SketchSelectionItem{line}}));

    // The toolbar stands beside the pointer; Fix is one of its buttons.
    const ui::AccessNode* fix = node("Fix");
    ASSERT_TRUE(fix && fix->bounds) << "the context toolbar offers Fix";
    EXPECT_LT(std::abs((fix->bounds->left + fix->bounds->right) / 2 - 700.0f), 400.0f);
    ASSERT_TRUE(click(x, *w, fix));
    EXPECT_TRUE(
        state.active_session().part.sketches.at(*state.active_session().active_sketch).sketch.entities.at(line).fixed);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "fix");
    frames(2);
    EXPECT_NE(node("Fixed geometry badge"), nullptr);

    const std::size_t before = state.active_session().part_history().undo_entries.size();
    x.raise_and_focus(*w);
    x.tap(*w, XK_Delete);
    frames(4);
    const sketch::Sketch& s = state.active_session().part.sketches.at(*state.active_session().active_sketch).sketch;
    EXPECT_FALSE(s.entities.contains(line));
    EXPECT_TRUE(s.constraints.empty()) << "its relation went with it";
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "delete sketch entities");
    EXPECT_EQ(node("Horizontal relation badge"), nullptr);
    EXPECT_EQ(node("Fixed geometry badge"), nullptr);
}

TEST_F(SketchAnnotationsWindow, ProjectGeometryTakesTheEdgesOfAClickedFace) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    shell->ui().access().set_enabled(true);
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    ASSERT_FALSE(state.active_session().body_mesh_cache().empty()) << "the block was rebuilt";
    const SketchId id = open_sketch_on_top(sketch::new_sketch(), "Sketch2");
    frames(3);

    ui::execute_app_command(state, ui::AppCommand(ui::CommandKind::ConvertEntities));
    frames(2);
    ASSERT_TRUE(sketch_mode(state.active_session()).project_geometry);
    EXPECT_NE(node("Apply project geometry"), nullptr) << "the page is up";

    const ui::AccessNode* view = node(ui::kViewportImageName);
    ASSERT_TRUE(view && view->bounds);
    const int cx = static_cast<int>((view->bounds->left + view->bounds->right) / 2);
    const int cy = static_cast<int>((view->bounds->top + view->bounds->bottom) / 2);
    move(x, *w, cx, cy);
    x.button(*w, cx, cy, 1, true);
    frames(2);
    x.button(*w, cx, cy, 1, false, Button1Mask);
    frames(3);
    ASSERT_EQ(ui::collect_picked_edges(ui::ConstSketchContext{state}).size(), 4u) << "the top face's edges";

    const std::size_t before = state.active_session().part_history().undo_entries.size();
    ASSERT_TRUE(click(x, *w, "Apply project geometry"));
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "project geometry");
    EXPECT_EQ(state.active_session().part.sketches.at(id).sketch.projected_sources.size(), 4u);
    EXPECT_FALSE(sketch_mode(state.active_session()).project_geometry);
    EXPECT_EQ(node("Apply project geometry"), nullptr) << "the page closed";
}

// A right click in the view ends Project Geometry, also over a face of the model.
TEST_F(SketchAnnotationsWindow, ARightClickEndsProjectGeometry) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    shell->ui().access().set_enabled(true);
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    ASSERT_FALSE(state.active_session().body_mesh_cache().empty()) << "the block was rebuilt";
    open_sketch_on_top(sketch::new_sketch(), "Sketch2");
    frames(3);
    ui::execute_app_command(state, ui::AppCommand(ui::CommandKind::ConvertEntities));
    frames(2);
    ASSERT_TRUE(sketch_mode(state.active_session()).project_geometry);

    const ui::AccessNode* view = node(ui::kViewportImageName);
    ASSERT_TRUE(view && view->bounds);
    const int cx = static_cast<int>((view->bounds->left + view->bounds->right) / 2);
    const int cy = static_cast<int>((view->bounds->top + view->bounds->bottom) / 2);
    move(x, *w, cx, cy);
    x.button(*w, cx, cy, 3, true);
    frames(2);
    x.button(*w, cx, cy, 3, false, Button3Mask);
    frames(3);
    EXPECT_FALSE(sketch_mode(state.active_session()).project_geometry);
    EXPECT_EQ(state.status_text, "Project Geometry cancelled");
    EXPECT_FALSE(state.active_session().face_menu_item) << "no face menu opened in the sketch";
}

}  // namespace
}  // namespace cad
