#pragma once
// Small decisions of sketch mode's pointer work that several tools share: the labels of the
// context toolbar. Whether a drag may start and
// whether a relation is already there are the sketch module's (sketch/pointer_rules.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/pointer_rules.h"
#include "sketch/sketch.h"
#include "sketch/snap_choice.h"

namespace cad::ui {

// The items of the sketch context toolbar, by their fixed codes.
enum class ContextToolbarItem : std::uint8_t {
    MakeHorizontal = 0,
    MakeVertical,
    MakeParallel,
    MakePerpendicular,
    MakeEqual,
    MakeTangent,
    MakeCoincident,
    MakeConcentric,
    MakeCollinear,
    MakeMidpoint,
    MakeOnLine,
    MakeOnCurve,
    MakeSymmetric,
    Fix,
    Unfix,
    SmartDimension,
    Radius,
    Diameter,
    Construction,
    Delete,
    ExitSketch,
};
inline constexpr std::size_t kContextToolbarItemCount = 21;
static_assert(static_cast<std::size_t>(ContextToolbarItem::ExitSketch) + 1 == kContextToolbarItemCount);
std::string context_toolbar_item_label(ContextToolbarItem item);

}  // namespace cad::ui
