// What the feature edit page shows and does for patterns and mirrors: the "Skip instances" text
// (kept while it is being typed or wrong, rebuilt after a change elsewhere, the reason in the
// error colour), the fallback of a pattern whose reference axis or plane was deleted, the
// sections of a few kinds drawn in a toolkit frame, the pattern and mirror shortcuts of an
// edited extrude.
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>

#include "app_fixture.h"
#include "document/history.h"
#include "document/plane_summary.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_sections_b.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pattern_shortcuts.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/reference_rows.h"

namespace cad::ui {
namespace {

// ---- the skip text --------------------------------------------------------------------------

TEST(SkipText, TheTypedTextStaysWhileItReadsAsTheListOrDoesNotReadAtAll) {
    const std::vector<std::uint32_t> list{2, 4, 7};
    struct Case {
        std::optional<std::string> kept;
        const char* shown;
    };
    const Case cases[] = {
        {std::nullopt, "2, 4, 7"},  // nothing typed yet
        {"2 4,,7", "2 4,,7"},       // the same list written differently
        {"3, x", "3, x"},           // unfinished
        {"1, 2", "2, 4, 7"},        // the list changed elsewhere (an undo)
    };
    // The typed text is kept while it reads as the same list or cannot be read at all. It gives
    // way to the list's own numbers once it reads as a different list: "1, 2" reads as {1, 2}, not
    // {2, 4, 7}, so "2, 4, 7" is shown.
    for (const Case& c : cases) EXPECT_EQ(kept_skip_text(c.kept, list), c.shown) << c.shown;
    // "5" is readable and differs from the empty list, so it is dropped, and an empty list is
    // written as an empty text, not as a placeholder.
    EXPECT_EQ(kept_skip_text(std::string("5"), std::vector<std::uint32_t>{}), "");
}

// Runs the skip field alone in a toolkit window and works it through its access nodes, as a user
// would. The list under test is `skipped`, and `changes` counts the frames in which the field
// reported that it altered the list.
class SkipField : public ::testing::Test {
protected:
    SkipField() { install_fonts(ui.ctx()); }
    // One frame of the page. The window's place and size are set in the frame itself and no
    // settings are saved, so the layout does not depend on an earlier run.
    void draw() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 300));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
            changes += skip_instances_field(ctx, feature, 8, skipped) ? 1 : 0;
            ImGui::End();
        });
    }
    // Replaces the whole text of the field. The first draw makes the node that the request needs
    // for its id, and the second lets the field take the queued value. `field` points into the
    // nodes of the first frame, so it must not be used after the second draw.
    void type(std::string text) {
        draw();
        const AccessNode* field = nullptr;
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::TextInput) field = &n;
        ASSERT_TRUE(field);
        ui.access().push_request({field->id, AccessAction::SetValue, std::move(text)});
        draw();
    }
    // Reads the text as the last frame showed it. Nothing is drawn here, so a caller that has
    // changed `skipped` must draw first.
    std::optional<std::string> field_text() {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::TextInput) return n.value;
        return std::nullopt;
    }
    bool shown(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }

    TestUi ui;
    // The same id is passed in each frame of a test, so whatever the field keeps for this feature
    // can be found again in the next frame.
    FeatureId feature = FeatureId::new_id();
    std::vector<std::uint32_t> skipped;
    int changes = 0;
};

TEST_F(SkipField, TypedNumbersReplaceTheListAndAWrongPieceIsShownWithoutTouchingIt) {
    // Spaces and commas both part the numbers, and the empty piece between the two commas is
    // passed over: the text reads as 2, 4 and 7.
    type("2 4,,7");
    EXPECT_EQ(skipped, (std::vector<std::uint32_t>{2, 4, 7}));
    EXPECT_EQ(changes, 1);
    // One unreadable piece holds back the whole text. The 3 is a good number, but the list keeps
    // its three earlier entries instead of becoming {3}.
    type("3, x");
    EXPECT_EQ(skipped, (std::vector<std::uint32_t>{2, 4, 7}));
    EXPECT_TRUE(shown("'x' is not an instance number"));
    draw();
    EXPECT_EQ(field_text(), "3, x") << "the wrong text survives the next frame";
    // 4294967296 is 2 to the power 32, one more than std::uint32_t can hold. It has to be refused
    // as a piece, since a wrapped value would put a 0 in the list. The message names this piece
    // and not the +5 before it.
    type("+5 4294967296");
    EXPECT_TRUE(shown("'4294967296' is not an instance number"));
    type("");
    EXPECT_TRUE(skipped.empty()) << "clearing the text clears the list";
    // The two changes are the first list and the clearing. The two unreadable texts and the plain
    // redraw report none, so a caller that acts on the return value is not woken by them.
    EXPECT_EQ(changes, 2);
}

