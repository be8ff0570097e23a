// The relations panel of sketch mode with the real solver:
// - the row cache following an edit (what the rows say: tests/document/sketch_relation_rows_test.cpp);
// - the edits behind its buttons, each one undo step or a refusal with none: Make Driven and
//   Make Driving, Replace with Vertical, Fully Define from proposal to a fully defined sketch
//   (and its refusal and a stale preview), a conic weight the relations cannot hold;
// - the panel drawn headless: its texts, Parallel added from its button, the commands that do
//   not apply under "Other relations", the revolve axis buttons, a conic weight landing, a row
//   label too long for a narrow panel going on below in full, and a row's badge and hover text.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch_fixture.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/core/relations_panel_rows.h"
#include "ui/sketch/relations_panel.h"
#include "ui/sketch/sketch_entity_properties.h"
#include "ui/sketch/sketch_selection_sections.h"
#include "ui/sketch/sketch_tab_state.h"

namespace cad::ui {
namespace {

using sketch::PointRoleKind;

// Adds shorthands for point references and for the undo history. The tests build geometry by
// writing straight into the sketch, which leaves no undo entry, so the history counts only what
// the panel's own functions did.
class RelationsPanel : public test::SketchModeTest {
protected:
    // Only builds the reference; nothing checks that the entity exists or has a start point.
    PointRef start(const SketchEntityId& e) { return {e, PointRoleKind::Start}; }
    PointRef end(const SketchEntityId& e) { return {e, PointRoleKind::End}; }
    std::size_t undo_steps() const { return state.active_session().part_history().undo_entries.size(); }
    // Needs at least one undo entry, since back() on an empty container is undefined.
    std::string last_label() const { return state.active_session().part_history().undo_entries.back().label; }
    // The returned value is dropped because the outcome is also kept in the sketch's solve_state.
    // Edits made straight on the sketch don't solve it, so tests call this once their geometry and
    // relations are in place.
    void solve() { (void)sketch::solve_sketch_after_edit(sk()); }
};

TEST_F(RelationsPanel, RowsAreKeptUntilAnEdit) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 6}});
    sk().constraints[ConstraintId::new_id()] = sketch::Parallel{a, b};
    const ConstraintId distance = ConstraintId::new_id();
    sk().constraints[distance] = sketch::Distance{start(a), end(a), 10};
    const DanglingEntities dangling;
    RelationRowsCache cache;
    // The fourth argument tells the cache which state of the sketch it is looking at: 0 here, 1
    // after the erase. Erasing straight from the map notifies nobody, so the changed number has to
    // carry the news. The result is a reference, so its size is read before the second call may
    // rebuild the rows.
    const auto& first = relation_rows(cache, sk(), id, 0, {}, dangling, UnitSystem::Millimeters);
    EXPECT_EQ(first.size(), 2u);
    sk().constraints.erase(distance);
    EXPECT_EQ(relation_rows(cache, sk(), id, 1, {}, dangling, UnitSystem::Millimeters).size(), 1u)
        << "an edit rebuilds the rows";
}

