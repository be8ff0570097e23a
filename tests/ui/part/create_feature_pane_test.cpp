// The Create feature pane of a selected sketch, drawn in a real interface frame over a real
// application state:
// - which sections a part offers (a single sketch: no loft and no sweep path; no helix: no helix
//   section; construction points only: no hole section);
// - the loft's profile order kept in the selection: ticking appends, unticking the shown sketch
//   drops it, items that are no sketches move before the sketches, the numbered labels and the
//   hint, Create Loft only with two profiles;
// - remembered choices repaired to the first candidate when they name the shown or a deleted
//   sketch;
// - the buttons' definitions: Extrude Boss's defaults, Extrude Cut reversed only on a model face,
//   Revolve disabled with its hover text for open lines, Sketch Pattern added at once as one undo
//   step, Rib opened with the remembered values;
// - the hole section's preview: requested while shown, stopped by Cancel and not asked again
//   until the hole changes.
#include "ui/part/create_feature_pane.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/part/hole_wizard.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_loft.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// The comparison depends on order: the same items in another sequence do not match. The loft test
// needs this because the selection order is the profile order. The size check comes first, so b[i]
// stays in range.
bool same_items(const std::vector<SelectionItem>& a, const std::vector<SelectionItem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_selection_item(a[i], b[i])) return false;
    return true;
}

// Each test gets its own directory, application state and interface. The builders write sketches
// straight into the active part, show() picks the sketch the pane works on, and frame() draws;
// node(), shows() and click() then work on what was drawn. A change to the state has to be
// followed by a frame before the labels are checked.
class CreatePane : public ::testing::Test {
protected:
    // The rectangle gives four joined sides, so the profile is closed and can be revolved. The
    // plane is a parameter because the default direction of a cut depends on whether the sketch
    // lies on a model face.
    SketchId closed_sketch(std::string name, PlaneRef plane = plane_ref::Reference{RefPlane::XY}) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {0, 0}, {20, 10});
        return add_sketch(state.active_session().part,
                          SketchNode{std::move(name), std::move(s), std::move(plane), true});
    }
    // The two lines share the point (10, 0), but the ends (0, 0) and (10, 5) stay free, so the
    // chain encloses no area.
    SketchId open_sketch(std::string name) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_entity(s, {sketch::Line{{0, 0}, {10, 0}}});
        sketch::add_entity(s, {sketch::Line{{10, 0}, {10, 5}}});
        return add_sketch(state.active_session().part,
                          SketchNode{std::move(name), std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    }
    // The flag is the one difference between the two kinds of point sketch, so a changed hole
    // section can be traced to it alone.
    SketchId points_sketch(std::string name, bool construction) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_entity(s, {.geo = sketch::Point{{5, 5}}, .construction = construction});
        return add_sketch(state.active_session().part,
                          SketchNode{std::move(name), std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    }
    // Sets both inputs of the pane: the sketch passed to it and the selection that holds the loft
    // order. The whole selection is replaced, so ticks from an earlier step are lost. Nothing is
    // drawn here.
    void show(const SketchId& sketch) {
        shown = sketch;
        state.active_session().selection = {SelectionItem::sketch(sketch)};
    }
    // Draws the pane alone in a window of fixed size, without the rest of the application. The
    // lambda reads shown when it runs, so the latest show() counts.
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(480, 760));
            ImGui::Begin("Properties");
            create_feature_pane(ctx, state, shown);
            ImGui::End();
        });
    }
    // Both the role and the full label must match, and the first match wins; null means that no
    // such node exists. The pointer leads into the interface's own list, so look the node up again
    // after another frame.
    const AccessNode* node(AccessRole role, std::string_view label) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    bool shows(std::string_view text) { return node(AccessRole::Label, text) != nullptr; }
    // The request is queued first and then handled by the frame drawn here, so its effect can be
    // checked on return. A missing node ends this helper only: the test is marked as failed but
    // carries on with its next line.
    void click(AccessRole role, std::string_view label) {
        const AccessNode* n = node(role, label);
        ASSERT_TRUE(n) << label;
        ui.access().push_request({n->id, AccessAction::Click, {}});
        frame();
    }

    // Declared before the state, whose initializer uses it. Members are destroyed in reverse
    // order, so the directory also outlives the state.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    SketchId shown;
};

