/*
 * Cuts the work area into strips and opens a borderless ImGui window on each. begin_side_panel
 * gets its size from panel_size, takes that strip off the shared PanelLayout, then draws the
 * separator and handles the drag on the inner edge. The order of calls is the layout: an earlier
 * panel keeps the corners, and the central panel must come after the side panels because it uses
 * what they left. Dragged sizes live in the context's storage under a hash of the panel id.
 * Floating chrome windows bypass the layout, and the access functions describe whichever window is
 * current.
 */
#include "ui/kit/panels.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/kit/context.h"
#include "ui/kit/draw_list_painter.h"

namespace cad::ui {

// A request larger than what is left gets the rest, and later strips come out empty: with 30
// points left, asking for 100 returns 30 and the next call returns 0. A negative height counts as
// 0, so the remaining area never grows.
Rect PanelLayout::take_top(float h) {
    h = std::clamp(h, 0.0f, remaining_.height());
    Rect r{remaining_.min, {remaining_.max.x, remaining_.min.y + h}};
    remaining_.min.y += h;
    return r;
}

Rect PanelLayout::take_bottom(float h) {
    h = std::clamp(h, 0.0f, remaining_.height());
    Rect r{{remaining_.min.x, remaining_.max.y - h}, remaining_.max};
    remaining_.max.y -= h;
    return r;
}

Rect PanelLayout::take_left(float w) {
    w = std::clamp(w, 0.0f, remaining_.width());
    Rect r{remaining_.min, {remaining_.min.x + w, remaining_.max.y}};
    remaining_.min.x += w;
    return r;
}

Rect PanelLayout::take_right(float w) {
    w = std::clamp(w, 0.0f, remaining_.width());
    Rect r{{remaining_.max.x - w, remaining_.min.y}, remaining_.max};
    remaining_.max.x -= w;
    return r;
}

namespace {
// The storage entry of a resizable panel; panel_size and the drag in begin_side_panel both read
// and write it.
struct PanelSize {
    float size = 0.0f;
};

// A panel that appears (the properties panel once something is selected) must not take the focus:
// the toolkit closes every open popup when a window takes it, so a right click that selects a
// tree row would lose the row's menu in the frame that opened it.
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing;

// Begin reads the position, size and style values, so they are set before it. The three style
// values are popped straight after, so that windows and popups opened by the panel's content do
// not inherit them.
void begin_window(std::string_view id, const Rect& r) {
    ImGui::SetNextWindowPos(ImVec2(r.min.x, r.min.y));
    ImGui::SetNextWindowSize(ImVec2(r.width(), r.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The toolkit grows windows to its minimum window size (32 points); a thinner strip, such as
    // a 20-point status bar, must keep its own size.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    // Begin needs a terminated string, which a string_view does not promise.
    const std::string name(id);
    ImGui::Begin(name.c_str(), nullptr, kPanelFlags);
    ImGui::PopStyleVar(3);
}
}  // namespace

void name_window_for_access(UiContext& ctx, std::string_view title) {
    if (!ctx.access().active()) return;
    // GetID mixes in the window's id stack, so the same literal gives each window its own node.
    // Call this with no extra ids pushed, or the node's id changes.
    AccessNode& n = ctx.access().node(ImGui::GetID("##window"), 0);
    n.role = AccessRole::Window;
    n.label = std::string(title);
    // A window laid out unseen (the first frame of one that sizes itself to its content) is not
    // on screen yet: it gets no bounds until it is drawn where it will stand.
    if (ImGui::GetCurrentWindow()->Hidden) return;
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    n.bounds = AccessBounds::from(Rect{{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}});
}

bool name_window_close_for_access(UiContext& ctx, std::string_view label) {
    if (!ctx.access().active()) return false;
    // The toolkit's own close button: its id, and its square at the right end of the title bar.
    const ImGuiID id = ImGui::GetID("#CLOSE");
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect bar = window->TitleBarRect();
    const float size = ImGui::GetFontSize();
    // With a font size of 13, padding of 4 by 3 and a bar ending at x = 300, the square runs from
    // 279 to 300 and is 19 high.
    const ImVec2 min(bar.Max.x - 2.0f * style.FramePadding.x - size, bar.Min.y);
    const ImVec2 max(min.x + size + 2.0f * style.FramePadding.x, min.y + size + 2.0f * style.FramePadding.y);
    AccessNode& n = ctx.access().node(id, window->ID);
    n.role = AccessRole::Button;
    n.label = std::string(label);
    n.bounds = AccessBounds::from(Rect{{min.x, min.y}, {max.x, max.y}});
    n.add_action(AccessAction::Click);
    // This only reports the request; nothing here closes the window, so the caller has to act on
    // true.
    return ctx.access().take_request(id, AccessAction::Click);
}

float panel_size(UiContext& ctx, std::string_view id, const PanelOptions& o) {
    const WidgetId key = ImHashStr(id.data(), id.size());
    // std::clamp is undefined when its lower bound exceeds the upper one, so the maximum wins: a
    // minimum of 200 with a maximum of 120 gives 120.
    const float lo = std::min(o.min_size, o.max_size);
    if (!o.resizable) return std::clamp(o.default_size, lo, o.max_size);
    auto& s = ctx.storage().get_or_insert<PanelSize>(key, PanelSize{o.default_size});
    // The maximum can shrink along with the window, so the kept size is clamped on every call. The
    // result is written back: a panel squeezed from 300 to 200 stays at 200 when the room returns.
    s.size = std::clamp(s.size, lo, o.max_size);
    return s.size;
}

Rect begin_side_panel(UiContext& ctx, PanelLayout& layout, PanelSide side, std::string_view id, const PanelOptions& o) {
    const float size = panel_size(ctx, id, o);
    Rect r;
    switch (side) {
        case PanelSide::Top: r = layout.take_top(size); break;
        case PanelSide::Bottom: r = layout.take_bottom(size); break;
        case PanelSide::Left: r = layout.take_left(size); break;
        case PanelSide::Right: r = layout.take_right(size); break;
    }
    begin_window(id, r);
    // The edge facing the centre: a separator line and, when resizable, a drag handle.
    Rect edge;
    switch (side) {
        case PanelSide::Top: edge = {{r.min.x, r.max.y - 3}, {r.max.x, r.max.y}}; break;
        case PanelSide::Bottom: edge = {{r.min.x, r.min.y}, {r.max.x, r.min.y + 3}}; break;
        case PanelSide::Left: edge = {{r.max.x - 3, r.min.y}, {r.max.x, r.max.y}}; break;
        case PanelSide::Right: edge = {{r.min.x, r.min.y}, {r.min.x + 3, r.max.y}}; break;
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (o.separator) {
        const bool vertical = side == PanelSide::Left || side == PanelSide::Right;
        const float x = side == PanelSide::Left ? r.max.x - 0.5f : r.min.x + 0.5f;
        const float y = side == PanelSide::Top ? r.max.y - 0.5f : r.min.y + 0.5f;
        if (vertical) {
            dl->AddLine(ImVec2(x, r.min.y), ImVec2(x, r.max.y), ImGui::GetColorU32(ImGuiCol_Separator));
        } else {
            dl->AddLine(ImVec2(r.min.x, y), ImVec2(r.max.x, y), ImGui::GetColorU32(ImGuiCol_Separator));
        }
    }
    if (o.resizable) {
        // The handle is placed over the edge by moving the layout cursor, which is put back
        // afterwards so that the panel's content starts where it would without a handle.
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(edge.min.x, edge.min.y));
        const std::string handle = std::string(id) + "##resize";
        // The edge lies in the window's padding, which the window clips away; lift the clip for it.
        ImGui::PushClipRect(ImVec2(edge.min.x, edge.min.y), ImVec2(edge.max.x, edge.max.y), false);
        // InvisibleButton does not accept a zero size, which a panel squeezed to nothing would
        // give. The item queries below refer to this button, so no other item may come between.
        ImGui::InvisibleButton(handle.c_str(), ImVec2(std::max(1.0f, edge.width()), std::max(1.0f, edge.height())));
        ImGui::PopClipRect();
        if (ImGui::IsItemActive()) {
            const Pos2 d = ctx.input().pointer_delta();
            float delta = 0;
            // Right and bottom panels grow against the axis: moving the pointer 10 points left
            // gives d.x = -10 and widens a right panel by 10.
            switch (side) {
                case PanelSide::Top: delta = d.y; break;
                case PanelSide::Bottom: delta = -d.y; break;
                case PanelSide::Left: delta = d.x; break;
                case PanelSide::Right: delta = -d.x; break;
            }
            auto& s =
                ctx.storage().get_or_insert<PanelSize>(ImHashStr(id.data(), id.size()), PanelSize{o.default_size});
            // The rectangle for this frame is already taken, so the new size shows the next time
            // the panel is begun. The key and range must match those in panel_size.
            s.size = std::clamp(s.size + delta, std::min(o.min_size, o.max_size), o.max_size);
        }
        // A fast drag can leave the 3-point strip, so the active state keeps the resize cursor as
        // well.
        if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
            const bool vertical = side == PanelSide::Left || side == PanelSide::Right;
            ImGui::SetMouseCursor(vertical ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);
        }
        ImGui::SetCursorScreenPos(cursor);
    }
    return r;
}

// The layout is left unchanged, so a strip taken after this call would overlap the central panel.
Rect begin_central_panel(UiContext&, PanelLayout& layout, std::string_view id) {
    const Rect r = layout.remaining();
    begin_window(id, r);
    return r;
}

// ImGui wants an End for each Begin whatever Begin returned, so begin_window can ignore that
// result.
void end_panel() { ImGui::End(); }

MainPanelSizes main_panel_sizes(float width, bool assembly_mode) {
    // Two side panels of width a leave 500 points between them until a reaches its floor of 120. A
    // width of 1200 gives a = b = 350, left 240 and right 260 (up to 350). A width of 700 gives a
    // = 120, b = 210, left 210 and right 120.
    const float a = std::max((width - 500.0f) * 0.5f, 120.0f);
    const float b = std::max(a, 210.0f);
    const float left = std::min(b, 240.0f);
    MainPanelSizes s;
    s.top = PanelOptions{
        .default_size = 100.0f, .min_size = 100.0f, .max_size = 100.0f, .resizable = false, .separator = true};
    s.left = PanelOptions{.default_size = left,
                          .min_size = assembly_mode ? left : 96.0f,
                          .max_size = assembly_mode ? left : b,
                          .resizable = false,
                          .separator = true};
    s.right = PanelOptions{
        .default_size = std::min(a, 260.0f), .min_size = 96.0f, .max_size = a, .resizable = true, .separator = true};
    return s;
}

bool begin_chrome_window(UiContext& ctx, const char* title, float width, bool& open) {
    // A height of 0 makes ImGui fit the window to its content. The width is forced every frame,
    // while the position is set only on appearing, so the user can move the window.
    ImGui::SetNextWindowSize(ImVec2(width, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    const Color32 fill = ctx.style().visuals.window_fill;
    // Begin paints the background, so the colour is needed only around that call.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(to_imgui_color(fill)));
    const bool shown = ImGui::Begin(title, &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    name_window_for_access(ctx, title);
    return shown;
}

void end_chrome_window() { ImGui::End(); }

}  // namespace cad::ui
