// The part commands over a real application state:
// - configurations: names trimmed and refused when empty, document errors as the status text,
//   the status and the rebuild request of each command, its undo label; the commands' AppCommands;
// - the rollback bar's labels; a refused reorder says why and records nothing, a move is one step;
// - Sketches toggles its flag and says so; reference meshes: the import names the mesh by its
//   file stem without reading it, a mesh that fails to load says why and is tried again only when
//   its file changes; toggling a mesh's eye is one step;
// - design-table cells: only an edit of the active configuration marks the features, every
//   successful edit asks for a rebuild, an unknown configuration is an error;
// - body colours: previews stay outside undo, the close records one step back to the look from
//   before the editor opened, a close without a change records nothing, and previewing a second
//   body keeps the first body's colour as its own step;
// - the active document's name, and the tree's selection of a row.
#include "ui/part/part_commands.h"

#include <gtest/gtest.h>

#include <thread>

#include <fstream>
#include <functional>

#include "app_fixture.h"
#include "document/configurations.h"
#include "document/history.h"
#include "document/materials.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/shell/window_title.h"
#include "ui/state/app_command.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

// Each test gets a part holding Extrude1, Fillet1 and Hole1, in that order, plus a configuration
// named Long that is not active. The setup calls document functions on the part itself, not the
// commands, so the undo history starts empty and tests can count steps from zero.
class PartCommands : public ::testing::Test {
protected:
    PartCommands() : state(test::test_app_state(dir)) {
        extrude = insert_feature_node(state.active_session().part, "Extrude1", ExtrudeBoss{});
        // Fillet1 stands on a datum plane of Extrude1: it cannot come first.
        fillet = insert_feature_node(state.active_session().part, "Fillet1",
                                     ReferencePlane{PlaneRef{plane_ref::Datum{extrude}}});
        // Despite its name this is a default Fillet that refers to no other feature, so the
        // reorder test can move it to the very front.
        hole = insert_feature_node(state.active_session().part, "Hole1", Fillet{});
        EXPECT_TRUE(new_configuration(state.active_session().part, "Long"));
        // Marks left over from the setup are dropped here, so a mark or a pending rebuild seen
        // later comes from the command under test.
        state.active_session().part.features_to_rebuild.clear();
        state.active_session().rebuild_pending = false;
    }
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    // An empty history gives an empty string, because back() on an empty container is undefined. A
    // missing step then shows up as a failed comparison with the expected label.
    std::string last_label() const {
        return state.active_session().part_history().undo_entries.empty()
                   ? ""
                   : state.active_session().part_history().undo_entries.back().label;
    }

    // dir must stay declared before state: members are built in declaration order and the
    // constructor passes dir to test_app_state. It also means the directory outlives the state on
    // destruction.
    TempDir dir;
    AppState state;
    FeatureId extrude, fillet, hole;
};

