// The second share of the page members that same_page_content compares; see
// drawing_mode_state_compare.h.

#include "ui/drawing/core/drawing_mode_state_compare.h"

namespace cad::ui::detail {

bool same_page_members_from_split(const DrawingSheetPage& a, const DrawingSheetPage& b) {
    return same_page_members<kPageMembersSplit, kPageMemberCount>(a, b);
}

}  // namespace cad::ui::detail
