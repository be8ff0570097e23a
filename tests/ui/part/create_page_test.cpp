// The page of a feature being created, in the real frame with the real kernel previewing:
// - an Extrude draft opens as "Extrude1 (new)"; each changed depth asks for one preview, a frame
//   in which nothing changed asks for none, and the part stays untouched while the user types;
// - OK adds the feature as one "add feature" step and hides its sketch; Cancel adds nothing;
// - a failing depth takes the preview down and OK refuses, keeping the page; a text the depth
//   refuses keeps OK unavailable with the feature, the field and the reason until a text reads;
// - older extrude flags fold into end conditions on the first frame;
// - the failure line shows under the page only where the panel does not show it (assembly mode);
// - kinds without a create page close it (Move Face among them); the Loft, Revolve, Sweep and
//   Base Flange blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "support/rebuilt_block.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_page_hooks.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Runs the whole application on a part with one closed rectangle, Sketch1, and no features. Tests
// open a draft with open(), change it through requests or direct calls, and compare the draft, the
// part and the undo history, which are three separate places.
class CreatePage : public ::testing::Test {
protected:
    // The order matters: the fonts are installed before the first frame, and the page hooks are
    // installed on app.state after the rebuilt state has replaced it. The final frame lets tests
    // start from an interface that has already been drawn.
    void SetUp() override {
        install_fonts(ui.ctx());
        Document part;
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {0, 0}, {10, 5});
        // The id is kept in the fixture because the part is moved away below, while boss() and the
        // tests still need to name the sketch.
        sketch = SketchId::new_id();
        part.sketches.emplace(sketch, SketchNode{.name = "Sketch1",
                                                 .sketch = std::move(s),
                                                 .plane = plane_ref::Reference{RefPlane::XY},
                                                 .visible = true});
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        // Guards the dereference that follows. A fatal failure in SetUp also keeps the test body
        // from running.
        ASSERT_TRUE(rebuilt);
        app.state = std::move(*rebuilt);
        install_feature_tree_services(app.services);
        install_feature_page_hooks(app.state);
        frame();
    }
    // The state is settled after every drawn frame, and a failure to settle fails the test. A test
    // that must see what an action left behind before that calls the action directly and draws no
    // frame after it.
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
        ASSERT_TRUE(cad::test::settle(app.state));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The definition is taken by value, so a test can change its own object and open it again.
    // Opening while another draft is on the page replaces that draft, which several tests use to
    // run through cases.
    void open(FeatureDef def, std::string name) {
        open_property_manager(PartContext{app.state}, std::move(def), std::move(name));
        frames(2);
    }
    // Searches by label alone, whatever the role of the node, and gives null when there is none.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // Counts requests, not finished previews. Opening a page already makes requests, so compare
    // with a value taken earlier and not with zero.
    std::uint64_t previews() const { return app.state.active_session().preview_generations.requested; }
    std::size_t undo_count() const { return app.state.active_session().part_history().undo_entries.size(); }
    // Fields other than the sketch and the depth keep their defaults. The depth is not checked
    // here, so 0 can be used to get a draft that fails its check.
    ExtrudeBoss boss(double depth) const {
        ExtrudeBoss b;
        b.sketch = sketch;
        b.distance = depth;
        return b;
    }

    // Declared before the application, so it is destroyed after it; SetUp puts the application
    // data inside.
    cad::test::TempDir dir;
    CadApp app;
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    SketchId sketch;
};

