// The assembly-aware small operations of assembly_mode_guards.h.
#include "ui/assembly/assembly_mode_guards.h"

#include "ui/sketch/sketch_dimension_values.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/component_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

bool guard_dimension_input(AppState& state, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text) {
    // The refusal comes before the edit is called, so the sketch is untouched and only the status
    // line changes.
    if (state.editor_mode == EditorMode::Assembly) {
        state.status_text = "Dimension input is unavailable in an assembly";
        return false;
    }
    return edit_sketch_dimension(SketchContext{state}, sketch, dimension, text);
}

// The sketch being edited counts as shown even when sketches are switched off or its own flag is
// cleared. For others the global switch comes first, then the sketch's flag; an id in neither map
// is not shown.
bool sketch_shown(const AppState& state, const SketchId& sketch) {
    const bool editing = state.editor_mode == EditorMode::Sketch || state.editor_mode == EditorMode::Sketch3d;
    if (editing && state.active_sketch == sketch) return true;
    if (!state.show_sketches) return false;
    if (const auto found = state.part.sketches.find(sketch); found != state.part.sketches.end())
        return found->second.visible;
    if (const auto found = state.part.sketches_3d.find(sketch); found != state.part.sketches_3d.end())
        return found->second.visible;
    return false;
}

// Besides setting the plane, this drops the cached clip, the old status text and a drag in
// progress, so none of them carries over to the new section.
void set_section_plane(DocumentSession& state, RefPlane plane, double offset_mm) {
    reset_section_clip_cache(state);
    state.section_plane = plane;
    state.section_offset = offset_mm;
    state.section_view_enabled = true;
    state.section_status_text.reset();
    state.section_drag_active = false;
}

// Reads through assembly_mode without a test, so it must be set. A selected id that the assembly
// no longer holds gives none.
std::optional<Vec3> selected_component_origin(const DocumentSession& state) {
    const std::optional<ComponentId>& selected = state.assembly_mode->selected_component;
    if (!selected) return std::nullopt;
    const ComponentInstance* component = find_component(state.assembly, *selected);
    if (!component) return std::nullopt;
    return component->transform.translation;
}

}  // namespace cad::ui
