#pragma once
// The vector drawings of the program's icon set: every shape is drawn with lines, circles, arcs
// and fills on a 24 x 24 grid placed in the icon's square, in the style's colour and accent.
//
// paint_vector_icon (ui/command_icons.h) places the grid and calls paint_vector_shape; the pen
// below holds the drawing rules all shapes share (minimum widths, tints, arcs, the arrow). The
// drawings keep no state; they run on the user-interface thread inside a frame.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ui/kit/command_icons.h"
#include "ui/kit/painter.h"

namespace cad::ui {

// Where the 24 x 24 grid lies: grid point (x, y) is origin + (x, y) * unit, in points.
struct IconGrid {
    Pos2 origin;
    float unit = 1.0f;
    [[nodiscard]] Pos2 at(float x, float y) const { return {origin.x + x * unit, origin.y + y * unit}; }
};

// Draws the shape of `id`; false for the atlas-only shapes and ids out of range, which have none.
bool paint_vector_shape(Painter& painter, const IconGrid& grid, VectorIconId id, const IconStyle& style);

// The colours a shape element is drawn in.
enum class Ink : std::uint8_t {
    Colour,
    Accent,
    Tint18,        // the colour scaled to 18 %
    Tint35,        // the colour scaled to 35 %
    AccentTint35,  // the accent scaled to 35 %
    AccentTint18,
    Exit,  // the green of the exit arrow, chosen from the style
};

// The drawing rules every shape shares. Coordinates are grid units; a stroke of factor k is
// k * stroke_width grid units wide, never thinner than 1 point, as is a dot's radius.
class IconPen {
public:
    using Points = std::initializer_list<Pos2>;

    IconPen(Painter& painter, const IconGrid& grid, const IconStyle& style)
        : painter_(painter), grid_(grid), style_(style) {}

    [[nodiscard]] Color32 ink(Ink ink) const;
    [[nodiscard]] float stroke(float k) const;

    void line(Pos2 a, Pos2 b, float k = 1.0f, Ink ink = Ink::Colour);
    void polyline(Points points, float k = 1.0f, Ink ink = Ink::Colour);
    void polygon(Points points, float k = 1.0f, Ink ink = Ink::Colour);
    void fill(Points points, Ink ink);
    // An outline drawn inside the rectangle's edge, corner radius 1 point.
    void rect(Pos2 a, Pos2 b, float k = 1.0f, Ink ink = Ink::Colour);
    void rect_fill(Pos2 a, Pos2 b, Ink ink);
    // The 18 % tint of the colour, then its outline.
    void rect_tinted(Pos2 a, Pos2 b, float k = 1.0f);
    void dot(Pos2 c, float r, Ink ink = Ink::Accent);
    void disc(Pos2 c, float r, Ink ink);
    void ring(Pos2 c, float r, float k = 1.0f, Ink ink = Ink::Colour);
    // 24 segments from a0 to a1 degrees; y grows downwards, so positive angles turn clockwise.
    void arc(Pos2 c, float r, float a0, float a1, float k = 1.0f, Ink ink = Ink::Colour);
    // A line and, when it is longer than 0.0001 units, a filled head 3.5 long and 3.5 wide at `to`.
    void arrow(Pos2 from, Pos2 to, float k = 1.0f, Ink ink = Ink::Colour);
    // Grid points sampled from a curve, drawn as one path.
    void curve(const std::vector<Pos2>& grid_points, bool closed, float k = 1.0f, Ink ink = Ink::Colour);
    void fill_curve(const std::vector<Pos2>& grid_points, Ink ink);

private:
    [[nodiscard]] std::vector<Pos2> map(Points points) const;
    [[nodiscard]] std::vector<Pos2> map(const std::vector<Pos2>& points) const;

    Painter& painter_;
    IconGrid grid_;
    IconStyle style_;
};

// The points of an icon arc for the steps first..=last (none when last < first), step k at
// start + (k / n) * (end - start) degrees, each from its own angle; appended to `out`.
void icon_arc_points(std::vector<Pos2>& out, Pos2 centre, float radius, float start_deg, float end_deg, std::int32_t n,
                     std::int32_t first, std::int32_t last);
// The fillet icon's quarter arc round (11, 12) with radius 8: step k at k * 90 / 8 - 90 degrees,
// so 0..=8 runs from (11, 4) to (19, 12).
void icon_quarter_arc_points(std::vector<Pos2>& out, std::int32_t first, std::int32_t last);

// The shape families, each in its own file: each draws the ids it owns and answers false for
// the others.
bool paint_sketch_shape(IconPen& pen, VectorIconId id);
bool paint_feature_shape(IconPen& pen, VectorIconId id);
bool paint_model_shape(IconPen& pen, VectorIconId id);

}  // namespace cad::ui