TEST_F(RelationsPanel, DrivenAndDrivingDimensions) {
    // A level line from the origin, 10 long: fully defined, so a second length can only report.
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 0}});
    // A free line has 4 degrees of freedom. Horizontal takes 1, the origin 2 and the length 1,
    // which leaves 0 for the second dimension to take.
    sketch::add_constraint(sk(), sketch::Horizontal{start(a), end(a)});
    sketch::add_constraint(sk(), sketch::Coincident{start(a), {sk().origin, PointRoleKind::Position}});
    const ConstraintId length = sketch::add_constraint(sk(), sketch::Distance{start(a), end(a), 10});
    const ConstraintId reference = sketch::add_constraint(sk(), sketch::HorizontalDistance{start(a), end(a), 10});
    // Membership of this set is what makes a dimension driven. Without it, the second length would
    // be redundant in the solve below.
    sk().driven.insert(reference);
    solve();
    toggle_driven_dimension(SketchContext{state}, id, reference, false);
    EXPECT_EQ(state.status_text, "Cannot make this dimension driving: the sketch is already fully defined without it");
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_TRUE(sk().driven.contains(reference));

    // Freeing the length gives back one degree of freedom. That is why the same request for the
    // other dimension, refused above, goes through next.
    toggle_driven_dimension(SketchContext{state}, id, length, true);
    EXPECT_EQ(state.status_text, "Dimension is now driven (reference): it reports the measurement");
    EXPECT_TRUE(sk().driven.contains(length));
    toggle_driven_dimension(SketchContext{state}, id, reference, false);
    EXPECT_EQ(state.status_text, "Dimension is now driving");
    EXPECT_FALSE(sk().driven.contains(reference));
    ASSERT_EQ(undo_steps(), 2u);
    EXPECT_EQ(last_label(), "toggle driven dimension");
    // The last argument is the state wanted, not a flip, so repeating a request is harmless and
    // adds no undo step.
    toggle_driven_dimension(SketchContext{state}, id, length, true);
    EXPECT_EQ(undo_steps(), 2u) << "already driven: nothing happens";

    // Parallel has no value to measure, so it can't be a driven dimension. The id is made here so
    // that the relation does exist and the refusal is about its type.
    toggle_driven_dimension(SketchContext{state}, id, sketch::add_constraint(sk(), sketch::Parallel{a, a}), true);
    EXPECT_TRUE(state.status_text.starts_with("Dimension not changed: ")) << state.status_text;
    EXPECT_EQ(undo_steps(), 2u);
}

TEST_F(RelationsPanel, ReplaceKeepsTheRelationsIdOrRefuses) {
    const SketchEntityId p = add(sketch::Point{{0, 0}}), q = add(sketch::Point{{10, 1}});
    const PointRef pp{p, PointRoleKind::Position}, qq{q, PointRoleKind::Position};
    // The solve levels the points, which start at heights 0 and 1. Making them vertical afterwards
    // therefore needs real motion, checked below by their x positions.
    const ConstraintId h = sketch::add_constraint(sk(), sketch::Horizontal{pp, qq});
    solve();
    // The selection is held by relation id. It survives only because the new relation goes in
    // under the old id.
    sketch_mode(state.active_session()).selected_relation = h;
    const sketch::Constraint vertical = sketch::Vertical{pp, qq};
    replace_relation(SketchContext{state}, id, {h, vertical});
    EXPECT_EQ(state.status_text, "Relation replaced");
    EXPECT_EQ(sk().constraints.at(h), vertical);
    EXPECT_EQ(sketch_mode(state.active_session()).selected_relation, h);
    // Shows that the replacement was solved and not just stored: the points began 10 apart in x.
    EXPECT_NEAR(std::get<sketch::Point>(sk().entities.at(p).geo).pos[0],
                std::get<sketch::Point>(sk().entities.at(q).geo).pos[0], 1e-6);
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EQ(last_label(), "replace relation");

    // A level line turned upright by the least motion shrinks to a point: refused.
    const SketchEntityId a = add(sketch::Line{{0, 20}, {10, 20}});
    const ConstraintId level = sketch::add_constraint(sk(), sketch::Horizontal{start(a), end(a)});
    solve();
    // A copy of the whole sketch, so the comparison also catches coordinates left over from the
    // failed attempt. Both ends have y = 20; giving them one x as well puts them on the same spot,
    // a line of length 0.
    const sketch::Sketch before = sk();
    replace_relation(SketchContext{state}, id, {level, sketch::Vertical{start(a), end(a)}});
    EXPECT_EQ(state.status_text,
              "Relation not replaced: the replacement conflicts, is redundant, or collapses geometry.");
    EXPECT_EQ(sk(), before);

    // With both points fixed, the solver could move neither, and the refusal names that cause
    // instead of the general one about conflicts.
    sk().entities.at(p).fixed = true;
    sk().entities.at(q).fixed = true;
    replace_relation(SketchContext{state}, id, {h, sketch::Horizontal{pp, qq}});
    EXPECT_EQ(state.status_text, "Relation not replaced: unfix the affected geometry first.");
    // Relation h ties two points, while Parallel relates lines, so this request can't be a
    // replacement for it.
    replace_relation(SketchContext{state}, id, {h, sketch::Parallel{a, a}});
    EXPECT_EQ(undo_steps(), 1u) << "a request that no longer fits does nothing";
}

