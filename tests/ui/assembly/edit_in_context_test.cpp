// Editing a component's part inside its assembly, with real part files on disk and the kernel:
// - the refusals before entering (selection, missing file, the file open in another tab);
// - entering shows the part in the tab with the assembly kept aside, the other instances of the
//   same file recorded; leaving at once returns with "unchanged" and the camera as it was;
// - leaving after a change asks: Cancel stays, Don't Save drops the change, Save writes the
//   part's own file (never the assembly's) and every instance is rebuilt from it;
// - saved, the mates are solved again on the saved part;
// - a component showing another configuration than the file's keeps the file's on save;
// - a part file another program changed meanwhile is not saved over without a word;
// - leaving is refused while a command is still open on the part;
// - autosave backs up the edited part beside its own file and the assembly beside its own;
// - Edit Part, a change, Exit Edit Part and Save, over and over, keep no more shapes live in the
//   kernel than the first cycle did;
// - the camera mapping between the two frames and the instance matching.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

#include "assembly/assembly_patterns.h"
#include "assembly/assembly_undo.h"
#include "assembly/mate_entities.h"
#include "document/configurations.h"
#include "document/undo.h"
#include "support/assembly_on_disk.h"
#include "support/rebuilt_block.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/commands/command_executor.h"
#include "ui/shell/autosave.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/document_tabs.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/view3d/core/pick_candidates.h"
#include "ui/view3d/viewport_panel.h"
#include "ui/worker/rebuild_worker.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

class EditInContextTest : public cad::test::AssemblyOnDisk {
protected:
    ComponentId left, right, other;
    std::filesystem::path block_path;

    void SetUp() override {
        block_path = write_part("block.cadpart", block_part(10));
        write_part("other.cadpart", block_part(5, "Other"));
        AssemblyDoc assembly = new_assembly_document("Top");
        left = add(assembly, "Left", "block.cadpart");
        right = add(assembly, "Right", "block.cadpart", {50, 0, 0});
        other = add(assembly, "Spacer", "other.cadpart", {0, 50, 0});
        find_component(assembly, right)->transform.rotation = {0, 0, std::sin(0.25), std::cos(0.25)};
        show(std::move(assembly));
        state.active_session().camera.target = {5, 10, 3};
        state.active_session().camera.distance = 120;
    }

    void enter(const ComponentId& id) {
        const ComponentId selected[] = {id};
        open_part_in_context(state, selected);
    }

    // One undo step on the edited part: its block made 30 tall.
    void change_part() {
        record_undo_and_apply(state.active_session().part_history(), "taller", state.active_session().part,
                              [](Document& d) { d = block_part(30); });
    }

    double model_top(const ComponentModelKey& key) {
        const auto it = assembly_tab_state(state.active_session()).component_model_cache.find(key);
        if (it == assembly_tab_state(state.active_session()).component_model_cache.end() ||
            it->second.shapes.rebuild.bodies.empty())
            return -1;
        return kernel->conservative_bounds(it->second.shapes.rebuild.bodies[0].shape)->max[2];
    }
};

TEST_F(EditInContextTest, RefusalsBeforeEntering) {
    const AssemblyDoc before = state.active_session().assembly();
    open_part_in_context(state, {});
    EXPECT_EQ(state.status_text, "Select one part in the assembly to edit it in context");
    const ComponentId two[] = {left, right};
    open_part_in_context(state, two);
    EXPECT_EQ(state.status_text, "Select just one part to edit it in context");
    find_component(state.active_session().assembly(), other)->suppressed = true;
    enter(other);
    EXPECT_EQ(state.status_text, "Unsuppress the part to edit it in context");
    find_component(state.active_session().assembly(), other)->suppressed = false;

    std::filesystem::remove(dir / "other.cadpart");
    enter(other);
    EXPECT_EQ(state.status_text, "File not found: " + (dir / "other.cadpart").string());
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
    EXPECT_EQ(state.active_session().assembly(), before);
}

