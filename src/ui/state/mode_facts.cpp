#include "ui/state/mode_facts.h"

#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

bool mode_is(const DocumentSession& s, EditorMode mode) { return s.editor_mode == mode; }
bool is_sheet_metal(const DocumentSession& s) { return s.part.sheet_params.has_value(); }

}  // namespace

bool flat_pattern_shown(const DocumentSession& s) { return s.flat_pattern.shown; }

bool always_available(const AppState&) { return true; }
bool in_part_mode(const AppState& s) { return mode_is(s.active_session(), EditorMode::Part); }
bool in_sketch_mode(const AppState& s) { return mode_is(s.active_session(), EditorMode::Sketch); }
bool in_assembly_mode(const AppState& s) { return mode_is(s.active_session(), EditorMode::Assembly); }
bool in_drawing_mode(const AppState& s) { return mode_is(s.active_session(), EditorMode::Drawing); }
bool can_open_sheet_metal_tables(const AppState& s) { return in_part_mode(s) && is_sheet_metal(s.active_session()); }

}  // namespace cad::ui