TEST_F(RelationsPanel, FullyDefineProposesThenAppliesAsOneStep) {
    add(sketch::Line{{10, 5}, {30, 5}});
    add(sketch::Circle{{-20, 12}, 4});
    solve();
    // A default request asks for nothing. Each test sets just the field for the button it stands
    // for and hands it over as the panel would.
    RelationsPanelRequests rq;
    rq.fully_define = true;
    apply_relations_panel_requests(SketchContext{state}, id, rq);
    ASSERT_TRUE(fully_define_preview_valid(ConstSketchContext{state}, id));
    // A reference into the tab state that Apply clears, so it must not be used after the second
    // request.
    const FullyDefinePreview& preview = *sketch_tab_state(state.active_session()).relations.fully_define;
    ASSERT_EQ(preview.state, FullyDefinePreviewState::Proposal) << preview.message;
    // The line has 4 degrees of freedom and the circle 3, two for its centre and one for its
    // radius. Nothing relates them yet, so all 7 are free.
    EXPECT_EQ(preview.dof_before, 7u);
    EXPECT_EQ(preview.dof_after, 0u);
    EXPECT_EQ(state.status_text, fmt::format("Fully Define proposes {} relations and dimensions. Review them in the "
                                             "Relations panel, then Apply.",
                                             preview.proposals.size()));
    // Copied out now because the proposal is gone by the time the final status is compared.
    const std::size_t n = preview.proposals.size();
    EXPECT_EQ(undo_steps(), 0u) << "nothing changes until Apply";

    // Resetting first matters: with fully_define still set, the next call would carry both
    // requests.
    rq = {};
    rq.apply_proposal = true;
    apply_relations_panel_requests(SketchContext{state}, id, rq);
    EXPECT_EQ(state.status_text,
              fmt::format("Fully Define added {} relations and dimensions: the sketch is fully defined.", n));
    EXPECT_TRUE(std::holds_alternative<sketch::FullyConstrained>(*sk().solve_state.state));
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EQ(last_label(), "fully define sketch");
    EXPECT_FALSE(sketch_tab_state(state.active_session()).relations.fully_define);

    rq = {};
    rq.fully_define = true;
    apply_relations_panel_requests(SketchContext{state}, id, rq);
    EXPECT_EQ(state.status_text, "Fully Define: the sketch is already fully defined; nothing to add.");
    // A refusal is kept as a preview too, so the panel has something to show, while a successful
    // Apply leaves none.
    EXPECT_EQ(sketch_tab_state(state.active_session()).relations.fully_define->state, FullyDefinePreviewState::Refusal);
}

TEST_F(RelationsPanel, AProposalForAChangedSketchIsDroppedAndNotApplied) {
    const SketchEntityId a = add(sketch::Line{{10, 5}, {30, 5}});
    solve();
    run_fully_define(SketchContext{state}, id);
    ASSERT_TRUE(fully_define_preview_valid(ConstSketchContext{state}, id));
    // Moves the end by 1 straight in the sketch, with no undo step and no word to the preview. The
    // preview has to notice the change by itself.
    std::get<sketch::Line>(sk().entities.at(a).geo).end = {31, 5};
    EXPECT_FALSE(fully_define_preview_valid(ConstSketchContext{state}, id));
    // Apply checks validity again on its own, so a caller that skipped the check above still can't
    // put old proposals on new geometry.
    apply_fully_define(SketchContext{state}, id);
    EXPECT_EQ(state.status_text,
              "Fully Define not applied: the sketch changed since the preview. Run Fully Define again.");
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_FALSE(sketch_tab_state(state.active_session()).relations.fully_define);
}

