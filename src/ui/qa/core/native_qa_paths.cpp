/*
 * Resolves folders to canonical paths and compares them component by component, which is how
 * folder_below_temp_root tells whether a folder lies under the process's temporary root. The other
 * helpers climb to the nearest folder that resolves and shape a path for display.
 */
#include "ui/qa/core/native_qa_paths.h"

#include <string_view>
#include <system_error>

#include "platform/user_files.h"

namespace cad::ui {

std::expected<std::filesystem::path, std::string> process_temp_root() {
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (!ec) temp = std::filesystem::canonical(temp, ec);
    if (ec) return std::unexpected("resolve process temporary root: " + ec.message());
    return temp;
}

bool path_starts_with(const std::filesystem::path& path, const std::filesystem::path& base) {
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b) {
        // A trailing separator gives an empty last component; it names no folder of its own.
        if (b->empty() && std::next(b) == base.end()) break;
        // Whole components are compared, so /tmp/ab does not start with /tmp/a. Equal paths do
        // match.
        if (p == path.end() || p->native() != b->native()) return false;
        ++p;
    }
    return true;
}

bool folder_below_temp_root(const std::filesystem::path& folder) {
    auto root = process_temp_root();
    if (!root) return false;
    std::error_code ec;
    // Links are resolved before the comparison, and a folder that does not exist gives false.
    const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    return !ec && path_starts_with(canonical, *root);
}

std::optional<std::filesystem::path> nearest_canonical_folder(const std::filesystem::path& folder) {
    std::filesystem::path current = folder;
    for (;;) {
        std::error_code ec;
        std::filesystem::path canonical = std::filesystem::canonical(current, ec);
        if (!ec) return canonical;
        // Stops at the top, where a path is its own parent and the loop would never end.
        if (!current.has_relative_path() || current.parent_path() == current) return std::nullopt;
        current = current.parent_path();
        if (current.empty()) return std::nullopt;
    }
}

std::string to_string_display(const std::filesystem::path& path) {
    std::string text = lossy_path_text(path);
    constexpr std::string_view kVerbatim = "\\\\?\\";
    // The prefix is cut only before a drive letter: \\?\C:\x becomes C:\x, while \\?\UNC\x stays
    // whole.
    if (text.starts_with(kVerbatim) && text.size() >= kVerbatim.size() + 2 && text[kVerbatim.size() + 1] == ':')
        text.erase(0, kVerbatim.size());
    return text;
}

}  // namespace cad::ui
