/*
 * Sorts a dimension by the values it may take, checks a value against that range, words the solve
 * state and measures how far a sketch reaches. The functions share no state. The class that
 * dimension_value_class returns is the one dimension_range_error takes, so a caller asks for the
 * class first and checks the value second. sketch_extent grows one box over the entities and
 * returns its diagonal.
 */
#include "sketch/dimension_values.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

namespace cad {

namespace {

// The box is held as least x, least y, greatest x, greatest y. A NaN coordinate leaves its sides
// unchanged, because std::min and std::max return their first argument when the comparison is
// false; keep the box as the first argument.
void include_point(double box[4], Vec2 p) {
    box[0] = std::min(box[0], p[0]);
    box[1] = std::min(box[1], p[1]);
    box[2] = std::max(box[2], p[0]);
    box[3] = std::max(box[3], p[1]);
}

// Two opposite corners of the enclosing square are enough: centre (2, 3) with radius 1 adds (1, 2)
// and (3, 4).
void include_disc(double box[4], Vec2 c, double r) {
    include_point(box, {c[0] - r, c[1] - r});
    include_point(box, {c[0] + r, c[1] + r});
}

}  // namespace

std::optional<DimensionValueClass> dimension_value_class(const sketch::Constraint& relation) {
    using namespace sketch;
    if (std::holds_alternative<Radius>(relation)) return DimensionValueClass::Radius;
    if (std::holds_alternative<Diameter>(relation)) return DimensionValueClass::Diameter;
    if (std::holds_alternative<Angle>(relation)) return DimensionValueClass::Angle;
    if (std::holds_alternative<HorizontalDistance>(relation) || std::holds_alternative<VerticalDistance>(relation) ||
        std::holds_alternative<LineDistance>(relation))
        return DimensionValueClass::Offset;
    // Must stay after the tests above, since it takes each dimension left over as a Length, and
    // with that the refusal of zero.
    if (is_dimension(relation)) return DimensionValueClass::Length;
    return std::nullopt;
}

// Expects a finite value: NaN compares false with each bound and would come back as fitting.
std::optional<std::string> dimension_range_error(double value, DimensionValueClass kind) {
    switch (kind) {
        case DimensionValueClass::Radius:
            if (value <= 0.0) return "radius must be greater than zero";
            break;
        case DimensionValueClass::Diameter:
            if (value <= 0.0) return "diameter must be greater than zero";
            break;
        case DimensionValueClass::Angle:
            // Compared in radians though the message speaks of degrees; both ends are accepted, so
            // 0 and pi pass and 3.2 is refused.
            if (value < 0.0 || value > std::numbers::pi) return "angle must be between 0 and 180 degrees";
            break;
        case DimensionValueClass::Length:
            // A driving length of zero collapses what it measures (two points on one another, a
            // line of no length) and silently drops the geometry built on it: refused like a
            // negative one.
            if (value < 0.0) return "length cannot be negative";
            if (value == 0.0) return "length must be greater than zero";
            break;
        case DimensionValueClass::Offset:
            // Zero lines the two up (points over one another, lines on one line): a shape the
            // user asks for. Only a negative value is refused.
            if (value < 0.0) return "length cannot be negative";
            break;
    }
    return std::nullopt;
}

std::string solve_status_sentence(const sketch::ConstraintState& state) {
    if (const auto* under = std::get_if<sketch::UnderConstrained>(&state))
        return fmt::format("the sketch is under defined ({} degree{} of freedom left)", under->dof,
                           under->dof == 1 ? "" : "s");
    if (std::holds_alternative<sketch::FullyConstrained>(state)) return "the sketch is fully defined";
    if (std::holds_alternative<sketch::OverConstrained>(state)) return "the sketch is over defined";
    return "the sketch cannot be solved";
}

std::optional<double> sketch_extent(const sketch::Sketch& sketch) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starts inside out, so that the first point included sets all four sides.
    double box[4] = {inf, inf, -inf, -inf};
    bool any = false;
    for (const auto& [id, entity] : sketch.entities) {
        // Skipped before the flag is set, so a sketch holding just its origin counts as empty.
        if (id == sketch.origin) continue;
        any = true;
        std::visit(
            [&](const auto& g) {
                using T = std::decay_t<decltype(g)>;
                if constexpr (std::is_same_v<T, sketch::Point>) {
                    include_point(box, g.pos);
                } else if constexpr (std::is_same_v<T, sketch::Line>) {
                    include_point(box, g.start);
                    include_point(box, g.end);
                } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                    include_disc(box, g.center, g.radius);
                } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                    // Measured as its full circle, so a quarter arc of radius 5 still fills a 10
                    // by 10 box.
                    include_disc(box, g.center, norm(g.start - g.center));
                } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                    // A circle of the larger half-axis encloses the ellipse at any rotation, at
                    // the price of a looser box.
                    include_disc(box, g.center, std::max(norm(g.major_axis), g.minor_radius));
                } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                    include_point(box, g.start);
                    include_point(box, g.control);
                    include_point(box, g.end);
                } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                    for (Vec2 p : g.control) include_point(box, p);
                } else {
                    include_point(box, g.position);
                    // The text's length is not measured; a square with the text height as its side
                    // stands for it.
                    include_point(box, {g.position[0] + g.height, g.position[1] + g.height});
                }
            },
            entity.geo);
    }
    if (!any) return std::nullopt;
    const double extent = std::hypot(box[2] - box[0], box[3] - box[1]);
    // A lone point has a diagonal of 0 and yields none, as does a box with an infinite side.
    if (!std::isfinite(extent) || !(extent > 1e-9)) return std::nullopt;
    return extent;
}

}  // namespace cad
