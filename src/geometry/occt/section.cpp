// Section cuts: the body minus a solid covering the discarded side, either an axis-aligned
// half-space box (plane cuts) or a prism over a stepped outline (stepped cuts). Both solids are
// sized from the body's sampled box with a generous margin so they always reach past the body.
// The cut looks at the calling thread's job like every Boolean: a section view's clip given up
// as the plane moves on ends there (KernelError::stopped()).

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/job_progress.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/profile_build.h"

namespace cad {

namespace {

std::unexpected<KernelError> invalid(const char* text) { return std::unexpected(KernelError::invalid_input(text)); }

double margin_for(double extent) { return 2.0 * std::max(extent, 10.0); }

// The cut of the body by the tool; none when nothing with edges remains. Given `history`, the
// body's faces are traced into the cut too: the cut is kept as the algorithm made it, so its
// faces are the history's own, looked up, not matched, as the plane moves and the cut is made
// again.
KernelResult<std::optional<TopoDS_Shape>> cut_keep(const TopoDS_Shape& body, const TopoDS_Shape& tool,
                                                   const char* label, ShapeHistory* history = nullptr) {
    JobRange job;
    BRepAlgoAPI_Cut cut(body, tool, job.range());
    if (job.stopped()) return std::unexpected(KernelError::stopped());
    if (!cut.IsDone()) return std::unexpected(KernelError::step_failed(label));
    TopoDS_Shape result = cut.Shape();
    if (!edge_sampled_bounds(result)) return std::optional<TopoDS_Shape>{};
    if (history) {
        // Without the history no face of the cut could be told from a cap.
        Handle(BRepTools_History) traced = cut.History();
        if (traced.IsNull()) return std::unexpected(KernelError::step_failed("section cut history"));
        *history = operand_history_by_identity(body, result, traced);
    }
    return std::optional<TopoDS_Shape>{std::move(result)};
}

// A unit vector, or none when the vector cannot be normalised.
std::optional<Vec3> unit_or_none(const Vec3& v) {
    const double length = norm(v);
    const double inverse = 1.0 / length;
    if (!std::isfinite(inverse) || !(inverse > 0.0)) return std::nullopt;
    const Vec3 u = v * inverse;
    if (!(dot(u, u) >= 1e-12)) return std::nullopt;
    return u;
}

}  // namespace

namespace {

// The box covering the side of the plane the cut discards, reaching past the body on every
// other side. Only planes within about 0.08 degrees of an XY, YZ or ZX plane are taken.
KernelResult<TopoDS_Shape> half_space_box(const TopoDS_Shape& body, const Plane& plane, bool flip) {
    const Vec3 raw = cross(plane.x_axis, plane.y_axis);
    const Vec3 n = raw * (1.0 / norm(raw));
    int k = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::abs(n[i]) >= std::abs(n[k])) k = i;
    }
    if (!(std::abs(n[k]) >= 0.999999)) {
        return std::unexpected(
            KernelError::unsupported("section view currently supports only XY/YZ/ZX reference planes"));
    }
    const auto bounds = edge_sampled_bounds(body);
    if (!bounds) return invalid("cannot section a shape without a bounding box");
    double extent = 0.0;
    for (int i = 0; i < 3; ++i) extent = std::max(extent, bounds->max[i] - bounds->min[i]);
    const double m = margin_for(extent);
    Vec3 lo = bounds->min - Vec3{m, m, m};
    Vec3 hi = bounds->max + Vec3{m, m, m};
    const double c = plane.origin[k];
    const double s = flip ? n[k] : -n[k];
    if (s > 0) {
        lo[k] = c;
        hi[k] = std::max(bounds->max[k] + m, c + m);
    } else {
        lo[k] = std::min(bounds->min[k] - m, c - m);
        hi[k] = c;
    }
    const Vec3 size = hi - lo;
    if (!(size[0] > 1e-9 && size[1] > 1e-9 && size[2] > 1e-9)) {
        return invalid("section half-space box has a degenerate extent");
    }
    BRepPrimAPI_MakeBox box(to_pnt(lo), size[0], size[1], size[2]);
    box.Build();
    if (!box.IsDone()) return std::unexpected(KernelError::step_failed("section half-space box"));
    return box.Shape();
}

// The stored body cut by the plane, kept the side `flip` chooses, stored in its turn; none when
// nothing with edges remains.
KernelResult<std::optional<ShapeHandle>> section_cut_stored(OcctKernel& kernel, OcctKernel::Impl& impl,
                                                            ShapeHandle body_handle, const Plane& plane, bool flip,
                                                            ShapeHistory* history = nullptr) {
    PoisonGuard occt(impl.occt_lock);
    StoreView store(impl);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;
    auto cut = occt_guarded("section cut", [&]() -> KernelResult<std::optional<TopoDS_Shape>> {
        auto box = half_space_box(body, plane, flip);
        if (!box) return std::unexpected(box.error());
        return cut_keep(body, *box, "section cut", history);
    });
    if (!cut) return std::unexpected(cut.error());
    if (!*cut) return std::optional<ShapeHandle>{};
    store.release();
    return std::optional<ShapeHandle>{OcctKernelAccess::insert_shape(kernel, std::move(**cut))};
}

}  // namespace

