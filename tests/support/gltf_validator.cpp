/*
 * Runs the validator's script in a child process and turns its output into JSON, after a separate
 * check of whether it is installed.
 */
#include "support/gltf_validator.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/fixtures.h"
#include "support/process.h"

namespace cad::test {

namespace {

std::filesystem::path tool() { return source_path("tools/gltf_validator"); }

}  // namespace

std::string gltf_validator_missing() {
    // Only the package directory is looked for; node itself is found through PATH when the script
    // runs.
    if (std::filesystem::exists(tool() / "node_modules/gltf-validator")) return {};
    const char* ci = std::getenv("CI");
    if (ci && *ci)
        ADD_FAILURE() << "the glTF validator is not installed under " << tool().string() << " although CI is set";
    return "the glTF validator is not installed (run scripts/setup)";
}

nlohmann::json gltf_validation(const std::filesystem::path& file, int exit_code) {
    const auto run = run_process("/usr/bin/env", {"node", (tool() / "validate.js").string(), file.string()});
    EXPECT_EQ(run.exit_code, exit_code) << run.out << run.err;
    // With exceptions off, malformed output gives a discarded value, which the next check reports
    // with the run's text.
    auto report = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << run.out << run.err;
    return report;
}

}  // namespace cad::test