TEST_F(RelationsPanel, MotionAnalysisFollowsTheSketchAndItsPick) {
    add(sketch::Line{{10, 5}, {30, 5}});
    solve();
    keep_motion_analysis(SketchContext{state}, id);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).relations.motion);
    // One motion for each degree of freedom of a lone line.
    EXPECT_EQ(sketch_tab_state(state.active_session()).relations.motion->motions.size(), 4u);
    RelationsPanelRequests rq;
    // Picks are counted from 0, so this is the second of the four motions.
    rq.pick_motion = 1;
    apply_relations_panel_requests(SketchContext{state}, id, rq);
    EXPECT_EQ(sketch_tab_state(state.active_session()).relations.motion->selected, 1u);
    apply_relations_panel_requests(SketchContext{state}, id, rq);
    EXPECT_FALSE(sketch_tab_state(state.active_session()).relations.motion->selected)
        << "the same pick again clears it";

    // Each free line adds 4 degrees of freedom: 17 lines give 68, and with the first line's 4 the
    // total is 72, past the limit of 64. The call below must then drop the earlier analysis and
    // not leave it standing for a sketch it no longer fits.
    for (int i = 0; i < 17; ++i) add(sketch::Line{{0.0 + i, 50}, {3.0 + i, 52}});
    solve();
    ASSERT_EQ(underdefined_dof(sk()), 72u);
    keep_motion_analysis(SketchContext{state}, id);
    EXPECT_FALSE(sketch_tab_state(state.active_session()).relations.motion)
        << "more than 64 degrees of freedom: no analysis";
}

TEST_F(RelationsPanel, AConicWeightTheRelationsCannotHoldIsRefused) {
    const SketchEntityId conic = add(sketch::Conic{{0, 0}, {5, 10}, {10, 0}, 1.0});
    // The conic's three defining points are held by fixed points, and a fixed point sits on it.
    for (auto [role, p] : {std::pair{PointRef{conic, PointRoleKind::Start}, Vec2{0, 0}},
                           std::pair{PointRef{conic, PointRoleKind::End}, Vec2{10, 0}},
                           std::pair{PointRef{conic, sketch::PointRole::control(0)}, Vec2{5, 10}}}) {
        // The last argument makes the anchor fixed. A movable anchor would simply follow the
        // conic, and the new weight could be met by moving it.
        const SketchEntityId anchor = add(sketch::Point{p}, false, true);
        sketch::add_constraint(sk(), sketch::Coincident{role, {anchor, PointRoleKind::Position}});
    }
    // At weight 1 the middle of the conic is (0 + 2 * 10 + 0) / 4 = 5 high, so (5, 5) lies on it.
    // At weight 3 it would be (0 + 6 * 10 + 0) / 8 = 7.5 high, and the fixed point would be off
    // the curve.
    const SketchEntityId on = add(sketch::Point{{5, 5}}, false, true);
    sketch::add_constraint(sk(), sketch::PointOnCurve{{on, PointRoleKind::Position}, conic});
    solve();
    // Either state will do, because both mean that no freedom is left to absorb another weight.
    ASSERT_TRUE(std::holds_alternative<sketch::FullyConstrained>(*sk().solve_state.state) ||
                std::holds_alternative<sketch::OverConstrained>(*sk().solve_state.state));
    RelationsPanelRequests rq;
    rq.conic_weight = std::pair{conic, 3.0};
    apply_relations_panel_requests(SketchContext{state}, id, rq);
    EXPECT_EQ(state.status_text, "conic weight produced inconsistent geometry");
    // The old weight must be back exactly, not merely close to it, since a refused edit leaves no
    // undo step to recover it with.
    EXPECT_EQ(std::get<sketch::Conic>(sk().entities.at(conic).geo).weight, 1.0);
    EXPECT_EQ(undo_steps(), 0u);
}

