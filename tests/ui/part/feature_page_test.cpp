// The page of an existing feature, in the real frame on a part rebuilt by the real kernel:
// - an Extrude (edited in place): a new depth opens the edit and previews it once, the part
//   stays as it was; Accept records one "edit feature" step; changed back, Accept finds the
//   feature unchanged and records nothing; its Edit Sketch keeps the typed depth and opens the
//   extrude's own sketch;
// - a Helix (applied at once): each committed value is one "edit feature" step; a rename typed
//   key by key is one step, taken on Enter; an invalid pitch stays in the open edit with its
//   value error shown once, and a rename then records the name only;
// - a Reference Plane's edit opens without ever asking for a preview;
// - a Base Flange's edit starts from the part's sheet parameters, with the relief following the
//   thickness exactly when both relief sizes equal it;
// - the tree's Edit Feature (a double click) opens the page through the installed hook, and a
//   second feature is refused while one is being edited;
// - a Sketch Pattern's edit names its driving sketch and source feature, with placeholders and
//   the refusal once either is gone;
// - a Face Fillet's edit takes the selected face into either set with its "Add selected face";
// - a feature that is gone shows only that it is gone.
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/rebuilt_block.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/feature_page.h"
#include "ui/part/feature_page_hooks.h"
#include "ui/part/feature_ref_lists.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Drives the whole application frame by frame over one small part, so a test acts as a user does:
// select a feature, queue a click or a value by its label, run frames, then look. Results are read
// in three places: the access nodes of the page drawn, the working definition in the live tab's
// edit, and the part with its undo history. An edit in place shows up in the second long before
// the third. Requests take effect in a later frame, so a check placed right after a request, with
// no frame between, would still see the old state.
class FeaturePage : public ::testing::Test {
protected:
    void SetUp() override {
        install_fonts(ui.ctx());
        Document part;
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        // The nodes go into the part in this order, before it is rebuilt and moved into the state,
        // so the tests start with an empty undo history and three features that are already known.
        helix = insert_feature_node(
            part, "Helix1",
            Helix{.plane = RefPlane::XY, .radius = 10, .pitch = 5, .revolutions = 3, .handedness = Handedness::Right});
        datum = insert_feature_node(part, "Plane1", ReferencePlane{});
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        app.state = std::move(*rebuilt);
        install_feature_tree_services(app.services);
        // The hooks are stored in app.state, so they go in after the assignment above; installed
        // earlier, they would be replaced together with the old state.
        install_feature_page_hooks(app.state);
        // The panel shows the page of the selected feature, as it does once the tree holds on
        // to rows whose menu or rename is open.
        app.state.edit_hooks.feature_pages = true;
        frame();
    }
    // One full application update, then settle. ASSERT_TRUE leaves only this helper when it fails,
    // so the calling test goes on and may report further failures that follow from the first.
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
        ASSERT_TRUE(cad::test::settle(app.state));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Replaces the whole selection, so the feature is the only selected item and the panel has one
    // page to show. Two frames run so that the page is drawn before a test looks up its fields by
    // label.
    void select(const FeatureId& feature) {
        app.state.active_session().selection = {SelectionItem::feature(feature)};
        frames(2);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    std::size_t nodes_labelled(std::string_view label) {
        const auto& nodes = ui.access().nodes();
        return static_cast<std::size_t>(
            std::ranges::count_if(nodes, [&](const AccessNode& n) { return n.label == label; }));
    }
    // A running count of the previews asked for, not of those finished. Tests compare it with a
    // value taken just before the change, never with zero.
    std::uint64_t previews() const { return app.state.active_session().preview_generations.requested; }
    std::size_t undo_count() const { return app.state.active_session().part_history().undo_entries.size(); }
    // Reads the part and not the open edit, which is how the tests tell a recorded value from a
    // typed one. The id must be in the part, since the lookup is dereferenced directly.
    const FeatureNode& stored(const FeatureId& id) { return *find_feature(app.state.active_session().part, id); }
    void set(std::string_view field, std::string text) {
        ASSERT_TRUE(ui.request_set_value(field, std::move(text))) << field;
        frame();
    }

    cad::test::TempDir dir;
    CadApp app;
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    FeatureId block, helix, datum;
};

TEST_F(FeaturePage, ANewDepthPreviewsOnceAndAcceptRecordsOneStep) {
    select(block);
    ASSERT_NE(node("Distance"), nullptr) << "the selected extrude shows its page";
    // Taken once the page is open, so that only the preview caused by the new depth is counted.
    const std::uint64_t before = previews();
    set("Distance", "12");
    EXPECT_EQ(previews(), before + 1);
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
    EXPECT_EQ(std::get<ExtrudeBoss>(part_live_tab(app.state.active_session().wings).record_edit()->definition).distance,
              12.0);
    EXPECT_EQ(std::get<ExtrudeBoss>(stored(block).def).distance, 5.0) << "the part waits for Accept";
    EXPECT_EQ(undo_count(), 0u);
    // The page is rebuilt in every frame, so a preview requested from drawing instead of from a
    // change would raise the count by three here.
    frames(3);
    EXPECT_EQ(previews(), before + 1) << "no preview in frames where nothing changed";

    ASSERT_TRUE(ui.request_click("Accept feature"));
    frames(2);
    EXPECT_EQ(std::get<ExtrudeBoss>(stored(block).def).distance, 12.0);
    // Fatal on purpose: the next line calls back(), which is undefined on an empty list.
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.back().label, "edit feature");
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).record_edit());
}

