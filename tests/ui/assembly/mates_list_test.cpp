// The Mates section of the assembly panel: its solve lines as a table, the mate rows and the
// index that keeps their texts between frames, and the rows drawn headless over two real block
// parts loaded on the kernel (suppress with one undo step, the buttons' refusals, Delete into the
// confirmation, the sides moving into the row's body when the panel is narrow). Text layout at
// a width and the buttons' measured width use the real font.
#include "ui/assembly/mates_list.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "document/undo.h"
#include "mate_test_fixture.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/commands/delete_routing.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

// ---- the solve lines -----------------------------------------------------------------------------

TEST(MateSolveLines, OneLinePerPartOfTheLastReport) {
    // Sets the outcome and leaves the name lists empty, so a line beyond the first can come only
    // from a list filled in below.
    auto report = [](AssemblySolveOutcome outcome) {
        AssemblySolveReport r;
        r.outcome = outcome;
        return r;
    };
    AssemblySolveReport inconsistent = report(solve_outcome::Inconsistent{});
    inconsistent.failing_mate_names = {"Distance1", "Angle2"};
    // Fills two lists at once to fix the order of the lines: the outcome first, then the skipped
    // mates, then those at a limit.
    AssemblySolveReport skipped = report(solve_outcome::UnderConstrained{2});
    skipped.unresolved_names = {"Coincident3", "Parallel1"};
    skipped.at_limit_mate_names = {"Distance4"};
    struct Case {
        std::optional<AssemblySolveReport> report;
        // No report and a report with nothing to solve are different cases: the first gives no
        // lines, the second one grey line. Remaining degrees of freedom are not a fault, so 3 DOF
        // is as green as fully constrained.
        std::vector<MateSolveLine> lines;
    } cases[] = {
        {std::nullopt, {}},
        {report(solve_outcome::NothingSolvable{}), {{"No active mates.", MateLineColour::Grey}}},
        {report(solve_outcome::UnderConstrained{3}), {{"Solved — 3 DOF remain", MateLineColour::Green}}},
        {report(solve_outcome::FullyConstrained{}), {{"Solved — fully constrained", MateLineColour::Green}}},
        {inconsistent, {{"Inconsistent: Distance1, Angle2", MateLineColour::Red}}},
        {skipped,
         {{"Solved — 2 DOF remain", MateLineColour::Green},
          {"Skipped: Coincident3, Parallel1 (entity unavailable)", MateLineColour::Amber},
          {"At limit: Distance4", MateLineColour::Violet}}},
    };
    for (const Case& c : cases) {
        AppState state;
        // The lines are made from the stored report alone: this state is new for each case and has
        // no mates in it.
        assembly_tab_state(state.active_session()).mate_solve_report = c.report;
        EXPECT_EQ(mate_solve_lines(state.active_session()), c.lines);
    }
}

// ---- text layout ---------------------------------------------------------------------------------

class MateTextLayout : public ::testing::Test {
protected:
    TestUi ui{false};
    // The fonts go in before the first frame, since the widths compared in these tests are those
    // of the installed font.
    void SetUp() override {
        install_fonts(ui.ctx());
        ui.frame();
    }
    // Text can be measured only while a frame is running, so the checks are passed in as a body. A
    // failed ASSERT in the body returns from the body alone, and the window is still closed by
    // End.
    void in_frame(const std::function<void()>& body) {
        ui.frame([&](UiContext&) {
            ImGui::Begin("layout");
            body();
            ImGui::End();
        });
    }
};

