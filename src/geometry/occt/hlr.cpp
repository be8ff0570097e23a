// Hidden-line projection. The library computes visibility; around it the result lines are read
// from the computation's data and sampled into view coordinates, sharp edges that only retrace
// the seam of a curved face are dropped, and the hidden parts of silhouettes (which the library
// does not report as such) are found face by face: a face's silhouette as if nothing hid it, less
// what the whole model shows. For faces on cylinders, cones and spheres that silhouette is read
// from the same computation with every edge shown; only other curved faces get a computation of
// their own. Several views of the same shapes are projected side by side, each thread but the
// first on a copy of the shapes of its own.

#include "geometry/occt/hlr.h"

#include <Adaptor3d_CurveOnSurface.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepLib.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_Parabola.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Plane.hxx>
#include <HLRAlgo_EdgeIterator.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_Data.hxx>
#include <HLRBRep_FaceIterator.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <thread>

#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/topology.h"

namespace cad {

namespace {

constexpr double kTol = kHlrTolerance;

bool all_finite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The axes the library's 2D results are expressed in, mapped into the view basis.
struct ProjectorFrame {
    gp_Ax2 placement;
    double xu, yu, xv, yv;  // u = x*xu + y*yu, v = x*xv + y*yv
};

ProjectorFrame projector_frame(const HlrView& view, const ViewBasis& basis) {
    const gp_Ax2 placement(gp_Pnt(view.origin[0], view.origin[1], view.origin[2]),
                           gp_Dir(-basis.normal[0], -basis.normal[1], -basis.normal[2]));
    const gp_Dir xp = placement.XDirection();
    const gp_Dir yp = placement.YDirection();
    const Vec3 x{xp.X(), xp.Y(), xp.Z()};
    const Vec3 y{yp.X(), yp.Y(), yp.Z()};
    return {placement, dot(x, basis.x_axis), dot(y, basis.x_axis), dot(x, basis.y_axis), dot(y, basis.y_axis)};
}

// The rate of change of a view coordinate along the curve, a·x' + b·y' (and its own rate of
// change), at parameter t.
struct AxisRate {
    double a = 0;
    double b = 0;
    double rate(const Adaptor3d_Curve& curve, double t) const {
        gp_Pnt p;
        gp_Vec d1;
        curve.D1(t, p, d1);
        return a * d1.X() + b * d1.Y();
    }
    double change(const Adaptor3d_Curve& curve, double t) const {
        gp_Pnt p;
        gp_Vec d1, d2;
        curve.D2(t, p, d1, d2);
        return a * d2.X() + b * d2.Y();
    }
};

// Where the view coordinate peaks between lo and hi, whose rates have opposite signs: Newton's
// steps kept inside the bracket, halving it where a step would leave it.
double rate_root(const Adaptor3d_Curve& curve, const AxisRate& axis, double lo, double hi) {
    double g_lo = axis.rate(curve, lo);
    double t = 0.5 * (lo + hi);
    for (int i = 0; i < 60; ++i) {
        const double g = axis.rate(curve, t);
        if (g == 0) return t;
        if ((g < 0) == (g_lo < 0)) {
            lo = t;
            g_lo = g;
        } else {
            hi = t;
        }
        if (hi - lo <= 1e-15 * std::max(1.0, std::abs(t))) break;
        const double slope = axis.change(curve, t);
        const double step = slope != 0 ? t - g / slope : lo - 1;
        t = step > lo && step < hi ? step : 0.5 * (lo + hi);
    }
    return t;
}

// A circle or an ellipse on the drawing plane, c + r1 cos t x + r2 sin t y: a view coordinate
// a·X + b·Y along it peaks where its rate, -p sin t + q cos t, is nought, at atan2(q, p) and half a
// turn on, with p = r1 (a x.X + b x.Y) and q = r2 (a y.X + b y.Y).
struct PlaneConic {
    gp_Dir2d x, y;
    double r1 = 0;
    double r2 = 0;
};

// The rate of one view coordinate along a conic, and where it peaks, in closed form.
struct ConicRate {
    double p = 0;
    double q = 0;
    ConicRate(const PlaneConic& conic, const AxisRate& axis)
        : p(conic.r1 * (axis.a * conic.x.X() + axis.b * conic.x.Y())),
          q(conic.r2 * (axis.a * conic.y.X() + axis.b * conic.y.Y())) {}
    double rate(double t) const { return -p * std::sin(t) + q * std::cos(t); }
    // The peak between lo and hi, whose rates have opposite signs: of the peaks half a turn apart,
    // the one in the bracket (none when rounding put it just outside).
    std::optional<double> peak(double lo, double hi) const {
        const double first = std::atan2(q, p);
        const double t = first + std::ceil((lo - first) / std::numbers::pi) * std::numbers::pi;
        if (t >= lo && t <= hi) return t;
        return std::nullopt;
    }
};

// A result curve sampled into view coordinates; fewer than two points when nothing is left of it.
// The points are the library's tangential sampling of the curve, with the points where the curve
// is farthest along either view axis put between them (so that the polyline's box is the curve's,
// and a circle seen end-on spans its diameter); for a straight line they are its two ends, which
// are read directly. On a circle or an ellipse of the drawing plane the peaks are found in closed
// form rather than by Newton's steps on the curve's derivatives.
HlrPolyline curve_polyline(const Adaptor3d_Curve& curve, const ProjectorFrame& frame, bool hidden,
                           const std::optional<PlaneConic>& conic = std::nullopt) {
    auto map = [&](const gp_Pnt& p) {
        return Vec2{p.X() * frame.xu + p.Y() * frame.yu, p.X() * frame.xv + p.Y() * frame.yv};
    };
    const double t0 = curve.FirstParameter();
    const double t1 = curve.LastParameter();
    HlrPolyline line;
    line.hidden = hidden;
    auto add = [&](const gp_Pnt& p) {
        const Vec2 q = map(p);
        if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return;
        if (!line.points.empty()) {
            const Vec2& last = line.points.back();
            const double dx = q[0] - last[0];
            const double dy = q[1] - last[1];
            if (dx * dx + dy * dy <= 1e-18) return;
        }
        line.points.push_back(q);
    };
    if (curve.GetType() == GeomAbs_Line) {
        gp_Pnt p;
        curve.D0(std::min(t0, t1), p);
        add(p);
        curve.D0(std::max(t0, t1), p);
        add(p);
        return line;
    }
    GCPnts_TangentialDeflection sampler(curve, t0, t1, 0.35, 0.05, 2, 1e-9, 1e-7);
    const int n = sampler.NbPoints();
    if (n < 2) {
        line.points = {map(curve.Value(t0)), map(curve.Value(t1))};
        return line;
    }
    line.points.reserve(static_cast<std::size_t>(n) + 4);
    // The tangent turns little from one sample to the next, so each view coordinate peaks at
    // most once between them, where its rate changes sign.
    const std::array<AxisRate, 2> axes{AxisRate{frame.xu, frame.yu}, AxisRate{frame.xv, frame.yv}};
    std::optional<std::array<ConicRate, 2>> conic_rates;
    if (conic) conic_rates.emplace(std::array<ConicRate, 2>{ConicRate(*conic, axes[0]), ConicRate(*conic, axes[1])});
    auto rate = [&](std::size_t i, double t) {
        return conic_rates ? (*conic_rates)[i].rate(t) : axes[i].rate(curve, t);
    };
    auto root = [&](std::size_t i, double lo, double hi) {
        if (conic_rates)
            if (const auto t = (*conic_rates)[i].peak(lo, hi)) return *t;
        return rate_root(curve, axes[i], lo, hi);
    };
    std::array<double, 2> before{};
    for (int k = 1; k <= n; ++k) {
        const double t = sampler.Parameter(k);
        std::array<double, 2> now{rate(0, t), rate(1, t)};
        if (k > 1) {
            const double previous = sampler.Parameter(k - 1);
            std::array<double, 2> peaks{};
            std::size_t count = 0;
            for (std::size_t i = 0; i < 2; ++i)
                if ((before[i] < 0 && now[i] > 0) || (before[i] > 0 && now[i] < 0))
                    peaks[count++] = root(i, previous, t);
            if (count == 2 && peaks[1] < peaks[0]) std::swap(peaks[0], peaks[1]);
            for (std::size_t i = 0; i < count; ++i) add(curve.Value(peaks[i]));
        }
        add(sampler.Value(k));
        before = now;
    }
    return line;
}

// An ellipse on the drawing plane, its points computed as the library's curve on a surface
// computes them (the point of the 2D ellipse, then the plane's point there) without the calls in
// between, and the recent ones kept: the sampler asks again for points it has had, at both ends of
// every span it checks and where the span's farthest point lies. Everything else is the
// library's curve on the plane.
class EllipseOnPlane final : public Adaptor3d_CurveOnSurface {
public:
    EllipseOnPlane(const Handle(Geom2d_Ellipse) & ellipse, double first, double last,
                   const Handle(GeomAdaptor_Surface) & plane, const gp_Ax3& plane_axes)
        : axes_(ellipse->Position()),
          major_(ellipse->MajorRadius()),
          minor_(ellipse->MinorRadius()),
          plane_axes_(plane_axes) {
        keys_.fill(kEmpty);
        Handle(Geom2dAdaptor_Curve) on_plane = new Geom2dAdaptor_Curve();
        on_plane->Load(ellipse, first, last);
        Load(on_plane, plane);
    }

