// Naming one motion vector: the similarity fit, the kind, the arrows and the texts.

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "sketch/dense_svd.h"
#include "sketch/motion_classify.h"

namespace cad::sketch {

// The handle order matters: `classify_motion` takes the displacement of the point at column 0 as
// the entity's base before it reaches an axis, so an ellipse must list its centre ahead of its
// axis. The columns must agree with the layout of the entity's parameter values; an arc, for
// instance, fills columns 0 to 5 with three points.
std::vector<MotionHandle> motion_handles(const EntityGeo& geo) {
    using P = motion_handle::Point;
    using A = motion_handle::Axis;
    using S = motion_handle::Scalar;
    using K = PointRoleKind;
    return std::visit(
        [](const auto& g) -> std::vector<MotionHandle> {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, Point>) return {P{K::Position, 0}};
            else if constexpr (std::is_same_v<G, Line>) return {P{K::Start, 0}, P{K::End, 2}};
            else if constexpr (std::is_same_v<G, Circle>) return {P{K::Center, 0}, S{2, true}};
            else if constexpr (std::is_same_v<G, Arc>) return {P{K::Center, 0}, P{K::Start, 2}, P{K::End, 4}};
            else if constexpr (std::is_same_v<G, Ellipse>) return {P{K::Center, 0}, A{2}, S{4, true}};
            else if constexpr (std::is_same_v<G, Conic>)
                return {P{K::Start, 0}, P{PointRole::control(0), 2}, P{K::End, 4}, S{6, false}};
            else if constexpr (std::is_same_v<G, Spline>) {
                std::vector<MotionHandle> out;
                out.reserve(g.control.size());
                // Control point i takes columns 2i and 2i + 1, so the third one starts at column
                // 4.
                for (std::size_t i = 0; i < g.control.size(); ++i)
                    out.push_back(P{PointRole::control(static_cast<std::uint32_t>(i)), 2 * i});
                return out;
            } else {
                // A new entity type that gets no branch above ends here and stops the build,
                // instead of being read with the layout of a text.
                static_assert(std::is_same_v<G, Text>);
                return {P{K::Position, 0}, S{2, true}};
            }
        },
        geo);
}

namespace {

// One linear equation: `a` holds the coefficients of (tx, ty, w, s), and `rhs` the change that the
// motion gives to one parameter.
struct FitRow {
    double a[4];
    double rhs;
};

// A point that may get an arrow. `d` is its displacement in the motion vector's own scale and
// sign; both are normalised only once the kind is known.
struct ArrowCandidate {
    PointRef point;
    Vec2 position{};
    Vec2 d{};
};

// Only a point of the origin entity is called by name. A centre on any other point is still
// printed as coordinates, although the kind keeps its reference.
std::string centre_text(const Vec2& centre, const std::optional<PointRef>& centre_point, const SketchEntityId& origin) {
    if (centre_point && centre_point->entity == origin) return "the origin";
    return fmt::format("({:.2f}, {:.2f})", centre[0], centre[1]);
}

// The least-squares solution through the decomposition; singular values at or below the
// tolerance contribute nothing.
Eigen::Vector4d fit_similarity(const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
    double largest = 0.0;
    for (Eigen::Index j = 0; j < a.cols(); ++j)
        for (Eigen::Index i = 0; i < a.rows(); ++i)
            if (!std::isnan(a(i, j))) largest = std::max(largest, std::abs(a(i, j)));
    // The floor of 1.0 keeps the cut-off at 1e-12 or more, even when all coefficients are tiny.
    const double tol = 1e-12 * std::max(1.0, largest);
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    Eigen::Vector4d x = Eigen::Vector4d::Zero();
    // A zero answer leaves the whole right-hand side as residual, so a failed decomposition does
    // not pass for a good fit.
    if (svd.info() != Eigen::Success) return x;
    const Eigen::VectorXd& sv = svd.singularValues();
    for (Eigen::Index i = 0; i < sv.size(); ++i) {
        // Skipping these directions gives the smallest solution when the fit is underdetermined. A
        // lone point at the centroid has zero columns for w and s, so both stay 0 and its motion
        // is read as a pure translation. Written as a negation, the test also drops NaN.
        if (!(sv[i] > tol)) continue;
        x += (svd.matrixU().col(i).dot(b) / sv[i]) * svd.matrixV().col(i);
    }
    return x;
}

}  // namespace

