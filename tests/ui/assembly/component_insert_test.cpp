// Bringing parts into an assembly, with real part files on disk and the real kernel:
// - Insert Component shows the open dialog with its three filters and arms placement with the
//   prompt; the first copy is grounded at the origin wherever the click was, later ones go to
//   the clicked point; one undo step each; the next refresh loads the block's model, and an
//   undo takes the copy, its selection and its meshes away;
// - stored paths: relative inside the saved assembly's folder, as given elsewhere and while the
//   assembly was never saved; saving the assembly rebases what it stored as given, and Save As
//   into another folder rebases the document and its recorded steps;
// - inserting the assembly's own file is refused; placing with the pin counts copies; Esc
//   reports the count or the cancel;
// - toolbox fasteners: the file beside a saved assembly, refusals, a failed fastener leaving the
//   assembly unchanged;
// - New Part: the extension added, never an overwrite;
// - Open Part and Return to Assembly, and the moved-file text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "support/assembly_session.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_executor.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

class ComponentInsertTest : public cad::test::AssemblySessionTest {
protected:
    // Insert Component with the dialog answering `path`.
    void choose(const fs::path& path) {
        dialogs->results.push_back(platform::DialogChoice{path});
        execute_app_command(state, AppCommand(CommandKind::InsertAssemblyComponent));
    }
    const ComponentInstance& last() const { return state.active_session().assembly().components.back(); }
};

TEST_F(ComponentInsertTest, InsertComponentAsksForAFileThenPlacesItByClicks) {
    const fs::path block = write_block("parts/Block.cadpart");
    titled("top.cadasm");
    choose(block);
    ASSERT_EQ(dialogs->requests.size(), 1u);
    const std::vector<platform::FileDialogFilter> filters{
        {"CAD Part or Assembly", {"cadpart", "cadasm"}}, {"CAD Part", {"cadpart"}}, {"CAD Assembly", {"cadasm"}}};
    EXPECT_EQ(dialogs->requests[0].filters, filters);
    EXPECT_EQ(dialogs->kinds[0], platform::DialogKind::Open);
    EXPECT_EQ(state.status_text, "Click in the viewport to place Block at the origin — Esc to cancel");
    EXPECT_TRUE(state.active_session().assembly().components.empty()) << "nothing is inserted before the click";

    // The first component stays at the origin and is grounded, whatever the click said.
    place_pending_component(AssemblyContext{state}, Vec3{30, 40, 50});
    ASSERT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_TRUE(last().fixed);
    EXPECT_EQ(last().transform, Transform{});
    EXPECT_EQ(last().part_path.path, fs::path("parts/Block.cadpart"));
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, last().id);
    EXPECT_FALSE(component_session(state.active_session()).placing_part)
        << "without the pin placing ends with the first copy";
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"insert component"});

    // The refresh of the next frame loads the block through the kernel.
    refresh_assembly(state);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_meshes[last().id].empty());

    choose(block);
    EXPECT_EQ(state.status_text, "Click in the viewport to place Block — Esc to cancel");
    place_pending_component(AssemblyContext{state}, Vec3{30, 40, 50});
    ASSERT_EQ(state.active_session().assembly().components.size(), 2u);
    EXPECT_FALSE(last().fixed);
    EXPECT_EQ(last().transform, (Transform{kIdentityRotation, {30, 40, 50}}));
    EXPECT_EQ(state.status_text, "Inserted " + *component_instance_label(state.active_session().assembly(), last().id));
    EXPECT_NE(state.status_text.find("<2>"), std::string::npos) << state.status_text;
    EXPECT_EQ(undo_count(), 2u);

    // Undo takes the copy away with its selection, and the next refresh drops its meshes.
    const ComponentId second = last().id;
    refresh_assembly(state);
    execute_app_command(state, AppCommand(CommandKind::Undo));
    EXPECT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).selected_component);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_changed);
    refresh_assembly(state);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_meshes.contains(second));
}

