#pragma once

#include <filesystem>
#include <system_error>

namespace cad {

// Creates the folder and its missing ancestors with mode 0700 (per-user data is private).
std::error_code create_private_directories(const std::filesystem::path& dir);

}  // namespace cad
