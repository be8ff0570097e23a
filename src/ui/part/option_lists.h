#pragma once
// The popup lists of the property editor's small option combo boxes: the bend line position of
// sketched bends and jogs, how a jog's offset is measured and what a flange's length is measured
// from. The combo box (its label and id) belongs to the editor, which shows the value's name from
// the same list while it is closed; each list draws its entries inside the open popup, the current
// one highlighted, writes the clicked value and answers whether it changed, so that the editor
// commits the edit as one undoable step. UI thread only.
//
// The flange pages' "Length from" box (feature_rows.cpp) uses the length list; the sketched bend
// and jog sections (sheet_metal_sections.h) use the bend position and offset measure lists and
// show the chosen entry's name from the same list in the closed box.

#include <span>
#include <string_view>

#include "document/feature_sheet_metal.h"

namespace cad::ui {

class UiContext;

// "Bend centerline", "Material inside", "Material outside", "Bend outside".
bool bend_position_list(UiContext& ctx, JogPosition& position);
// The name the list gives the position, for the closed box.
std::string_view bend_position_name(JogPosition position);

// "Outside offset", "Inside offset", "Overall dimension".
bool jog_offset_measure_list(UiContext& ctx, JogOffsetMeasure& measure);
// The name the list gives the measure, for the closed box.
std::string_view offset_measure_name(JogOffsetMeasure measure);

// "Outer Virtual Sharp", "Inner Virtual Sharp", "Tangent Bend", and "Straight wall (legacy)" only
// while it is the value: an old part keeps showing it, a new choice of it is not offered.
bool flange_length_reference_list(UiContext& ctx, FlangeLengthReference& reference);

}  // namespace cad::ui