TEST_F(EditInContextTest, ThePartOpenInAnotherTabIsEditedThere) {
    const std::size_t assembly_tab = state.active_tab;
    push_session_tab(state, *load_part_file(block_path), EditorMode::Part, std::nullopt, block_path);
    ASSERT_EQ(tab_count(state), 2u);
    ASSERT_TRUE(switch_to_tab(state, assembly_tab));
    enter(left);
    EXPECT_EQ(state.status_text,
              "block.cadpart is open in the block tab: edit it there, or close that tab to edit it in context");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
}

// While a part is edited in context, Open of that part file goes to the tab editing it rather
// than a second editor of the file, and Open of the assembly itself is refused until Exit Edit Part.
TEST_F(EditInContextTest, OpeningThePartOrItsAssemblyWhileEditingStaysInTheEdit) {
    const std::optional<std::filesystem::path> assembly_path = state.active_session().file_path;
    ASSERT_TRUE(assembly_path);
    enter(left);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
    const std::size_t editing_tab = state.active_tab;

    open_or_activate_files(state, block_path, false);
    EXPECT_EQ(state.status_text, "block.cadpart is being edited in context here; Exit Edit Part to open it on its own");
    EXPECT_EQ(tab_count(state), 1u) << "no second editor of the part file";
    EXPECT_TRUE(assembly_tab_state(state.active_session()).in_context_edit);

    open_or_activate_files(state, *assembly_path, false);
    EXPECT_EQ(state.status_text, "Exit Edit Part before reopening the assembly");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).in_context_edit);

    // From another tab, Open of the edited part comes back to the tab that edits it.
    cmd_new_part(state);
    ASSERT_NE(state.active_tab, editing_tab);
    open_or_activate_files(state, block_path, false);
    EXPECT_EQ(state.active_tab, editing_tab);
    EXPECT_EQ(state.status_text, "block.cadpart is being edited in context here; Exit Edit Part to open it on its own");
}

TEST_F(EditInContextTest, EnteringAndLeavingAtOnceChangesNothing) {
    const Camera camera = state.active_session().camera;
    const Document host = state.active_session().part;
    enter(left);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
    EXPECT_EQ(state.status_text, "Editing Left in context of top \u2014 Exit Edit Part to return");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(state.active_session().part.meta.name, "Block");
    EXPECT_EQ(assembly_tab_state(state.active_session()).in_context_edit->sibling_instances,
              std::vector<ComponentId>{right});
    EXPECT_EQ(assembly_tab_state(state.active_session()).in_context_edit->part_path, block_path);

    request_exit_edit_part(state);
    EXPECT_EQ(state.status_text, "Back in top; Left unchanged");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
    EXPECT_FALSE(state.save_part_changes_prompt);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.active_session().part, host);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(state.active_session().camera.target[k], camera.target[k], 1e-9);
    EXPECT_NEAR(state.active_session().camera.distance, camera.distance, 1e-9);
    EXPECT_NEAR(state.active_session().camera.yaw, camera.yaw, 1e-9);
    EXPECT_NEAR(state.active_session().camera.pitch, camera.pitch, 1e-9);
}

