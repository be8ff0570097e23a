#pragma once
// The documents most recently opened or saved, newest first, for Open Recent and the palette:
// the list in memory and its mirror "recent-files.json" in the per-user data folder.
//
// Loaded once by new_app_state; every change is written at once through the atomic writer, and
// the list in memory keeps a change whatever the write reports. Two entries are the same file
// only when their paths are the same bytes: on this platform A.cadpart and a.cadpart are two
// files. A path that is not UTF-8 text is never taken in, because the file could not hold it and
// every later save would fail on it. User-interface thread only.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "json/describe.h"
#include "json/error.h"

namespace cad::ui {

inline constexpr std::size_t kRecentFileLimit = 10;

struct RecentFileStore {
    std::filesystem::path path;  // of recent-files.json; not written into the file
    std::vector<std::filesystem::path> paths;
};

// The shape of the file: {"paths": [...]}, or the sequence form [[...]].
struct RecentFilesText {
    std::vector<std::filesystem::path> paths;
};

template <int = 0>
constexpr auto json_description(json::Tag<RecentFilesText>) {
    using namespace json;
    return record<RecentFilesText>("RecentFileStore", required("paths", &RecentFilesText::paths));
}

// The paths of a file's text, in file order, repeats kept; the JSON reader's positioned error
// for any other shape (other keys are skipped at any depth).
std::expected<std::vector<std::filesystem::path>, json::JsonReadError> read_recent_file_store(std::string_view text);

// Never fails: a missing, unreadable or malformed file gives an empty list. Keeps the first ten
// distinct paths in file order.
RecentFileStore load_recent_files(const std::filesystem::path& location);

// Puts the path first (dropping its other entry and the entries past the tenth) and stores the
// list. A path that is not UTF-8 is refused with "serialization: path contains invalid UTF-8
// characters" and changes nothing. A path that is listed first already writes nothing.
std::expected<void, CadError> recent_files_add(RecentFileStore& store, const std::filesystem::path& document);
// Drops the path's entry and stores the list when there was one; false when there was none.
std::expected<bool, CadError> recent_files_remove(RecentFileStore& store, const std::filesystem::path& document);
// Writes the file: "io: recent-files store has no parent directory", a folder that cannot be
// made, "serialization: path contains invalid UTF-8 characters", or the atomic writer's error.
std::expected<void, CadError> store_recent_files(const RecentFileStore& store);

// The file names of missing part files for the message that lists them: each path's final
// component, invalid UTF-8 replaced by U+FFFD; a path without a final component is shown whole.
std::vector<std::string> missing_file_names(std::span<const std::filesystem::path> paths);

}  // namespace cad::ui
