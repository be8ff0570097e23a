#pragma once
// What another STL program makes of a file: the facet count that admesh reports, for tests that
// check the STL files we write. Header-only; admesh is a test dependency (scripts/setup).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/regex_match.h"

namespace cad::test {

inline bool admesh_installed() { return std::system("command -v admesh > /dev/null 2>&1") == 0; }

// None when admesh could not run or reported no facet count.
inline std::optional<int> admesh_facets(const std::filesystem::path& path) {
    const std::string command = "admesh '" + path.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    const auto match = regex_search_groups(output, R"(Number of facets\s*:\s*(\d+))");
    if (!match) return std::nullopt;
    return std::stoi((*match)[1]);
}

}  // namespace cad::test