    gp_Pnt Value(const Standard_Real u) const override { return point(u); }

    void D0(const Standard_Real u, gp_Pnt& p) const override { p = point(u); }

    // An ellipse on a plane is smooth throughout: one interval over the whole range, without the
    // merge of the curve's and the surface's intervals.
    Standard_Integer NbIntervals(const GeomAbs_Shape) const override { return 1; }

    void Intervals(TColStd_Array1OfReal& t, const GeomAbs_Shape) const override {
        t(t.Lower()) = FirstParameter();
        t(t.Lower() + 1) = LastParameter();
    }

private:
    static constexpr int kSlotBits = 7;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    static constexpr std::uint64_t kEmpty = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());

    // Kept by the bits of the parameter, one point a slot: a lookup is one comparison. A NaN is
    // neither looked up nor kept, so the empty slots' NaN matches nothing (and their points are
    // never read).
    gp_XYZ point(double u) const {
        const std::uint64_t key = std::bit_cast<std::uint64_t>(u);
        const std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
        const bool keep = !std::isnan(u);
        if (keep && keys_[slot] == key) return {points_[slot][0], points_[slot][1], points_[slot][2]};
        const gp_Pnt2d uv = ElCLib::EllipseValue(u, axes_, major_, minor_);
        const gp_XYZ p = ElSLib::PlaneValue(uv.X(), uv.Y(), plane_axes_).XYZ();
        if (keep) {
            keys_[slot] = key;
            points_[slot] = {p.X(), p.Y(), p.Z()};
        }
        return p;
    }