// A command still open on the part is not dropped by leaving: Exit Edit Part refuses, naming it,
// and the edit stays.
TEST_F(EditInContextTest, LeavingIsRefusedWhileACommandIsOpenOnThePart) {
    enter(left);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
    struct Case {
        std::function<void(PanelEditState&)> open;
        std::string status;
    };
    const Case cases[] = {
        {[](PanelEditState& e) { e.profile_step = PanelEditState::ProfileStep{}; },
         "Finish or cancel the profile command before leaving Edit Part"},
        {[](PanelEditState& e) { e.edge_flange_waiting = true; },
         "Finish or cancel the Edge Flange before leaving Edit Part"},
        {[](PanelEditState& e) { e.pending_sheet_metal = SheetMetalPickKind::MiterFlange; },
         "Finish or cancel the Miter Flange before leaving Edit Part"},
        {[](PanelEditState& e) { e.pending_sheet_metal = SheetMetalPickKind::Hem; },
         "Finish or cancel the Hem before leaving Edit Part"},
        {[](PanelEditState& e) { e.pending_sheet_metal = SheetMetalPickKind::Jog; },
         "Finish or cancel the open feature page before leaving Edit Part"},
        {[](PanelEditState& e) { e.command_page_title = "Measure"; },
         "Finish or cancel the open feature page before leaving Edit Part"},
    };
    for (const Case& c : cases) {
        PanelEditState& panel = state.active_session().part_mode->panel_edit;
        c.open(panel);
        request_exit_edit_part(state);
        EXPECT_EQ(state.status_text, c.status);
        EXPECT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << c.status;
        EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
        panel = PanelEditState{};
    }
    request_exit_edit_part(state);
    EXPECT_EQ(state.status_text, "Back in top; Left unchanged");
}

TEST_F(EditInContextTest, PickingAnotherComponentIsRefusedWhileEditing) {
    EXPECT_FALSE(other_component_reference_message(state.active_session(), other));
    enter(left);
    EXPECT_EQ(other_component_reference_message(state.active_session(), other),
              "Spacer is another component: in-context references are not supported. Use a face, edge or plane of "
              "Left (Exit Edit Part to work on Spacer)");
    EXPECT_EQ(other_component_reference_message(state.active_session(), ComponentId::new_id()),
              "That component is another component: in-context references are not supported. Use a face, edge or "
              "plane of Left (Exit Edit Part to work on That component)");
}

