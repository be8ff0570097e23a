// Files stay where the user put them: the real program in test mode, driven through its folder.
// - Start-up refuses a test directory inside a folder other users may write (open or sticky),
//   even below a private one, names that folder and claims nothing.
// - Once running, the program keeps to the directory it checked: moved aside and replaced by
//   another folder, the new one's commands are never run, and answers and screenshots go on into
//   the moved one.
// - The file verbs write nothing into the shared temporary root itself, nor through a ".." path
//   that resolves there; a path holding a NUL is refused by every verb, and the file named by what
//   comes before the NUL stays as it was.
// - A part file another program replaced while it was open is not saved over without a word: Save
//   asks in "File Changed on Disk" (reached through the window's accessibility tree), Cancel
//   leaves the other program's part, opening the file again offers to reload it, and Overwrite
//   writes the tab's part (clicked as soon as the prompt opens, the click waits for it to be
//   drawn); a file only touched is saved over without a question. The part edited inside an
//   assembly is asked about alike on its way out of Edit Part.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/process.h"
#include "support/stacked_planes.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The file's text once it exists, or nothing after `limit`.
std::optional<std::string> wait_for_file(const fs::path& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        if (fs::exists(path)) {
            // An answer is renamed into place whole.
            if (auto text = test::read_file(path)) return text;
        }
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

// The temporary root is every user's: is it open to writes by others here?
bool root_is_shared(const fs::path& root) {
    struct stat st {};
    return ::stat(root.c_str(), &st) == 0 && (st.st_uid != ::geteuid() || (st.st_mode & S_IWOTH) != 0);
}

TEST(FileSafetyProgram, StartUpRefusesADirectoryInAFolderOthersMayWrite) {
    test::TempDir dir;
    const std::pair<const char*, fs::perms> rows[] = {
        {"open", fs::perms::all},
        {"sticky", fs::perms::all | fs::perms::sticky_bit},
    };
    for (const auto& [name, perms] : rows) {
        SCOPED_TRACE(name);
        const fs::path shared = dir / name;
        fs::create_directory(shared);
        fs::permissions(shared, perms, fs::perm_options::replace);
        const fs::path qa = shared / "qa";
        fs::create_directory(qa);
        fs::permissions(qa, fs::perms::owner_all, fs::perm_options::replace);
        // Without a display a program that took the directory would end at its window.
        std::map<std::string, std::string> env = test::program_env(dir);
        env.erase("DISPLAY");
        const test::ProcessResult r =
            test::run_process(test::bin_dir() / "korvex-cad", {"--native-ui-qa", qa.string()}, env, true);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "Error: native UI QA directory must be below folders only you can change: " +
                             fs::canonical(shared).string() + "\n");
        EXPECT_TRUE(fs::is_empty(qa)) << "nothing claimed";
    }
}

