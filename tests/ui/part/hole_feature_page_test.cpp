// A hole's pages in the real frame on a part rebuilt by the real kernel (a 10 x 10 x 5 block
// below the top plane, a positions sketch on that plane with one centre):
// - the draft the finished positions open follows the wizard's state every frame: a size picked
//   on the Type step becomes the draft's kind and wizard, and OK adds the hole;
// - the Positions step counts the centres and says what "Edit Positions" is for; the button goes
//   back to the positions sketch;
// - an existing hole's page: it names the hole's specification; a fit picked in its list opens
//   the edit with the new clearance and a new specification line, the part waits for Accept,
//   which records one "edit feature" step;
// - a hole of no standard size that changes type keeps its diameter and takes the M6 values of
//   the new type (counterbore 11 x 6, countersink 11 at 90 degrees, the M6 tapping).
// - a tapped hole stored without a standard size (an older file) shows and keeps its own thread
//   when another of its values is edited.
#include <gtest/gtest.h>

#include <numbers>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_page_hooks.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {
namespace {

// Each test sets up editor state directly, presses controls by their visible label, and then reads
// the outcome from app.state or from the labels drawn. dir is declared before app, so it is
// destroyed after it: the rebuilt state was created under that directory's path.
class HoleFeaturePage : public ::testing::Test {
protected:
    void SetUp() override {
        install_fonts(ui.ctx());
        Document part;
        sketch::Sketch outline = sketch::new_sketch();
        sketch::add_corner_rectangle(outline, {0, 0}, {10, 10});
        // The id is made before the node is stored because the extrude below refers to its sketch
        // by this id, not by pointer.
        const SketchId block_sketch = SketchId::new_id();
        part.sketches.emplace(block_sketch, SketchNode{.name = "Sketch1",
                                                       .sketch = std::move(outline),
                                                       .plane = plane_ref::Reference{RefPlane::XY},
                                                       .visible = false});
        ExtrudeBoss block;
        block.sketch = block_sketch;
        block.distance = 5;
        // Reversed, the 5 mm extrusion runs below the sketch plane, so the block's top face lies
        // in that plane. The positions sketch uses the same plane and its centre therefore sits on
        // the face.
        block.reverse = true;
        insert_feature_node(part, "Boss-Extrude1", std::move(block));
        sketch::Sketch centres = sketch::new_sketch();
        // The only centre, in the middle of the 10 x 10 outline. The Positions step must count
        // exactly this one, so another point here would change the expected text "1 hole center
        // defined".
        sketch::add_entity(centres, {sketch::Point{{5, 5}}});
        positions = SketchId::new_id();
        part.sketches.emplace(positions, SketchNode{.name = "Sketch2",
                                                    .sketch = std::move(centres),
                                                    .plane = plane_ref::Reference{RefPlane::XY},
                                                    .visible = false});
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        // This replaces the whole state the app started with. The page hooks and the feature_pages
        // flag are set on app.state afterwards, since the assignment would overwrite anything set
        // earlier.
        app.state = std::move(*rebuilt);
        install_feature_tree_services(app.services);
        install_feature_page_hooks(app.state);
        app.state.edit_hooks.feature_pages = true;
        frame();
    }
    // Runs one full application update, then waits for the model to settle, so a rebuild caused by
    // the frame is done before the next check. A failed ASSERT leaves only this helper; the
    // calling test carries on.
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
        ASSERT_TRUE(cad::test::settle(app.state));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Fails with the label's name if the click cannot be requested. The two frames afterwards let
    // the page react and be drawn again before the caller looks at state or labels.
    void click(std::string_view name) {
        ASSERT_TRUE(ui.request_click(name)) << name;
        frames(2);
    }
    // The order matters: the frames run by the first click draw the opened list, and only then can
    // its entry be found by label.
    void pick(std::string_view box, std::string_view entry) {
        click(box);
        click(entry);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    std::size_t undo_count() const { return app.state.active_session().part_history().undo_entries.size(); }

    cad::test::TempDir dir;
    CadApp app;
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    SketchId positions;
};

TEST_F(HoleFeaturePage, TheDraftFollowsTheTypeStepAndOkAddsTheHole) {
    // Starts from the default wizard state, so the size and fit checked later come from this
    // test's single pick and the defaults.
    part_tab_state(app.state.active_session()).hole_wizard = hole_wizard_state_default();
    app.state.active_session().part_mode->hole_positions_step = true;
    ASSERT_TRUE(start_feature_preview(app.state, ProfileCommandKind::HoleWizard, positions));
    frames(2);
    const AccessNode* count = node("1 hole center defined");
    const AccessNode* hint = node("Return to the positions sketch to add centers or dimension them from the Origin.");
    const AccessNode* edit = node("Edit Positions");
    ASSERT_TRUE(count && hint && edit);
    // A lower order means the label was drawn earlier, so the two comparisons together prove the
    // sequence count, hint, button.
    EXPECT_LT(count->order, hint->order);
    EXPECT_LT(hint->order, edit->order) << "the hint says what the button is for, above it";
    click("Hole Wizard: Type page");
    pick("Hole size", "M4");
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).draft());
    const Hole& draft = std::get<Hole>(part_live_tab(app.state.active_session().wings).draft()->definition);
    // M4 with the Normal fit gives a 4.5 mm clearance hole. Only the size was picked; the ISO
    // metric standard and the fit come from the default wizard state.
    EXPECT_EQ(draft.kind, HoleKind(hole_kind::Through{4.5}));
    EXPECT_EQ(draft.wizard, (HoleWizardSpec{HoleStandard::IsoMetric, "M4", ClearanceFit::Normal, std::nullopt}));

