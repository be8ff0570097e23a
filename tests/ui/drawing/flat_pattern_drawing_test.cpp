// The Flat Pattern view of a drawing made from a flanged sheet-metal plate rebuilt by the real
// kernel:
// - placed at a point, the view named "Flat Pattern" has its outline's lower-left corner there,
//   the page records it with the point and the scale, and its label reads FLAT PATTERN;
// - the scale is that of the first other view with a usable scale, 1 without one;
// - a point that is not finite is refused before anything else, an unready part with its own
//   text, and a refusal leaves the drawing as it was;
// - the tool's availability follows the same readiness, and the canvas's command answers the
//   placement's text either way.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "drawing/drawing_sheets.h"
#include "support/box_view.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/special_values.h"
#include "support/temp_dir.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/flat_pattern_drawing.h"
#include "ui/part/flat_pattern_display.h"

namespace cad::ui {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// Gives the first view of that name, or null. The pointer goes into page.views, so it holds only
// until that vector changes or the page is replaced.
const DrawingView* view_named(const DrawingSheetPage& page, std::string_view name) {
    for (const DrawingView& view : page.views)
        if (view.name == name) return &view;
    return nullptr;
}

// Each test starts from a freshly rebuilt part with an empty drawing open on it. A fatal failure
// in SetUp keeps the test body from running, so the bodies dereference state without checking it.
class FlatPatternDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Document part;
        cad::test::add_flanged_plate(part, 2, 0);
        // The part is moved into the rebuild, so from here on it is reached only through state.
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        // The part's flat pattern as the part itself unfolds it.
        const auto pattern = build_flat_pattern(ConstPartContext{*state});
        ASSERT_TRUE(pattern) << pattern.error().to_string();
        // Kept as the yardstick for the drawn view: its size comes from the part's own unfolding,
        // not from the placement under test.
        unfolded = *pattern;
        enter_drawing({});
    }

    // A drawing of the tab's part open in drawing mode, its one sheet holding `views`.
    void enter_drawing(std::vector<DrawingView> views) {
        DrawingDocument document = new_drawing_document();
        document.sheets.front().views = std::move(views);
        // This replaces the whole mode state, so source_mode has to be set after it. The unchecked
        // dereference relies on a new document having a valid active sheet.
        drawing_mode_state(state->active_session()) = *drawing_mode_from_document(std::move(document));
        // With 0 the drawing counts as one of the tab's part; the refusal cases below show that an
        // empty value or 3 makes the tool unready.
        drawing_mode_state(state->active_session()).source_mode = 0;
        state->active_session().editor_mode = EditorMode::Drawing;
    }

    // Declared before state so that it is destroyed after it: the folder outlives the application
    // state that was given a path inside it.
    cad::test::TempDir dir;
    std::optional<AppState> state;
    FlatPattern unfolded;
};