    gp_Ax22d axes_;
    double major_;
    double minor_;
    gp_Ax3 plane_axes_;
    mutable std::array<std::uint64_t, kSlots> keys_;
    mutable std::array<std::array<double, 3>, kSlots> points_;  // left unset until kept
};

// The kinds of result lines, numbered as the library's result builder numbers them.
enum class LineKind { Outline = 2, Sharp = 5 };

// The result lines of a finished computation, read from its data structure: the same pieces, in
// the same order, as the library's result compounds of that kind hold, without building their
// edges. A piece on a line or a conic is sampled on the curve the library would put in its edge
// (a 2D curve on the drawing plane, over the same parameters); any other piece is made into the
// library's edge and sampled on that.
class ResultLines {
public:
    ResultLines(const Handle(HLRBRep_Algo) & algo, const ProjectorFrame& frame)
        : data_(algo->DataStructure()),
          frame_(frame),
          plane_(new GeomAdaptor_Surface(BRepLib::Plane())),
          plane_axes_(BRepLib::Plane()->Position()) {}

    std::vector<HlrPolyline> lines(LineKind kind, bool visible) {
        std::vector<HlrPolyline> out;
        if (data_.IsNull()) return out;
        out_ = &out;
        visible_ = visible;
        data_->Projector().Scaled(true);
        HLRBRep_Array1OfEData& edges = data_->EDataArray();
        for (int e = 1; e <= data_->NbEdges(); ++e) {
            HLRBRep_EdgeData& ed = edges.ChangeValue(e);
            const bool drawable = ed.Selected() && !ed.Vertical();
            ed.Used(!drawable);
            if (drawable) ed.HideCount(0);
        }
        for (int f = 1; f <= data_->NbFaces(); ++f) face_lines(kind, f);
        if (kind == LineKind::Sharp) {
            // Edges of no face.
            for (int e = 1; e <= data_->NbEdges(); ++e) {
                HLRBRep_EdgeData& ed = edges.ChangeValue(e);
                if (ed.Used()) continue;
                if (!ed.Rg1Line()) edge_lines(e, ed);
                ed.Used(true);
            }
        }
        data_->Projector().Scaled(false);
        out_ = nullptr;
        return out;
    }

private:
    void face_lines(LineKind kind, int f) {
        HLRBRep_FaceIterator it;
        for (it.InitEdge(data_->FDataArray().ChangeValue(f)); it.MoreEdge(); it.NextEdge()) {
            HLRBRep_EdgeData& ed = data_->EDataArray().ChangeValue(it.Edge());
            if (ed.Used()) continue;
            const bool smooth_inside = ed.Rg1Line() && !it.OutLine();
            const bool drawn =
                kind == LineKind::Outline ? it.Internal() : !(it.IsoLine() || it.Internal() || smooth_inside);
            if (drawn) {
                edge_lines(it.Edge(), ed);
                ed.Used(true);
            } else if (smooth_inside) {
                // A smooth edge is left for its other face once before it is given up.
                if (ed.HideCount() > 0) ed.Used(true);
                else ed.HideCount(ed.HideCount() + 1);
            } else {
                ed.Used(true);
            }
        }
    }

