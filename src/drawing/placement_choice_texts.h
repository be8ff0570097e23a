#pragma once
// The texts and option lists of the choosers of the view placement panels: the parent view
// chooser, the detail magnifications, the model view's orientations and scales, the section
// plane, the break's axis and style. Plain functions over plain values, any thread.

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/feature_refs.h"
#include "drawing/drawing_ir.h"

namespace cad {

// ---- view choosers ("Projected parent", "Detail parent", "Break view")

inline constexpr std::string_view kNoViewChosen = "Choose view";

// The name of the first view with that id, or "Choose view" when no view has it. The options
// are the views themselves, in sheet order, each shown by its name.
std::string_view view_chooser_text(std::span<const DrawingView> views, ViewId chosen);

// ---- detail

inline constexpr std::array<double, 3> kDetailMagnifications{2.0, 4.0, 10.0};
// "2x parent", "2.5x parent": the magnification in its shortest decimal form.
std::string detail_magnification_text(double magnification);

// ---- model view

inline constexpr std::array<double, 11> kModelViewScales{10, 5, 4, 2, 1, 0.5, 0.25, 0.2, 0.1, 0.05, 0.02};

// A standard orientation as "*" and its name ("*Front"); a named view by its own name.
std::string model_view_orientation_label(const ModelViewOrientation& orientation);
// The ten standard orientations (Front, Back, Left, Right, Top, Bottom, Isometric, Dimetric,
// Trimetric, Current), then every named view of the map in its order.
std::vector<ModelViewOrientation> model_view_orientation_choices(const std::map<std::string, NamedView>& named_views);

// "Use sheet scale (1:2)".
std::string use_sheet_scale_text(std::string_view sheet_scale_text);
// "Custom 1:20": the scale's ratio.
std::string custom_scale_text(double scale);
// The chooser's shown text: the custom scale when one is set, else the sheet scale's entry.
std::string model_view_scale_text(const std::optional<double>& custom_scale, std::string_view sheet_scale_text);

// ---- section

// "XY", "YZ", "ZX" for the planes 0, 1, 2 (any other number reads as XY).
std::string_view section_plane_text(RefPlane plane);

// ---- break

std::string_view break_axis_text(BreakAxis axis);
std::string_view break_style_text(BreakStyle style);

}  // namespace cad
