/*
 * Turns composed sheet layers into painter calls. draw_sheet_layers announces the coming text
 * sizes, then walks the layers in painting order, settles width, ink and dash pattern once per
 * layer, and sends each entity down one route: fill triangles, a solid arrowhead, a dashed path,
 * or the plain primitive, which also takes the texts. Millimetre sizes become points through
 * screen_scale and positions go through sheet_to_screen, so both follow the same transform.
 * Precomputed fill triangles are matched to layers and entities by index.
 */
#include "ui/drawing/drawing_sheet_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

#include "drawing/drawing_sheet_queries.h"
#include "ui/kit/fonts.h"
#include "ui/kit/zoomed_text.h"

namespace cad::ui {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Reduces an angle into [0, 2 pi).
double reduce_turn(double a) {
    // fmod keeps the sign of its first argument, so -pi/2 stays negative here and the next line
    // lifts it to 3 pi/2.
    double r = std::fmod(a, kTwoPi);
    if (r < 0) r += kTwoPi;
    // Adding a full turn to a tiny negative remainder such as -1e-20 rounds to exactly 2 pi, which
    // would break the half-open range and turn a zero sweep into a full circle.
    return r >= kTwoPi ? 0.0 : r;
}

// Lower ranks are painted earlier and so lie underneath: shading first, hidden lines over it, then
// the other layers, which share one rank.
int layer_rank(std::string_view name) {
    if (name == kFaceShadingLayer) return 0;
    if (name == "HIDDEN") return 1;
    return 2;
}

// Compares with a tolerance, so a weight that reaches 0.5 through arithmetic still counts.
bool is_half_mm_pen(double weight) { return std::abs(weight - 0.5) < 1e-9; }

Color32 fill_colour(FaceTone tone, const SheetPalette& palette) {
    switch (tone) {
        case FaceTone::Top: return palette.entries[6];
        case FaceTone::Side: return palette.entries[7];
        case FaceTone::End: return palette.entries[8];
        case FaceTone::Hole: return palette.entries[0];
    }
    // Reached just for a value outside the enumerators; it gets the colour of a top face.
    return palette.entries[6];
}

// The ink entries start at index 3 and are addressed by the numeric value of InkRole, so the enum
// order and the palette layout must change together. A layer without a pen is drawn dark.
Color32 ink_of(const std::optional<LayerPen>& pen, const SheetPalette& palette) {
    const auto ink = pen ? pen->ink : InkRole::Dark;
    return palette.entries[3 + static_cast<std::size_t>(ink)];
}

// The screen points an entity turns into on a dashed layer; nothing for a text.
std::vector<Pos2> dashed_points(const DrawingEntity& entity, const SheetViewTransform& t) {
    const double k = screen_scale(t);
    std::vector<Pos2> out;
    auto round_points = [&](Point2 c, double r, double start, double sweep) {
        // The segment count depends on the zoom, and n segments need n + 1 points, both ends
        // included.
        const int n = sheet_arc_segments(sweep, r, k);
        out.reserve(static_cast<std::size_t>(n) + 1);
        canvas_arc_points(out, t, c, r, start, sweep, n, 0, n);
    };
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, drawing_entity::Line>) {
                out = {sheet_to_screen(t, e.start), sheet_to_screen(t, e.end)};
            } else if constexpr (std::is_same_v<T, drawing_entity::Arc>) {
                round_points(e.center, e.radius, e.start_angle, sheet_arc_sweep(e));
            } else if constexpr (std::is_same_v<T, drawing_entity::Circle>) {
                round_points(e.center, e.radius, 0.0, kTwoPi);
            } else if constexpr (std::is_same_v<T, drawing_entity::Polyline>) {
                out.reserve(e.points.size() + 1);
                for (const Point2& p : e.points) out.push_back(sheet_to_screen(t, p));
                // dashed_path is given no closed flag, so the closing edge has to be in the points
                // themselves. With two points it would merely run back over the same line.
                if (e.closed && e.points.size() > 2) out.push_back(out.front());
            } else if constexpr (std::is_same_v<T, drawing_entity::Text>) {
            } else {
                // The condition depends on T, so it fires just when a new entity type reaches this
                // branch: the build stops until that type is handled here.
                static_assert(sizeof(T) == 0, "every drawing entity is painted");
            }
        },
        entity);
    return out;
}

