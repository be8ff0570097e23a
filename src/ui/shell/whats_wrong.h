#pragma once
// The "Whats Wrong" window of the status bar: one entry per problem of the last rebuild with a
// way to jump to its feature, the equation errors above them with a way into the Equations
// dialog. The rows are built anew every frame from the application state; the body only writes
// requests, which the window applies after it in the same frame. User-interface thread.

#include <optional>
#include <string>
#include <vector>

#include "document/problem_rows.h"
#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The feature errors of the last rebuild, then every other feature whose status holds an error,
// each feature once.
std::vector<ProblemRow> whats_wrong_window_rows(const DocumentSession& session);

// What the body asks of the window.
struct WhatsWrongRequests {
    bool close = false;
    bool open_equations = false;
    std::optional<FeatureId> go_to_feature;
};

// The body: "No rebuild errors." alone, or the equations block and one title, message and
// "Go to feature" row per entry; "Close" last. When the rebuild job itself failed (`job_failed`),
// `messages` holds that failure: it is said under "Rebuild failed", with no way into the
// Equations dialog, since no equation is at fault.
void whats_wrong_panel(UiContext& ctx, const std::vector<ProblemRow>& rows, const std::vector<std::string>& messages,
                       bool job_failed, bool dark, WhatsWrongRequests& requests);

// FrameServices::whats_wrong_window: the window at (420, 200), 420 wide; Escape with the pointer
// inside it, "Close" or "Open Equations" close it; a picked feature that still exists becomes the
// selection in part mode, and the tree scrolls to its row and takes the keyboard.
void whats_wrong_window(AppState& app, UiContext& ctx);

}  // namespace cad::ui