TEST_F(PartCommands, ConfigurationCommandsReportTrimAndRebuild) {
    struct Case {
        const char* what;
        // The state comes in as a parameter because each row runs on a state of its own, not on
        // the fixture's.
        std::function<void(AppState&)> run;
        std::string status;                 // "Ready": untouched
        std::optional<std::string> label;   // the undo step, none when none is recorded
        std::optional<std::string> active;  // the active configuration after
        // The value expected in rebuild_pending once the command has returned.
        bool rebuild;
    };
    // The rows tell two refusals apart. A blank name is stopped before any undo step, so no label
    // is expected. An error from the document, such as a taken or unknown name, still leaves a
    // step with the command's label, but asks for no rebuild.
    const Case cases[] = {
        {"spaces only", [](AppState& s) { new_configuration_command(PartContext{s}, "   "); },
         "Configuration name must not be empty", std::nullopt, std::nullopt, false},
        {"new, trimmed and made active", [](AppState& s) { new_configuration_command(PartContext{s}, "  Short "); },
         "Configuration 'Short' created", "new configuration", "Short", true},
        {"new, name taken", [](AppState& s) { new_configuration_command(PartContext{s}, "Long"); },
         "configuration 'Long' already exists", "new configuration", std::nullopt, false},
        {"rename to blank", [](AppState& s) { rename_configuration_command(PartContext{s}, "Long", " \t"); },
         "Configuration name must not be empty", std::nullopt, std::nullopt, false},
        {"rename changes no status and builds nothing",
         [](AppState& s) { rename_configuration_command(PartContext{s}, "Long", " Longer "); }, "Ready",
         "rename configuration", std::nullopt, false},
        {"rename of an unknown one", [](AppState& s) { rename_configuration_command(PartContext{s}, "Nope", "X"); },
         "no such configuration 'Nope'", "rename configuration", std::nullopt, false},
        {"delete", [](AppState& s) { cmd_delete_active_configuration(PartContext{s}, "Long"); },
         "Configuration 'Long' deleted", "delete configuration", std::nullopt, true},
        {"delete of an unknown one", [](AppState& s) { cmd_delete_active_configuration(PartContext{s}, "Nope"); },
         "no such configuration 'Nope'", "delete configuration", std::nullopt, false},
        {"switch", [](AppState& s) { cmd_switch_to_base_configuration(PartContext{s}, "Long"); }, "Ready",
         "switch to configuration 'Long'", "Long", true},
        {"switch to base while it is active changes nothing",
         [](AppState& s) { cmd_switch_to_base_configuration(PartContext{s}, std::nullopt); }, "Ready", std::nullopt,
         std::nullopt, false},
        {"switch to an unknown one", [](AppState& s) { cmd_switch_to_base_configuration(PartContext{s}, "Nope"); },
         "no such configuration 'Nope'", "switch to configuration 'Nope'", std::nullopt, false},
    };
    // Rows delete, rename and switch the same configuration, so a shared state would make each
    // result depend on the rows before it.
    for (const Case& c : cases) {
        TempDir d;
        AppState s = test::test_app_state(d);
        // Long is added straight to the part, which records no undo step. The rows that expect an
        // empty history or exactly one entry rely on this.
        ASSERT_TRUE(new_configuration(s.active_session().part, "Long"));
        c.run(s);
        EXPECT_EQ(s.status_text, c.status) << c.what;
        if (c.label) {
            // This has to be an ASSERT: the next line calls back(), which needs at least one
            // entry.
            ASSERT_EQ(s.active_session().part_history().undo_entries.size(), 1u) << c.what;
            EXPECT_EQ(s.active_session().part_history().undo_entries.back().label, *c.label) << c.what;
        } else {
            EXPECT_TRUE(s.active_session().part_history().undo_entries.empty()) << c.what;
        }
        // An empty optional stands for the base configuration. Deleting Long while base is active
        // therefore expects no active configuration.
        EXPECT_EQ(s.active_session().part.active_config, c.active) << c.what;
        EXPECT_EQ(s.active_session().rebuild_pending, c.rebuild) << c.what;
    }
}

TEST_F(PartCommands, ConfigurationAppCommandsReachTheirCommands) {
    // The switch command carries an index, not a name, so a second configuration is needed to show
    // that index 1 picks the right one.
    ASSERT_TRUE(new_configuration(state.active_session().part, "Short"));
    // Name order: Long, Short.
    execute_app_command(state, command::switch_configuration(1));
    EXPECT_EQ(state.active_session().part.active_config, "Short");
    // The delete command names no configuration and acts on the active one, so the switch to Short
    // just before is what selects its target.
    execute_app_command(state, AppCommand(CommandKind::DeleteActiveConfiguration));
    EXPECT_FALSE(state.active_session().part.configurations.contains("Short"));
    EXPECT_EQ(state.status_text, "Configuration 'Short' deleted");
    // With Short gone, Long is the one entry left, at index 0. It is made active first because a
    // switch to base while base is active records nothing, and the label check below would then
    // see an older step.
    execute_app_command(state, command::switch_configuration(0));
    execute_app_command(state, AppCommand(CommandKind::SwitchToBaseConfiguration));
    EXPECT_EQ(state.active_session().part.active_config, std::nullopt);
    EXPECT_EQ(last_label(), "switch to base configuration");
}

TEST_F(PartCommands, RollbackBarIsOneLabelledStep) {
    move_rollback_bar(state.active_session(), 1);
    EXPECT_EQ(state.active_session().part.rollback_index, 1u);
    EXPECT_EQ(last_label(), "roll back to feature 1");
    EXPECT_TRUE(state.active_session().rebuild_pending);
    // No index means the bar stands after the last feature. Going back there is an edit of its
    // own, which is why two steps are expected at the end.
    move_rollback_bar(state.active_session(), std::nullopt);
    EXPECT_EQ(state.active_session().part.rollback_index, std::nullopt);
    EXPECT_EQ(last_label(), "roll forward to the end");
    EXPECT_EQ(steps(), 2u);
}

