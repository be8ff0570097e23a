#pragma once
// The extrude pages' start and end condition choices: which end conditions a direction offers,
// how a stored condition maps to its choice code, and the Start and end-condition rows that draw
// them as combo boxes. Drawn by the extrude sections on the UI thread; the rows edit the values
// they are handed and report a pick, the section decides what the pick means.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/feature_solid.h"

namespace cad::ui {

class UiContext;

// The end condition codes of the lists, in list order; the names are kEndConditionNames
// (context_services.h).
enum class EndChoice : std::uint8_t {
    Blind = 0,
    ThroughAll = 1,
    ThroughAllBoth = 2,
    UpToNext = 3,
    UpToVertex = 4,
    UpToSurface = 5,
    OffsetFromSurface = 6,
    MidPlane = 7,
};
inline constexpr int kEndChoiceCount = 8;

// The choice code of a stored end condition.
int end_condition_code(const ExtrudeEnd& end);
// The name of a choice code; empty for a code outside 0..7.
std::string_view end_condition_name(int code);

// The codes a direction (0 first, 1 second) offers, ascending: "Up to Next" only on a cut,
// "Through All - Both" only for the first direction, and the current code in every case.
std::vector<int> extrude_direction_options(bool cut, int direction, int current);

// The entries of an open end-condition popup: one per offered code, the current one selected.
// The picked code when it differs from the current one.
std::optional<int> end_condition_choice_list(UiContext& ctx, std::span<const int> offered, int current);

// The entries of an open Start popup, "Sketch Plane" and "Offset". Picking "Offset" while the
// start is on the sketch plane starts it at 0 mm; picking the current entry changes nothing.
bool start_condition_choice_list(UiContext& ctx, ExtrudeStart& start);

// The Start row: the label "Start" and the combo box "extrude_start_condition". True when the
// start changed.
bool extrude_start_section(UiContext& ctx, ExtrudeStart& start);

// The width of an end-condition combo box offering these codes: the widest name in the button
// font, the button's padding on both sides, the drop-down arrow and 12 points.
float end_condition_combo_width(UiContext& ctx, std::span<const int> offered);

// An end-condition row: the label, then a combo box with that id salt and width showing the
// current code's name and listing the offered codes, with the row's hover help. The newly picked
// code, or none.
std::optional<int> end_condition_help(UiContext& ctx, std::string_view label, std::string_view id, float width,
                                      std::span<const int> offered, int current);

}  // namespace cad::ui
