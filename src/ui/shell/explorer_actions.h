#pragma once
// What the explorer looks up on disk and what it does for its pages: the recent documents with
// whether each still exists and the folders they lie in, and the actions the pages collect
// (new documents, a recent document, a template, a folder in the file manager, the template
// list read again, a jump in the undo history).
//
// UI thread, called by explorer_panel.cpp. A folder is opened by a separate process that is not
// waited for; how it ended is reported back through a small mailbox that the panel empties each
// frame.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/core/shell_app_state.h"
#include "ui/shell/home_page.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

// The folders of `documents`, in document order, each once (paths compared component by
// component), only those that exist as folders; a document without a parent adds nothing.
std::vector<std::filesystem::path> recent_folders(std::span<const std::filesystem::path> documents);

// Looks the recent files up on disk: their display texts, whether each exists, their folders.
void build_explorer_lists(ExplorerDiskLists& lists, std::span<const std::filesystem::path> recent);
// Builds the lists when they are not built or the recent-files list changed since; true when it
// looked at the disk.
bool refresh_explorer_lists(ExplorerDiskLists& lists, std::span<const std::filesystem::path> recent);

// "Could not open folder {}: {}" with the folder's display text.
std::string open_folder_failure_text(const std::filesystem::path& folder, std::string_view error);
// Starts the file manager on `folder` (xdg-open, with the folder as its only argument); a start
// that fails says so on the status line at once, an unsuccessful exit at a later frame.
void open_folder(PartContext context, const std::filesystem::path& folder);
// Puts the reports of file-manager runs that ended unsuccessfully since the last call on the
// status line (the newest last); true when there was one.
bool take_open_folder_reports(PartContext context);

// Carries the actions out in order.
void execute_explorer_actions(AppState& app, std::span<const HomePageAction> actions);

}  // namespace cad::ui
