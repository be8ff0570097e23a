/*
 * Turns a click on the sheet into a fixed side in the open page's definition: it finds the page,
 * then its side field and sketch, then the side of the picked point, and gives up with false
 * before writing if one of these is lacking.
 */
#include "ui/part/sheet_side_prompt.h"

#include <fmt/format.h>

#include <string_view>
#include <variant>

#include "ui/part/feature_checks.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/app_state.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

// The side a page keeps, and the name the status line gives the page.
struct SideTarget {
    JogFixedSide* side = nullptr;
    const SketchId* sketch = nullptr;
    std::string_view title;
};

// The returned pointers reach into `def` itself, so they hold only while it lives and keeps the
// same alternative; writing through `side` edits the page's definition directly.
std::optional<SideTarget> side_target(FeatureDef& def) {
    if (auto* jog = std::get_if<SketchedJog>(&def)) return SideTarget{&jog->fixed_side, &jog->sketch, "Jog"};
    if (auto* bend = std::get_if<SketchedBend>(&def))
        return SideTarget{&bend->options.fixed_side, &bend->sketch, "Sketched Bend"};
    return std::nullopt;
}

}  // namespace

bool sheet_metal_side_prompt(PartContext context, const PickHit& hit) {
    const auto page = selection_box_target(context);
    if (!page) return false;
    const auto target = side_target(*page->definition);
    if (!target) return false;
    const auto side = sheet_side_from_pick(context.session.part, rebuild_plane_resolution(context.session),
                                           *target->sketch, hit.point);
    // Without a definite side, the stored side and the status text both stay as they were.
    if (!side) return false;
    *target->side = *side == SheetSide::Left ? JogFixedSide::Left : JogFixedSide::Right;
    context.status_text = fmt::format("{}: the sheet {} stays fixed", target->title,
                                      *side == SheetSide::Left ? "left of the line" : "right of the line");
    return true;
}

}  // namespace cad::ui
