#pragma once
// The section view commands of drawing mode on the live source model: a new section cut by the
// section tool's reference plane (offset, reversal, jogs, hatch spacing and label of the drawing
// state), a section drawn across a view with the cutting-line tool and placed by a third click,
// and a selected section cut again with the values edited in the properties panel. Each checks
// the source and the values first and refuses with a text, leaving the drawing unchanged; the
// cut, projection and placement are section_view_projection.h.
//
// UI thread, inside the frame, on the live tab.

#include <expected>
#include <optional>
#include <string>

#include "drawing/view_placement.h"
#include "ui/state/drawing_context.h"

namespace cad {
struct SectionEditFields;
}  // namespace cad

namespace cad::ui {

struct AppState;

// Why the source holds geometry a section cannot be trusted on: a part body built by a Sweep;
// for an assembly, a drawn component whose model is not loaded, a sub-assembly whose geometry
// was not all placed exactly, or a part with an active Sweep.
bool section_source_unsafe(ConstDrawingContext context);

// Why create_section_view would refuse now, before any shape is cut; none when it may go on.
std::optional<std::string> new_section_blocker(ConstDrawingContext context);

// A new section from the section tool's values, placed at the click or, for a target giving only
// x, with its left edge there beside its parent. "Placed {name} — reference-plane section
// snapshot" (with the sheet-fit warning), or the refusal. The tool ends on success.
std::expected<std::string, std::string> create_section_view(DrawingContext context, PlacementTarget target);

// The section targeted in the properties panel cut again with `fields` (plane, offset, flip,
// hatch spacing, label): "Updated {name} section view", and the fields reloaded from the view.
std::expected<std::string, std::string> update_section_view(DrawingContext context, SectionEditFields& fields);

// A click of the Section tool at sheet (x, y): a step of the cutting line, the section placed
// beside a complete line ("Placed {name} across the line on {view}"), or a section from the
// tool's plane when the click starts no line. A refusal that does not ask for another click
// beside the line drops the line.
std::string place_drawing_view(DrawingContext context, double x, double y);

// "Place section to right" at sheet x (the section's left edge): with a complete cutting line,
// the section across that line, seen from the line's right (from below a level line) and
// placed as a click there would place it; without one, the section from the tool's plane.
std::string place_section_right_of_content(DrawingContext context, double x);

}  // namespace cad::ui