    void edge_lines(int e, HLRBRep_EdgeData& ed) {
        HLRAlgo_EdgeIterator it;
        double start = 0;
        double end = 0;
        Standard_ShortReal start_tol = 0;
        Standard_ShortReal end_tol = 0;
        if (visible_) {
            for (it.InitVisible(ed.Status()); it.MoreVisible(); it.NextVisible()) {
                it.Visible(start, start_tol, end, end_tol);
                piece(e, ed.Geometry(), start, end);
            }
        } else {
            for (it.InitHidden(ed.Status()); it.MoreHidden(); it.NextHidden()) {
                it.Hidden(start, start_tol, end, end_tol);
                piece(e, ed.Geometry(), start, end);
            }
        }
    }

    // The curve on the drawing plane of an edge's pieces, made once an edge (an edge's geometry
    // stays as it is while its visibility changes); null for a curve of no closed form.
    const Handle(Geom2d_Curve) & plane_curve(int e, const HLRBRep_Curve& curve) {
        if (plane_curves_.empty()) plane_curves_.resize(static_cast<std::size_t>(data_->NbEdges()) + 1);
        auto& [made, plane_curve] = plane_curves_[static_cast<std::size_t>(e)];
        if (made) return plane_curve;
        made = true;
        switch (curve.GetType()) {
            case GeomAbs_Line: plane_curve = new Geom2d_Line(curve.Line()); break;
            case GeomAbs_Circle: plane_curve = new Geom2d_Circle(curve.Circle()); break;
            case GeomAbs_Ellipse: plane_curve = new Geom2d_Ellipse(curve.Ellipse()); break;
            case GeomAbs_Hyperbola: plane_curve = new Geom2d_Hyperbola(curve.Hyperbola()); break;
            case GeomAbs_Parabola: plane_curve = new Geom2d_Parabola(curve.Parabola()); break;
            default: break;
        }
        return plane_curve;
    }