    // From here the hole is read from the part's feature list instead of the draft. The block is
    // the first feature, so accepting one hole makes two and the new one is at the back.
    click("Accept feature");
    ASSERT_EQ(app.state.active_session().part.features.size(), 2u);
    const auto& hole = std::get<Hole>(app.state.active_session().part.features.back().def);
    EXPECT_EQ(hole.kind, HoleKind(hole_kind::Through{4.5}));
    EXPECT_EQ(hole.sketch, positions);
}

// Leaving through the button must discard the open draft as well as switch modes; the "Finish
// Positions" label shows that the sketch's own controls are back on screen.
TEST_F(HoleFeaturePage, EditPositionsGoesBackToTheSketch) {
    app.state.active_session().part_mode->hole_positions_step = true;
    ASSERT_TRUE(start_feature_preview(app.state, ProfileCommandKind::HoleWizard, positions));
    frames(2);
    click("Edit Positions");
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).draft());
    EXPECT_TRUE(hole_positions_mode(*app.state.active_session().part_mode));
    EXPECT_NE(node("Finish Positions"), nullptr);
}

TEST_F(HoleFeaturePage, AFitPickedOnAnExistingHoleIsOneEditStep) {
    // Inserted straight into the part rather than through the wizard, so the test starts with a
    // finished hole. The frame that follows lets the part rebuild before the hole is selected.
    const FeatureId id = insert_feature_node(
        app.state.active_session().part, "Hole1",
        Hole{.sketch = positions,
             .kind = hole_kind::Through{3.4},
             .wizard = HoleWizardSpec{HoleStandard::IsoMetric, "M3", ClearanceFit::Normal, std::nullopt}});
    frame();
    app.state.active_session().selection = {SelectionItem::feature(id)};
    frames(2);
    ASSERT_NE(node("Hole size"), nullptr) << "the selected hole shows its page";
    EXPECT_EQ(node("Hole size")->value, "M3");
    EXPECT_NE(node("ISO metric M3 Normal fit"), nullptr) << "the hole's specification";
    // Counted after the hole is inserted and selected, so the later difference of one measures the
    // accepted edit alone.
    const std::size_t before = undo_count();
    pick("Hole fit", "Loose");
    EXPECT_NE(node("ISO metric M3 Loose fit"), nullptr) << "the specification follows the edit";
    // A change to an existing feature is held in record_edit(), while a new feature is held in
    // draft(). M3 goes from 3.4 mm at Normal to 3.6 mm at Loose there, and the stored hole keeps
    // 3.4 until Accept.
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
    const Hole& edited = std::get<Hole>(part_live_tab(app.state.active_session().wings).record_edit()->definition);
    EXPECT_EQ(edited.kind, HoleKind(hole_kind::Through{3.6}));
    ASSERT_TRUE(edited.wizard);
    EXPECT_EQ(edited.wizard->fit, ClearanceFit::Loose);
    EXPECT_EQ(std::get<Hole>(find_feature(app.state.active_session().part, id)->def).kind,
              HoleKind(hole_kind::Through{3.4}))
        << "the part waits for Accept";

    click("Accept feature");
    EXPECT_EQ(std::get<Hole>(find_feature(app.state.active_session().part, id)->def).kind,
              HoleKind(hole_kind::Through{3.6}));
    ASSERT_EQ(undo_count(), before + 1);
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.back().label, "edit feature");
}

