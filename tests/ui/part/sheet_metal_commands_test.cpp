// The sheet-metal commands that wait for a pick, on a plate with a round hole folded by the real
// kernel:
// - which edges and sketches a command takes, what it waits for and what resumes it;
// - the page each one opens, its default values and status line;
// - the allowance override's refusals leave the history alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "document/history.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/part/feature_commit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/state/app_command.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::add_sketch_at;

// Drives the sheet-metal commands on one rebuilt part held in the fixture's state. A test puts
// items in the selection, or a key in the part tree, as a user's pick would, then runs a command
// or calls the function that continues it. A command without a usable pick leaves a wait behind in
// panel_edit; a later pick either keeps that wait with a new status text or ends it by opening a
// draft. Edge Flange keeps its wait in a flag of its own, while Miter Flange, Hem, Jog and
// Sketched Bend share pending_sheet_metal, so the tests look at both.
class SheetMetalCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Document part;
        // Thickness 1.5 mm and bend radius 2 mm; the default flange length checked further down
        // depends on both.
        part.sheet_params = cad::test::sheet_params(1.5, 2);
        plate = cad::test::add_base_flange(part, {0, 0}, {100, 60});
        // The hole feature comes after the plate, so its result carries the topology of the holed
        // plate, and edge picks have to name this feature rather than the plate.
        holes = cad::test::add_hole_grid(part, 1, {50, 30}, 1);
        // The 1.5 matches the sheet thickness. The line runs from y = 0 to y = 60 at x = 40, so it
        // crosses the full width of the plate and can serve as a bend line.
        jog_sketch = add_sketch_at(part, "JogLine", 1.5, {sketch::Line{{40, 0}, {40, 60}}});
        // Either line would do as a bend line on its own; it is having two of them that makes the
        // sketch unusable.
        two_lines =
            add_sketch_at(part, "TwoLines", 1.5, {sketch::Line{{20, 0}, {20, 60}}, sketch::Line{{70, 0}, {70, 60}}});
        // One line, so the count is right, but it starts and ends at (20, 5) and therefore has no
        // direction to bend along.
        zero_line = add_sketch_at(part, "ZeroLine", 1.5, {sketch::Line{{20, 5}, {20, 5}}});
        // The part is moved away here; from now on the tests reach it through the active session,
        // using the ids stored above.
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        // GoogleTest skips the test body after a fatal failure in SetUp, so no test runs on a part
        // that was rebuilt with errors.
        ASSERT_TRUE(state->active_session().rebuild_errors.empty());
        // A straight and a round edge of the holed plate.
        const auto& topo = *state->active_session().rebuild_result().feature_results.at(holes).topology;
        // The loop index is the edge number that selection items carry, which is why positions are
        // stored instead of the edges themselves.
        for (std::uint32_t i = 0; i < topo.edges.size(); ++i) {
            // The set sorts its numbers, so line_edge(0) is always lower than line_edge(1). If
            // edges 0, 2 and 3 were straight, it would hold 0 and 2.
            if (topo.edges[i].curve == CurveKind::Line && line_edges.size() < 2) line_edges.insert(i);
            // The test is for an empty optional, not for a zero value, so a circle at edge 0 is
            // kept as well.
            if (topo.edges[i].curve == CurveKind::Circle && !round_edge) round_edge = i;
        }
        ASSERT_EQ(line_edges.size(), 2u);
        ASSERT_TRUE(round_edge);
    }
    SelectionItem edge(std::uint32_t i) const { return SelectionItem::edge(holes.bytes(), i); }
    // Valid for n = 0 and 1, the two entries SetUp insists on; a larger n would step past the end
    // of the set.
    std::uint32_t line_edge(std::size_t n) const { return *std::next(line_edges.begin(), static_cast<long>(n)); }
    void run(CommandKind kind) { execute_app_command(*state, AppCommand(kind)); }
    // Returns a reference into the open draft, so it must not be used once that page has closed. A
    // draft of another feature type makes std::get throw, which fails the test.
    template <class T>
    const T& draft() const {
        EXPECT_TRUE(part_live_tab(state->active_session().wings).draft());
        return std::get<T>(part_live_tab(state->active_session().wings).draft()->definition);
    }
    // Empty when none of the commands sharing this field is waiting. A waiting Edge Flange does
    // not show here; its flag has to be checked separately.
    std::optional<SheetMetalPickKind> pending() const {
        return state->active_session().part_mode->panel_edit.pending_sheet_metal;
    }

    // Declared before the state, so it is destroyed after it and the directory outlives the
    // session that was built on it.
    cad::test::TempDir dir;
    std::optional<AppState> state;
    FeatureId plate, holes;
    SketchId jog_sketch, two_lines, zero_line;
    std::set<std::uint32_t> line_edges;
    std::optional<std::uint32_t> round_edge;
};