TEST_F(PartCommands, ReorderRefusesWithTheReasonAndMovesAsOneStep) {
    // The order is Extrude1 at 0, Fillet1 at 1 and Hole1 at 2. Index 0 would put Fillet1 ahead of
    // the feature its plane refers to, so the move is refused.
    EXPECT_FALSE(reorder_feature_from_tree(PartContext{state}, fillet, 0));
    EXPECT_EQ(state.status_text, "Cannot move Fillet1: depends on Extrude1");
    EXPECT_EQ(steps(), 0u) << "a refused move leaves nothing to undo";
    EXPECT_FALSE(state.active_session().rebuild_pending);

    // Hole1 already stands at index 2. False here means that nothing moved, and it must not leave
    // an empty undo step.
    EXPECT_FALSE(reorder_feature_from_tree(PartContext{state}, hole, 2)) << "its own place";
    EXPECT_EQ(steps(), 0u);

    // Hole1 depends on nothing, so the order can become Hole1, Extrude1, Fillet1, with Fillet1
    // still after Extrude1.
    ASSERT_TRUE(reorder_feature_from_tree(PartContext{state}, hole, 0));
    EXPECT_EQ(state.active_session().part.features[0].id, hole);
    EXPECT_EQ(last_label(), "reorder feature \"Hole1\"");
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(state.active_session().rebuild_pending);
}

TEST_F(PartCommands, SketchesToggleSaysWhatItDid) {
    // The first toggle goes through the command executor and the second calls the function itself,
    // so both routes are covered and the flag ends where it began.
    execute_app_command(state, AppCommand(CommandKind::ToggleSketches));
    EXPECT_FALSE(state.show_sketches);
    EXPECT_EQ(state.status_text, "Sketches hidden");
    cmd_toggle_sketches(state);
    EXPECT_TRUE(state.show_sketches);
    EXPECT_EQ(state.status_text, "Sketches shown");
    EXPECT_EQ(steps(), 0u) << "a view toggle, not an edit";
}

TEST_F(PartCommands, ImportNamesTheMeshByItsStemWithoutReadingIt) {
    // The file is never created, so an import that succeeds shows that the command does not open
    // it.
    const std::filesystem::path missing = dir.path() / "bracket.STL";
    // The prepared answer serves one dialog. The import at the end of this test finds none left
    // and takes the refusal path.
    platform::arm_dialog_answer(*state.dialog_answers, platform::DialogKind::Open, missing);
    execute_app_command(state, AppCommand(CommandKind::ImportReferenceMesh));
    EXPECT_EQ(state.status_text, "Imported reference mesh bracket");
    ASSERT_EQ(state.active_session().part.reference_meshes.size(), 1u);
    const auto& [id, mesh] = *state.active_session().part.reference_meshes.begin();
    // The stem drops the extension, giving bracket, while the full path is kept for the later
    // load. A new mesh starts visible.
    EXPECT_EQ(mesh, (MeshRef{"bracket", missing, true}));
    EXPECT_EQ(last_label(), "import reference mesh");

    toggle_reference_mesh_visibility(state.active_session(), id);
    EXPECT_FALSE(state.active_session().part.reference_meshes.at(id).visible);
    EXPECT_EQ(last_label(), "toggle reference mesh visibility");
    // A fresh id matches no mesh in the part. The count stays at two: the import and the one real
    // toggle.
    toggle_reference_mesh_visibility(state.active_session(), MeshRefId::new_id());
    EXPECT_EQ(steps(), 2u) << "an unknown mesh records nothing";

    // Without a prepared answer the dialog is refused: the command says so and adds nothing.
    cmd_import_reference_mesh(state);
    EXPECT_EQ(state.active_session().part.reference_meshes.size(), 1u);
    // Just the start of the message is compared, since the reason after the colon comes from the
    // dialog layer.
    EXPECT_TRUE(state.status_text.starts_with("The open dialog could not be opened: ")) << state.status_text;
}