TEST(FileSafetyProgram, AMovedDirectoryTakesTheRunAlongAndItsReplacementIsNeverRead) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));

    // The directory moved aside and another put in its place, with a command in it.
    const fs::path moved = dir / "qa-moved";
    fs::rename(qa.dir(), moved);
    fs::create_directories(qa.dir() / "commands");
    fs::permissions(qa.dir(), fs::perms::owner_all, fs::perm_options::replace);
    const std::uint64_t planted = qa.send("screenshot", {{"label", "planted"}});

    // The run answers in the folder it checked, also a command that takes a screenshot.
    test::write_command_file(moved / "commands", planted, "screenshot", {{"label", "held"}});
    const auto text = wait_for_file(moved / "commands" / test::command_file_name(planted, ".done.json"), 40s);
    ASSERT_TRUE(text) << "no answer in the moved folder; log:\n" << test::read_file(moved / "app.log").value_or("");
    const Json answer = Json::parse(*text);
    EXPECT_EQ(answer["ok"], true) << answer.dump(2);
    const std::string png = answer["png"].is_string() ? answer["png"].get<std::string>() : "";
    EXPECT_EQ(png, "screenshot-held-000001.png");
    EXPECT_TRUE(fs::is_regular_file(moved / png));

    // The replacement was never looked into: its command stays unanswered, nothing was written.
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(fs::exists(qa.dir() / "commands" / test::command_file_name(planted, ".done.json")));
    EXPECT_FALSE(fs::exists(qa.dir() / "app.log"));
    EXPECT_FALSE(fs::exists(qa.dir() / "screenshot-planted-000001.png"));

    test::write_command_file(moved / "commands", planted + 1, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST(FileSafetyProgram, FileVerbsWriteNothingIntoTheSharedRootNorThroughANul) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    const fs::path docs = dir / "docs";
    fs::create_directory(docs);
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    const Json before = test::settled_state(qa);

    const fs::path root = fs::canonical(fs::temp_directory_path());
    if (root_is_shared(root)) {
        const std::string name = "korvex-root-" + std::to_string(::getpid()) + ".cadpart";
        for (const fs::path& path : {root / name, docs / ".." / ".." / name}) {
            SCOPED_TRACE(path.string());
            const Json saved = qa.call("save_as", {{"path", path.string()}});
            EXPECT_EQ(saved["ok"], false) << saved.dump(2);
            EXPECT_EQ(saved["error"],
                      "parent directory must be this user's and closed to other users: " + root.string());
            EXPECT_FALSE(fs::exists(root / name));
        }
        const Json exported = qa.call("export", {{"format", "step"}, {"path", (root / (name + ".step")).string()}});
        EXPECT_EQ(exported["ok"], false) << exported.dump(2);
        EXPECT_FALSE(fs::exists(root / (name + ".step")));
        std::error_code ec;  // what a faulty run would leave in everyone's folder
        fs::remove(root / name, ec);
        fs::remove(root / (name + ".step"), ec);
    }

    // Each verb that takes a path, given one cut short by a NUL beside files of the short name.
    const std::string nul(1, '\0');
    for (const char* cut : {"doc", "e"}) std::ofstream(docs / cut) << "keep";
    struct Case {
        std::string verb;
        Json args;
    };
    const Case cases[] = {
        {"save_as", {{"path", (docs / ("doc" + nul + ".cadpart")).string()}}},
        {"export", {{"format", "step"}, {"path", (docs / ("e" + nul + ".step")).string()}}},
        {"open", {{"path", (docs / ("doc" + nul + ".cadpart")).string()}}},
        {"arm_file_dialog", {{"purpose", "save"}, {"path", (docs / ("doc" + nul + ".cadpart")).string()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        const Json answer = qa.call(c.verb, c.args);
        EXPECT_EQ(answer["ok"], false) << answer.dump(2);
        EXPECT_EQ(answer["error"], c.verb + ": arg 'path' must not hold a NUL character");
        EXPECT_EQ(answer["file_path"], before["file_path"]);
    }
    EXPECT_EQ(test::read_file(docs / "doc"), "keep");
    EXPECT_EQ(test::read_file(docs / "e"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 2);

    test::ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

// The features of the part file, as the program would read it.
std::size_t features_on_disk(const fs::path& p) {
    auto part = load_part_file(p);
    EXPECT_TRUE(part) << p;
    return part ? part->features.size() : 0;
}

TEST(FileSafetyProgram, APartReplacedByAnotherProgramIsNotSavedOverWithoutAWord) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    const fs::path docs = dir / "docs";
    fs::create_directory(docs);
    const fs::path p = test::saved_block_part(docs);
    const std::size_t block_features = features_on_disk(p);
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    test::ok(qa, "open", {{"path", p.string()}});
    const auto status = [](const Json& answer) { return test::status_of(answer); };

    // Nothing changed outside: Save writes as it always did.
    EXPECT_EQ(status(test::ok(qa, "save")), "Saved " + p.string());

    // Another program puts a part of 53 features in its place; Save writes nothing and asks.
    ASSERT_TRUE(save_part_file(test::stacked_planes_part("Other", 53), p));
    const Json held = qa.call("save");
    EXPECT_EQ(held["ok"], false);
    EXPECT_EQ(held["error"], "save failed: Not saved: " + p.string() + " was changed by another program");
    const Json dialogs = test::settled_state(qa)["data"]["dialogs"];
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "File Changed on Disk"), dialogs.end()) << dialogs.dump();
    EXPECT_EQ(status(test::ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}})),
              "Not saved: " + p.string() + " keeps the other program's version");
    EXPECT_EQ(features_on_disk(p), 53u);

    // Opening the file again offers to read it back in.
    EXPECT_EQ(status(test::ok(qa, "open", {{"path", p.string()}})), "Switched to " + p.string());
    EXPECT_EQ(status(test::ok(qa, "click", {{"role", "Button"}, {"name", "Reload"}})), "Reloaded " + p.string());
    EXPECT_EQ(test::settled_state(qa)["feature_count"], 53);

    // Touched only: saved over without a question.
    fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
    EXPECT_EQ(status(test::ok(qa, "save")), "Saved " + p.string());

    // Replaced again; this time the tab's version is written over it.
    ASSERT_TRUE(save_part_file(test::stacked_planes_part("Other", 2), p));
    EXPECT_EQ(qa.call("save")["ok"], false);
    // Clicked at once: the click waits for the prompt to be drawn (a run's second prompt of this
    // title is laid out unseen for a frame), where it was once refused as outside the prompt.
    EXPECT_EQ(status(test::ok(qa, "click", {{"role", "Button"}, {"name", "Overwrite"}})), "Saved " + p.string());
    EXPECT_EQ(features_on_disk(p), 53u);
    EXPECT_NE(features_on_disk(p), block_features);

    // The block edited inside an assembly: replaced meanwhile, the part's Save on the way out of
    // Edit Part asks as well, and Overwrite writes the edited part to its own file.
    ASSERT_EQ(test::saved_block_part(docs), p);
    AssemblyDoc rig = new_assembly_document("Rig");
    new_component_instance(rig, "Block", RelativePath{"block.cadpart"});
    const fs::path rig_path = docs / "rig.cadasm";
    ASSERT_TRUE(save_assembly_file(rig, rig_path));
    test::ok(qa, "close_session", {{"discard", true}});
    test::ok(qa, "open", {{"path", rig_path.string()}});
    test::ok(qa, "standard_view", {{"name", "isometric"}});
    test::ok(qa, "command", {{"name", "Zoom to Fit"}});
    test::ok(qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 40}});
    EXPECT_EQ(test::ok(qa, "command", {{"name", "Edit Part"}})["mode"], "Part");
    test::ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    test::ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    test::ok(qa, "set_value", {{"name", "Distance"}, {"value", "30"}});
    test::ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    ASSERT_TRUE(save_part_file(test::stacked_planes_part("Other", 7), p));
    test::ok(qa, "click", {{"role", "Button"}, {"name", "Exit Edit Part"}});
    EXPECT_EQ(status(test::ok(qa, "click", {{"role", "Button"}, {"name", "Save"}})),
              "Not saved: " + p.string() + " was changed by another program");
    const Json held_in_context = test::settled_state(qa);
    EXPECT_EQ(held_in_context["mode"], "Part") << "still editing the block";
    const Json asked = held_in_context["data"]["dialogs"];
    EXPECT_NE(std::find(asked.begin(), asked.end(), "File Changed on Disk"), asked.end()) << asked.dump();
    EXPECT_EQ(features_on_disk(p), 7u);
    // The part edited inside its assembly is saved to its own file only: Save As is not offered.
    test::ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", (docs / "elsewhere.cadpart").string()}});
    EXPECT_EQ(qa.call("click", {{"role", "Button"}, {"name", "Save As\u2026"}})["error"],
              "accessible target Button 'Save As\u2026' is disabled: A part edited in its assembly is saved to its own "
              "file only");
    EXPECT_EQ(status(test::ok(qa, "click", {{"role", "Button"}, {"name", "Overwrite"}})), "Saved " + p.string());
    EXPECT_EQ(load_part_file(p)->features.size(), block_features);
    EXPECT_EQ(test::ok(qa, "click", {{"role", "Button"}, {"name", "Exit Edit Part"}})["mode"], "Assembly");
    EXPECT_EQ(test::settled_state(qa)["file_path"], rig_path.string());

    test::ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

}  // namespace
}  // namespace cad
