/*
 * Appends the operators of a PDF content stream for drawing entities, layer pens and text to a
 * string the caller owns. Sheet points pass through page_point, which shifts and scales them and
 * refuses values a float cannot hold. pdf_draw_entity chooses the path by entity kind, sending
 * arcs and circles to pdf_arc_path and texts to pdf_text_run, which writes the segments made by
 * pdf_text_segments. Strokes use whatever pen is in force, so pdf_layer_stroke has to come before
 * the entities of its layer. After an error the string may keep operators already appended.
 */
#include "file_io/pdf_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <numeric>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_geometry.h"
#include "file_io/drafting_font.h"
#include "file_io/pdf_document.h"

namespace cad {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

void rgb(std::string& content, std::array<double, 3> colour, std::string_view name) {
    pdf_operator(content, {float(colour[0]), float(colour[1]), float(colour[2])}, name);
}

struct PagePoint {
    float x;
    float y;
};

// The shift happens in millimetres, before scaling: with the origin at 0, x = 15.4 becomes 25.4 mm
// and so 72 points.
std::expected<PagePoint, CadError> page_point(Point2 p, Point2 origin) {
    const auto x = pdf_number("X coordinate", (p.x - origin.x + 10) * kPdfPointsPerMm);
    if (!x) return std::unexpected(x.error());
    const auto y = pdf_number("Y coordinate", (p.y - origin.y + 10) * kPdfPointsPerMm);
    if (!y) return std::unexpected(y.error());
    return PagePoint{*x, *y};
}

std::expected<void, CadError> move_or_line(std::string& content, Point2 p, Point2 origin, std::string_view name) {
    const auto q = page_point(p, origin);
    if (!q) return std::unexpected(q.error());
    pdf_operator(content, {q->x, q->y}, name);
    return {};
}

bool finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

const CadError& circle_radius_error() {
    static const CadError e = CadError::other("PDF export: circle radius must be finite and positive");
    return e;
}

std::array<double, 3> tone_colour(FaceTone tone) {
    const std::array<float, 3> c = face_tone_rgb(tone);
    return {c[0], c[1], c[2]};
}

// Only `name` is folded, so `upper` must already be in capitals. Letters outside ASCII have to
// match byte for byte.
bool ascii_upper_equal(std::string_view name, std::string_view upper) {
    return std::ranges::equal(name, upper, [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 32 : a) == b; });
}

// A PDF literal string: parentheses and backslashes escaped, every byte outside printable ASCII
// as an octal escape so that no line-end conversion can change it.
void append_pdf_string(std::string& out, std::string_view bytes) {
    out += '(';
    // Reading the bytes as unsigned keeps those from 0x80 up out of the negative range, where the
    // comparisons and the octal format would go wrong. Byte 0xE9 becomes \351; the fixed three
    // digits keep a digit that follows from joining the escape.
    for (unsigned char b : bytes) {
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 0x20 || b >= 0x7F) {
            out += fmt::format("\\{:03o}", b);
        } else {
            out += static_cast<char>(b);
        }
    }
    out += ')';
}

}  // namespace

void pdf_operator(std::string& content, std::initializer_list<float> operands, std::string_view name) {
    for (float v : operands) {
        append_pdf_real(content, v);
        content += ' ';
    }
    content += name;
    content += '\n';
}

std::expected<float, CadError> pdf_number(std::string_view label, double value) {
    // The range is checked before the cast because converting a double beyond the float range is
    // undefined. NaN compares false with everything, so only the isfinite test catches it.
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return std::unexpected(CadError::other(fmt::format("PDF export: {} is not representable", label)));
    return static_cast<float>(value);
}

void pdf_stroke_ink(std::string& content, InkRole ink) { rgb(content, ink_colour(ink), "RG"); }
void pdf_fill_ink(std::string& content, InkRole ink) { rgb(content, ink_colour(ink), "rg"); }

int pdf_layer_rank(std::string_view layer_name) {
    // The position in this array is the rank, and later paint covers earlier paint, so face
    // shading lies under the lines and dimensions lie over them. The fallback rank below must stay
    // equal to the array's size, so that unlisted layers come last.
    static constexpr std::array<std::string_view, 12> kOrder{
        "FACE_SHADING", "HIDDEN",         "VISIBLE",  "PROFILE",    "BEND",  "BOM",
        "HOLE_TABLE",   "REVISION_TABLE", "BALLOONS", "BEND_TABLE", "NOTES", "DIMENSIONS"};
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (ascii_upper_equal(layer_name, kOrder[i])) return static_cast<int>(i);
    return 12;
}

