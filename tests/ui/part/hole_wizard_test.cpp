// The Hole Wizard's pages and panes in a real toolkit frame, driven through their accessible names:
// - the standard rows: the pipe standard only for tapped holes, no fit for NPT, the series list
//   without the series a size lacks, a size pick refilling the diameter, "Custom" applying the
//   current size again;
// - the type row and end-condition combo: tapped holes show none and a "depth controlled"
//   summary; Blind / Through of the thread depth; the countersink angle held at 179 degrees while
//   the slot angle is free;
// - the step tabs' palette and looks, and a click on the active tab keeping the step;
// - the recess carry-over and the highlighted recess button;
// - the positions page: "Finish Positions" disabled without a centre, the hint naming a slot only
//   for slots; the reference lists;
// - an existing hole's edit rows writing kind and wizard back.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include <imgui.h>

#include "features/hole_sizes.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/part/hole_lists.h"
#include "ui/part/hole_panes.h"
#include "ui/part/hole_wizard.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {
namespace {

// The state holds angles in radians while the Angle field is typed in degrees, so expected values
// go through this factor: 179 degrees is about 3.124 rad.
constexpr double kRadPerDeg = std::numbers::pi / 180;

// Keeps one interface and one wizard state across the frames of a test. A requested click or value
// only takes effect while the next frame is drawn, so every request needs a frame() before its
// result can be checked, and node() sees what the last frame drew.
class HolePage : public ::testing::Test {
protected:
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(500, 1000));
            ImGui::Begin("page");
            // The page call stands left of the || on purpose: with the operands swapped, a true
            // flag would short-circuit and the page would no longer be drawn.
            changed = hole_wizard_page(ctx, state, units) || changed;
            ImGui::End();
        });
    }
    // Opens the combo box `box`, clicks `entry`: one frame each, then one to settle.
    void pick(std::string_view box, std::string_view entry) {
        // The entry can be requested only after a frame has drawn the open list. A failed ASSERT
        // in this helper ends the helper alone; the calling test runs on with the state unchanged.
        ASSERT_TRUE(ui.request_click(box)) << box;
        frame();
        ASSERT_TRUE(ui.request_click(entry)) << entry;
        frame();
        frame();
    }
    void click(std::string_view name) {
        ASSERT_TRUE(ui.request_click(name)) << name;
        frame();
        // The first frame takes the click and the second draws the page from the changed state, so
        // rows that depend on the new value are in place for node().
        frame();
    }
    // Null means that the last frame drew nothing with this label, which is how the tests check
    // that a row is absent.
    const AccessNode* node(std::string_view name) { return ui.access().find_by_label(name); }
    // Whether the open list of `box` holds `entry`; clicking `current` closes it unchanged.
    bool listed(std::string_view box, std::string_view entry, std::string_view current) {
        // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns bool.
        EXPECT_TRUE(ui.request_click(box));
        frame();
        // Read before the closing click, since the entry is gone once the list has closed.
        const bool found = node(entry) != nullptr;
        // `current` must be the entry chosen at this moment. Any other entry would change the
        // hole, and the checks after the call would run on a different state.
        EXPECT_TRUE(ui.request_click(current)) << current;
        frame();
        frame();
        return found;
    }

    TestUi ui;
    HoleWizardState state = hole_wizard_state_default();
    UnitSystem units = UnitSystem::Millimeters;
    bool changed = false;
};