TEST_F(ComponentInsertTest, StoredPathsFollowWhereTheAssemblyIs) {
    const fs::path inside = write_block("asm/sub/Inner.cadpart");
    const fs::path outside = write_block("elsewhere/Outer.cadpart");
    struct Case {
        const char* name;
        std::optional<fs::path> assembly;
        fs::path part;
        fs::path stored;
    };
    const Case cases[] = {
        {"inside the folder", dir / "asm/top.cadasm", inside, "sub/Inner.cadpart"},
        {"outside the folder", dir / "asm/top.cadasm", outside, outside},
        {"never saved", std::nullopt, inside, inside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.active_session().assembly() = new_assembly_document("Assembly1");
        state.active_session().file_path = c.assembly;
        insert_component_file(AssemblyContext{state}, c.part, std::nullopt);
        EXPECT_EQ(last().part_path.path, c.stored);
    }
}

TEST_F(ComponentInsertTest, RefusesTheAssemblyItself) {
    titled("top.cadasm");
    choose(dir / "top.cadasm");
    EXPECT_EQ(state.status_text, "An assembly cannot contain itself");
    EXPECT_FALSE(component_session(state.active_session()).placing_part);
    // Spelled another way, it is still the same file.
    choose(dir.path() / "." / "top.cadasm");
    EXPECT_EQ(state.status_text, "An assembly cannot contain itself");
    EXPECT_EQ(undo_count(), 0u);
}

TEST_F(ComponentInsertTest, PinnedPlacingCountsCopiesAndEscapeReports) {
    const fs::path block = write_block("Block.cadpart");
    choose(block);
    component_session(state.active_session()).placing_part->keep_placing = true;
    for (int i = 0; i < 3; ++i) place_pending_component(AssemblyContext{state}, Vec3{10.0 * i, 0, 0});
    EXPECT_EQ(state.status_text, "Placed 3 — click to place another, Esc to finish");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).selected_component)
        << "each placed copy leaves the selection empty for the next click";
    EXPECT_TRUE(viewport_placement_step(AssemblyContext{state}, true, false, Vec3{50, 0, 0}));
    EXPECT_FALSE(viewport_placement_step(AssemblyContext{state}, false, true, std::nullopt));
    EXPECT_EQ(state.status_text, "Inserted 4 instance(s)");
    EXPECT_EQ(state.active_session().assembly().components.size(), 4u);

    choose(block);
    report_inserted_component(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Insert Component cancelled");
    EXPECT_FALSE(viewport_placement_step(AssemblyContext{state}, true, false, std::nullopt)) << "no longer placing";
}

TEST_F(ComponentInsertTest, InsertingUnderIsolationKeepsTheNewComponentVisible) {
    const fs::path block = write_block("Block.cadpart");
    const ComponentId first = insert_component_file(AssemblyContext{state}, block, std::nullopt);
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{first};
    const ComponentId second = insert_component_file(AssemblyContext{state}, block, Vec3{20, 0, 0});
    EXPECT_TRUE(component_visible_under_isolation(state.active_session(), second));
}

TEST_F(ComponentInsertTest, ToolboxFastenerIsWrittenBesideTheAssemblyAndInserted) {
    titled("top.cadasm");
    assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.fastener =
        FastenerSpec{FastenerKind::Bolt, FastenerSize::M6, 20.0};
    assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.open = true;
    insert_toolbox_fastener(AssemblyContext{state});
    ASSERT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_EQ(last().part_path.path, fs::path("toolbox/bolt-M6x20.cadpart"));
    EXPECT_TRUE(fs::is_regular_file(dir / "toolbox/bolt-M6x20.cadpart"));
    EXPECT_TRUE(last().fixed);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.open);
    refresh_assembly(state);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_meshes[last().id].empty());

    // A bolt without a usable length writes nothing and leaves the assembly as it was.
    const AssemblyDoc before = state.active_session().assembly();
    assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.fastener.length_mm = -1;
    insert_toolbox_fastener(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Toolbox fastener failed: invalid fastener: bolt length must be finite and positive");
    EXPECT_EQ(state.active_session().assembly(), before);
    EXPECT_EQ(undo_count(), 1u);

    state.active_session().editor_mode = EditorMode::Part;
    insert_toolbox_fastener(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Toolbox fasteners are available in an assembly");
}

// A fastener of an assembly never saved goes to the per-user folder under its full path; the
// first save brings the path into the assembly's own terms, and the saved file opens with it.
TEST_F(ComponentInsertTest, FastenerOfAnUnsavedAssemblyIsRebasedWhenSaved) {
    const fs::path appdata = dir / "userdata";
    const char* before = std::getenv("APPDATA");
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("APPDATA", appdata.c_str(), 1);
    assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.fastener =
        FastenerSpec{FastenerKind::Nut, FastenerSize::M8, 0.0};
    insert_toolbox_fastener(AssemblyContext{state});
    if (kept) ::setenv("APPDATA", kept->c_str(), 1);
    else ::unsetenv("APPDATA");
    ASSERT_EQ(state.active_session().assembly().components.size(), 1u);
    const fs::path written = last().part_path.path;
    EXPECT_TRUE(written.is_absolute()) << written;
    EXPECT_TRUE(fs::is_regular_file(written));

    const fs::path target = dir / "project" / "Assembly1.cadasm";
    fs::create_directories(target.parent_path());
    ASSERT_TRUE(write_document_to_path(state, target).has_value());
    EXPECT_FALSE(last().part_path.path.is_absolute()) << last().part_path.path;
    auto saved = load_assembly_file(target);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->components.at(0).part_path, last().part_path);
    EXPECT_TRUE(fs::equivalent(target.parent_path() / last().part_path.path, written));
    // The recorded insert holds the same path, so undo and redo keep it.
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.size(), 1u);
}

