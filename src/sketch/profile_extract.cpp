/*
 * Turns a sketch's drawn entities into contours: closed ones for a profile, one open chain for a
 * sweep path. Text strokes, circles and ellipses are closed by themselves and become contours
 * directly, while lines, arcs, conics and splines become pieces whose ends must be joined.
 * PieceSearch finds the joining order by backtracking under a step budget, path_contour turns the
 * path into segments, and each segment's start is then set to its predecessor's end so that joints
 * agree exactly. Construction entities are ignored, and the first error ends the whole extraction.
 */
#include "sketch/profile_extract.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "geometry/contour.h"
#include "sketch/text_layout.h"

namespace cad::sketch {

namespace {

// Ends closer than this count as joined; the same length is the least a line, a circle radius or
// an ellipse's major axis must exceed.
constexpr double kTol = 1e-6;
constexpr std::size_t kSplineMinPoints = 2;
constexpr std::size_t kSplineMaxPoints = 32;

double dist(Vec2 a, Vec2 b) { return norm(b - a); }

struct ConicData {
    Vec2 control;
    double weight;
};

// At most one of center, conic and control is set, and that one decides the kind; with none set
// the piece is a line. piece_segment and the duplicate check rely on this.
struct ProfilePiece {
    Vec2 start;
    Vec2 end;
    std::optional<Vec2> center;
    std::optional<ConicData> conic;
    std::optional<std::vector<Vec2>> control;
    bool is_arc() const { return center.has_value(); }
    bool is_line() const { return !center && !conic && !control; }
};

// One direction of travel along a piece: start and end are already swapped when reversed is set,
// so the search can simply go from start to end.
struct OrientedPiece {
    std::size_t piece;
    bool reversed;
    Vec2 start;
    Vec2 end;
};

std::vector<OrientedPiece> oriented_pieces(const std::vector<ProfilePiece>& pieces) {
    std::vector<OrientedPiece> out;
    out.reserve(pieces.size() * 2);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        out.push_back({i, false, pieces[i].start, pieces[i].end});
        // An arc is offered only as drawn, because piece_segment has no reversed form for it. One
        // line and one arc therefore give three forms.
        if (!pieces[i].is_arc()) out.push_back({i, true, pieces[i].end, pieces[i].start});
    }
    return out;
}

// Depth-first search over oriented pieces with a shared step budget. Once the budget is spent
// every pending branch fails at once.
struct PieceSearch {
    // Held by reference, so the list of forms must outlive the search.
    const std::vector<OrientedPiece>& forms;
    // Indexed by piece, not by form, so a path cannot run along a piece and then back over it.
    std::vector<bool> visited;
    std::vector<std::pair<std::size_t, bool>> path;
    // Counts calls of loop and chain. It is not refilled between searches on the same object, so a
    // caller's repeated attempts draw on one budget.
    std::size_t steps_left;

    bool spend() {
        if (steps_left == 0) return false;
        --steps_left;
        return true;
    }
    bool exhausted() const { return steps_left == 0; }

    // Closes a loop back to target within depth further pieces.
    bool loop(Vec2 current, Vec2 target, std::size_t depth) {
        if (!spend()) return false;
        // Tested before the depth, so a loop may still close when no further piece is allowed.
        // From the end of one side of a square, depth 3 is just enough.
        if (dist(current, target) < kTol) return true;
        if (depth == 0) return false;
        for (const OrientedPiece& f : forms) {
            if (visited[f.piece] || dist(f.start, current) > kTol) continue;
            visited[f.piece] = true;
            path.emplace_back(f.piece, f.reversed);
            if (loop(f.end, target, depth - 1)) return true;
            // A failed branch undoes its own entry, so path and visited are as they were before
            // it; on success they are kept, and path holds the answer.
            path.pop_back();
            visited[f.piece] = false;
            // Without this, the remaining forms at each level would still be tried, though every
            // further call fails at once.
            if (exhausted()) return false;
        }
        return false;
    }