TEST_F(FlatPatternDrawingTest, TheViewLandsWithItsCornerOnThePoint) {
    ASSERT_TRUE(flat_pattern_view_ready(ConstDrawingContext{*state}));
    EXPECT_TRUE(is_command_available(*state, command::drawing_tool(DrawingTool::FlatPattern)));
    const auto placed = place_flat_pattern_drawing(DrawingContext{*state}, 20, 40);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, "Placed Flat Pattern view");

    const DrawingSheetPage& page = drawing_mode_state(state->active_session()).working;
    const DrawingView* view = view_named(page, "Flat Pattern");
    ASSERT_NE(view, nullptr);
    // The sheet was empty, so there was no other view to take a scale from.
    EXPECT_EQ(view->scale, 1.0);
    ASSERT_TRUE(page.flat_pattern_view);
    // The record names the view by id, which ties it to the view found above. Exact comparison
    // works because the point and scale are whole numbers handed through unchanged.
    EXPECT_EQ(*page.flat_pattern_view, (FlatPatternViewSpec{view->id, {20, 40}, 1.0}));

    // The outline's box, unfolded by the part, moved so its lower-left corner is on the point.
    double min_x = kInf, min_y = kInf, max_x = -kInf, max_y = -kInf;
    // The box starts inside out, at plus and minus infinity, so the first point sets all four
    // sides.
    for (const FlatLoop& loop : unfolded.loops)
        for (const Vec2& p : loop.points)
            min_x = std::min(min_x, p[0]), min_y = std::min(min_y, p[1]), max_x = std::max(max_x, p[0]),
            max_y = std::max(max_y, p[1]);
    // If the view had no edges these would stay infinite and the checks below would fail, so an
    // empty view cannot pass.
    double seen_min_x = kInf, seen_min_y = kInf, seen_max_x = -kInf, seen_max_y = -kInf;
    for (const ViewEdge& edge : view->edges)
        for (const Point2& p : edge.points)
            seen_min_x = std::min(seen_min_x, p.x), seen_min_y = std::min(seen_min_y, p.y),
            seen_max_x = std::max(seen_max_x, p.x), seen_max_y = std::max(seen_max_y, p.y);
    EXPECT_NEAR(seen_min_x, 20, 1e-6);
    EXPECT_NEAR(seen_min_y, 40, 1e-6);
    // Widths and heights do not depend on where the pattern was moved. They can be compared
    // directly only because the scale is 1.
    EXPECT_NEAR(seen_max_x - seen_min_x, max_x - min_x, 1e-6);
    EXPECT_NEAR(seen_max_y - seen_min_y, max_y - min_y, 1e-6);

    bool labelled = false;
    for (const Layer& layer : page.sheet.layers) {
        if (layer.name != "VIEW_LABELS") continue;
        for (const DrawingEntity& entity : layer.entities) {
            const auto* text = std::get_if<drawing_entity::Text>(&entity);
            // The label shares the corner's x and sits 22 below it: 40 - 22 = 18. The null test
            // comes first because the layer may hold entities other than text.
            labelled = labelled || (text && text->value == "FLAT PATTERN" && text->position == Point2{20, 18});
        }
    }
    EXPECT_TRUE(labelled);
}

TEST_F(FlatPatternDrawingTest, TheScaleIsThatOfTheFirstOtherView) {
    // Works on its own copy of the view; an empty name leaves the one box_view gave it.
    auto scaled = [](DrawingView view, double scale, std::string name = "") {
        view.scale = scale;
        if (!name.empty()) view.name = std::move(name);
        return view;
    };
    struct Case {
        const char* name;
        std::vector<DrawingView> views;
        double scale;
    };
    // In the last case 0.25 is passed over as a flat pattern, 0 and NaN as unusable, and 0.5 wins
    // over 0.2 because it comes first, not because it is larger.
    const Case cases[] = {
        {"an empty sheet", {}, 1.0},
        {"only a flat pattern", {scaled(cad::test::box_view(1, {200, 100}), 0.5, "Flat Pattern")}, 1.0},
        {"the first usable scale",
         {scaled(cad::test::box_view(1, {200, 100}), 0.25, "Flat Pattern"),
          scaled(cad::test::box_view(2, {250, 150}), 0), scaled(cad::test::box_view(3, {250, 50}), kNaN),
          scaled(cad::test::box_view(4, {50, 150}), 0.5), scaled(cad::test::box_view(5, {50, 50}), 0.2)},
         0.5},
    };
    for (const Case& c : cases) {
        // Starts a new drawing for each case, so a view placed by one case cannot lend its scale
        // to the next.
        enter_drawing(c.views);
        const auto placed = place_flat_pattern_drawing(DrawingContext{*state}, 10, 10);
        ASSERT_TRUE(placed) << c.name << ": " << placed.error();
        const auto& record = drawing_mode_state(state->active_session()).working.flat_pattern_view;
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->scale, c.scale) << c.name;
        // An existing Flat Pattern view is kept and the new one appended: the second case goes
        // from one view to two, and back() is the new one.
        EXPECT_EQ(drawing_mode_state(state->active_session()).working.views.size(), c.views.size() + 1) << c.name;
        EXPECT_EQ(drawing_mode_state(state->active_session()).working.views.back().scale, c.scale) << c.name;
    }
}

