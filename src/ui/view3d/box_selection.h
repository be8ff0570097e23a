#pragma once
// The window (box) selection of a part: a primary drag that starts on empty view space draws a
// rectangle and, when released at least 3 points from its start, selects every face, edge or
// vertex the picking core finds inside it (dragging right: wholly inside; left: touched).
//
// The rectangle lives in the application state from the drag's start to its stop; the viewport
// panel feeds it the frame's drag flags (`box_selection_step`), paints it (`paint_box_selection`)
// and applies its items like a click's (`box_selection_items`, then `apply_pm_pick`). UI thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/selection_item.h"
#include "ui/state/view_context.h"
#include "ui/view3d/core/view_drag_state.h"
#include "viewport/scene.h"

namespace cad::ui {

// The primary button's drag in the view this frame; the pointer relative to the view.
struct BoxDragInput {
    bool drag_started = false;
    bool dragging = false;
    bool drag_stopped = false;
    std::optional<Pos2> pointer;
};

enum class BoxStep : std::uint8_t {
    None = 0,       // no box
    Following = 1,  // the box started or its end follows the pointer
    Select = 2,     // the drag stopped with a box of at least 3 points: select by window
    TooSmall = 3,   // the drag stopped short: it counts as a click
};

// The squared diagonal a box must reach to select by window.
inline constexpr double kBoxSelectMinSquared = 9.0;

// Advances the box by one frame. A stopped box is left inactive with its last corners.
BoxStep box_selection_step(BoxSelection& box, const BoxDragInput& input);

struct BoxColors {
    Color32 fill;
    Color32 outline;
};
// Blue while the end lies right of the start (window), orange otherwise (crossing); the outline
// four times as opaque as the fill.
BoxColors box_selection_colors(const BoxSelection& box);

// Paints an active box over the view whose top-left corner is `origin`.
void paint_box_selection(Painter& painter, Pos2 origin, const BoxSelection& box);

// What the box takes under the state's pick filter, as selection items.
std::vector<SelectionItem> box_selection_items(ConstViewContext context, std::span<const SceneInstance> instances,
                                               const BoxSelection& box, Pos2 view_size);

}  // namespace cad::ui