TEST_F(PartCommands, AFailedMeshIsTriedAgainOnlyWhenItsFileChanges) {
    const std::filesystem::path path = dir.path() / "scan.stl";
    const MeshRefId id = add_reference_mesh(state.active_session().part, MeshRef{"scan", path, true});
    // The reason that follows this prefix differs between a missing file and an unusable one, so
    // the checks below compare the prefix alone.
    const std::string prefix = "Reference mesh " + path.string() + " unavailable: ";

    // With true as the last argument the read is finished when the call returns, so the status can
    // be checked at once. Without it the mesh is read in the background, as the next test does.
    load_reference_mesh(PartContext{state}, id, true);
    EXPECT_TRUE(state.status_text.starts_with(prefix)) << state.status_text;
    EXPECT_FALSE(part_tab_state(state.active_session()).reference_mesh_cache.loaded.contains(id));

    // Every frame builds the scene again: the same missing file is not read again.
    state.status_text = "Ready";
    // Ready serves as a marker: another attempt would fail again and overwrite it.
    load_reference_mesh(PartContext{state}, id, true);
    EXPECT_EQ(state.status_text, "Ready");

    // The file appears: it is tried again.
    std::ofstream(path) << "solid scan\nendsolid scan\n";
    // The file now exists but describes a solid without triangles, so loading still fails. The
    // fresh error text is the proof that the file was read again.
    load_reference_mesh(PartContext{state}, id, true);
    EXPECT_TRUE(state.status_text.starts_with(prefix)) << state.status_text;
    state.status_text = "Ready";
    load_reference_mesh(PartContext{state}, id, true);
    EXPECT_EQ(state.status_text, "Ready") << "the same file failed already";

    // It changes again (a different size): tried again.
    std::ofstream(path, std::ios::app) << "\n";
    // The extra newline makes the file one byte longer, so the change can be noticed even if both
    // writes carry the same timestamp.
    load_reference_mesh(PartContext{state}, id, true);
    EXPECT_TRUE(state.status_text.starts_with(prefix)) << state.status_text;

    // An id the part does not have is nothing to load.
    state.status_text = "Ready";
    load_reference_mesh(PartContext{state}, MeshRefId::new_id(), true);
    EXPECT_EQ(state.status_text, "Ready");
}