    void piece(int e, const HLRBRep_Curve& curve, double start, double end) {
        const Handle(Geom2d_Curve)& plane_curve = this->plane_curve(e, curve);
        double p1 = curve.Parameter2d(start);
        double p2 = curve.Parameter2d(end);
        bool in_range = !plane_curve.IsNull();
        if (in_range) {
            // The parameters the library's edge takes: brought into the period of a closed curve,
            // put in increasing order on an open one.
            const double first = plane_curve->FirstParameter();
            const double last = plane_curve->LastParameter();
            if (plane_curve->IsPeriodic()) {
                ElCLib::AdjustPeriodic(first, last, Precision::Confusion(), p1, p2);
            } else {
                if (!(p1 < p2)) std::swap(p1, p2);
                in_range = !(first - p1 > Precision::Confusion() || p2 - last > Precision::Confusion());
            }
        }
        HlrPolyline line;
        if (in_range && curve.GetType() == GeomAbs_Ellipse) {
            const Handle(Geom2d_Ellipse) ellipse = Handle(Geom2d_Ellipse)::DownCast(plane_curve);
            const EllipseOnPlane adaptor(ellipse, p1, p2, plane_, plane_axes_);
            const gp_Ax22d& axes = ellipse->Position();
            line = curve_polyline(
                adaptor, frame_, !visible_,
                PlaneConic{axes.XDirection(), axes.YDirection(), ellipse->MajorRadius(), ellipse->MinorRadius()});
        } else if (in_range) {
            Handle(Geom2dAdaptor_Curve) on_plane = new Geom2dAdaptor_Curve();
            on_plane->Load(plane_curve, p1, p2);
            Adaptor3d_CurveOnSurface adaptor;
            adaptor.Load(on_plane, plane_);
            std::optional<PlaneConic> conic;
            if (const Handle(Geom2d_Circle) circle = Handle(Geom2d_Circle)::DownCast(plane_curve); !circle.IsNull()) {
                const gp_Ax22d& axes = circle->Position();
                conic = PlaneConic{axes.XDirection(), axes.YDirection(), circle->Radius(), circle->Radius()};
            }
            line = curve_polyline(adaptor, frame_, !visible_, conic);
        } else {
            const TopoDS_Edge edge = HLRBRep::MakeEdge(curve, start, end);
            if (edge.IsNull()) return;
            line = curve_polyline(BRepAdaptor_Curve(edge), frame_, !visible_);
        }
        if (line.points.size() >= 2) out_->push_back(std::move(line));
    }

