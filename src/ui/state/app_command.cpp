/*
 * Builds the readable text of a command for logs and tests. command_debug_text writes the kind's
 * name and, for kinds with a payload, adds brackets around what payload_text returns.
 */
#include "ui/state/app_command.h"

#include <array>

namespace cad::ui {

namespace {

// clang-format off
constexpr std::array<std::string_view, 23> kSketchToolNames{"Select", "Line", "Centerline", "MidpointLine", "Rectangle", "CenterRectangle", "ThreePointRectangle", "Circle", "Point", "Arc", "Polyline", "Spline", "Dimension", "Slot", "Polygon", "Trim", "Extend", "Offset", "Mirror", "Fillet", "Chamfer", "Ellipse", "Conic"};
// Indexed by the enumerator's number, so the order must match DrawingTool. The size check below
// catches a missing entry but not two swapped ones.
constexpr std::array<std::string_view, 22> kDrawingToolNames{"Select", "Dimension", "Note", "Detail", "Bom", "Balloon", "Section", "Projected", "FlatPattern", "Auxiliary", "Break", "CenterMark", "Centerline", "Angular", "Baseline", "Ordinate", "Chained", "FeatureControlFrame", "DatumFeature", "SurfaceFinish", "WeldSymbol", "ModelView"};
constexpr std::array<std::string_view, 7> kViewNames{"Front", "Back", "Left", "Right", "Top", "Bottom", "Isometric"};
// clang-format on
static_assert(kSketchToolNames.size() == kSketchToolCount && kDrawingToolNames.size() == kDrawingToolCount);

template <std::size_t N>
std::string_view name_at(const std::array<std::string_view, N>& names, std::size_t i) {
    // A code past the end prints as "?" instead of reading outside the table: sketch tool 7 gives
    // "Circle", 23 gives "?".
    return i < N ? names[i] : std::string_view("?");
}

// The payload's own text: the value's variant name, the index, or the component id.
std::string payload_text(const AppCommand& c) {
    // These cases cover each kind that payload_kind maps to Code. A new Code kind needs its own
    // case here, or it falls through to the empty text and prints as its name followed by "()".
    switch (c.kind) {
        case CommandKind::StandardView: return std::string(name_at(kViewNames, c.code));
        case CommandKind::DisplayMode: return std::string(display_mode_name(c.display_mode()));
        case CommandKind::NewSketchOnRefPlane: return std::string(name_at(TypeNames<RefPlane>::names, c.code));
        case CommandKind::SketchTool: return std::string(name_at(kSketchToolNames, c.code));
        case CommandKind::DrawingTool: return std::string(name_at(kDrawingToolNames, c.code));
        default: break;
    }
    switch (payload_kind(c.kind)) {
        case PayloadKind::Index: return std::to_string(c.index);
        case PayloadKind::Component: return c.component.debug();
        case PayloadKind::None:
        case PayloadKind::Code: break;
    }
    return {};
}

}  // namespace

std::string command_debug_text(const AppCommand& command) {
    std::string text(command_kind_name(command.kind));
    if (payload_kind(command.kind) != PayloadKind::None) text += "(" + payload_text(command) + ")";
    return text;
}

}  // namespace cad::ui
