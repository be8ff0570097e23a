#pragma once
// The one route of every deletion the user asks for: a request becomes a list of targets, the
// targets are looked up and named, the user confirms them one at a time in "Confirm Delete"
// (unless "Ask before deleting" is off), and the confirmed ones are deleted kind by kind, each
// kind with its own undo step. The Delete command, the feature tree's rows and later the
// assembly and drawing panels all enter here.
//
// UI thread only; a panel's request waits in `DocumentSession::delete_requests` until the panels
// are drawn, and a confirmation spans frames through `DocumentSession::pending_delete`.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/state/delete_targets.h"

namespace cad::ui {

struct AppState;

// The sentence shown while Delete cannot run; none when it can.
std::optional<std::string_view> delete_unavailable_reason_text(const AppState& app);

// The Delete command.
void cmd_delete_selection(AppState& app);

// The common entry of every deletion request: names the targets that still exist and either
// opens the confirmation or deletes at once. False when nothing was left to ask about, or a
// confirmation is already open (the request is then dropped).
bool collect_delete_candidates(AppState& app, std::span<const DeleteTarget> targets);

// Takes the delete requests the live tab's panels made this frame (request_delete), each in turn as
// collect_delete_candidates takes it; called once the frame's panels are drawn, where nothing
// holds what is deleted. A request left in another tab is dropped. True when the live tab had one.
bool run_delete_requests(AppState& app);

// Carries out confirmed targets: the part items as one undo step, then the other kinds.
void execute_delete_targets(AppState& app, std::span<const DeleteTarget> targets, bool delete_absorbed,
                            bool delete_children);

// "delete feature", "delete sketch", "delete 3D sketch", or "delete {} items" for several.
std::string part_delete_label(std::span<const DeleteTarget> part_targets);

}  // namespace cad::ui