// As the frame does it: the file is read off the frame, and a file that failed is watched, so
// that frames do not look at it again while the watch waits, and a change brings the mesh in.
TEST_F(PartCommands, AMeshIsReadOffTheFrameAndAFailedOneComesInOnceItsFileIsFixed) {
    const std::filesystem::path path = dir.path() / "later.obj";
    const MeshRefId id = add_reference_mesh(state.active_session().part, MeshRef{"later", path, true});
    // Plays the part of the frame loop: it calls the loader about once a millisecond, for at most
    // 5000 rounds, until the condition holds. The final done() tells success from running out of
    // rounds, so a stuck load fails the test and does not hang it.
    const auto frames_until = [&](auto done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            load_reference_mesh(PartContext{state}, id);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // This call starts the read and returns. The id sits in loading until a later call finds the
    // outcome and moves it to failed or loaded.
    load_reference_mesh(PartContext{state}, id);
    EXPECT_TRUE(part_tab_state(state.active_session()).reference_mesh_cache.loading.contains(id))
        << "the frame does not read the file";
    ASSERT_TRUE(
        frames_until([&] { return part_tab_state(state.active_session()).reference_mesh_cache.failed.contains(id); }));
    EXPECT_TRUE(state.status_text.starts_with("Reference mesh " + path.string() + " unavailable: "));
    state.status_text = "Ready";
    // Fifty more frames on the unchanged file must neither report the error again nor start a new
    // read, hence the checks on both the status and the loading entry.
    for (int i = 0; i < 50; ++i) load_reference_mesh(PartContext{state}, id);
    EXPECT_EQ(state.status_text, "Ready") << "an unchanged file is not read again";
    EXPECT_FALSE(part_tab_state(state.active_session()).reference_mesh_cache.loading.contains(id));

    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the next frame runs.
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ASSERT_TRUE(
        frames_until([&] { return part_tab_state(state.active_session()).reference_mesh_cache.loaded.contains(id); }));
    // A mesh that has come in must leave failed, or the cache would hold two outcomes for one id.
    EXPECT_FALSE(part_tab_state(state.active_session()).reference_mesh_cache.failed.contains(id));

    // A mesh the part no longer has takes its load and watch with it.
    const MeshRefId gone =
        add_reference_mesh(state.active_session().part, MeshRef{"gone", dir.path() / "none.stl", true});
    load_reference_mesh(PartContext{state}, gone);
    // The mesh is erased from the part directly, right after its load was started, so the cache
    // still has an entry for it until the next call compares the cache with the part.
    state.active_session().part.reference_meshes.erase(gone);
    forget_unused_reference_meshes(PartContext{state});
    EXPECT_FALSE(part_tab_state(state.active_session()).reference_mesh_cache.loading.contains(gone));
}

TEST_F(PartCommands, AReadableMeshIsLoadedOnceIntoTheCache) {
    const std::filesystem::path path = dir.path() / "tri.obj";
    // One triangle, counter-clockwise in the XY plane. Its edges (1,0,0) and (0,1,0) have the
    // cross product (0,0,1), which is the normal expected below.
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const MeshRefId id = add_reference_mesh(state.active_session().part, MeshRef{"tri", path, true});
    state.status_text = "Ready";
    load_reference_mesh(PartContext{state}, id, true);
    // A successful load leaves the status line alone, so it does not overwrite the message of
    // another command.
    EXPECT_EQ(state.status_text, "Ready");
    ASSERT_TRUE(part_tab_state(state.active_session()).reference_mesh_cache.loaded.contains(id));
    EXPECT_EQ(part_tab_state(state.active_session()).reference_mesh_cache.loaded.at(id)->triangle_count(), 1u);
    EXPECT_EQ(part_tab_state(state.active_session()).reference_mesh_cache.loaded.at(id)->normals[0], (Vec3f{0, 0, 1}));

    // A reader's own text reaches the status line.
    const std::filesystem::path bad = dir.path() / "bad.obj";
    // The face stands on the second line and its first index is 0, while OBJ counts vertices from
    // 1. The expected text names both the line and the index.
    std::ofstream(bad) << "v 0 0 0\nf 0 1 1\n";
    const MeshRefId failing = add_reference_mesh(state.active_session().part, MeshRef{"bad", bad, true});
    load_reference_mesh(PartContext{state}, failing, true);
    // The path appears twice: once from the command's own prefix and once from the reader's
    // message, which is passed on unchanged.
    EXPECT_EQ(state.status_text, "Reference mesh " + bad.string() + " unavailable: OBJ parse error (" + bad.string() +
                                     "): line 2: index 0 is invalid (OBJ indices start at 1)");
}

TEST_F(PartCommands, DesignTableCellsMarkOnlyTheActiveConfiguration) {
    // Base is active here, so the value is stored in Long's overrides without affecting the
    // features as they stand.
    edit_design_table_cell(PartContext{state}, "Long", "width", "40");
    EXPECT_EQ(state.active_session().part.configurations.at("Long").global_overrides.at("width"), "40");
    EXPECT_TRUE(state.active_session().part.features_to_rebuild.empty()) << "Long is not active";
    EXPECT_TRUE(state.active_session().rebuild_pending) << "the document still changed";
    EXPECT_EQ(last_label(), "edit design table cell");

    // Long is made active through the document function. The marks and the pending flag are then
    // cleared, so what follows can be put down to clearing the cell.
    ASSERT_TRUE(apply_configuration(state.active_session().part, "Long"));
    state.active_session().part.features_to_rebuild.clear();
    state.active_session().rebuild_pending = false;
    clear_table_cell_in_ui(PartContext{state}, "Long", "width");
    EXPECT_FALSE(state.active_session().part.configurations.at("Long").global_overrides.contains("width"));
    // All three features are marked, although none of them was set up to use width: a cell edit in
    // the active configuration marks the whole part.
    EXPECT_EQ(state.active_session().part.features_to_rebuild.size(), 3u);
    EXPECT_EQ(last_label(), "clear design table cell");

    // The flag is still set from the clear above and has to be reset, or the refused edit could
    // not be shown to leave it alone.
    state.active_session().rebuild_pending = false;
    edit_design_table_cell(PartContext{state}, "Nope", "width", "1");
    EXPECT_EQ(state.status_text, "no such configuration 'Nope'");
    EXPECT_FALSE(state.active_session().rebuild_pending);
}

TEST_F(PartCommands, BodyColourPreviewsBecomeOneStepWhenTheEditorCloses) {
    // The body id is made from the extrude's bytes and no geometry is built: colours are stored
    // and looked up by id alone.
    const BodyId body(extrude.bytes());
    const Appearance before = body_display_color(state.active_session().part, body);
    // Blue has a roughness of 2.0, above the upper limit, so it is shown with 1.0. Red and green
    // are within range and come back unchanged.
    const Appearance red{{1, 0, 0}, 0.3f}, green{{0, 1, 0}, 0.3f}, blue{{0, 0, 1}, 2.0f};
    preview_body_appearance(PartContext{state}, body, red);
    preview_body_appearance(PartContext{state}, body, green);
    preview_body_appearance(PartContext{state}, body, blue);
    EXPECT_EQ(steps(), 0u) << "previews stay outside undo";
    EXPECT_EQ(body_display_color(state.active_session().part, body).roughness, 1.0f) << "shown sanitised";

    // This is the call made when the editor closes. It turns the three previews into one undo
    // step.
    edit_body_appearance(PartContext{state});
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "edit body appearance");
    EXPECT_EQ(body_display_color(state.active_session().part, body), sanitize_appearance(blue));
    // The snapshot must hold the look from before red, the first preview. With red or green in it,
    // undo would stop at a colour the user merely tried.
    EXPECT_EQ(body_display_color(state.active_session().part_history().undo_entries.back().snapshot, body), before);

    // Back to the colour it started from: nothing to record.
    preview_body_appearance(PartContext{state}, body, red);
    // The second round began at sanitised blue, so the comparison is made with that value. Raw
    // blue, with roughness 2.0, is not what the part holds.
    preview_body_appearance(PartContext{state}, body, sanitize_appearance(blue));
    edit_body_appearance(PartContext{state});
    EXPECT_EQ(steps(), 1u);
    // No preview is open any more, so this close has nothing to compare or record.
    edit_body_appearance(PartContext{state});
    EXPECT_EQ(steps(), 1u) << "closing twice changes nothing";
}

