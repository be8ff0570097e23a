#pragma once
// The prompt that holds the window while it waits for the user's answer, and the sentence that
// refuses any other input meanwhile. The command dispatch, the shortcut keys, the drawing's
// prompt and the test mode's verbs ask it; interface thread, pure reads of the state.

#include <optional>
#include <string>
#include <string_view>

namespace cad::ui {

struct AppState;

// The title of the open prompt, by precedence: "Crash Recovery", "File Changed on Disk", "Save
// Changes Before Closing", "Unsaved Changes", "Save Part Changes", "Save drawing changes?" (of
// the active tab); none when nothing waits for an answer.
std::optional<std::string_view> open_prompt_title(const AppState& app);

// "'{title}' is open: answer it first".
std::string prompt_refusal_text(std::string_view title);

}  // namespace cad::ui
