/*
 * Turns a drawing tool kind into fixed text by using the enumerator's value as a table index.
 */
#include "support/drawing_tool_names.h"

#include <array>
#include <cmath>

namespace cad {

const char* drawing_tool_name(DrawingToolKind kind) {
    // Position alone ties a name to its kind, so this order must follow the enumerators; a list
    // shorter than kDrawingToolKindCount would compile and end in null pointers.
    static constexpr std::array<const char*, kDrawingToolKindCount> names{
        "Select",       "Dimension",     "Note",        "Detail",    "Bom",     "Balloon",
        "Section",      "Projected",     "FlatPattern", "Auxiliary", "Break",   "CenterMark",
        "Centerline",   "Angular",       "Baseline",    "Ordinate",  "Chained", "FeatureControlFrame",
        "DatumFeature", "SurfaceFinish", "WeldSymbol",  "ModelView"};
    const auto i = static_cast<std::size_t>(kind);
    return i < names.size() ? names[i] : "Unknown";
}

}  // namespace cad