TEST_F(PartCommands, PreviewingASecondBodyKeepsTheFirstAsItsOwnStep) {
    const BodyId first(extrude.bytes()), second(hole.bytes());
    const Appearance first_before = body_display_color(state.active_session().part, first);
    const Appearance red{{1, 0, 0}, 0.3f}, green{{0, 1, 0}, 0.3f};
    preview_body_appearance(PartContext{state}, first, red);
    // Moving on to another body closes the first body's preview, so a step is recorded here before
    // edit_body_appearance is ever called.
    preview_body_appearance(PartContext{state}, second, green);
    ASSERT_EQ(steps(), 1u);
    // That step's snapshot shows the first body in its old look, so undoing it takes back red.
    EXPECT_EQ(body_display_color(state.active_session().part_history().undo_entries.back().snapshot, first),
              first_before);
    // Closing now records just the second body's change, which brings the count from one to two.
    edit_body_appearance(PartContext{state});
    ASSERT_EQ(steps(), 2u);
    EXPECT_EQ(body_display_color(state.active_session().part, first), red);
    EXPECT_EQ(body_display_color(state.active_session().part, second), green);
}

TEST_F(PartCommands, DeletingAGlobalIsOneStepAndRebuilds) {
    // The global is written straight into the part, so the label checked below can come from the
    // delete alone.
    state.active_session().part.globals["w"] = "10";
    delete_global_variable(state.active_session(), "w");
    EXPECT_FALSE(state.active_session().part.globals.contains("w"));
    EXPECT_EQ(last_label(), "delete global");
    EXPECT_TRUE(state.active_session().rebuild_pending);
}

TEST_F(PartCommands, ActiveDocumentNameIsTheFileNameOrTheTitle) {
    struct Case {
        std::optional<std::filesystem::path> path;
        std::string name;
    };
    // A document without a path uses its title. So does a path whose file name is blank, or one
    // whose bytes are not valid UTF-8 and could not be shown as text.
    const Case cases[] = {
        {std::nullopt, "Part1"},
        {"/tmp/bracket.cadpart", "bracket.cadpart"},
        {"/tmp/ \t", "Part1"},
        {"/tmp/\xff\xfe.cadpart", "Part1"},
    };
    for (const Case& c : cases) {
        // Setting the path is enough: the name is worked out from the path itself, and none of
        // these files is created.
        state.active_session().file_path = c.path;
        EXPECT_EQ(active_document_name(state.active_session()), c.name);
        EXPECT_EQ(window_title(state.active_session()), c.name + " - Korvex CAD") << "the title uses the same name";
    }
}

TEST_F(PartCommands, SelectingATreeRowReplacesTheSelection) {
    // Two selected rows and a hovered one are set up first, so the test can tell replacing the
    // selection from adding to it.
    state.active_session().selection = {SelectionItem::feature(extrude), SelectionItem::feature(hole)};
    state.active_session().hovered = SelectionItem::feature(extrude);
    set_selected_feature(PartContext{state}, TreeKey::feature(fillet), SelectionItem::feature(fillet));
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    // A selection item keeps the raw bytes of its id, so the feature id is converted before
    // comparing.
    EXPECT_EQ(state.active_session().selection[0].id, fillet.bytes());
    EXPECT_FALSE(state.active_session().hovered);
    // The tree's current row must follow the selection, or the tree and the model would point at
    // different features.
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.current_key, TreeKey::feature(fillet));
}

}  // namespace
}  // namespace cad::ui