// Draws the panel without a window on screen and reads back what it drew. A click is only
// requested: it takes effect in the next frame, and what it changed is looked up after a further
// one.
class RelationsPanelFrame : public RelationsPanel {
protected:
    // The base builds the state that frame() draws, and the fonts go in before the first frame
    // because text widths and glyphs depend on them.
    void SetUp() override {
        RelationsPanel::SetUp();
        install_fonts(ui.ctx());
    }
    // The optional callback runs before End, while this window is still the current one, so it can
    // read the window's own draw list and font.
    void frame(float width = 300, const std::function<void()>& after = {}) {
        ui.frame([&](UiContext& ctx) {
            // Applies to the next Begin, so it must come before it.
            ImGui::SetNextWindowSize(ImVec2(width, 700));
            ImGui::Begin("properties");
            // As the Properties panel draws sketch mode: the selection sections, then the panel.
            sketch_entity_properties(ctx, SketchContext{state});
            sketch_relations_panel(ctx, SketchContext{state}, id);
            if (after) after();
            ImGui::End();
        });
    }
    // Null when nothing with this exact label was drawn. Look it up again after each frame()
    // instead of keeping the pointer, since it describes the last frame only.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    TestUi ui;
};

TEST_F(RelationsPanelFrame, ParallelFromItsButtonListsTheNewRow) {
    // The slopes are 0.1 and 0.2, so the lines are not parallel to begin with.
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 7}});
    solve();
    frame();
    EXPECT_TRUE(node("Relations (0)"));
    EXPECT_TRUE(node("No constraints in this sketch."));
    EXPECT_FALSE(node("Show all relations"));

    sketch_mode(state.active_session()).sketch_selection = {a, b};
    frame();
    EXPECT_TRUE(node("No constraints on the current selection."));
    EXPECT_TRUE(node("Show all relations"));
    ASSERT_TRUE(ui.request_click("Parallel"));
    frame();
    EXPECT_EQ(state.status_text, "Added 1 Parallel relation");
    // One more frame, because the one that handled the click may have listed its rows before the
    // relation was added.
    frame();
    ASSERT_EQ(sk().constraints.size(), 1u);
    // The expected text comes from the same function that names relations elsewhere, so the test
    // does not depend on its wording.
    const std::string row = sketch::constraint_label(sk(), sk().constraints.begin()->first);
    EXPECT_TRUE(node("Relations (1)"));
    EXPECT_TRUE(node(row));
    EXPECT_TRUE(node("Delete relation " + row));

    ASSERT_TRUE(ui.request_click("Show all relations"));
    frame();
    // The rows are filtered by the selection, so showing them all means clearing it.
    EXPECT_TRUE(sketch_mode(state.active_session()).sketch_selection.empty());
    ASSERT_TRUE(ui.request_click("Delete relation " + row));
    frame();
    EXPECT_TRUE(sk().constraints.empty());
    EXPECT_EQ(last_label(), "delete relation");
}