TEST_F(CreatePane, SectionsFollowThePart) {
    show(closed_sketch("Sketch1"));
    frame();
    EXPECT_FALSE(shows("Loft profiles (selection order)"));
    EXPECT_FALSE(shows("Sweep along a sketch path"));
    EXPECT_FALSE(shows("Sweep along a helix"));
    EXPECT_FALSE(shows("Hole at the sketch points"));
    EXPECT_FALSE(shows("Sketch pattern"));
    // This node also proves that the pane was drawn, so the absent sections above are not merely
    // the result of an empty frame.
    ASSERT_TRUE(node(AccessRole::TreeItem, "Rib from this sketch"));

    // A sketch with nothing but a construction point is enough to bring up the loft and sweep path
    // sections: they depend on there being a second sketch, not on what it contains.
    const SketchId construction = points_sketch("Sketch2", true);
    insert_feature_node(state.active_session().part, "Helix1", Helix{RefPlane::XY, 10, 5, 3, Handedness::Right});
    frame();
    EXPECT_TRUE(shows("Loft profiles (selection order)"));
    // The shown sketch has a check box too, so it can be taken out of the loft like the others.
    EXPECT_TRUE(node(AccessRole::CheckBox, "Sketch1") && node(AccessRole::CheckBox, "Sketch2"));
    EXPECT_TRUE(shows("Sweep along a sketch path"));
    EXPECT_TRUE(shows("Sweep along a helix"));

    // Construction points are no hole centres; one real point is.
    show(construction);
    frame();
    EXPECT_FALSE(shows("Hole at the sketch points"));
    show(points_sketch("Sketch3", false));
    frame();
    EXPECT_TRUE(shows("Hole at the sketch points"));
}

// Follows one selection through ticking, unticking, a foreign item and the final command. Each
// step starts from the selection left by the one before, except where the selection is set by
// hand.
TEST_F(CreatePane, LoftOrderLivesInTheSelection) {
    const SketchId a = closed_sketch("Sketch1");
    const SketchId b = closed_sketch("Sketch2");
    const SketchId c = closed_sketch("Sketch3");
    show(a);
    frame();
    // show() put the sketch into the selection, so it is already profile 1 without a click.
    EXPECT_TRUE(shows("1. Sketch1"));
    EXPECT_TRUE(shows("Select at least two sketches."));
    EXPECT_TRUE(node(AccessRole::Button, "Create Loft")->disabled);

    // Sketch3 is ticked before Sketch2 on purpose. The expected order a, c, b differs from the
    // order of creation a, b, c, so a list sorted by creation would fail here.
    click(AccessRole::CheckBox, "Sketch3");
    click(AccessRole::CheckBox, "Sketch2");
    EXPECT_TRUE(same_items(state.active_session().selection,
                           {SelectionItem::sketch(a), SelectionItem::sketch(c), SelectionItem::sketch(b)}));
    EXPECT_TRUE(shows("2. Sketch3") && shows("3. Sketch2"));
    EXPECT_FALSE(shows("Select at least two sketches."));
    EXPECT_FALSE(node(AccessRole::Button, "Create Loft")->disabled);

    // Unticking the shown sketch takes it out of the selection.
    click(AccessRole::CheckBox, "Sketch1");
    // The remaining two keep their relative order. Sketch1 is still the sketch the pane is drawn
    // for, so being shown and being selected are separate things.
    EXPECT_TRUE(same_items(state.active_session().selection, {SelectionItem::sketch(c), SelectionItem::sketch(b)}));

    // A face in the selection moves before the sketches at the first change.
    const SelectionItem face = SelectionItem::face(UuidBytes{1}, 4);
    // The face is placed between two sketches, so that both the move to the front and the
    // unchanged order of the sketches can be seen.
    state.active_session().selection = {SelectionItem::sketch(a), face, SelectionItem::sketch(b)};
    frame();
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::sketch(a)))
        << "no change, no rewrite";
    // From {a, face, b} the tick makes {face, a, b, c}: the face goes first, a and b keep their
    // order, and c is appended.
    click(AccessRole::CheckBox, "Sketch3");
    EXPECT_TRUE(same_items(state.active_session().selection,
                           {face, SelectionItem::sketch(a), SelectionItem::sketch(b), SelectionItem::sketch(c)}));

    // The Loft command opens on the sketches in that order.
    click(AccessRole::Button, "Create Loft");
    const LoftPm* loft = open_loft_state(part_live_tab(state.active_session().wings));
    ASSERT_TRUE(loft);
    // The face is left out here, since the loft holds sketch ids only.
    EXPECT_EQ(loft->sketches, (std::vector<SketchId>{a, b, c}));
}

