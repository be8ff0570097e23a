#pragma once
// The sheet-metal commands that work on an existing sheet body: Edge Flange, Miter Flange, Hem,
// Jog and Sketched Bend wait for a straight boundary edge or a sketch with one bend line, then open
// their page with default values (what each starts as is sheet_metal/new_sheet_features.h); Base
// Flange opens its page on a profile sketch. Also the bend-allowance override edit. UI thread
// only; refusals only write the status line and leave a waiting command waiting.
#include <optional>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "geometry/reference.h"

namespace cad::ui {

struct AppState;
struct PartContext;
struct DocumentSession;

// The first selected straight edge of a sheet-metal body, as a reference; all of them in
// selection order.
std::optional<GeometryRef> selected_sheet_edge(const DocumentSession& session);
std::vector<GeometryRef> selected_sheet_edges(const DocumentSession& session);

// Resumes the command waiting for a pick after the selection changed; true when a page opened.
bool continue_pending_sheet_metal_command(PartContext context);
// The viewport pick while Edge Flange waits for its edge; true when the page opened.
bool begin_edge_flange_feature(PartContext context);
// The viewport pick: hands the new selection to Edge Flange or the other waiting command; true
// when a page opened.
bool resume_sheet_metal_pick(PartContext context);

// Why a flange or bend cannot start, in the words of the command's availability: that gate
// answers first for every command run from the menus, bars and palette, and these guards, met
// only by callers that start a command directly, say the same after the command's name.
inline constexpr std::string_view kFoldedPartReason = "Turn off Flat Pattern to work on the folded part";
inline constexpr std::string_view kNoSheetInSketchReason = "Exit the sketch and create a Base Flange first";

void cmd_begin_base_flange(AppState& app);
void cmd_begin_edge_flange(PartContext context);
void cmd_begin_miter_flange(PartContext context);
void cmd_begin_hem(PartContext context);
void cmd_begin_jog(AppState& app);
void cmd_begin_sketched_bend(AppState& app);

// Opens the Edge Flange page on that edge with the starting values (90 degrees, the default
// length, measured from the outer virtual sharp) and ends any waiting command.
void open_edge_flange(PartContext context, GeometryRef edge);
// Open the page of that kind on the sketch and end any waiting command.
void base_flange_prompt(PartContext context, const SketchId& sketch);
void begin_jog_feature(PartContext context, const SketchId& sketch);
void begin_sketched_bend_side(PartContext context, const SketchId& sketch);

}  // namespace cad::ui