TEST_F(MateTextLayout, ElidedTextKeepsWhatFitsAndCutsTheLastRowWithAnEllipsis) {
    in_frame([] {
        const float width = 160.0f;
        EXPECT_EQ(elided_text_at("Base · Face 1", 2, width), "Base · Face 1") << "a short text stays whole";

        // Far too long for two rows at this width, so both the two-row and the one-row result have
        // to be cut.
        const std::string sides = "Base · Top face of the block ↔ Lid · Bottom face of the block, seen from below";
        const std::string two = elided_text_at(sides, 2, width);
        ASSERT_EQ(std::count(two.begin(), two.end(), '\n'), 1) << two;
        EXPECT_TRUE(two.ends_with("…")) << two;
        std::size_t start = 0;
        // Takes the rows one at a time. The last row has no line break after it, so its end is
        // clamped to the text's size, and the step past that end finishes the loop.
        while (start <= two.size()) {
            const std::size_t end = std::min(two.find('\n', start), two.size());
            // Measures the ellipsis along with the last row, so a cut that leaves no room for it
            // fails here.
            EXPECT_LE(ImGui::CalcTextSize(two.data() + start, two.data() + end).x, width) << two;
            start = end + 1;
        }
        const std::string one = elided_text_at(sides, 1, width);
        EXPECT_EQ(one.find('\n'), std::string::npos);
        EXPECT_TRUE(one.ends_with("…"));
        // The ellipsis takes several bytes in UTF-8, so its length is taken from a string and not
        // counted as one. What remains of the single row must be the start of the two-row text.
        EXPECT_TRUE(two.starts_with(one.substr(0, one.size() - std::string("…").size()))) << one << " / " << two;

        // One pixel more than "one" needs, so "two" has to wrap. The text then fills exactly the
        // two rows allowed, which is the boundary where an ellipsis could be added by mistake.
        const std::string exact = elided_text_at("one two", 2, ImGui::CalcTextSize("one").x + 1.0f);
        EXPECT_EQ(exact, "one\ntwo") << "two rows that fit are not cut";
    });
}

TEST_F(MateTextLayout, TheButtonsWidthFollowsThePaddingAndTheSpacing) {
    float before = 0, after = 0;
    in_frame([&] { before = mate_row_buttons_width(ui.ctx()); });
    in_frame([&] {
        const ImGuiStyle& style = ImGui::GetStyle();
        // Only the horizontal part is changed, because the vertical padding and spacing do not
        // enter into a width.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x + 2, style.FramePadding.y));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x + 3, style.ItemSpacing.y));
        after = mate_row_buttons_width(ui.ctx());
        // Both pushes are undone inside the same window, before in_frame closes it, so the changed
        // style does not reach later drawing.
        ImGui::PopStyleVar(2);
    });
    // Three buttons have a padding on both sides, 6 × 2 = 12, and the spacing counts three times,
    // 3 × 3 = 9, so the width must grow by 21 pixels.
    EXPECT_FLOAT_EQ(after - before, 6 * 2.0f + 3 * 3.0f);
    // The three captions with no padding or gaps are a lower limit, which catches a width that
    // follows the style but leaves out the text.
    EXPECT_GT(before, ImGui::CalcTextSize("EditFlipDelete").x);
}

// ---- rows over a real assembly -------------------------------------------------------------------

class MatesList : public test::MateFixture {
protected:
    TestUi ui{true};
    // Read by frame() each time it draws, so a test resizes the panel by changing this and drawing
    // again.
    float width = 900.0f;

    // This override hides the fixture's own SetUp, which therefore has to be called explicitly for
    // the assembly to exist.
    void SetUp() override {
        test::MateFixture::SetUp();
        install_fonts(ui.ctx());
    }

    // Draws one frame of the list in an undecorated window at a fixed place and size, so the width
    // seen by the rows follows from the field above. The index is brought up to date first, then
    // the list is drawn.
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 780));
            ImGui::Begin("mates", nullptr, ImGuiWindowFlags_NoDecoration);
            mates_index(state.active_session());
            mates_list(ctx, AssemblyContext{state});
            ImGui::End();
        });
    }
    // Gives null when nothing drawn has this label, which the tests use to check that an item is
    // absent.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // The click is only requested here and takes effect in the frame drawn next. A label that is
    // not found ends this helper but not the calling test, which goes on to its own checks.
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }
    // Needs at least one mate, and gives the first when there are more. It is a reference into the
    // mates vector, so it must not be kept across a push_back or an erase.
    const MateDef& only_mate() { return state.active_session().assembly().mates.front(); }
};

TEST_F(MatesList, RowTextsAndTheIndexByComponent) {
    add_stacking_mate();
    // A component without a mate, needed to show that the lookup by component can come back empty.
    const ComponentId loose =
        new_component_instance(state.active_session().assembly(), "Loose", RelativePath{"block.cadpart"});
    const MatesIndex& index = mates_index(state.active_session());
    // Guards the front() below, which is undefined on an empty list.
    ASSERT_EQ(index.rows->size(), 1u);
    const MateRowText& row = index.rows->front();
    EXPECT_EQ(row.title, only_mate().name + " — Coincident");
    EXPECT_TRUE(row.sides.starts_with("Base · ")) << row.sides;
    EXPECT_NE(row.sides.find(" ↔ Lid · "), std::string::npos) << row.sides;
    EXPECT_EQ(row.full, row.title + ": " + row.sides);
    EXPECT_FALSE(row.suppressed);

    // The single mate is listed under both of its components, so a lookup from either side finds
    // it.
    EXPECT_EQ(component_mate_row_texts(state.active_session(), base).size(), 1u);
    EXPECT_EQ(component_mate_row_texts(state.active_session(), lid).size(), 1u);
    EXPECT_TRUE(component_mate_row_texts(state.active_session(), loose).empty());
}