    // Extends the path by exactly depth further pieces.
    bool chain(Vec2 current, std::size_t depth) {
        if (!spend()) return false;
        // No target is tested: any place will do as the end, as long as the required number of
        // pieces has been used.
        if (depth == 0) return true;
        for (const OrientedPiece& f : forms) {
            if (visited[f.piece] || dist(f.start, current) > kTol) continue;
            visited[f.piece] = true;
            path.emplace_back(f.piece, f.reversed);
            if (chain(f.end, depth - 1)) return true;
            path.pop_back();
            visited[f.piece] = false;
            if (exhausted()) return false;
        }
        return false;
    }
};

// Valid only for the four kinds that piece_segment makes. A circle or an ellipse has no ends and
// would reach the spline branch with a null pointer.
std::pair<Vec2, Vec2> seg_ends(const CurveSeg& seg) {
    if (auto* l = seg.as<CurveSeg::Line>()) return {l->start, l->end};
    if (auto* a = seg.as<CurveSeg::Arc>()) return {a->start, a->end};
    if (auto* c = seg.as<CurveSeg::Conic>()) return {c->start, c->end};
    auto* s = seg.as<CurveSeg::Spline>();
    return {s->points.front(), s->points.back()};
}

// Moves only the start, leaving a curve's other data such as an arc's centre untouched. Kinds
// without a start are left as they are.
void set_seg_start(CurveSeg& seg, Vec2 p) {
    std::visit(
        [&](auto& g) {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, CurveSeg::Spline>) {
                g.points.front() = p;
            } else if constexpr (requires { g.start; }) {
                g.start = p;
            }
        },
        seg.geo);
}

CurveSeg piece_segment(const ProfilePiece& p, bool reversed) {
    if (p.control) {
        std::vector<Vec2> pts = *p.control;
        if (reversed) std::reverse(pts.begin(), pts.end());
        return CurveSeg::Spline{std::move(pts)};
    }
    // A conic runs backwards by swapping its ends; its control point and weight serve both
    // directions.
    if (p.conic) {
        return reversed ? CurveSeg::Conic{p.end, p.conic->control, p.start, p.conic->weight}
                        : CurveSeg::Conic{p.start, p.conic->control, p.end, p.conic->weight};
    }
    if (p.center) return CurveSeg::Arc{*p.center, p.start, p.end};
    return reversed ? CurveSeg::Line{p.end, p.start} : CurveSeg::Line{p.start, p.end};
}

Contour path_contour(const std::vector<ProfilePiece>& pieces, const std::vector<std::pair<std::size_t, bool>>& path) {
    Contour c;
    c.segments.reserve(path.size());
    for (const auto& [piece, reversed] : path) c.segments.push_back(piece_segment(pieces[piece], reversed));
    return c;
}

CadError open_chain() { return CadError::other("sketch contains an open profile chain; profiles must be closed"); }

// The order of the tests matters: the size test makes front and back valid, and the finite test
// must precede the distances, since a NaN distance compares false against kTol and would pass.
std::optional<CadError> check_spline(const std::vector<Vec2>& pts) {
    if (pts.size() < kSplineMinPoints || pts.size() > kSplineMaxPoints)
        return CadError::other(fmt::format("spline needs {}..={} control points", kSplineMinPoints, kSplineMaxPoints));
    for (const Vec2& p : pts)
        if (!finite(p)) return CadError::other("spline control points must be finite");
    for (std::size_t k = 1; k < pts.size(); ++k)
        if (dist(pts[k - 1], pts[k]) < kTol) return CadError::other("spline has duplicate consecutive control points");
    if (dist(pts.front(), pts.back()) < kTol)
        return CadError::other("closed spline-only loops are unsupported; use an open spline with boundary segments");
    return std::nullopt;
}

}  // namespace

