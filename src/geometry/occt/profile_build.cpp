/*
 * Turns sketch contours in a plane into library edges, wires and faces. build_contour_wire takes a
 * lone circle or ellipse straight to a closed one-edge wire; other contours go segment by segment
 * through build_segment_edge, are joined in order and counted afterwards. Lines, arcs and circles
 * become exact curves, while conics, ellipses and splines pass through build_interpolated_edge as
 * B-splines through points. Input checks stand outside occt_guarded, so bad input gets its own
 * text and a library failure gets the label of its step. No lock is taken here: the caller holds
 * the process-wide one.
 */
#include "geometry/occt/profile_build.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>

#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "cad_core/format.h"
#include "geometry/contour.h"
#include "geometry/occt/occt_store.h"

namespace cad {

namespace {

// Including op_support.h here would bring in a second to_pnt with the same signature and make the
// call in build_interpolated_edge ambiguous.
gp_Pnt to_pnt(const Vec3& p) { return gp_Pnt(p[0], p[1], p[2]); }

// Returns a bare std::unexpected, which converts to a KernelResult of an edge or of a wire alike.
std::unexpected<KernelError> invalid(std::string text) {
    return std::unexpected(KernelError::invalid_input(std::move(text)));
}

bool finite2(const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// The length is measured after mapping to 3D, so the 1e-9 limit applies to the points the library
// receives.
KernelResult<TopoDS_Edge> line_edge(const Plane& plane, const CurveSeg::Line& line) {
    const Vec3 a = plane.to_3d(line.start);
    const Vec3 b = plane.to_3d(line.end);
    if (norm(b - a) < 1e-9) return invalid("degenerate line segment");
    return occt_guarded("build line edge", [&]() -> KernelResult<TopoDS_Edge> {
        BRepBuilderAPI_MakeEdge make(to_pnt(a), to_pnt(b));
        if (!make.IsDone()) return std::unexpected(KernelError::step_failed("build line edge"));
        return make.Edge();
    });
}

// Runs counter-clockwise in plane coordinates from start to end. The radius comes from the start
// point alone; the end gives an angle and its own position, and the final circle is the one
// through start, middle and end.
KernelResult<TopoDS_Edge> arc_edge(const Plane& plane, const CurveSeg::Arc& arc) {
    if (norm(arc.end - arc.start) < 1e-9) return invalid("degenerate arc: start == end");
    const Vec2 rs = arc.start - arc.center;
    const double r = norm(rs);
    if (r < 1e-9) return invalid("degenerate arc: zero radius");
    const Vec2 re = arc.end - arc.center;
    const double a0 = std::atan2(rs[1], rs[0]);
    double a1 = std::atan2(re[1], re[0]);
    // Lifts the end angle above the start angle so that the sweep is positive. From 90 to 0
    // degrees, the end becomes 360, the middle 225 and the arc covers 270 degrees; without the
    // turn the middle would fall at 45, on the wrong side.
    if (a1 <= a0 + 1e-12) a1 += 2.0 * std::numbers::pi;
    const double mid_angle = a0 + (a1 - a0) * 0.5;
    const Vec2 mid = arc.center + Vec2{std::cos(mid_angle), std::sin(mid_angle)} * r;
    const Vec3 s3 = plane.to_3d(arc.start);
    const Vec3 m3 = plane.to_3d(mid);
    const Vec3 e3 = plane.to_3d(arc.end);
    // The cross product's length is chord times the middle's height above it. At radius 1 and a
    // sweep of 0.001 that is about 0.001 * 1.25e-7 = 1.25e-10, so the arc is refused as too flat
    // to define a circle. An end in the same direction as the start but at another distance is
    // caught here too.
    if (norm(cross(e3 - s3, m3 - s3)) < 1e-9) return invalid("degenerate arc: collinear points");
    return occt_guarded("build arc edge", [&]() -> KernelResult<TopoDS_Edge> {
        GC_MakeArcOfCircle make(to_pnt(s3), to_pnt(m3), to_pnt(e3));
        if (!make.IsDone()) return std::unexpected(KernelError::step_failed("build arc edge"));
        Handle(Geom_Curve) curve(make.Value());
        // The curve is already trimmed, so the edge takes its ends from it and needs no
        // parameters.
        BRepBuilderAPI_MakeEdge edge(curve);
        if (!edge.IsDone()) return std::unexpected(KernelError::step_failed("build arc edge"));
        return edge.Edge();
    });
}

KernelResult<TopoDS_Edge> conic_edge(const Plane& plane, const CurveSeg::Conic& conic) {
    // Must precede the comparisons below: a NaN weight or distance compares false and would pass
    // them.
    if (!finite2(conic.start) || !finite2(conic.control) || !finite2(conic.end) || !std::isfinite(conic.weight)) {
        return invalid("conic points and weight must be finite");
    }
    if (conic.weight <= 0.0) return invalid("conic weight must be positive");
    if (norm(conic.end - conic.start) < 1e-9) return invalid("degenerate conic: start == end");
    // The edge meets the conic at the sampled points and approximates it between them.
    return build_interpolated_edge(plane, conic_polyline(conic.start, conic.control, conic.end, conic.weight, 32),
                                   false);
}

KernelResult<TopoDS_Edge> spline_edge(const Plane& plane, const CurveSeg::Spline& spline) {
    const auto& pts = spline.points;
    if (pts.size() < 2 || pts.size() > 32) return invalid("spline needs 2..=32 interpolation points");
    for (const Vec2& p : pts) {
        if (!finite2(p)) return invalid("spline interpolation points must be finite");
    }
    // Compares the two ends, then each neighbouring pair, stopping at the first match. Equal
    // points that are neither neighbours nor the two ends are let through, so a spline may cross
    // itself.
    bool duplicate = norm(pts.back() - pts.front()) < 1e-9;
    for (std::size_t i = 1; i < pts.size() && !duplicate; ++i) duplicate = norm(pts[i] - pts[i - 1]) < 1e-9;
    if (duplicate) return invalid("closed or duplicate-point spline is unsupported");
    return build_interpolated_edge(plane, pts, false);
}

// Wraps a single closed edge into a wire.
KernelResult<TopoDS_Wire> single_edge_wire(const TopoDS_Edge& edge, const char* label) {
    // One label serves both ways of failing, so an exception and an unfinished builder read the
    // same to the caller.
    return occt_guarded(label, [&]() -> KernelResult<TopoDS_Wire> {
        BRepBuilderAPI_MakeWire make;
        make.Add(edge);
        make.Build();
        if (!make.IsDone()) return std::unexpected(KernelError::step_failed(label));
        return make.Wire();
    });
}

KernelResult<TopoDS_Wire> circle_wire(const Plane& plane, const CurveSeg::Circle& circle) {
    // Written as a negated comparison so that a NaN radius is refused as well.
    if (!(circle.radius > 0.0)) return invalid("circle radius must be positive");
    if (circle.radius < 1e-6) {
        return invalid(
            fmt::format("circle radius {} is below the modelling resolution (must be >= 1e-6 mm)", num(circle.radius)));
    }
    auto edge = occt_guarded("build circle edge", [&]() -> KernelResult<TopoDS_Edge> {
        // The normal x cross y makes the circle run counter-clockwise in the plane, as arcs do.
        // The library picks the X direction itself, so nothing may rely on where the circle's
        // start vertex lies.
        const gp_Ax2 axis = make_axis_placement(plane.to_3d(circle.center), cross(plane.x_axis, plane.y_axis));
        BRepBuilderAPI_MakeEdge make(gp_Circ(axis, circle.radius));
        if (!make.IsDone()) return std::unexpected(KernelError::step_failed("build circle edge"));
        return make.Edge();
    });
    if (!edge) return std::unexpected(edge.error());
    return single_edge_wire(*edge, "build circle wire");
}

KernelResult<TopoDS_Wire> ellipse_wire(const Plane& plane, const CurveSeg::Ellipse& ellipse) {
    // The axis vector carries both direction and size: its length is the major radius.
    const double major = norm(ellipse.major_axis);
    if (ellipse.minor_radius <= 0.0 || major == 0.0) {
        return invalid("ellipse major axis and minor radius must be positive");
    }
    if (ellipse.minor_radius < 1e-6 || major < 1e-6) {
        return invalid(fmt::format("ellipse radii {} / {} are below the modelling resolution (must be >= 1e-6 mm)",
                                   num(major), num(ellipse.minor_radius)));
    }
    auto edge = build_interpolated_edge(
        plane, ellipse_polyline(ellipse.center, ellipse.major_axis, ellipse.minor_radius, 64), true);
    if (!edge) return std::unexpected(edge.error());
    return single_edge_wire(*edge, "build ellipse wire");
}

}  // namespace

// `d` may have any length except zero, since it is divided by that length: (0, 0, 2) gives (0, 0,
// 1).
gp_Ax2 make_axis_placement(const Vec3& p, const Vec3& d) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return gp_Ax2(gp_Pnt(p[0], p[1], p[2]), gp_Dir(d[0] / len, d[1] / len, d[2] / len));
}

// With `periodic` the library closes the curve smoothly back to the first point, so `points` must
// not repeat that point at the end.
KernelResult<TopoDS_Edge> build_interpolated_edge(const Plane& plane, const std::vector<Vec2>& points, bool periodic) {
    return occt_guarded("interpolate curve", [&]() -> KernelResult<TopoDS_Edge> {
        Handle(TColgp_HArray1OfPnt) array = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The library's array is numbered from 1, hence the shift: points[0] goes to place 1.
            array->SetValue(static_cast<int>(i) + 1, to_pnt(plane.to_3d(points[i])));
        }
        GeomAPI_Interpolate interpolate(array, periodic ? Standard_True : Standard_False, 1e-7);
        interpolate.Perform();
        if (!interpolate.IsDone() || interpolate.Curve().IsNull()) {
            return std::unexpected(KernelError::step_failed("interpolate curve"));
        }
        Handle(Geom_Curve) curve(interpolate.Curve());
        // The nested guard gives edge building its own label and checks again for a stopped job
        // after the interpolation. Its error comes back as a value, so the outer guard passes it
        // on unchanged.
        return occt_guarded("build interpolated edge", [&]() -> KernelResult<TopoDS_Edge> {
            BRepBuilderAPI_MakeEdge make(curve);
            if (!make.IsDone()) return std::unexpected(KernelError::step_failed("build interpolated edge"));
            return make.Edge();
        });
    });
}