std::vector<std::size_t> pdf_layer_paint_order(const DrawingSheet& sheet) {
    std::vector<std::size_t> order(sheet.layers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stability keeps equal ranks in sheet order: layers DIMENSIONS, X, HIDDEN, Y have ranks 11,
    // 12, 1, 12 and give the order 2, 0, 1, 3.
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return pdf_layer_rank(sheet.layers[i].name); });
    return order;
}

std::expected<std::vector<float>, CadError> pdf_dash_array(std::span<const double> pattern, double divisor) {
    std::vector<float> out;
    out.reserve(pattern.size());
    for (double length : pattern) {
        // A 3 mm dash with divisor 2 gives 3 * 72 / 25.4 / 2, about 4.25 points.
        const auto points = pdf_number("dash length", length * kPdfPointsPerMm / divisor);
        if (!points) return std::unexpected(points.error());
        out.push_back(*points);
    }
    return out;
}

std::expected<void, CadError> pdf_layer_stroke(std::string& content, std::string_view layer_name, double scale) {
    const std::optional<LayerPen> pen = layer_pen(layer_name);
    pdf_stroke_ink(content, pen ? pen->ink : InkRole::Dark);
    if (!pen) {
        // This width is fixed and not divided by `scale`. The empty dash array is written out
        // because a dash pattern stays in the graphics state until it is replaced.
        content += "0.25 w\n[] 0 d\n";
        return {};
    }
    const auto width = pdf_number("line width", pen->weight_mm * kPdfPointsPerMm / scale);
    if (!width) return std::unexpected(width.error());
    pdf_operator(content, {*width}, "w");
    const auto dashes = pdf_dash_array(line_type_dash_pattern(pen->line_type), scale);
    if (!dashes) return std::unexpected(dashes.error());
    content += '[';
    for (std::size_t i = 0; i < dashes->size(); ++i) {
        if (i) content += ' ';
        append_pdf_real(content, (*dashes)[i]);
    }
    content += "] 0 d\n";
    return {};
}

std::expected<void, CadError> pdf_check_arc(const drawing_entity::Arc& arc) {
    // Written as !(radius > 0), the test turns away zero and negative radii alike.
    if (!finite(arc.center) || !std::isfinite(arc.radius) || !(arc.radius > 0) || !std::isfinite(arc.start_angle) ||
        !std::isfinite(arc.end_angle))
        return std::unexpected(CadError::other("PDF export: arc geometry must be finite and radius must be positive"));
    return {};
}

double pdf_arc_sweep(const drawing_entity::Arc& arc) {
    auto wrap = [](double a) {
        const double d = std::fmod(a, kTwoPi);
        return d < 0 ? d + kTwoPi : d;
    };
    // The direction decides which way the difference is taken and the sign of the result. From 0
    // to pi/2 the sweep is pi/2 counter-clockwise, but -3 pi/2 clockwise. A difference under 1e-12
    // counts as equal angles and becomes a full turn.
    if (!arc.clockwise) {
        const double d = wrap(arc.end_angle - arc.start_angle);
        return d < 1e-12 ? kTwoPi : d;
    }
    const double d = wrap(arc.start_angle - arc.end_angle);
    return d < 1e-12 ? -kTwoPi : -d;
}