TEST_F(SkipField, AListChangedElsewhereShowsAgainAsItsNumbers) {
    type("2, 4");
    // Written straight to the list, past the field. The numbers are out of order on purpose: the
    // text shows them as stored, "6, 1", and not sorted.
    skipped = {6, 1};  // an undo
    draw();
    // The text is read after a second frame, so the test does not demand that the rebuilt text is
    // there in the very frame that notices the change.
    draw();
    EXPECT_EQ(field_text(), "6, 1");
}

// ---- the sections -------------------------------------------------------------------------

TEST(PatternReferences, ADeletedAxisOrPlaneFallsBackToTheExplicitValue) {
    Document part = new_part_document("Part1");
    const FeatureId kept_axis = insert_feature_node(part, "Axis1", ReferenceAxis{});
    // An id that was made but not inserted in the part looks the same to a lookup as that of a
    // deleted feature.
    const FeatureId gone = FeatureId::new_id();

    LinearPattern linear;
    linear.axis_ref = gone;
    // The second direction has a reference of its own. It names an axis the part still has, so
    // dropping the first direction's reference must leave this one alone.
    linear.direction_2 = PatternDirection2{.direction = {0, 1, 0}, .count = 2, .spacing = 5, .axis_ref = kept_axis};
    FeatureDef def = linear;
    // The definition is changed in place and the result tells whether anything was dropped. The
    // second call below returns false, so the function can run in each frame without reporting a
    // change again.
    EXPECT_TRUE(drop_missing_pattern_reference(part, def));
    EXPECT_FALSE(std::get<LinearPattern>(def).axis_ref);
    EXPECT_EQ(std::get<LinearPattern>(def).direction_2->axis_ref, kept_axis);
    EXPECT_FALSE(drop_missing_pattern_reference(part, def)) << "nothing more to drop";

    Mirror mirror;
    mirror.plane_ref = kept_axis;  // an axis is no reference plane
    FeatureDef m = mirror;
    // Being in the part is not enough: the reference must also be of the right kind. The axis
    // exists, yet it is dropped as a mirror plane.
    EXPECT_TRUE(drop_missing_pattern_reference(part, m));
    EXPECT_FALSE(std::get<Mirror>(m).plane_ref);
}

// Draws the parameter sections for a definition owned by the test. The page edits `def` in place
// and the tests read the result from it.
class Sections : public ::testing::Test {
protected:
    Sections() { install_fonts(ui.ctx()); }
    void draw(const FeatureId& id, FeatureDef& def) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(480, 790));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
            // `changed` gathers over the frames and is not reset, so a test that expects no change
            // has to check it before its first click.
            changed |= feature_page_sections_b(ctx, state, id, def);
            ImGui::End();
        });
    }
    bool shown(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }

    // Declared before `state`, which is built from it. Members are destroyed in reverse order, so
    // the application state is gone before its directory object is.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    bool changed = false;
};

