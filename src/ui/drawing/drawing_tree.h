#pragma once
// The left panel in drawing mode: the drawing's sheets with Rename and Remove, the views of the
// active sheet, the dimension and annotation counts, the dimensions and annotations the last
// refresh could not reattach with their Reattach and Delete buttons, and a closing note on how
// the drawing relates to its source model.
//
// Every row only records what was clicked; the requests are carried out after the list that
// produced them, never while it is being drawn, so no list changes under its own loop. The
// decisions (which rows repair, their texts, the counts, what a click does to the state) are
// plain functions here so they can be checked without a frame.
//
// UI thread; the state is the caller's for one call.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/painter.h"

namespace cad::ui {

struct AppState;
class UiContext;

// The count lines of the tree: "{n} dimensions", "{n} annotations". The tree always uses the
// plural, also for 1.
std::string drawing_tree_count_line(std::size_t count, std::string_view plural_noun);

// A dimension or annotation whose attachment was lost: its index in its list and the row text,
// "Dimension {k}: {why}" (k counted from 1 over all dimensions) or "Note leader: {why}",
// "Center mark: {why}", "Centerline: {why}". Other annotation kinds never carry a reason.
struct UnresolvedTreeRow {
    std::size_t index = 0;
    std::string text;
    friend bool operator==(const UnresolvedTreeRow&, const UnresolvedTreeRow&) = default;
};
std::vector<UnresolvedTreeRow> unresolved_dimension_rows(const DrawingSheetPage& page);
std::vector<UnresolvedTreeRow> unresolved_annotation_rows(const DrawingSheetPage& page);

// "{n} item(s) could not be reattached by the last refresh".
std::string unresolved_heading(std::size_t count);

// The last line of the tree: the red stale note, the plain snapshot note, or nothing.
struct DrawingSourceNote {
    bool stale = false;  // drawn in the error colour
    std::string text;
    friend bool operator==(const DrawingSourceNote&, const DrawingSourceNote&) = default;
};
std::optional<DrawingSourceNote> drawing_source_note(const DrawingModeState& state);

// Makes sheet `index` active through a collected copy of the drawing, so the working copy is
// reloaded even when it already was the active one (the interaction is cleared, pan and zoom
// stay). False, and nothing changed, when there is no such sheet.
bool select_drawing_sheet(DrawingModeState& state, std::size_t index);

// A click on a view row: a detail view becomes the properties panel's detail edit target, any
// other view the selected view (the dimension selection is dropped). A view that is gone leaves
// no detail edit target.
void click_tree_view(DrawingModeState& state, ViewId view);

// Ends a reattach in progress: nothing is being reattached, the picks made are forgotten.
void cancel_drawing_reattach(DrawingModeState& state);

// The Rename/OK/Cancel/Remove row of one sheet.
struct SheetRowRequests {
    bool commit_rename = false;
    std::optional<std::size_t> select;
    std::optional<std::size_t> remove;
};
void drawing_item_rename_bar(UiContext& ctx, DrawingModeState& state, std::size_t index, SheetRowRequests& out);

// The right-click menu of a view row: "Delete view" puts the view into `delete_request`.
void drawing_view_context_menu(UiContext& ctx, std::optional<ViewId>& delete_request, ViewId view);

// What the repair rows asked for this frame.
struct RepairRequest {
    enum class Action : std::uint8_t { Reattach = 0, Delete = 1 } action = Action::Reattach;
    std::size_t index = 0;
};

// Carries out a repair row's request and answers the status text: Reattach starts the reattach
// and answers its prompt (empty without one); Delete answers "Dimension deleted" / "Annotation
// deleted" or the refusal. A deletion moves the indices the selections and a reattach hold.
std::string run_dimension_repair(DrawingModeState& state, const RepairRequest& request);
std::string run_annotation_repair(DrawingModeState& state, const RepairRequest& request);

// The prompt of the reattach under way with "Cancel"; true when Cancel was clicked.
bool reattach_pending_bar(UiContext& ctx, std::string_view prompt, Color32 colour);
std::optional<RepairRequest> unresolved_dimension_row(UiContext& ctx, const UnresolvedTreeRow& row, Color32 colour);
std::optional<RepairRequest> unresolved_annotation_row(UiContext& ctx, const UnresolvedTreeRow& row, Color32 colour);

// The whole tree, drawn in the current toolkit window of the left panel.
void drawing_tree(UiContext& ctx, AppState& app);

}  // namespace cad::ui