// The assembly around the edited part, in the part's own coordinates: the spacer at its place
// relative to Right, in its appearance and pushed by its explode step; Left, the other occurrence
// of the same part, drawn from the live edit through the edit's body table; Right itself not at
// all. A click on the spacer is refused and spends the click.
TEST_F(EditInContextTest, TheOtherComponentsAreDrawnAroundTheEditedPart) {
    const Appearance red{{0.9f, 0.1f, 0.1f}, 0.4f};
    find_component(state.active_session().assembly(), other)->appearance = red;
    state.active_session().assembly().exploded_view = {{ExplodedStep{"up", {other}, {0, 0, 1}, 15}}, true};
    const PatternId row =
        add_component_pattern(state.active_session().assembly(), "Row", other, LinearPatternDef{{0, 1, 0}, 40, 2});
    enter(right);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
    ASSERT_TRUE(cad::test::settle(state));
    complete_display_meshes(ViewContext{state});
    ASSERT_EQ(state.active_session().rebuild_result().bodies.size(), 1u);
    const std::optional<FeatureId> owner =
        body_owner(state.active_session(), state.active_session().rebuild_result().bodies[0]);
    ASSERT_TRUE(owner);
    const UuidBytes body = owner->bytes();  // the key the view draws the body under

    EXPECT_EQ(assembly_scene_instances(state.active_session()).owners, (std::vector<ComponentId>{other, other}))
        << "no occurrence drawn before the table has it";
    sync_in_context_bodies(state.active_session());
    const auto& table = assembly_tab_state(state.active_session()).in_context_edit->sibling_body_ids;
    ASSERT_EQ(table.size(), 1u);
    const UuidBytes copy_id = table.at({left, body});
    sync_in_context_bodies(state.active_session());
    EXPECT_EQ(table.at({left, body}), copy_id) << "the ids stay from frame to frame";

    const auto world_of = [&](const Matrix4& placement, const Vec3& p) {
        return transform_point(assembly_tab_state(state.active_session()).in_context_edit->placement,
                               transform_point(placement, p));
    };
    const auto expect_at = [&](const SceneInstance& instance, const Vec3& part_point, const Vec3& world) {
        const Vec3 got = world_of(instance.placement, part_point);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], world[k], 1e-9) << k;
    };
    InContextScene scene = assembly_scene_instances(state.active_session());
    ASSERT_EQ(scene.instances.size(), 3u);
    EXPECT_EQ(scene.owners, (std::vector<ComponentId>{left, other, other})) << "Right is the part itself";
    const SceneInstance& copy = scene.instances[0];
    EXPECT_EQ(copy.key, copy_id);
    EXPECT_EQ(copy.mesh,
              state.active_session().body_mesh_cache().at(state.active_session().rebuild_result().bodies[0].key))
        << "the live part's mesh";
    expect_at(copy, {10, 20, 10}, {10, 20, 10});  // Left sits at the origin
    const SceneInstance& spacer = scene.instances[1];
    expect_at(spacer, {0, 0, 5}, {0, 50, 5 + 15});
    EXPECT_EQ(spacer.color, (std::array<float, 4>{0.9f, 0.1f, 0.1f, 1.0f}));
    // The spacer's pattern instance at its own placement, not exploded, under a key of its own.
    const SceneInstance& repeated = scene.instances[2];
    expect_at(repeated, {0, 0, 5}, {0, 50 + 40, 5});
    EXPECT_EQ(repeated.mesh, spacer.mesh);
    EXPECT_NE(repeated.key, spacer.key);
    EXPECT_EQ(component_pattern_placements(state.active_session().assembly(), row).size(), 1u);

    // The edit changes the part: the other occurrence shows the change before any save.
    change_part();
    state.active_session().rebuild_pending = true;
    ASSERT_TRUE(cad::test::settle(state));
    complete_display_meshes(ViewContext{state});
    sync_in_context_bodies(state.active_session());
    scene = assembly_scene_instances(state.active_session());
    ASSERT_EQ(scene.owners.front(), left);
    float top = 0;
    for (const Vec3f& p : scene.instances.front().mesh->positions) top = std::max(top, p[2]);
    EXPECT_NEAR(top, 30.0, 1e-3);

    // A click on the spacer is refused with the reason; a click beside everything is not taken.
    state.active_session().camera = default_camera();
    camera_set_standard_view(state.active_session().camera, StandardView::Top);
    state.active_session().camera.animation.reset();
    state.active_session().camera.projection = Projection::Orthographic;
    const Vec3 spacer_top = transform_point(scene.instances[1].placement, Vec3{2.5, 10, 5});
    state.active_session().camera.target = spacer_top;
    state.active_session().camera.distance = 200;
    EXPECT_TRUE(in_context_component_click(ViewContext{state}, {400, 300}, {800, 600}));
    EXPECT_EQ(state.status_text,
              "Spacer is another component: in-context references are not supported. Use a face, edge or plane of "
              "Right (Exit Edit Part to work on Spacer)");
    state.active_session().camera.target = {500, 500, 0};
    EXPECT_FALSE(in_context_component_click(ViewContext{state}, {400, 300}, {800, 600}));

    request_exit_edit_part(state);
    resolve_save_part_changes(state, 1);
    EXPECT_TRUE(assembly_scene_instances(state.active_session()).instances.empty()) << "nothing outside an edit";
}

TEST_F(EditInContextTest, TheViewKeepsTheRotatedPartWhereItSat) {
    const Vec3 target_before = state.active_session().camera.target;
    enter(right);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit);
    // The camera now looks at the same part point: the target moved into the part's frame.
    const Matrix4& p = assembly_tab_state(state.active_session()).in_context_edit->placement;
    for (int r = 0; r < 3; ++r) {
        const double world = p.at(r, 0) * state.active_session().camera.target[0] +
                             p.at(r, 1) * state.active_session().camera.target[1] +
                             p.at(r, 2) * state.active_session().camera.target[2] + p.at(r, 3);
        EXPECT_NEAR(world, target_before[static_cast<std::size_t>(r)], 1e-9);
    }
    request_exit_edit_part(state);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(state.active_session().camera.target[k], target_before[k], 1e-9);
}

