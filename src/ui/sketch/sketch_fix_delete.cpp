#include "ui/sketch/sketch_fix_delete.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/intersect.h"
#include "sketch/profile_extract.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

const sketch::Entity* find_entity(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    return it == sketch.entities.end() ? nullptr : &it->second;
}

const SketchEntityId& item_entity(const SketchSelectionItem& item) {
    if (const PointRef* p = std::get_if<PointRef>(&item)) return p->entity;
    return std::get<SketchEntityId>(item);
}

}  // namespace

void sketch_fix_toggle(SketchContext state, const SketchId& sketch, std::span<const SketchEntityId> entities,
                       bool fix) {
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    if (!s) return;
    std::vector<SketchEntityId> kept;
    std::size_t changing = 0;
    for (const SketchEntityId& id : entities) {
        // An entity that follows a model vertex is placed by the model, not by its flag.
        if (s->vertex_links.contains(id)) continue;
        kept.push_back(id);
        if (const sketch::Entity* e = find_entity(*s, id); e && e->fixed != fix) ++changing;
    }
    if (changing == 0) return;
    undo_fix_or_unfix(state.session.part_history(), state.session.part, sketch, kept, fix);
    state.status_text = fmt::format("{} {} entit{}", fix ? "Fixed" : "Released", changing, changing == 1 ? "y" : "ies");
    request_rebuild(state.session);
}

void fix_selected_entities(SketchContext state, const SketchId& sketch, bool fix) {
    std::vector<SketchEntityId> ids;
    ids.reserve(sketch_mode(state).sketch_selection.size());
    for (const SketchSelectionItem& item : sketch_mode(state).sketch_selection) ids.push_back(item_entity(item));
    sketch_fix_toggle(state, sketch, ids, fix);
}

std::vector<SketchEntityId> selected_entity_ids(ConstSketchContext state) {
    std::vector<SketchEntityId> ids;
    ids.reserve(sketch_mode(state).sketch_selection.size());
    for (const SketchSelectionItem& item : sketch_mode(state).sketch_selection) ids.push_back(item_entity(item));
    std::ranges::sort(ids, [](const SketchEntityId& a, const SketchEntityId& b) { return a.bytes() < b.bytes(); });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void toggle_construction_of_selection(SketchContext state, const SketchId& sketch) {
    if (sketch_mode(state).sketch_selection.empty()) return;
    undo_toggle_construction(state.session.part_history(), state.session.part, sketch, selected_entity_ids(state));
    request_rebuild(state.session);
}

void delete_sketch_entities(SketchContext state, const SketchId& sketch) {
    if (sketch_mode(state).sketch_selection.empty()) return;
    const std::vector<SketchEntityId> ids = selected_entity_ids(state);
    undo_delete_sketch_entities(state.session.part_history(), state.session.part, sketch, ids);
    sketch_mode(state).sketch_selection.clear();
    request_rebuild(state.session);
}

void sketch_steps::prune_constraint_references(SketchContext state, const SketchId& sketch) {
    SketchModeState& m = sketch_mode(state);
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    const auto gone = [&](const std::optional<ConstraintId>& id) {
        return id && (!s || !s->constraints.contains(*id));
    };
    if (gone(m.selected_dimension)) m.selected_dimension.reset();
    DimensionUiState& dimensions = sketch_tab_state(state.session).dimensions;
    if (dimensions.editor && gone(dimensions.editor->dimension)) {
        // Closed quietly: the dimension went with an edit that reported itself.
        dimensions.editor.reset();
        dimensions.seed.reset();
        dimensions.edit_error.reset();
        drop_label_move(state);
    }
    if (gone(m.selected_relation)) m.selected_relation.reset();
}

void prune_sketch_references(SketchContext state, const SketchId& sketch) {
    sketch_steps::prune_constraint_references(state, sketch);
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    const auto entity_gone = [&](const SketchEntityId& id) { return !s || !s->entities.contains(id); };
    std::erase_if(sketch_mode(state).sketch_selection,
                  [&](const SketchSelectionItem& item) { return entity_gone(item_entity(item)); });
    // What was picked or found over the old geometry means nothing over the new.
    SketchTabState& tab = sketch_tab_state(state.session);
    if (tab.relations.reselect && tab.relations.reselect->sketch == sketch) tab.relations.reselect.reset();
    tab.modify.trim_hover.reset();
    tab.modify.extend_hover.reset();
    const auto stale = [&](const SelectionItem& item) {
        return item.kind == SelectionKind::SketchEntity && item.id == sketch.bytes() &&
               entity_gone(SketchEntityId(item.entity));
    };
    std::erase_if(state.session.selection, stale);
    if (state.session.hovered && stale(*state.session.hovered)) state.session.hovered.reset();
}

}  // namespace cad::ui