// Flattens the triangles into one vertex list, three consecutive vertices per triangle, and paints
// them in a single call. A polyline that yielded no triangles paints nothing.
void paint_fill(Painter& painter, const std::vector<SheetTriangle>& triangles, const SheetViewTransform& t,
                Color32 colour) {
    if (triangles.empty()) return;
    std::vector<Pos2> vertices;
    vertices.reserve(triangles.size() * 3);
    for (const SheetTriangle& tri : triangles)
        for (const Point2& p : tri) vertices.push_back(sheet_to_screen(t, p));
    painter.triangles_filled(vertices, colour);
}

}  // namespace

SheetFonts sheet_fonts_available(const FontSystem& fonts) {
    return {fonts.has_family(FontFamily::named(std::string(kDimensionFontFamily))),
            fonts.has_family(FontFamily::named(std::string(kLabelFontFamily)))};
}

SheetFillTriangles sheet_fill_triangles(std::span<const Layer> layers) {
    SheetFillTriangles out;
    // Layers and entities without a fill still get an empty slot, so that index l and i here mean
    // the same as in `layers`. draw_sheet_layers relies on these sizes to decide whether the cache
    // may be used.
    out.by_layer.resize(layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        auto& per_entity = out.by_layer[l];
        per_entity.resize(layers[l].entities.size());
        for (std::size_t i = 0; i < layers[l].entities.size(); ++i) {
            const auto* poly = std::get_if<drawing_entity::Polyline>(&layers[l].entities[i]);
            if (poly && poly->fill) per_entity[i] = fill_polyline_triangles(*poly);
        }
    }
    return out;
}

std::vector<std::size_t> sheet_layer_order(std::span<const Layer> layers) {
    std::vector<std::size_t> order(layers.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stability keeps layers of equal rank in their given order, which decides what covers what.
    // Layers named A, HIDDEN, B give the order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return layer_rank(layers[a].name) < layer_rank(layers[b].name);
    });
    return order;
}

float sheet_stroke_width(const std::optional<LayerPen>& pen, double points_per_mm) {
    const double weight = pen ? pen->weight_mm : 0.25;
    // The larger floor keeps heavy lines distinct from thin ones when zoomed out. At 2 points per
    // mm the 0.5 mm pen gives 1.0 and is raised to 1.8, while the 0.25 mm pen gives 0.5 and is
    // raised to 1.0; from 3.6 points per mm the heavy pen follows its true width.
    const double minimum = is_half_mm_pen(weight) ? 1.8 : 1.0;
    const double w = weight * points_per_mm;
    // A width that is not finite (a degenerate transform) falls to the minimum.
    return static_cast<float>(std::isfinite(w) ? std::max(w, minimum) : minimum);
}

std::vector<float> sheet_dash_pattern(const std::optional<LayerPen>& pen, double points_per_mm) {
    // The canvas draws the phantom line of a cutting plane solid; print and DXF dash it.
    if (!pen || pen->line_type == LineType::Phantom) return {};
    const std::span<const double> mm = line_type_dash_pattern(pen->line_type);
    // An empty result is the signal for a solid line: draw_sheet_layers then takes the plain
    // primitive instead of dashed_path.
    if (mm.empty()) return {};
    return canvas_dash_lengths(mm, points_per_mm);
}

// From 350 to 10 degrees the sweep is 20 degrees counter-clockwise and -340 clockwise. Equal start
// and end angles give a zero sweep, not a full circle; full circles are a separate entity.
double sheet_arc_sweep(const drawing_entity::Arc& arc) {
    if (arc.clockwise) return -reduce_turn(arc.start_angle - arc.end_angle);
    return reduce_turn(arc.end_angle - arc.start_angle);
}

void canvas_arc_points(std::vector<Pos2>& out, const SheetViewTransform& t, Point2 centre, double radius, double start,
                       double sweep, int n, int first, int last) {
    const double count = static_cast<double>(n);
    for (int k = first; k <= last; ++k) {
        // Computing the angle from k instead of adding up steps avoids accumulated error and lets
        // a partial range first..last land on the same points as the whole arc. n must not be
        // zero, since it divides.
        const double a = start + static_cast<double>(k) * sweep / count;
        out.push_back(sheet_to_screen(t, {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}));
    }
}