TEST_F(CreatePage, EachChangedDepthPreviewsOnceAndOkAddsOneStep) {
    open(boss(10), "Extrude1");
    EXPECT_NE(node("Extrude1 (new)"), nullptr);
    EXPECT_NE(node("Extrude1: preview only until accepted"), nullptr);
    ASSERT_TRUE(app.state.active_session().preview_display()) << "the draft is previewed by the real kernel";
    // The baseline is taken after the page has opened and settled, so later differences come from
    // the test's own input.
    const std::uint64_t first = previews();
    frames(4);
    EXPECT_EQ(previews(), first) << "nothing changed: no preview asked";

    // This only queues the new text; the next frame applies it. That one frame is enough to change
    // the draft and ask for the preview.
    ASSERT_TRUE(ui.request_set_value("Distance", "25"));
    frame();
    EXPECT_EQ(previews(), first + 1);
    EXPECT_EQ(std::get<ExtrudeBoss>(part_live_tab(app.state.active_session().wings).draft()->definition).distance,
              25.0);
    EXPECT_TRUE(app.state.active_session().part.features.empty()) << "typing never writes the part";
    EXPECT_EQ(undo_count(), 0u);
    frames(4);
    // The count is still one above the baseline after four idle frames, so the changed depth is
    // not requested again.
    EXPECT_EQ(previews(), first + 1);

    ASSERT_TRUE(ui.request_click("Accept feature"));
    frames(2);
    ASSERT_EQ(app.state.active_session().part.features.size(), 1u);
    EXPECT_EQ(app.state.active_session().part.features[0].name, "Extrude1");
    EXPECT_EQ(std::get<ExtrudeBoss>(app.state.active_session().part.features[0].def).distance, 25.0);
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.back().label, "add feature");
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).draft());
    // Hiding the sketch belongs to the same step as adding the feature: the undo history above
    // holds one entry, not two.
    EXPECT_FALSE(app.state.active_session().part.sketches.at(sketch).visible) << "the profile sketch is hidden";
}

TEST_F(CreatePage, OkSaysWhatItCreated) {
    open(boss(10), "Extrude1");
    const auto target = current_edit_target(ConstSketchContext{app.state});
    ASSERT_TRUE(target);
    // The action is called directly instead of clicking OK, because a click needs a frame, and the
    // rebuild could then replace the text before it is read.
    handle_panel_action(app.state, *target);
    EXPECT_EQ(app.state.status_text, "Extrude1 created") << "until the rebuild reports on the line";
}

TEST_F(CreatePage, CancelAddsNothing) {
    open(boss(10), "Extrude1");
    ASSERT_TRUE(ui.request_click("Cancel feature"));
    frames(2);
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).draft());
    // The preview must go together with the draft, or the model view would keep a source for a
    // feature that was given up.
    EXPECT_FALSE(app.state.active_session().preview_source);
    EXPECT_TRUE(app.state.active_session().part.features.empty());
    EXPECT_EQ(undo_count(), 0u);
}

// Zero can be read as a number, so it reaches the draft and fails the check of the definition. A
// text that is no number is refused earlier, by the field, and gives another message.
TEST_F(CreatePage, AFailingDepthTakesThePreviewDownAndOkKeepsThePage) {
    open(boss(10), "Extrude1");
    ASSERT_TRUE(ui.request_set_value("Distance", "0"));
    frames(2);
    EXPECT_FALSE(app.state.active_session().preview_source) << "no preview of a definition that fails its check";
    const auto target = current_edit_target(ConstSketchContext{app.state});
    ASSERT_TRUE(target);
    // The check returns the reason for a refusal and is empty when OK may go ahead, so true here
    // means refused.
    EXPECT_TRUE(edit_target_accept_check(app.state, *target)) << "OK is disabled with the reason";
    // Calling the action directly goes past the disabled button, which shows that the action makes
    // its own check.
    handle_panel_action(app.state, *target);
    EXPECT_TRUE(part_live_tab(app.state.active_session().wings).draft()) << "a refused OK keeps the page";
    EXPECT_TRUE(app.state.status_text.starts_with("Cannot create: ")) << app.state.status_text;
    EXPECT_EQ(undo_count(), 0u);
}

