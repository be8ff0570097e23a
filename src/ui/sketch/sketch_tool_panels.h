#pragma once
// The small floating panels of sketch mode's tools: the modify panel of Offset, Mirror, Fillet
// and Chamfer, the transform panel of a Move/Copy/Rotate/Scale session, and the option and hint
// rows of Slot, Polygon, Trim and Extend. A panel never edits the document: it writes the tool's
// settings through the request's references and raises one-frame flags that the caller acts on
// right after drawing it. Lengths are shown and typed in the document's display unit. UI thread,
// inside a frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/units.h"
#include "sketch/transform.h"
#include "ui/kit/geometry.h"
#include "ui/state/app_command.h"
#include "ui/state/selection.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;

// The title and the one-line instruction of a modify tool; none for other tools.
struct ModifyToolText {
    std::string_view title;
    std::string_view hint;
};
std::optional<ModifyToolText> modify_tool_text(SketchTool tool);

struct ModifyPanelRequest {
    ModifyToolText text;
    UnitSystem unit = UnitSystem::Millimeters;
    double& offset_distance;  // mm, signed: the sign chooses the side
    bool& add_dimensions;
    double& fillet_radius;     // mm
    double& chamfer_distance;  // mm
    bool show_offset = false;
    bool show_fillet = false;
    bool show_chamfer = false;
    bool show_mirror = false;
    std::optional<std::string> status{};  // the corner-selection prompt
    bool dark = false;                    // the theme the prompt's colour is for
    // written by the panel
    bool apply_offset = false;
    bool apply_fillet = false;
    bool apply_chamfer = false;
    bool apply_mirror = false;
    bool clear_selection = false;
};
void modify_panel_body(UiContext& ctx, ModifyPanelRequest& request);

struct TransformPanelRequest {
    sketch::SketchTransform& parameters;
    bool copy = false;
    std::string instruction;
    // written by the panel
    bool apply = false;
    bool cancel = false;
};
void transform_panel_body(UiContext& ctx, TransformPanelRequest& request);

// The option row and instruction of Slot and Polygon, the instruction of Trim and Extend. While
// its field refuses its text, why ("Polygon sides: 'xyz' is not a number"), which the tool's
// clicks then build nothing under.
std::optional<std::string> option_panel_body(UiContext& ctx, SketchTool tool, UnitSystem unit, double& slot_width,
                                             std::int32_t& polygon_sides);
bool has_option_panel(SketchTool tool);

// Where the panels stand: the modify panel 8 points in from the view's bottom-left corner, the
// option rows 120 and the transform panel 150 points above the bottom.
Pos2 tool_panel_anchor(const Rect& view, float above_bottom);

// The modify panel for the active tool with its operations run right after it, or the option
// panel; nothing for other tools.
void show_sketch_tool_panels(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& sketch);

}  // namespace cad::ui