std::expected<void, CadError> pdf_arc_path(std::string& content, const drawing_entity::Arc& arc, Point2 origin) {
    if (auto r = pdf_check_arc(arc); !r) return r;
    const double sweep = pdf_arc_sweep(arc);
    // Each Bezier curve covers at most a quarter turn, which keeps it close to the circle. A sweep
    // of 200 degrees gives ceil(2.22) = 3 curves of about 66.7 degrees, and a full turn gives 4.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2))));
    const double step = sweep / segments;
    // Distance from an end point to its control point along the tangent. For a quarter turn of
    // radius 10 it is 4/3 * tan(22.5 degrees) * 10, about 5.52. It takes the sign of the step, so
    // that clockwise arcs place their control points the other way round.
    const double handle = std::copysign(4.0 / 3.0 * std::tan(std::abs(step) / 4) * arc.radius, step);
    const Point2 c = arc.center;
    auto on_circle = [&](double a) { return Point2{c.x + arc.radius * std::cos(a), c.y + arc.radius * std::sin(a)}; };

    if (auto r = move_or_line(content, on_circle(arc.start_angle), origin, "m"); !r) return r;
    for (int j = 0; j < segments; ++j) {
        const double a0 = arc.start_angle + j * step, a1 = a0 + step;
        const Point2 p0 = on_circle(a0), p1 = on_circle(a1);
        // The counter-clockwise tangent at angle a is (-sin a, cos a). The first control point
        // goes forward along it from the start, the second goes back along it from the end.
        const Point2 c1{p0.x - handle * std::sin(a0), p0.y + handle * std::cos(a0)};
        const Point2 c2{p1.x + handle * std::sin(a1), p1.y - handle * std::cos(a1)};
        const auto q1 = page_point(c1, origin);
        if (!q1) return std::unexpected(q1.error());
        const auto q2 = page_point(c2, origin);
        if (!q2) return std::unexpected(q2.error());
        const auto q3 = page_point(p1, origin);
        if (!q3) return std::unexpected(q3.error());
        pdf_operator(content, {q1->x, q1->y, q2->x, q2->y, q3->x, q3->y}, "c");
    }
    content += "S\n";
    return {};
}

std::expected<void, CadError> pdf_draw_entity(std::string& content, const DrawingEntity& entity,
                                              std::string_view layer_name, Point2 origin) {
    using namespace drawing_entity;
    if (const auto* line = std::get_if<Line>(&entity)) {
        if (auto r = move_or_line(content, line->start, origin, "m"); !r) return r;
        if (auto r = move_or_line(content, line->end, origin, "l"); !r) return r;
        content += "S\n";
        return {};
    }
    if (const auto* arc = std::get_if<Arc>(&entity)) return pdf_arc_path(content, *arc, origin);
    if (const auto* circle = std::get_if<Circle>(&entity)) {
        // Checked here so that a bad radius is reported as a circle's; a centre that is not finite
        // still gets the arc message from pdf_check_arc.
        if (!std::isfinite(circle->radius) || !(circle->radius > 0)) return std::unexpected(circle_radius_error());
        // Equal angles make pdf_arc_sweep return a full turn, which draws the whole circle.
        return pdf_arc_path(content, Arc{circle->center, circle->radius, 0, 0, false}, origin);
    }
    if (const auto* poly = std::get_if<Polyline>(&entity)) {
        if (poly->fill) {
            // A face: its loops as subpaths, filled even-odd and not stroked. A face without
            // points paints nothing.
            bool any = false;
            for (const std::span<const Point2> loop : polyline_loops(*poly)) {
                for (std::size_t i = 0; i < loop.size(); ++i)
                    if (auto r = move_or_line(content, loop[i], origin, i == 0 ? "m" : "l"); !r) return r;
                content += "h\n";
                any = true;
            }
            if (!any) return {};
            rgb(content, tone_colour(*poly->fill), "rg");
            content += "f*\n";
            return {};
        }
        // There is no first point to move to: writing the stroke alone would give an invalid
        // content stream.
        if (poly->points.empty()) return std::unexpected(CadError::other("PDF export: polyline has no points"));
        for (std::size_t i = 0; i < poly->points.size(); ++i)
            if (auto r = move_or_line(content, poly->points[i], origin, i == 0 ? "m" : "l"); !r) return r;
        // S leaves the path open, while s and b first join the last point to the first, so a
        // closed polyline need not repeat its first point.
        if (!poly->closed) {
            content += "S\n";
        } else if (poly->points.size() == 3 && is_solid_medium_ink_layer(layer_name)) {
            // An arrowhead: filled and stroked in the layer's ink.
            pdf_fill_ink(content, InkRole::Medium);
            content += "b\n";
        } else {
            content += "s\n";
        }
        return {};
    }
    // Text is the kind left over here. std::get throws for any other alternative, so a new entity
    // kind needs its own branch above.
    const auto& text = std::get<Text>(entity);
    if (!std::isfinite(text.rotation) || !std::isfinite(text.height) || !(text.height > 0))
        return std::unexpected(
            CadError::other("PDF export: text height and rotation must be finite, with positive height"));
    return pdf_text_run(content, text.position, text.value, text.height, text.rotation,
                        effective_text_role(text.role, layer_name), origin);
}