TEST_F(FlatPatternDrawingTest, RefusalsLeaveTheDrawingAsItWas) {
    // Taken once for all cases, so each case must leave the drawing's content equal to this.
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(state->active_session()));
    const std::string not_ready = "Flat Pattern views require a live, rebuilt sheet-metal part";
    struct Case {
        const char* name;
        void (*arrange)(AppState&);
        double x, y;
        std::string refusal;
    };
    const Case cases[] = {
        {"a point that is not finite", [](AppState&) {}, kNaN, 10, "Flat Pattern placement must be finite"},
        {"an infinite point, even outside drawing mode",
         [](AppState& s) { s.active_session().editor_mode = EditorMode::Part; }, 10, kInf,
         "Flat Pattern placement must be finite"},
        {"part mode", [](AppState& s) { s.active_session().editor_mode = EditorMode::Part; }, 10, 10, not_ready},
        {"a snapshot drawing", [](AppState& s) { drawing_mode_state(s.active_session()).source_mode.reset(); }, 10, 10,
         not_ready},
        {"an assembly drawing", [](AppState& s) { drawing_mode_state(s.active_session()).source_mode = 3; }, 10, 10,
         not_ready},
        {"a rebuild in flight", [](AppState& s) { s.active_session().rebuild_generations.advance(); }, 10, 10,
         not_ready},
        {"rebuild messages", [](AppState& s) { s.active_session().rebuild_messages.push_back("sketch failed"); }, 10,
         10, not_ready},
        {"no sheet-metal body", [](AppState& s) { s.active_session().part.sheet_bodies.clear(); }, 10, 10, not_ready},
    };
    for (const Case& c : cases) {
        AppState& s = *state;
        // Copies taken before arrange changes the session, since advancing the generations and
        // clearing the bodies cannot be undone otherwise.
        const GenerationPair generations = s.active_session().rebuild_generations;
        const auto sheet_bodies = s.active_session().part.sheet_bodies;
        c.arrange(s);
        EXPECT_EQ(place_flat_pattern_drawing(DrawingContext{s}, c.x, c.y), std::unexpected(c.refusal)) << c.name;
        // A second attempt on the same arranged state: the command returns the refusal as plain
        // text, where the placement returns it as an error.
        EXPECT_EQ(live_drawing_view_commands().place_flat_pattern_drawing(DrawingContext{s}, c.x, c.y), c.refusal)
            << c.name;
        // Availability knows nothing of the point, so the cases refused for their point are left
        // out; the first of them is otherwise a ready drawing.
        if (c.refusal == not_ready) {
            EXPECT_FALSE(is_command_available(s, command::drawing_tool(DrawingTool::FlatPattern))) << c.name;
            // The builder has its own wording for an unready part, different from the placement's.
            EXPECT_EQ(build_flat_pattern_for_drawing(ConstDrawingContext{s}).error().to_string(),
                      "Finish the feature edit and rebuild the sheet body before placing a flat-pattern view")
                << c.name;
        }
        // Compared before the session is restored, so the restoring lines cannot hide a change to
        // the sheets.
        EXPECT_TRUE(same_drawing(collect_drawing_sheets(drawing_mode_state(s.active_session())), before)) << c.name;
        // Undoes whatever any arrange may have touched. A new case that changes another field
        // needs its own line here, or the following cases would be refused for the wrong reason.
        s.active_session().editor_mode = EditorMode::Drawing;
        drawing_mode_state(s.active_session()).source_mode = 0;
        s.active_session().rebuild_generations = generations;
        s.active_session().rebuild_messages.clear();
        s.active_session().part.sheet_bodies = sheet_bodies;
    }
    // Ready again, the canvas's command places the view.
    EXPECT_EQ(live_drawing_view_commands().place_flat_pattern_drawing(DrawingContext{*state}, 20, 40),
              "Placed Flat Pattern view");
}

}  // namespace
}  // namespace cad::ui
