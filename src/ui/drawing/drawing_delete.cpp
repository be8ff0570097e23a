// Deleting the drawing selection and the single deletions it is made of.

#include "ui/drawing/drawing_delete.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <fmt/format.h>

#include <utility>
#include <variant>

#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_edit.h"
#include "ui/drawing/core/drawing_symbol_edit.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_annotation_edits.h"

namespace cad::ui {

namespace {

// An index into a list that lost the item at `removed`: gone with it, or one lower past it.
// Answers whether the index survived.
bool follow_removal(std::optional<std::size_t>& index, std::size_t removed) {
    // An empty index also answers false, so a caller that acts on a lost index must first check
    // that it held one.
    if (!index) return false;
    if (*index == removed) {
        index.reset();
        return false;
    }
    // With item 2 removed, an index of 5 becomes 4 and still names the same item, while an index
    // of 1 stays as it is.
    if (*index > removed) --*index;
    return true;
}

// Only a reattach aimed at the list that shrank is touched, since its target is an index into that
// one list. Losing the target itself ends the reattach by putting the whole state back to its
// default.
void follow_reattach(ReattachState& reattach, ReattachKind list, std::size_t removed) {
    if (reattach.kind != list) return;
    if (reattach.target == removed) reattach = ReattachState{};
    else if (reattach.target > removed) --reattach.target;
}

// "Deleted view a with its 1 dimension" names the view in capitals, as every view label is shown.
std::string capitalise_view_label(std::string text, const std::string& label) {
    if (label.empty()) return text;
    const std::string from = "view " + label;
    const std::string to = "view " + ascii_upper(label);
    // The search resumes behind the replaced text. A label already in capitals is replaced by
    // itself, and searching again from the same place would find it forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

void forget_removed_annotation(DrawingModeState& state, std::size_t removed) {
    follow_removal(state.selected_note, removed);
    follow_removal(state.selected_gdt_symbol, removed);
    // The target is tested first because follow_removal also answers false for an empty one;
    // without the test, every removal made while no target is set would clear the buffers.
    if (state.center_edit_target && !follow_removal(state.center_edit_target, removed)) {
        // The buffers held the removed annotation's values; they must not land on another one.
        state.center_mark_size_text.clear();
        state.center_mark_suppressed = false;
    }
    follow_reattach(state.reattach, ReattachKind::Annotation, removed);
}

// The loop tests before it decrements, so the unsigned index stops at zero and an empty list gets
// no pass. With items 1 and 3 of five removed, a note selection on 4 becomes 3 after the first
// erase and 2 after the second, which is where that note now lies.
std::size_t remove_annotations_where(DrawingModeState& state,
                                     const std::function<bool(const DrawingAnnotation&)>& remove) {
    auto& annotations = state.working.annotations.annotations;
    std::size_t removed = 0;
    // From the back, so that the indices still to be visited are those the state holds.
    for (std::size_t i = annotations.size(); i-- > 0;) {
        if (!remove(annotations[i])) continue;
        annotations.erase(annotations.begin() + static_cast<std::ptrdiff_t>(i));
        forget_removed_annotation(state, i);
        ++removed;
    }
    return removed;
}

void forget_removed_dimension(DrawingModeState& state, std::size_t removed) {
    follow_removal(state.selected_dimension, removed);
    // The properties panel reloads its fields from whichever dimension is selected now.
    state.dimension_edit_target.reset();
    follow_reattach(state.reattach, ReattachKind::Dimension, removed);
}

std::expected<void, std::string> delete_dimension(DrawingModeState& state, std::size_t index) {
    auto& dimensions = state.working.dimensions;
    if (index >= dimensions.size()) return std::unexpected(std::string("Dimension no longer exists"));
    // The snapshot comes before the erase because the undo step must hold the sheets as they were;
    // it is recorded only at the end, once the sheets and the held indices agree again.
    DrawingDocument before = collect_drawing_sheets(state);
    dimensions.erase(dimensions.begin() + static_cast<std::ptrdiff_t>(index));
    forget_removed_dimension(state, index);
    record_sheets_undo(state, std::move(before));
    return {};
}

// Keeps the order of delete_dimension: check the index, take the snapshot, erase, move the held
// indices, record.
std::expected<void, std::string> delete_annotation(DrawingModeState& state, std::size_t index) {
    auto& annotations = state.working.annotations.annotations;
    if (index >= annotations.size()) return std::unexpected(std::string("Annotation no longer exists"));
    DrawingDocument before = collect_drawing_sheets(state);
    annotations.erase(annotations.begin() + static_cast<std::ptrdiff_t>(index));
    forget_removed_annotation(state, index);
    record_sheets_undo(state, std::move(before));
    return {};
}

bool delete_selected_gdt_annotation(DrawingModeState& state) {
    const std::optional<std::size_t> selected = state.selected_gdt_symbol;
    // Cleared before the checks, so a stale selection, or one on another kind of annotation, is
    // dropped even when the answer is false. The copy above keeps the index for the erase.
    state.selected_gdt_symbol.reset();
    auto& annotations = state.working.annotations.annotations;
    if (!selected || *selected >= annotations.size() || !is_gdt_annotation(annotations[*selected])) return false;
    annotations.erase(annotations.begin() + static_cast<std::ptrdiff_t>(*selected));
    forget_removed_annotation(state, *selected);
    reset_drawing_tool_state(state);
    state.selected_note.reset();
    return true;
}

// The view edit runs on a second copy of the sheets, so a failure returns before the state is
// touched. On success the edited copy is loaded and the first copy becomes the undo step.
std::expected<std::string, std::string> delete_drawing_view(DrawingModeState& state, ViewId view) {
    DrawingDocument before = collect_drawing_sheets(state);
    DrawingDocument edited = before;
    // The qualifier picks the sheet edit in cad, not this function, which has the same name.
    auto deleted = cad::delete_drawing_view(edited.sheets[edited.active_sheet], view);
    if (!deleted) return std::unexpected(deleted.error().to_string());
    load_drawing_sheets(state, std::move(edited));
    record_sheets_undo(state, std::move(before));
    return capitalise_view_label(
        describe_deleted_view(deleted->name, deleted->dimensions_removed, deleted->annotations_removed), deleted->name);
}

std::expected<std::string, std::string> delete_drawing_selection(DrawingModeState& state) {
    if (state.selected_dimension) {
        // Copied because a successful deletion empties the selection, and the message still needs
        // the number. Indices count from 0 and the text from 1, so index 0 reads "Dimension 1
        // deleted".
        const std::size_t index = *state.selected_dimension;
        if (auto removed = delete_dimension(state, index); !removed) return std::unexpected(removed.error());
        return fmt::format("Dimension {} deleted", index + 1);
    }
    const bool annotation_selected = state.selected_gdt_symbol || state.center_edit_target || state.selected_note;
    if (!annotation_selected) {
        // A view comes last, so it is deleted only when no dimension or annotation is selected. It
        // returns here because delete_drawing_view records its own undo step.
        if (state.selected_view) return delete_drawing_view(state, *state.selected_view);
        return std::unexpected(std::string("Select a dimension or annotation to delete"));
    }

    // One snapshot serves all three annotation branches, and the single record at the end turns
    // whichever of them ran into one undo step.
    DrawingDocument before = collect_drawing_sheets(state);
    std::expected<std::string, std::string> outcome;
    if (state.selected_gdt_symbol) {
        if (delete_selected_gdt_annotation(state)) outcome = "GD&T annotation deleted";
        else outcome = std::unexpected(std::string("GD&T annotation no longer exists"));
    } else if (state.center_edit_target) {
        if (auto label = delete_center_annotation(state)) outcome = fmt::format("{} deleted", *label);
        else outcome = std::unexpected(std::move(label.error()));
    } else {
        if (delete_selected_note(state)) outcome = "Note deleted";
        else outcome = std::unexpected(std::string("Note no longer exists"));
    }
    // A failed branch leaves here, before the remaining selections are cleared and before anything
    // reaches the history.
    if (!outcome) return outcome;
    // forget_removed_annotation only moves selections that named other annotations. Left in place,
    // such a selection would make the next Delete remove an annotation that was not the one just
    // acted on.
    state.selected_gdt_symbol.reset();
    state.center_edit_target.reset();
    state.selected_note.reset();
    state.center_mark_size_text.clear();
    state.center_mark_suppressed = false;
    record_sheets_undo(state, std::move(before));
    return outcome;
}

}  // namespace cad::ui