TEST_F(EditInContextTest, LeavingAfterAChangeAsksAndEachAnswerDoesItsPart) {
    const std::string on_disk = cad::test::read_all(dir / "block.cadpart");
    enter(left);
    change_part();
    request_exit_edit_part(state);
    ASSERT_TRUE(state.save_part_changes_prompt);
    EXPECT_EQ(state.save_part_changes_prompt->part_name, "block");
    EXPECT_EQ(state.save_part_changes_prompt->assembly_name, "top");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).in_context_edit->prompt_open);

    resolve_save_part_changes(state, 2);  // Cancel
    EXPECT_TRUE(assembly_tab_state(state.active_session()).in_context_edit);
    EXPECT_FALSE(state.save_part_changes_prompt);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);

    request_exit_edit_part(state);
    resolve_save_part_changes(state, 1);  // Don't Save
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
    EXPECT_EQ(state.status_text, "Back in top; Left unchanged");
    EXPECT_EQ(cad::test::read_all(dir / "block.cadpart"), on_disk);
}

TEST_F(EditInContextTest, SavingRebuildsEveryInstanceFromTheSavedPart) {
    const ComponentModelKey key{block_path, std::nullopt};
    ASSERT_NEAR(model_top(key), 10.0, 1e-6);
    const std::string assembly_file_before = std::filesystem::exists(dir / "top.cadasm") ? "present" : "absent";
    enter(left);
    change_part();
    request_exit_edit_part(state);
    resolve_save_part_changes(state, 0);  // Save
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
    EXPECT_EQ(state.status_text, "Back in top; Left rebuilt from its saved part");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(std::filesystem::exists(dir / "top.cadasm") ? "present" : "absent", assembly_file_before);

    auto saved = load_part_file(block_path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->features.size(), block_part(30).features.size());
    refresh_assembly(state);
    EXPECT_NEAR(model_top(key), 30.0, 1e-6);  // the one model behind Left and Right
}

// A mate on the edited part's top face: once the saved part is back, the next refresh solves the
// mates again, so the panel names the mate whose face moved instead of repeating the old solve.
TEST_F(EditInContextTest, SavingSolvesTheMatesAgainOnTheSavedPart) {
    const auto top_face = [&](const ComponentId& id, double z) -> std::string {
        for (const MateEntityGeometry& e : assembly_tab_state(state.active_session()).mate_candidates[id])
            if (e.kind == MateEntityKind::Plane && e.plane && e.plane->normal[2] > 0.5 &&
                std::abs(e.plane->origin[2] - z) < 1e-6)
                return e.signature;
        return {};
    };
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Distance1";
    mate.kind = mate_kind::Distance{5};
    mate.a = {left, EntityRef{MateEntityKind::Plane, top_face(left, 10)}};
    mate.b = {other, EntityRef{MateEntityKind::Plane, top_face(other, 5)}};
    ASSERT_FALSE(mate.a.second.signature.empty() || mate.b.second.signature.empty());
    state.active_session().assembly().mates.push_back(mate);
    cmd_refresh_assembly(AssemblyContext{state});
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names.empty())
        << state.status_text;

    enter(left);
    change_part();  // the top face rises from 10 to 30
    request_exit_edit_part(state);
    resolve_save_part_changes(state, 0);  // Save
    refresh_assembly(state);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names,
              std::vector<std::string>{"Distance1"});
    EXPECT_EQ(state.status_text,
              "Assembly refreshed; positions preserved \u2014 0 component errors; unresolved mates: Distance1; "
              "conflicting mates: none");
}

