// The leak check at a program's exit under the sanitizer run's options (scripts/sanitize): the
// probe's library holds memory only in its thread-local block, placed where GCC 12's runtime
// misreads such a block's extent. The run's options must scan it without the checker's tracer
// crashing, and still find the memory it holds reachable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/process.h"

namespace cad {
namespace {

#if defined(__SANITIZE_ADDRESS__)
test::ProcessResult run_probe(const std::string& asan_options) {
    return test::run_process(test::bin_dir() / "dtls_probe", {(test::bin_dir() / "dtls_probe_module.so").string()},
                             {{"ASAN_OPTIONS", asan_options}});
}

std::string run_options() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return options ? options : "";
}

TEST(LeakCheckAtExit, ScansALoadedLibrarysThreadLocalsWithoutTheTracerCrashing) {
    const auto probe = run_probe(run_options());
    ASSERT_EQ(probe.out, "block at page offset 16\n") << "the probe did not place the block where it is misread";
    EXPECT_EQ(probe.exit_code, 0) << "ASAN_OPTIONS=" << run_options() << "\n" << probe.err;
    EXPECT_EQ(probe.err, "");
}

// Why the run turns the runtime's record of those blocks off: with it on, the same exit crashes.
// Once this fails the runtime reads the blocks right, and the run's option can go.
TEST(LeakCheckAtExit, TheRuntimesOwnRecordOfThoseBlocksCrashesTheTracer) {
    const auto probe = run_probe(run_options() + ":intercept_tls_get_addr=1");
    ASSERT_EQ(probe.out, "block at page offset 16\n");
    EXPECT_NE(probe.exit_code, 0);
    EXPECT_NE(probe.err.find("Tracer caught signal 11"), std::string::npos) << probe.err;
}
#endif

}  // namespace
}  // namespace cad