TEST_F(FeaturePage, AcceptSaysTheEditWasAccepted) {
    select(block);
    set("Distance", "7");
    const auto target = current_edit_target(ConstSketchContext{app.state});
    ASSERT_TRUE(target);
    // The action is called directly, with no frame run after it. A frame would settle the rebuild,
    // and its report could replace the status text checked next.
    handle_panel_action(app.state, *target);
    EXPECT_EQ(app.state.status_text, "Feature edit accepted") << "until the rebuild reports on the line";
}

TEST_F(FeaturePage, ADepthChangedBackIsUnchangedOnAccept) {
    select(block);
    set("Distance", "12");
    set("Distance", "5");
    // 5 is the depth stored in the part, so after 5, 12, 5 the working definition equals the
    // stored one again and the preview made for 12 has to be dropped.
    EXPECT_FALSE(app.state.active_session().preview_source) << "the stored definition needs no preview";
    ASSERT_TRUE(ui.request_click("Accept feature"));
    frames(2);
    EXPECT_EQ(app.state.status_text, "Feature unchanged");
    EXPECT_EQ(undo_count(), 0u);
}

TEST_F(FeaturePage, EditSketchKeepsTheTypedDepthAndOpensTheExtrudesSketch) {
    select(block);
    set("Distance", "12");
    ASSERT_TRUE(ui.request_click("Edit Sketch"));
    frames(2);
    // Read after the click has been handled: 12 was typed but never accepted, so finding it in the
    // part shows that Edit Sketch recorded it on the way.
    const ExtrudeBoss& extrude = std::get<ExtrudeBoss>(stored(block).def);
    EXPECT_EQ(extrude.distance, 12.0) << "the open edit is kept before the sketch takes the panel";
    EXPECT_EQ(app.state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_TRUE(app.state.active_session().active_sketch == extrude.sketch);
    // The sketch remembers the feature it was opened from; this is checked to be set before the
    // next line reads through it.
    ASSERT_TRUE(sketch_tab_state(app.state.active_session()).entry.sketch_from_feature);
    EXPECT_EQ(sketch_tab_state(app.state.active_session()).entry.sketch_from_feature->feature, block);
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).record_edit());
}

TEST_F(FeaturePage, AHelixRecordsOneStepPerCommittedChange) {
    select(helix);
    set("Radius", "12");
    // No Accept is clicked: for a helix the committed field alone changes the part, where the
    // extrude's depth would still be waiting in the edit.
    EXPECT_EQ(std::get<Helix>(stored(helix).def).radius, 12.0);
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.back().label, "edit feature");
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).record_edit());
    frames(3);
    EXPECT_EQ(undo_count(), 1u);

    // A rename typed key by key waits for Enter.
    const AccessNode* name = node("Name");
    // The bounds are optional, and the position below is computed from them, so both the node and
    // its bounds must be there.
    ASSERT_TRUE(name && name->bounds);
    // The centre of the field: with left 100 and right 300, for example, x is 200.
    const Pos2 at{static_cast<float>((name->bounds->left + name->bounds->right) / 2),
                  static_cast<float>((name->bounds->top + name->bounds->bottom) / 2)};
    // A pointer click at a position, not a request by label, because the keys that follow must go
    // to a focused text field. The click draws through the callback, so it gets the same update
    // call as frame().
    ui.click(at, [&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    frame();
    // Each key has a frame of its own, so a rename recorded per change of the text would leave
    // three steps instead of none.
    for (const char* key : {"A", "B", "C"}) {
        ui.text(key);
        frame();
    }
    EXPECT_EQ(undo_count(), 1u) << "no step per keystroke";
    EXPECT_EQ(stored(helix).name, "Helix1");
    ui.key(Key::Enter);
    frames(2);
    EXPECT_EQ(undo_count(), 2u);
    EXPECT_NE(stored(helix).name, "Helix1");
    // Accepts both "ABC" and "Helix1ABC": the test does not fix whether focusing the field selects
    // the old name or puts the cursor at its end.
    EXPECT_TRUE(stored(helix).name.ends_with("ABC")) << stored(helix).name;
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).record_edit());
}