TEST_F(CreatePane, ChoicesRepairToTheFirstCandidate) {
    const SketchId a = closed_sketch("Sketch1");
    const SketchId b = closed_sketch("Sketch2");
    const SketchId c = closed_sketch("Sketch3");
    // The expected candidate is the one with the smaller id, not the older one or the one named
    // first. Which of the two that is can differ between runs, so it is worked out here.
    const SketchId first_other = std::min(b, c);
    show(a);
    // The three cases are the shown sketch itself, which cannot be its own path, an id that the
    // part does not contain, and no choice at all.
    for (const std::optional<SketchId>& remembered :
         {std::optional<SketchId>(a), std::optional(SketchId::new_id()), std::optional<SketchId>()}) {
        // The choice is set again in each round because the frame writes the repaired value back
        // into this same field.
        part_tab_state(state.active_session()).create_pane.sweep_path_choice = remembered;
        frame();
        EXPECT_EQ(part_tab_state(state.active_session()).create_pane.sweep_path_choice, first_other);
    }
    click(AccessRole::Button, "Create Sweep");
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    // The shown sketch becomes the profile and the repaired choice the path, so the button uses
    // the same value that the loop checked.
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->definition,
              FeatureDef(Sweep{a, first_other, std::nullopt, true}));
}

TEST_F(CreatePane, ButtonsStartTheirFeatures) {
    const SketchId datum = closed_sketch("Sketch1");
    // The reference to the face is left empty. The kind of plane is enough to reverse the cut, so
    // the test needs no solid with a real face.
    const SketchId on_face = closed_sketch("Sketch2", plane_ref::Face{GeometryRef{}});
    show(datum);
    frame();
    click(AccessRole::Button, "Extrude Boss");
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Extrude1");
    // This is a reference into the open draft. Read it before the loop below, where another button
    // starts a new draft.
    const auto& boss = std::get<ExtrudeBoss>(part_live_tab(state.active_session().wings).draft()->definition);
    EXPECT_EQ(boss.distance, 10);
    EXPECT_EQ(boss.distance_2, 10);
    EXPECT_TRUE(boss.merge_result);
    EXPECT_FALSE(boss.reverse || boss.symmetric || boss.direction_2);

    // Both rounds click the button while an earlier draft is still open, and the new draft takes
    // its place. The name is Cut1 both times because a draft adds no feature to the part.
    for (const auto& [sketch, reversed] : {std::pair{datum, false}, std::pair{on_face, true}}) {
        show(sketch);
        frame();
        click(AccessRole::Button, "Extrude Cut");
        ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
        EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Cut1");
        const auto& cut = std::get<ExtrudeCut>(part_live_tab(state.active_session().wings).draft()->definition);
        EXPECT_EQ(cut.reverse, reversed);
        EXPECT_TRUE(std::holds_alternative<extrude_end::ThroughAllOneWay>(cut.end));
    }

    // The rib opens with the remembered values.
    state.active_session().tool_memory.rib_thickness_mm = 4;
    state.active_session().tool_memory.rib_height_mm = 12;
    // The rib section is folded at first; its check box and button can be clicked once this item
    // is open.
    click(AccessRole::TreeItem, "Rib from this sketch");
    click(AccessRole::CheckBox, "Flip direction");
    click(AccessRole::Button, "Create Rib");
    // The sketch is on_face because the last round of the loop showed it. 4 and 12 come from the
    // tool memory, and the final true from the ticked Flip direction.
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->definition, FeatureDef(Rib{on_face, 4, 12, true}));
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Rib1");
}

