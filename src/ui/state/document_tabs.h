#pragma once
// The list of open document tabs: switching, opening, closing and finding tabs.
//
// Every slot of `tabs` holds its tab's session, worker thread included; exactly one, at
// `active_tab`, is live. A background tab's results wait in its own channel until it is live
// again, and its session keeps the pages, picks and windows that were open over it. A switch only
// changes the active index (and gives a picking command's filter back to its tab): no session
// moves, nothing is copied, and no rebuild is requested by a switch. The commands that switch,
// open, close or replace a tab run after the frame's panels (CommandFlags::changes_tab), so no
// panel holds a tab's state while its tab changes. The last tab is never removed: closing it puts a fresh
// untitled part in its place. Dropping a session stops its worker, releases its shapes and drops what was open over it.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/state/app_state.h"

namespace cad::ui {

std::size_t tab_count(const AppState& app);

// The session of a tab; null for an index out of range.
const DocumentSession* session_of_tab(const AppState& app, std::size_t index);

// Puts `incoming` in the live tab's place (with what was open over it) and returns the record
// that held what was live.
DocumentSession capture_active_session(AppState& app, DocumentSession incoming);
// The live tab takes in another document: what was open over the old one goes (the page, picks
// and windows, and what the part wing keeps of the tab), and a picking command's filter gives
// the view back the user's own.
void drop_tab_commands(AppState& app);

// False when the index is the active one or not below the tab count.
bool switch_to_tab(AppState& app, std::size_t index);

// Opens a tab after the last one and makes it live, with the display mode of the tab it was
// opened from; the new part is rebuilt on the next frame. Returns the new active index.
std::size_t push_session_tab(AppState& app, Document part, EditorMode mode, std::optional<SketchId> active_sketch,
                             std::optional<std::filesystem::path> path);

struct PreparedTab {
    bool created = false;
    std::size_t previous = 0;  // meaningful only when `created`
};

// Chooses the tab a file is opened into: the live one when it already shows that path or is
// blank, else a new "Part1" tab (made live, without a pending rebuild).
PreparedTab prepare_tab_for_open(AppState& app, const std::optional<std::filesystem::path>& path);
// Undoes prepare_tab_for_open after a failed open: back to the previous tab, the prepared one gone.
void abandon_prepared_tab(AppState& app, PreparedTab prepared);

// Closes the live tab without asking; its right neighbour (else the left one) becomes live.
// The only tab is replaced by a fresh untitled part ("New part" in the status line).
void close_active_session(AppState& app);
// The same for any tab; false when out of range or the only tab.
bool close_tab_at(AppState& app, std::size_t index);
// Close Document: shows that tab, then closes it at once when nothing is unsaved, else opens
// the "Save Changes Before Closing" prompt for it.
void request_close_tab(AppState& app, std::size_t index);

// The tab's primary path (the file of its main document): the drawing's file in drawing mode.
std::optional<std::filesystem::path> tab_primary_path(const DocumentSession& session);
// Makes the tab showing this path live; false when none does or it is live already.
bool find_tab_by_path(AppState& app, const std::filesystem::path& path);
std::optional<std::size_t> tab_index_for_path(const AppState& app, const std::filesystem::path& path);

// The live tab is blank (opening a file reuses it).
bool active_session_is_pristine(const DocumentSession& session);

// `base` followed by one more than the largest number that a tab title made of `base` and a
// number uses (1 when none does): Part2, Assembly8. The names of the tabs' untitled drawings
// count as titles.
std::string next_document_name(const AppState& app, std::string_view base);

// NextDocument (+1) and PreviousDocument (-1), wrapping; false with fewer than two tabs.
bool cmd_cycle_document_tab(AppState& app, int step);

// Start-up: the autosave backups in `autosave_dir` to offer for recovery, the first shown now and
// the rest queued.
void queue_recovery_candidates(std::optional<RecoveryCandidate>& shown, std::deque<RecoveryCandidate>& queued,
                               const std::filesystem::path& autosave_dir,
                               const std::vector<std::filesystem::path>& recent_documents);

}  // namespace cad::ui