TEST_F(Sections, ALinearPatternShowsItsRowsAndDropsADeletedAxisOnTheFirstFrame) {
    const FeatureId a = insert_feature_node(state.active_session().part, "Boss1", ExtrudeBoss{});
    const FeatureId b = insert_feature_node(state.active_session().part, "Boss2", ExtrudeBoss{});
    LinearPattern p;
    p.feature = a;
    p.extra_features = {b};
    p.direction = {1, 0, 0};
    p.axis_ref = FeatureId::new_id();
    p.count = 3;
    p.spacing = 10;
    // A direction of length 2. The Y field further down is expected to show "2", so the page shows
    // the stored components and does not scale them to a unit vector.
    p.direction_2 = PatternDirection2{.direction = {0, 2, 0}, .count = 2, .spacing = 5, .axis_ref = std::nullopt};
    FeatureDef def = p;
    // The drop happens while the page is drawn, with no input from the user, and counts as a
    // change of the definition.
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(std::get<LinearPattern>(def).axis_ref);
    EXPECT_TRUE(shown("Linear Pattern"));
    // The rows are read from a second frame, which starts from the definition without the deleted
    // axis. Nodes belong to the frame that made them, so they are looked up again after a draw.
    draw(FeatureId::new_id(), def);
    const AccessNode* source = ui.access().find_by_label("Axis source");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->value, "Right Plane") << "the dropped axis leaves the pattern's own direction, X: the Right "
                                               "Plane's normal";
    // Direction 2 is typed as Direction 1 is, and reversed beside it.
    const AccessNode* second_y = ui.access().find_by_label("Direction 2 Y");
    ASSERT_TRUE(second_y);
    EXPECT_EQ(second_y->value, "2");
    EXPECT_TRUE(shown("Reverse Direction 2"));
    // The further features are stored as ids and shown by name, which is why Boss2 had to be
    // inserted in the part of the session.
    EXPECT_TRUE(shown("Also patterns: Boss2"));
    EXPECT_TRUE(shown("Skip instances"));
    // The click is queued on a button of the last frame and takes effect during the next draw.
    ASSERT_TRUE(ui.request_click("Remove Direction 2"));
    draw(FeatureId::new_id(), def);
    EXPECT_FALSE(std::get<LinearPattern>(def).direction_2);
}

TEST_F(Sections, AMirrorAboutAFaceCanDropTheFace) {
    Mirror m;
    // The face names a feature the part does not have. Unlike a missing reference plane it is not
    // dropped by drawing, as the unchanged flag after the first frame shows. It goes when the
    // button is clicked.
    m.plane_face = GeometryRef{FeatureId::new_id(), TopoKind::Face, {}};
    FeatureDef def = m;
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(shown("The face wins over the plane settings below."));
    EXPECT_FALSE(changed);
    ASSERT_TRUE(ui.request_click("Mirror about the plane below instead"));
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(std::get<Mirror>(def).plane_face);
    // The click was handled in the middle of the previous frame, so the notice and the plane row
    // are judged in a fresh one.
    draw(FeatureId::new_id(), def);
    EXPECT_FALSE(shown("The face wins over the plane settings below."));
    const AccessNode* source = ui.access().find_by_label("Plane source");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->value, "Base plane");
}

TEST_F(Sections, CombineNamesItsToolsAndTakesAnotherOperation) {
    FeatureDef def = Combine{};
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(shown("Tools"));
    EXPECT_TRUE(shown("(none)")) << "no tool bodies";
    EXPECT_FALSE(changed);
    ASSERT_TRUE(ui.request_click("Subtract"));
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(changed);
    EXPECT_EQ(std::get<Combine>(def).op, CombineOp::Subtract);
}

// The plane row as its pane writes it, a datum plane by its name.
TEST_F(Sections, SplitNamesItsPlane) {
    const FeatureId datum = insert_feature_node(state.active_session().part, "Plane7", ReferencePlane{});
    const PlaneRef top = plane_ref::Reference{RefPlane::XY};
    // An offset is written with three decimals and without its base plane, so 12.5 from the XY
    // plane reads "Offset 12.500 mm".
    const std::pair<PlaneRef, std::string_view> cases[] = {
        {top, "XY"},
        {plane_ref::Offset{top, 12.5}, "Offset 12.500 mm"},
        {plane_ref::Datum{datum}, "Plane7"},
    };
    for (const auto& [plane, expected] : cases) {
        FeatureDef def = SplitBody{BodyId{}, plane};
        draw(FeatureId::new_id(), def);
        EXPECT_TRUE(shown(expected)) << expected;
    }
}