// Samples a uniform Catmull-Rom curve, which passes through its control points, evenly in
// parameter and not in arc length. At least two samples are taken, so that n - 1 below is not
// zero.
std::vector<Vec2> spline_polyline(const std::vector<Vec2>& control, std::size_t samples) {
    if (control.empty()) return {};
    if (control.size() == 1) return {control.front()};
    const std::size_t n = std::max<std::size_t>(samples, 2);
    const std::size_t c = control.size();
    const std::size_t s = c - 1;
    std::vector<Vec2> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Runs from 0 to the number of spans s. With 4 control points and 7 samples, i = 3 gives u
        // = 1.5, which is halfway along the span from point 1 to point 2.
        const double u = static_cast<double>(s) * static_cast<double>(i) / static_cast<double>(n - 1);
        // The last sample has u = s, which would name a span past the end; it is held to the last
        // span, where t becomes 1 and the result is the last control point.
        const std::size_t j = std::min(static_cast<std::size_t>(std::floor(u)), s - 1);
        // The first and last spans lack an outer neighbour, so the end point itself is used twice.
        const Vec2 p0 = control[j == 0 ? 0 : j - 1];
        const Vec2 p1 = control[j];
        const Vec2 p2 = control[j + 1];
        const Vec2 p3 = control[std::min(j + 2, c - 1)];
        const double t = std::clamp(u - static_cast<double>(j), 0.0, 1.0);
        const double t2 = t * t;
        const double t3 = t2 * t;
        out.push_back(0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t2 +
                             (-1.0 * p0 + 3.0 * p1 - 3.0 * p2 + p3) * t3));
    }
    return out;
}