TEST_F(SheetMetalCommands, OnlyStraightEdgesOfTheSheetCount) {
    // The straight edges are listed with the higher number first. The checks below therefore show
    // that the result keeps the order of selection and does not sort by number.
    state->active_session().selection = {edge(*round_edge), edge(line_edge(1)), edge(line_edge(0))};
    const std::vector<GeometryRef> edges = selected_sheet_edges(state->active_session());
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].hint.index_at_creation, line_edge(1));
    EXPECT_EQ(edges[1].hint.index_at_creation, line_edge(0));
    EXPECT_EQ(edges[0].owning_feature, holes);

    // The same edge on a body that is not the part's sheet is refused.
    state->active_session().part.sheet_bodies.clear();
    // The geometry and the selection are unchanged, so membership in sheet_bodies alone decides
    // the refusal.
    EXPECT_FALSE(selected_sheet_edge(state->active_session()));
}

TEST_F(SheetMetalCommands, EdgeFlangeWaitsForAStraightEdgeThenOpensItsDefault) {
    state->active_session().selection = {edge(*round_edge)};
    run(CommandKind::BeginEdgeFlange);
    EXPECT_TRUE(state->active_session().part_mode->panel_edit.edge_flange_waiting);
    // Entering the wait drops the unsuitable edge, so the next selection is a fresh pick.
    EXPECT_TRUE(state->active_session().selection.empty());
    EXPECT_FALSE(part_live_tab(state->active_session().wings).draft());
    EXPECT_EQ(state->status_text, "Edge Flange: select a linear edge on the sheet body");

    // The command emptied the selection, so the round edge is put back to be tried as a pick. It
    // is refused, the wait goes on and the status text changes to name a straight boundary edge.
    state->active_session().selection = {edge(*round_edge)};
    EXPECT_FALSE(begin_edge_flange_feature(PartContext{*state}));
    EXPECT_TRUE(state->active_session().part_mode->panel_edit.edge_flange_waiting);
    EXPECT_EQ(state->status_text, "Edge Flange: select a straight boundary edge on the sheet body");

    state->active_session().selection = {edge(line_edge(0))};
    EXPECT_TRUE(begin_edge_flange_feature(PartContext{*state}));
    EXPECT_FALSE(state->active_session().part_mode->panel_edit.edge_flange_waiting);
    const EdgeFlange& flange = draft<EdgeFlange>();
    EXPECT_EQ(flange.edge.hint.index_at_creation, line_edge(0));
    EXPECT_EQ(flange.angle_deg, 90);
    // With thickness 1.5 and radius 2 the bend needs 1.5 + (2 + 1.5) · tan 45° = 5 mm, which is
    // below the 10 mm minimum, so the minimum is used.
    EXPECT_EQ(flange.length_mm, 10);
    EXPECT_EQ(flange.position, EdgeFlangePosition::MaterialInside);
    EXPECT_EQ(flange.length_reference, FlangeLengthReference::OuterVirtualSharp);
    EXPECT_EQ(flange.relief, FlangeRelief::None);
    EXPECT_EQ(flange.options, FlangeOptions{});
    // The number is not a count of the part's features: the plate and its holes are already there
    // and the name still ends in 1.
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "EdgeFlange1");
    EXPECT_EQ(state->status_text, "Edge Flange: drag the arrow or set length and angle, then accept");
    // Not waiting, a pick does nothing.
    EXPECT_FALSE(begin_edge_flange_feature(PartContext{*state}));
}

