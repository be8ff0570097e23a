/*
 * Answers whether a drawing can be made, exported or filled from the current session, as a yes or
 * no or as a sentence saying why not. Two checks carry the rest: the part check reads the rebuild
 * result, the assembly check walks the components against the tab's model cache, and the gates
 * pick one by editor mode. All of them take const state, so a caller may ask in any order.
 */
#include "ui/drawing/drawing_readiness.h"

#include <algorithm>

#include "assembly/assembly_edits.h"
#include "document/bodies.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

bool feature_page_or_edit_open(ConstDrawingContext s) {
    return part_live_tab(s.session.wings).command() || part_live_tab(s.session.wings).draft() ||
           part_live_tab(s.session.wings).record_edit();
}

// What a loaded model gives a drawing: a sub-assembly's meshes, or the part bodies its own
// document shows.
bool model_has_drawable_body(const ComponentModel& model) {
    if (model.is_assembly) {
        // A null mesh entry counts as nothing to draw, and so does one with fewer than three
        // indices, the least that make a triangle.
        return std::ranges::any_of(model.body_meshes,
                                   [](const auto& entry) { return entry.second && entry.second->indices.size() >= 3; });
    }
    return std::ranges::any_of(model.shapes.rebuild.bodies,
                               [&](const BodyEntry& body) { return is_body_visible(model.document, body.body); });
}

}  // namespace

bool assembly_has_visible_parts(const DocumentSession& session) {
    if (assembly_tab_state(session).assembly_changed) return false;
    if (session.editor_mode == EditorMode::Assembly && component_move_in_progress(session)) return false;
    const AssemblyDoc& assembly = session.assembly();
    if (assembly.components.empty()) return false;
    const std::optional<std::set<ComponentId>>& isolated = assembly_tab_state(session).isolated_components;
    bool drawable = false;
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed || !component_is_visible(assembly, component.id)) continue;
        // Without a set nothing is isolated; a set that is present but empty skips each component
        // and so ends in false.
        if (isolated && !isolated->contains(component.id)) continue;
        const auto model =
            assembly_tab_state(session).component_model_cache.find(component_model_key(session.file_path, component));
        // A shown component still loading: the drawing would miss it.
        if (model == assembly_tab_state(session).component_model_cache.end()) return false;
        // The loop goes on after the first drawable component because a later one can still be
        // missing from the cache: with A loaded and B still loading, A sets this to true and B
        // makes the answer false.
        drawable = drawable || model_has_drawable_body(model->second);
    }
    return drawable;
}

bool cmd_prepare_drawing(ConstDrawingContext context) {
    const bool part = context.session.editor_mode == EditorMode::Part;
    // Past this line a mode that is not Part can only be Assembly, which the last return relies
    // on.
    if (!part && context.session.editor_mode != EditorMode::Assembly) return false;
    if (assembly_tab_state(context.session).in_context_edit || feature_page_or_edit_open(context)) return false;
    return part ? model_ready_for_drawing(context) : assembly_has_visible_parts(context.session);
}

bool check_drawing_export(ConstDrawingContext context) {
    switch (context.session.editor_mode) {
        case EditorMode::Part: return model_ready_for_drawing(context);
        case EditorMode::Assembly: return assembly_has_visible_parts(context.session);
        case EditorMode::Drawing: return open_sheet_with_views(context.session);
        // The modes are listed without a default, so a compiler with switch warnings on can point
        // out a new one; the return below the switch covers values outside the enumeration.
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return false;
    }
    return false;
}

// Looks at the mode alone and does not test the gate, so the text only makes sense after a gate
// has answered false.
std::string drawing_readiness_refusal(const DocumentSession& session) {
    if (session.editor_mode == EditorMode::Drawing) return "No drawing sheet to export";
    return "Finish the current edit and successfully rebuild a visible model before creating or exporting a drawing";
}

bool model_ready_for_drawing(ConstDrawingContext s) {
    // Comes first so that bodies are only counted from a clean rebuild; a rebuild without bodies
    // then gives false.
    if (!part_rebuilt_cleanly(s)) return false;
    return std::ranges::any_of(s.session.rebuild_result().bodies,
                               [&](const BodyEntry& body) { return is_body_visible(s.session.part, body.body); });
}

bool open_sheet_with_views(const DocumentSession& s) {
    return s.editor_mode == EditorMode::Drawing && drawing_sheet_has_views(drawing_mode_state(s));
}

std::optional<std::string_view> drawing_section_source_refusal(ConstDrawingContext s) {
    return drawing_section_source_refusal_text(s);
}

// The first rule that fails gives the text: a sheet that has views and also an unusable source
// reports only the views.
std::optional<std::string_view> standard_three_view_blocker(ConstDrawingContext s) {
    if (s.session.editor_mode != EditorMode::Drawing) return "Open a drawing first.";
    if (!drawing_mode_state(s.session).working.views.empty())
        return "Standard 3 View fills an empty sheet: use Add Sheet first.";
    return drawing_section_source_refusal(s);
}

}  // namespace cad::ui
