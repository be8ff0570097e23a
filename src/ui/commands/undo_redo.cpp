#include "ui/commands/undo_redo.h"

#include <set>
#include <utility>
#include <vector>

#include "assembly/assembly_undo.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/part/core/feature_kind_look.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch3d_placement.h"
#include "ui/sketch/sketch_fix_delete.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_project_geometry.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

enum class Direction : std::uint8_t { Undo, Redo };

// "Undo" or "Redo" and the label of the entry the step takes (the last of `entries`).
template <class Entries>
std::string step_text(std::string_view verb, const Entries& entries) {
    std::string text(verb);
    if (!entries.empty() && !entries.back().label.empty()) text += " " + entries.back().label;
    return text;
}

// The kinds whose source sketch the selection follows across a step: those opened on their
// profile sketch.
bool built_on_sketch(const FeatureDef& def) { return feature_kind_look(def).page.family == PageFamily::Profile; }

std::optional<SketchId> source_sketch(const FeatureDef& def) {
    if (!built_on_sketch(def)) return std::nullopt;
    const auto ids = feature_sketch_ids(def);
    if (ids.empty()) return std::nullopt;
    return ids.front();
}

std::vector<FeatureId> features_built_on(const Document& part, const SketchId& sketch) {
    std::vector<FeatureId> out;
    for (const FeatureNode& node : part.features) {
        if (source_sketch(node.def) == sketch) out.push_back(node.id);
    }
    return out;
}

// What the first selected item was before the step, for the selection to follow it.
struct SelectionTarget {
    bool feature = false;
    FeatureId feature_id;
    SketchId sketch;
};

std::optional<SelectionTarget> selection_target(const DocumentSession& session) {
    if (session.selection.empty()) return std::nullopt;
    const SelectionItem& first = session.selection.front();
    if (first.kind == SelectionKind::Feature) {
        const FeatureNode* node = find_feature(session.part, FeatureId(first.id));
        if (!node) return std::nullopt;
        auto sketch = source_sketch(node->def);
        if (!sketch) return std::nullopt;
        return SelectionTarget{true, node->id, *sketch};
    }
    if (first.kind == SelectionKind::Sketch) {
        const SketchId sketch(first.id);
        if (!features_built_on(session.part, sketch).empty()) return std::nullopt;
        return SelectionTarget{false, {}, sketch};
    }
    return std::nullopt;
}

void select_only(DocumentSession& session, const SelectionItem& item) {
    session.selection.assign(1, item);
    session.hovered.reset();
}

void retarget_selection(DocumentSession& session, const SelectionTarget& target) {
    const Document& part = session.part;
    if (target.feature) {
        if (find_feature(part, target.feature_id)) return;
        auto sketch = part.sketches.find(target.sketch);
        if (sketch != part.sketches.end() && sketch->second.visible) {
            select_only(session, SelectionItem::sketch(target.sketch));
        } else {
            session.selection.clear();  // the tree's selection and focus are not kept yet
        }
        return;
    }
    const auto built = features_built_on(part, target.sketch);
    if (built.size() != 1) return;
    auto sketch = part.sketches.find(target.sketch);
    if (sketch == part.sketches.end() || sketch->second.visible) return;
    select_only(session, SelectionItem::feature(built.front()));  // it absorbed the sketch
}

// A feature or sketch the step took away: the selection must not keep naming it.
bool names_something_gone(const Document& part, const SelectionItem& item) {
    switch (item.kind) {
        case SelectionKind::Feature: return find_feature(part, FeatureId(item.id)) == nullptr;
        case SelectionKind::Sketch:
        case SelectionKind::SketchEntity:
            return !part.sketches.contains(SketchId(item.id)) && !part.sketches_3d.contains(SketchId(item.id));
        default: return false;
    }
}

void drop_vanished_picks(DocumentSession& session) {
    std::erase_if(session.selection,
                  [&](const SelectionItem& item) { return names_something_gone(session.part, item); });
    if (session.hovered && names_something_gone(session.part, *session.hovered)) session.hovered.reset();
}

bool sketch_exists(const Document& part, const OpenSketch& c) {
    return c.kind == OpenSketch::Kind::Sketch ? part.sketches.contains(c.id) : part.sketches_3d.contains(c.id);
}

template <class Map>
std::set<SketchId> keys_of(const Map& map) {
    std::set<SketchId> keys;
    for (const auto& [id, node] : map) keys.insert(id);
    return keys;
}

