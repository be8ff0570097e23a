#pragma once
// The body of the "Options" window: the default units of new documents, autosave on or off with
// its interval, and whether deletions are confirmed. Each control edits a copy of the stored
// value and calls the application's setter only when the user changed it, so every change is
// saved at once and an untouched frame writes nothing. Drawn by the window chrome on the
// interface thread.
#include <chrono>
#include <cstdint>

#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

inline constexpr std::string_view kConfirmDeleteLabel = "Ask before deleting (Confirm Delete)";

// The interval as the window shows it: 1 below a minute, the whole minutes, at most 60.
std::uint32_t shown_autosave_minutes(std::chrono::seconds interval);

void options_dialog(UiContext& ctx, SettingsContext settings);

}  // namespace cad::ui
