/*
 * Commits trims, extensions, offsets, corner edits and mirrors of a sketch as undo steps. Trim,
 * extend and offset go through edit_on_copy, which records the edited copy itself; fillet, chamfer
 * and mirror go through tried_tool_step, which tries the tool on a throwaway copy and then lets an
 * undo function repeat it on the part. Both give two levels of result, an empty optional for a
 * gone sketch and then a value or error text, and callers must test them in that order. Code that
 * changes sketch_selection does so before deselect_sketch_items, which reads it to rebuild the
 * application selection.
 */
#include "ui/sketch/sketch_modify.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "document/sketch_draw_edits.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/chains.h"
#include "sketch/extend.h"
#include "sketch/fillet_chamfer.h"
#include "sketch/mirror.h"
#include "sketch/solve_entry.h"
#include "sketch/trim.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using RecordSketch = void (*)(PartUndoStack&, Document&, std::string_view, const SketchId&, sketch::Sketch);

// Runs the tool on a copy of the sketch; on success re-solves the copy and records it under the
// label. Nothing is recorded when the sketch is gone or the tool refuses; the tool's result, its
// error text, or none for a gone sketch.
template <class Tool>
auto edit_on_copy(SketchContext state, const SketchId& id, std::string_view label, Tool&& tool,
                  RecordSketch record = undo_sketch_edit)
    -> std::optional<std::expected<typename std::invoke_result_t<Tool&, sketch::Sketch&>::value_type, std::string>> {
    const sketch::Sketch* live = find_part_sketch(state, id);
    if (!live) return std::nullopt;
    // The tool may fail halfway through its changes; they then vanish with this copy.
    sketch::Sketch copy = *live;
    auto result = tool(copy);
    if (!result) return std::unexpected(result.error().to_string());
    // Solving before recording puts the edit and the geometry that settles from it into the same
    // undo step.
    sketch::solve_sketch_after_edit(copy);
    // The copy is given up here, so whatever the caller needs to know about the edit has to be in
    // the tool's result.
    record(state.session.part_history(), state.session.part, label, id, std::move(copy));
    return std::move(*result);
}

// Tries the tool on a copy of the sketch first, so that a refusal is reported without leaving an
// undo step; then the undo step runs it on the part's sketch. None when the sketch is gone.
template <class Tool, class Step>
auto tried_tool_step(SketchContext context, const SketchId& id, Tool&& tool, Step&& step) -> decltype(step()) {
    const sketch::Sketch* live = find_part_sketch(context, id);
    if (!live) return std::nullopt;
    sketch::Sketch trial = *live;
    // Only the verdict counts: the trial is dropped either way, so the step must run the same tool
    // with the same arguments for the verdict to hold.
    if (auto tried = tool(trial); !tried) return std::unexpected(tried.error().to_string());
    return step();
}

// Shared body of fillet and chamfer. The tool and the step receive the two corner entities in the
// same order, and `done` is the message shown on success, extended by the labels of removed
// relations.
template <class Tool, class Step>
void corner_edit(SketchContext context, const SketchId& id, std::string_view done, Tool&& tool, Step&& step) {
    const sketch::Sketch* live = find_part_sketch(context, id);
    if (!live) return;
    const ModifySelection facts = modify_selection(*live, sketch_mode(context).sketch_selection);
    // Guards the two index accesses below; without a corner the call ends with the status text
    // unchanged.
    if (!facts.corner) return;
    const SketchEntityId first = facts.entities[0];
    const SketchEntityId second = facts.entities[1];
    auto outcome = tried_tool_step(
        context, id, [&](sketch::Sketch& s) { return tool(s, first, second); }, [&] { return step(first, second); });
    if (!outcome) return;
    if (*outcome) {
        context.status_text = status_with_items(done, (*outcome)->removed_relations);
        // Cleared before publishing, so deselect_sketch_items finds no entity and leaves the
        // sketch itself as the selected item.
        sketch_mode(context).sketch_selection.clear();
        deselect_sketch_items(context, id);
    } else {
        // A refusal keeps the selection, so the same corner can be tried again with another value.
        context.status_text = outcome->error();
    }
    request_rebuild(context.session);
}

}  // namespace

