/*
 * Cuts a widget's rectangle to the clip rectangle of the current window's draw list and records
 * both with the widget's window, so the drawn area can be told from the part left in view.
 */
#include "ui/kit/widget_records.h"

#include <imgui.h>

#include <algorithm>

#include "ui/kit/widgets.h"

namespace cad::ui {

Rect visible_part(const Rect& rect) {
    // Without a toolkit context there is no clip to apply, so the rectangle comes back whole.
    if (!ImGui::GetCurrentContext()) return rect;
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (!list) return rect;
    const ImVec2 lo = list->GetClipRectMin(), hi = list->GetClipRectMax();
    return {{std::max(rect.min.x, lo.x), std::max(rect.min.y, lo.y)},
            {std::min(rect.max.x, hi.x), std::min(rect.max.y, hi.y)}};
}

void record_drawn_widget(UiContext& ctx, WidgetId id, const Rect& rect, bool sense_click) {
    ctx.record_widget({id, current_window_id(), rect, visible_part(rect), sense_click});
}

}  // namespace cad::ui
