// The value equality of drawings: same_value over the page's description, so a NaN matches a NaN.

#include "ui/drawing/core/drawing_mode_state_compare.h"

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

bool same_page_content(const DrawingSheetPage& a, const DrawingSheetPage& b) {
    return detail::same_page_members<0, detail::kPageMembersSplit>(a, b) && detail::same_page_members_from_split(a, b);
}

bool same_sheet_page(const DrawingSheetPage& a, const DrawingSheetPage& b) {
    return a.name == b.name && same_page_content(a, b);
}

bool same_drawing(const DrawingDocument& a, const DrawingDocument& b) {
    if (a.format_version != b.format_version || a.active_sheet != b.active_sheet || a.sheets.size() != b.sheets.size())
        return false;
    for (std::size_t i = 0; i < a.sheets.size(); ++i)
        if (!same_sheet_page(a.sheets[i], b.sheets[i])) return false;
    return true;
}

}  // namespace cad::ui
