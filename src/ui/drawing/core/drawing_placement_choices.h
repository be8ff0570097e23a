#pragma once
// What the view placement panels above the drawing canvas decide, apart from the toolkit: the
// texts and option lists of their choosers (parent views, detail magnification, model-view
// orientation and scale, section plane, break axis and style), the pick reset when the Detail
// or Break tool's view changes, the names proposed for new views, and the "Place to right"
// buttons: where the sheet's content ends and which operation places the new view beside it
// (where it goes, and the section's jogs: drawing/view_place_points.h).
// drawing_placement_panels.cpp draws the widgets over these.
//
// UI thread; the state is the caller's, passed by reference for one call. The place operations
// answer the text the panel puts into the status line and change nothing when they refuse.

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/feature_refs.h"
#include "drawing/drawing_ir.h"
#include "drawing/placement_choice_texts.h"
#include "drawing/view_place_points.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class DrawingViewCommands;

// ---- view choosers ("Projected parent", "Detail parent", "Break view"; their texts and the
// other choosers' are drawing/placement_choice_texts.h)

// Writes the chosen view of the Detail or Break tool into `field`. Another view than before
// starts the tool over on it: every pending pick and any reattach are dropped, while the active
// tool and the selected note stay. True when the view changed.
bool choose_tool_view(DrawingModeState& state, ViewId& field, ViewId chosen);

// ---- model view

// The same with the named views of the live source: the tab's assembly when drawing mode came
// from the assembly, else its part.
std::vector<ModelViewOrientation> model_view_orientation_choices(const DocumentSession& app);

// ---- section

// What the cutting-line row asks for next.
std::string_view cutting_line_prompt_text(const SectionLineState& line);

// ---- Place to right

// The largest x of the composed active sheet's content, folded from `start`, or the
// composition's failure text.
std::expected<double, std::string> composed_right_edge(const DrawingModeState& state, double start);

// The buttons. Each answers the text for the status line: the placing operation's report, or
// the refusal. The detail one answers nothing before the circle's radius is set.
std::string place_projected_to_right(DrawingContext app, DrawingViewCommands& commands);
std::optional<std::string> place_detail_to_right(DrawingModeState& state);
std::string place_section_to_right(DrawingContext app, DrawingViewCommands& commands);

}  // namespace cad::ui
