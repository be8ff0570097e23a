#pragma once
// The one writer of every output file: the new content goes into a temporary file beside the
// target, is forced to the device, and is renamed over the target, so the target always holds
// either its whole old content or the whole new content.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "cad_core/error.h"

namespace cad {

// Errors are CadError::Io with the failing step's system error. Creates no folders.
std::expected<void, CadError> write_file_atomically(std::string_view bytes, const std::filesystem::path& target);

// folder / file_name when nothing exists there; otherwise the "already exists" refusal.
std::expected<std::filesystem::path, CadError> ensure_target_absent(const std::filesystem::path& folder,
                                                                    const std::filesystem::path& file_name);

// The temporary name the next write for `target` in this process would use with `counter`:
// ".{name}.tmp{pid}-{counter}" in the target's folder.
std::filesystem::path atomic_temp_path(const std::filesystem::path& target, unsigned long long counter);

}  // namespace cad