// With "Trimmed" and the two labels A and B the text is "Trimmed; removed 2 constraints that no
// longer applied: A, B"; a single label drops the plural s.
std::string status_with_items(std::string_view message, const sketch::RelationLabels& removed) {
    if (removed.empty()) return std::string(message);
    std::string labels;
    for (const auto& [id, label] : removed) {
        if (!labels.empty()) labels += ", ";
        labels += label;
    }
    const std::size_t n = removed.size();
    return fmt::format("{}; removed {} constraint{} that no longer applied: {}", message, n, n == 1 ? "" : "s", labels);
}

// Call this once the sketch selection is final: the sketch's entries are rebuilt from it, not
// patched.
void deselect_sketch_items(SketchContext context, const SketchId& sketch) {
    const UuidBytes bytes = sketch.bytes();
    std::erase_if(context.session.selection, [&](const SelectionItem& item) {
        // An entity item is matched by the id of its sketch, so entities of other sketches stay
        // selected. The kind is tested too, because equal bytes under another kind do not name
        // this sketch.
        return (item.kind == SelectionKind::Sketch || item.kind == SelectionKind::SketchEntity) && item.id == bytes;
    });
    bool added = false;
    for (const SketchSelectionItem& item : sketch_mode(context).sketch_selection) {
        if (const SketchEntityId* entity = std::get_if<SketchEntityId>(&item)) {
            context.session.selection.push_back(SelectionItem::sketch_entity(sketch, *entity));
            added = true;
        }
    }
    // Also reached when the sketch selection holds only items that are not entity ids, since the
    // loop passes those over.
    if (!added) context.session.selection.push_back(SelectionItem::sketch(sketch));
}

void trim_at_click(SketchContext context, const SketchId& id, Vec2 click, double tolerance) {
    const sketch::Sketch* live = find_part_sketch(context, id);
    if (!live) return;
    // The id is looked up on the live sketch and stays valid inside edit_on_copy, whose copy is
    // taken from that same sketch.
    const std::optional<SketchEntityId> target = nearest_sketch_curve(*live, click, tolerance);
    if (!target) return;
    auto outcome = edit_on_copy(
        context, id, "trim entities",
        [&](sketch::Sketch& s) { return sketch::trim_entities(s, *target, click[0], click[1]); }, undo_trim_entities);
    if (!outcome) return;
    if (!*outcome) {
        context.status_text = outcome->error();
        // Leaves before the selection is rewritten, as the target still exists whole.
        return;
    }
    // Items that named the trimmed entity give way, in place, to its remaining pieces.
    std::vector<SketchSelectionItem> rewritten;
    for (const SketchSelectionItem& item : sketch_mode(context).sketch_selection) {
        if (selection_item_entity(item) != *target) {
            rewritten.push_back(item);
            continue;
        }
        // With T cut into P and Q, the selection A, T, B becomes A, P, Q, B. If no piece remains,
        // the item simply disappears.
        for (const SketchEntityId& piece : (*outcome)->new_entities) rewritten.emplace_back(piece);
    }
    // Assigned only after the loop, which is still reading the old list until then.
    sketch_mode(context).sketch_selection = std::move(rewritten);
    deselect_sketch_items(context, id);
    context.status_text = status_with_items("Trimmed", (*outcome)->removed_relations);
    request_rebuild(context.session);
}

void extend_at_click(SketchContext context, const SketchId& id, Vec2 click, double tolerance) {
    const sketch::Sketch* live = find_part_sketch(context, id);
    if (!live) return;
    const std::optional<SketchEntityId> target = nearest_sketch_curve(*live, click, tolerance);
    if (!target) return;
    // Extend uses the same recorder as trim; the label is what tells the two steps apart in the
    // history.
    auto outcome = edit_on_copy(
        context, id, "extend entity",
        [&](sketch::Sketch& s) { return sketch::extend_entity_to(s, *target, click[0], click[1]); },
        undo_trim_entities);
    if (!outcome) return;
    if (!*outcome) {
        context.status_text = outcome->error();
        return;
    }
    context.status_text = status_with_items("Extended", (*outcome)->removed_relations);
    // The sketch selection itself is not rewritten here, only published again.
    deselect_sketch_items(context, id);
    request_rebuild(context.session);
}