    Handle(HLRBRep_Data) data_;
    const ProjectorFrame& frame_;
    Handle(GeomAdaptor_Surface) plane_;
    std::vector<std::pair<bool, Handle(Geom2d_Curve)>> plane_curves_;
    gp_Ax3 plane_axes_;
    std::vector<HlrPolyline>* out_ = nullptr;
    bool visible_ = true;
};

// A polyline's bounding box, grown by a margin. A line lies within a seam only if its box lies in
// the seam's box grown by the tolerance, so the box test skips the distance test of every seam
// far from the line; the margin of twice the tolerance keeps rounding from skipping a close one.
struct Box2 {
    double lo_x = std::numeric_limits<double>::infinity();
    double lo_y = std::numeric_limits<double>::infinity();
    double hi_x = -std::numeric_limits<double>::infinity();
    double hi_y = -std::numeric_limits<double>::infinity();
    bool holds(const Box2& b) const { return b.lo_x >= lo_x && b.hi_x <= hi_x && b.lo_y >= lo_y && b.hi_y <= hi_y; }
};

Box2 box_of(std::span<const Vec2> points, double margin) {
    Box2 box;
    for (const Vec2& p : points) {
        box.lo_x = std::min(box.lo_x, p[0]);
        box.lo_y = std::min(box.lo_y, p[1]);
        box.hi_x = std::max(box.hi_x, p[0]);
        box.hi_y = std::max(box.hi_y, p[1]);
    }
    box.lo_x -= margin;
    box.lo_y -= margin;
    box.hi_x += margin;
    box.hi_y += margin;
    return box;
}

KernelError construction_failed() { return KernelError::step_failed("HLR algorithm construction"); }

// One hidden-line computation over the given shapes.
KernelResult<Handle(HLRBRep_Algo)> run_hlr(std::span<const TopoDS_Shape* const> shapes, const ProjectorFrame& frame) {
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    if (algo.IsNull()) return std::unexpected(construction_failed());
    for (const TopoDS_Shape* shape : shapes) algo->Add(*shape, 0);
    algo->Projector(HLRAlgo_Projector(frame.placement));
    algo->Update();
    algo->Hide();
    return algo;
}

// A cylinder, a cone or a sphere projects inside its own silhouette, so no part of a face on one
// ever hides that face's silhouette: the face's silhouette alone is the whole of it.
bool cannot_hide_own_silhouette(SurfaceKind kind) {
    return kind == SurfaceKind::Cylinder || kind == SurfaceKind::Cone || kind == SurfaceKind::Sphere;
}

// The silhouettes of the curved faces of a finished computation as if nothing hid them, face by
// face in the computation's face order: each face's own outline edges, whole. The computation's
// visibility is spent afterwards (every edge is shown). Edges inside planar faces, which the
// library reports with the outlines, are left out.
std::vector<HlrPolyline> unhidden_curved_silhouettes(const Handle(HLRBRep_Algo) & algo, ResultLines& results) {
    algo->ShowAll();
    Handle(HLRBRep_Data) data = algo->DataStructure();
    if (data.IsNull()) return {};
    TopTools_IndexedMapOfShape& faces = data->FaceMap();
    for (int f = 1; f <= data->NbFaces(); ++f) {
        if (f > faces.Extent() || face_surface_kind(TopoDS::Face(faces(f))) != SurfaceKind::Plane) continue;
        HLRBRep_FaceIterator edges;
        for (edges.InitEdge(data->FDataArray().ChangeValue(f)); edges.MoreEdge(); edges.NextEdge()) {
            if (edges.Internal()) data->EDataArray().ChangeValue(edges.Edge()).Status().HideAll();
        }
    }
    return results.lines(LineKind::Outline, true);
}

using SeamSet = std::shared_ptr<const std::vector<SeamPolyline>>;

// One view of the shapes: the sharp and outline lines of one computation over them, less the
// sharp lines that retrace a curved face's seam, and the hidden parts of the curved faces'
// silhouettes. Reads only the shapes and seams it is given and builds its own computations, so
// views of shapes that share nothing run side by side.
KernelResult<std::vector<HlrPolyline>> project_view(std::span<const TopoDS_Shape> shapes,
                                                    std::span<const SeamSet> seam_sets, const HlrView& view,
                                                    const ViewBasis& basis) {
    const ProjectorFrame frame = projector_frame(view, basis);
    std::vector<const TopoDS_Shape*> pointers;
    pointers.reserve(shapes.size());
    for (const TopoDS_Shape& shape : shapes) pointers.push_back(&shape);
    auto algo = run_hlr(pointers, frame);
    if (!algo) return std::unexpected(algo.error());
    ResultLines results(*algo, frame);
    std::vector<HlrPolyline> sharp = results.lines(LineKind::Sharp, true);
    for (HlrPolyline& line : results.lines(LineKind::Sharp, false)) sharp.push_back(std::move(line));
    const std::vector<HlrPolyline> outlines = results.lines(LineKind::Outline, true);

    std::vector<TopoDS_Shape> curved;
    bool quadrics_only = true;
    for (const TopoDS_Shape& shape : shapes) {
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        for (int i = 1; i <= faces.Extent(); ++i) {
            const SurfaceKind kind = face_surface_kind(TopoDS::Face(faces(i)));
            if (kind == SurfaceKind::Plane) continue;
            curved.push_back(faces(i));
            quadrics_only = quadrics_only && cannot_hide_own_silhouette(kind);
        }
    }
    const bool silhouettes = !curved.empty() && curved.size() <= kHlrMaxSilhouetteFaces;
    const bool shared_silhouettes = silhouettes && quadrics_only;
    // Taken last: it spends the computation's visibility.
    const std::vector<HlrPolyline> unhidden =
        shared_silhouettes ? unhidden_curved_silhouettes(*algo, results) : std::vector<HlrPolyline>();

    // Sharp lines that only retrace the seam of a curved face are not edges of the part.
    std::vector<std::vector<Vec2>> seams;
    std::vector<Box2> seam_boxes;
    for (const SeamSet& kept : seam_sets) {
        for (const SeamPolyline& seam : *kept) {
            if (!(std::abs(dot(seam.normal, basis.normal)) > 0.001)) continue;
            std::vector<Vec2> projected;
            projected.reserve(seam.points.size());
            for (const Vec3& p : seam.points) {
                const Vec3 d = p - view.origin;
                projected.push_back({dot(d, basis.x_axis), dot(d, basis.y_axis)});
            }
            const auto lengths = polyline_lengths(projected);
            if (!lengths.empty() && lengths.back() > kTol) {
                seam_boxes.push_back(box_of(projected, 2 * kTol));
                seams.push_back(std::move(projected));
            }
        }
    }
    std::vector<HlrPolyline> result;
    result.reserve(sharp.size() + outlines.size());
    for (HlrPolyline& line : sharp) {
        const Box2 box = box_of(line.points, 0.0);
        bool on_seam = false;
        for (std::size_t k = 0; k < seams.size() && !on_seam; ++k) {
            on_seam = seam_boxes[k].holds(box) && polyline_lies_within(line.points, seams[k], kTol);
        }
        if (!on_seam) result.push_back(std::move(line));
    }

    result.insert(result.end(), outlines.begin(), outlines.end());
    if (!silhouettes) return result;
    auto add_hidden_pieces = [&](const std::vector<HlrPolyline>& own_silhouettes) {
        for (const HlrPolyline& own : own_silhouettes) {
            for (HlrPolyline& piece : hidden_silhouette_pieces(own.points, outlines))
                result.push_back(std::move(piece));
        }
    };
    if (shared_silhouettes) {
        add_hidden_pieces(unhidden);
        return result;
    }
    for (const TopoDS_Shape& face : curved) {
        const TopoDS_Shape* one[] = {&face};
        auto alone = run_hlr(one, frame);
        if (!alone) return std::unexpected(alone.error());
        add_hidden_pieces(ResultLines(*alone, frame).lines(LineKind::Outline, true));
    }
    return result;
}

KernelResult<ViewBasis> checked_view_basis(const HlrView& view) {
    if (!all_finite(view.origin) || !all_finite(view.x_direction) || !all_finite(view.view_direction) ||
        !(norm(view.view_direction) >= 1e-12)) {
        return std::unexpected(KernelError::invalid_input(
            "HLR view origin and directions must be finite, with a non-zero view direction"));
    }
    const auto basis = orthonormal_view_frame(view);
    if (!basis) {
        return std::unexpected(
            KernelError::invalid_input("HLR view x direction must not be parallel to view direction"));
    }
    return *basis;
}

// The stored shapes to project, and their seams.
struct ProjectedShapes {
    std::vector<TopoDS_Shape> copies;
    std::vector<SeamSet> seam_sets;
};

// The shapes are copied (sharing their topology) under the store lock and projected without it:
// a projection takes tens of milliseconds, and a release or a described topology asked for on
// another thread meanwhile waits only for the copies. A shape released meanwhile lives on in its
// copy until the projection ends. The seams kept of earlier projections come along; the others
// are left null for find_seams.
KernelResult<ProjectedShapes> stored_copies(OcctKernel::Impl& impl, const std::vector<ShapeHandle>& handles) {
    ProjectedShapes shapes;
    shapes.copies.reserve(handles.size());
    shapes.seam_sets.reserve(handles.size());
    StoreView store(impl);
    for (ShapeHandle handle : handles) {
        auto stored = store.get(handle);
        if (!stored) return std::unexpected(stored.error());
        shapes.copies.push_back(**stored);
        const auto kept = impl.seam_lines.find(handle.raw());
        shapes.seam_sets.push_back(kept != impl.seam_lines.end() ? kept->second : nullptr);
    }
    return shapes;
}

// The seams of the shapes that had none kept, found now; true when any was.
bool find_seams(ProjectedShapes& shapes) {
    bool found = false;
    for (std::size_t i = 0; i < shapes.copies.size(); ++i) {
        if (shapes.seam_sets[i]) continue;
        shapes.seam_sets[i] = std::make_shared<const std::vector<SeamPolyline>>(seam_polylines(shapes.copies[i]));
        found = true;
    }
    return found;
}

// Kept for the other views of the shapes that are still stored (a released one's seams would
// never be asked for again).
void keep_seams(OcctKernel::Impl& impl, const std::vector<ShapeHandle>& handles, const ProjectedShapes& shapes) {
    const PoisonGuard guard(impl.store_lock);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (impl.shapes.contains(handles[i].raw())) impl.seam_lines.try_emplace(handles[i].raw(), shapes.seam_sets[i]);
    }
}

