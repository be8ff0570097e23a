#pragma once
// The Measure panel: what the selection in the 3D view measures, in the display unit with three
// decimals. Radii of circular edges and cylindrical faces, reference point coordinates, angles
// and distances between consecutive picks, a body's box, volume, area and centre, and with
// nothing in particular picked the mass of the whole part. `measure_panel` builds the report from
// the state (a kernel call or two); `assembly_measure_panel` is the side panel itself, drawn each
// frame while the Measure tool is open, which rebuilds the report only when its inputs change.
// UI thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "ui/state/view_context.h"
#include "ui/view3d/measure_state.h"

namespace cad {
struct MassReport;
}

namespace cad::ui {

struct AppState;
class UiContext;

// ---- rows: millimetre values in, texts in the display unit out -----------------------------
MeasureRow measure_length_row(std::string label, double length_mm, UnitSystem units);
MeasureRow measure_angle_row(std::string label, double radians);     // degrees, "°"
MeasureRow measure_area_row(double area_mm2, UnitSystem units);      // "Surface area"
MeasureRow measure_volume_row(double volume_mm3, UnitSystem units);  // "Volume"
// "Bounding box": the three extents, "{} x {} x {}".
MeasureRow measure_bounding_box_row(const Vec3& min_mm, const Vec3& max_mm, UnitSystem units);
// A point as "{}, {}, {}" with the length unit.
MeasureRow measure_point_row(std::string label, const Vec3& point_mm, UnitSystem units);
// "Volume", "Surface area", "Mass" (g), "Center of mass", "Principal inertia" (g·mm²).
std::vector<MeasureRow> measure_mass_rows(const MassReport& report, UnitSystem units);

// The report of the current editor mode and selection.
// One result row of the Measure panel: the name with a "Copy" button ("Copy {name}") that puts
// the value and its suffix on the clipboard, then the value with its suffix, wrapped, then 4
// points of space.
void measure_value_copy_row(const MeasureRow& row, UiContext& ctx);
void measure_value_row(const MeasureRow& row, UiContext& ctx);

MeasureReport measure_panel(ConstViewContext state);

// A hash of everything the report reads: the selection, the display unit, the bodies with their
// shapes and densities, and every feature's result shape and reference point.
std::uint64_t measure_input_hash(ConstViewContext state);

// The panel's body, each frame while the tool is open: the report recomputed when the input hash
// changed, then the message and the rows, or "Select geometry in the viewport to measure it."
void assembly_measure_panel(UiContext& ctx, ViewContext state);

// The messages of the panel.
inline constexpr std::string_view kMeasureNothingYet = "Nothing to measure yet. Pick a body, edge, face or vertex.";
inline constexpr std::string_view kMeasureNothingMeasurable = "Nothing measurable in the current selection.";
inline constexpr std::string_view kMeasureHint = "Select geometry in the viewport to measure it.";

}  // namespace cad::ui