TEST_F(SheetMetalCommands, MiterFlangeAndHemWaitThenTakeTheSheetEdges) {
    // The three texts follow the steps of the loop: after the command starts on a round edge,
    // after a round edge is offered as the pick, and after the page opens.
    struct Case {
        CommandKind command;
        SheetMetalPickKind kind;
        std::string_view waiting, still_waiting, opened;
    };
    // Hem has the same text for its first two steps, so for Hem it is the pending kind and the
    // return value that show the refusal.
    const Case cases[] = {
        {CommandKind::BeginMiterFlange, SheetMetalPickKind::MiterFlange,
         "Miter Flange: select one or more linear edges on a sheet body",
         "Miter Flange: select one or more connected straight boundary edges",
         "Miter Flange: add connected edges, set length and angle, then accept"},
        {CommandKind::BeginHem, SheetMetalPickKind::Hem, "Hem: select a straight boundary edge on the sheet body",
         "Hem: select a straight boundary edge on the sheet body", "Hem: pick the type and size, then accept"},
    };
    for (const Case& c : cases) {
        // Closes the page the previous pass opened, so that the second command does not start with
        // a Miter Flange draft still there. On the first pass there is no page to close.
        close_property_manager(PartContext{*state});
        state->active_session().selection = {edge(*round_edge)};
        run(c.command);
        EXPECT_EQ(pending(), c.kind);
        EXPECT_TRUE(state->active_session().selection.empty());
        EXPECT_EQ(state->status_text, c.waiting);

        state->active_session().selection = {edge(*round_edge)};
        EXPECT_FALSE(continue_pending_sheet_metal_command(PartContext{*state}));
        EXPECT_EQ(pending(), c.kind);
        EXPECT_EQ(state->status_text, c.still_waiting);

        // A round edge among straight ones is skipped and does not spoil the pick.
        state->active_session().selection = {edge(line_edge(1)), edge(*round_edge), edge(line_edge(0))};
        EXPECT_TRUE(continue_pending_sheet_metal_command(PartContext{*state}));
        EXPECT_FALSE(pending());
        EXPECT_EQ(state->status_text, c.opened);
    }
    // The Hem took the first straight edge with its defaults.
    const Hem& hem = draft<Hem>();
    // Hem is the last row of the table, so its draft is the one still open; reordering the rows
    // would break the checks from here on. It takes one edge, the first straight one selected,
    // although its number is the higher.
    EXPECT_EQ(hem.edge.hint.index_at_creation, line_edge(1));
    EXPECT_EQ(hem.length_mm, 5);
    EXPECT_EQ(hem.gap_mm, 0.5);
    EXPECT_TRUE(std::holds_alternative<hem_type::Open>(hem.hem_type));
    EXPECT_EQ(hem.position, HemPosition::MaterialInside);
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "Hem1");

    // A Miter Flange run on a selection opens at once, with every straight edge in order.
    close_property_manager(PartContext{*state});
    // The selection is filled before the command runs, so there is no wait and no call to continue
    // it.
    state->active_session().selection = {edge(line_edge(1)), edge(*round_edge), edge(line_edge(0))};
    run(CommandKind::BeginMiterFlange);
    const MiterFlange& miter = draft<MiterFlange>();
    ASSERT_EQ(miter.edges.size(), 2u);
    EXPECT_EQ(miter.edges[0].hint.index_at_creation, line_edge(1));
    EXPECT_EQ(miter.edges[1].hint.index_at_creation, line_edge(0));
    EXPECT_EQ(miter.length_mm, 10);
    EXPECT_EQ(miter.position, EdgeFlangePosition::MaterialInside);
    EXPECT_EQ(miter.length_reference, FlangeLengthReference::OuterVirtualSharp);
    // Unlike the Edge Flange default of None, a new Miter Flange takes its relief from the sheet.
    EXPECT_EQ(miter.relief, FlangeRelief::FromSheet);
    // The radius is left empty, so the draft holds no bend radius of its own.
    EXPECT_FALSE(miter.radius_mm);
}