TEST_F(FeaturePage, AnInvalidPitchStaysInTheEditAndARenameRecordsTheNameOnly) {
    select(helix);
    set("Pitch", "0");
    EXPECT_EQ(undo_count(), 0u) << "an invalid value never reaches the part";
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
    EXPECT_EQ(std::get<Helix>(part_live_tab(app.state.active_session().wings).record_edit()->definition).pitch, 0.0);
    // Another frame, so that the page is drawn with the refused value already in the edit before
    // the error is counted.
    frame();
    const std::string error = "Value error: Helix pitch must be finite and greater than zero";
    EXPECT_EQ(nodes_labelled(error), 1u) << "shown once: the panel already shows it beside its OK";

    set("Name", "Coil");
    frame();
    ASSERT_EQ(undo_count(), 1u);
    EXPECT_EQ(stored(helix).name, "Coil");
    // The edit now holds two changes, the name and pitch 0. Recording the whole definition with
    // the name would put the invalid 0 into the part, so the stored pitch must still be 5.
    EXPECT_EQ(std::get<Helix>(stored(helix).def).pitch, 5.0) << "the name only";
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
    EXPECT_EQ(std::get<Helix>(part_live_tab(app.state.active_session().wings).record_edit()->definition).pitch, 0.0)
        << "the typed value stays";
}

TEST_F(FeaturePage, AReferencePlaneEditNeverPreviews) {
    select(datum);
    const std::uint64_t before = previews();
    set("Name", "Datum");
    frame();
    // The plane's edit is read through open_edit(); the typed name is held there while the undo
    // history stays empty.
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).open_edit());
    EXPECT_EQ(part_live_tab(app.state.active_session().wings).open_edit()->name, "Datum");
    EXPECT_EQ(undo_count(), 0u) << "edited in place: the name waits for Accept";
    EXPECT_FALSE(app.state.active_session().preview_source);
    EXPECT_EQ(previews(), before);
}

TEST_F(FeaturePage, EditFeatureOpensThePageAndRefusesASecondWhileOneIsEdited) {
    ASSERT_TRUE(app.state.edit_hooks.edit_feature);
    ASSERT_TRUE(app.state.edit_hooks.edit_feature(app.state, block));
    frames(2);
    EXPECT_NE(node("Distance"), nullptr);
    set("Distance", "8");
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
    // The refusal depends on the edit opened by the new depth just above. The hook answers false
    // and names both features in the status text, and the extrude's edit stays open for the Cancel
    // below.
    EXPECT_FALSE(app.state.edit_hooks.edit_feature(app.state, helix));
    EXPECT_EQ(app.state.status_text,
              "Edit Feature: finish or cancel the open Boss-Extrude1 edit before editing Helix1");
    ASSERT_TRUE(ui.request_click("Cancel feature"));
    frames(2);
    EXPECT_FALSE(part_live_tab(app.state.active_session().wings).record_edit());
    EXPECT_EQ(std::get<ExtrudeBoss>(stored(block).def).distance, 5.0) << "Cancel leaves the part as it was";
    EXPECT_EQ(undo_count(), 0u);
}

TEST_F(FeaturePage, ABaseFlangeEditStartsFromThePartsSheetParameters) {
    for (const double relief : {2.0, 1.0}) {
        // The framework has already run SetUp once; running it again for each value starts from a
        // fresh state, so the flange and the open edit of the first pass do not reach the second.
        SetUp();
        const SheetParams params{.thickness_mm = 2.0,
                                 .bend_radius_mm = 1.0,
                                 .k_factor = 0.44,
                                 .relief = Relief::Rect,
                                 .relief_width_mm = relief,
                                 .relief_depth_mm = relief};
        // Set before the flange is selected, because the edit takes its working copy from the part
        // when it opens.
        app.state.active_session().part.sheet_params = params;
        const FeatureId flange = insert_feature_node(app.state.active_session().part, "Base-Flange1", BaseFlange{});
        select(flange);
        set("Name", "Flange");
        // Typing a name is enough to open the edit. No sheet value was touched, so the working
        // copy must equal the part's parameters field for field.
        ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit()) << relief;
        EXPECT_EQ(part_live_tab(app.state.active_session().wings).record_edit()->sheet_working, params) << relief;
        // With thickness 2, relief 2 by 2 follows the thickness and relief 1 by 1 does not.
        EXPECT_EQ(part_live_tab(app.state.active_session().wings).record_edit()->relief_follows_thickness,
                  relief == 2.0)
            << relief;
    }
}