TEST_F(Sections, KindsWithoutParametersShowTheirNameOnly) {
    FeatureDef def = Weldment{};
    draw(FeatureId::new_id(), def);
    // Kinds without sections still get a line of text, so the page is not left blank, and drawing
    // it must not report a change.
    EXPECT_TRUE(shown("No editable parameters yet."));
    EXPECT_FALSE(changed);
}

TEST_F(Sections, TheCircularAxisDirectionIsGreyedWhileAReferenceAxisLeadsIt) {
    const FeatureId axis = insert_feature_node(state.active_session().part, "Axis1", ReferenceAxis{});
    CircularPattern p;
    p.count = 4;
    // The angle is in radians: pi is a half turn.
    p.total_angle = 3.141592653589793;
    p.axis_dir = {0, 0, 1};
    p.axis_ref = axis;
    FeatureDef def = p;
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(shown("Axis direction follows the selected Reference Axis."));
    EXPECT_FALSE(changed) << "an axis the part has is kept";
    std::size_t disabled = 0;
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::TextInput && n.disabled) ++disabled;
    // An exact count, so it fails both when a component can still be typed in and when some other
    // text field of the page is greyed as well.
    EXPECT_EQ(disabled, 3u) << "the three components of the direction";

    // A world axis ends the following and puts the pattern's own axis through the origin.
    ASSERT_TRUE(ui.request_click("Axis source"));
    // The first click opens the list of the box. Its entries have nodes only once they have been
    // drawn, so a frame is needed before one of them can be clicked.
    draw(FeatureId::new_id(), def);
    ASSERT_TRUE(ui.request_click("Origin X axis"));
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(std::get<CircularPattern>(def).axis_ref);
    EXPECT_EQ(std::get<CircularPattern>(def).axis_dir, (Vec3{1, 0, 0}));
    draw(FeatureId::new_id(), def);
    const AccessNode* source = ui.access().find_by_label("Axis source");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->value, "Origin X axis") << "the box names the world axis picked, not a typed one";
}

TEST_F(Sections, TheLinearDirectionIsGreyedWhileAReferenceAxisLeadsIt) {
    const FeatureId axis = insert_feature_node(state.active_session().part, "Axis1", ReferenceAxis{});
    LinearPattern p;
    p.direction = {1, 0, 0};
    p.axis_ref = axis;
    p.count = 3;
    p.spacing = 10;
    FeatureDef def = p;
    draw(FeatureId::new_id(), def);
    EXPECT_TRUE(shown("Direction follows the selected Reference Axis."));
    EXPECT_FALSE(changed);
    std::size_t disabled = 0;
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::TextInput && n.disabled) ++disabled;
    // The pattern has no second direction, so the three disabled fields are the X, Y and Z of the
    // first.
    EXPECT_EQ(disabled, 3u) << "a typed direction would be ignored while the axis leads it";
}

TEST_F(Sections, FewerCopiesCutTheStoredCopyResults) {
    MoveCopyBody move;
    move.bodies = {BodyId::new_id(), BodyId::new_id()};
    move.copies = 3;
    // Results are stored per body and copy: 2 bodies times 3 copies gives 6 ids.
    for (int i = 0; i < 6; ++i) move.copy_body_ids.push_back(BodyId::new_id());
    FeatureDef def = move;
    draw(FeatureId::new_id(), def);
    const AccessNode* copies = nullptr;
    // The field is found by the value it shows, so no other text field of this page may read "3".
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::TextInput && n.value == "3") copies = &n;
    ASSERT_TRUE(copies);
    ui.access().push_request({copies->id, AccessAction::SetValue, 1.0});
    draw(FeatureId::new_id(), def);
    ui.frame();
    EXPECT_TRUE(changed);
    EXPECT_EQ(std::get<MoveCopyBody>(def).copies, 1u);
    // One copy of two bodies leaves 2 times 1 ids. Ids kept beyond that would stand for copies
    // that are no longer made.
    EXPECT_EQ(std::get<MoveCopyBody>(def).copy_body_ids.size(), 2u);
}

