#pragma once
// Small operations on sheet geometry that every producer and consumer of a drawing sheet
// shares: appending entities, rectangles and arrows, finding a layer to append to, the text
// width estimate, the boxes of entities and texts, what a sheet already holds (loosely, for
// placing tables beside it; strictly, for scaling it onto paper), the text style a text gets on
// its layer, and a polyline split into its loops or joined from them. All work in the sheet's own
// millimetres and never divide by a scale unless stated. Pure functions; any thread.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

// An axis-aligned box on the sheet.
struct SheetBox {
    Point2 min;
    Point2 max;
    friend bool operator==(const SheetBox&, const SheetBox&) = default;
};

// The number of characters of a text: Unicode scalar values, not bytes (an invalid byte counts
// as one character).
std::size_t text_char_count(std::string_view text);

void push_entity(Layer& layer, DrawingEntity entity);

// height x characters x 0.65 / scale: 0.65 is the average character width as a fraction of the
// text height.
double estimate_text_width(double scale, std::string_view text, double height);

// characters x height x 0.65: the estimate without a scale.
double text_run_width(std::string_view text, double height);

// The box of an entity, or nothing. An arc is boxed as its whole circle; a text runs from its
// anchor by the width estimate and height / scale, unrotated. A coordinate that is not a number
// gives way to the other operand; a box with any value not finite is no box, and so is an empty
// polyline. Callers measuring sheet geometry directly pass a scale of 1.
std::optional<SheetBox> entity_bounds(const DrawingEntity& entity, double scale);

// The text's own role unless Auto; then by its layer, ignoring ASCII case: BALLOONS, DIMENSIONS
// and HOLE_CALLOUTS give Dimension, VIEW_LABELS gives Label, any other layer Note.
TextRole effective_text_role(const drawing_entity::Text& text, std::string_view layer_name);

// The loops of a polyline as slices of its points: cut at 0, at each listed start inside the
// point list in listed order, and at the end; a cut not after the one before gives no loop.
std::vector<std::span<const Point2>> polyline_loops(const drawing_entity::Polyline& polyline);

// One closed polyline of the loops in order, each loop after the first starting at a listed
// start, with the given fill.
drawing_entity::Polyline polyline_from_loops(const std::vector<std::vector<Point2>>& loops,
                                             std::optional<FaceTone> fill);

// The first layer named exactly `name`, or a new empty one appended after the others.
Layer& sheet_layer_mut(DrawingSheet& sheet, std::string_view name);

// The largest x and y over all entities (line ends, circle and arc centres plus their radius, a
// polyline's points, a text's anchor), NaN ignored; nothing when nothing contributes.
std::optional<Point2> sheet_max_corner(const std::vector<Layer>& layers);

// The box of everything on the sheet for scaling it onto paper, strictly: the first bad entity
// fails with "engineering sheet: arc radius is invalid", "... circle radius is invalid",
// "... polyline needs at least two points", "... text is invalid" or "... drawing geometry is
// not finite" (Other errors). A text counts a full height per character. Nothing on the sheet
// gives (0, 0)-(1, 1).
std::expected<SheetBox, CadError> sheet_content_bounds(const std::vector<Layer>& layers);

// A closed polyline (x, y), (x + w, y), (x + w, y + h), (x, y + h), without fill or starts.
void push_rectangle(Layer& layer, double x, double y, double width, double height);

// A leader from the tail to the arrowhead's base (when they are apart) and a closed triangle at
// the tip, 2.5 long (or the whole length when shorter) and 1.2 wide; nothing for an arrow
// shorter than 1e-9 or of no finite length.
void push_arrow(Layer& layer, Point2 tail, Point2 tip);

// The text without white space at either end, or the default (unchanged) when nothing is left.
std::string trimmed_or_default(std::string_view text, std::string_view default_text);

}  // namespace cad