TEST_F(CreatePage, ATextTheDepthRefusesKeepsOkUnavailableUntilATextReads) {
    open(boss(10), "Extrude1");
    // The target is taken once and used for the whole test. It names the page being edited, while
    // each check reads the state of that moment.
    const auto target = current_edit_target(ConstSketchContext{app.state});
    ASSERT_TRUE(target);
    ASSERT_TRUE(ui.request_set_value("Distance", "abc"));
    frames(2);
    EXPECT_EQ(edit_target_accept_check(app.state, *target), "Extrude1 Distance: 'abc' is not a number");
    // The draft keeps the last depth that could be read, 10. Without the block on OK, a feature 10
    // deep would be built while the field shows abc.
    EXPECT_EQ(std::get<ExtrudeBoss>(part_live_tab(app.state.active_session().wings).draft()->definition).distance,
              10.0);
    handle_panel_action(app.state, *target);  // Enter comes this way too
    EXPECT_EQ(app.state.status_text, "Cannot accept: Extrude1 Distance: 'abc' is not a number");
    EXPECT_TRUE(app.state.active_session().part.features.empty())
        << "nothing is built from the depth the field no longer shows";

    // A unit in the text is converted: 1 in is stored as 1 x 25.4 = 25.4. The readable text also
    // lifts the block left by abc.
    ASSERT_TRUE(ui.request_set_value("Distance", "1 in"));
    frames(2);
    EXPECT_FALSE(edit_target_accept_check(app.state, *target));
    handle_panel_action(app.state, *target);
    ASSERT_EQ(app.state.active_session().part.features.size(), 1u);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(app.state.active_session().part.features[0].def).distance, 25.4);
}

TEST_F(CreatePage, TheFailureLineShowsUnderThePageOnlyWhereThePanelDoesNot) {
    open(boss(0), "Extrude1");
    // Draws the page body alone in its own window, without the panel around it, so a failure line
    // found afterwards can only come from the page.
    const auto draw_page = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("page");
            feature_pm_page_b(ctx, app.state);
            ImGui::End();
        });
    };
    const auto failure_line = [&] {
        // Only the beginning of the label is compared; the reason that follows it may change
        // without breaking this test.
        return std::ranges::any_of(ui.access().nodes(),
                                   [](const AccessNode& n) { return n.label.starts_with("Cannot create: "); });
    };
    draw_page();
    EXPECT_FALSE(failure_line()) << "the panel shows it above the page";
    // The draft stays the same and still fails with depth 0; the mode is the one thing that
    // differs between the two drawings.
    app.state.active_session().editor_mode = EditorMode::Assembly;
    draw_page();
    EXPECT_TRUE(failure_line());
}

TEST_F(CreatePage, OlderExtrudeFlagsFoldIntoEndConditionsOnTheFirstFrame) {
    ExtrudeBoss symmetric = boss(10);
    symmetric.symmetric = true;
    open(symmetric, "Extrude1");
    // The reference leads into the current draft and must not be read after the next open(), which
    // replaces that draft. The same holds for t below.
    const auto& b = std::get<ExtrudeBoss>(part_live_tab(app.state.active_session().wings).draft()->definition);
    // The end was left at its default, so the symmetric flag turns it into MidPlane. The flag is
    // then cleared, so the same fact is not held in two places.
    EXPECT_TRUE(std::holds_alternative<extrude_end::MidPlane>(b.end));
    EXPECT_FALSE(b.symmetric);

    ExtrudeBoss through = boss(10);
    through.symmetric = true;
    // An end that is already set wins over the old flag: ThroughAll stays, and the flag is dropped
    // without effect.
    through.end = extrude_end::ThroughAll{};
    open(through, "Extrude1");
    const auto& t = std::get<ExtrudeBoss>(part_live_tab(app.state.active_session().wings).draft()->definition);
    EXPECT_TRUE(std::holds_alternative<extrude_end::ThroughAll>(t.end)) << "only a Blind end changes";
    EXPECT_FALSE(t.symmetric);

    ExtrudeCut cut;
    cut.sketch = sketch;
    cut.distance = 5;
    cut.through_all = true;
    // With the second direction on, through_all covers both sides, so end and end_2 both become
    // ThroughAll.
    cut.direction_2 = true;
    open(cut, "Cut-Extrude1");
    const auto& c = std::get<ExtrudeCut>(part_live_tab(app.state.active_session().wings).draft()->definition);
    EXPECT_TRUE(std::holds_alternative<extrude_end::ThroughAll>(c.end));
    EXPECT_TRUE(std::holds_alternative<extrude_end::ThroughAll>(c.end_2));
    EXPECT_FALSE(c.through_all);
}