// Sets neither the status text nor a rebuild request; the caller has to do both, as apply_offset
// does. The distance and the choice to add dimensions come from the mode state, so they must be
// set before the call.
std::expected<sketch::RelationLabels, std::string> sketch_offset(SketchContext context, const SketchId& id,
                                                                 const std::vector<SketchEntityId>& entities) {
    const SketchModeState& m = sketch_mode(context);
    auto outcome = edit_on_copy(
        context, id, "offset entities",
        [&](sketch::Sketch& s) {
            return sketch::add_chain_entities(s, entities, m.offset_distance, m.offset_add_dimensions);
        },
        undo_trim_entities);
    if (!outcome) return std::unexpected(std::string("offset: sketch no longer exists"));
    if (!*outcome) return std::unexpected(outcome->error());
    // Reached only on success, so a refused offset keeps the selected chain for another attempt.
    std::vector<SketchSelectionItem>& selection = sketch_mode(context).sketch_selection;
    selection.clear();
    for (const SketchEntityId& copy : (*outcome)->new_entities) selection.emplace_back(copy);
    deselect_sketch_items(context, id);
    return std::move((*outcome)->removed_relations);
}

void apply_offset(SketchContext context, const SketchId& id, const std::vector<SketchEntityId>& entities) {
    auto removed = sketch_offset(context, id, entities);
    context.status_text = removed ? status_with_items("Offset created", *removed) : removed.error();
    request_rebuild(context.session);
}

void apply_fillet(SketchContext context, const SketchId& id) {
    // Read once, so the trial and the recorded step use the same radius.
    const double radius = sketch_mode(context).fillet_radius;
    corner_edit(
        context, id, "Fillet created",
        [&](sketch::Sketch& s, const SketchEntityId& a, const SketchEntityId& b) {
            return sketch::sketch_fillet(s, a, b, radius);
        },
        [&](const SketchEntityId& a, const SketchEntityId& b) {
            // Runs the fillet a second time, now on the part's own sketch and under its history;
            // nothing of the trial is carried over.
            return undo_fillet_corner(context.session.part_history(), context.session.part, id, a, b, radius);
        });
}

// Differs from apply_fillet only in the value, tool and message; the corner check, the clearing of
// the selection and the rebuild request are those of corner_edit.
void apply_chamfer(SketchContext context, const SketchId& id) {
    const double distance = sketch_mode(context).chamfer_distance;
    corner_edit(
        context, id, "Chamfer created",
        [&](sketch::Sketch& s, const SketchEntityId& a, const SketchEntityId& b) {
            return sketch::sketch_chamfer(s, a, b, distance);
        },
        [&](const SketchEntityId& a, const SketchEntityId& b) {
            return undo_chamfer_corner(context.session.part_history(), context.session.part, id, a, b, distance);
        });
}

void apply_mirror(SketchContext context, const SketchId& id) {
    const sketch::Sketch* live = find_part_sketch(context, id);
    if (!live) return;
    const ModifySelection facts = modify_selection(*live, sketch_mode(context).sketch_selection);
    // The front() below needs at least one construction line, and this check is what it relies on.
    if (!mirror_enabled(facts)) return;
    const SketchEntityId axis = facts.construction_lines.front();
    std::vector<SketchEntityId> mirrored;
    // The axis may itself be among the selected entities. Selecting L1, L2 and the axis X mirrors
    // only L1 and L2.
    for (const SketchEntityId& entity : facts.entities)
        if (entity != axis) mirrored.push_back(entity);
    auto outcome = tried_tool_step(
        context, id, [&](sketch::Sketch& s) { return sketch::mirror_entities(s, mirrored, axis); },
        [&] { return undo_mirror_entities(context.session.part_history(), context.session.part, id, mirrored, axis); });
    if (!outcome) return;
    // Unlike a fillet, a mirror leaves the selection as it was, whether it succeeds or not.
    context.status_text =
        *outcome ? status_with_items("Mirror created", (*outcome)->removed_relations) : outcome->error();
    request_rebuild(context.session);
}

}  // namespace cad::ui
