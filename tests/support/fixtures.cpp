/*
 * Finds files in the source tree, and reads a fixture through the path that the path functions
 * build.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace cad::test {

std::filesystem::path source_path(std::string_view relative) {
    std::filesystem::path root;
    // A variable that is set but empty counts as unset, so the compiled-in root is used.
    if (const char* source = std::getenv("KORVEX_SOURCE_DIR"); source && *source) root = source;
    else root = KORVEX_TEST_SOURCE_DIR;
    return root / std::filesystem::path(relative);
}

std::filesystem::path fixture_path(std::string_view relative) {
    return source_path("tests/fixtures") / std::filesystem::path(relative);
}

std::string read_fixture(std::string_view relative) {
    const auto path = fixture_path(relative);
    std::ifstream in(path, std::ios::binary);
    // This does not stop the test, so an unreadable file still returns, as an empty string.
    EXPECT_TRUE(in.good()) << "fixture not readable: " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace cad::test