TEST_F(SheetMetalCommands, TheFlatPatternKeepsTheFoldingCommandsOff) {
    state->active_session().flat_pattern.shown = true;
    // With the tree key set next, this gives every command in the table the kind of pick it
    // accepts elsewhere, so the refusal can come from the flat pattern alone.
    state->active_session().selection = {edge(line_edge(0)), SelectionItem::sketch(jog_sketch)};
    part_live_tab(state->active_session().wings).tree.current_key = TreeKey::sketch(jog_sketch);
    // The command bar greys these out; the commands refuse on their own as well.
    const std::pair<void (*)(AppState&), std::string_view> cases[] = {
        {[](AppState& s) { cmd_begin_edge_flange(PartContext{s}); }, "Edge Flange"},
        {[](AppState& s) { cmd_begin_miter_flange(PartContext{s}); }, "Miter Flange"},
        {[](AppState& s) { cmd_begin_hem(PartContext{s}); }, "Hem"},
        {cmd_begin_jog, "Jog"},
        {cmd_begin_sketched_bend, "Sketched Bend"},
    };
    // The commands are called directly instead of through run(). The lambdas capture nothing and
    // so convert to the plain function pointers that the table stores.
    for (const auto& [command, title] : cases) {
        command(*state);
        EXPECT_EQ(state->status_text, fmt::format("{}: Turn off Flat Pattern to work on the folded part", title));
        EXPECT_FALSE(part_live_tab(state->active_session().wings).draft()) << title;
        EXPECT_FALSE(pending()) << title;
        EXPECT_FALSE(state->active_session().part_mode->panel_edit.edge_flange_waiting) << title;
        // Both items are still selected, so the refusal comes before the point where a command
        // clears the selection to wait.
        EXPECT_EQ(state->active_session().selection.size(), 2u) << title;
    }
}

TEST_F(SheetMetalCommands, AViewportPickResumesTheWaitingCommand) {
    state->active_session().selection.clear();
    // With no command waiting there is nothing to resume, and the call must not open a page by
    // itself.
    EXPECT_FALSE(resume_sheet_metal_pick(PartContext{*state}));
    EXPECT_FALSE(part_live_tab(state->active_session().wings).draft());

    run(CommandKind::BeginEdgeFlange);
    state->active_session().selection = {edge(line_edge(0))};
    // The same function resumes both sorts of wait: the Edge Flange flag here and the shared
    // pending kind for Hem below.
    EXPECT_TRUE(resume_sheet_metal_pick(PartContext{*state}));
    EXPECT_TRUE(std::holds_alternative<EdgeFlange>(part_live_tab(state->active_session().wings).draft()->definition));

    close_property_manager(PartContext{*state});
    // The straight edge picked above would otherwise still be there for Hem to take, and the test
    // needs Hem to wait.
    state->active_session().selection.clear();
    run(CommandKind::BeginHem);
    ASSERT_EQ(pending(), SheetMetalPickKind::Hem);
    state->active_session().selection = {edge(line_edge(0))};
    EXPECT_TRUE(resume_sheet_metal_pick(PartContext{*state}));
    EXPECT_TRUE(std::holds_alternative<Hem>(part_live_tab(state->active_session().wings).draft()->definition));
}

TEST_F(SheetMetalCommands, JogWaitsForABendSketch) {
    run(CommandKind::BeginJog);
    EXPECT_EQ(pending(), SheetMetalPickKind::Jog);
    const std::string prompt =
        "Jog: select a sketch with one line across a flat panel of the sheet, or run Jog from inside that sketch";
    EXPECT_EQ(state->status_text, prompt);

    // One sketch has a line too many, the other a line without length. Both leave the wait and the
    // prompt as they were.
    for (const SketchId& refused : {two_lines, zero_line}) {
        state->active_session().selection = {SelectionItem::sketch(refused)};
        EXPECT_FALSE(continue_pending_sheet_metal_command(PartContext{*state}));
        EXPECT_EQ(pending(), SheetMetalPickKind::Jog);
        EXPECT_EQ(state->status_text, prompt);
    }

    // The tree's sketch is the second candidate.
    state->active_session().selection = {SelectionItem::sketch(two_lines)};
    // The selection still holds the sketch with two lines, so an unsuitable first candidate does
    // not end the search.
    part_live_tab(state->active_session().wings).tree.current_key = TreeKey::sketch(jog_sketch);
    EXPECT_TRUE(continue_pending_sheet_metal_command(PartContext{*state}));
    EXPECT_FALSE(pending());
    const SketchedJog& jog = draft<SketchedJog>();
    EXPECT_EQ(jog.sketch, jog_sketch);
    EXPECT_DOUBLE_EQ(jog.offset_mm, 7.5);
    // The bend line runs from (40, 0) up to (40, 60), so its right is the side with x > 40, the 60
    // mm long part of the plate.
    EXPECT_EQ(jog.fixed_side, JogFixedSide::Right);
    EXPECT_EQ(jog.offset_measure, JogOffsetMeasure::Outside);
    EXPECT_EQ(jog.position, JogPosition::BendCenterline);
    EXPECT_EQ(jog.angle_deg, 90);
    EXPECT_TRUE(jog.fix_projected_length);
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "Jog1");
    EXPECT_EQ(state->status_text, "Jog: click the sheet on the side that stays fixed, set the offset, then accept");
}

