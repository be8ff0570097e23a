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

// The output of admesh on the file, empty when it could not run.
inline std::string admesh_output(const std::filesystem::path& path) {
    const std::string command = "admesh '" + path.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    return output;
}

inline bool admesh_installed() { return std::system("command -v admesh > /dev/null 2>&1") == 0; }

// None when admesh could not run or reported no facet count.
inline std::optional<int> admesh_facets(const std::filesystem::path& path) {
    const std::string output = admesh_output(path);
    const auto match = regex_search_groups(output, R"(Number of facets\s*:\s*(\d+))");
    if (!match) return std::nullopt;
    return std::stoi((*match)[1]);
}

// The shape admesh reads: its separate parts and its volume, and what it found wrong before it
// could say so (facets with an edge shared by no other, facets of no area, edges it joined,
// edges wound the wrong way, normals it had to correct); -1 for a line it did not print.
struct AdmeshSummary {
    int parts = 0;
    double volume = 0;
    int disconnected_facets = -1;
    int degenerate_facets = -1;
    int edges_fixed = -1;
    int backwards_edges = -1;
    int normals_fixed = -1;
};

inline std::optional<AdmeshSummary> admesh_summary(const std::filesystem::path& path) {
    const std::string output = admesh_output(path);
    const auto number = [&](const char* pattern) -> std::optional<std::string> {
        const auto match = regex_search_groups(output, pattern);
        if (!match) return std::nullopt;
        return (*match)[1];
    };
    const auto parts = number(R"(Number of parts\s*:\s*(\d+))");
    const auto volume = number(R"(Volume\s*:\s*(-?[0-9.]+))");
    if (!parts || !volume) return std::nullopt;
    AdmeshSummary out;
    out.parts = std::stoi(*parts);
    out.volume = std::stod(*volume);
    out.disconnected_facets = std::stoi(number(R"(Total disconnected facets\s*:\s*(\d+))").value_or("-1"));
    out.degenerate_facets = std::stoi(number(R"(Degenerate facets\s*:\s*(\d+))").value_or("-1"));
    out.edges_fixed = std::stoi(number(R"(Edges fixed\s*:\s*(\d+))").value_or("-1"));
    out.backwards_edges = std::stoi(number(R"(Backwards edges\s*:\s*(\d+))").value_or("-1"));
    out.normals_fixed = std::stoi(number(R"(Normals fixed\s*:\s*(\d+))").value_or("-1"));
    return out;
}

}  // namespace cad::test