TEST_F(CreatePage, KindsWithoutACreatePageCloseIt) {
    // The loop variable is a copy, because the elements of an initializer list are constant and
    // open() takes its own value.
    for (FeatureDef def :
         {FeatureDef(Helix{}), FeatureDef(LinearPattern{}), FeatureDef(ReferencePlane{}), FeatureDef(MoveFace{})}) {
        open(def, "X1");
        // The two frames drawn by open() are enough for the page to close itself. The index
        // printed on failure tells which kind stayed open.
        EXPECT_FALSE(part_live_tab(app.state.active_session().wings).draft()) << def.index();
    }
}

TEST_F(CreatePage, LoftRevolveSweepAndBaseFlangeBlocks) {
    Loft loft;
    // The label counts entries, not different sketches: one sketch used twice and one unknown id
    // make 3. The unknown id gets a line of its own instead of being skipped.
    loft.sketches = {sketch, SketchId::new_id(), sketch};
    open(loft, "Loft1");
    EXPECT_NE(node("3 profile sketches"), nullptr);
    EXPECT_NE(node("(missing sketch)"), nullptr);

    Revolve revolve;
    revolve.sketch = sketch;
    revolve.angle = 3.0;
    revolve.cut = true;
    open(revolve, "Revolve1");
    EXPECT_NE(node("Revolved Cut"), nullptr);
    EXPECT_EQ(node("Merge into existing body"), nullptr) << "a cut merges nothing";
    // The same object is opened again with one flag changed, so the merge choice depends on the
    // cut alone.
    revolve.cut = false;
    open(revolve, "Revolve1");
    EXPECT_NE(node("Merge into existing body"), nullptr);
    // The axis reads in the part's units, as the Edit Feature page reads it.
    app.state.active_session().part.units = UnitSystem::Inches;
    // The origin is held in millimetres, so 25.4 reads as 25.4 / 25.4 = 1 in. The direction (0, 1)
    // makes the line vertical, which is why x alone describes its position.
    revolve.axis_origin = {25.4, 0};
    revolve.axis_dir = {0, 1};
    open(revolve, "Revolve1");
    EXPECT_NE(node("Axis: vertical line at x = 1 in"), nullptr);
    // Set back so that the sweep and flange blocks below run in the units the test started with.
    app.state.active_session().part.units = UnitSystem::Millimeters;

    Sweep sweep;
    // A new id that the part does not contain, so the profile is missing; the path is left unset
    // as well. Both gaps must be reported without closing the page.
    sweep.profile_sketch = SketchId::new_id();
    open(sweep, "Sweep1");
    EXPECT_NE(node("Profile sketch"), nullptr);
    EXPECT_NE(node("(missing sketch)"), nullptr);
    EXPECT_NE(node("No path: a sweep needs a path sketch or a helix"), nullptr);
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).draft()) << "the page still draws and stays open";

    BaseFlange flange;
    flange.sketch = sketch;
    open(flange, "Base-Flange1");
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).draft());
    // These values are held by the draft beside its definition; the flange itself was given
    // nothing but a sketch. The comparison covers the whole struct, so a change to one default
    // shows up here.
    const SheetParams expected{.thickness_mm = 1.0,
                               .bend_radius_mm = 1.0,
                               .k_factor = 0.44,
                               .relief = Relief::Rect,
                               .relief_width_mm = 1.0,
                               .relief_depth_mm = 1.0};
    EXPECT_EQ(part_live_tab(app.state.active_session().wings).draft()->sheet_params, expected)
        << "seeded from the defaults on the first frame";
}

}  // namespace
}  // namespace cad::ui