TEST_F(EditInContextTest, SaveWhileEditingWritesThePartNotTheAssembly) {
    enter(left);
    change_part();
    state.save_failure = "Save failed: an earlier one";
    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_EQ(state.status_text, "Saved " + block_path.string());
    ASSERT_TRUE(state.last_save);
    EXPECT_EQ(state.last_save->path, block_path);
    EXPECT_FALSE(state.save_failure) << "the status bar no longer offers the old failure";
    EXPECT_FALSE(std::filesystem::exists(dir / "top.cadasm"));
    EXPECT_EQ(state.active_session().part_saved_revision, state.active_session().part_history().current_revision);
    cmd_save_document_as(state);  // not offered while editing; refused if reached anyway
    EXPECT_EQ(state.status_text,
              "Save As is not available while editing a part in context: Save writes the part; Exit Edit Part to save "
              "the assembly under a new name");
    // The write behind Save As (the test mode's save_as reaches it directly) refuses too, and the
    // tab keeps the assembly's file.
    const std::filesystem::path elsewhere = dir / "elsewhere.cadpart";
    const auto tab_file = state.active_session().file_path;
    const auto written = write_document_to_path(state, elsewhere);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().text, kSaveAsInContextRefusal);
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_EQ(state.active_session().file_path, tab_file);
    request_exit_edit_part(state);  // clean after the save: no prompt
    EXPECT_EQ(state.status_text, "Back in top; Left rebuilt from its saved part");
}

// The part's file replaced by another program while the part is edited in its assembly: Save
// writes nothing and asks, as a part's own tab does; Save on the way out leaves the question to
// that prompt and stays in Edit Part; Overwrite writes the edited part to its own file.
TEST_F(EditInContextTest, APartFileAnotherProgramChangedIsNotSavedOverWithoutAWord) {
    const std::filesystem::path assembly_file = state.active_session().file_path.value_or("");
    enter(left);
    change_part();
    write_part("block.cadpart", block_part(5, "Other"));
    const std::string theirs = cad::test::read_all(block_path);
    const std::string held = "Not saved: " + block_path.string() + " was changed by another program";

    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_EQ(state.status_text, held);
    ASSERT_TRUE(state.file_changed_prompt);
    EXPECT_EQ(state.file_changed_prompt->kind, DocumentKind::Part);
    EXPECT_EQ(state.file_changed_prompt->path, block_path);
    resolve_file_changed_prompt(state, FileChangedChoice::Cancel);
    EXPECT_EQ(cad::test::read_all(block_path), theirs);

    request_exit_edit_part(state);
    resolve_save_part_changes(state, 0);  // Save
    EXPECT_EQ(state.status_text, held);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << "still editing the part";
    EXPECT_FALSE(state.save_part_changes_prompt) << "the file's question takes over";
    EXPECT_EQ(cad::test::read_all(block_path), theirs);

    resolve_file_changed_prompt(state, FileChangedChoice::Overwrite);
    EXPECT_EQ(state.status_text, "Saved " + block_path.string());
    EXPECT_EQ(load_part_file(block_path)->meta.name, "Block");
    EXPECT_EQ(state.active_session().file_path.value_or(""), assembly_file) << "the tab's file stays the assembly's";
    request_exit_edit_part(state);
    EXPECT_EQ(state.status_text, "Back in top; Left rebuilt from its saved part");
}

// Autosave while a part is edited in its assembly: each document that changed is backed up beside
// its own file, the assembly first, never the part's text under the assembly's name. Saving the
// part ends its backup, leaving without saving drops it, and the assembly's stays while the
// assembly waits for its own save.
TEST_F(EditInContextTest, AutosaveBacksUpEachDocumentBesideItsOwnFile) {
    const std::filesystem::path part_backup = dir / "block.cadpart.autosave";
    const std::filesystem::path assembly_backup = dir / "top.cadasm.autosave";
    enter(left);
    change_part();
    auto only_part = autosave_now(state);
    ASSERT_TRUE(only_part) << only_part.error();
    EXPECT_EQ(*only_part, std::vector<std::filesystem::path>{part_backup});
    auto backed_up = load_part_file(part_backup);
    ASSERT_TRUE(backed_up) << "a part backup";
    EXPECT_EQ(backed_up->features.size(), block_part(30).features.size());
    EXPECT_FALSE(std::filesystem::exists(assembly_backup));
    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_FALSE(std::filesystem::exists(part_backup)) << "saved: its backup goes";
    request_exit_edit_part(state);
    ASSERT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);

    ASSERT_TRUE(undo_rename_component(state.active_session().assembly_history(), state.active_session().assembly(),
                                      other, "Spacer2"));
    enter(left);
    change_part();
    auto both = autosave_now(state);
    ASSERT_TRUE(both) << both.error();
    EXPECT_EQ(*both, (std::vector<std::filesystem::path>{assembly_backup, part_backup}));
    auto assembly = load_assembly_file(assembly_backup);
    ASSERT_TRUE(assembly) << "an assembly backup";
    ASSERT_TRUE(find_component(*assembly, other));
    EXPECT_EQ(find_component(*assembly, other)->name, "Spacer2");
    EXPECT_TRUE(load_part_file(part_backup));

    request_exit_edit_part(state);
    resolve_save_part_changes(state, 1);  // Don't Save
    EXPECT_FALSE(std::filesystem::exists(part_backup)) << "the dropped changes' backup goes";
    EXPECT_TRUE(std::filesystem::exists(assembly_backup)) << "the unsaved assembly keeps its backup";
}

