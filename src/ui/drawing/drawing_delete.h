#pragma once
// The Delete command of drawing mode and the deletions it is made of: a dimension, a GD&T symbol,
// a centre mark or centerline, a note, an annotation by index, a view. The canvas's Delete key,
// the Delete command and the properties panel run `delete_drawing_selection`; the drawing tree
// deletes dimensions and annotations by index.
//
// Removing an item moves the later items of its list down by one, so every index the state still
// holds into that list (the selections, the centre edit target, the dimension edit target, the
// reattach target) is moved with them, or cleared when it named the removed item.
//
// UI thread; each operation is one edit of the state passed in, recorded as one undo step on
// success. A failure leaves sheets, selection and history as they were (but see
// delete_selected_gdt_annotation) and answers the text the status line shows.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// Deletes the first of these that is selected: the dimension ("Dimension {n} deleted"), the GD&T
// symbol ("GD&T annotation deleted"), the centre edit target ("Center mark deleted",
// "Centerline deleted"), the note ("Note deleted"), the view (delete_drawing_view). Failures:
// "Select a dimension or annotation to delete", "GD&T annotation no longer exists", "Note no
// longer exists", or the failure of the chosen deletion. After an annotation is deleted the GD&T,
// centre and note selections and the centre edit buffers are cleared.
std::expected<std::string, std::string> delete_drawing_selection(DrawingModeState& state);

// Removes the dimension at `index`; the selected dimension follows it, and the properties
// panel's dimension edit target is cleared so that the panel reloads. "Dimension no longer
// exists" for an index past the list.
std::expected<void, std::string> delete_dimension(DrawingModeState& state, std::size_t index);

// Removes the annotation at `index`. "Annotation no longer exists" for an index past the list.
std::expected<void, std::string> delete_annotation(DrawingModeState& state, std::size_t index);

// Takes the GD&T selection, clearing it whatever happens; when it named a feature control frame,
// datum feature, surface-finish or weld symbol, removes it, clears every pending pick and the
// note selection, makes Select the active tool and answers true. Records no undo step.
bool delete_selected_gdt_annotation(DrawingModeState& state);

// Deletes the view with its dependent dimensions and annotations from the active sheet: "Deleted
// view A", "Deleted view A with its 2 dimensions and 1 annotation" (the view's name in capitals),
// or the failure of the view edit with nothing changed. The interaction state is reset.
std::expected<std::string, std::string> delete_drawing_view(DrawingModeState& state, ViewId view);

// The bookkeeping after annotation `removed` left the list: the note and GD&T selections and the
// centre edit target (with its buffers) are cleared when they named it and moved down when they
// lay after it; an annotation reattach on it ends, one on a later annotation moves down.
void forget_removed_annotation(DrawingModeState& state, std::size_t removed);

// Removes every annotation `remove` holds for, the others keeping their order, with the
// bookkeeping of forget_removed_annotation for each: regenerating one kind of annotation (the
// hole callouts) must not leave a selection on a neighbour. The number removed; no undo step.
std::size_t remove_annotations_where(DrawingModeState& state,
                                     const std::function<bool(const DrawingAnnotation&)>& remove);

// The same after dimension `removed` left the list, for the selected dimension and a dimension
// reattach; the dimension edit target is cleared.
void forget_removed_dimension(DrawingModeState& state, std::size_t removed);

}  // namespace cad::ui