TEST_F(Sections, NoSketchOnADatumPlaneWhileAnEditIsOpen) {
    const FeatureId plane =
        insert_feature_node(state.active_session().part, "Plane1",
                            ReferencePlane{plane_ref::Offset{PlaneRef(plane_ref::Reference{RefPlane::XY}), 20}});
    // A copy of the stored definition, so drawing the page does not write to the part.
    FeatureDef def = find_feature(state.active_session().part, plane)->def;
    draw(plane, def);
    EXPECT_TRUE(shown("Top +20 mm along its normal."));
    EXPECT_TRUE(shown("Offset"));
    const AccessNode* button = ui.access().find_by_label("New Sketch on This Plane");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->disabled);
    // Opens an edit on this very plane. The button is then greyed though the definition is the
    // same, so its state depends on the tab and not on the plane.
    part_live_tab(state.active_session().wings).set_record_edit();
    part_live_tab(state.active_session().wings).record_edit()->feature = plane;
    draw(plane, def);
    button = ui.access().find_by_label("New Sketch on This Plane");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->disabled);
}

// ---- the shortcuts ------------------------------------------------------------------------

class Shortcuts : public ::testing::Test {
protected:
    Shortcuts() {
        ExtrudeBoss boss;
        boss.distance = 5;
        extrude = insert_feature_node(state.active_session().part, "Extrude1", boss);
        // The tests look at the selection a shortcut leaves behind, so they start from an empty
        // one.
        state.active_session().selection.clear();
    }
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    FeatureId extrude;
};

TEST_F(Shortcuts, AnUnchangedEditClosesAndTheCommandOpensWithTheFeatureAsSeed) {
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state}, extrude)) << state.status_text;
    // The edit was opened and not touched, so there is nothing to lose: the shortcut closes it,
    // selects the feature and opens the mirror with it as the seed.
    run_pattern_shortcut(PartContext{state}, extrude, PatternShortcut::Mirror);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).record_edit());
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Feature);
    MirrorPm* mirror = open_mirror_state(part_live_tab(state.active_session().wings));
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->seeds, std::vector<FeatureId>{extrude});
    EXPECT_EQ(mirror->active_box, 0) << "the plane box waits for the plane";
}

// A shortcut would have to close the open edit to start its command. With unsaved changes it
// refuses and leaves the edit as it is. A new name counts as a change as much as a new depth does.
TEST_F(Shortcuts, AChangedEditIsNeverDiscarded) {
    struct Case {
        const char* what;
        std::function<void(FeatureEdit&)> change;
    };
    const Case cases[] = {
        {"a new depth", [](FeatureEdit& e) { std::get<ExtrudeBoss>(e.definition).distance = 9; }},
        {"a new name", [](FeatureEdit& e) { e.name = "Extrude7"; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(edit_feature_from_tree(PartContext{state}, extrude)) << c.what;
        c.change(*part_live_tab(state.active_session().wings).record_edit());
        // Taken after the change, because the message uses the name as edited: "Extrude7" in the
        // second case. It is a copy, so it stays valid whatever the shortcut does to the edit.
        const std::string name = part_live_tab(state.active_session().wings).record_edit()->name;
        run_pattern_shortcut(PartContext{state}, extrude, PatternShortcut::Linear);
        EXPECT_EQ(state.status_text, "Accept or cancel the open " + name + " edit before patterning it") << c.what;
        EXPECT_TRUE(part_live_tab(state.active_session().wings).record_edit()) << c.what;
        EXPECT_FALSE(part_live_tab(state.active_session().wings).command()) << c.what;
        // Discards the changes, so the next case starts from an untouched edit of the same
        // feature.
        cancel_feature_edit(PartContext{state}, extrude);
    }
}

TEST_F(Shortcuts, WithoutAnEditTheCircularPatternOpensOnTheFeature) {
    // No edit is open, so there is nothing to compare or close, and the command opens at once.
    run_pattern_shortcut(PartContext{state}, extrude, PatternShortcut::Circular);
    CircularPatternPm* circular = open_circular_pattern_state(part_live_tab(state.active_session().wings));
    ASSERT_TRUE(circular);
    EXPECT_EQ(circular->seeds, std::vector<FeatureId>{extrude});
}

// ---- hole kinds and their end choices -----------------------------------------------------

}  // namespace
}  // namespace cad::ui