// Each point at offset q from the centroid is modelled as moving by (tx, ty) + w(-qy, qx) + s(qx,
// qy): with q = (2, 0), w = 1 gives (0, 2) and s = 1 gives (2, 0). The size of the residual and of
// each term decides the kind. The kind fixes the sign of the arrows, and the arrows in turn feed
// the advice for a free motion, so the steps must keep their order.
SketchMotion classify_motion(const std::vector<MotionMember>& members, const std::vector<MotionPoint>& points,
                             Vec2 centroid, double size, const std::vector<MotionPoint>& fixed_points,
                             const SketchEntityId& origin, const Eigen::VectorXd& m) {
    // The code below indexes `m` by `first_column` plus a handle's column, so each member's whole
    // block has to lie inside the vector.
    for (const MotionMember& mem : members)
        if (mem.first_column + mem.values.size() > static_cast<std::size_t>(m.size()))
            fatal("motion vector shorter than its cluster");

    // 1. One or two fit rows per handle over (tx, ty, w, s), and the points that may get arrows.
    std::vector<FitRow> rows;
    std::vector<ArrowCandidate> candidates;
    for (const MotionMember& mem : members) {
        const std::vector<double>& v = mem.values;
        Vec2 base{0.0, 0.0};
        for (const MotionHandle& h : motion_handles(mem.entity.geo)) {
            if (const auto* p = std::get_if<motion_handle::Point>(&h)) {
                const std::size_t k = mem.first_column + p->column;
                const Vec2 pos{v[p->column], v[p->column + 1]};
                const Vec2 q = pos - centroid;
                const Vec2 d{m[static_cast<Eigen::Index>(k)], m[static_cast<Eigen::Index>(k + 1)]};
                rows.push_back({{1.0, 0.0, -q[1], q[0]}, d[0]});
                rows.push_back({{0.0, 1.0, q[0], q[1]}, d[1]});
                candidates.push_back({PointRef{mem.id, p->role}, pos, d});
                // Kept for the axis of the same entity, whose end point moves with the centre as
                // well as with the axis vector.
                if (p->column == 0) base = d;
            } else if (const auto* ax = std::get_if<motion_handle::Axis>(&h)) {
                const std::size_t k = mem.first_column + ax->column;
                const Vec2 a{v[ax->column], v[ax->column + 1]};
                const Vec2 da{m[static_cast<Eigen::Index>(k)], m[static_cast<Eigen::Index>(k + 1)]};
                // The translation coefficients are zero because sliding an entity leaves its
                // direction vectors unchanged; only the turn and the growth can explain a change
                // here.
                rows.push_back({{0.0, 0.0, -a[1], a[0]}, da[0]});
                rows.push_back({{0.0, 0.0, a[0], a[1]}, da[1]});
                if (auto end = entity_point_by_role(mem.entity.geo, PointRoleKind::MajorAxisEnd))
                    candidates.push_back({PointRef{mem.id, PointRoleKind::MajorAxisEnd}, *end, da + base});
            } else {
                const auto& sc = std::get<motion_handle::Scalar>(h);
                const std::size_t k = mem.first_column + sc.column;
                // A length L changes by s * L under growth, so a radius of 5 that changes by 0.5
                // asks for s = 0.1. Any other scalar gets an all-zero row: no similarity can
                // change it, and its movement goes straight into the residual.
                rows.push_back({{0.0, 0.0, 0.0, sc.is_length ? v[sc.column] : 0.0}, m[static_cast<Eigen::Index>(k)]});
            }
        }
    }

    // 2. The fit, padded to at least four rows.
    const Eigen::Index r = static_cast<Eigen::Index>(std::max<std::size_t>(rows.size(), 4));
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(r, 4);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(r);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (Eigen::Index j = 0; j < 4; ++j) a(static_cast<Eigen::Index>(i), j) = rows[i].a[j];
        b[static_cast<Eigen::Index>(i)] = rows[i].rhs;
    }
    const Eigen::Vector4d x = fit_similarity(a, b);
    // What no mix of translation, turn and growth can explain, in the same units as `m`.
    const double res = (a * x - b).norm();
    const double tx = x[0], ty = x[1], w = x[2], s = x[3];

    // 3. The kind.
    const double mnorm = m.norm();
    // The thresholds are relative to the norm of `m`, so multiplying the motion vector by a
    // constant does not change its kind.
    const double moving = 1e-4 * mnorm;
    double sign = 1.0;
    MotionKind kind = motion_kind::Free{};
    const bool any_moves =
        std::any_of(candidates.begin(), candidates.end(), [&](const ArrowCandidate& c) { return norm(c.d) > moving; });
    if (!any_moves) {
        // No point moves noticeably, so a non-zero vector acts on scalars such as a circle's
        // radius.
        kind = mnorm * mnorm > 0.0 ? MotionKind{motion_kind::Resize{}} : MotionKind{motion_kind::Free{}};
    } else if (res > 1e-3 * mnorm) {
        kind = motion_kind::Free{};
    } else {
        // w and s are rates, not comparable with `m` directly. Multiplied by the norm of its
        // column, each becomes the size of the change it causes over all rows.
        const double rot = std::abs(w) * a.col(2).norm();
        const double grow = std::abs(s) * a.col(3).norm();
        const double thr = 1e-3 * mnorm;
        if (rot > thr && grow > thr) {
            kind = motion_kind::Free{};
        } else if (rot > thr) {
            // The centre is where the fitted displacement vanishes. For a line from (0, 0) to (2,
            // 0) whose end moves by (0, 1), the centroid is (1, 0), w = 0.5 and ty = 0.5, which
            // puts the centre at (0, 0).
            kind = motion_kind::Rotate{centroid + Vec2{-ty / w, tx / w}, std::nullopt};
            if (w < 0) sign = -1.0;
        } else if (grow > thr) {
            // The same line with its end moving by (1, 0) gives s = 0.5 and tx = 0.5, so it grows
            // about (1, 0) - (1, 0) = (0, 0).
            kind = motion_kind::Scale{centroid - Vec2{tx / s, ty / s}, std::nullopt};
            if (s < 0) sign = -1.0;
        } else {
            const Vec2 t{tx, ty};
            const double tn = norm(t);
            const double inv = 1.0 / tn;
            // A zero length makes the inverse infinite; the check then yields a zero vector
            // instead of NaN.
            const Vec2 u = (std::isfinite(inv) && inv > 0.0) ? t * inv : Vec2{0.0, 0.0};
            if (std::abs(u[1]) <= 1e-3) {
                kind = motion_kind::SlideX{};
                if (tx < 0) sign = -1.0;
            } else if (std::abs(u[0]) <= 1e-3) {
                kind = motion_kind::SlideY{};
                if (ty < 0) sign = -1.0;
            } else if (u[0] >= 0) {
                kind = motion_kind::Slide{u};
            } else {
                // The motion vector has no preferred sign, so (-0.6, 0.8) is reported as (0.6,
                // -0.8) and the arrows are flipped to match.
                kind = motion_kind::Slide{Vec2{-u[0], -u[1]}};
                sign = -1.0;
            }
        }
    }

    // 4. The point that sits at a centre: fixed geometry first, then the cluster's own points.
    auto centre_point_near = [&](const Vec2& centre) -> std::optional<PointRef> {
        const double within = 1e-4 * size;
        // Fixed points are searched first so that a centre shared with a moving point is credited
        // to the fixed one, which is what lets the label say "the origin".
        for (const MotionPoint& p : fixed_points)
            if (norm(p.position - centre) <= within) return p.point;
        for (const MotionPoint& p : points)
            if (norm(p.position - centre) <= within) return p.point;
        return std::nullopt;
    };
    if (auto* rk = std::get_if<motion_kind::Rotate>(&kind)) rk->centre_point = centre_point_near(rk->centre);
    if (auto* sk = std::get_if<motion_kind::Scale>(&kind)) sk->centre_point = centre_point_near(sk->centre);

    // 5. Arrows, one per distinct moving position and direction.
    SketchMotion out;
    double maxd = 0.0;
    for (const ArrowCandidate& c : candidates) {
        const double n = norm(c.d);
        if (!std::isnan(n)) maxd = std::max(maxd, n);
    }
    if (maxd > 0.0) {
        // One factor does both jobs: it brings the longest arrow to length 1 and applies the
        // orientation chosen with the kind.
        const double f = sign / maxd;
        // Runs parallel to `out.arrows`: entry i is the position of arrow i, which the arrow
        // itself does not store.
        std::vector<Vec2> taken_positions;
        for (const ArrowCandidate& c : candidates) {
            if (!(norm(c.d) > moving)) continue;
            const Vec2 dir = c.d * f;
            bool duplicate = false;
            // Two lines that meet at a corner both offer that corner, and one arrow is enough.
            // Points at the same place that move differently keep their own arrows.
            for (std::size_t i = 0; i < out.arrows.size() && !duplicate; ++i)
                duplicate =
                    norm(taken_positions[i] - c.position) <= 1e-5 * size && norm(out.arrows[i].direction - dir) <= 1e-4;
            if (duplicate) continue;
            out.arrows.push_back({c.point, dir});
            taken_positions.push_back(c.position);
        }
    }

    // 6. and 7. Texts.
    std::visit(
        [&](const auto& k) {
            using Kd = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<Kd, motion_kind::SlideX>) {
                out.label = "Slides along X";
                out.advice = "Add a Horizontal distance from the origin, or a Vertical relation to fixed geometry.";
            } else if constexpr (std::is_same_v<Kd, motion_kind::SlideY>) {
                out.label = "Slides along Y";
                out.advice = "Add a Vertical distance from the origin, or a Horizontal relation to fixed geometry.";
            } else if constexpr (std::is_same_v<Kd, motion_kind::Slide>) {
                out.label = fmt::format("Slides along ({:.2f}, {:.2f})", k.direction[0], k.direction[1]);
                out.advice =
                    "Add Horizontal and Vertical distances from the origin, or make a point Coincident with fixed "
                    "geometry.";
            } else if constexpr (std::is_same_v<Kd, motion_kind::Rotate>) {
                out.label = fmt::format("Rotates about {}", centre_text(k.centre, k.centre_point, origin));
                out.advice = "Add an Angle dimension, or a Horizontal or Vertical relation on one of the lines.";
            } else if constexpr (std::is_same_v<Kd, motion_kind::Scale>) {
                out.label = fmt::format("Scales about {}", centre_text(k.centre, k.centre_point, origin));
                out.advice = "Add a length, distance or diameter dimension to fix the size.";
            } else if constexpr (std::is_same_v<Kd, motion_kind::Resize>) {
                out.label = "Changes size";
                out.advice = "Add a radius, diameter or size dimension.";
            } else {
                out.label = "Free motion";
                // Advice follows the axis that dominates by at least two to one. Arrows (1, 0) and
                // (0.5, 0.3) sum to 1.5 against 0.3, so a horizontal dimension is suggested.
                double sx = 0.0, sy = 0.0;
                for (const MotionArrow& arrow : out.arrows) {
                    sx += std::abs(arrow.direction[0]);
                    sy += std::abs(arrow.direction[1]);
                }
                if (sx >= 2 * sy) out.advice = "Add a Horizontal distance or length dimension on the moving points.";
                else if (sy >= 2 * sx) out.advice = "Add a Vertical distance or length dimension on the moving points.";
                else out.advice = "Add a distance or angle dimension, or a relation, on the moving points.";
            }
        },
        kind);
    out.kind = std::move(kind);
    return out;
}

}  // namespace cad::sketch