TEST_F(FeaturePage, ASketchPatternEditNamesItsSketchAndSourceOrSaysTheyAreGone) {
    const SketchId profile = std::get<ExtrudeBoss>(stored(block).def).sketch;
    const std::string sketch_name = app.state.active_session().part.sketches.at(profile).name;
    // One row of the table: the pattern to insert and what its page must show. An empty error
    // means that the message about a lost source feature must be absent.
    struct Case {
        const char* what;
        SketchPattern pattern;
        std::string sketch_row;
        std::string source_row;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"both there", {.feature = block, .sketch = profile}, sketch_name, "Boss-Extrude1", std::nullopt},
        {"source gone",
         {.feature = FeatureId::new_id(), .sketch = profile},
         sketch_name,
         "(missing feature)",
         "Value error: Sketch pattern source feature no longer exists"},
        {"sketch gone",
         {.feature = block, .sketch = SketchId::new_id()},
         "(missing sketch)",
         "Boss-Extrude1",
         "Value error: Sketch pattern source sketch no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The patterns of earlier cases stay in the part; select() replaces the selection, so the
        // page belongs to the newest one. An id from new_id() matches nothing in the part, which
        // stands for a deleted feature or sketch.
        const FeatureId pattern = insert_feature_node(app.state.active_session().part, c.what, c.pattern);
        select(pattern);
        EXPECT_NE(node("Sketch Pattern"), nullptr);
        EXPECT_NE(node("Driving sketch"), nullptr);
        EXPECT_NE(node(c.sketch_row), nullptr);
        const AccessNode* source = node("Feature");
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->value, c.source_row);
        if (c.error) EXPECT_NE(node(*c.error), nullptr);
        else EXPECT_EQ(node("Value error: Sketch pattern source feature no longer exists"), nullptr);
    }
}

// The source chooser offers the extrudes, cuts, revolves and holes before the pattern; a pick
// goes into the working definition.
TEST_F(FeaturePage, ASketchPatternEditChoosesItsSourceAmongTheFeaturesBeforeIt) {
    const SketchId profile = std::get<ExtrudeBoss>(stored(block).def).sketch;
    // Insertion order decides what may be offered: this cut comes before the pattern, Cut-Extrude2
    // after it.
    const FeatureId cut = insert_feature_node(app.state.active_session().part, "Cut-Extrude1",
                                              ExtrudeCut{.sketch = profile, .distance = 2});
    const FeatureId pattern = insert_feature_node(app.state.active_session().part, "SketchPattern1",
                                                  SketchPattern{.feature = block, .sketch = profile});
    insert_feature_node(app.state.active_session().part, "Cut-Extrude2", ExtrudeCut{.sketch = profile, .distance = 2});
    select(pattern);
    // Each feature has its tree row; an offered one is listed once more.
    const std::size_t rows_before = nodes_labelled("Cut-Extrude1"), rows_after = nodes_labelled("Cut-Extrude2"),
                      helix_rows = nodes_labelled("Helix1");
    ASSERT_TRUE(ui.request_click("Feature"));
    frames(2);
    EXPECT_EQ(nodes_labelled("Cut-Extrude1"), rows_before + 1);
    EXPECT_EQ(nodes_labelled("Cut-Extrude2"), rows_after) << "after the pattern";
    EXPECT_EQ(nodes_labelled("Helix1"), helix_rows) << "a helix is no source";
    // The tree row and the offer carry the same label, so the offer is told apart by its role and
    // clicked by id. A click by label could land on the tree row and change the selection instead.
    const AccessNode* offered = nullptr;
    for (const AccessNode& n : ui.access().nodes())
        if (n.label == "Cut-Extrude1" && n.role != AccessRole::TreeItem) offered = &n;
    ASSERT_NE(offered, nullptr);
    ui.access().push_request({offered->id, AccessAction::Click, {}});
    frames(2);
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit());
    EXPECT_EQ(
        std::get<SketchPattern>(part_live_tab(app.state.active_session().wings).record_edit()->definition).feature,
        cut);
}