TEST_F(RelationsPanelFrame, ALabelLongerThanItsRowGoesOnBelowInFull) {
    // "Coincident (start of Line ↔ position of Point)" in a panel as narrow as the window's own
    // Properties panel: the row once showed "…position of…", and what it relates was lost.
    const SketchEntityId line = add(sketch::Line{{0, 0}, {10, 0}});
    const SketchEntityId point = add(sketch::Point{{0, 0}});
    sketch::add_constraint(sk(), sketch::Coincident{start(line), {point, PointRoleKind::Position}});
    solve();
    // Plain copies of the position and texture coordinates, since ImGui reuses its draw lists from
    // one frame to the next.
    struct Vertex {
        ImVec2 pos, uv;
    };
    std::vector<Vertex> drawn;
    ImVec2 dots;  // the ellipsis glyph's U0, V0
    ImVec2 white;
    float line_height = 0;
    frame(230, [&] {
        const ImDrawList* list = ImGui::GetWindowDrawList();
        for (const ImDrawVert& v : list->VtxBuffer) drawn.push_back({v.pos, v.uv});
        // The variant without fallback returns null for a missing glyph. The ordinary lookup would
        // give a substitute, and the search for an ellipsis would then compare against the wrong
        // one.
        const ImFontGlyph* g = ImGui::GetFont()->FindGlyphNoFallback(0x2026);
        // A failure here leaves only this lambda, not the test, so the values below would keep
        // their zeros.
        ASSERT_NE(g, nullptr);
        dots = {g->U0, g->V0};
        // Filled shapes such as a row's background take their texture coordinates from this one
        // white pixel, which tells them apart from letters.
        white = ImGui::GetIO().Fonts->TexUvWhitePixel;
        line_height = ImGui::GetTextLineHeight();
    });
    const AccessNode* row = nullptr;
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::ListItem && n.label.starts_with("Coincident")) row = &n;
    ASSERT_TRUE(row && row->bounds);
    const AccessBounds& b = *row->bounds;
    // A precondition: if the label fitted on one line, the checks below would pass without any
    // wrapping.
    ASSERT_GT(ImGui::CalcTextSize(row->label.c_str()).x, b.right - b.left) << "the label is longer than its row";
    EXPECT_GT(b.bottom - b.top, 1.5f * line_height) << "the row takes a second line";

    // The glyphs drawn over the row's lines stay inside the row, and none is an ellipsis.
    std::size_t glyph_corners = 0;
    for (const Vertex& v : drawn) {
        // Drops what lies above, below or left of the row, but not what lies to the right. Text
        // running past the right edge must stay in to be caught by the check on b.right.
        if (v.pos.y < b.top || v.pos.y > b.bottom || v.pos.x < b.left) continue;
        if (std::abs(v.uv.x - white.x) < 1e-6f && std::abs(v.uv.y - white.y) < 1e-6f) continue;
        // Only the corner of a glyph's quad that carries U0 and V0 can match, and that one is
        // enough to find an ellipsis.
        EXPECT_FALSE(std::abs(v.uv.x - dots.x) < 1e-6f && std::abs(v.uv.y - dots.y) < 1e-6f) << "an ellipsis";
        EXPECT_LE(v.pos.x, b.right + 1) << "a glyph past the row's edge";
        ++glyph_corners;
    }
    // Each glyph is a quad of four vertices and spaces draw none, so 38 glyphs make 152 corners.
    // This also keeps the loop from passing with nothing drawn.
    EXPECT_GE(glyph_corners, 4u * 38u) << "the 38 letters and signs of the label are drawn";
}

TEST_F(RelationsPanelFrame, ARowShowsItsBadgeAndSaysWhatItIsAndWhatItIsTaggedWith) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 0}});
    const ConstraintId level = sketch::add_constraint(sk(), sketch::Horizontal{start(a), end(a)});
    const ConstraintId length = sketch::add_constraint(sk(), sketch::Distance{start(a), end(a), 10});
    // Marked as driven so that the hover text has something to add after the label.
    sk().driven.insert(length);
    solve();
    frame(600);
    // The role is compared as well as the label, so that only the list row counts and not some
    // other node with the same text. Null when the relation has no row.
    const auto row = [&](const ConstraintId& relation) -> const AccessNode* {
        const std::string label = sketch::constraint_label(sk(), relation);
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::ListItem && n.label == label) return &n;
        return nullptr;
    };
    const AccessNode* geometric = row(level);
    const AccessNode* dimension = row(length);
    ASSERT_TRUE(geometric && geometric->bounds && dimension && dimension->bounds);

    // The hover text names the relation, then explains its badge; a dimension has no badge.
    EXPECT_EQ(geometric->description, sketch::constraint_label(sk(), level) +
                                          "\nHorizontal relation\nthe line stays level with the sketch X axis\n\n"
                                          "Click to select it; Delete removes it.");
    EXPECT_EQ(dimension->description, sketch::constraint_label(sk(), length) + " (driven)");
    // The badge stands in a 16-point square before the label, which starts that much further in.
    EXPECT_NEAR(geometric->bounds->left - dimension->bounds->left, 16.0 + ImGui::GetStyle().ItemSpacing.x, 0.5);
}

