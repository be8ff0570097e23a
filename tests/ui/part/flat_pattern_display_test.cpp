// The Flat Pattern display:
// - on a flanged plate rebuilt by the real kernel, the toggle builds the unfolded sheet once,
//   frames reuse it, a newer applied rebuild builds it once more, and turning it off releases it;
// - the mesh covers exactly the outline of the unfold and stands the sheet's thickness tall;
// - the toggle does nothing while the part is not cleanly rebuilt, and a refused build says why
//   and switches the display off;
// - bend lines are dashed with the pattern stretched to start and end on a full dash;
// - a sheet without thickness is its top face alone; corners get vertical edges, smooth arcs none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "sheet_metal/flat_pattern_outputs.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/sheet_table_import.h"
#include "support/temp_dir.h"
#include "ui/commands/app_command_availability.h"
#include "ui/part/flat_pattern_display.h"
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
    state->part_mode->panel_edit.edge_flange_waiting = true;
    state->part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog;
    toggle_flat_pattern(PartContext{*state});
    ASSERT_TRUE(flat_pattern_shown(state->active_session()));
    ASSERT_TRUE(state->active_session().flat_pattern.mesh);
    EXPECT_EQ(state->active_session().flat_pattern.unfolds, 1u);
    EXPECT_FALSE(state->part_mode->panel_edit.edge_flange_waiting);
    EXPECT_FALSE(state->part_mode->panel_edit.pending_sheet_metal);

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
        {"feature page open", [](AppState& s) { s.part_mode->set_draft(); }},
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
        s.part_mode->close_draft();
        s.active_session().flat_pattern = {};
        ASSERT_TRUE(flattening_precondition(ConstPartContext{s}));
    }
}

TEST(FlatPatternDashes, BendLinesStartAndEndOnAFullDash) {
    const auto dashes = dash_segment({0, 0}, {100, 0}, bend_line_pattern());
    ASSERT_EQ(dashes.size(), 19u);
    const double s = 100.0 / 105.0;
    EXPECT_DOUBLE_EQ(dashes.front().first[0], 0.0);
    EXPECT_NEAR(dashes.front().second[0], 6 * s, 1e-12);
    EXPECT_NEAR(dashes.back().first[0], 100 - 6 * s, 1e-9);
    EXPECT_DOUBLE_EQ(dashes.back().second[0], 100.0);
    EXPECT_NEAR(dashes[1].first[0] - dashes[0].second[0], 2 * s, 1e-12);
    EXPECT_NEAR(dashes[1].second[0] - dashes[1].first[0], 1 * s, 1e-12);

    const std::vector<std::pair<Vec2, Vec2>> one_piece{{{0, 0}, {5, 0}},  // shorter than the first dash
                                                       {{0, 0}, {6, 0}},  // exactly the first dash
                                                       {{3, 3}, {3, 3}},  // degenerate
                                                       {{0, 0}, {std::numeric_limits<double>::infinity(), 0}}};
    for (const auto& [a, b] : one_piece) {
        const auto pieces = dash_segment(a, b, bend_line_pattern());
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces.front(), std::make_pair(a, b));
    }
    EXPECT_EQ(dash_segment({0, 0}, {100, 0}, {}).size(), 1u);
}

FlatPattern one_outline(std::vector<Vec2> points, bool clockwise) {
    if (clockwise) std::ranges::reverse(points);
    FlatPattern pattern;
    pattern.loops.push_back(FlatLoop{std::move(points), true});
    pattern.outline_loop_count = 1;
    return pattern;
}

std::size_t vertical_edges(const BodyMesh& mesh) {
    return std::ranges::count_if(mesh.edges, [](const EdgePolyline& e) {
        return e.points.size() == 2 && e.points[0][0] == e.points[1][0] && e.points[0][1] == e.points[1][1] &&
               e.points[0][2] != e.points[1][2];
    });
}