// Runs in stages: sort entities into contours and pieces, refuse doubled lines, join the pieces
// into loops, then check every contour's area. All pieces must end up in some loop; one left over
// fails the sketch.
std::expected<Profile, CadError> sketch_profile(const Sketch& sketch, const Plane& plane) {
    std::vector<Contour> contours;
    std::vector<ProfilePiece> pieces;

    for (const auto& [id, entity] : sketch.entities) {
        if (entity.construction) continue;
        std::optional<CadError> fail;
        std::visit(
            [&](const auto& g) {
                using G = std::decay_t<decltype(g)>;
                if constexpr (std::is_same_v<G, Text>) {
                    // Returns with fail unset, so empty text adds nothing and is no error.
                    if (g.text.empty()) return;
                    // Written as a negated comparison because NaN fails every comparison, so it is
                    // refused together with zero and negative values. The tests below use the same
                    // form.
                    if (!(g.height > 0.0) || !finite(g.height)) {
                        fail = CadError::other("text height must be positive and finite");
                        return;
                    }
                    // Each stroke becomes a thin rectangle, 0.08 of the text height wide. Height
                    // 10 gives w = 0.8, so a stroke from (0,0) to (5,0) has n = (0,0.4) and
                    // corners at y = 0.4 and y = -0.4.
                    const double w = std::max(0.08 * g.height, 1e-6);
                    for (const auto& [p0, p1] : layout_sketch_text(g.position, g.height, g.text)) {
                        const Vec2 d = p1 - p0;
                        const double len = norm(d);
                        // Strokes without length have no direction, and the division by len below
                        // needs one.
                        if (len < 1e-9) continue;
                        const Vec2 n = Vec2{-d[1], d[0]} * (w / 2.0 / len);
                        const Vec2 q0 = p0 + n, q1 = p1 + n, q2 = p1 - n, q3 = p0 - n;
                        contours.push_back(Contour{{CurveSeg::Line{q0, q1}, CurveSeg::Line{q1, q2},
                                                    CurveSeg::Line{q2, q3}, CurveSeg::Line{q3, q0}}});
                    }
                } else if constexpr (std::is_same_v<G, Spline>) {
                    if ((fail = check_spline(g.control))) return;
                    // Only the two ends of the sampled curve are used, for joining; the piece
                    // keeps the control points themselves.
                    const auto poly = spline_polyline(g.control, 32);
                    pieces.push_back({poly.front(), poly.back(), std::nullopt, std::nullopt, g.control});
                } else if constexpr (std::is_same_v<G, Point>) {
                } else if constexpr (std::is_same_v<G, Line>) {
                    if (!finite(g.start) || !finite(g.end)) {
                        fail = CadError::other("line endpoints must be finite");
                    } else if (!(dist(g.start, g.end) > kTol)) {
                        fail = CadError::other("line endpoints must not coincide");
                    } else {
                        pieces.push_back({g.start, g.end, std::nullopt, std::nullopt, std::nullopt});
                    }
                } else if constexpr (std::is_same_v<G, Circle>) {
                    if (!finite(g.center) || !finite(g.radius) || !(g.radius > kTol)) {
                        fail = CadError::other("circle center and radius must be finite; radius must be positive");
                    } else {
                        contours.push_back(Contour{{CurveSeg::Circle{g.center, g.radius}}});
                    }
                } else if constexpr (std::is_same_v<G, Arc>) {
                    const double r0 = dist(g.start, g.center);
                    const double r1 = dist(g.end, g.center);
                    // The radius is stated twice, by the start and by the end, and the two may
                    // differ by at most kTol: 5 and 5.0000005 pass, 5 and 5.00001 do not.
                    if (!finite(g.center) || !finite(g.start) || !finite(g.end) || !finite(r0) || !finite(r1) ||
                        !(r0 > kTol) || std::abs(r0 - r1) > kTol) {
                        fail = CadError::other("arc center/endpoints must be finite and equidistant");
                    } else {
                        pieces.push_back({g.start, g.end, g.center, std::nullopt, std::nullopt});
                    }
                } else if constexpr (std::is_same_v<G, Ellipse>) {
                    if (!finite(g.center)) {
                        fail = CadError::other("ellipse center must be finite");
                    } else if (!(g.minor_radius > 0.0) || !finite(g.minor_radius)) {
                        fail = CadError::other("ellipse minor radius must be positive and finite");
                    } else if (!finite(g.major_axis) || !(norm(g.major_axis) > kTol)) {
                        fail = CadError::other("ellipse major axis must be nonzero and finite");
                    } else {
                        contours.push_back(Contour{{CurveSeg::Ellipse{g.center, g.major_axis, g.minor_radius}}});
                    }
                } else if constexpr (std::is_same_v<G, Conic>) {
                    if (!finite(g.start) || !finite(g.control) || !finite(g.end) || !finite(g.weight)) {
                        fail = CadError::other("conic geometry must be finite");
                    } else if (!(g.weight > 0.0)) {
                        fail = CadError::other("conic weight must be positive");
                    } else if (dist(g.start, g.end) < kTol) {
                        fail = CadError::other(
                            "closed conic-only loops are unsupported; use an open conic with boundary segments");
                    } else {
                        pieces.push_back({g.start, g.end, std::nullopt, ConicData{g.control, g.weight}, std::nullopt});
                    }
                }
            },
            entity.geo);
        if (fail) return std::unexpected(std::move(*fail));
    }

    // Two lines on the same ends would close as a two-piece loop without area. Only lines are
    // compared, because an arc or curve sharing both ends with a line can enclose a real area,
    // such as a half disc.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].is_line()) continue;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (!pieces[j].is_line()) continue;
            const auto& a = pieces[i];
            const auto& b = pieces[j];
            const bool same = dist(a.start, b.start) < kTol && dist(a.end, b.end) < kTol;
            const bool flipped = dist(a.start, b.end) < kTol && dist(a.end, b.start) < kTol;
            if (same || flipped)
                return std::unexpected(
                    CadError::other("sketch has duplicate overlapping segments; profiles must be simple"));
        }
    }

    const auto forms = oriented_pieces(pieces);
    // Pieces not yet used by a loop. Each round starts from the lowest one left and takes its
    // whole loop out.
    std::vector<bool> available(pieces.size(), true);
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!available[i]) continue;
        if (n == 1) return std::unexpected(open_chain());
        // Every starting piece gets a fresh budget, shared by all depths and both directions tried
        // for it. Running out is reported like finding no loop.
        PieceSearch search{forms, {}, {}, piece_search_step_limit(n)};
        bool found = false;
        // Raising the depth step by step finds the loop with the fewest pieces first. For a square
        // among four pieces, depths 1 and 2 fail and 3 succeeds.
        for (std::size_t depth = 1; depth < n && !found && !search.exhausted(); ++depth) {
            // Both directions are needed because arcs run one way only. With a line and an arc
            // both drawn from A to B, the forward line ends at B, where no arc starts; the
            // reversed line ends at A, and the arc leads back to B.
            for (int r = 0; r < 2 && !found; ++r) {
                const bool reversed = r == 1;
                if (reversed && pieces[i].is_arc()) continue;
                const Vec2 current = reversed ? pieces[i].start : pieces[i].end;
                const Vec2 target = reversed ? pieces[i].end : pieces[i].start;
                search.visited.assign(n, false);
                // Pieces taken by earlier loops count as visited, so a loop cannot share a piece
                // with another.
                for (std::size_t k = 0; k < n; ++k) search.visited[k] = !available[k];
                search.visited[i] = true;
                search.path.assign(1, {i, reversed});
                found = search.loop(current, target, depth);
            }
        }
        if (!found) return std::unexpected(open_chain());
        for (const auto& entry : search.path) available[entry.first] = false;
        Contour contour = path_contour(pieces, search.path);
        const std::size_t m = contour.segments.size();
        // Joints may be off by up to kTol, so each start is set to the end before it. With three
        // segments the pairs are 0 to 1, 1 to 2 and, through k % m, 2 to 0. A single segment would
        // be paired with itself, so it is left alone.
        if (m >= 2)
            for (std::size_t k = 1; k <= m; ++k)
                set_seg_start(contour.segments[k % m], seg_ends(contour.segments[k - 1]).second);
        contours.push_back(std::move(contour));
    }

    if (contours.empty()) return std::unexpected(CadError::other("sketch has no closed profile"));

    for (const Contour& c : contours) {
        const ContourFingerprint fp = contour_fingerprint(c);
        // Catches what the checks on single entities cannot see, such as joined pieces that
        // enclose nothing.
        if (!finite(fp.centroid) || !finite(fp.area) || !(fp.area > 1e-12))
            return std::unexpected(CadError::other("sketch contains a zero-area or invalid profile contour"));
    }
    return Profile{std::move(contours), plane};
}