int sheet_arc_segments(double sweep, double radius, double points_per_mm) {
    // The first three factors give the arc's length in points, so 0.25 asks for one segment per 4
    // points. A full circle of radius 10 mm at 4 points per mm gives 62.8, hence 63 segments.
    const double product = std::abs(sweep) * radius * points_per_mm * 0.25;
    if (!std::isfinite(product) || product <= 0) return 16;
    // The clamp works on the double before the cast, so a huge but finite product becomes 512
    // instead of overflowing the int.
    return static_cast<int>(std::clamp(std::ceil(product), 16.0, 512.0));
}

SheetFont sheet_text_font(TextRole role, std::string_view layer_name, bool dimension_font, bool label_font) {
    switch (effective_text_role(role, layer_name)) {
        case TextRole::Dimension: return dimension_font ? SheetFont::Dimension : SheetFont::Default;
        case TextRole::Label: return label_font ? SheetFont::Label : SheetFont::Default;
        case TextRole::Auto:
        case TextRole::Note: break;
    }
    return SheetFont::Default;
}

FontRequest sheet_text_font_request(double height, double points_per_mm, SheetFont font) {
    const double size = height * points_per_mm;
    FontRequest text_font;
    // A 3.5 mm text at 2 points per mm asks for 7 points; a 2 mm text would come to 4 and is held
    // at 6, so on a far zoom-out texts stop shrinking with the geometry.
    text_font.size = static_cast<float>(std::isfinite(size) ? std::max(size, 6.0) : 6.0);
    switch (font) {
        case SheetFont::Default: text_font.family = FontFamily::proportional(); break;
        case SheetFont::Dimension: text_font.family = FontFamily::named(std::string(kDimensionFontFamily)); break;
        case SheetFont::Label: text_font.family = FontFamily::named(std::string(kLabelFontFamily)); break;
    }
    return text_font;
}

// Ignores a polyline's fill and the layer's dashes: the caller has settled those already, or wants
// a bare outline.
void draw_sheet_primitive(Painter& painter, const DrawingEntity& entity, const SheetViewTransform& t,
                          const SheetStroke& stroke) {
    const double k = screen_scale(t);
    const Stroke s{stroke.width, stroke.colour};
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, drawing_entity::Line>) {
                painter.line(sheet_to_screen(t, e.start), sheet_to_screen(t, e.end), s);
            } else if constexpr (std::is_same_v<T, drawing_entity::Arc>) {
                // The sheet's y axis is flipped on screen, so the angles change sign.
                const double sweep = sheet_arc_sweep(e);
                painter.arc(sheet_to_screen(t, e.center), static_cast<float>(e.radius * t.unit_scale * k),
                            static_cast<float>(-e.start_angle), static_cast<float>(-sweep),
                            sheet_arc_segments(sweep, e.radius, k), s);
            } else if constexpr (std::is_same_v<T, drawing_entity::Circle>) {
                painter.circle_stroke(sheet_to_screen(t, e.center), static_cast<float>(e.radius * t.unit_scale * k), s);
            } else if constexpr (std::is_same_v<T, drawing_entity::Polyline>) {
                const std::vector<Pos2> points = sheet_to_canvas(t, e.points);
                // Fewer than three points stay open, because closing them would add no area and
                // just retrace the line.
                painter.path(points, e.closed && points.size() >= 3, s);
            } else if constexpr (std::is_same_v<T, drawing_entity::Text>) {
                const FontRequest text_font = sheet_text_font_request(e.height, k, stroke.font);
                // Label letters are spaced by 12 percent of the font size, so a 10 point label
                // gets 1.2 points between letters and the proportion holds at any zoom.
                const float spacing = stroke.font == SheetFont::Label ? 0.12f * text_font.size : 0.0f;
                // Their sizes follow the zoom.
                const ZoomedTextScope zoomed;
                painter.rotated_text(sheet_to_screen(t, e.position), static_cast<float>(e.rotation), spacing, e.value,
                                     text_font, stroke.colour);
            } else {
                static_assert(sizeof(T) == 0, "every drawing entity is painted");
            }
        },
        entity);
}

