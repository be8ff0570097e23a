#pragma once
// Annotations drawn over the 3D view while a sketch is edited, beside the geometry and the
// badges: the strip of relations the active tool's next click will add, the lines, arrows and
// label box of a dimension, and the hole outlines of a hole-position sketch. Called by the
// sketch frame and the dimension labels; UI thread; draws only, changes nothing. Where each part
// of a dimension lies in the sketch and a hole's outline are the sketch's (sketch/dimension_geometry.h).

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/dimension_geometry.h"
#include "sketch/sketch.h"
#include "sketch/snap_relations.h"
#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// One 13 x 13 box per relation, the first with its top-left corner at (x + 14, y - 7) from the
// pointer and each next one 17 points further right: black at alpha 170, an orange glyph inside
// (a tangency is the letter "T").
void paint_inferred_relation_strip(Painter& painter, Pos2 pointer, std::span<const sketch::SnapRelation> relations);

// ---- dimensions

// How one dimension is drawn: the label's laid-out size in screen points, the arrow length and
// one screen point in sketch units, and the stroke of its lines.
struct DimensionLook {
    Pos2 label_size;
    double arrow = 0.0;
    double px = 1.0;
    Stroke stroke;
};

// Paints the extension lines, dimension line or leader and arrows of one dimension (not its
// label) and returns the label's centre, as `dimension_label_center` gives it.
std::optional<Vec2> paint_dimension_graphics(Painter& painter, const Rect& view, ConstSketchContext context,
                                             const Plane& frame, const sketch::Sketch& sketch,
                                             const sketch::Constraint& dimension, Vec2 label,
                                             const DimensionLook& look);

// The label box: the text's size grown by 2 points, corners rounded by 2, no outline; the text
// centred on it.
void paint_dimension_label_box(Painter& painter, Pos2 centre, std::string_view text, Pos2 text_size,
                               const FontRequest& font, Color32 fill, Color32 text_colour);

// ---- hole positions

// Every point of the sketch that is not construction geometry gets the outline, filled lightly;
// the one under the pointer is drawn again in orange.
void paint_hole_outlines(Painter& painter, const Rect& view, ConstSketchContext context, const Plane& frame,
                         const sketch::Sketch& sketch, const HolePreviewShape& shape, std::optional<Vec2> hovered);

}  // namespace cad::ui
