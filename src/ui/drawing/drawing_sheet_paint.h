#pragma once
// The painting of composed sheet geometry on the drawing canvas: the layers in their order
// (shaded faces, then hidden lines, then everything else) with the pens of the layer table,
// dashes, fills and text roles (`draw_sheet_layers`), one entity as an outline in a given stroke
// for highlights (`draw_sheet_primitive`), and the small decisions behind them (stroke widths,
// dash patterns, arc tessellation, the text font choice).
//
// UI thread; everything goes through the painter it is handed, which the canvas clips to its
// rectangle. Nothing is kept between calls; the fill triangles can be computed once per
// composition and handed in (SheetFillTriangles), so that a pan does not triangulate again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/drawing_pens.h"
#include "drawing/face_shading.h"
#include "ui/drawing/drawing_sheet_view.h"
#include "ui/kit/painter.h"

namespace cad::ui {

inline constexpr std::string_view kDimensionFontFamily = "archivo-dim";
inline constexpr std::string_view kLabelFontFamily = "archivo-label";

// The font of a sheet text: 0 the default, 1 the dimension family, 2 the label family (with
// extra letter spacing).
enum class SheetFont : std::uint8_t { Default = 0, Dimension = 1, Label = 2 };

struct SheetStroke {
    Color32 colour;
    float width = 1.0f;
    SheetFont font = SheetFont::Default;
};

// Whether the two drafting font families are registered with the font system.
struct SheetFonts {
    bool dimension = false;
    bool label = false;
};
SheetFonts sheet_fonts_available(const FontSystem& fonts);

// The fill triangles of every filled polyline, by layer and entity index (empty elsewhere).
struct SheetFillTriangles {
    std::vector<std::vector<std::vector<SheetTriangle>>> by_layer;
};
SheetFillTriangles sheet_fill_triangles(std::span<const Layer> layers);

// Paints the layers: ordered by rank (FACE_SHADING, HIDDEN, the rest; stable), each entity with
// its layer's pen. `fills` (from sheet_fill_triangles of the same layers) saves the
// triangulation; without it, fills are triangulated here.
void draw_sheet_layers(Painter& painter, std::span<const Layer> layers, const SheetViewTransform& transform,
                       const SheetPalette& palette, bool dimension_font, bool label_font,
                       const SheetFillTriangles* fills = nullptr);

// Paints one entity as an outline in the stroke (texts in the stroke's colour and font).
void draw_sheet_primitive(Painter& painter, const DrawingEntity& entity, const SheetViewTransform& transform,
                          const SheetStroke& stroke);

// ---- decisions ----

// The indices of the layers in painting order.
std::vector<std::size_t> sheet_layer_order(std::span<const Layer> layers);

// Stroke width in points of a pen (none: the 0.25 mm pen) at `points_per_mm` on screen:
// at least 1.8 for the 0.5 mm pen and 1.0 for the others.
float sheet_stroke_width(const std::optional<LayerPen>& pen, double points_per_mm);

// The dash pattern in points of a pen's line type at `points_per_mm` (no dash or gap below 1.5
// points); empty when solid.
std::vector<float> sheet_dash_pattern(const std::optional<LayerPen>& pen, double points_per_mm);

// An arc's sweep in radians: counter-clockwise from start to end in [0, 2 pi), negated for a
// clockwise arc.
double sheet_arc_sweep(const drawing_entity::Arc& arc);
// Segments of an arc of `sweep` and `radius` (mm) at `points_per_mm`: ceil(|sweep| r k 0.25)
// within [16, 512], 16 when that product is not finite or not positive.
int sheet_arc_segments(double sweep, double radius, double points_per_mm);

// The screen points of the steps first..=last (none when last < first) of an arc on the sheet:
// step k at start + k * sweep / n radians round `centre` (sheet mm), each from its own angle and
// then mapped by the canvas transform; appended to `out`.
void canvas_arc_points(std::vector<Pos2>& out, const SheetViewTransform& t, Point2 centre, double radius, double start,
                       double sweep, int n, int first, int last);

// The font of a text on a layer: its role (Auto resolved from the layer) decides, a family
// being used only when available.
SheetFont sheet_text_font(TextRole role, std::string_view layer_name, bool dimension_font, bool label_font);

// The font of a text of `height` mm at `points_per_mm`: at least 6 points.
FontRequest sheet_text_font_request(double height, double points_per_mm, SheetFont font);

}  // namespace cad::ui
