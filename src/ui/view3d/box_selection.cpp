/*
 * Tracks a selection rectangle through a drag, paints it and turns it into selection items. The
 * step function alone changes the box, once per frame; painting and picking read its corners,
 * which are relative to the view. The corners survive the end of the drag, so the items can still
 * be computed after the step has reported Select.
 */
#include "ui/view3d/box_selection.h"

#include <algorithm>

#include "ui/state/app_state.h"
#include "ui/state/selection.h"
#include "ui/view3d/core/view_drag_state.h"
#include "ui/view3d/hover.h"
#include "viewport/box_select.h"

namespace cad::ui {

BoxStep box_selection_step(BoxSelection& box, const BoxDragInput& in) {
    if (in.drag_started && in.pointer) {
        box.active = true;
        box.start = box.end = {in.pointer->x, in.pointer->y};
    }
    if (!box.active) return BoxStep::None;
    // A frame without a pointer keeps the last known end, so a drag that stops outside still has a
    // usable corner.
    if (in.pointer) box.end = {in.pointer->x, in.pointer->y};
    if (!in.drag_stopped) return BoxStep::Following;
    box.active = false;
    const double dx = box.end[0] - box.start[0], dy = box.end[1] - box.start[1];
    // Compares squares and so needs no root: an offset of (3, 0) gives 9 and selects, while (2, 2)
    // gives 8 and is too small.
    return dx * dx + dy * dy >= kBoxSelectMinSquared ? BoxStep::Select : BoxStep::TooSmall;
}

BoxColors box_selection_colors(const BoxSelection& box) {
    constexpr std::uint8_t kFillAlpha = 28;
    // Only the horizontal direction counts; a purely vertical drag has equal x values and gets the
    // crossing colour.
    const bool window = box.end[0] > box.start[0];
    const auto [r, g, b] =
        window ? std::array<std::uint8_t, 3>{80, 180, 255} : std::array<std::uint8_t, 3>{255, 170, 40};
    return {Color32::from_straight(r, g, b, kFillAlpha), Color32::from_straight(r, g, b, 4 * kFillAlpha)};
}

void paint_box_selection(Painter& painter, Pos2 origin, const BoxSelection& box) {
    if (!box.active) return;
    // The drag may run in any direction, so the corners are sorted before the rectangle is built.
    const auto [x0, x1] = std::minmax(box.start[0], box.end[0]);
    const auto [y0, y1] = std::minmax(box.start[1], box.end[1]);
    const Rect rect{{origin.x + static_cast<float>(x0), origin.y + static_cast<float>(y0)},
                    {origin.x + static_cast<float>(x1), origin.y + static_cast<float>(y1)}};
    const BoxColors colors = box_selection_colors(box);
    painter.rect_filled(rect, 0.0f, kCornerNone, colors.fill);
    painter.rect_stroke(rect, 0.0f, kCornerNone, Stroke{1.0f, colors.outline});
}

namespace {

// The picking core's mode for the state's filter: the body filter takes whole bodies (mode All
// yields them beside their faces, edges and vertices).
std::optional<cad::PickFilter> box_mode(PickFilter filter) {
    switch (filter) {
        case PickFilter::All:
        case PickFilter::Body: return cad::PickFilter::All;
        case PickFilter::Faces: return cad::PickFilter::Faces;
        case PickFilter::Edges: return cad::PickFilter::Edges;
        case PickFilter::Vertices: return cad::PickFilter::Vertices;
        case PickFilter::Sketch: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::vector<SelectionItem> box_selection_items(ConstViewContext context, std::span<const SceneInstance> instances,
                                               const BoxSelection& box, Pos2 view_size) {
    const PickFilter filter = view_pick_filter(context);
    const std::optional<cad::PickFilter> mode = box_mode(filter);
    if (!mode) return {};
    // The corners are passed in drag order, not sorted as for painting, because the horizontal
    // direction decides between window and crossing.
    std::vector<PickHit> hits = box_select(instances, context.session.camera, box.start[0], box.start[1], box.end[0],
                                           box.end[1], view_size.x, view_size.y, *mode);
    // The Body filter was widened to All for the picking core, so the faces, edges and vertices
    // that come along are removed here.
    if (filter == PickFilter::Body) {
        std::erase_if(hits, [](const PickHit& h) { return h.element != PickElement::Body; });
    }
    return drag_selection_items(hits, context.session);
}

}  // namespace cad::ui
