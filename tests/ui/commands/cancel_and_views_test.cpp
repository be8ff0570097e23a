// Escape and the selection reset: Escape closes the feature command (its preview goes, a late
// preview result is ignored, "Preview unavailable…" turns back to "Ready"), in drawing mode it
// only cancels the drawing tool; in an assembly it closes the mate editor; clearing the selection reports only when
// there was something. Named views: names are trimmed and refused when empty or taken, the pose comes from the camera
// with a finite up vector when looking straight down, renames are case-sensitive and one step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/cancel_command.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/view3d/core/named_views.h"

namespace cad::ui {
namespace {

// Drives Escape, selection clearing and named views on a real AppState and reads the outcome back
// from the status text, the session's fields and the part's undo history. Calls within a test
// build on each other: the status text and the history carry over, so reordering them changes what
// the later checks prove. Several tests set the status by hand before a call, so that an unchanged
// text shows the call stayed silent.
class CancelAndViews : public cad::test::TempDirTest {
protected:
    void SetUp() override { state = test::test_app_state(dir); }
    AppState state;
};

TEST_F(CancelAndViews, EscapeClosesTheFeatureCommandAndItsPreview) {
    preview_new_feature(PartContext{state}, ExtrudeBoss{.distance = 5});
    ASSERT_TRUE(state.active_session().preview_source);
    // Key and generation are copied before the cancel, because afterwards preview_source is empty
    // and its key can no longer be read.
    const std::string key = state.active_session().preview_source->key;
    const std::uint64_t generation = state.active_session().preview_generations.requested;
    state.status_text = "Preview unavailable: profile is open";

    cancel_active_command(state);
    EXPECT_FALSE(state.active_session().preview_source);
    EXPECT_FALSE(state.active_session().preview_display());
    // The closed command's key lives on only until the next Escape: the second cancel below closes
    // nothing and leaves this field empty.
    EXPECT_EQ(state.active_session().last_closed_command_key, key);
    EXPECT_EQ(state.status_text, "Ready");
    // A result carries the generation it was requested under. The cancel makes that number stale,
    // which is how a result arriving afterwards is recognised.
    EXPECT_FALSE(state.active_session().preview_generations.is_current(generation))
        << "a late preview result is dropped";

    // Another status is left alone.
    state.status_text = "Saved";
    cancel_active_command(state);
    EXPECT_EQ(state.status_text, "Saved");
    EXPECT_FALSE(state.active_session().last_closed_command_key);

    // In drawing mode Escape never reaches the part's commands.
    preview_new_feature(PartContext{state}, ExtrudeBoss{});
    // The mode changes only after the preview exists, so the surviving preview_source shows that
    // Escape in Drawing mode left the open feature command alone.
    state.active_session().editor_mode = EditorMode::Drawing;
    cancel_active_command(state);
    EXPECT_EQ(state.status_text, "Drawing tool canceled");
    EXPECT_TRUE(state.active_session().preview_source);
}

TEST_F(CancelAndViews, EscapeCancelsASheetMetalCommandWaitingForItsEdge) {
    // The empty pick stands for Edge Flange, which has no kind in this table and waits through a
    // bool of its own.
    const std::vector<std::pair<std::optional<SheetMetalPickKind>, std::string>> cases{
        {SheetMetalPickKind::MiterFlange, "Miter Flange cancelled"},
        {SheetMetalPickKind::Hem, "Hem cancelled"},
        {SheetMetalPickKind::Jog, "Jog cancelled"},
        {SheetMetalPickKind::SketchedBend, "Sketched Bend cancelled"},
        {std::nullopt, "Edge Flange cancelled"},
    };
    for (const auto& [pick, text] : cases) {
        PanelEditState& panel = state.active_session().part_mode->panel_edit;
        panel.pending_sheet_metal = pick;
        // Exactly one of the two waiting marks is set per case: Hem gives a pending kind and
        // false, the empty pick gives no kind and true.
        panel.edge_flange_waiting = !pick;
        // Every case starts from the same Hem prompt, so "Jog cancelled" can only come from the
        // pending pick, not from the text on screen.
        state.status_text = "Hem: select a straight boundary edge";
        cancel_active_command(state);
        EXPECT_EQ(state.status_text, text);
        EXPECT_FALSE(panel.pending_sheet_metal) << text << ": the next edge pick starts nothing";
        EXPECT_FALSE(panel.edge_flange_waiting) << text;
        // Nothing waits any more: the second Escape closes the feature command and says nothing.
        cancel_active_command(state);
        EXPECT_EQ(state.status_text, text);
    }
}

TEST_F(CancelAndViews, EscapeClosesTheMateEditor) {
    state.active_session().editor_mode = EditorMode::Assembly;
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    cancel_active_command(state);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_EQ(state.status_text, "Mate draft cancelled");
    // The first cancel closed the editor, so it is opened again. The editing flag alone picks the
    // wording: unset reports a draft, set reports an edit.
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    assembly_tab_state(state.active_session()).mate_editor.editing = true;
    cancel_active_command(state);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_EQ(state.status_text, "Mate edit cancelled");
}

TEST_F(CancelAndViews, ClearingTheSelectionReportsOnlyWhenThereWasSomething) {
    EXPECT_FALSE(clear_selection(PartContext{state}));
    EXPECT_EQ(state.status_text, "Ready");
    // A hovered item with an empty selection already counts as something to clear.
    state.active_session().hovered = SelectionItem::feature(FeatureId::new_id());
    EXPECT_TRUE(clear_selection(PartContext{state}));
    EXPECT_EQ(state.status_text, "Selection cleared");
    state.active_session().selection = {SelectionItem::sketch(SketchId::new_id())};
    // The status already reads "Selection cleared" from the call before, so here the return value
    // is what shows that a selected item counts.
    EXPECT_TRUE(clear_selection(PartContext{state}));
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_FALSE(state.active_session().hovered);
}

TEST_F(CancelAndViews, SavingANamedViewTrimsTheNameAndRefusesEmptyOrTakenNames) {
    EXPECT_TRUE(save_named_view(ViewContext{state}, "  Front\t"));
    EXPECT_EQ(state.status_text, "Saved named view 'Front'");
    ASSERT_TRUE(state.active_session().part.named_views.contains("Front"));
    // The label carries the trimmed name, and back() needs an entry, so the successful save must
    // have recorded a step.
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "save named view 'Front'");

