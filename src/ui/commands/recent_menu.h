#pragma once
// The rows of the recently opened documents: the Open Recent submenu's rows, built each frame
// from the recent-files list (a file that has gone from the disk stays listed, marked so that the
// user can see it and remove it), and the submenu's body. The presence test reads the file
// system's metadata only. User-interface thread; the rows are made fresh each frame.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "ui/kit/context.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

struct RecentMenuRow {
    std::string label;
    bool present = false;
    friend bool operator==(const RecentMenuRow&, const RecentMenuRow&) = default;
};

// A path names an existing file: its metadata, through any symbolic link, can be read and it is
// not a folder. Any failure to read it counts as absent. The menu and the explorer both use it.
bool recent_entry_present(const std::filesystem::path& path);
// The display text of a stored path: an extended-length prefix is taken off ("\\?\UNC\srv\x"
// reads "\\srv\x", "\\?\C:\x" reads "C:\x"); every other text, and so every ordinary path of
// this system, is returned as it is. The menu, Home and the explorer all show paths so.
std::string format_recent_entry(std::string_view path_text);
// One row per path, in list order; an absent one reads "{path} (missing — click to remove)".
std::vector<RecentMenuRow> recent_menu_rows(std::span<const std::filesystem::path> recent_files);

// The Open Recent body: one row per entry choosing OpenRecent with its position (missing files
// too: the command removes them), or the dimmed "No recent files".
void open_recent_menu(UiContext& ctx, ThemeMode theme, std::span<const RecentMenuRow> rows, PendingCommand& pending);

}  // namespace cad::ui