TEST(OtherRelations, ListsWhatDoesNotApplyInItsOwnOrder) {
    using C = RelationCommand;
    // Parallel is passed first and comes out last: the result follows a fixed order, not the
    // caller's.
    EXPECT_EQ(offered_relation_commands({C::Parallel, C::Horizontal, C::Midpoint, C::OnLine}),
              (std::vector{C::Horizontal, C::OnLine, C::Midpoint, C::Parallel}))
        << "the ones that apply come in the same order";
    // The complement of what is passed in, so a command is offered in one of the two places and
    // never in both.
    EXPECT_EQ(other_relation_commands({C::Horizontal, C::Vertical}),
              (std::vector{C::Coincident, C::OnLine, C::OnCurve, C::Midpoint, C::Parallel, C::Perpendicular,
                           C::Collinear, C::Tangent, C::Equal, C::Concentric, C::Symmetric}));
    EXPECT_TRUE(other_relation_commands({kRelationCommands.begin(), kRelationCommands.end()}).empty());
}

TEST_F(RelationsPanelFrame, OtherRelationsAreDisabledAndSayWhatTheyNeed) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}});
    solve();
    // One line is enough for Horizontal, while Perpendicular needs a second, so this selection
    // gives one enabled and one disabled button.
    sketch_mode(state.active_session()).sketch_selection = {a};
    frame();
    ASSERT_TRUE(node("Horizontal"));
    EXPECT_FALSE(node("Horizontal")->disabled);
    EXPECT_FALSE(node("Perpendicular")) << "\"Other relations\" starts closed";
    ASSERT_TRUE(ui.request_click("Other relations"));
    // The first frame takes the click that opens the section, and the second draws the buttons
    // inside it.
    frame();
    frame();
    ASSERT_TRUE(node("Perpendicular"));
    EXPECT_TRUE(node("Perpendicular")->disabled);
    (void)ui.request_click("Perpendicular");
    // Gives the click its chance to act; without this frame, the empty relation list would prove
    // nothing.
    frame();
    EXPECT_TRUE(sk().constraints.empty()) << "a disabled button adds nothing";
}

TEST_F(RelationsPanelFrame, RevolveAxisMarkedAndCleared) {
    const SketchEntityId axis = add(sketch::Line{{0, -10}, {0, 10}}, true);
    solve();
    sketch_mode(state.active_session()).sketch_selection = {axis};
    frame();
    EXPECT_TRUE(node("Revolve axis"));
    ASSERT_TRUE(ui.request_click("Mark as Axis"));
    frame();
    // The sketch holds a single axis by entity id, not a flag on the line.
    EXPECT_EQ(sk().revolve_axis, axis);
    EXPECT_EQ(state.status_text, "Revolve axis marked");
    EXPECT_EQ(last_label(), "mark revolve axis");
    // Drawn again so that the button's text follows the mark just made.
    frame();
    EXPECT_TRUE(node("Unmark as Axis"));
    ASSERT_TRUE(ui.request_click("Clear Axis"));
    frame();
    EXPECT_FALSE(sk().revolve_axis);
    EXPECT_EQ(state.status_text, "Revolve axis cleared");
    // Marking and clearing are one undo step each.
    EXPECT_EQ(undo_steps(), 2u);
}

TEST_F(RelationsPanel, AConicWeightLandsAsOneStep) {
    // Nothing relates the conic, so no relation stands in the way of the new weight, unlike in the
    // refused case above.
    const SketchEntityId conic = add(sketch::Conic{{0, 0}, {5, 10}, {10, 0}, 0.5});
    solve();
    RelationsPanelRequests rq;
    rq.conic_weight = std::pair{conic, 0.8};
    apply_relations_panel_requests(SketchContext{state}, id, rq);
    EXPECT_EQ(state.status_text, "Conic weight updated");
    // An exact comparison: the solve that follows the edit must take the weight as given and not
    // adjust it.
    EXPECT_EQ(std::get<sketch::Conic>(sk().entities.at(conic).geo).weight, 0.8);
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EQ(last_label(), "edit conic weight");
}

}  // namespace
}  // namespace cad::ui