// Accepts lines and arcs, passes over points without an error and refuses the other kinds by name.
// The chain must use every piece, in any drawing order.
std::expected<Profile, CadError> sweep_path_from_sketch(const Sketch& sketch, const Plane& plane) {
    std::vector<ProfilePiece> pieces;
    for (const auto& [id, entity] : sketch.entities) {
        if (entity.construction) continue;
        const EntityGeo& g = entity.geo;
        if (std::holds_alternative<Text>(g))
            return std::unexpected(CadError::other("sweep path sketch may not contain text"));
        if (std::holds_alternative<Spline>(g))
            return std::unexpected(CadError::other("sweep path sketch may not contain a spline"));
        if (std::holds_alternative<Circle>(g))
            return std::unexpected(CadError::other("sweep path sketch may not contain a circle"));
        if (std::holds_alternative<Ellipse>(g))
            return std::unexpected(CadError::other("sweep path sketch may not contain an ellipse"));
        if (std::holds_alternative<Conic>(g))
            return std::unexpected(CadError::other("sweep path sketch may not contain a conic"));
        if (auto* l = std::get_if<Line>(&g))
            pieces.push_back({l->start, l->end, std::nullopt, std::nullopt, std::nullopt});
        if (auto* a = std::get_if<Arc>(&g)) pieces.push_back({a->start, a->end, a->center, std::nullopt, std::nullopt});
    }
    if (pieces.empty()) return std::unexpected(CadError::other("sweep path sketch has no segments"));

    const auto forms = oriented_pieces(pieces);
    const std::size_t n = pieces.size();
    // One budget for all beginnings: a sketch that has no chain would otherwise pay the full
    // search once per beginning.
    PieceSearch search{forms, {}, {}, piece_search_step_limit(n)};
    bool found = false;
    // Any piece in either allowed direction may be the beginning, since the chain's free end is
    // not known in advance; three lines give six attempts.
    for (const OrientedPiece& first : forms) {
        search.visited.assign(n, false);
        search.visited[first.piece] = true;
        search.path.assign(1, {first.piece, first.reversed});
        // n - 1 further pieces means all of them; n is at least 1 here because an empty list was
        // refused above. A single line succeeds at depth 0.
        if ((found = search.chain(first.end, n - 1)) || search.exhausted()) break;
    }
    if (!found) return std::unexpected(CadError::other("sweep path sketch is not a single connected chain"));

    Contour contour = path_contour(pieces, search.path);
    // Starts at 1 and does not wrap around, unlike the closed loops, so the first segment's start
    // stays where it was drawn.
    for (std::size_t k = 1; k < contour.segments.size(); ++k)
        set_seg_start(contour.segments[k], seg_ends(contour.segments[k - 1]).second);
    return Profile{{std::move(contour)}, plane};
}

}  // namespace cad::sketch