// The holes here carry no wizard data, only a 7.5 mm diameter, so the new type has no size to look
// up. The diameter must survive while the head dimensions come from M6; the angle is in radians,
// pi / 2 being 90 degrees.
TEST_F(HoleFeaturePage, ACustomHoleChangingTypeKeepsItsDiameterAndStartsFromM6) {
    const struct {
        std::string_view type;
        HoleKind expected;
    } cases[] = {
        {"Counterbore",
         hole_kind::Counterbore{.diameter = 7.5, .depth_or_through = {}, .cb_diameter = 11, .cb_depth = 6}},
        {"Countersink",
         hole_kind::Countersink{
             .diameter = 7.5, .depth_or_through = {}, .cs_diameter = 11, .cs_angle = std::numbers::pi / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const FeatureId id = insert_feature_node(app.state.active_session().part, "Hole1",
                                                 Hole{.sketch = positions, .kind = hole_kind::Through{7.5}});
        frame();
        app.state.active_session().selection = {SelectionItem::feature(id)};
        frames(2);
        click(c.type);
        ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
        EXPECT_EQ(std::get<Hole>(part_live_tab(app.state.active_session().wings).record_edit()->definition).kind,
                  c.expected);
        // The edit is closed without accepting and the selection cleared before the hole is
        // removed, because both refer to it. The next case then starts with the block alone.
        part_live_tab(app.state.active_session().wings).close_edit();
        app.state.active_session().selection.clear();
        app.state.active_session().part.features.pop_back();
        frame();
    }

    const FeatureId id = insert_feature_node(app.state.active_session().part, "Hole1",
                                             Hole{.sketch = positions, .kind = hole_kind::Through{7.5}});
    frame();
    app.state.active_session().selection = {SelectionItem::feature(id)};
    frames(2);
    click("Tapped");
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
    // get_if returns null for another kind of hole, so a wrong type fails the check below instead
    // of throwing.
    const auto* tapped = std::get_if<hole_kind::Tapped>(
        &std::get<Hole>(part_live_tab(app.state.active_session().wings).record_edit()->definition).kind);
    ASSERT_NE(tapped, nullptr);
    EXPECT_EQ(tapped->thread.designation, "M6x1.0");
    // Unlike the two cases above, the 7.5 mm is not kept: the drill follows from the thread, 6 mm
    // less the 1.0 mm pitch, which gives 5.0.
    EXPECT_DOUBLE_EQ(tapped->tap_drill, 5.0);
}

TEST_F(HoleFeaturePage, ATappedHoleWithoutAStandardSizeKeepsItsThread) {
    // A thread of the metric table, and one that no row names.
    const struct {
        ThreadSpec thread;
        // The line the page must show for the stored thread. An empty text skips that check, as
        // for M7x1, where only the edited values are compared.
        std::string_view summary;
    } cases[] = {
        {{HoleStandard::IsoMetric, ThreadForm::Straight, "M10x1.5", 10, 1.5},
         "M10x1.5  |  8.40 mm  |  depth controlled"},
        {{HoleStandard::IsoMetric, ThreadForm::Straight, "M7x1", 7, 1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread.designation);
        const FeatureId id = insert_feature_node(
            app.state.active_session().part, "Hole1",
            Hole{.sketch = positions,
                 .kind = hole_kind::Tapped{
                     .tap_drill = 8.4, .thread = c.thread, .thread_depth = 12, .drill_depth = 16, .cosmetic = true}});
        frame();
        app.state.active_session().selection = {SelectionItem::feature(id)};
        frames(2);
        if (!c.summary.empty()) {
            EXPECT_NE(node(c.summary), nullptr) << "the page names the stored thread";
        }
        // Switches the cosmetic flag from true to false. It stands for an edit unrelated to the
        // thread, so the thread, drill and both depths must come through unchanged.
        click("Cosmetic thread");
        ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
        const Hole& edited = std::get<Hole>(part_live_tab(app.state.active_session().wings).record_edit()->definition);
        const auto* tapped = std::get_if<hole_kind::Tapped>(&edited.kind);
        ASSERT_NE(tapped, nullptr);
        EXPECT_EQ(tapped->thread, c.thread);
        EXPECT_DOUBLE_EQ(tapped->tap_drill, 8.4);
        EXPECT_EQ(tapped->thread_depth, 12.0);
        EXPECT_EQ(tapped->drill_depth, 16.0);
        EXPECT_FALSE(tapped->cosmetic);
        // The 8.4 mm drill differs from diameter less pitch in both cases, 10 - 1.5 = 8.5 and 7 -
        // 1 = 6, so the edit must not attach a wizard size to the hole.
        EXPECT_FALSE(edited.wizard) << "a drill of no standard size names no size";
        part_live_tab(app.state.active_session().wings).close_edit();
        app.state.active_session().selection.clear();
        // Removes the hole just added, which is the last feature, so the second thread is tested
        // on the same bare block.
        app.state.active_session().part.features.pop_back();
        frame();
    }
}

}  // namespace
}  // namespace cad::ui