std::expected<void, CadError> pdf_text_run(std::string& content, Point2 position, std::string_view text, double height,
                                           double rotation, TextRole role, Point2 origin) {
    // Every number is converted before the first operator is appended, so a failure here leaves
    // `content` as it was.
    const auto at = page_point(position, origin);
    if (!at) return std::unexpected(at.error());
    const auto size = pdf_number("text height", height * kPdfPointsPerMm);
    if (!size) return std::unexpected(size.error());
    const auto cos = pdf_number("text rotation", std::cos(rotation));
    if (!cos) return std::unexpected(cos.error());
    const auto sin = pdf_number("text rotation", std::sin(rotation));
    if (!sin) return std::unexpected(sin.error());
    // Extra space between characters, in proportion to the size: a label of 10 points gets 1.2
    // points.
    const auto tracking = pdf_number("text tracking", role == TextRole::Label ? 0.12 * *size : 0.0);
    if (!tracking) return std::unexpected(tracking.error());

    const std::string_view base = role == TextRole::Dimension || role == TextRole::Label ? "/F2" : "/F1";
    const float scaling = role == TextRole::Dimension ? 85.0f : role == TextRole::Label ? 80.0f : 100.0f;
    pdf_fill_ink(content, role == TextRole::Label ? InkRole::Light : InkRole::Dark);
    content += "BT\n";
    auto select = [&](std::string_view font) {
        content += font;
        content += ' ';
        pdf_operator(content, {*size}, "Tf");
    };
    select(base);
    // Horizontal scaling and character spacing outlast ET, so they are written even at their
    // neutral 100 and 0. Otherwise a text following a label would inherit the label's 80 percent
    // and its spacing.
    pdf_operator(content, {scaling}, "Tz");
    pdf_operator(content, {*tracking}, "Tc");
    // The matrix turns the text counter-clockwise about its position, which becomes the start of
    // the baseline.
    pdf_operator(content, {*cos, *sin, -*sin, *cos, at->x, at->y}, "Tm");
    std::string_view current = base;
    // Each Tj moves the text position on by what it showed, so segments follow one another without
    // a new matrix, and a font is selected only when it changes.
    for (const TextSegment& segment : pdf_text_segments(text)) {
        const std::string_view font = segment.symbol ? "/F3" : base;
        if (font != current) {
            select(font);
            current = font;
        }
        append_pdf_string(content, segment.bytes);
        content += " Tj\n";
    }
    content += "ET\n";
    return {};
}

std::vector<TextSegment> pdf_text_segments(std::string_view text) {
    std::vector<TextSegment> segments;
    auto push = [&](bool symbol, std::string_view bytes) {
        // Neighbouring characters of the same kind share one segment, which saves font switches
        // and Tj operators. An empty text gives no segments.
        if (segments.empty() || segments.back().symbol != symbol) segments.push_back({symbol, {}});
        segments.back().bytes += bytes;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        // The loop has no step of its own and relies on the decoder to advance `pos`. What does
        // not decode becomes a question mark.
        const std::optional<char32_t> c = decode_utf8(text, pos);
        const char32_t n = c ? normalize_drawing_char(*c) : U'?';
        // In these two ranges the WinAnsi byte equals the code point. From 0x80 to 0x9F it does
        // not, so those code points go on to the tests below, and the euro sign gets its own byte
        // 0x80.
        if (n < 0x80 || (n >= 0xA0 && n <= 0xFF)) {
            push(false, std::string(1, static_cast<char>(n)));
        } else if (n == 0x20AC) {
            push(false, "\x80");
        } else if (const auto glyph = drafting_glyph_index(*c)) {
            // High byte first: glyph 0x0102 gives the bytes 01 02. The length is passed explicitly
            // because either byte may be zero.
            const char bytes[2] = {static_cast<char>(*glyph >> 8), static_cast<char>(*glyph & 0xFF)};
            push(true, std::string_view(bytes, 2));
        } else {
            push(false, "?");
        }
    }
    return segments;
}

}  // namespace cad