TEST_F(CreatePane, RevolveNeedsAClosedProfile) {
    show(open_sketch("Sketch1"));
    frame();
    const AccessNode* revolve = node(AccessRole::Button, "Revolve");
    ASSERT_TRUE(revolve);
    EXPECT_TRUE(revolve->disabled);
    EXPECT_EQ(revolve->description, "Close the sketch profile to revolve it");
    show(closed_sketch("Sketch2"));
    frame();
    // The button is looked up again, since the earlier pointer belongs to the frame before the
    // sketch was changed.
    EXPECT_FALSE(node(AccessRole::Button, "Revolve")->disabled);
    EXPECT_EQ(node(AccessRole::Button, "Revolve")->description,
              "Revolve this sketch; its centerline is pre-selected as the axis");
}

TEST_F(CreatePane, SketchPatternIsAddedAtOnce) {
    const SketchId profile = closed_sketch("Sketch1");
    ExtrudeBoss extrude;
    extrude.sketch = profile;
    extrude.distance = 5;
    // The feature goes into the part directly, without a command. This leaves the undo history
    // empty, so the single entry counted below must come from the button.
    const FeatureId boss = insert_feature_node(state.active_session().part, "Extrude1", extrude);
    show(points_sketch("Sketch2", false));
    frame();
    ASSERT_TRUE(shows("Sketch pattern"));
    // Drawing alone has filled in the choice: the extrude is the one feature there is, so it is
    // the first candidate.
    EXPECT_EQ(part_tab_state(state.active_session()).create_pane.sketch_pattern_choice, boss);
    click(AccessRole::Button, "Create Sketch Pattern");
    // Two features are the extrude inserted above and the new pattern.
    ASSERT_EQ(state.active_session().part.features.size(), 2u);
    EXPECT_EQ(state.active_session().part.features.back().name, "SketchPattern1");
    EXPECT_EQ(state.active_session().part.features.back().def, FeatureDef(SketchPattern{boss, shown}));
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add feature");
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft()) << "no page opens";
}

TEST_F(CreatePane, HolePreviewStopsAtCancelUntilTheHoleChanges) {
    show(points_sketch("Sketch1", false));
    frame();
    // No click is needed: drawing the hole section is enough to request the preview.
    ASSERT_TRUE(state.active_session().preview_source);
    EXPECT_EQ(std::get<Hole>(state.active_session().preview_source->definition).sketch, shown);

    // The click draws one frame itself and two more follow, so a pane that forgot the dismissal
    // would have asked again by the time of the check.
    click(AccessRole::Button, "Cancel");
    frame();
    frame();
    EXPECT_FALSE(state.active_session().preview_source) << "the dismissed hole is not previewed again";

    // A wider hole on the wizard's choices is another hole: previewed again.
    part_tab_state(state.active_session()).hole_wizard.diameter += 1;
    frame();
    ASSERT_TRUE(state.active_session().preview_source);
    // The expected hole is built from the same wizard state and sketch, so the test holds whatever
    // the wizard's default values are.
    EXPECT_EQ(std::get<Hole>(state.active_session().preview_source->definition),
              hole_from_wizard(part_tab_state(state.active_session()).hole_wizard, shown));

    click(AccessRole::Button, "Create Hole");
    // The count is one because the two previews before it left nothing in the part.
    ASSERT_EQ(state.active_session().part.features.size(), 1u);
    EXPECT_EQ(state.active_session().part.features.back().name, "Hole1");
}

}  // namespace
}  // namespace cad::ui