    struct Case {
        // Both checks work on the trimmed name: " \n " shrinks to nothing and gets the empty-name
        // message.
        const char* name;
        const char* status;
    } refusals[] = {{"Front", "Named view 'Front' already exists"}, {" \n ", "Named view name cannot be empty"}};
    for (const Case& c : refusals) {
        EXPECT_FALSE(save_named_view(ViewContext{state}, c.name));
        EXPECT_EQ(state.status_text, c.status);
    }
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), 1u) << "refusals record nothing";
}

TEST_F(CancelAndViews, TheViewPoseComesFromTheCamera) {
    Camera camera = default_camera();
    camera.target = {10, 0, 0};
    camera.distance = 100;
    camera.yaw = 0;
    camera.pitch = 0;
    camera.projection = Projection::Orthographic;
    NamedView v = named_view_from_camera(camera);
    // With yaw and pitch 0 the eye sits on the +X side of the target: 10 + 100 = 110, and up is
    // plain +Z.
    EXPECT_NEAR(v.eye[0], 110, 1e-9);
    EXPECT_NEAR(v.up[2], 1, 1e-12);
    EXPECT_EQ(v.projection, NamedViewProjection::Orthographic);
    EXPECT_EQ(v.fov_y, camera.fov_y);

    // Straight down the cross product with +Z vanishes; the yaw still gives a finite up.
    camera.yaw = 0.3;
    // The line of sight is now parallel to Z, so its cross product with +Z has almost no length
    // and normalising it gives no usable right vector.
    camera.pitch = -std::numbers::pi / 2;
    v = named_view_from_camera(camera);
    for (double c : v.up) EXPECT_TRUE(std::isfinite(c));
    // This right vector depends on yaw alone, about (-0.296, 0.955, 0), and has length 1 at any
    // pitch.
    const Vec3 right{-std::sin(0.3), std::cos(0.3), 0};
    // Up is right cross forward, forward running from eye to target. Swapping the operands would
    // flip the sign; at yaw and pitch 0 this order gives the +Z checked above.
    const Vec3 expected = normalized(cross(right, normalized(cad::operator-(camera.target, v.eye))));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v.up[i], expected[i], 1e-9);
}

TEST_F(CancelAndViews, RenamingANamedView) {
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Front"));
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Top"));
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    state.status_text = "Ready";

    // After trimming, the new name equals the view's own. That counts as success, not as a taken
    // name, and leaves history and status untouched.
    EXPECT_TRUE(rename_named_view(ViewContext{state}, "Front", " Front "));
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps) << "the same name is no step";
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_FALSE(rename_named_view(ViewContext{state}, "Gone", "Other"));
    EXPECT_EQ(state.status_text, "Ready") << "an unknown view fails silently";
    EXPECT_FALSE(rename_named_view(ViewContext{state}, "Front", "Top"));
    EXPECT_EQ(state.status_text, "Named view 'Top' already exists");
    EXPECT_FALSE(rename_named_view(ViewContext{state}, "Front", ""));
    EXPECT_EQ(state.status_text, "Named view name cannot be empty");

    // Taken as a copy, since the rename removes the "Front" key and a reference into the map would
    // not survive it.
    const NamedView front = state.active_session().part.named_views.at("Front");
    // Names differing only in case are different names, so this is a real rename and not the
    // silent same-name path above.
    EXPECT_TRUE(rename_named_view(ViewContext{state}, "Front", "front"));
    EXPECT_EQ(state.status_text, "Renamed named view 'Front' to 'front'");
    EXPECT_EQ(state.active_session().part.named_views.at("front"), front);
    EXPECT_FALSE(state.active_session().part.named_views.contains("Front"));
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "rename named view 'Front'");
}

}  // namespace
}  // namespace cad::ui