TEST_F(FeaturePage, AFaceFilletTakesTheSelectedFaceIntoEachSet) {
    // The block's faces by their outward normals, as references made from a viewport pick.
    const auto face_ref = [&](Vec3 normal) {
        const auto& faces = app.state.active_session().rebuild_result().feature_results.at(block).topology->faces;
        for (std::uint32_t i = 0; i < faces.size(); ++i) {
            // The normals are unit vectors along the axes, so the tolerance leaves one face: a
            // neighbouring face differs by about 1.41 and the opposite one by 2.
            if (norm(faces[i].normal - normal) > 1e-6) continue;
            // The reference is made from the selection, so each call overwrites it; the test sets
            // the selection it needs afterwards.
            app.state.active_session().selection = {SelectionItem::face(block.bytes(), i)};
            if (auto ref = pm_pick_validation(app.state.active_session(), {}, TopoKind::Face))
                return std::pair(i, *ref);
        }
        // ASSERT macros return nothing and cannot be used in a lambda that returns a pair, so the
        // failure is added by hand and a dummy pair is returned.
        ADD_FAILURE() << "no face";
        return std::pair(std::uint32_t{0}, GeometryRef{});
    };
    const auto [top, top_ref] = face_ref({0, 0, 1});
    const auto [right, right_ref] = face_ref({1, 0, 0});
    const auto [left, left_ref] = face_ref({-1, 0, 0});
    const auto [front, front_ref] = face_ref({0, -1, 0});
    const FeatureId fillet =
        insert_feature_node(app.state.active_session().part, "FaceFillet1",
                            FaceFillet{.face_set1 = {top_ref}, .face_set2 = {right_ref}, .radius = 1});
    frame();

    // With the fillet and a face of its body selected, each set offers the face.
    app.state.active_session().selection = {SelectionItem::feature(fillet), SelectionItem::face(block.bytes(), left)};
    frames(2);
    EXPECT_EQ(nodes_labelled("Add selected face to set 1"), 1u) << "each set's button has a name of its own";
    EXPECT_EQ(nodes_labelled("Add selected face to set 2"), 1u);
    ASSERT_TRUE(ui.request_click("Add selected face to set 1"));
    frames(2);
    // Looks the edit up again at each call, so it sees the faces added since. It needs an open
    // edit, hence the check before its first use.
    const auto edited = [&]() -> const FaceFillet& {
        return std::get<FaceFillet>(part_live_tab(app.state.active_session().wings).record_edit()->definition);
    };
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).record_edit()) << "the face opens the edit";
    ASSERT_EQ(edited().face_set1.size(), 2u);
    // The new face goes behind the one already there: set 1 was {top} and is now {top, left}, so
    // index 1 is the left face.
    EXPECT_EQ(edited().face_set1[1].hint.index_at_creation, left);

    // The fillet stays selected beside the new face; it keeps its page, and the edit holding the
    // first added face, in the panel.
    app.state.active_session().selection = {SelectionItem::feature(fillet), SelectionItem::face(block.bytes(), front)};
    frames(2);
    ASSERT_TRUE(ui.request_click("Add selected face to set 2"));
    frames(2);
    ASSERT_EQ(edited().face_set2.size(), 2u);
    EXPECT_EQ(edited().face_set2[1].hint.index_at_creation, front);
    // Adding to set 2 must leave set 1 at its two faces.
    EXPECT_EQ(edited().face_set1.size(), 2u);

    ASSERT_TRUE(ui.request_click("Accept feature"));
    frames(2);
    const FaceFillet& accepted = std::get<FaceFillet>(stored(fillet).def);
    EXPECT_EQ(accepted.face_set1.size(), 2u);
    EXPECT_EQ(accepted.face_set2.size(), 2u);
}

TEST_F(FeaturePage, AFeatureThatIsGoneShowsOnlyThat) {
    // The page function is called directly in a window of its own, because the panel reaches a
    // page through the selection and this id belongs to no feature.
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("page");
        feature_pm_page(ctx, app.state, FeatureId::new_id());
        ImGui::End();
    });
    EXPECT_NE(node("Feature no longer exists."), nullptr);
    EXPECT_EQ(node("Name"), nullptr);
}

}  // namespace
}  // namespace cad::ui
