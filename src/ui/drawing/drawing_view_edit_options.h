#pragma once
// The option groups the drawing properties panel shows for the view it edits: the gap and break
// line style of a broken view, the scale and circle radius of a detail view, and the plane,
// offset, flip, hatch spacing and label of a section view. Each group edits the copies of the
// view's values that the panel hands in; the panel applies them to the view afterwards. With the
// enabled flag false the whole group is drawn greyed and nothing it holds changes, whatever the
// pointer or an assistive client asks. Lengths are always millimetres, whatever the document's
// display unit. UI thread, inside a toolkit window.

#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/drawing_ir.h"

namespace cad::ui {

class UiContext;

// The choices of the break line style chooser, in display order.
std::string_view break_style_label(BreakStyle style);

// "Gap" (0.01 to 1000 mm) and the "Break line style" chooser. True when a value changed.
bool break_line_style(UiContext& ctx, double& gap, BreakStyle& style, bool enabled);

// "Scale" (a multiple of the parent view, 0.01 to 1000) and "Circle radius" (0.01 to 100000 mm).
bool detail_view_options(UiContext& ctx, double& scale, double& radius, bool enabled);

// The edited values of a section view as the section group shows them.
struct SectionOptionValues {
    std::uint8_t plane = 0;  // 0 XY, 1 YZ, 2 ZX
    double offset = 0;       // mm
    bool flip = false;
    double hatch_spacing = 1.0;  // 0.05 to 100 mm
    std::string label;
};
std::string_view section_plane_label(std::uint8_t plane);
// "Plane", "Section offset (mm)", "Flip", the weak line that says where the cut is, "Hatch
// spacing" and "Label". True when a value changed.
bool section_view_options(UiContext& ctx, SectionOptionValues& values, bool enabled);

}  // namespace cad::ui
