#pragma once
// Per-user folders. On this platform LOCALAPPDATA and APPDATA are honoured when they name an
// absolute path; otherwise the log root is $XDG_STATE_HOME (or ~/.local/state) and the data
// root $XDG_DATA_HOME (or ~/.local/share). Never a shared temporary folder.

#include <filesystem>
#include <optional>
#include <string>

namespace cad::platform {

// Reads an environment variable; empty or unset is none.
std::optional<std::string> env_var(const char* name);

std::filesystem::path log_root();
std::filesystem::path data_root();

// <log root>/cad/logs/korvex-cad.log; computed, not created.
std::filesystem::path log_file_path();
// <data root>/cad; computed, not created.
std::filesystem::path user_data_dir();

}  // namespace cad::platform
