/*
 * Turns the curves of a sketch into drawing entities on a single layer. curves_to_drawing passes
 * each entity's geometry to convert, which finds out its kind and checks its numbers before it
 * appends anything made from them. Sampled curves go through polyline on the way. A failure goes
 * straight up as the result, and the half-filled sheet is dropped.
 */
#include "file_io/sketch_dxf_sheet.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/vec_checks.h"
#include "drawing/drawing_geometry.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"
#include "sketch/text_layout.h"

namespace cad {

namespace {

// An open run of 64 segments has 65 points and a closed one 64, which is why the conic and the
// spline add one to their counts and the ellipse does not.
constexpr std::size_t kSegments = 64;

// The isfinite test is needed for infinity, which is greater than 0; NaN and zero fail as well.
bool finite_positive(double v) { return std::isfinite(v) && v > 0; }
Point2 point(Vec2 v) { return Point2{v[0], v[1]}; }

CadError not_finite(std::string_view what) {
    return CadError::other(fmt::format("DXF drawing conversion: {} is not finite", what));
}
CadError not_positive(std::string_view what) {
    return CadError::other(fmt::format("DXF drawing conversion: {} must be finite and positive", what));
}

// The angle of `v` in [0, 2π).
double angle_of(Vec2 v) {
    constexpr double kTurn = 2 * std::numbers::pi;
    double a = std::fmod(std::atan2(v[1], v[0]), kTurn);
    // atan2 gives negative angles below the x axis: (0, -1) yields -π/2, which becomes 3π/2 here.
    if (a < 0) a += kTurn;
    return a;
}

drawing_entity::Polyline polyline(const std::vector<Vec2>& points, bool closed) {
    drawing_entity::Polyline out;
    out.closed = closed;
    out.points.reserve(points.size());
    for (Vec2 p : points) out.points.push_back(point(p));
    return out;
}

// Appends the entity's drawing, or fails naming the first unusable value.
std::expected<void, CadError> convert(const sketch::EntityGeo& geo, Layer& layer) {
    using namespace sketch;
    if (const auto* line = std::get_if<Line>(&geo)) {
        if (!finite(line->start)) return std::unexpected(not_finite("line start"));
        if (!finite(line->end)) return std::unexpected(not_finite("line end"));
        push_entity(layer, drawing_entity::Line{point(line->start), point(line->end)});
    } else if (const auto* circle = std::get_if<Circle>(&geo)) {
        if (!finite(circle->center)) return std::unexpected(not_finite("circle center"));
        if (!finite_positive(circle->radius)) return std::unexpected(not_positive("circle radius"));
        push_entity(layer, drawing_entity::Circle{point(circle->center), circle->radius});
    } else if (const auto* arc = std::get_if<Arc>(&geo)) {
        if (!finite(arc->center)) return std::unexpected(not_finite("arc center"));
        if (!finite(arc->start)) return std::unexpected(not_finite("arc start"));
        if (!finite(arc->end)) return std::unexpected(not_finite("arc end"));
        // The start point sets the radius; an end off that circle only gives the direction.
        const double radius = norm(arc->start - arc->center);
        // Finite points can still fail here: a start on the center gives 0, and far-apart
        // coordinates can overflow to infinity.
        if (!finite_positive(radius)) return std::unexpected(not_positive("arc radius"));
        const double start = angle_of(arc->start - arc->center);
        double end = angle_of(arc->end - arc->center);
        // Keeps end above start, so the sweep is more than 0 and at most one turn. From 270° to
        // 90° the end becomes 450°, a sweep of 180°; equal angles give a full circle.
        if (end <= start) end += 2 * std::numbers::pi;
        push_entity(layer, drawing_entity::Arc{point(arc->center), radius, start, end, false});
    } else if (const auto* ellipse = std::get_if<Ellipse>(&geo)) {
        if (!finite(ellipse->center)) return std::unexpected(not_finite("ellipse center"));
        if (!finite(ellipse->major_axis)) return std::unexpected(not_finite("ellipse major axis"));
        if (!finite_positive(ellipse->minor_radius)) return std::unexpected(not_positive("ellipse minor radius"));
        push_entity(
            layer,
            polyline(ellipse_polyline(ellipse->center, ellipse->major_axis, ellipse->minor_radius, kSegments), true));
    } else if (const auto* conic = std::get_if<Conic>(&geo)) {
        if (!finite(conic->start)) return std::unexpected(not_finite("conic start"));
        if (!finite(conic->control)) return std::unexpected(not_finite("conic control"));
        if (!finite(conic->end)) return std::unexpected(not_finite("conic end"));
        if (!finite_positive(conic->weight))
            return std::unexpected(CadError::other("DXF drawing conversion: conic weight must be positive and finite"));
        push_entity(
            layer,
            polyline(conic_polyline(conic->start, conic->control, conic->end, conic->weight, kSegments + 1), false));
    } else if (const auto* spline = std::get_if<Spline>(&geo)) {
        // This also guards the sample count below, where size() - 1 on an empty list would wrap
        // around to a huge unsigned number.
        if (spline->control.size() < 2)
            return std::unexpected(CadError::other("DXF drawing conversion: spline needs at least two control points"));
        for (std::size_t i = 0; i < spline->control.size(); ++i) {
            if (!finite(spline->control[i]))
                return std::unexpected(not_finite(fmt::format("spline control point {}", i)));
        }
        // Each gap between neighbouring control points gets 64 segments: 4 points give 64 * 3 + 1
        // = 193 samples.
        const std::size_t samples = kSegments * (spline->control.size() - 1) + 1;
        push_entity(layer, polyline(spline_polyline(spline->control, samples), false));
    } else if (const auto* text = std::get_if<Text>(&geo)) {
        if (!finite_positive(text->height))
            return std::unexpected(CadError::other("DXF drawing conversion: text height must be positive and finite"));
        // The text position has no check of its own; the ends of each stroke are checked instead.
        // Strokes before a bad one are already in the layer by then, but the caller discards the
        // sheet.
        for (const TextSegment& stroke : layout_sketch_text(text->position, text->height, text->text)) {
            if (!finite(stroke.start)) return std::unexpected(not_finite("text stroke start"));
            if (!finite(stroke.end)) return std::unexpected(not_finite("text stroke end"));
            push_entity(layer, drawing_entity::Line{point(stroke.start), point(stroke.end)});
        }
    }
    // Points draw nothing.
    return {};
}

}  // namespace

std::expected<DrawingSheet, CadError> curves_to_drawing(const sketch::Sketch& sketch) {
    DrawingSheet sheet;
    // The reference holds only while no further layer is added, as growing the vector may move its
    // elements. The layer is there even when nothing gets drawn.
    Layer& layer = sheet.layers.emplace_back(Layer{"Sketch", {}});
    for (const auto& [id, entity] : sketch.entities) {
        // Skipped before convert, so an unusable value in construction geometry does not stop the
        // export.
        if (entity.construction) continue;
        if (auto converted = convert(entity.geo, layer); !converted) return std::unexpected(converted.error());
    }
    return sheet;
}

}  // namespace cad
