// The leak checker's suppressions (tools/sanitize/lsan.supp): each names a third-party function
// whose start-up allocations live until exit, never a whole library, which would also hide a
// leak of the project's own made through that library. Under the sanitizer build the probe
// program, which leaks a GLib string of its own, must be reported with the suppressions in force.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

TEST(LeakSuppressions, NameFunctionsNotLibraries) {
    std::ifstream in(test::source_path("tools/sanitize/lsan.supp"));
    ASSERT_TRUE(in);
    int entries = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++entries;
        ASSERT_TRUE(line.starts_with("leak:")) << line;
        const std::string pattern = line.substr(5);
        EXPECT_EQ(pattern.find(".so"), std::string::npos) << "a library matches any stack through it: " << line;
        EXPECT_EQ(pattern.find('*'), std::string::npos) << "a wildcard matches more than its function: " << line;
    }
    EXPECT_GT(entries, 0);
}

#if defined(__SANITIZE_ADDRESS__)
class LeakSuppressionsRun : public test::TempDirTest {};

// The probe run under the leak checker with a suppression file, with the fast stack walk the
// suite uses and with the whole stacks the real chooser's tests record.
test::ProcessResult run_probe(const std::filesystem::path& suppressions, bool whole_stacks) {
    return test::run_process(
        test::bin_dir() / "glib_leak_probe", {},
        {{"ASAN_OPTIONS", std::string("detect_leaks=1:fast_unwind_on_malloc=") + (whole_stacks ? "0" : "1")},
         {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + suppressions.string()}});
}

TEST_F(LeakSuppressionsRun, ALeakOfOurOwnThroughGLibIsReported) {
    // The report itself is not echoed: the sanitizer run counts every report line in its log.
    for (const bool whole : {false, true}) {
        const auto probe = run_probe(test::source_path("tools/sanitize/lsan.supp"), whole);
        EXPECT_NE(probe.exit_code, 0) << "whole stacks " << whole;
        EXPECT_NE(probe.err.find("Direct leak of 33 byte(s) in 1 object(s)"), std::string::npos)
            << "whole stacks " << whole << ": the leak was not reported";
        if (whole) EXPECT_NE(probe.err.find("korvex_forget_chosen_file_name"), std::string::npos);
        EXPECT_NE(probe.out.find("chosen /home/user/parts/bracket.cadpart"), std::string::npos);
    }
    // A whole library named would have hidden it.
    const auto wide = dir.write("wide.supp", "leak:libglib-2.0.so\n");
    EXPECT_EQ(run_probe(wide, false).exit_code, 0);
}
#endif

}  // namespace
}  // namespace cad
