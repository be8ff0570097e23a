#pragma once
// The first rows above the drawing canvas: the update-views banner while the views are older than
// their model, then the BOM rows (the part BOM, or the assembly BOM with its item chooser, note
// and tool prompts). Drawn every frame by the canvas; reports go to the status line. A row too wide
// for the canvas goes on over the next line rather than under the task pane's rail.
//
// UI thread. The choices, the correction of the chosen item and the removals are plain functions
// over the state; the rows are the thin toolkit step over them. The rows keep nothing between
// frames: the chosen item lives in the drawing-mode state, and the canvas records the frame's
// changes as one undo step.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/context.h"
#include "ui/kit/painter.h"

namespace cad::ui {

struct AppState;
class DrawingViewCommands;

// ---- the toolkit steps -----------------------------------------------------------------------

// The banner and the BOM rows, in that order; nothing when there is nothing to show. "Update
// views" goes to the given commands (the first form to the program's default ones).
void source_and_bom_rows(UiContext& ctx, AppState& app);
void source_and_bom_rows(UiContext& ctx, AppState& app, DrawingViewCommands& commands);

// "Out of date: {reason}" in the banner colour, then "Update views": enabled only without a
// blocking text; disabled, the blocking text is its hover text and a label after it. Answers
// whether the enabled button was clicked in this frame.
bool update_views_banner(UiContext& ctx, Color32 colour, std::string_view reason,
                         const std::optional<std::string>& blocking);

// The part BOM's row: "Remove BOM" while the table is on the sheet, and what the BOM holds.
void part_bom_panel(UiContext& ctx, bool bom_placed, DrawingModeState& mode);

// One entry of the BOM item chooser: the component the Balloon tool attaches, and its text.
struct BomItemChoice {
    ComponentId component;
    std::string text;
    friend bool operator==(const BomItemChoice&, const BomItemChoice&) = default;
};

// The assembly BOM's row: "Remove BOM" while the table is on the sheet, the chosen item kept
// valid, the "BOM item" chooser when the views do not know their components, and "Remove last
// balloon" while there is a balloon.
void bom_panel(UiContext& ctx, bool bom_placed, DrawingModeState& mode, const std::vector<BomItemChoice>& choices,
               bool has_component_edges);

// ---- decisions -------------------------------------------------------------------------------

// One entry per BOM row, in row order, whose item number has a component: "{index} — {part file
// stem} (qty {quantity})". A row whose number no component carries gives none.
std::vector<BomItemChoice> bom_item_choices(const DrawingBom& bom);

// The chosen item stays while some entry has its component; otherwise it becomes the first
// entry's, or none without entries.
void correct_bom_item(DrawingModeState& mode, const std::vector<BomItemChoice>& choices);

// The chooser's shown text: the chosen item's entry, or "No BOM items".
std::string_view bom_item_chooser_text(const std::optional<ComponentId>& chosen,
                                       const std::vector<BomItemChoice>& choices);

// "Remove BOM": a part BOM goes whole; an assembly BOM only leaves the sheet (its origin is
// cleared), keeping its rows and component items so that the balloons keep their numbers. Either
// way the tool state is reset. Nothing happens without a BOM.
void remove_bom(DrawingModeState& mode);

// "Remove last balloon": the balloon latest in the annotation list goes, and every index the
// state holds into that list follows. Answers the removed position, none without a balloon.
std::optional<std::size_t> remove_last_balloon(DrawingModeState& mode);

}  // namespace cad::ui
