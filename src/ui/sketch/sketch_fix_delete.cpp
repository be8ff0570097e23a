/*
 * Carries out whole-selection edits in a sketch and clears interface state that names things no
 * longer in it. The edits reduce selection items to entity ids, pass those to an undo-recording
 * function and then ask for a rebuild. The pruning half works the other way round: it compares the
 * ids held in the mode state, the tab state and the session with the sketch as it is now, and
 * drops those that are gone.
 */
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

// Returns a reference into the item, so the item must outlive its use. A point item stands for the
// entity that owns the point.
const SketchEntityId& item_entity(const SketchSelectionItem& item) {
    if (const PointRef* p = std::get_if<PointRef>(&item)) return p->entity;
    return std::get<SketchEntityId>(item);
}

}  // namespace

void sketch_fix_toggle(SketchContext context, const SketchId& sketch, std::span<const SketchEntityId> entities,
                       bool fix) {
    const sketch::Sketch* s = find_part_sketch(context, sketch);
    if (!s) return;
    std::vector<SketchEntityId> kept;
    std::size_t changing = 0;
    for (const SketchEntityId& id : entities) {
        // An entity that follows a model vertex is placed by the model, not by its flag.
        if (s->vertex_links.contains(id)) continue;
        kept.push_back(id);
        // Ids already in the wanted state stay in `kept` but are not counted. Fixing three ids, of
        // which one follows a model vertex, one is fixed and one is free, gives two kept and one
        // changing: "Fixed 1 entity".
        if (const sketch::Entity* e = find_entity(*s, id); e && e->fixed != fix) ++changing;
    }
    if (changing == 0) return;
    undo_fix_or_unfix(context.session.part_history(), context.session.part, sketch, kept, fix);
    context.status_text =
        fmt::format("{} {} entit{}", fix ? "Fixed" : "Released", changing, changing == 1 ? "y" : "ies");
    request_rebuild(context.session);
}

void fix_selected_entities(SketchContext context, const SketchId& sketch, bool fix) {
    std::vector<SketchEntityId> ids;
    ids.reserve(sketch_mode(context).sketch_selection.size());
    for (const SketchSelectionItem& item : sketch_mode(context).sketch_selection) ids.push_back(item_entity(item));
    sketch_fix_toggle(context, sketch, ids, fix);
}

std::vector<SketchEntityId> selected_entity_ids(ConstSketchContext context) {
    std::vector<SketchEntityId> ids;
    ids.reserve(sketch_mode(context).sketch_selection.size());
    for (const SketchSelectionItem& item : sketch_mode(context).sketch_selection) ids.push_back(item_entity(item));
    // The sort is needed for the next step, as std::unique removes only neighbouring duplicates. A
    // line selected together with both its end points gives three equal ids, which end up as one.
    std::ranges::sort(ids, [](const SketchEntityId& a, const SketchEntityId& b) { return a.bytes() < b.bytes(); });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void toggle_construction_of_selection(SketchContext context, const SketchId& sketch) {
    if (sketch_mode(context).sketch_selection.empty()) return;
    undo_toggle_construction(context.session.part_history(), context.session.part, sketch,
                             selected_entity_ids(context));
    request_rebuild(context.session);
}

void delete_sketch_entities(SketchContext context, const SketchId& sketch) {
    if (sketch_mode(context).sketch_selection.empty()) return;
    // The ids are copies, so they stay valid when the selection is emptied below.
    const std::vector<SketchEntityId> ids = selected_entity_ids(context);
    undo_delete_sketch_entities(context.session.part_history(), context.session.part, sketch, ids);
    // The items name entities that the edit has just removed, so they must not reach the next
    // command.
    sketch_mode(context).sketch_selection.clear();
    request_rebuild(context.session);
}

void sketch_steps::prune_constraint_references(SketchContext context, const SketchId& sketch) {
    SketchModeState& m = sketch_mode(context);
    const sketch::Sketch* s = find_part_sketch(context, sketch);
    // An empty id is never gone. When the sketch itself is missing, every id held counts as gone.
    const auto gone = [&](const std::optional<ConstraintId>& id) {
        return id && (!s || !s->constraints.contains(*id));
    };
    if (gone(m.selected_dimension)) m.selected_dimension.reset();
    DimensionUiState& dimensions = sketch_tab_state(context.session).dimensions;
    // The editor, its seed, its error and a label move belong to one edit session and end
    // together; a leftover error or seed would otherwise outlive its dimension.
    if (dimensions.editor && gone(dimensions.editor->dimension)) {
        // Closed quietly: the dimension went with an edit that reported itself.
        dimensions.editor.reset();
        dimensions.seed.reset();
        dimensions.edit_error.reset();
        drop_label_move(context);
    }
    if (gone(m.selected_relation)) m.selected_relation.reset();
}

// Constraint references go first, then entity references. A missing sketch is accepted here too:
// all its entities then count as gone.
void prune_sketch_references(SketchContext context, const SketchId& sketch) {
    sketch_steps::prune_constraint_references(context, sketch);
    const sketch::Sketch* s = find_part_sketch(context, sketch);
    const auto entity_gone = [&](const SketchEntityId& id) { return !s || !s->entities.contains(id); };
    std::erase_if(sketch_mode(context).sketch_selection,
                  [&](const SketchSelectionItem& item) { return entity_gone(item_entity(item)); });
    // What was picked or found over the old geometry means nothing over the new.
    SketchTabState& tab = sketch_tab_state(context.session);
    // A pending reselect for this sketch is dropped even if its entities still exist; one for
    // another sketch stays.
    if (tab.relations.reselect && tab.relations.reselect->sketch == sketch) tab.relations.reselect.reset();
    tab.modify.trim_hover.reset();
    tab.modify.extend_hover.reset();
    // The session selection can hold other kinds of items and entities of other sketches. Only
    // entity items that carry this sketch's id are tested, so the rest survive.
    const auto stale = [&](const SelectionItem& item) {
        return item.kind == SelectionKind::SketchEntity && item.id == sketch.bytes() &&
               entity_gone(SketchEntityId(item.entity));
    };
    std::erase_if(context.session.selection, stale);
    if (context.session.hovered && stale(*context.session.hovered)) context.session.hovered.reset();
}

}  // namespace cad::ui