// The shapes again with geometry of their own: a computation on one thread then shares no
// topology or curve with a computation on another.
std::vector<TopoDS_Shape> deep_copies(std::span<const TopoDS_Shape> shapes) {
    std::vector<TopoDS_Shape> copies;
    copies.reserve(shapes.size());
    for (const TopoDS_Shape& shape : shapes) {
        BRepBuilderAPI_Copy copy(shape, Standard_True, Standard_False);
        if (!copy.IsDone()) throw Standard_Failure("shape copy for a projection");
        copies.push_back(copy.Shape());
    }
    return copies;
}

}  // namespace

KernelResult<std::vector<HlrPolyline>> OcctKernel::hlr_project(ShapeHandle shape, const HlrView& view) {
    return hlr_project_many({shape}, view);
}

KernelResult<std::vector<HlrPolyline>> OcctKernel::hlr_project_many(const std::vector<ShapeHandle>& handles,
                                                                    const HlrView& view) {
    if (handles.empty()) return std::vector<HlrPolyline>{};
    PoisonGuard occt(impl_->occt_lock);
    const auto basis = checked_view_basis(view);
    if (!basis) return std::unexpected(basis.error());
    auto shapes = stored_copies(*impl_, handles);
    if (!shapes) return std::unexpected(shapes.error());
    bool seams_found = false;
    auto lines = occt_guarded("hidden-line projection", [&]() -> KernelResult<std::vector<HlrPolyline>> {
        seams_found = find_seams(*shapes);
        return project_view(shapes->copies, shapes->seam_sets, view, *basis);
    });
    if (seams_found) keep_seams(*impl_, handles, *shapes);
    return lines;
}

