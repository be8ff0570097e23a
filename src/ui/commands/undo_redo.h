#pragma once
// The Undo and Redo commands: route to the active document's history, refuse while a command
// waits for input, and repair what a restored part may invalidate (the sketch being edited, the
// selection, the preview, the rebuild). The history itself is document/undo.h.
//
// UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/undo_refusal.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

void cmd_undo(AppState& app);
void cmd_redo(AppState& app);

// Part mode only: shows the refusal on the status line and answers true when the verb must wait.
bool command_blocks_operation(PartContext context, std::string_view verb);

// The sketch being edited before the step, if any.
struct OpenSketch {
    enum class Kind : std::uint8_t { Sketch, Sketch3d } kind = Kind::Sketch;
    SketchId id;
};

// The 2D or 3D sketch open in its mode now; none outside sketch modes.
std::optional<OpenSketch> open_sketch(const DocumentSession& session);

// Leaves the sketch mode of a sketch the step removed: part mode, nothing selected, and the page
// or profile command that was to build on the sketch closed with it. True when it did.
bool reset_after_undo_redo(AppState& app, const std::optional<OpenSketch>& context);

}  // namespace cad::ui
