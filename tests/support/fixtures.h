#pragma once
// Small input files kept with the tests, under tests/fixtures/.

#include <filesystem>
#include <string>
#include <string_view>

namespace cad::test {

// <relative> in the source tree (from KORVEX_SOURCE_DIR when CTest sets it, else from where this
// file was compiled). The one unit that knows the tree's own path, so that the tests' other units
// compile to the same text in any clone and share the compiler cache.
std::filesystem::path source_path(std::string_view relative);

// tests/fixtures/<relative> in the source tree (from KORVEX_SOURCE_DIR when CTest sets it, else
// from where this file was compiled, so a test program also runs on its own).
std::filesystem::path fixture_path(std::string_view relative);

// The bytes of a fixture; fails the current test when it cannot be read.
std::string read_fixture(std::string_view relative);

}  // namespace cad::test