TEST(FlatPatternMesh, CornersGetVerticalEdgesAndWallsFaceOutwards) {
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        FlatPattern pattern = one_outline({{0, 0}, {40, 0}, {40, 20}, {0, 20}}, clockwise);
        pattern.bend_lines.push_back(BendLine{.start = {20, 0}, .end = {20, 20}});
        const auto mesh = flat_pattern_display_mesh(pattern, 1.5);
        ASSERT_TRUE(mesh) << mesh.error().to_string();
        EXPECT_EQ(vertical_edges(*mesh), 4u);
        EXPECT_EQ(mesh->positions.size(), mesh->indices.size());
        EXPECT_EQ(mesh->face_ids.size() * 3, mesh->indices.size());
        for (std::size_t t = 0; t < mesh->face_ids.size(); ++t) {
            if (mesh->face_ids[t] != 2) continue;
            // A wall's normal points away from the middle of the sheet.
            const Vec3f& p = mesh->positions[3 * t];
            const Vec3f& n = mesh->normals[3 * t];
            EXPECT_GT((p[0] - 20) * n[0] + (p[1] - 10) * n[1], 0) << "wall triangle " << t;
        }
        EXPECT_EQ(std::ranges::count(mesh->face_ids, 2u), 8);
        EXPECT_EQ(std::ranges::count(mesh->face_ids, 0u), std::ranges::count(mesh->face_ids, 1u));
        // The bend line's dashes share one edge number, after the outline's.
        const auto dashes = std::ranges::count_if(mesh->edges, [](const EdgePolyline& e) { return e.edge_id == 1; });
        EXPECT_EQ(static_cast<std::size_t>(dashes), dash_segment({20, 0}, {20, 20}, bend_line_pattern()).size());
    }
}

TEST(FlatPatternMesh, AHolesWallsFaceIntoTheHoleWhicheverWayItsLoopRuns) {
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        FlatPattern pattern = one_outline({{0, 0}, {40, 0}, {40, 20}, {0, 20}}, false);
        std::vector<Vec2> hole{{15, 5}, {25, 5}, {25, 15}, {15, 15}};
        if (clockwise) std::ranges::reverse(hole);
        pattern.loops.push_back(FlatLoop{std::move(hole), true});
        pattern.cutout_loops.push_back(1);
        const auto mesh = flat_pattern_display_mesh(pattern, 1.5);
        ASSERT_TRUE(mesh) << mesh.error().to_string();
        EXPECT_EQ(std::ranges::count(mesh->face_ids, 2u), 16) << "four walls outside, four in the hole";
        for (std::size_t t = 0; t < mesh->face_ids.size(); ++t) {
            if (mesh->face_ids[t] != 2) continue;
            const Vec3f& p = mesh->positions[3 * t];
            const Vec3f& n = mesh->normals[3 * t];
            const bool in_hole = p[0] >= 15 && p[0] <= 25 && p[1] >= 5 && p[1] <= 15;
            // Every wall faces away from the material: outwards at the rim, to the hole's middle inside.
            const double towards_middle = (20 - p[0]) * n[0] + (10 - p[1]) * n[1];
            if (in_hole) EXPECT_GT(towards_middle, 0) << "hole wall triangle " << t;
            else EXPECT_LT(towards_middle, 0) << "rim wall triangle " << t;
        }
    }
}

TEST(FlatPatternMesh, ASmoothArcGetsNoCornerEdgesAndNoThicknessOnlyTheTop) {
    // A half disc: the arc turns 10 degrees per point, the two ends of the diameter are corners.
    std::vector<Vec2> half_disc;
    for (int k = 0; k <= 18; ++k) {
        const double a = k * 10.0 * std::numbers::pi / 180.0;
        half_disc.push_back({30 * std::cos(a), 30 * std::sin(a)});
    }
    const auto thick = flat_pattern_display_mesh(one_outline(half_disc, false), 2);
    ASSERT_TRUE(thick);
    EXPECT_EQ(vertical_edges(*thick), 2u);

    for (const double t : {0.0, -1.0, std::nan("")}) {
        const auto flat = flat_pattern_display_mesh(one_outline(half_disc, false), t);
        ASSERT_TRUE(flat);
        EXPECT_FALSE(flat->face_ids.empty());
        EXPECT_TRUE(std::ranges::all_of(flat->face_ids, [](std::uint32_t f) { return f == 0; }));
        EXPECT_TRUE(std::ranges::all_of(flat->normals, [](const Vec3f& n) { return n[2] == 1.0f; }));
        EXPECT_EQ(flat->edges.size(), 1u);  // the outline alone
        EXPECT_EQ(vertical_edges(*flat), 0u);
    }
}

}  // namespace
}  // namespace cad::ui