void step_part_history(AppState& app, Direction direction) {
    const bool undoing = direction == Direction::Undo;
    const auto& pending_list =
        undoing ? app.active_session().part_history().undo_entries : app.active_session().part_history().redo_entries;
    const std::string_view verb = undoing ? "Undo" : "Redo";
    if (!pending_list.empty() && command_blocks_operation(PartContext{app}, verb)) return;

    const std::optional<SelectionTarget> target = selection_target(app.active_session());
    const std::optional<OpenSketch> context = open_sketch(app.active_session());
    // What a sketch tool has in progress refers to the sketch as it was: a step ends it, nothing
    // kept. A key with nothing to step over leaves it, as it leaves everything else.
    if (!pending_list.empty()) {
        if (app.active_session().editor_mode == EditorMode::Sketch) cancel_transient_edits(SketchContext{app});
        if (app.active_session().editor_mode == EditorMode::Sketch3d)
            sketch3d_forget_input(sketch_tab_state(app.active_session()).sketch3d);
    }
    const std::set<SketchId> sketches_before = keys_of(app.active_session().part.sketches);
    const std::set<SketchId> sketches_3d_before = keys_of(app.active_session().part.sketches_3d);

    // The status names the edit stepped over ("Undo delete feature", "Redo add feature"), so the
    // user can tell which of several edits went back.
    const std::string said = step_text(verb, pending_list);
    const bool stepped = undoing ? undo(app.active_session().part_history(), app.active_session().part)
                                 : redo(app.active_session().part_history(), app.active_session().part);
    if (!stepped) return;

    cancel_feature_preview(app.active_session());
    request_rebuild(app.active_session());
    app.status_text = said;
    if (target) retarget_selection(app.active_session(), *target);
    drop_vanished_picks(app.active_session());
    // What sketch mode holds of entities and relations the step took away is forgotten.
    if (app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch)
        prune_sketch_references(SketchContext{app}, *app.active_session().active_sketch);
    if (reset_after_undo_redo(app, context))
        say_past_action(app, undoing ? "Undo: active sketch was removed" : "Redo: active sketch removed");

    if (undoing || app.active_session().editor_mode != EditorMode::Part || !app.active_session().selection.empty())
        return;
    // Re-creating one sketch by Redo selects it.
    std::vector<SketchId> created;
    for (const auto& [id, node] : app.active_session().part.sketches)
        if (!sketches_before.contains(id)) created.push_back(id);
    for (const auto& [id, node] : app.active_session().part.sketches_3d)
        if (!sketches_3d_before.contains(id)) created.push_back(id);
    if (created.size() == 1) select_only(app.active_session(), SelectionItem::sketch(created.front()));
}

// The assembly's history is its own: a step there leaves the part and its rebuild alone.
// A dragged component not yet committed is its own step, so undo takes back that drag first.
void step_assembly_history(AppState& app, Direction direction) {
    commit_pending_component_move(AssemblyContext{app});
    const bool undoing = direction == Direction::Undo;
    const std::string said =
        step_text(undoing ? "Undo" : "Redo", undoing ? app.active_session().assembly_history().undo_entries
                                                     : app.active_session().assembly_history().redo_entries);
    const bool stepped = undoing
                             ? assembly_undo(app.active_session().assembly_history(), app.active_session().assembly())
                             : assembly_redo(app.active_session().assembly_history(), app.active_session().assembly());
    if (stepped) app.status_text = said;
    if (stepped) {
        // What is shown and picked follows the restored components.
        drop_missing_component_picks(app.active_session());
        // The last solve's report was of the assembly before the step: the next refresh checks
        // the restored mates and placements again, so an undone mate leaves no solve line behind.
        recheck_mates_after_edit(app.active_session());
    }
}

}  // namespace

std::optional<OpenSketch> open_sketch(const DocumentSession& session) {
    if (!session.active_sketch) return std::nullopt;
    if (session.editor_mode == EditorMode::Sketch) return OpenSketch{OpenSketch::Kind::Sketch, *session.active_sketch};
    if (session.editor_mode == EditorMode::Sketch3d)
        return OpenSketch{OpenSketch::Kind::Sketch3d, *session.active_sketch};
    return std::nullopt;
}

namespace {

// Undo and Redo first end an open Project Geometry or projected-edge repair session, and do
// nothing else: the key that takes back the session must not also take back an edit.
bool ended_project_geometry(AppState& app) {
    if (!sketch_mode(app.active_session()).project_geometry) return false;
    cancel_project_geometry(SketchContext{app});
    return true;
}

}  // namespace

void cmd_undo(AppState& app) {
    if (ended_project_geometry(app)) return;
    switch (app.active_session().editor_mode) {
        case EditorMode::Assembly: return step_assembly_history(app, Direction::Undo);
        case EditorMode::Drawing: return cmd_drawing_undo(DrawingContext{app});
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return step_part_history(app, Direction::Undo);
    }
}

void cmd_redo(AppState& app) {
    if (ended_project_geometry(app)) return;
    switch (app.active_session().editor_mode) {
        case EditorMode::Assembly: return step_assembly_history(app, Direction::Redo);
        case EditorMode::Drawing: return cmd_drawing_redo(DrawingContext{app});
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return step_part_history(app, Direction::Redo);
    }
}

bool command_blocks_operation(PartContext context, std::string_view verb) {
    if (context.session.editor_mode != EditorMode::Part) return false;
    // A step would change the part under a command that waits for a plane, or under a page
    // whose working copy was taken from the part as it stands.
    CommandBlockFacts facts;
    if (const auto& step = context.part_mode.panel_edit.profile_step; step && step->waiting_for_pick())
        facts.waiting_pick = static_cast<std::uint8_t>(step->kind);
    facts.feature_edit_pending = part_live_tab(context.session.wings).open_edit() != nullptr;
    facts.page_open =
        part_live_tab(context.session.wings).draft() || part_live_tab(context.session.wings).new_command() != nullptr;
    auto text = command_block_text(verb, facts);
    if (!text) return false;
    context.status_text = std::move(*text);
    return true;
}

bool reset_after_undo_redo(AppState& app, const std::optional<OpenSketch>& context) {
    if (!context || sketch_exists(app.active_session().part, *context)) return false;
    // What was to be built on the sketch goes with it: its page closes and a command drawing its
    // profile there ends, else it would stay open with nothing to show, finish or cancel.
    part_live_tab(app.active_session().wings).close_page();
    end_profile_step(SketchContext{app});
    app.active_session().editor_mode = EditorMode::Part;
    app.active_session().active_sketch.reset();
    // The view gets back the projection it had before the sketch opened, as Exit Sketch gives it.
    if (auto saved = std::exchange(sketch_tab_state(app.active_session()).entry.saved_projection, std::nullopt))
        app.active_session().camera.projection = *saved;
    sketch_tab_state(app.active_session()).entry.sketch_from_feature.reset();
    app.active_session().selection.clear();
    app.active_session().hovered.reset();
    return true;
}

}  // namespace cad::ui
