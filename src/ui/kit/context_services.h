#pragma once
// Services that read the toolkit context for things other than input: text widths in the UI
// fonts, the screenshots the shell delivered, and the widget rectangles recorded per frame.
#include "ui/kit/context.h"
#include "ui/kit/geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace cad::ui {

// Width in points of a text on one line in the proportional UI font of that size; 0 before the
// fonts exist.
float ctx_text_width(UiContext& ctx, std::string_view text, float size);
// Width and height in points of a text on one line in the font; zero before the fonts exist.
Pos2 ctx_text_size(UiContext& ctx, std::string_view text, const FontRequest& font);

// Display names of the extrude page's end conditions by index.
inline constexpr std::array<std::string_view, 8> kEndConditionNames{
    "Blind",        "Through All",   "Through All - Both",  "Up to Next",
    "Up To Vertex", "Up To Surface", "Offset From Surface", "Mid Plane"};

// Width of end condition `choice` (0..7) in `font`; 0 for other indices.
float ctx_layout_text_c(UiContext& ctx, int choice, const FontRequest& font);
// The widest of the offered choices, starting from 0 and ignoring a NaN width.
float widest_end_condition(UiContext& ctx, std::span<const int> choices, const FontRequest& font);

// Request tags of the test mode's screenshots: its frame hook and its command channel.
struct HookScreenshotTag {
    std::uint32_t request = 0;
};
struct ChannelScreenshotTag {
    std::uint32_t request = 0;
};
using CollectedScreenshots = std::vector<std::pair<std::uint32_t, std::shared_ptr<const ColorImage>>>;
CollectedScreenshots collect_hook_screenshots(UiContext& ctx);
CollectedScreenshots collect_channel_screenshots(UiContext& ctx);

struct ProbeRect {
    double x = 0, y = 0, width = 0, height = 0;
};
using WidgetRectProbe = std::function<bool(const std::vector<WidgetRect>&, const ProbeRect&, float margin)>;
// Hands the recorded widget rectangles (of the previous frame, or so far in this one) to the
// probe and returns its answer.
bool probe_widget_rects(UiContext& ctx, bool previous_frame, const ProbeRect& rect, float margin,
                        const WidgetRectProbe& probe);

}  // namespace cad::ui