KernelResult<TopoDS_Edge> build_segment_edge(const Plane& plane, const CurveSeg& segment) {
    return std::visit(
        [&](const auto& s) -> KernelResult<TopoDS_Edge> {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, CurveSeg::Line>) {
                return line_edge(plane, s);
            } else if constexpr (std::is_same_v<T, CurveSeg::Arc>) {
                return arc_edge(plane, s);
            } else if constexpr (std::is_same_v<T, CurveSeg::Circle>) {
                // Circles and ellipses are closed by themselves and have no ends to join to a
                // neighbour; build_contour_wire handles the lone ones before coming here.
                return invalid("a Circle segment must be the sole segment of its contour");
            } else if constexpr (std::is_same_v<T, CurveSeg::Ellipse>) {
                return invalid("an Ellipse segment must be the sole segment of its contour");
            } else if constexpr (std::is_same_v<T, CurveSeg::Conic>) {
                return conic_edge(plane, s);
            } else {
                // Takes whatever alternative is left, so a new segment kind needs its own branch
                // above.
                return spline_edge(plane, s);
            }
        },
        segment.geo);
}

KernelResult<TopoDS_Wire> build_contour_wire(const Plane& plane, const Contour& contour) {
    if (contour.segments.empty()) return invalid("contour has no segments");
    if (contour.segments.size() == 1) {
        if (const auto* c = contour.segments.front().as<CurveSeg::Circle>()) return circle_wire(plane, *c);
        if (const auto* e = contour.segments.front().as<CurveSeg::Ellipse>()) return ellipse_wire(plane, *e);
    }
    std::vector<TopoDS_Edge> edges;
    edges.reserve(contour.segments.size());
    for (const CurveSeg& seg : contour.segments) {
        auto edge = build_segment_edge(plane, seg);
        if (!edge) return std::unexpected(edge.error());
        edges.push_back(*edge);
    }
    auto wire = occt_guarded("build wire", [&]() -> KernelResult<TopoDS_Wire> {
        BRepBuilderAPI_MakeWire make;
        // Each edge has to touch what was joined before it, so the segments must come in chain
        // order.
        for (const TopoDS_Edge& e : edges) make.Add(e);
        make.Build();
        if (!make.IsDone()) return std::unexpected(KernelError::step_failed("build wire"));
        return make.Wire();
    });
    if (!wire) return wire;
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(*wire, TopAbs_EDGE, map);
    const auto joined = static_cast<std::size_t>(map.Extent());
    // Counts the distinct edges that really went into the wire: with 3 found for 4 segments the
    // contour is refused instead of losing a side. This shows that the edges are connected, not
    // that the contour is closed.
    if (joined != contour.segments.size()) {
        return invalid(
            fmt::format("profile wire is not connected: {} of {} edges joined", joined, contour.segments.size()));
    }
    return wire;
}

KernelResult<TopoDS_Face> build_face_from_wire(const TopoDS_Wire& wire) {
    return occt_guarded("build face", [&]() -> KernelResult<TopoDS_Face> {
        // False lifts the library's demand for a plane, so a wire lying on another surface it can
        // find is accepted too.
        BRepBuilderAPI_MakeFace make(wire, Standard_False);
        make.Build();
        if (!make.IsDone()) return std::unexpected(KernelError::step_failed("build face"));
        return make.Face();
    });
}

}  // namespace cad
