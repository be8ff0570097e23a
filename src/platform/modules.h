#pragma once
// The program's own modules (shared objects it opens at run time rather than links): where they
// are looked for and how one is opened.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cad::platform {

// Where the module `file_name` is looked for, in order: the lib folder beside the running
// program's bin folder, then `built`, where the build put it.
std::vector<std::filesystem::path> module_candidates(std::string_view file_name, const std::filesystem::path& built);

// Opens the module at `path` (its symbols bound at once and kept to itself) and finds `entry` in
// it: the entry's address, or why not (the loader's message, or "<path> has no <entry>"). An
// opened module stays loaded for the life of the process.
std::expected<void*, std::string> open_module_entry(const std::filesystem::path& path, const char* entry);

}  // namespace cad::platform
