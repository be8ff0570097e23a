#pragma once
// Read-only questions put to the active assembly's model cache by drawings of assemblies (title
// blocks, bills of materials) and by the staleness check. UI thread; nothing is changed.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace cad::ui {

struct AppState;

// Every cached part's properties by resolved path, sub-assemblies left out. The cache's order
// decides which configuration of a part used several ways speaks for it: the first key, an
// absent configuration before any name.
std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const AppState& state);

// The file's modification time; none when its metadata cannot be read.
std::optional<std::filesystem::file_time_type> file_modified_time(const std::filesystem::path& path);

}  // namespace cad::ui
