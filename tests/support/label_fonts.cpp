/*
 * Judges a label's font by the height of its accessibility bounds against the heading style's font
 * size.
 */
#include "support/label_fonts.h"

#include <cmath>

#include "ui/kit/accessibility.h"
#include "ui/kit/style.h"

namespace cad::test {

bool drawn_as_heading(ui::TestUi& ui, std::string_view text) {
    for (const ui::AccessNode& n : ui.access().nodes()) {
        if (n.role != ui::AccessRole::Label || n.label != text || !n.bounds) continue;
        const double height = n.bounds->bottom - n.bounds->top;
        // The first label of that text with bounds decides; later duplicates are not looked at.
        return std::abs(height - ui.ctx().style().text_font(ui::kHeadingStyle).size) < 0.5;
    }
    return false;
}

}  // namespace cad::test