TEST_F(MatesList, TheIndexIsBuiltOncePerAssemblyRevision) {
    add_stacking_mate();
    // Copied as a number, so that it keeps the old count when the index is built again.
    const std::uint64_t first = mates_index(state.active_session()).builds;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(mates_index(state.active_session()).builds, first) << "frames without a change reuse the texts";

    suppress_mate(AssemblyContext{state}, only_mate().id, true);
    // Exactly one more: the three frames before added nothing, and the suppression causes a single
    // rebuild.
    EXPECT_EQ(mates_index(state.active_session()).builds, first + 1);
    EXPECT_TRUE(mates_index(state.active_session()).rows->front().suppressed);

    // A rename is an undo step like any other: the new name shows at once.
    rename_component_command(AssemblyContext{state}, base, "Plinth");
    EXPECT_TRUE(mates_index(state.active_session()).rows->front().sides.starts_with("Plinth · "));

    // Another assembly in the same tab starts its history afresh; the old texts must not stay.
    state.active_session().assembly() = new_assembly_document("Other");
    // The document and its history are both replaced without any command running, and the index
    // still has to notice and drop its rows.
    state.active_session().assembly_history() = {};
    EXPECT_TRUE(mates_index(state.active_session()).rows->empty());
}

TEST_F(MatesList, WithoutMatesTheToolbarAndTheEmptyText) {
    frame();
    frame();
    EXPECT_TRUE(node("Solve after edit"));
    EXPECT_TRUE(node("Add Mate…"));
    EXPECT_TRUE(node("No mates yet.\nAdd Mate… to constrain components."));

    click("Solve after edit");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).solve_after_edit);
    click("Add Mate…");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open)
        << "Add Mate… opens the editor on a new mate";
    // One editor serves new and existing mates, and this flag tells them apart, so being open is
    // not enough to check.
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.editing);
}

TEST_F(MatesList, TheCheckBoxSuppressesWithOneUndoStepAndTheTitleKeepsThePlainName) {
    add_stacking_mate();
    frame();
    frame();
    // Copied, because the click below leads to a rebuild of the rows. The whole text is used as
    // the key for finding the check box.
    const std::string full = mates_index(state.active_session()).rows->front().full;
    const AccessNode* check = node(full);
    ASSERT_TRUE(check) << "the check box is named by the mate's whole text";
    EXPECT_EQ(check->role, AccessRole::CheckBox);
    EXPECT_EQ(check->description, "Suppress this mate (excluded from the solve)");

    // Counted after the setup, so that the difference below is the click's own step.
    const std::size_t steps = undo_steps();
    click(full);
    EXPECT_TRUE(only_mate().suppressed);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(last_label(), "suppress mate");
    frame();
    EXPECT_EQ(mates_index(state.active_session()).rows->front().title, only_mate().name + " — Coincident");
    // The whole text is read again from the index, since suppression may alter it even though the
    // title stays the same.
    const AccessNode* now = node(mates_index(state.active_session()).rows->front().full);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->description, "Unsuppress this mate");
}

