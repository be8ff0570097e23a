// The Flat Pattern display:
// - on a flanged plate rebuilt by the real kernel, the toggle builds the unfolded sheet once,
//   frames reuse it, a newer applied rebuild builds it once more, and turning it off releases it;
// - the mesh covers exactly the outline of the unfold and stands the sheet's thickness tall;
// - the toggle does nothing while the part is not cleanly rebuilt, and a refused build says why
//   and switches the display off;
// (the mesh itself and its dashes: tests/sheet_metal/flat_pattern_mesh_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "sheet_metal/flat_pattern_outputs.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/sheet_table_import.h"
#include "support/temp_dir.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

struct Extent {
    double min_x = std::numeric_limits<double>::infinity(), min_y = min_x, min_z = min_x;
    double max_x = -min_x, max_y = -min_x, max_z = -min_x;
    void add(double x, double y, double z = 0) {
        min_x = std::min(min_x, x), min_y = std::min(min_y, y), min_z = std::min(min_z, z);
        max_x = std::max(max_x, x), max_y = std::max(max_y, y), max_z = std::max(max_z, z);
    }
};

// The plus-shaped base flange of the test parts with two of its edge flanges, 2 mm sheet.
class FlatPatternDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Document part;
        cad::test::add_flanged_plate(part, 2, 0);
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_TRUE(flattening_precondition(ConstPartContext{*state}));
    }

    // What an applied rebuild leaves: a newer generation, requested and applied.
    void apply_newer_rebuild() {
        state->active_session().rebuild_generations.applied = state->active_session().rebuild_generations.advance();
    }

    cad::test::TempDir dir;
    std::optional<AppState> state;
};

TEST_F(FlatPatternDisplayTest, TheUnfoldRunsOncePerAppliedRebuild) {
    state->active_session().part_mode->panel_edit.edge_flange_waiting = true;
    state->active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog;
    toggle_flat_pattern(PartContext{*state});
    ASSERT_TRUE(flat_pattern_shown(state->active_session()));
    ASSERT_TRUE(state->active_session().flat_pattern.mesh);
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 1u);
    EXPECT_FALSE(state->active_session().part_mode->panel_edit.edge_flange_waiting);
    EXPECT_FALSE(state->active_session().part_mode->panel_edit.pending_sheet_metal);

    const auto first = state->active_session().flat_pattern.mesh;
    // The viewport draws the flat sheet alone, in place of the folded body.
    const ViewportScene scene = part_viewport_scene(ConstViewContext{*state});
    ASSERT_EQ(scene.instances.size(), 1u);
    EXPECT_EQ(scene.instances.front().mesh, first);
    for (int frame = 0; frame < 5; ++frame) refresh_flat_pattern_display(PartContext{*state});
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 1u);
    EXPECT_EQ(state->active_session().flat_pattern.mesh, first);

    // A rebuild in flight: frames keep the old picture and the toggle does nothing.
    state->active_session().rebuild_generations.advance();
    refresh_flat_pattern_display(PartContext{*state});
    toggle_flat_pattern(PartContext{*state});
    EXPECT_TRUE(flat_pattern_shown(state->active_session()));
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 1u);

    state->active_session().rebuild_generations.give_up();
    apply_newer_rebuild();
    for (int frame = 0; frame < 5; ++frame) refresh_flat_pattern_display(PartContext{*state});
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 2u);
    ASSERT_TRUE(state->active_session().flat_pattern.mesh);
    EXPECT_NE(state->active_session().flat_pattern.mesh, first);
    EXPECT_EQ(*state->active_session().flat_pattern.mesh, *first);

    // A dropped display comes back after the rebuild that follows the change.
    drop_flat_pattern_display(state->active_session());
    refresh_flat_pattern_display(PartContext{*state});
    EXPECT_FALSE(state->active_session().flat_pattern.mesh);
    apply_newer_rebuild();
    refresh_flat_pattern_display(PartContext{*state});
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 3u);
    EXPECT_TRUE(state->active_session().flat_pattern.mesh);

    // Applying a sheet-metal table drops it the same way.
    ASSERT_TRUE(cad::test::import_sheet_metal_table_from_text(PartContext{*state}, SheetTableKind::Gauge, "10,3.4\n"));
    EXPECT_FALSE(state->active_session().flat_pattern.mesh);
    EXPECT_TRUE(flat_pattern_shown(state->active_session()));
    ASSERT_TRUE(cad::test::settle(*state)) << "the rebuild the table asked for";
    refresh_flat_pattern_display(PartContext{*state});
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 4u);
    EXPECT_TRUE(state->active_session().flat_pattern.mesh);

    // A rebuild that leaves errors switches the view off rather than show the folded part.
    apply_newer_rebuild();
    state->active_session().rebuild_errors.push_back({FeatureId{}, "Edge-Flange1 failed"});
    refresh_flat_pattern_display(PartContext{*state});
    EXPECT_FALSE(flat_pattern_shown(state->active_session()));
    EXPECT_FALSE(state->active_session().flat_pattern.mesh);
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 4u);
    state->active_session().rebuild_errors.clear();

    toggle_flat_pattern(PartContext{*state});
    ASSERT_TRUE(flat_pattern_shown(state->active_session()));
    toggle_flat_pattern(PartContext{*state});
    EXPECT_FALSE(flat_pattern_shown(state->active_session()));
    EXPECT_FALSE(state->active_session().flat_pattern.mesh);
    apply_newer_rebuild();
    refresh_flat_pattern_display(PartContext{*state});
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 5u);
    for (const SceneInstance& instance : part_viewport_scene(ConstViewContext{*state}).instances)
        EXPECT_NE(instance.key, state->active_session().instance_key) << "the flat sheet is still drawn";
}

