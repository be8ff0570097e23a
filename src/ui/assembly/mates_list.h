#pragma once
// The body of the assembly panel's "Mates" section: the toolbar ("Solve after edit", "Add
// Mate…"), the coloured lines of the last solve, the mate editor while a draft is open, and one
// row per mate with its title, its two sides and its Edit, Flip and Delete buttons. The component
// tree draws a component's mates with the same row. mate_row_detail itself is declared with the
// other panel sections in assembly_panel_sections.h.
//
// Three layers: the row texts and solve lines are built from the application state (and kept in
// the tab's mates index between frames), the rows are drawn through the widget wrappers, and a
// click runs one of the mate commands. UI thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "ui/assembly/core/mates_index.h"
#include "ui/kit/widgets.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

class MateTextIndex;

struct AppState;
struct DocumentSession;

// ---- what the list shows ------------------------------------------------------------------------

// The colour a line is drawn in (the status colours of the theme, sketch_status_color's kinds).
enum class MateLineColour : std::uint8_t { Grey = 0, Green = 1, Amber = 2, Red = 3, Violet = 4 };

struct MateSolveLine {
    std::string text;
    MateLineColour colour = MateLineColour::Grey;
    friend bool operator==(const MateSolveLine&, const MateSolveLine&) = default;
};

// The lines the last mate solve leaves under the toolbar: its status ("No active mates.",
// "Solved — {n} DOF remain", "Solved — fully constrained", "Inconsistent: {names}"), then
// "Skipped: {names} (entity unavailable)" and "At limit: {names}" when there are such mates.
// Nothing before the first solve.
std::vector<MateSolveLine> mate_solve_lines(const DocumentSession& session);

// The texts of one mate's row, made now through the text index of the state.
MateRowText mate_row_text(const MateTextIndex& texts, const MateDef& mate);

// The mates index of the active tab: the texts of every mate row and which mates each component
// takes part in. Naming a mate (its kind and limits, both sides, its state in the last solve,
// whether it can be flipped) is far too slow to repeat for every mate of a large assembly on
// every frame, so the index is rebuilt only when the assembly's history, its mates, the last
// solve's skipped and at-limit mates, the loaded entities or the tab changed since it was made,
// and on every frame while components are being dragged.
const MatesIndex& mates_index(DocumentSession& session);
// The rows of the mates whose side A or B is the component, in document order.
std::vector<const MateRowText*> component_mate_row_texts(DocumentSession& session, const ComponentId& component);

// ---- the drawing ---------------------------------------------------------------------------------

// The whole body of the section.
void mates_list(UiContext& ctx, AssemblyContext context);
// Its first row: "Solve after edit" and "Add Mate…".
void mate_list_toolbar(UiContext& ctx, AssemblyContext context);

// The text laid out in the current font at `width` points, wrapped on words (long words broken)
// into at most `rows` lines joined by '\n'; when it needs more, the last line ends in "…".
std::string elided_text_at(std::string_view text, int rows, float width);
// The same at the available width.
std::string elided_text(UiContext& ctx, std::string_view text, int rows);

// At most two lines of `short_text` as a label, with `full` as its hover text.
Response mate_text_block(UiContext& ctx, std::string_view short_text, std::string_view full);
// The width the buttons "Edit", "Flip" and "Delete" take side by side in the current style.
float mate_row_buttons_width(UiContext& ctx);

// One line of a mate row: an unlabelled check box ticked while the mate is suppressed (its
// accessible name is `description`), then `text` with `description` as its hover text when the
// line has room for it beside the buttons, then the buttons. True when `text` was shown.
bool mate_row_line(UiContext& ctx, AssemblyContext context, const MateId& mate, bool suppressed, std::string_view text,
                   std::string_view description);
// The row's buttons "Delete", "Flip" and "Edit".
void mate_row_actions(UiContext& ctx, AssemblyContext context, const MateId& mate, bool suppressed);
// The name a row's button has for assistive tools, its visible word with the row's mate:
// "Edit mate: Distance1".
std::string mate_button_name(std::string_view action, std::string_view mate);

// Why Edit is refused for the mate; empty when it can be edited.
std::string_view mate_edit_block_reason(const DocumentSession& session, const MateId& mate, bool suppressed);

}  // namespace cad::ui