// Saved into another folder, the components still find their files, and so do the assembly's
// recorded steps; a failed save changes nothing.
TEST_F(ComponentInsertTest, SaveAsIntoAnotherFolderRebasesComponentPaths) {
    const fs::path block = write_block("a/Block.cadpart");
    titled("a/top.cadasm");
    insert_component_file(AssemblyContext{state}, block, std::nullopt);
    ASSERT_EQ(last().part_path.path, fs::path("Block.cadpart"));

    const AssemblyDoc before = state.active_session().assembly();
    EXPECT_FALSE(write_document_to_path(state, dir / "missing-folder" / "top.cadasm").has_value());
    EXPECT_EQ(state.active_session().assembly(), before);

    fs::create_directories(dir / "b");
    ASSERT_TRUE(write_document_to_path(state, dir / "b" / "top.cadasm").has_value());
    EXPECT_EQ(last().part_path.path, fs::path("../a/Block.cadpart"));
    const auto saved = load_assembly_file(dir / "b" / "top.cadasm");
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(fs::equivalent(dir / "b" / saved->components.at(0).part_path.path, block));

    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    ASSERT_TRUE(assembly_redo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_EQ(last().part_path.path, fs::path("../a/Block.cadpart"));
}

TEST_F(ComponentInsertTest, NewPartComponentWritesAFreshPartAndInsertsIt) {
    titled("top.cadasm");
    const std::uint64_t assembly_session = state.active_session().id;
    dialogs->results.push_back(platform::DialogChoice{dir / "Bracket"});
    execute_app_command(state, AppCommand(CommandKind::NewPartComponent));
    run_tab_commands(state);  // the part opens as the frame ends
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].default_file_name, "Part1.cadpart");
    EXPECT_EQ(dialogs->requests[0].start_folder, dir.path());
    EXPECT_TRUE(fs::is_regular_file(dir / "Bracket.cadpart"));
    // The empty part opens at once, with the way back to the assembly.
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(state.active_session().part.meta.name, "Bracket");
    ASSERT_TRUE(component_session(state.active_session()).return_target);
    EXPECT_EQ(component_session(state.active_session()).return_target->session, assembly_session);

    cmd_return_to_assembly(state);
    ASSERT_EQ(state.active_session().id, assembly_session);
    ASSERT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_EQ(last().part_path.path, fs::path("Bracket.cadpart"));

    const std::string bytes = cad::test::read_all(dir / "Bracket.cadpart");
    EXPECT_FALSE(create_part_component(state, dir / "Bracket.cadpart"));
    EXPECT_EQ(state.status_text,
              (dir / "Bracket.cadpart").string() + " already exists — New Part needs a fresh file name");
    EXPECT_EQ(cad::test::read_all(dir / "Bracket.cadpart"), bytes);
    EXPECT_EQ(state.active_session().assembly().components.size(), 1u);

    ASSERT_TRUE(create_part_component(state, dir / "Plate.cadpart"));
    EXPECT_EQ(state.status_text, "Created Plate — open it to start modeling");
}

TEST_F(ComponentInsertTest, OpenPartAndReturnToAssembly) {
    const fs::path block = write_block("Block.cadpart");
    const fs::path assembly_file = dir / "top.cadasm";
    const ComponentId id = insert_component_file(AssemblyContext{state}, block, std::nullopt);
    ASSERT_TRUE(write_document_to_path(state, assembly_file).has_value());
    const std::uint64_t assembly_session = state.active_session().id;

    execute_app_command(state, command::open_component_part(id));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    ASSERT_TRUE(state.active_session().file_path);
    EXPECT_TRUE(fs::equivalent(*state.active_session().file_path, block));
    ASSERT_TRUE(component_session(state.active_session()).return_target);
    EXPECT_EQ(component_session(state.active_session()).return_target->session, assembly_session);
    EXPECT_TRUE(return_target_available(state));

    execute_app_command(state, AppCommand(CommandKind::ReturnToAssembly));
    EXPECT_EQ(state.active_session().id, assembly_session);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.status_text, "Switched to " + assembly_file.string());

    // A part moved away: the resolved path is named and no way back is recorded.
    component_session(state.active_session()).return_target.reset();
    fs::rename(block, dir / "Moved.cadpart");
    cmd_open_component_part(state, id);
    EXPECT_EQ(state.status_text, "File not found: " + block.string());
    EXPECT_FALSE(component_session(state.active_session()).return_target);
    EXPECT_EQ(state.active_session().id, assembly_session);
}

TEST_F(ComponentInsertTest, ReturnToAnUnsavedAssemblyWhoseTabWasClosed) {
    const fs::path block = write_block("Block.cadpart");
    const ComponentId id = insert_component_file(AssemblyContext{state}, block, std::nullopt);
    state.active_session().assembly_saved_revision =
        state.active_session().assembly_history().current_revision;  // nothing to ask about
    cmd_open_component_part(state, id);
    ASSERT_TRUE(component_session(state.active_session()).return_target);
    EXPECT_FALSE(component_session(state.active_session()).return_target->assembly_path);
    const std::size_t part_tab = state.active_tab;
    ASSERT_TRUE(close_tab_at(state, part_tab == 0 ? 1 : 0));
    EXPECT_FALSE(return_target_available(state));
    cmd_return_to_assembly(state);
    EXPECT_EQ(state.status_text, "The unsaved assembly this part came from was closed");
}

}  // namespace
}  // namespace cad::ui