// One hole is carried from a plain M3 to a tapped pipe thread, and each step builds on the state
// the previous one left, so the steps cannot be reordered or removed singly.
TEST_F(HolePage, StandardRowsOfferWhatTheTypeAllows) {
    frame();
    EXPECT_EQ(node("Hole standard")->value, "ISO metric");
    EXPECT_EQ(node("Hole size")->value, "M3");
    EXPECT_NE(node("Hole fit"), nullptr);
    EXPECT_EQ(node("Thread series"), nullptr) << "a plain hole has no thread";
    EXPECT_FALSE(listed("Hole standard", "ANSI inch pipe (NPT)", "ISO metric"));
    EXPECT_TRUE(listed("Hole standard", "ANSI inch", "ISO metric"));

    pick("Hole size", "M6");
    EXPECT_TRUE(changed);
    // metric_size is an index into the size list, not millimetres: index 0 is M1.6 in the series
    // test below. That M6 sits at index 6 is a coincidence.
    EXPECT_EQ(state.metric_size, 6);
    // Picking the size alone refills the diameter: M6 with the Normal fit gives a 6.6 mm clearance
    // hole.
    EXPECT_DOUBLE_EQ(state.diameter, 6.6);
    EXPECT_NE(node("M6 Normal fit  |  6.60 mm  |  Through All"), nullptr);

    // Each standard keeps its own size.
    pick("Hole standard", "ANSI inch");
    EXPECT_EQ(node("Hole size")->value, "1/4");
    pick("Hole standard", "ISO metric");
    EXPECT_EQ(node("Hole size")->value, "M6");

    click("Tapped");
    EXPECT_EQ(state.hole_type, 4);
    EXPECT_NE(node("Thread series"), nullptr);
    EXPECT_EQ(node("End condition"), nullptr) << "tapped holes are depth controlled";
    // The diameter is now the tap drill instead of the clearance hole: 6 mm less the 1.0 mm pitch
    // gives 5.00 mm. The size is still the M6 picked for the plain hole.
    EXPECT_NE(node("M6x1.0  |  5.00 mm  |  depth controlled"), nullptr);
    EXPECT_NE(node("Tap drill: 5.000 mm"), nullptr);
    // The same query as for the plain hole above, with the opposite answer, because only the hole
    // type has changed.
    EXPECT_TRUE(listed("Hole standard", "ANSI inch pipe (NPT)", "ISO metric"));
    pick("Hole standard", "ANSI inch pipe (NPT)");
    EXPECT_EQ(node("Hole fit"), nullptr);
    EXPECT_EQ(node("Thread series"), nullptr);
    // The state keeps millimetres under an inch standard too: 0.4375 in times 25.4 is 11.1125 mm.
    EXPECT_NEAR(state.diameter, 0.4375 * 25.4, 1e-9) << "the 1/4 pipe tap drill";
}

TEST_F(HolePage, SeriesListLeavesOutWhatTheSizeLacks) {
    state.hole_type = 4;
    state.metric_size = 0;
    // The fields are written directly here, without a pick in the page, so the values that follow
    // from them have to be brought up to date by hand before the frame is drawn.
    apply_standard_values(state);
    frame();
    EXPECT_FALSE(listed("Thread series", "Fine", "Coarse")) << "M1.6 has no fine pitch";
    state.standard = HoleStandard::AnsiInch;
    state.inch_size = 0;
    apply_standard_values(state);
    frame();
    // The series has moved to one the size does have. It is also the entry that the next check
    // must click to close the list unchanged.
    EXPECT_EQ(node("Thread series")->value, "UNF");
    EXPECT_FALSE(listed("Thread series", "UNC", "UNF")) << "#0 has no UNC thread";
}

TEST_F(HolePage, CustomSizeBoxAppliesTheCurrentSizeAgain) {
    state.metric_size = 6;
    // Off the 6.6 mm that M6 with the Normal fit stands for, so a refill can be told from a
    // diameter left alone.
    state.diameter = 6.7;
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("page");
        // The last argument is one that the fixture's frame() leaves out, so this test draws the
        // page itself in both places.
        hole_wizard_page(ctx, state, units, true);
        ImGui::End();
    });
    EXPECT_EQ(node("Hole size")->value, "Custom");
    const auto custom_frame = [&](UiContext& ctx) {
        ImGui::Begin("page");
        hole_wizard_page(ctx, state, units, true);
        ImGui::End();
    };
    ASSERT_TRUE(ui.request_click("Hole size"));
    ui.frame(custom_frame);
    // metric_size is already 6, so a box that reacted only to a changed index would ignore this
    // click and leave 6.7 standing. The pick has to count although the index stays the same.
    ASSERT_TRUE(ui.request_click("M6"));
    ui.frame(custom_frame);
    EXPECT_DOUBLE_EQ(state.diameter, 6.6);
}

