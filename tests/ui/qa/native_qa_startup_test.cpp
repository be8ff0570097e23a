// The test mode's start-up: each refusal of the directory and of the fixture with its own text
// and no lock file made; the privacy checks on a directory in the shared temporary root (mode
// and owner, and the folders above it); the claim and the configuration; the switches that are
// on only for "1"; the per-user folders a run keeps inside its directory; and the fixture,
// recovery, parked-command, dialog and legacy-rename steps run on a real application state.

#include "ui/qa/core/native_qa_paths.h"
#include "ui/qa/native_qa.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "app_fixture.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "ui/state/app_state.h"
#include "ui/state/recent_files.h"
#include "ui/view3d/core/named_views.h"
#include "ui/view3d/viewport_windows_state.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// A directory below the temporary root as a driver makes it: new, private, empty.
class Startup : public cad::test::TempDirTest {
protected:
    // The last part of this path, run42, comes back in the window title.
    fs::path qa() const { return dir.path() / "run42"; }
    void SetUp() override {
        fs::create_directory(qa());
        // The mode create_directory gives depends on the process umask. Replacing it sets exactly
        // 0700, which the privacy check asks for.
        fs::permissions(qa(), fs::perms::owner_all, fs::perm_options::replace);
    }
    // The lock file is the visible sign of a claim, so its absence shows that a refusal came
    // before the directory was touched.
    bool locked() const { return fs::exists(qa() / ".native-ui-qa.lock"); }
    fs::path root() const { return *process_temp_root(); }
};

// Apart from the paths that are unusable from the start, the directories are built so that the
// text returned also shows which check comes first.
TEST_F(Startup, TheDirectoryIsRefusedWithItsOwnTextAndNotClaimed) {
    const fs::path file = dir.write("plain", "x");
    const fs::path open_dir = dir.path() / "open";
    fs::create_directory(open_dir);
    fs::permissions(open_dir, fs::perms::all, fs::perm_options::replace);
    const fs::path group_dir = dir.path() / "group";
    fs::create_directory(group_dir);
    // Mode 0750 gives the group no right to write, yet it is refused as well: reading by others is
    // already too much.
    fs::permissions(group_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    const fs::path full = dir.path() / "full";
    fs::create_directory(full);
    fs::permissions(full, fs::perms::owner_all, fs::perm_options::replace);
    // The temporary stream creates the file and closes it at the end of the statement. A file of
    // zero bytes is still an entry, so the directory no longer counts as empty.
    std::ofstream(full / "left.txt") << "";
    // A link to a private directory is judged by what it resolves to.
    const fs::path link = dir.path() / "link";
    fs::create_directory_symlink(open_dir, link);
    // A private directory inside one that others may write could be swapped for theirs.
    const fs::path inner = open_dir / "inner";
    fs::create_directory(inner);
    fs::permissions(inner, fs::perms::owner_all, fs::perm_options::replace);

    // open_dir also holds inner, so it is neither private nor empty; getting the privacy text
    // shows that the mode is tested before the contents. The rows for link and inner both name
    // open_dir, the folder actually at fault, and not the path that was passed in.
    const std::pair<fs::path, std::string> rows[] = {
        {"relative/dir", "native UI QA directory must be absolute: relative/dir"},
        {dir.path() / "missing", "native UI QA directory must already exist: " + (dir.path() / "missing").string() +
                                     " (No such file or directory)"},
        {"/usr", "native UI QA directory must be a directory below " + root().string()},
        {file, "native UI QA directory must be a directory below " + root().string()},
        {open_dir, "native UI QA directory must be private (mode 0700, owned by you): " + open_dir.string()},
        {group_dir, "native UI QA directory must be private (mode 0700, owned by you): " + group_dir.string()},
        {link, "native UI QA directory must be private (mode 0700, owned by you): " + open_dir.string()},
        {inner, "native UI QA directory must be below folders only you can change: " + open_dir.string()},
        {full, "native UI QA directory must be newly created and empty: " + full.string()},
    };
    for (const auto& [path, text] : rows) {
        auto r = qa_config(path);
        ASSERT_FALSE(r) << path;
        EXPECT_EQ(r.error(), text);
    }
    // The link needs no entry of its own here, because it leads to open_dir.
    for (const fs::path& d : {open_dir, group_dir, full, inner})
        EXPECT_FALSE(fs::exists(d / ".native-ui-qa.lock")) << d;
}

TEST_F(Startup, TheSharedTemporaryRootItselfIsNeverPrivate) {
    // It passes the "below" test, but every user may write there.
    auto r = qa_config(root());
    ASSERT_FALSE(r);
    // Only the start of the text is compared, which is enough to show that the privacy check
    // refused it.
    EXPECT_TRUE(r.error().starts_with("native UI QA directory must be private")) << r.error();
}

TEST_F(Startup, TheClaimMakesTheConfigurationAndRefusesASecondRun) {
    auto config = qa_config(qa());
    ASSERT_TRUE(config) << config.error();
    // The stored path is the canonical one, so a temporary root reached through a link still
    // compares equal.
    EXPECT_EQ(config->qa_dir, fs::canonical(qa()));
    EXPECT_EQ(config->window_title, "CAD Native UI QA run42");
    EXPECT_EQ(config->sha, "unknown");
    // This is the text "null", not a missing value.
    EXPECT_EQ(config->kernel, "null");
    EXPECT_FALSE(config->fixture);
    EXPECT_TRUE(locked());
    // The lock carries no contents; its existence is the whole mark.
    EXPECT_EQ(fs::file_size(qa() / ".native-ui-qa.lock"), 0u);

    // The second run is stopped by the check for an empty directory: the lock left by the first
    // claim is itself an entry. One directory therefore serves one run.
    auto again = qa_config(qa());
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "native UI QA directory must be newly created and empty: " + fs::canonical(qa()).string());
}

