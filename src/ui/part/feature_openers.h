#pragma once
// The eight feature commands that open a page on the current selection: Fillet, Chamfer, Shell,
// Draft, Split Line, Insert Bends, Convert to Sheet Metal and Rip. Each checks that a new
// feature command may start, builds its kind's starting definition, fills the page's selection
// boxes from the viewport selection (items a box refuses are dropped silently), opens the page
// under its default name through `open_feature_page` (page_openers.h), makes one box the one
// later picks fill and says on the status line what to do next. A refusal only writes the status line. Called by the
// command executor on the UI thread.

#include <optional>
#include <string>
#include <string_view>

#include "document/feature_def.h"
#include "ui/state/pm_box_ids.h"

namespace cad::ui {

struct ConstPartContext;
struct PartContext;
struct DocumentSession;

void begin_fillet(PartContext context);
void begin_chamfer(PartContext context);
void begin_shell(PartContext context);
void begin_draft(PartContext context);
void begin_split_line(PartContext context);
void begin_insert_bends(PartContext context);
void begin_convert_to_sheet_metal(PartContext context);
void begin_rip(PartContext context);

// Outside part editing: "{title}: exit the sketch first" in a 2D or 3D sketch, "{title}: available
// while editing a part" in an assembly or a drawing; none in part mode.
std::optional<std::string> part_mode_refusal(const DocumentSession& session, std::string_view title);
// The refusal of a solid-feature command with that title, or none when it may start.
std::optional<std::string> feature_command_ready(ConstPartContext context, std::string_view title);
// The same for the sheet-metal commands, which also refuse on a flat pattern, an open page
// command, a part that is already sheet metal and a part without a solid body.
std::optional<std::string> sheet_metal_command_ready(ConstPartContext context, std::string_view title);
// At least one body of the last rebuild is not a surface body.
bool has_solid_body(const DocumentSession& session);
// The part's sheet metal came from Convert to Sheet Metal or Insert Bends.
bool sheet_from_conversion(const DocumentSession& session);
// Offers each model item of the selection to the box; adds the accepted ones that the
// definition does not already hold.
void prefill_boxes_from_selection(ConstPartContext context, SelectionBox box, FeatureDef& definition);
// Keeps an Insert Bends page's sheet thickness equal to that of the picked solid.
void sync_insert_bends_thickness(PartContext context);

}  // namespace cad::ui
