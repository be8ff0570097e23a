/*
 * Keeps a short list of distinct paths in memory and mirrors it to a JSON file. Loading swallows
 * every failure and returns what it could read; adding and removing change the list first, then
 * rewrite the whole file through store_recent_files. Paths are compared by their native bytes
 * throughout.
 */
#include "ui/state/recent_files.h"

#include <algorithm>

#include "cad_core/bounded_read.h"
#include "cad_core/private_dirs.h"
#include "cad_core/unicode.h"
#include "json/io.h"
#include "platform/atomic_file.h"

namespace cad::ui {

namespace {

// A list of a few paths; anything near this is not a file this program wrote.
constexpr std::uint64_t kRecentFilesReadLimit = 1 << 20;

// The valid prefix must span the whole path; an empty path passes, since 0 equals 0.
bool is_utf8(const std::filesystem::path& p) { return valid_utf8_prefix(p.native()) == p.native().size(); }

std::size_t erase_entries(std::vector<std::filesystem::path>& paths, const std::filesystem::path& document) {
    return std::erase_if(paths, [&](const std::filesystem::path& p) { return p.native() == document.native(); });
}

}  // namespace

std::expected<std::vector<std::filesystem::path>, json::JsonReadError> read_recent_file_store(std::string_view text) {
    auto read = json::parse_text<RecentFilesText>(text);
    if (!read) return std::unexpected(std::move(read.error()));
    return std::move(read->paths);
}

RecentFileStore load_recent_files(const std::filesystem::path& location) {
    RecentFileStore store{.path = location, .paths = {}};
    auto text = read_text_file_bounded(location, kRecentFilesReadLimit);
    // The store returned here still carries its location, so a later add can write a new file
    // there.
    if (!text) return store;
    auto paths = read_recent_file_store(*text);
    if (!paths) return store;
    for (std::filesystem::path& p : *paths) {
        // The limit counts kept entries, not entries read: A, B, A, C gives A, B, C, and repeats
        // use up no places.
        if (store.paths.size() == kRecentFileLimit) break;
        // Exact text, not case-blind: here two paths that differ in letter case name two files.
        const bool taken = std::ranges::any_of(store.paths, [&](const auto& q) { return q.native() == p.native(); });
        if (!taken) store.paths.push_back(std::move(p));
    }
    return store;
}

std::expected<void, CadError> recent_files_add(RecentFileStore& store, const std::filesystem::path& document) {
    // Checked before the list is touched, so a refused path leaves it unchanged.
    if (!is_utf8(document)) return std::unexpected(CadError::serialization("path contains invalid UTF-8 characters"));
    // Saving the same file again leaves the list as it is: no second write (and fsync) per save.
    if (!store.paths.empty() && store.paths.front().native() == document.native()) return {};
    // Erasing first keeps entries distinct and moves a known path to the front: A, B, C with C
    // added becomes C, A, B. Only a new path can push the list to eleven, and the resize then
    // drops the oldest.
    erase_entries(store.paths, document);
    store.paths.insert(store.paths.begin(), document);
    if (store.paths.size() > kRecentFileLimit) store.paths.resize(kRecentFileLimit);
    return store_recent_files(store);
}

std::expected<bool, CadError> recent_files_remove(RecentFileStore& store, const std::filesystem::path& document) {
    if (erase_entries(store.paths, document) == 0) return false;
    // An error here means the entry was found and is already gone from memory, though the file may
    // still list it.
    if (auto stored = store_recent_files(store); !stored) return std::unexpected(std::move(stored.error()));
    return true;
}

std::expected<void, CadError> store_recent_files(const RecentFileStore& store) {
    const std::filesystem::path parent = store.path.parent_path();
    if (parent.empty())
        return std::unexpected(CadError::io(
            IoError{std::make_error_code(std::errc::invalid_argument), "recent-files store has no parent directory"}));
    if (std::error_code ec = create_private_directories(parent))
        return std::unexpected(CadError::io(IoError::from_code(ec)));
    auto text = json::to_pretty_text(RecentFilesText{store.paths});
    if (!text) return std::unexpected(CadError::serialization(text.error().message));
    return write_file_atomically(*text, store.path);
}

namespace {

std::string lossy_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        if (decode_utf8(bytes, pos)) {
            text.append(bytes.substr(start, pos - start));
        } else {
            // One mark for each failed decode. If the decoder left `pos` where it was, skipping
            // one byte is what keeps the loop from running forever.
            text += "\uFFFD";
            if (pos == start) ++pos;
        }
    }
    return text;
}

}  // namespace

std::vector<std::string> missing_file_names(std::span<const std::filesystem::path> paths) {
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const std::filesystem::path& path : paths) {
        const std::filesystem::path name = path.filename();
        // "/parts/a.cadpart" gives "a.cadpart"; "/parts/" has an empty final component and is
        // shown whole.
        names.push_back(lossy_utf8(name.empty() ? path.string() : name.string()));
    }
    return names;
}

}  // namespace cad::ui
