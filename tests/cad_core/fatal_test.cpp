/*
 * Checks what a fatal error leaves behind: the text of a panic line, and the log file written by a
 * process that dies. Each death test runs its statement in a child process, so the log is
 * installed and the process ends there, while the parent goes on to read the file from the
 * fixture's temporary directory.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "cad_core/build_info.h"
#include "cad_core/fatal.h"
#include "support/regex_match.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

TEST(PanicLine, SanitisesLineBreaksOnly) {
    auto sha = std::string(source_revision());
    // Carriage return and line feed each become one space, so "\r\n" leaves two and the record
    // stays on one line; a tab is kept.
    EXPECT_EQ(panic_log_line(0, "app_state:10:5", "bad\r\nstate"),
              "unix=0 version=0.2.6 sha=" + sha + " panic at app_state:10:5: bad  state");
    EXPECT_EQ(panic_log_line(7, "f:1:2", "tab\there\nx"),
              "unix=7 version=0.2.6 sha=" + sha + " panic at f:1:2: tab\there x");
}

TEST(BuildInfo, RevisionIsEightHexDigits) {
    EXPECT_TRUE(test::regex_matches(std::string(source_revision()), "[0-9a-f]{8}"));
}

using FatalDeathTest = test::TempDirTest;

TEST_F(FatalDeathTest, WritesOnePanicLineThenAborts) {
    // The log folder does not exist yet: the first panic creates it.
    auto log = dir / "cad" / "logs" / "korvex-cad.log";
    // The pattern is matched against the child's standard error, so the message has to appear
    // there as well as in the log.
    EXPECT_DEATH(
        {
            install_panic_log(log);
            fatal("broken\r\ninvariant");
        },
        "broken");
    auto text = test::read_all(log);
    const std::string line(
        "unix=[0-9]+ version=0\\.2\\.6 sha=[0-9a-f]{8} panic at [^ ]*fatal_test\\.cpp:[0-9]+:[0-9]+: broken  "
        "invariant\n");
    EXPECT_TRUE(test::regex_matches(text, line)) << text;
}

TEST_F(FatalDeathTest, UncaughtExceptionGoesThroughTheLog) {
    auto log = dir / "korvex-cad.log";
    EXPECT_DEATH(
        {
            install_panic_log(log);
            install_terminate_handler();
            // An exception escaping a thread ends in std::terminate.
            std::thread([] { throw std::runtime_error("escaped"); }).join();
        },
        "escaped");
    auto text = test::read_all(log);
    // An exception that reaches the terminate handler brings no source position, so the place is
    // the fixed text `std::terminate:0:0`.
    EXPECT_NE(text.find(" panic at std::terminate:0:0: escaped\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace cad