TEST_F(FlatPatternDisplayTest, TheMeshCoversTheUnfoldedOutline) {
    const auto pattern = build_flat_pattern(ConstPartContext{*state});
    ASSERT_TRUE(pattern) << pattern.error().to_string();
    const auto rings = flat_pattern_rings(*pattern);
    ASSERT_TRUE(rings);
    Extent outline;
    for (const FlatLoop& ring : *rings)
        for (const Vec2& p : ring.points) outline.add(p[0], p[1]);

    toggle_flat_pattern(PartContext{*state});
    ASSERT_TRUE(state->active_session().flat_pattern.mesh);
    const BodyMesh& mesh = *state->active_session().flat_pattern.mesh;
    Extent shown;
    for (const Vec3f& p : mesh.positions) shown.add(p[0], p[1], p[2]);
    const double tol = 1e-4 * std::max(outline.max_x - outline.min_x, 1.0);
    EXPECT_NEAR(shown.min_x, outline.min_x, tol);
    EXPECT_NEAR(shown.max_x, outline.max_x, tol);
    EXPECT_NEAR(shown.min_y, outline.min_y, tol);
    EXPECT_NEAR(shown.max_y, outline.max_y, tol);
    EXPECT_FLOAT_EQ(shown.min_z, 0.0f);
    EXPECT_FLOAT_EQ(shown.max_z, 2.0f);
    // The two flanges unfold wider than the plus-shaped plate alone.
    EXPECT_GT(outline.max_x - outline.min_x + outline.max_y - outline.min_y, 400.0);
    EXPECT_FALSE(pattern->bend_lines.empty());
}

TEST_F(FlatPatternDisplayTest, NothingIsFlattenedWhileThePartIsNotCleanlyRebuilt) {
    const std::vector<std::pair<const char*, void (*)(AppState&)>> cases{
        {"sketch mode", [](AppState& s) { s.active_session().editor_mode = EditorMode::Sketch; }},
        {"rebuild pending", [](AppState& s) { s.active_session().rebuild_pending = true; }},
        {"rebuild in flight", [](AppState& s) { s.active_session().rebuild_generations.advance(); }},
        {"rebuild error",
         [](AppState& s) {
             s.active_session().rebuild_errors.push_back({FeatureId{}, "broken"});
         }},
        {"rebuild message", [](AppState& s) { s.active_session().rebuild_messages.push_back("broken"); }},
        {"no rebuilt body", [](AppState& s) { s.active_session().rebuild_result().bodies.clear(); }},
        {"no sheet body", [](AppState& s) { s.active_session().part.sheet_bodies.clear(); }},
        {"feature page open", [](AppState& s) { part_live_tab(s.active_session().wings).set_draft(); }},
    };
    AppState& s = *state;
    const std::vector<BodyEntry> bodies = s.active_session().rebuild_result().bodies;
    const std::set<BodyId> sheet_bodies = s.active_session().part.sheet_bodies;
    const GenerationPair generations = s.active_session().rebuild_generations;
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        spoil(s);
        EXPECT_FALSE(flattening_precondition(ConstPartContext{s}));
        EXPECT_FALSE(is_command_available(s, AppCommand(CommandKind::ToggleFlatPattern)))
            << "the command is offered only when it acts";
        const auto refused = build_flat_pattern(ConstPartContext{s});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().to_string(),
                  "Finish the feature edit and rebuild the sheet body before flattening or exporting");
        toggle_flat_pattern(PartContext{s});
        EXPECT_FALSE(flat_pattern_shown(s.active_session()));
        EXPECT_EQ(s.active_session().flat_pattern.unfolds, 0u);

        // A display asked for anyway turns itself off and says why.
        s.active_session().flat_pattern.shown = true;
        build_flat_pattern_display(PartContext{s});
        EXPECT_FALSE(s.active_session().flat_pattern.shown);
        EXPECT_FALSE(s.active_session().flat_pattern.mesh);
        EXPECT_EQ(s.status_text,
                  "Flat pattern: Finish the feature edit and rebuild the sheet body before flattening or exporting");

        s.active_session().editor_mode = EditorMode::Part;
        s.active_session().rebuild_pending = false;
        s.active_session().rebuild_generations = generations;
        s.active_session().rebuild_errors.clear();
        s.active_session().rebuild_messages.clear();
        s.active_session().rebuild_result().bodies = bodies;
        s.active_session().part.sheet_bodies = sheet_bodies;
        part_live_tab(s.active_session().wings).close_draft();
        s.active_session().flat_pattern = {};
        ASSERT_TRUE(flattening_precondition(ConstPartContext{s}));
    }
}

}  // namespace
}  // namespace cad::ui