KernelResult<std::vector<std::vector<HlrPolyline>>> OcctKernel::hlr_project_views(
    const std::vector<ShapeHandle>& handles, const std::vector<HlrView>& views) {
    std::vector<std::vector<HlrPolyline>> out(views.size());
    if (handles.empty() || views.empty()) return out;
    PoisonGuard occt(impl_->occt_lock);
    std::vector<ViewBasis> bases;
    bases.reserve(views.size());
    for (const HlrView& view : views) {
        auto basis = checked_view_basis(view);
        if (!basis) return std::unexpected(basis.error());
        bases.push_back(*basis);
    }
    auto shapes = stored_copies(*impl_, handles);
    if (!shapes) return std::unexpected(shapes.error());
    bool seams_found = false;
    std::vector<std::optional<KernelResult<std::vector<HlrPolyline>>>> results(views.size());
    auto prepared = occt_guarded("hidden-line projection", [&]() -> KernelStatus {
        seams_found = find_seams(*shapes);
        // Made before the threads start: the library makes its drawing plane on first use.
        BRepLib::Plane();
        return {};
    });
    if (!prepared) return std::unexpected(prepared.error());
    // The views side by side, each worker after the first on a copy of its own: the library's
    // hidden-line computation is not known to be safe beside another one reading the same
    // shapes. The kernel lock stays held here, so nothing else works on the stored shapes
    // meanwhile.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, views.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> thrown(workers);
    auto work = [&](std::size_t worker) {
        try {
            std::optional<std::vector<TopoDS_Shape>> own;
            for (std::size_t i = next++; i < views.size(); i = next++) {
                results[i] = occt_guarded("hidden-line projection", [&]() -> KernelResult<std::vector<HlrPolyline>> {
                    if (worker == 0) return project_view(shapes->copies, shapes->seam_sets, views[i], bases[i]);
                    if (!own) own = deep_copies(shapes->copies);
                    return project_view(*own, shapes->seam_sets, views[i], bases[i]);
                });
            }
        } catch (...) {
            thrown[worker] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers - 1);
        for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work, w);
        work(0);
    }
    for (const std::exception_ptr& e : thrown)
        if (e) std::rethrow_exception(e);
    if (seams_found) keep_seams(*impl_, handles, *shapes);
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!*results[i]) return std::unexpected(results[i]->error());
        out[i] = std::move(**results[i]);
    }
    return out;
}

}  // namespace cad
