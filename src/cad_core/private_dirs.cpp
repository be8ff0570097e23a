/*
 * Makes a directory path by recursing to its nearest existing ancestor, then creating each missing
 * level on the way back.
 */
#include "cad_core/private_dirs.h"

#include <sys/stat.h>
#include <cerrno>

namespace cad {

std::error_code create_private_directories(const std::filesystem::path& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return {};
    // The root is its own parent, so this comparison ends the recursion there.
    if (dir.has_parent_path() && dir.parent_path() != dir) {
        if (auto parent = create_private_directories(dir.parent_path())) return parent;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::error_code(errno, std::generic_category());
    return {};
}

}  // namespace cad