TEST_F(HolePage, EndConditionAndDepthRows) {
    frame();
    EXPECT_EQ(node("End condition")->value, "Through All");
    EXPECT_NE(node("Cuts through the complete selected body."), nullptr);
    pick("End condition", "Blind");
    // Blind is a hole type of its own in the state, whereas Up to Next is kept in the separate
    // up_to_next flag.
    EXPECT_EQ(state.hole_type, 1);
    ASSERT_NE(node("Depth"), nullptr);
    EXPECT_EQ(node("Cuts through the complete selected body."), nullptr);
    pick("End condition", "Up to Next");
    EXPECT_NE(node("Stops at the next surface covering the hole."), nullptr);
    EXPECT_EQ(node("Depth"), nullptr);

    click("Slot");
    EXPECT_EQ(state.hole_type, 5);
    // Changing the type has to clear the flag. Otherwise the hole would keep an end condition that
    // the slot's own list does not offer.
    EXPECT_FALSE(state.up_to_next);
    // Closing the list by Through All also shows that this entry is there for a slot.
    EXPECT_FALSE(listed("End condition", "Up to Next", "Through All")) << "a slot offers Blind and Through All";
}

// An empty optional is what stands for Through; there is no second flag. The row therefore has to
// create a value on Blind and drop it on Through.
TEST(HolePanes, OptionalDepthBlindStartsAtFiveAndThroughRemovesIt) {
    TestUi ui;
    std::optional<double> depth;
    bool changed = false;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        changed = optional_depth_row(ctx, depth, false, UnitSystem::Millimeters, "Thread depth") || changed;
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_EQ(ui.access().find_by_label("Through")->selected, true);
    ASSERT_TRUE(ui.request_click("Blind"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(depth, 5.0);
    // The depth was set while the last frame was being drawn, so the row is drawn once more from
    // it before its field is addressed by name.
    ui.frame(body);
    ASSERT_TRUE(ui.request_set_value("Thread depth", "0"));
    ui.frame(body);
    EXPECT_EQ(depth, 5.0) << "a depth below the smallest is refused";
    // The flag only ever gathers true values in the body, so it is cleared to show that the
    // Through click reports a change by itself.
    changed = false;
    ASSERT_TRUE(ui.request_click("Through"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(depth, std::nullopt);
}

TEST_F(HolePage, AnglesClampOnlyWhereTheyMust) {
    state.hole_type = 3;
    // Both types label their field "Angle", so a frame must draw the new type's page before the
    // value is requested, or it would go to the wrong field.
    frame();
    ASSERT_TRUE(ui.request_set_value("Angle", "200"));
    frame();
    // A cone of 180 degrees would be flat and have no depth, so the 200 typed here is held just
    // below that. The slot further down keeps its 200 degrees, about 3.491 rad.
    EXPECT_NEAR(state.cs_angle, 179 * kRadPerDeg, 1e-12);
    state.hole_type = 5;
    frame();
    ASSERT_TRUE(ui.request_set_value("Angle", "200"));
    frame();
    EXPECT_NEAR(state.slot_angle, 200 * kRadPerDeg, 1e-12);
}

TEST(HolePanes, TypeRowReportsOnlyANewPick) {
    TestUi ui;
    // These numbers count the buttons of the row and are not the state's hole_type: here 1 is
    // Counterbore and 2 Countersink, while in the state 1 is a blind hole.
    std::uint8_t current = 1;
    std::optional<std::uint8_t> picked;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        // A result is kept only when there is one, so a later frame without a click cannot wipe
        // the pick that the test wants to read.
        if (auto p = hole_type_row(ctx, current)) picked = p;
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_EQ(ui.access().find_by_label("Counterbore")->selected, true);
    ASSERT_TRUE(ui.request_click("Countersink"));
    ui.frame(body);
    EXPECT_EQ(picked, 2);
    picked.reset();
    // Nothing has copied the earlier pick into `current`, which is still 1, so this is a click on
    // the button already selected.
    ASSERT_TRUE(ui.request_click("Counterbore"));
    ui.frame(body);
    EXPECT_EQ(picked, std::nullopt);
}

TEST(HolePanes, StepTabs) {
    const HoleTabPalette dark = hole_tab_palette(true);
    const HoleTabPalette light = hole_tab_palette(false);
    // The look depends on whether the tab is active, whether it is hovered, and the palette. An
    // inactive tab has no bar, and it gets a fill only while hovered.
    EXPECT_EQ(hole_tab_look(true, false, dark).bar, Color32::opaque(0xa9, 0x8b, 0xff));
    EXPECT_EQ(hole_tab_look(true, false, light).bar, Color32::opaque(0x5b, 0x1f, 0xd1));
    EXPECT_EQ(hole_tab_look(true, true, light).fill, Color32::opaque(0xff, 0xff, 0xff));
    EXPECT_EQ(hole_tab_look(false, true, dark), (HoleTabLook{dark.hover_fill, std::nullopt, dark.inactive_text}));
    EXPECT_EQ(hole_tab_look(false, false, dark), (HoleTabLook{std::nullopt, std::nullopt, dark.inactive_text}));

    TestUi ui;
    bool positions = false;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        hole_wizard_steps(ctx, positions, dark);
        ImGui::End();
    };
    ui.frame(body);
    const AccessNode* tab = ui.access().find_by_label("Hole Wizard: Positions page");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->bounds);
    EXPECT_DOUBLE_EQ(tab->bounds->right - tab->bounds->left, kHoleTabWidth);
    EXPECT_EQ(tab->role, AccessRole::SelectableLabel);
    EXPECT_EQ(tab->selected, false);
    EXPECT_EQ(ui.access().find_by_label("Hole Wizard: Type page")->selected, true);
    // The step is a single bool, so a tab that merely flipped it would pass the Positions click
    // below. This click on the active tab tells the two apart.
    ASSERT_TRUE(ui.request_click("Hole Wizard: Type page"));
    ui.frame(body);
    EXPECT_FALSE(positions) << "the active tab stays";
    ASSERT_TRUE(ui.request_click("Hole Wizard: Positions page"));
    ui.frame(body);
    EXPECT_TRUE(positions);
    // The selection mark already agrees with the new step after the one frame that took the click.
    EXPECT_EQ(ui.access().find_by_label("Hole Wizard: Positions page")->selected, true);
}

TEST(HolePanes, RecessChoicesCarryTheirValues) {
    TestUi ui;
    // The kind matches the button but 9 and 9 differ from the page's 11 and 6, so the highlight
    // must compare the numbers as well as the kind.
    HoleRecess recess = hole_recess::Counterbore{9, 9};
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        hole_recess_choice(ctx, 11, 6, 13, 1.5, recess);
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_EQ(ui.access().find_by_label("Counterbore")->selected, false) << "other numbers than the page's";
    ASSERT_TRUE(ui.request_click("Counterbore"));
    ui.frame(body);
    EXPECT_EQ(recess, HoleRecess(hole_recess::Counterbore{11, 6}));
    // Choosing the countersink replaces the whole recess, so the old counterbore numbers are gone
    // from it. The 11 and 6 that return below can only come from the arguments.
    ASSERT_TRUE(ui.request_click("Countersink"));
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Counterbore"));
    ui.frame(body);
    EXPECT_EQ(recess, HoleRecess(hole_recess::Counterbore{11, 6})) << "the page's values come back";
}

TEST(HoleLists, ReferenceListsWriteAndReport) {
    TestUi ui;
    const ChoiceCandidate a{UuidBytes{1}, "Axis1"}, b{UuidBytes{2}, "Axis2"};
    const ChoiceCandidate candidates[] = {a, b};
    std::optional<UuidBytes> axis = a.id;
    bool changed = false;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        optional_reference_list(ctx, "World axis", candidates, axis, changed);
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_EQ(ui.access().find_by_label("Axis1")->selected, true);
    ASSERT_TRUE(ui.request_click("Axis1"));
    ui.frame(body);
    EXPECT_FALSE(changed) << "the current entry";
    // The list's title doubles as the entry for no choice: clicking it empties the optional.
    ASSERT_TRUE(ui.request_click("World axis"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(axis, std::nullopt);

    // A plain id instead of an optional, so this list has no way to express an empty choice.
    UuidBytes path = a.id;
    changed = false;
    const auto paths = [&](UiContext& ctx) {
        ImGui::Begin("page");
        reference_list(ctx, candidates, path, false, changed);
        ImGui::End();
    };
    ui.frame(paths);
    ASSERT_TRUE(ui.request_click("Axis2"));
    ui.frame(paths);
    EXPECT_EQ(path, b.id);
    EXPECT_FALSE(changed) << "the path list leaves the report to its page";
}

// Puts the positions page over a full application state: a rebuilt block part plus a second, empty
// sketch that is to take the hole centres. The page is given the sketch's id and reads the sketch
// from the state on each frame.
class HolePositions : public ::testing::Test {
protected:
    void SetUp() override {
        Document part;
        cad::test::add_block(part, {0, 0}, {40, 20}, 10);
        // Left empty, so that the count starts at 0 and Finish Positions starts disabled.
        sketch::Sketch s = sketch::new_sketch();
        sketch = SketchId::new_id();
        part.sketches.emplace(sketch, SketchNode{.name = "Sketch2",
                                                 .sketch = std::move(s),
                                                 .plane = plane_ref::Reference{RefPlane::XY},
                                                 .visible = true});
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        // Guards the dereference below. A fatal failure in SetUp also keeps the test body from
        // running, so the tests may use `state` without checking it.
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        // Starts the page on its second step; otherwise the tests would first have to click their
        // way there.
        state->active_session().part_mode->hole_positions_step = true;
    }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("page");
            hole_positions_page(ctx, *state, sketch);
            ImGui::End();
        });
    }
    const AccessNode* node(std::string_view name) { return ui.access().find_by_label(name); }

    // Declared before the state, so it is destroyed after it, and the directory outlives the
    // application data kept in it.
    cad::test::TempDir dir;
    std::optional<AppState> state;
    TestUi ui;
    SketchId sketch;
};

TEST_F(HolePositions, FinishWaitsForACentreAndTheHintNamesSlotsOnly) {
    frame();
    ASSERT_NE(node("Finish Positions"), nullptr);
    EXPECT_TRUE(node("Finish Positions")->disabled);
    EXPECT_NE(node("0 hole centers placed"), nullptr);
    EXPECT_NE(node("The shaded circle follows the pointer. Use snaps and inference lines, or dimension each center "
                   "from the Origin."),
              nullptr);
    part_tab_state(state->active_session()).hole_wizard.hole_type = 5;
    // A point in the sketch is what counts as a hole centre. It is added behind the page's back,
    // so the next frame must count afresh to show 1 and enable the button.
    sketch::add_entity(state->active_session().part.sketches.at(sketch).sketch, {sketch::Point{{5, 5}}});
    frame();
    EXPECT_FALSE(node("Finish Positions")->disabled);
    EXPECT_NE(node("1 hole center placed"), nullptr);
    EXPECT_NE(node("The shaded slot follows the pointer. Use snaps and inference lines, or dimension each center "
                   "from the Origin."),
              nullptr);

    ASSERT_TRUE(ui.request_click("Smart Dimension"));
    frame();
    EXPECT_EQ(state->status_text, "Smart Dimension: select a center and the Origin, then place the dimension");
    // One frame takes the click on the tab, the second draws the Type page it leads to.
    ASSERT_TRUE(ui.request_click("Hole Wizard: Type page"));
    frame();
    frame();
    EXPECT_NE(node("Back to Positions"), nullptr);
    EXPECT_NE(node("Hole Specification"), nullptr);
}

TEST_F(HolePositions, EditRowsWriteKindAndWizardBack) {
    // The kind and the wizard entry agree at the start, 6.6 mm being M6 with the Normal fit. The
    // first frame must therefore report no change, or just showing the rows would count as an
    // edit.
    Hole hole{.sketch = sketch,
              .kind = hole_kind::Through{6.6},
              .wizard = HoleWizardSpec{HoleStandard::IsoMetric, "M6", ClearanceFit::Normal, std::nullopt}};
    bool changed = false;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        changed = hole_edit_rows(ctx, state->active_session(), hole) || changed;
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_FALSE(changed);
    EXPECT_EQ(node("Hole size")->value, "M6");
    ASSERT_TRUE(ui.request_click("Hole fit"));
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Loose"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    // The fit alone was picked, yet both halves of the hole follow: the diameter goes from 6.6 to
    // 7.0 and the wizard entry records Loose.
    EXPECT_EQ(hole.kind, HoleKind(hole_kind::Through{7.0}));
    ASSERT_TRUE(hole.wizard);
    EXPECT_EQ(hole.wizard->fit, ClearanceFit::Loose);
    changed = false;
    ASSERT_TRUE(ui.request_set_value("Diameter", "7.5"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    // The hole stays a through hole; only its diameter is replaced.
    EXPECT_EQ(hole.kind, HoleKind(hole_kind::Through{7.5}));
    EXPECT_EQ(hole.wizard, std::nullopt) << "a custom diameter names no size";
}

}  // namespace
}  // namespace cad::ui
