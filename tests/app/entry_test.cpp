/*
 * Starts the built program as a child process with chosen arguments and checks its exit code,
 * output streams and the files it leaves behind. The fixture gives each test a temporary folder,
 * and its run helper passes an environment whose per-user paths lie inside that folder. One test
 * starts no process and compares the version line with the kernel linked into the test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/entry.h"
#include "geometry/occt/occt_kernel.h"
#include "support/process.h"
#include "support/regex_match.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using test::run_process;

class ProcessEntry : public test::TempDirTest {
protected:
    // A private environment: every per-user folder points into the test's folder.
    std::map<std::string, std::string> env() const {
        return {{"HOME", (dir / "home").string()},
                {"LOCALAPPDATA", (dir / "local").string()},
                {"APPDATA", (dir / "roaming").string()},
                {"PATH", "/usr/bin:/bin"}};
    }
    test::ProcessResult run(const std::vector<std::string>& args) const {
        return run_process(test::bin_dir() / "korvex-cad", args, env(), true);
    }
    // env() only composes paths and creates none of them, so a folder found empty after a run
    // means nothing was written there.
    bool dir_is_empty() const { return std::filesystem::is_empty(dir.path()); }
};

TEST_F(ProcessEntry, VersionLineAndNothingElse) {
    const std::string line("cad 0\\.2\\.6 sha=[0-9a-f]{8} kernel=opencascade profile=release\n");
    for (const char* flag : {"-V", "--version"}) {
        // The trailing arguments show that a version flag in first place wins: even the test mode
        // flag after it changes neither output nor exit code.
        auto r = run({flag, "ignored", "--native-ui-qa"});
        EXPECT_EQ(r.exit_code, 0) << flag;
        EXPECT_TRUE(cad::test::regex_matches(r.out, line)) << r.out;
        // The pattern accepts any eight hex digits; this equality also ties them to the sha this
        // test binary reports.
        EXPECT_EQ(r.out, app::version_line() + "\n");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(dir_is_empty()) << "the version road creates nothing";
    }
}

TEST(ProcessEntryKernel, VersionLineNamesTheKernelAsItNamesItself) {
    auto kernel = new_occt_kernel();
    // The spaces on both sides make the whole field match: a kernel calling itself "open" would
    // not pass on "kernel=opencascade".
    EXPECT_NE(app::version_line().find(" kernel=" + std::string(kernel->kernel_name()) + " "), std::string::npos);
}

TEST_F(ProcessEntry, OnlyTheExactFirstArgumentIsRecognised) {
    // Look-alikes and later positions take the road to the window. The environment here has no
    // display, so that road ends in the window layer's failure (the window itself is tested in
    // main_window_test.cpp): the error names the window layer and the kernel was started first.
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"-v"}, {"--version=1"}, {"x", "-V"}, {"x", "--native-ui-qa"}, {}}) {
        auto r = run(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out.find("cad 0.2.6 sha="), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("starting Korvex CAD kernel=opencascade"), std::string::npos) << r.out;
        EXPECT_TRUE(r.err.starts_with("Error: window: ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

TEST_F(ProcessEntry, TestModeArgumentErrors) {
    struct Row {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // One argument too few, then one too many: "x" follows the directory and the single optional
    // fixture.
    const Row rows[] = {
        {{"--native-ui-qa"}, 1, "Error: --native-ui-qa requires a private temporary directory\n"},
        {{"--native-ui-qa", "/tmp/a", "/tmp/b.cadpart", "x"},
         1,
         "Error: --native-ui-qa accepts a private directory and optional .cadpart fixture\n"},
    };
    for (const auto& r : rows) {
        auto got = run(r.args);
        EXPECT_EQ(got.exit_code, r.code);
        EXPECT_EQ(got.err, r.err);
    }
}

TEST_F(ProcessEntry, FailedStartCreatesNoLogFolderBeforeAPanic) {
    auto r = run({});
    EXPECT_EQ(r.exit_code, 1) << "no display here";
    // "local" is the folder env() hands over as LOCALAPPDATA.
    EXPECT_FALSE(std::filesystem::exists(dir / "local" / "cad"));
}

}  // namespace
}  // namespace cad