void draw_sheet_layers(Painter& painter, std::span<const Layer> layers, const SheetViewTransform& t,
                       const SheetPalette& palette, bool dimension_font, bool label_font,
                       const SheetFillTriangles* fills) {
    const double k = screen_scale(t);
    // Just the counts are compared, here and again per layer, so the caller must pass triangles
    // computed from these same layers. When the counts differ, the triangulation is done afresh
    // below.
    const bool fills_fit = fills && fills->by_layer.size() == layers.size();
    // The sheet's text sizes, told before any is drawn: a sheet's first frame and the first after a
    // zoom bake them at once instead of drawing stand-ins and baking in the next frame.
    std::vector<std::pair<double, SheetFont>> text_kinds;
    for (const Layer& layer : layers) {
        for (const DrawingEntity& entity : layer.entities) {
            const auto* text = std::get_if<drawing_entity::Text>(&entity);
            if (!text) continue;
            // Height and font are found the same way as in the painting loop, so the announced
            // requests match those the texts are later drawn with. Repeated kinds are announced
            // once.
            const std::pair kind{text->height, sheet_text_font(text->role, layer.name, dimension_font, label_font)};
            if (std::ranges::find(text_kinds, kind) == text_kinds.end()) text_kinds.push_back(kind);
        }
    }
    if (!text_kinds.empty()) {
        std::vector<FontRequest> text_fonts;
        for (const auto& [height, font] : text_kinds) text_fonts.push_back(sheet_text_font_request(height, k, font));
        painter.expect_zoomed_texts(text_fonts);
    }
    for (const std::size_t l : sheet_layer_order(layers)) {
        const Layer& layer = layers[l];
        const auto pen = layer_pen(layer.name);
        const float width = sheet_stroke_width(pen, k);
        const Color32 ink = ink_of(pen, palette);
        const std::vector<float> dashes = sheet_dash_pattern(pen, k);
        const bool arrowheads = is_solid_medium_ink_layer(layer.name);
        // Guards the index [l][i] used further down for this layer.
        const bool layer_fills_fit = fills_fit && fills->by_layer[l].size() == layer.entities.size();
        for (std::size_t i = 0; i < layer.entities.size(); ++i) {
            const DrawingEntity& entity = layer.entities[i];
            if (const auto* poly = std::get_if<drawing_entity::Polyline>(&entity)) {
                if (poly->fill) {
                    if (layer_fills_fit)
                        paint_fill(painter, fills->by_layer[l][i], t, fill_colour(*poly->fill, palette));
                    else paint_fill(painter, fill_polyline_triangles(*poly), t, fill_colour(*poly->fill, palette));
                    // A filled polyline gets no outline and skips the arrowhead and dash rules
                    // below.
                    continue;
                }
                // On these layers a closed three-point polyline is an arrowhead: it is filled with
                // the layer's ink and also stroked, so it grows by half the pen width on each
                // side. Other polylines fall through to the outline.
                if (arrowheads && poly->closed && poly->points.size() == 3) {
                    const std::vector<Pos2> tri{sheet_to_screen(t, poly->points[0]),
                                                sheet_to_screen(t, poly->points[1]),
                                                sheet_to_screen(t, poly->points[2])};
                    painter.convex_fill(tri, ink);
                    painter.path(tri, true, {width, ink});
                    continue;
                }
            }
            // Texts must be taken out before the dash test, because dashed_points returns nothing
            // for them and a text on a dashed layer would vanish.
            if (const auto* text = std::get_if<drawing_entity::Text>(&entity)) {
                const SheetFont font = sheet_text_font(text->role, layer.name, dimension_font, label_font);
                const bool label = effective_text_role(text->role, layer.name) == TextRole::Label;
                // Texts take their colour from the role, entry 5 for labels and entry 3 for the
                // rest, and not from the layer's pen.
                draw_sheet_primitive(painter, entity, t, {palette.entries[label ? 5 : 3], width, font});
                continue;
            }
            if (!dashes.empty()) {
                painter.dashed_path(dashed_points(entity, t), dashes, {width, ink});
                continue;
            }
            draw_sheet_primitive(painter, entity, t, {ink, width, SheetFont::Default});
        }
    }
}

}  // namespace cad::ui