KernelResult<std::optional<ShapeHandle>> OcctKernel::section_cut_raw(ShapeHandle body_handle, const Plane& plane,
                                                                     bool flip) {
    return section_cut_stored(*this, *impl_, body_handle, plane, flip);
}

KernelResult<BooleanOutcome> OcctKernel::section_cut_with_report(ShapeHandle body_handle, const Plane& plane,
                                                                 bool flip) {
    ShapeHistory history;
    auto cut = section_cut_stored(*this, *impl_, body_handle, plane, flip, &history);
    if (!cut) return std::unexpected(cut.error());
    if (!*cut) return std::unexpected(KernelError::operation_failed("section removed the entire body"));
    BooleanOutcome outcome;
    outcome.result = **cut;
    outcome.body = std::move(history);
    return outcome;
}

KernelResult<std::optional<ShapeHandle>> OcctKernel::stepped_section_cut_raw(ShapeHandle body_handle,
                                                                             const Plane& frame,
                                                                             const std::vector<SectionStep>& steps,
                                                                             bool flip) {
    if (steps.empty()) return section_cut_raw(body_handle, frame, flip);
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto stored = store.get(body_handle);
    if (!stored) return std::unexpected(stored.error());
    const TopoDS_Shape& body = **stored;

    const auto u = unit_or_none(frame.x_axis);
    const auto w = unit_or_none(frame.y_axis);
    const auto n = u && w ? unit_or_none(cross(*u, *w)) : std::nullopt;
    const Vec3& o = frame.origin;
    if (!u || !w || !n || !std::isfinite(o[0]) || !std::isfinite(o[1]) || !std::isfinite(o[2])) {
        return invalid("stepped section plane basis must be finite and non-degenerate");
    }
    for (const SectionStep& step : steps) {
        if (!std::isfinite(step.at) || !std::isfinite(step.offset)) {
            return invalid("stepped section step values must be finite");
        }
    }
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (!(steps[i].at > steps[i - 1].at)) {
            return invalid("stepped section steps must be strictly increasing along the cutting line");
        }
    }
    auto cut = occt_guarded("stepped section cut", [&]() -> KernelResult<std::optional<TopoDS_Shape>> {
        const auto bounds = edge_sampled_bounds(body);
        if (!bounds) return invalid("cannot section a shape without a bounding box");
        constexpr double kInf = std::numeric_limits<double>::infinity();
        double a_lo = kInf, a_hi = -kInf, b_lo = kInf, b_hi = -kInf, c_lo = kInf, c_hi = -kInf;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{(corner & 1) ? bounds->max[0] : bounds->min[0], (corner & 2) ? bounds->max[1] : bounds->min[1],
                         (corner & 4) ? bounds->max[2] : bounds->min[2]};
            const Vec3 r = p - o;
            a_lo = std::min(a_lo, dot(r, *u));
            a_hi = std::max(a_hi, dot(r, *u));
            b_lo = std::min(b_lo, dot(r, *n));
            b_hi = std::max(b_hi, dot(r, *n));
            c_lo = std::min(c_lo, dot(r, *w));
            c_hi = std::max(c_hi, dot(r, *w));
        }
        for (const SectionStep& step : steps) {
            a_lo = std::min(a_lo, step.at);
            a_hi = std::max(a_hi, step.at);
            b_lo = std::min(b_lo, step.offset);
            b_hi = std::max(b_hi, step.offset);
        }
        if (!std::isfinite(a_lo) || !std::isfinite(a_hi) || !std::isfinite(b_lo) || !std::isfinite(c_lo)) {
            return invalid("stepped section produced nonfinite bounds");
        }
        const double m = margin_for(std::max({a_hi - a_lo, b_hi - b_lo, c_hi - c_lo}));
        const double far = flip ? b_hi + m : b_lo - m;

        std::vector<Vec2> outline{{a_lo - m, far}, {a_lo - m, 0.0}};
        double previous = 0.0;
        for (const SectionStep& step : steps) {
            outline.push_back({step.at, previous});
            if (step.offset != previous) outline.push_back({step.at, step.offset});
            previous = step.offset;
        }
        outline.push_back({a_hi + m, previous});
        outline.push_back({a_hi + m, far});
        std::vector<Vec2> kept;
        for (const Vec2& p : outline) {
            if (!kept.empty() && dot(p - kept.back(), p - kept.back()) < 1e-18) continue;
            kept.push_back(p);
        }
        if (kept.size() < 3) return invalid("stepped section profile degenerated to fewer than 3 points");
        Contour contour;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            contour.segments.push_back(CurveSeg{CurveSeg::Line{kept[i], kept[(i + 1) % kept.size()]}});
        }
        const Plane outline_plane{o + *w * (c_lo - m), *u, *n};
        auto wire = build_contour_wire(outline_plane, contour);
        if (!wire) return std::unexpected(wire.error());
        auto face = build_face_from_wire(*wire);
        if (!face) return std::unexpected(face.error());
        auto prism = make_prism(*face, *w * ((c_hi + m) - (c_lo - m)));
        if (!prism) return std::unexpected(prism.error());
        return cut_keep(body, *prism, "stepped section cut");
    });
    if (!cut) return std::unexpected(cut.error());
    if (!*cut) return std::optional<ShapeHandle>{};
    store.release();
    return std::optional<ShapeHandle>{OcctKernelAccess::insert_shape(*this, std::move(**cut))};
}

}  // namespace cad
