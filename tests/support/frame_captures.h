#pragma once
// What a test collects from one frame of a headless or real window: the screenshots the shell
// delivered this frame for requests tagged as a frame hook's or a command channel's, by their
// request numbers, and the widget rectangles the context recorded, handed to a probe.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "ui/kit/context.h"

namespace cad::test {

// Request tags of a test's screenshots: as a frame hook or a command channel would ask for them.
struct HookScreenshotTag {
    std::uint32_t request = 0;
};
struct ChannelScreenshotTag {
    std::uint32_t request = 0;
};

using CollectedScreenshots = std::vector<std::pair<std::uint32_t, std::shared_ptr<const ui::ColorImage>>>;

// The frame's screenshots whose request carries a tag of type `Tag`, in delivery order.
template <class Tag>
CollectedScreenshots collect_screenshots(ui::UiContext& ctx) {
    CollectedScreenshots out;
    for (const auto& ev : ctx.input().events()) {
        const auto* s = std::get_if<ui::ScreenshotEvent>(&ev);
        if (!s || !s->user_data.has_value()) continue;
        if (const auto* tag = std::any_cast<Tag>(&s->user_data)) out.emplace_back(tag->request, s->image);
    }
    return out;
}
inline CollectedScreenshots collect_hook_screenshots(ui::UiContext& ctx) {
    return collect_screenshots<HookScreenshotTag>(ctx);
}
inline CollectedScreenshots collect_channel_screenshots(ui::UiContext& ctx) {
    return collect_screenshots<ChannelScreenshotTag>(ctx);
}

struct ProbeRect {
    double x = 0, y = 0, width = 0, height = 0;
};
using WidgetRectProbe = std::function<bool(const std::vector<ui::WidgetRect>&, const ProbeRect&, float margin)>;
// Hands the recorded widget rectangles (of the previous frame, or so far in this one) to the
// probe and returns its answer.
inline bool probe_widget_rects(ui::UiContext& ctx, bool previous_frame, const ProbeRect& rect, float margin,
                               const WidgetRectProbe& probe) {
    return probe && probe(ctx.widget_rects(previous_frame), rect, margin);
}

}  // namespace cad::test
