#pragma once
// A status text that reports what the last action did ("Undo: active sketch was removed"), and
// where the user stood when it was said. Such a report belongs to that action: once the user has
// gone on (into or out of a sketch, to another sketch, an edit, an undo or redo step) and the
// line still shows it, it gives way to "Ready", where it would otherwise stay through the whole
// next sketch. A prompt or a result of the current step is not such a report. UI thread.

#include <cstdint>
#include <optional>
#include <string>

#include "cad_core/ids.h"

namespace cad::ui {

struct AppState;

struct PastStatus {
    std::string text;
    std::uint8_t mode = 0;  // the tab's EditorMode when it was said
    std::optional<SketchId> sketch;
    std::uint64_t part_revision = 0;
    std::uint64_t assembly_revision = 0;
};

// Puts `text` on the status line as the report of what was just done.
void say_past_action(AppState& app, std::string text);

// A report of work done in the background (a reference mesh that could not be read), given the
// status line and its record of the last action's report: beside that report while the line
// still shows it, so that neither is lost before the user has read it; alone otherwise.
void say_beside_past_action(std::string& status_text, std::optional<PastStatus>& past, std::string text);

// Each frame: once the user has gone on and the line still shows the report, "Ready".
void let_past_status_go(AppState& app);

}  // namespace cad::ui