TEST_F(SheetMetalCommands, SketchedBendTakesTheTreeSketch) {
    run(CommandKind::BeginSketchedBend);
    EXPECT_EQ(pending(), SheetMetalPickKind::SketchedBend);
    EXPECT_EQ(state->status_text, "Sketched Bend: select a sketch with a bend line on a sheet body face");

    // A viewport pick is no tree selection.
    state->active_session().selection = {SelectionItem::sketch(jog_sketch)};
    EXPECT_FALSE(continue_pending_sheet_metal_command(PartContext{*state}));
    EXPECT_EQ(state->status_text, "Sketched Bend: select a sketch containing one bend line");

    // A fresh id names no sketch in the part. The status text differs from the one for no tree
    // sketch at all, so the two refusals can be told apart.
    part_live_tab(state->active_session().wings).tree.current_key = TreeKey::sketch(SketchId::new_id());
    EXPECT_FALSE(continue_pending_sheet_metal_command(PartContext{*state}));
    EXPECT_EQ(state->status_text, "Sketched Bend: select a sketch containing one bend line on a sheet body");
    EXPECT_EQ(pending(), SheetMetalPickKind::SketchedBend);

    part_live_tab(state->active_session().wings).tree.current_key = TreeKey::sketch(jog_sketch);
    EXPECT_TRUE(continue_pending_sheet_metal_command(PartContext{*state}));
    EXPECT_FALSE(pending());
    const SketchedBend& bend = draft<SketchedBend>();
    EXPECT_EQ(bend.sketch, jog_sketch);
    EXPECT_EQ(bend.angle_deg, 90);
    EXPECT_EQ(bend.relief, FlangeRelief::None);
    EXPECT_EQ(bend.options.fixed_side, JogFixedSide::Right);
    EXPECT_EQ(bend.options.position, JogPosition::BendCenterline);
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "SketchedBend1");
}

TEST_F(SheetMetalCommands, WithoutASheetBodyJogAndSketchedBendRefuse) {
    // This removes the sheet mark and leaves the geometry and the sketches alone, so a sketch that
    // Jog would otherwise accept no longer opens a page.
    state->active_session().part.sheet_bodies.clear();
    state->active_session().selection = {SelectionItem::sketch(jog_sketch)};
    run(CommandKind::BeginJog);
    EXPECT_EQ(pending(), SheetMetalPickKind::Jog);
    EXPECT_FALSE(part_live_tab(state->active_session().wings).draft());

    // Puts the session inside the sketch by hand. From there the commands answer with what to do
    // first instead of asking for a pick.
    state->active_session().editor_mode = EditorMode::Sketch;
    state->active_session().active_sketch = jog_sketch;
    run(CommandKind::BeginSketchedBend);
    EXPECT_EQ(state->status_text, "Sketched Bend: Exit the sketch and create a Base Flange first");
    run(CommandKind::BeginJog);
    EXPECT_EQ(state->status_text, "Jog: Exit the sketch and create a Base Flange first");
    EXPECT_FALSE(part_live_tab(state->active_session().wings).draft());
}

TEST_F(SheetMetalCommands, BaseFlangeOnAnOpenChainStartsWithItsDepth) {
    // The lines meet at (30, 0) while the ends (0, 0) and (30, 20) stay apart, which makes one
    // open chain. The sketch is added after the rebuild, and the command works without another
    // one.
    const SketchId chain = add_sketch_at(state->active_session().part, "Chain", 0,
                                         {sketch::Line{{0, 0}, {30, 0}}, sketch::Line{{30, 0}, {30, 20}}});
    state->active_session().selection = {SelectionItem::sketch(chain)};
    run(CommandKind::BeginBaseFlange);
    const BaseFlange& flange = draft<BaseFlange>();
    EXPECT_EQ(flange.sketch, chain);
    // Has to stop the test when empty, because the next checks dereference it.
    ASSERT_TRUE(flange.open_profile);
    EXPECT_EQ(flange.open_profile->depth_mm, 20.0);
    EXPECT_FALSE(flange.open_profile->reverse_thickness);
    EXPECT_EQ(state->status_text,
              "Base Flange: open profile; set the depth, thickness side and sheet parameters, then accept");
}

}  // namespace
}  // namespace cad::ui
