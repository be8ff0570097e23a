// Files read and written beside a file the user chose, and imports, in the real program in test
// mode, with the texts the user reads:
// - Export STEP Assembly refuses a link or a file of the user's under a part file's name and
//   leaves what they hold or point to as it was (writing over its own earlier export is the file
//   layer's test: the test mode's dialog never answers with a file that exists);
// - Import STEP Assembly refuses a part file that is a link out of the manifest's folder, a FIFO
//   (at once, without waiting for a writer) and a missing one, naming each, and says what it
//   reads when given a STEP file;
// - Import STEP with an assembly open adds the body to a new part tab;
// - a part open under its drawing is brought forward when it is opened again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using OutsideFilesProgram = test::ProgramTest;

std::string status_after(QaRun& qa) { return test::status_of(test::settled_state(qa)); }

// The block twice, "Left" and "Right" 200 apart.
fs::path saved_pair(const fs::path& dir) {
    test::saved_block_part(dir);
    AssemblyDoc assembly = new_assembly_document("Pair");
    new_component_instance(assembly, "Left", RelativePath{"block.cadpart"});
    const ComponentId right = new_component_instance(assembly, "Right", RelativePath{"block.cadpart"});
    find_component(assembly, right)->transform.translation = {200, 0, 0};
    const fs::path path = dir / "pair.cadasm";
    EXPECT_TRUE(save_assembly_file(assembly, path));
    return path;
}

std::string export_through_menu(QaRun& qa, const fs::path& manifest) {
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", manifest.string()}});
    ok(qa, "command", {{"name", "Export STEP Assembly"}});
    return status_after(qa);
}

std::string import_through_menu(QaRun& qa, const fs::path& manifest) {
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", manifest.string()}});
    ok(qa, "command", {{"name", "Import STEP Assembly"}});
    return status_after(qa);
}

TEST_F(OutsideFilesProgram, StepAssemblyFilesStayInTheirFolderAndTheProgramsOwn) {
    const fs::path assembly = saved_pair(dir.path());
    const fs::path out = dir / "out";
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(out);
    fs::create_directories(elsewhere);
    const fs::path notes = elsewhere / "notes.txt";
    std::ofstream(notes) << "the user's notes";
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // ---- Export: a link and a file of the user's under the part file's name are refused.
    const fs::path manifest = out / "pair.json";
    const fs::path part = out / "pair.part-block.step";
    fs::create_symlink(notes, part);
    EXPECT_EQ(export_through_menu(qa, manifest),
              "STEP assembly export failed: " + part.string() +
                  " is a symbolic link, and part files are never written through one; move it away or choose "
                  "another name");
    EXPECT_EQ(test::read_all(notes), "the user's notes");
    fs::remove(part);
    std::ofstream(part) << "the user's own part";
    EXPECT_EQ(export_through_menu(qa, manifest),
              "STEP assembly export failed: " + part.string() +
                  " already exists and no earlier export to this manifest wrote it; move it away or choose another "
                  "name");
    EXPECT_EQ(test::read_all(part), "the user's own part");
    EXPECT_FALSE(fs::exists(manifest));
    fs::remove(part);
    const std::string exported = "Exported " + manifest.string() + " (2 components, 1 part file)";
    EXPECT_EQ(export_through_menu(qa, manifest), exported);

    // ---- Import: a link out of the folder, a FIFO and a missing part file are named.
    const fs::path kept = elsewhere / "kept.step";
    fs::rename(part, kept);
    fs::create_symlink(kept, part);
    const std::string refused = "STEP assembly import failed: the part file " + part.string() + " of component ";
    EXPECT_EQ(import_through_menu(qa, manifest), refused + "\"Left\" is a symbolic link to " +
                                                     fs::canonical(kept).string() + ", outside the manifest's folder");
    fs::remove(part);
    ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0);
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", manifest.string()}});
    const Json fifo = ok(qa, "command", {{"name", "Import STEP Assembly"}});
    EXPECT_EQ(status_after(qa), refused + "\"Left\" is not a regular file");
    EXPECT_LT(fifo["elapsed_ms"].get<double>(), 10000.0) << "no wait for a writer";
    fs::remove(part);
    EXPECT_EQ(import_through_menu(qa, manifest), refused + "\"Left\" does not exist");
    EXPECT_FALSE(fs::exists(out / "pair_imported"));

    // A STEP file given for a manifest: what the command reads, and what takes such a file.
    EXPECT_EQ(import_through_menu(qa, kept),
              "STEP assembly import failed: " + kept.string() +
                  " is a STEP file, not a STEP assembly manifest: Import STEP Assembly reads the .json file that "
                  "Export STEP Assembly writes beside its part files. For a STEP file of an assembly use Import "
                  "SolidWorks, which makes an assembly of its bodies, or Import STEP, which adds it to a part");
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(OutsideFilesProgram, ImportsLandInATabTheUserSees) {
    const fs::path assembly = saved_pair(dir.path());
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const fs::path step = dir / "block.step";
    ok(qa, "export", {{"format", "step"}, {"path", step.string()}});

    // A STEP file imported with the assembly in view goes into a new part tab.
    ok(qa, "open", {{"path", assembly.string()}});
    Json state = test::settled_state(qa);
    ASSERT_EQ(state["mode"], "Assembly") << state.dump(2);
    const int tabs = state["session_count"].get<int>();
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", step.string()}});
    ok(qa, "command", {{"name", "Import STEP"}});
    state = test::settled_state(qa);
    EXPECT_EQ(state["mode"], "Part") << state.dump(2);
    EXPECT_EQ(state["session_count"], tabs + 1) << state.dump(2);
    EXPECT_EQ(test::feature_names(state), std::vector<std::string>{"Import1"}) << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_EQ(state["data"]["body_count"], 1) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(OutsideFilesProgram, APartOpenUnderItsDrawingIsBroughtForward) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json saved = ok(qa, "save");
    ASSERT_TRUE(saved["file_path"].is_string()) << saved.dump(2);
    const fs::path part = saved["file_path"].get<std::string>();
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_EQ(made["mode"], "Drawing") << made.dump(2);
    // From a tab of its own, through File > Open, as a user opens it.
    ok(qa, "command", {{"name", "New Part"}});
    const int tabs = test::settled_state(qa)["session_count"].get<int>();
    ASSERT_EQ(tabs, 2);
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", part.string()}});
    ok(qa, "command", {{"name", "Open"}});
    const Json state = test::settled_state(qa);
    EXPECT_EQ(state["session_count"], tabs) << state.dump(2);
    EXPECT_EQ(state["session_index"], 0) << state.dump(2);
    EXPECT_EQ(state["mode"], "Drawing") << state.dump(2);
    EXPECT_EQ(test::status_of(state),
              part.filename().string() + " is open under its drawing here; Return to model to work on it");
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

}  // namespace
}  // namespace cad