// What an edit made goes back once it is no longer used: the tab's worker lets the edited part's
// last rebuild go on the way back, so every cycle ends with the live shapes the assembly had
// before the first.
TEST_F(EditInContextTest, EditSaveCyclesKeepTheLiveShapesFlat) {
    refresh_assembly(state);
    ASSERT_TRUE(cad::test::settle(state));
    const std::size_t before = kernel->stored_shape_count();
    std::vector<std::size_t> live;
    for (int cycle = 0; cycle < 8; ++cycle) {
        enter(left);
        ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
        ASSERT_TRUE(cad::test::settle(state));
        record_undo_and_apply(state.active_session().part_history(), "taller", state.active_session().part,
                              [&](Document& d) {
                                  for (FeatureNode& node : d.features)
                                      if (auto* boss = std::get_if<ExtrudeBoss>(&node.def)) boss->distance = 11 + cycle;
                                  d.features_to_rebuild.insert(d.features.back().id);
                              });
        state.active_session().rebuild_pending = true;
        ASSERT_TRUE(cad::test::settle(state));
        request_exit_edit_part(state);
        resolve_save_part_changes(state, 0);  // Save
        ASSERT_EQ(state.active_session().editor_mode, EditorMode::Assembly) << state.status_text;
        refresh_assembly(state);
        ASSERT_TRUE(cad::test::settle(state));
        EXPECT_NEAR(model_top({block_path, std::nullopt}), 11 + cycle, 1e-6);
        // The worker forgets on its own thread, with nothing to answer.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (state.active_session().worker().cached_shapes() != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        live.push_back(kernel->stored_shape_count());
    }
    for (std::size_t i = 0; i < live.size(); ++i) EXPECT_EQ(live[i], before) << "cycle " << i;
}

TEST_F(EditInContextTest, AComponentsConfigurationIsEditedAndTheFilesIsKept) {
    Document part = block_part(10);
    ASSERT_TRUE(new_configuration(part, "A").has_value());
    ASSERT_TRUE(new_configuration(part, "B").has_value());
    ASSERT_TRUE(apply_configuration(part, std::string_view("A")).has_value());
    write_part("block.cadpart", part);
    find_component(state.active_session().assembly(), left)->configuration = "B";
    enter(left);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
    EXPECT_EQ(state.active_session().part.active_config, "B");
    // Only touched: the file still holds the part as read, whatever configuration the edit shows.
    std::filesystem::last_write_time(block_path,
                                     std::filesystem::last_write_time(block_path) + std::chrono::seconds(5));
    EXPECT_TRUE(save_part_in_context(state)) << state.status_text;
    EXPECT_EQ(load_part_file(block_path)->active_config, "A");

    find_component(state.active_session().assembly(), right)->configuration = "Gone";
    finish_edit_part_in_context(state);
    enter(right);
    EXPECT_EQ(state.status_text, "Right shows configuration 'Gone', which its part no longer has");
}

}  // namespace
}  // namespace cad::ui