TEST_F(Startup, FixtureChecks) {
    const fs::path part = dir.write("a.CADPART", "{}");
    const fs::path assembly = dir.write("a.cadasm", "{}");
    const fs::path bare = dir.write("noext", "{}");
    // A folder with the right extension gets past the extension check, so the test for a regular
    // file has to catch it.
    const fs::path folder = dir.path() / "f.cadpart";
    fs::create_directory(folder);
    // The link leads to a good part file and is still refused. The fixture is judged by the path
    // itself, unlike the run directory, where a link is followed first.
    const fs::path link = dir.path() / "l.cadpart";
    fs::create_symlink(part, link);

    const std::pair<fs::path, std::string> rows[] = {
        {"b.cadpart", "native saved-part fixture must be absolute: b.cadpart"},
        {assembly, "native saved-part fixture must use .cadpart: " + assembly.string()},
        {bare, "native saved-part fixture must use .cadpart: " + bare.string()},
        {dir.path() / "gone.cadpart", "native saved-part fixture must exist: " +
                                          (dir.path() / "gone.cadpart").string() + " (No such file or directory)"},
        {folder, "native saved-part fixture must be a regular file: " + folder.string()},
        {link, "native saved-part fixture must be a regular file: " + link.string()},
    };
    for (const auto& [fixture, text] : rows) {
        auto r = qa_config_with_fixture(qa(), fixture);
        ASSERT_FALSE(r) << fixture;
        EXPECT_EQ(r.error(), text);
        // The fixture is checked before the directory is claimed. That is also why every row can
        // use the same directory; a claim made by one row would leave a lock behind for the next.
        EXPECT_FALSE(locked());
    }

    // With this file in it the directory is not empty either, so the text below also shows that
    // the fixture's place is tested before the directory's contents.
    const fs::path inside = qa() / "x.cadpart";
    std::ofstream(inside) << "{}";
    auto r = qa_config_with_fixture(qa(), inside);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              "native saved-part fixture must be outside private output directory: " + fs::canonical(inside).string());
    // The file must go before the last case, which needs an empty directory to claim.
    fs::remove(inside);

    auto ok = qa_config_with_fixture(qa(), part);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->fixture, fs::canonical(part)) << "capitals in the extension are accepted";
}

TEST(QaSwitches, OnlyTheSingleCharacterOne) {
    // "01" and "1 " would pass if the value were read as a number or trimmed, so these rows hold
    // the comparison to the exact text.
    const std::pair<const char*, bool> rows[] = {{"1", true},   {"true", false}, {"01", false},
                                                 {"1 ", false}, {"", false},     {"0", false}};
    for (const auto& [value, on] : rows) {
        ::setenv("CAD_QA_TEST_SWITCH", value, 1);
        EXPECT_EQ(env_flag_is_one("CAD_QA_TEST_SWITCH"), on) << '"' << value << '"';
    }
    ::unsetenv("CAD_QA_TEST_SWITCH");
    // A variable that is not set reads as off, the same as an empty one.
    EXPECT_FALSE(env_flag_is_one("CAD_QA_TEST_SWITCH"));
}

