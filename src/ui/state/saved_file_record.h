#pragma once
// The record of the last save that the status bar reads: where the last successful write of a
// document went and when, beside the text of a save that failed (`last_save` and `save_failure`
// of the application state). UI thread.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace cad::ui {

struct LastSave;  // app_state.h

// After a document was written (Save, Save As, the part saved while edited in its assembly): the
// record takes the path and the time, and a failure reported before is no longer the news.
void record_saved_path(std::optional<LastSave>& last_save, std::optional<std::string>& save_failure,
                       const std::filesystem::path& path, std::chrono::steady_clock::time_point time);

}  // namespace cad::ui
