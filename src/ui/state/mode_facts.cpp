/*
 * Answers questions about a session's editor mode, which is a single value, so at most one of the
 * mode tests holds for a session. Functions given the application state ask its active session.
 */
#include "ui/state/mode_facts.h"

#include <fmt/format.h>

#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

bool mode_is(const DocumentSession& s, EditorMode mode) { return s.editor_mode == mode; }
// The presence of the parameters alone decides; their values are not read.
bool is_sheet_metal(const DocumentSession& s) { return s.part.sheet_params.has_value(); }

}  // namespace

bool flat_pattern_shown(const DocumentSession& s) { return s.flat_pattern.shown; }

bool in_sketch_mode(const AppState& s) { return mode_is(s.active_session(), EditorMode::Sketch); }
bool in_assembly_mode(const AppState& s) { return mode_is(s.active_session(), EditorMode::Assembly); }
bool can_open_sheet_metal_tables(const AppState& s) {
    return mode_is(s.active_session(), EditorMode::Part) && is_sheet_metal(s.active_session());
}

std::optional<std::string> part_editing_refusal(const DocumentSession& s, std::string_view title) {
    // No text means the action is allowed. In a drawing, the title "Fillet" gives "Fillet:
    // available while editing a part".
    if (!mode_is(s, EditorMode::Assembly) && !mode_is(s, EditorMode::Drawing)) return std::nullopt;
    return fmt::format("{}: available while editing a part", title);
}

}  // namespace cad::ui
