#pragma once
// The edits of existing sketches, each one undo step: new sketch nodes, their planes, whole
// sketches a tool has already worked out on a copy, and deletions, flags and relation edits made
// in place. Renaming a sketch and setting its visibility live with the feature tree's edits
// (document/part_edits.h). Unless a comment says otherwise, a sketch that no longer exists
// leaves the document unchanged; the step is recorded in any case.
//
// "Mark" below means: the first feature that uses the sketch and every later one need a rebuild.
//
// UI thread only, with the document and its history.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/undo.h"

namespace cad {

// ---- sketch nodes ------------------------------------------------------------------------------

// A visible node under the caller's label ("new sketch", "new sketch on plane", "new boss profile
// sketch", ...); the new id.
SketchId undo_new_sketch(PartUndoStack& stack, Document& document, std::string_view label, sketch::Sketch sketch,
                         PlaneRef plane, std::string name);
// A visible node on the XY plane.
SketchId undo_import_sketch_dxf(PartUndoStack& stack, Document& document, sketch::Sketch sketch, std::string name);
// Replaces the plane and marks; marks also when the sketch is gone.
void undo_edit_sketch_plane(PartUndoStack& stack, Document& document, const SketchId& sketch, PlaneRef plane);
// Sets the distance of an Offset plane (other planes stay); marks in every case.
void undo_edit_offset_plane(PartUndoStack& stack, Document& document, const SketchId& sketch, double distance);

// ---- whole sketches worked out by a tool ---------------------------------------------------------

// What a gone sketch means for a replacing edit.
enum class ReplaceWhenGone : std::uint8_t {
    MarkNothing,  // "trim entities", "extend entity", "offset entities"
    Mark,         // "toggle driven dimension", "fully define sketch", "edit sketch", "add constraint"
    Fatal,        // "add dimension", "reselect relation subjects", "replace relation"
};
// Installs the captured sketch unchanged and marks. The three rows differ only in a gone sketch.
void undo_trim_entities(PartUndoStack& stack, Document& document, std::string_view label, const SketchId& sketch,
                        sketch::Sketch edited);
void undo_sketch_edit(PartUndoStack& stack, Document& document, std::string_view label, const SketchId& sketch,
                      sketch::Sketch edited);
void undo_add_dimension(PartUndoStack& stack, Document& document, const SketchId& sketch, sketch::Sketch edited);
void undo_reselect_relation_subjects(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                     sketch::Sketch edited);
void undo_replace_relation(PartUndoStack& stack, Document& document, const SketchId& sketch, sketch::Sketch edited);
// "edit dimension": the whole document worked out on a copy replaces the live one.
void undo_edit_dimension(PartUndoStack& stack, Document& document, Document edited);

// ---- entities and relations in place -------------------------------------------------------------

// True when the relation was removed (then solves and marks); false changes nothing else.
bool undo_delete_relation(PartUndoStack& stack, Document& document, const SketchId& sketch,
                          const ConstraintId& relation);
// Each of the edits below solves and marks; they mark also when the sketch is gone.
void undo_delete_sketch_entities(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                 const std::vector<SketchEntityId>& entities);
// "fix" or "unfix" by the flag; entities that no longer exist are skipped.
void undo_fix_or_unfix(PartUndoStack& stack, Document& document, const SketchId& sketch,
                       const std::vector<SketchEntityId>& entities, bool fixed);
void undo_toggle_construction(PartUndoStack& stack, Document& document, const SketchId& sketch,
                              const std::vector<SketchEntityId>& entities);
// On a refusal (also a weight the relations cannot hold) the error's display text replaces what
// `error` held and nothing is recorded; success leaves it alone. A gone sketch records nothing.
void undo_edit_conic_weight(PartUndoStack& stack, Document& document, const SketchId& sketch,
                            const SketchEntityId& conic, double weight, std::optional<std::string>& error);
void undo_unlink_projected_entity(PartUndoStack& stack, Document& document, const SketchId& sketch,
                                  const SketchEntityId& entity);
// None clears the axis. Marks without solving.
void undo_mark_revolve_axis(PartUndoStack& stack, Document& document, const SketchId& sketch,
                            const std::optional<SketchEntityId>& axis);
// Sets (or replaces) the label offset. No solve, nothing marked.
void undo_move_dimension_label(PartUndoStack& stack, Document& document, const SketchId& sketch,
                               const ConstraintId& dimension, Vec2 offset);

}  // namespace cad