TEST_F(Startup, SwitchesAreReadIntoTheConfiguration) {
    ::setenv("CAD_QA_REAL_INPUT", "true", 1);
    ::setenv("CAD_QA_ALLOW_RECOVERY", "1", 1);
    // The switches are read during this call, so the variables can be removed straight after it.
    // That happens before the first assertion, because a failed ASSERT returns at once and would
    // leave them set for later tests in the process.
    auto config = qa_config(qa());
    ::unsetenv("CAD_QA_REAL_INPUT");
    ::unsetenv("CAD_QA_ALLOW_RECOVERY");
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->real_input) << "\"true\" leaves the run isolated";
    EXPECT_TRUE(config->allow_recovery);
    EXPECT_FALSE(config->legacy_rename);
    EXPECT_FALSE(config->real_dialogs);
}

// The user's own folders are kept only when both values are given and both are absolute.
// "relative" with "/logs" is redirected, so a relative value counts as not chosen.
TEST(QaUserFolders, KeptInsideTheDirectoryUnlessBothAreChosen) {
    const fs::path qa = "/tmp/run";
    using Opt = std::optional<std::string>;
    const std::tuple<Opt, Opt, bool> rows[] = {
        {{}, {}, true},
        {"/data", {}, true},
        {{}, "/logs", true},
        {"relative", "/logs", true},
        {"/data", "/logs", false},
    };
    for (const auto& [appdata, local, redirected] : rows) {
        auto folders = qa_private_user_folders(qa, appdata, local);
        EXPECT_EQ(folders.has_value(), redirected) << appdata.value_or("-") << " " << local.value_or("-");
        if (folders) {
            // Both folders move together: with "/data" given and no second value, the result is
            // still user-data below the run directory and not "/data".
            EXPECT_EQ(folders->appdata, qa / "user-data");
            EXPECT_EQ(folders->localappdata, qa / "user-logs");
        }
    }
}

class Fixture : public Startup {
protected:
    // Each call claims the run directory, so a test can call this once; a second call would be
    // refused because of the lock. EXPECT is used because ASSERT works only in functions that
    // return void.
    NativeQaConfig config() {
        auto c = qa_config(qa());
        EXPECT_TRUE(c) << c.error();
        return *c;
    }
};

TEST_F(Fixture, WithoutAFixtureOnlyTheFirstBackupIsDiscardedAndDialogsMustBeArmed) {
    AppState state = test::test_app_state(dir);
    // Starting from false means that the true checked below can only come from opening the run.
    state.dialog_answers->dialogs_must_be_armed = false;
    // One backup is the current candidate and the other waits in the queue. The run drops the
    // first and does not move the second into its place.
    state.recovery_candidate() = RecoveryCandidate{"/tmp/first.autosave", {}};
    state.recovery_queue().push_back(RecoveryCandidate{"/tmp/second.autosave", {}});
    state.parked_command = AppCommand{CommandKind::Open};
    const fs::path recent_before = state.recent_files().path;

    auto seq = qa_open_fixture(state, config());
    ASSERT_TRUE(seq) << seq.error();
    ASSERT_TRUE(seq->dir);
    EXPECT_EQ(seq->dir->path(), fs::canonical(qa()));
    // The sequence starts with nothing requested.
    EXPECT_EQ(seq->requested, 0u);
    EXPECT_FALSE(state.recovery_candidate());
    EXPECT_EQ(state.recovery_queue().size(), 1u) << "the prompt still offers the second";
    EXPECT_FALSE(state.parked_command);
    EXPECT_TRUE(state.dialog_answers->dialogs_must_be_armed);
    EXPECT_EQ(state.recent_files().path, recent_before) << "the store already lies below the temporary root";
    // Without a fixture the session stays untitled; no output path is given to it.
    EXPECT_FALSE(state.active_session().file_path);
}

TEST_F(Fixture, RecoveryAndRealDialogsWhenAskedFor) {
    AppState state = test::test_app_state(dir);
    state.dialog_answers->dialogs_must_be_armed = false;
    state.recovery_candidate() = RecoveryCandidate{"/tmp/first.autosave", {}};
    NativeQaConfig c = config();
    // The options are set on the finished configuration, so this test does not touch the
    // environment.
    c.allow_recovery = true;
    c.real_dialogs = true;
    ASSERT_TRUE(qa_open_fixture(state, c));
    // With recovery allowed the candidate survives the start, and with real dialogs the flag keeps
    // the value it had before.
    EXPECT_TRUE(state.recovery_candidate());
    EXPECT_FALSE(state.dialog_answers->dialogs_must_be_armed);
}

