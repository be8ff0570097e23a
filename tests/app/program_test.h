#pragma once
// How a test of the real program in test mode opens: a fixture that skips without an X display
// and gives each test its own folder as `dir`, the program started on a file of that folder and
// waited for ready, and the names these tests use unqualified.
#include <gtest/gtest.h>

#include <cstdlib>

#include "qa_run.h"
#include "support/temp_dir.h"

namespace cad {

using test::Json;
using test::QaRun;

namespace test {

// The program needs a display for its window; without one the test is skipped, not failed.
class ProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    }
};

// Whether the run came up ready; the run's log when it did not.
inline ::testing::AssertionResult came_up(QaRun& qa) {
    if (qa.ready()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no ready.json; log:\n" << qa.log();
}

}  // namespace test
}  // namespace cad

// Starts the program as `qa` (QaRun's arguments: the folder, the file to open, more environment)
// and stops the test, with the run's log, when it does not come up ready.
#define START_PROGRAM(qa, ...)          \
    ::cad::test::QaRun qa(__VA_ARGS__); \
    ASSERT_TRUE(::cad::test::came_up(qa))
