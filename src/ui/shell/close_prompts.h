#pragma once
// The prompts that stand between the user and lost work: closing the window or a tab with unsaved
// documents ("Save Changes Before Closing"), a command that would replace the unsaved document
// ("Unsaved Changes"), leaving a part edited in the context of its assembly ("Save Part
// Changes"), and a save over, or an open of, a file another program changed since the tab read
// or wrote it ("File Changed on Disk"); with the close gate of the window and what each answer
// does. The last one is the answer to a save the others may have asked for: while it is open they
// wait, and a close whose save it holds back is called off.
//
// All on the user-interface thread, called by the frame. Saving goes through the Save command,
// so a cancelled Save As or a failed save keeps the prompt open with what is still unsaved.
// Closing without saving throws away the backups of the documents closed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// Asked when the window is to close: true when nothing is unsaved or the user already let it
// close; otherwise opens the close prompt for the whole window (dropping a parked command and a
// "Save Part Changes" prompt, widening a prompt open for one tab) and answers false.
bool can_close_window(AppState& app);

// Each frame while the close prompt is open: the window listing the unsaved documents; true when
// the window is to close now.
bool save_changes_before_closing_dialog(AppState& app, UiContext& ctx);
// What an answer of the close prompt does; true when the window is to close now.
bool resolve_close_prompt(AppState& app, CloseChoice choice);

// Each frame while a command is parked: "Unsaved Changes"; the answer releases or drops it.
void unsaved_changes_dialog(AppState& app, UiContext& ctx);
// Each frame while the in-context part edit asks: "Save Part Changes"; the answer is recorded in
// the prompt for the edit to act on.
void save_part_changes_dialog(AppState& app, UiContext& ctx);

// Each frame while a save or an open waits on a file changed on disk: "File Changed on Disk", its
// answer given to resolve_file_changed_prompt (app_files.h).
void file_changed_dialog(AppState& app, UiContext& ctx);
// Its body: the question, then "Overwrite", "Save As…", "Cancel" for a save, or "Reload", "Keep
// This Version" for an open (the question warns when the tab holds unsaved changes); Escape
// answers Cancel or Keep. "Save As…" is disabled, saying why, when the tab cannot save under
// another name (a part edited in its assembly).
void file_changed_body(UiContext& ctx, const FileChangedPrompt& prompt, bool tab_unsaved, bool save_as_available,
                       std::optional<FileChangedChoice>& answer);

// The bodies: one line of text, then "Save", "Don't Save", "Cancel"; a click sets `answer`.
void save_part_changes_body(UiContext& ctx, std::string_view part, std::string_view assembly,
                            std::optional<CloseChoice>& answer);
void close_prompt_body(UiContext& ctx, std::string_view joined_titles, std::optional<CloseChoice>& answer);
void unsaved_changes_body(UiContext& ctx, const DocumentSession& session, std::optional<CloseChoice>& answer);

// The unsaved documents of every open tab, one text each: the active tab's first, then the
// parked tabs in order.
std::vector<std::string> collect_unsaved_tabs(const AppState& app);

// The names the close prompt lists: every unsaved document of every tab for the window (the
// active tab's first), the active tab's alone when one tab is closing.
std::vector<std::string> close_prompt_names(const AppState& app);

}  // namespace cad::ui