TEST_F(Fixture, TheLegacyRenameScenarioSavesTwoViewsAndOpensTheRenameEditorOnTheFirst) {
    AppState state = test::test_app_state(dir);
    NativeQaConfig c = config();
    c.legacy_rename = true;
    ASSERT_TRUE(qa_open_fixture(state, c));
    // The session gets a path below the run directory although no such file exists yet, so a later
    // save has a place to go.
    EXPECT_EQ(state.active_session().file_path, fs::canonical(qa()) / "native-ui-qa.cadpart");
    const auto& views = active_named_views(state.active_session());
    ASSERT_EQ(views.size(), 2u);
    EXPECT_TRUE(views.contains("Draft view") && views.contains("Reference view"));
    // The dialog is a variant, so get_if gives null unless the rename editor is the one that is
    // open.
    const auto* rename = std::get_if<NamedViewRename>(&viewport_windows(state.active_session()).named_view_dialog);
    ASSERT_TRUE(rename) << "the rename editor is open";
    EXPECT_EQ(rename->edited_name, "Draft view");
    // Position 0 belongs to "Draft view", the name the editor was filled with above.
    EXPECT_EQ(rename->position, 0u);
    EXPECT_FALSE(fs::exists(qa() / "native-ui-qa.cadpart")) << "nothing is written";
}

TEST_F(Fixture, AStoreOutsideTheTemporaryRootIsPointedIntoTheDirectory) {
    AppState state = test::test_app_state(dir);
    // This lies outside the temporary root, which is what triggers the redirect, and it is a place
    // where no file could be created by mistake.
    state.recent_files().path = "/proc/nowhere/recent-files.json";
    state.recent_files().paths = {"/home/someone/a.cadpart"};
    ASSERT_TRUE(qa_open_fixture(state, config()));
    EXPECT_EQ(state.recent_files().path, fs::canonical(qa()) / "recent.json");
    // The old entries are dropped along with the old path, so the run starts with an empty list
    // and does not show files from outside.
    EXPECT_TRUE(state.recent_files().paths.empty());
    EXPECT_FALSE(fs::exists(qa() / "recent.json")) << "written only when the store next saves";
}

TEST_F(Fixture, TheFixtureOpensThroughOpenRecentAndSavesInsideTheDirectory) {
    const fs::path part = dir.path() / "block.cadpart";
    // A copy is opened, so the shared fixture file is not the one in use. It sits beside run42 and
    // not in it, as the check on the fixture's place requires.
    fs::copy_file(cad::test::fixture_path("parts/new_part.cadpart"), part);
    auto c = qa_config_with_fixture(qa(), part);
    ASSERT_TRUE(c) << c.error();
    AppState state = test::test_app_state(dir);
    auto seq = qa_open_fixture(state, *c);
    ASSERT_TRUE(seq) << seq.error();
    // Opening reads block.cadpart, but the session's path is then pointed into the run directory,
    // so a later save does not overwrite the fixture.
    EXPECT_EQ(state.active_session().file_path, fs::canonical(qa()) / "native-ui-qa.cadpart");
    // The store moves here although it already lay below the temporary root; in the run without a
    // fixture it stayed where it was.
    EXPECT_EQ(state.recent_files().path, fs::canonical(qa()) / "recent.json");
    ASSERT_FALSE(state.recent_files().paths.empty());
    // The list records the fixture that was opened, not the output path the session has now.
    EXPECT_EQ(state.recent_files().paths.front(), fs::canonical(part));
    EXPECT_TRUE(fs::exists(qa() / "recent.json"));
}

TEST_F(Fixture, AFixtureThatDoesNotOpenEndsTheRunWithTheStatus) {
    // The name and file type are acceptable and qa_config_with_fixture does not look at the
    // contents, so the claim succeeds and the failure appears only when the part is opened.
    const fs::path part = dir.write("broken.cadpart", "not a part");
    auto c = qa_config_with_fixture(qa(), part);
    ASSERT_TRUE(c) << c.error();
    AppState state = test::test_app_state(dir);
    auto seq = qa_open_fixture(state, *c);
    ASSERT_FALSE(seq);
    // The error is a fixed text followed by the status line the application shows, so the reason
    // for the failed open reaches the caller.
    EXPECT_EQ(seq.error(), "open native saved-part fixture through production open path: " + state.status_text);
    // No ready file may exist after a failed start, or a driver waiting for it would take the run
    // as started.
    EXPECT_FALSE(fs::exists(qa() / "ready.json"));
}

}  // namespace
}  // namespace cad::ui