TEST_F(MatesList, EditAndFlipSayWhyTheyAreRefused) {
    add_stacking_mate();
    // A perpendicular mate has no sense to reverse.
    MateDef perpendicular = only_mate();
    // A copy of the first mate needs an id of its own, because the editor and the commands find a
    // mate by its id.
    perpendicular.id = MateId::new_id();
    perpendicular.name = "Perpendicular1";
    perpendicular.kind = mate_kind::Perpendicular{};
    state.active_session().assembly().mates.push_back(perpendicular);
    frame();
    frame();
    // Each row's buttons are named by their mate: the two rows' are told apart.
    const std::string stacking = only_mate().name;
    // Looks a button up by action and mate together. When there is none it records a failure and
    // returns an empty node, so the caller can still read fields from the result. That node is
    // static because a reference to a local one would dangle.
    const auto button = [&](std::string_view action, std::string_view mate) -> const AccessNode& {
        static const AccessNode none;
        for (const AccessNode& n : ui.access().nodes())
            if (n.label == mate_button_name(action, mate)) return n;
        ADD_FAILURE() << action << " of " << mate;
        return none;
    };
    for (const std::string_view plain : {"Edit", "Flip", "Delete"}) {
        // Goes through all nodes of the frame, so a single row with a bare "Edit" is enough to
        // fail.
        for (const AccessNode& n : ui.access().nodes()) EXPECT_NE(n.label, plain) << "no row's button is unnamed";
        EXPECT_EQ(mate_button_name(plain, "Perpendicular1"), std::string(plain) + " mate: Perpendicular1");
    }
    EXPECT_TRUE(button("Flip", "Perpendicular1").disabled);
    EXPECT_EQ(button("Flip", "Perpendicular1").description,
              "Perpendicular has no direction to flip — both senses are 90°");
    EXPECT_FALSE(button("Flip", stacking).disabled);
    EXPECT_EQ(button("Flip", stacking).description, "Reverse this mate's direction and re-solve (one undo step)");

    // Only the mate in the editor has its Edit button refused; the other row's stays usable, so
    // the user can switch to it.
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, only_mate().id));
    frame();
    EXPECT_TRUE(button("Edit", stacking).disabled);
    EXPECT_EQ(button("Edit", stacking).description, "This mate is already being edited");
    EXPECT_FALSE(button("Edit", "Perpendicular1").disabled);

    // Suppressed and being edited: the suppression is the reason given.
    state.active_session().assembly().mates.front().suppressed = true;
    frame();
    EXPECT_EQ(button("Edit", stacking).description, "Unsuppress this mate before editing it");
}

TEST_F(MatesList, EditLoadsTheMateAndDeleteAsksFirst) {
    add_stacking_mate();
    frame();
    frame();
    click(mate_button_name("Edit", only_mate().name));
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open &&
                assembly_tab_state(state.active_session()).mate_editor.editing);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.edited_mate, only_mate().id);
    EXPECT_EQ(state.status_text, "Editing " + only_mate().name);

    click(mate_button_name("Delete", only_mate().name));
    // The button leaves only a request. This call turns it into the pending confirmation, and the
    // test makes it itself because frame() does not.
    run_delete_requests(state);  // where the frame ends
    ASSERT_TRUE(state.active_session().pending_delete());
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    EXPECT_EQ(state.active_session().pending_delete()->candidates.front().target.kind, DeleteTargetKind::Mate);
    EXPECT_EQ(state.active_session().assembly().mates.size(), 1u) << "nothing is deleted before the confirmation";
    const std::size_t steps = undo_steps();
    // Stands in for the user's confirmation by running the one candidate that was offered, so the
    // deletion goes through the same target the dialog would hold.
    execute_delete_targets(state, std::vector{state.active_session().pending_delete()->candidates.front().target},
                           false, false);
    EXPECT_TRUE(state.active_session().assembly().mates.empty());
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(last_label(), "delete mate");
}

TEST_F(MatesList, ANarrowPanelMovesTheSidesIntoTheRowsBody) {
    add_stacking_mate();
    frame();
    frame();
    // Copied before the resizing, so the same text can be looked for in both layouts.
    const std::string sides = mates_index(state.active_session()).rows->front().sides;
    EXPECT_TRUE(node(sides)) << "a wide panel has the sides beside the check box";
    EXPECT_FALSE(node("Sides"));

    width = 240.0f;
    frame();
    frame();
    // At this width no node has the full sides as its label, and the closed "Sides" entry takes
    // their place.
    EXPECT_FALSE(node(sides));
    ASSERT_TRUE(node("Sides"));
    click("Sides");
    frame();
    bool block_shown = false;
    // The text in the body may be wrapped or cut to the width, so it is not compared with the
    // sides directly. It is recognised by its role, by the whole text as its description and by
    // the arrow between the sides.
    for (const AccessNode& n : ui.access().nodes())
        block_shown |= n.role == AccessRole::Label &&
                       n.description == mates_index(state.active_session()).rows->front().full &&
                       n.label.find(" ↔ ") != std::string::npos;
    EXPECT_TRUE(block_shown) << "the opened body shows the sides with the whole text on hover";

    // Widened while the body is still open, so the layout must follow the width and not what was
    // opened before.
    width = 900.0f;
    frame();
    frame();
    EXPECT_TRUE(node(sides)) << "widening puts them back";
}

}  // namespace
}  // namespace cad::ui
