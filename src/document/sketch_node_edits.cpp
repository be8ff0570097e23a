/*
 * Makes each sketch edit one undo step by handing the change as a callable to
 * record_undo_and_apply, which runs it on the document it passes in. Some edits swap in a sketch
 * the caller has already changed; others alter the stored sketch in place and, where geometry or
 * relations are affected, solve it again. The node is looked up by id inside the step, and what
 * happens when it is gone differs from edit to edit. Edits that can affect dependent features then
 * mark them for rebuild.
 */
#include "document/sketch_node_edits.h"

#include <utility>

#include "cad_core/fatal.h"
#include "document/history.h"
#include "sketch/curve_edit.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"

namespace cad {

namespace {

// The pointer aims into the document's own map, so it is good only while that entry stays in
// place. Use it within one step and look it up again in the next.
SketchNode* find_node(Document& document, const SketchId& id) {
    auto it = document.sketches.find(id);
    return it == document.sketches.end() ? nullptr : &it->second;
}

// Runs `change` on the sketch when it exists, then solves it and marks; marks also when the
// sketch is gone.
template <class Change>
void change_solve_mark(Document& document, const SketchId& id, Change change) {
    // The solve result is dropped on purpose of order: the change is not rolled back when the
    // solve fails, and the marking below runs either way.
    if (SketchNode* node = find_node(document, id)) {
        change(node->sketch);
        (void)sketch::solve_sketch_after_edit(node->sketch);
    }
    invalidate_features_using_sketch(document, id);
}

// Puts `edited` in as it stands, without solving, so the caller hands over a sketch in its final
// state. `gone` decides what a missing sketch means: a fatal error, marking alone, or nothing at
// all.
void replace_sketch(PartUndoStack& stack, Document& document, std::string_view label, const SketchId& id,
                    sketch::Sketch edited, ReplaceWhenGone gone) {
    record_undo_and_apply(stack, label, document, [&](Document& d) {
        SketchNode* node = find_node(d, id);
        if (!node) {
            if (gone == ReplaceWhenGone::Fatal) fatal("the edited sketch exists while its edit is recorded");
            if (gone == ReplaceWhenGone::Mark) invalidate_features_using_sketch(d, id);
            return;
        }
        // The whole sketch is overwritten, so a change made to the stored one after `edited` was
        // copied from it is lost. The node's name and plane stay. The move empties `edited`, so
        // the callable is good for one run.
        node->sketch = std::move(edited);
        invalidate_features_using_sketch(d, id);
    });
}

}  // namespace

SketchId undo_new_sketch(PartUndoStack& stack, Document& document, std::string_view label, sketch::Sketch sketch,
                         PlaneRef plane, std::string name) {
    // The callable's result comes back through record_undo_and_apply, which is how the caller
    // learns the new sketch's id.
    return record_undo_and_apply(stack, label, document, [&](Document& d) {
        return add_sketch(d, SketchNode{std::move(name), std::move(sketch), std::move(plane), true});
    });
}

SketchId undo_import_sketch_dxf(PartUndoStack& stack, Document& document, sketch::Sketch sketch, std::string name) {
    return record_undo_and_apply(stack, "import sketch DXF", document, [&](Document& d) {
        return add_sketch(
            d, SketchNode{std::move(name), std::move(sketch), PlaneRef{plane_ref::Reference{RefPlane::XY}}, true});
    });
}

void undo_edit_sketch_plane(PartUndoStack& stack, Document& document, const SketchId& sketch, PlaneRef plane) {
    record_undo_and_apply(stack, "edit sketch plane", document, [&](Document& d) {
        // Sketch geometry is held in plane coordinates, so a new plane needs no solve, only a
        // rebuild of what uses the sketch.
        if (SketchNode* node = find_node(d, sketch)) node->plane = std::move(plane);
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_edit_offset_plane(PartUndoStack& stack, Document& document, const SketchId& sketch, double distance) {
    record_undo_and_apply(stack, "edit offset plane", document, [&](Document& d) {
        // A sketch on another kind of plane keeps it unchanged, though its features are still
        // marked. The distance is stored as given, with no range check here.
        if (SketchNode* node = find_node(d, sketch))
            if (auto* offset = std::get_if<plane_ref::Offset>(&node->plane)) offset->distance = distance;
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_trim_entities(PartUndoStack& stack, Document& document, std::string_view label, const SketchId& sketch,
                        sketch::Sketch edited) {
    // Unlike undo_sketch_edit, this marks no features when the sketch is gone.
    replace_sketch(stack, document, label, sketch, std::move(edited), ReplaceWhenGone::MarkNothing);
}

void undo_sketch_edit(PartUndoStack& stack, Document& document, std::string_view label, const SketchId& sketch,
                      sketch::Sketch edited) {
    replace_sketch(stack, document, label, sketch, std::move(edited), ReplaceWhenGone::Mark);
}

void undo_add_dimension(PartUndoStack& stack, Document& document, const SketchId& sketch, sketch::Sketch edited) {
    replace_sketch(stack, document, "add dimension", sketch, std::move(edited), ReplaceWhenGone::Fatal);
}

void undo_reselect_relation_subjects(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                     sketch::Sketch edited) {
    replace_sketch(stack, document, "reselect relation subjects", sketch, std::move(edited), ReplaceWhenGone::Fatal);
}

void undo_replace_relation(PartUndoStack& stack, Document& document, const SketchId& sketch, sketch::Sketch edited) {
    replace_sketch(stack, document, "replace relation", sketch, std::move(edited), ReplaceWhenGone::Fatal);
}

void undo_edit_dimension(PartUndoStack& stack, Document& document, Document edited) {
    // Replaces the entire document rather than one sketch. Nothing is solved or marked here, so
    // `edited` must already carry the solved geometry and the rebuild marks.
    record_undo_and_apply(stack, "edit dimension", document, [&](Document& d) { d = std::move(edited); });
}

bool undo_delete_relation(PartUndoStack& stack, Document& document, const SketchId& sketch,
                          const ConstraintId& relation) {
    return record_undo_and_apply(stack, "delete relation", document, [&](Document& d) {
        SketchNode* node = find_node(d, sketch);
        // Returns before the solve and the marking, so false means that neither the sketch nor its
        // features were touched.
        if (!node || !sketch::remove_constraint(node->sketch, relation)) return false;
        (void)sketch::solve_sketch_after_edit(node->sketch);
        invalidate_features_using_sketch(d, sketch);
        return true;
    });
}

void undo_delete_sketch_entities(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                 const std::vector<SketchEntityId>& entities) {
    record_undo_and_apply(stack, "delete sketch entities", document, [&](Document& d) {
        change_solve_mark(d, sketch, [&](sketch::Sketch& s) {
            // The whole selection goes before the single solve that follows, so the solver never
            // works on a half-deleted selection.
            for (const SketchEntityId& id : entities) sketch::delete_entity(s, id);
        });
    });
}

void undo_fix_or_unfix(PartUndoStack& stack, Document& document, const SketchId& sketch,
                       const std::vector<SketchEntityId>& entities, bool fixed) {
    record_undo_and_apply(stack, fixed ? "fix" : "unfix", document, [&](Document& d) {
        change_solve_mark(d, sketch, [&](sketch::Sketch& s) {
            // Ids that are no longer in the sketch are skipped.
            for (const SketchEntityId& id : entities)
                if (auto it = s.entities.find(id); it != s.entities.end()) it->second.fixed = fixed;
            // The stored solve state was reached under the old flags, so it is cleared before
            // change_solve_mark solves again.
            sketch::clear_solve_state(s);
        });
    });
}

void undo_toggle_construction(PartUndoStack& stack, Document& document, const SketchId& sketch,
                              const std::vector<SketchEntityId>& entities) {
    record_undo_and_apply(stack, "toggle construction", document, [&](Document& d) {
        change_solve_mark(d, sketch, [&](sketch::Sketch& s) {
            // Each entity flips its own flag, so a mixed selection stays mixed: true and false
            // become false and true. An id listed twice ends up as it began.
            for (const SketchEntityId& id : entities)
                if (auto it = s.entities.find(id); it != s.entities.end())
                    it->second.construction = !it->second.construction;
            sketch::clear_solve_state(s);
        });
    });
}

void undo_edit_conic_weight(PartUndoStack& stack, Document& document, const SketchId& sketch,
                            const SketchEntityId& conic, double weight, std::optional<std::string>& error) {
    // Tried on a copy first: a refused weight leaves no step behind and keeps the redo list.
    SketchNode* live = find_node(document, sketch);
    // Returns with `error` untouched, as success does, so a caller that reuses the variable must
    // reset it first.
    if (!live) return;
    sketch::Sketch edited = live->sketch;
    if (auto done = sketch::set_conic_weight(edited, conic, weight); !done) {
        error = done.error().to_string();
        return;
    }
    // Only an accepted weight gets this far. The edited copy replaces the stored sketch whole, and
    // no further solve is run on it.
    record_undo_and_apply(stack, "edit conic weight", document, [&](Document& d) {
        if (SketchNode* node = find_node(d, sketch)) node->sketch = std::move(edited);
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_unlink_projected_entity(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                  const SketchEntityId& entity) {
    record_undo_and_apply(stack, "unlink projected entity", document, [&](Document& d) {
        // Only the link to the model edge goes; the entity itself stays in the sketch. An entity
        // without a link is left as it is, but the solve and the marking still run.
        change_solve_mark(d, sketch, [&](sketch::Sketch& s) { s.projected_sources.erase(entity); });
    });
}

void undo_mark_revolve_axis(PartUndoStack& stack, Document& document, const SketchId& sketch,
                            const std::optional<SketchEntityId>& axis) {
    record_undo_and_apply(stack, "mark revolve axis", document, [&](Document& d) {
        // An empty `axis` clears the mark. No geometry moves, so there is no solve, but features
        // that use the sketch are still marked.
        if (SketchNode* node = find_node(d, sketch)) node->sketch.revolve_axis = axis;
        invalidate_features_using_sketch(d, sketch);
    });
}

void undo_move_dimension_label(PartUndoStack& stack, Document& document, const SketchId& sketch,
                               const ConstraintId& dimension, Vec2 offset) {
    record_undo_and_apply(stack, "move dimension label", document, [&](Document& d) {
        // Replaces an earlier offset rather than adding to it: (5,2) followed by (8,2) leaves
        // (8,2). A label's place does not alter the geometry, so nothing is solved or marked.
        if (SketchNode* node = find_node(d, sketch)) node->sketch.label_offsets.insert_or_assign(dimension, offset);
    });
}

}  // namespace cad
