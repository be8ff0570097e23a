#pragma once
// The planar input geometry of the sketch-based kernel operations: a profile is a set of closed
// contours of 2D curve segments lying in one plane. Contours carry no orientation and no
// outer/hole role; each operation assigns the roles itself. Lengths in millimetres, angles in
// radians.

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/vec.h"

namespace cad {

// A placed 2D frame: (u, v) is origin + u*x_axis + v*y_axis. The axes are used as stored, so
// producers give unit, perpendicular axes.
struct Plane {
    Vec3 origin{0, 0, 0};
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};

    Vec3 to_3d(const Vec2& p) const { return origin + x_axis * p[0] + y_axis * p[1]; }
    // x_axis x y_axis, normalised (unchanged when zero).
    Vec3 normal() const { return normalized(cross(x_axis, y_axis)); }

    static Plane xy() { return {}; }
    friend bool operator==(const Plane&, const Plane&) = default;
};

// One segment of a contour. Limits (spline point counts, positive radii, ...) are enforced when
// the segment becomes a kernel edge; sampling accepts any values.
struct CurveSeg {
    // Interpolating curve through the points in order (2..32 points, open).
    struct Spline {
        std::vector<Vec2> points;
        friend bool operator==(const Spline&, const Spline&) = default;
    };
    struct Line {
        Vec2 start{0, 0};
        Vec2 end{0, 0};
        friend bool operator==(const Line&, const Line&) = default;
    };
    // Counter-clockwise from start to end around center; the radius is |start - center|.
    struct Arc {
        Vec2 center{0, 0};
        Vec2 start{0, 0};
        Vec2 end{0, 0};
        friend bool operator==(const Arc&, const Arc&) = default;
    };
    // A full circle; must be alone in its contour.
    struct Circle {
        Vec2 center{0, 0};
        double radius = 0.0;
        friend bool operator==(const Circle&, const Circle&) = default;
    };
    // A full ellipse; major_axis runs from the centre to a major vertex, the minor axis is it
    // turned by +90 degrees with length minor_radius. Must be alone in its contour.
    struct Ellipse {
        Vec2 center{0, 0};
        Vec2 major_axis{1, 0};
        double minor_radius = 0.0;
        friend bool operator==(const Ellipse&, const Ellipse&) = default;
    };
    // Rational quadratic Bezier arc from start to end with control point and weight > 0.
    struct Conic {
        Vec2 start{0, 0};
        Vec2 control{0, 0};
        Vec2 end{0, 0};
        double weight = 1.0;
        friend bool operator==(const Conic&, const Conic&) = default;
    };

    using Variant = std::variant<Spline, Line, Arc, Circle, Ellipse, Conic>;
    Variant geo;

    // Defined in profile.cpp: inline, each of them makes every unit that sees a profile
    // instantiate the variant's converting constructor again.
    CurveSeg();
    CurveSeg(Spline s);
    CurveSeg(Line s);
    CurveSeg(Arc s);
    CurveSeg(Circle s);
    CurveSeg(Ellipse s);
    CurveSeg(Conic s);

    template <class T>
    const T* as() const {
        return std::get_if<T>(&geo);
    }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(geo);
    }

    friend bool operator==(const CurveSeg&, const CurveSeg&) = default;
};

// A closed loop, segment after segment (the end of each is the start of the next).
struct Contour {
    std::vector<CurveSeg> segments;
    friend bool operator==(const Contour&, const Contour&) = default;
};

struct Profile {
    std::vector<Contour> contours;
    Plane plane;
    friend bool operator==(const Profile&, const Profile&) = default;
};

// Identifies a contour of a sketch again after the sketch was edited.
struct ContourFingerprint {
    Vec2 centroid{0, 0};
    double area = 0.0;
    friend bool operator==(const ContourFingerprint&, const ContourFingerprint&) = default;
};

// One step of a stepped section line.
struct SectionStep {
    double at = 0.0;      // position along the cutting line where the step takes effect
    double offset = 0.0;  // offset of the section plane from there on
    friend bool operator==(const SectionStep&, const SectionStep&) = default;
};

// A profile of one contour holding one circle. The radius is checked when the wire is built.
Profile circle_profile(const Plane& plane, Vec2 center, double radius);

// (first point, last point) of a contour used as an open chain; absent when the contour is
// empty, starts or ends with a circle or an ellipse, or that end's spline has no points.
std::optional<std::pair<Vec2, Vec2>> contour_endpoints(const Contour& contour);

}  // namespace cad
