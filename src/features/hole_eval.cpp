#include "features/hole_eval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/format.h"
#include "cad_core/units.h"
#include "document/feature_deps.h"
#include "document/feature_value_checks.h"
#include "features/combined_cuts.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/plane_eval.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"
#include "sketch/intersect.h"

namespace cad {

namespace {

constexpr double kFullTurn = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;

// A size passes when it is finite and greater than zero.
std::expected<void, CadError> size_check(const FeatureNode& node, std::string_view name, double value) {
    if (std::isfinite(value) && value > 0) return {};
    return fail(node, fmt::format("{} must be finite and greater than zero (got {})", name, num(value)));
}

Vec3 unit_normal(const Plane& plane) { return normalized(cross(plane.x_axis, plane.y_axis)); }

double determinant(const Matrix4& m) {
    const Vec3 x{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    const Vec3 y{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const Vec3 z{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    return dot(x, cross(y, z));
}

Contour polyline_contour(std::initializer_list<Vec2> points) {
    Contour contour;
    const std::vector<Vec2> p(points);
    for (std::size_t i = 0; i < p.size(); ++i) {
        contour.segments.emplace_back(CurveSeg::Line{p[i], p[(i + 1) % p.size()]});
    }
    return contour;
}

HoleToolSegment extrude_piece(Profile profile, double depth, bool blind) {
    return HoleToolSegment{
        hole_segment::Extrude{.profile = std::move(profile),
                              .params = ExtrudeParams{.distance = depth, .reverse = blind, .symmetric = !blind}}};
}

// The depth of a bore: the given blind depth (checked under `name`) or through all.
std::expected<double, CadError> bore_depth(GeometryKernel& kernel, const FeatureNode& node, ShapeHandle body,
                                           const Plane& plane, std::optional<double> depth, std::string_view name) {
    if (depth) {
        if (auto ok = size_check(node, name, *depth); !ok) return std::unexpected(std::move(ok.error()));
        return *depth;
    }
    return through_all_depth(kernel, body, plane.origin);
}

// The pieces of every kind but UpToNext.
std::expected<std::vector<HoleToolSegment>, CadError> direct_hole_pieces(GeometryKernel& kernel,
                                                                         const FeatureNode& node, ShapeHandle body,
                                                                         const Plane& plane, Vec2 c,
                                                                         const HoleKind& kind) {
    using Pieces = std::vector<HoleToolSegment>;
    const auto one = [](std::expected<HoleToolSegment, CadError> piece) -> std::expected<Pieces, CadError> {
        if (!piece) return std::unexpected(std::move(piece.error()));
        Pieces out;
        out.push_back(std::move(*piece));
        return out;
    };
    const auto two = [](std::expected<HoleToolSegment, CadError> first,
                        const auto& second) -> std::expected<Pieces, CadError> {
        if (!first) return std::unexpected(std::move(first.error()));
        auto next = second();
        if (!next) return std::unexpected(std::move(next.error()));
        Pieces out;
        out.push_back(std::move(*first));
        out.push_back(std::move(*next));
        return out;
    };
    const double cx = c[0];
    const double cy = c[1];

    if (const auto* through = std::get_if<hole_kind::Through>(&kind)) {
        return one(hole_diameter_depth(kernel, node, body, plane, cx, cy, through->diameter, std::nullopt));
    }
    if (const auto* blind = std::get_if<hole_kind::Blind>(&kind)) {
        return one(hole_diameter_depth(kernel, node, body, plane, cx, cy, blind->diameter, blind->depth));
    }
    if (const auto* tapped = std::get_if<hole_kind::Tapped>(&kind)) {
        // The thread itself makes no geometry: the hole is its tap drill.
        return one(hole_diameter_depth(kernel, node, body, plane, cx, cy, tapped->tap_drill, tapped->drill_depth));
    }
    if (const auto* cb = std::get_if<hole_kind::Counterbore>(&kind)) {
        if (auto ok = size_check(node, "counterbore diameter", cb->cb_diameter); !ok)
            return std::unexpected(ok.error());
        if (auto ok = size_check(node, "counterbore depth", cb->cb_depth); !ok) return std::unexpected(ok.error());
        if (cb->depth_or_through && cb->cb_depth > *cb->depth_or_through) {
            return fail(node, "counterbore depth must not exceed blind hole depth");
        }
        if (cb->diameter >= cb->cb_diameter) {
            return fail(node, fmt::format("counterbore diameter must exceed hole diameter ({} <= {})",
                                          num(cb->cb_diameter), num(cb->diameter)));
        }
        return two(hole_diameter_depth(kernel, node, body, plane, cx, cy, cb->cb_diameter, cb->cb_depth), [&] {
            return hole_diameter_depth(kernel, node, body, plane, cx, cy, cb->diameter, cb->depth_or_through);
        });
    }
    if (const auto* cs = std::get_if<hole_kind::Countersink>(&kind)) {
        if (auto ok = size_check(node, "hole diameter", cs->diameter); !ok) return std::unexpected(ok.error());
        if (auto ok = size_check(node, "countersink diameter", cs->cs_diameter); !ok) {
            return std::unexpected(ok.error());
        }
        if (cs->diameter >= cs->cs_diameter) {
            return fail(node, fmt::format("countersink diameter must exceed hole diameter ({} <= {})",
                                          num(cs->cs_diameter), num(cs->diameter)));
        }
        const double a = cs->cs_angle;
        if (!(std::isfinite(a) && a > 0 && a < std::numbers::pi)) {
            return fail(node, fmt::format("countersink angle must be between 0 and 180 degrees (got {})",
                                          num(a * kDegreesPerRadian)));
        }
        if (cs->depth_or_through) {
            if (auto ok = check_hole_depth(node, *cs->depth_or_through); !ok) return std::unexpected(ok.error());
        }
        // The cone in a frame whose first axis is radial and whose second runs into the
        // material along the hole's axis, traced from the axis down first and turned about the
        // plane's normal: so its cone is right-handed and its rim runs counterclockwise on the
        // plane, as the STEP writer takes them without making them again.
        const Vec3 n = unit_normal(plane);
        const Vec3 q = plane.to_3d(c);
        const double R = cs->cs_diameter / 2;
        const double r = cs->diameter / 2;
        const double t = std::tan(a / 2);
        Contour cone;
        if (cs->depth_or_through) {
            const double h = std::min(*cs->depth_or_through, (R - r) / t);
            cone = polyline_contour({{0, 0}, {0, h}, {R - t * h, h}, {R, 0}});
        } else {
            cone = polyline_contour({{0, 0}, {0, R / t}, {R, 0}});
        }
        HoleToolSegment sink{hole_segment::Revolve{
            .profile = Profile{.contours = {std::move(cone)}, .plane = Plane{q, plane.x_axis, -n}},
            .axis_origin = q,
            .axis_direction = n}};
        return two(std::move(sink), [&] {
            return hole_diameter_depth(kernel, node, body, plane, cx, cy, cs->diameter, cs->depth_or_through);
        });
    }
    const auto& slot = std::get<hole_kind::Slot>(kind);
    Pieces out;
    if (const auto* cb = std::get_if<hole_recess::Counterbore>(&slot.recess)) {
        if (slot.width >= cb->diameter) return fail(node, "slot counterbore width must exceed slot width");
        auto recess = slot_hole_params(
            kernel, node, body, plane, cx, cy,
            SlotHole{.depth = cb->depth, .width = cb->diameter, .length = slot.length, .angle = slot.angle});
        if (!recess) return std::unexpected(std::move(recess.error()));
        out.push_back(std::move(*recess));
    } else if (const auto* cs = std::get_if<hole_recess::Countersink>(&slot.recess)) {
        const double a = cs->angle;
        if (slot.width >= cs->diameter || !(std::isfinite(a) && a > 0 && a < std::numbers::pi)) {
            return fail(node, "slot countersink requires a larger finite width and an angle between 0 and 180 degrees");
        }
        const double h = (cs->diameter - slot.width) / 2 / std::tan(a / 2);
        Plane floor = plane;
        floor.origin = plane.origin - unit_normal(plane) * h;
        out.push_back(HoleToolSegment{hole_segment::Loft{
            .profiles = {slot_outline_profile(plane, cx, cy, cs->diameter, slot.length, slot.angle),
                         slot_outline_profile(floor, cx, cy, slot.width, slot.length, slot.angle)}}});
    }
    auto bore = slot_hole_params(
        kernel, node, body, plane, cx, cy,
        SlotHole{.depth = slot.depth_or_through, .width = slot.width, .length = slot.length, .angle = slot.angle});
    if (!bore) return std::unexpected(std::move(bore.error()));
    out.push_back(std::move(*bore));
    return out;
}

// ---- where a hole's tools can reach ------------------------------------------------------

bool parallel(const Vec3& a, const Vec3& b) { return std::abs(dot(a, b)) >= 0.9999999; }

// A disc in model space, in the plane of the profile it bounds a part of: every point of that
// part lies within `radius` of `centre`.
struct ReachDisc {
    Vec3 centre{};
    double radius = 0;
};

// Discs that hold a profile's contours, each curve by its true reach: line ends and a conic's
// control points as points (a conic of positive weight keeps inside their triangle), a circle or
// an arc as its own circle, an ellipse as the circle of its major radius. None for a spline,
// whose curve may pass outside its interpolation points.
std::optional<std::vector<ReachDisc>> profile_discs(const Profile& profile) {
    std::vector<ReachDisc> out;
    const auto disc = [&](Vec2 c, double r) { out.push_back({profile.plane.to_3d(c), r}); };
    for (const Contour& contour : profile.contours) {
        for (const CurveSeg& seg : contour.segments) {
            if (const auto* line = seg.as<CurveSeg::Line>()) {
                disc(line->start, 0);
                disc(line->end, 0);
            } else if (const auto* arc = seg.as<CurveSeg::Arc>()) {
                disc(arc->center, norm(arc->start - arc->center));
            } else if (const auto* circle = seg.as<CurveSeg::Circle>()) {
                disc(circle->center, std::abs(circle->radius));
            } else if (const auto* ellipse = seg.as<CurveSeg::Ellipse>()) {
                disc(ellipse->center, std::max(norm(ellipse->major_axis), std::abs(ellipse->minor_radius)));
            } else if (const auto* conic = seg.as<CurveSeg::Conic>()) {
                for (const Vec2& p : {conic->start, conic->control, conic->end}) disc(p, 0);
            } else {
                return std::nullopt;
            }
        }
    }
    return out;
}

// `d` with its part along the unit `axis` taken away.
Vec3 across(const Vec3& d, const Vec3& axis) { return d - axis * dot(d, axis); }

// Appends discs whose prism along the unit `axis` holds one piece's tool: the discs of a profile
// across the axis, or for a full turn one disc about the turning axis, as far as the farthest
// point of its profile. False when the tool does not run along the axis or cannot be bounded.
bool piece_discs(const HoleToolSegment& segment, const Vec3& axis, std::vector<ReachDisc>& out) {
    const auto across_axis = [&](const Profile& profile) {
        if (!parallel(unit_normal(profile.plane), axis)) return false;
        auto discs = profile_discs(profile);
        if (!discs) return false;
        out.insert(out.end(), discs->begin(), discs->end());
        return true;
    };
    if (const auto* extrude = std::get_if<hole_segment::Extrude>(&segment.piece)) return across_axis(extrude->profile);
    if (const auto* revolve = std::get_if<hole_segment::Revolve>(&segment.piece)) {
        if (!parallel(revolve->axis_direction, axis)) return false;
        const auto discs = profile_discs(revolve->profile);
        if (!discs) return false;
        double radius = 0;
        for (const ReachDisc& disc : *discs) {
            radius = std::max(radius, norm(across(disc.centre - revolve->axis_origin, axis)) + disc.radius);
        }
        out.push_back({revolve->axis_origin, radius});
        return true;
    }
    if (const auto* loft = std::get_if<hole_segment::Loft>(&segment.piece)) {
        // Between parallel outlines a ruled loft stays inside any convex prism that holds both.
        return !loft->profiles.empty() && std::all_of(loft->profiles.begin(), loft->profiles.end(), across_axis);
    }
    const auto& next = std::get<hole_segment::UpToNext>(segment.piece);
    return across_axis(next.profile) && (!next.recess || piece_discs(**next.recess, axis, out));
}

// The tools of one hole lie inside the prism along `axis` (unit) over the points within `radius`
// of the segment from `from` to `to` across it: a round hole's reach is its widest radius about
// its axis, a slot's its widest half width about the line between the centres of its ends.
struct Reach {
    Vec3 from{};
    Vec3 to{};
    Vec3 axis{};
    double radius = 0;
};

// Distance across `axis` from `p` to the segment a-b.
double distance_across(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& axis) {
    const Vec3 ab = across(b - a, axis);
    const Vec3 ap = across(p - a, axis);
    const double length2 = dot(ab, ab);
    const double t = length2 <= 1e-24 ? 0.0 : std::clamp(dot(ap, ab) / length2, 0.0, 1.0);
    return norm(ap - ab * t);
}

// The reach of one hole in model space, or none when it cannot be bounded this way. The segment
// joins the centres of the two widest discs (the ends of a slot, one point for concentric
// circles); the radius then takes in every disc, so the reach holds the tools whatever the
// segment.
std::optional<Reach> hole_reach(const HolePlacement& hole) {
    if (hole.segments.empty()) return std::nullopt;
    const HoleToolSegment& first = hole.segments.front();
    Vec3 axis{};
    if (const auto* extrude = std::get_if<hole_segment::Extrude>(&first.piece)) {
        axis = unit_normal(extrude->profile.plane);
    } else if (const auto* revolve = std::get_if<hole_segment::Revolve>(&first.piece)) {
        axis = normalized(revolve->axis_direction);
    } else if (const auto* loft = std::get_if<hole_segment::Loft>(&first.piece)) {
        if (loft->profiles.empty()) return std::nullopt;
        axis = unit_normal(loft->profiles.front().plane);
    } else {
        axis = unit_normal(std::get<hole_segment::UpToNext>(first.piece).profile.plane);
    }
    if (!(dot(axis, axis) > 0.5)) return std::nullopt;
    std::vector<ReachDisc> discs;
    for (const HoleToolSegment& segment : hole.segments) {
        if (!piece_discs(segment, axis, discs)) return std::nullopt;
    }
    if (discs.empty()) return std::nullopt;
    const auto wider = [](const ReachDisc& a, const ReachDisc& b) { return a.radius < b.radius; };
    const auto widest = std::max_element(discs.begin(), discs.end(), wider);
    std::swap(*widest, discs.front());
    const auto next = discs.size() > 1 ? std::max_element(discs.begin() + 1, discs.end(), wider) : discs.begin();
    Reach reach{discs.front().centre, next->centre, axis, 0};
    for (const ReachDisc& disc : discs) {
        reach.radius = std::max(reach.radius, distance_across(disc.centre, reach.from, reach.to, axis) + disc.radius);
    }
    if (hole.placement) {
        const Matrix4& m = *hole.placement;
        double scale = 0;
        for (int c = 0; c < 3; ++c) {
            scale = std::max(scale, norm(Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}));
        }
        reach.from = transform_point(m, reach.from);
        reach.to = transform_point(m, reach.to);
        reach.axis = normalized(transform_vector(m, reach.axis));
        reach.radius *= scale;
    }
    if (!(std::isfinite(reach.radius) && dot(reach.axis, reach.axis) > 0.5)) return std::nullopt;
    return reach;
}

// A piece whose tool has one side face: a round bore, a cone, a round up-to-next bore with a
// round recess. A Boolean lists the side faces a tool leaves in one order when that tool is the
// newest cut and in another once a later Boolean has carried them, so a tool of several side
// faces (a slot's) needs its holes' last tool cut on its own after the others.
bool round_piece(const HoleToolSegment& segment) {
    const auto round = [](const Profile& profile) {
        return profile.contours.size() == 1 && profile.contours.front().segments.size() == 1 &&
               profile.contours.front().segments.front().is<CurveSeg::Circle>();
    };
    if (const auto* extrude = std::get_if<hole_segment::Extrude>(&segment.piece)) return round(extrude->profile);
    if (std::holds_alternative<hole_segment::Revolve>(segment.piece)) return true;
    if (const auto* next = std::get_if<hole_segment::UpToNext>(&segment.piece)) {
        return round(next->profile) && (!next->recess || round_piece(**next->recess));
    }
    return false;
}

// Distance between the segments a0-a1 and b0-b1 in a plane.
double segment_distance(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
    if (sketch::segment_segment_intersection(a0, a1, b0, b1)) return 0;
    const auto to_segment = [](Vec2 p, Vec2 a, Vec2 b) {
        const Vec2 ab = b - a;
        const double length2 = dot(ab, ab);
        const double t = length2 <= 1e-24 ? 0.0 : std::clamp(dot(p - a, ab) / length2, 0.0, 1.0);
        return norm(p - (a + ab * t));
    };
    return std::min({to_segment(a0, b0, b1), to_segment(a1, b0, b1), to_segment(b0, a0, a1), to_segment(b1, a0, a1)});
}

// False unless the holes run along parallel axes with reaches that keep apart: then cutting the
// holes' pieces round by round gives the numbering of cutting them one after another. Holes that
// meet would be cut in another order, and the numbering of the faces where they meet depends on
// that order.
bool holes_keep_apart(const std::vector<HolePlacement>& holes) {
    std::vector<Reach> reaches;
    reaches.reserve(holes.size());
    for (const HolePlacement& hole : holes) {
        auto reach = hole_reach(hole);
        if (!reach) return false;
        if (!reaches.empty() && !parallel(reach->axis, reaches.front().axis)) return false;
        reaches.push_back(*reach);
    }
    // The reaches projected onto the plane across the common axis, swept along one direction in it.
    const Vec3 a = reaches.front().axis;
    const Vec3 u = normalized(std::abs(a[0]) < 0.9 ? cross(a, Vec3{1, 0, 0}) : cross(a, Vec3{0, 1, 0}));
    const Vec3 v = cross(a, u);
    struct Capsule {
        Vec2 from;
        Vec2 to;
        double r;
    };
    std::vector<Capsule> capsules;
    capsules.reserve(reaches.size());
    for (const Reach& reach : reaches) {
        capsules.push_back(
            {{dot(reach.from, u), dot(reach.from, v)}, {dot(reach.to, u), dot(reach.to, v)}, reach.radius});
    }
    return items_keep_apart(
        std::move(capsules), [](const Capsule& c) { return std::min(c.from[0], c.to[0]) - c.r; },
        [](const Capsule& c) { return std::max(c.from[0], c.to[0]) + c.r; },
        [](const Capsule& x, const Capsule& y) {
            return segment_distance(x.from, x.to, y.from, y.to) <= x.r + y.r + kToolGap;
        });
}

// True when the hole's reach surely keeps clear of the box: across the hole's axis, the reach
// stays further from the box's outline than its radius, so its tools cannot take material from
// anything inside the box.
bool reach_clears_box(const Reach& reach, const ShapeBounds& box) {
    const Vec3& a = reach.axis;
    const Vec3 u = normalized(std::abs(a[0]) < 0.9 ? cross(a, Vec3{1, 0, 0}) : cross(a, Vec3{0, 1, 0}));
    const Vec3 v = cross(a, u);
    double lo_u = INFINITY, hi_u = -INFINITY, lo_v = INFINITY, hi_v = -INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) ? box.max[0] : box.min[0], (corner & 2) ? box.max[1] : box.min[1],
                     (corner & 4) ? box.max[2] : box.min[2]};
        lo_u = std::min(lo_u, dot(p, u)), hi_u = std::max(hi_u, dot(p, u));
        lo_v = std::min(lo_v, dot(p, v)), hi_v = std::max(hi_v, dot(p, v));
    }
    const Vec2 from{dot(reach.from, u), dot(reach.from, v)};
    const Vec2 to{dot(reach.to, u), dot(reach.to, v)};
    const auto inside = [&](Vec2 p) { return p[0] >= lo_u && p[0] <= hi_u && p[1] >= lo_v && p[1] <= hi_v; };
    if (inside(from) || inside(to)) return false;
    const std::array<Vec2, 4> outline{Vec2{lo_u, lo_v}, Vec2{hi_u, lo_v}, Vec2{hi_u, hi_v}, Vec2{lo_u, hi_v}};
    double gap = INFINITY;
    for (std::size_t i = 0; i < outline.size(); ++i)
        gap = std::min(gap, segment_distance(from, to, outline[i], outline[(i + 1) % outline.size()]));
    return std::isfinite(gap) && gap > reach.radius + kToolGap;
}

// ---- cutting -----------------------------------------------------------------------------

HoleCut taken(RunningCut& cut) {
    auto [body, history] = cut.take();
    return HoleCut{body, std::move(history)};
}

// The pieces cut one after another, each tool made just before its cut and released after it.
std::expected<HoleCut, CadError> cut_in_turn(const FeatureBuildContext& context, const FeatureNode& node,
                                             ShapeHandle body, std::vector<HoleToolSegment> segments,
                                             const std::optional<Matrix4>& placement) {
    GeometryKernel& kernel = context.kernel;
    RunningCut cut(kernel, body);
    for (HoleToolSegment& segment : segments) {
        auto tool = build_hole_tool(context, node, std::move(segment), placement);
        if (!tool) return std::unexpected(std::move(tool.error()));
        const OwnedShape held(kernel, *tool);
        auto outcome = kernel.boolean_with_report(cut.get(), held.get(), BooleanOp::Cut);
        if (!outcome) return kernel_failure(node, std::move(outcome.error()));
        cut.follow(outcome->result, std::move(outcome->body));
    }
    return taken(cut);
}

// Holes that keep apart cut with one Boolean per round: the first pieces of all holes, then
// the second pieces, and so on. The pieces of one hole overlap by design, and one Boolean over
// overlapping tools may number the edges where they meet differently, so a round never holds
// two pieces of one hole. A round of pieces with several side faces takes two Booleans: every
// hole's piece but the last, then the last alone, so that each side face ends as it would one
// hole at a time, carried by a later cut or (the last hole's) the newest cut. None when there is
// only one hole, holes_keep_apart refuses, a tool cannot be made or a Boolean fails (the
// one-at-a-time order then decides the outcome and its error).
std::optional<HoleCut> cut_at_once(const FeatureBuildContext& context, const FeatureNode& node, ShapeHandle body,
                                   const std::vector<HolePlacement>& holes) {
    GeometryKernel& kernel = context.kernel;
    if (holes.size() < 2 || !holes_keep_apart(holes)) return std::nullopt;
    // Each Boolean: the piece it cuts and the holes [first, end) whose piece it is.
    struct Step {
        std::size_t piece;
        std::size_t first;
        std::size_t end;
    };
    std::vector<Step> steps;
    std::size_t pieces = 0;
    for (const HolePlacement& hole : holes) pieces = std::max(pieces, hole.segments.size());
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        std::size_t last = 0;
        std::size_t holding = 0;
        bool round = true;
        for (std::size_t i = 0; i < holes.size(); ++i) {
            if (piece >= holes[i].segments.size()) continue;
            last = i;
            ++holding;
            round = round && round_piece(holes[i].segments[piece]);
        }
        if (round || holding < 2) {
            steps.push_back({piece, 0, holes.size()});
        } else {
            steps.push_back({piece, 0, last});
            steps.push_back({piece, last, last + 1});
        }
    }
    OwnedShapes tools(kernel);
    const auto step_tools = [&](std::size_t at) -> std::optional<std::span<const ShapeHandle>> {
        tools.clear();
        const Step& step = steps[at];
        for (std::size_t i = step.first; i < step.end; ++i) {
            const HolePlacement& hole = holes[i];
            if (step.piece >= hole.segments.size()) continue;
            auto tool = build_hole_tool(context, node, hole.segments[step.piece], hole.placement);
            if (!tool) return std::nullopt;
            tools.add(*tool);
        }
        return tools.handles();
    };
    auto cut = boolean_in_rounds(kernel, body, BooleanOp::Cut, steps.size(), step_tools, ElementRule::Any);
    if (!cut) return std::nullopt;
    return HoleCut{cut->body.take(), std::move(cut->history)};
}

// Finite, greater than zero and below pi: the open half turn of countersinks.
bool open_half_turn(double angle) { return std::isfinite(angle) && angle > 0 && angle < std::numbers::pi; }

// The counterbore or countersink of a slot, each wider than the slot.
CheckMessage slot_recess_rules(double width, const HoleRecess& recess) {
    if (const auto* cb = std::get_if<hole_recess::Counterbore>(&recess)) {
        if (auto m = check_positive("Slot counterbore width", cb->diameter)) return m;
        if (width >= cb->diameter) return "Slot counterbore width must exceed slot width";
        return check_positive("Slot counterbore depth", cb->depth);
    }
    if (const auto* cs = std::get_if<hole_recess::Countersink>(&recess)) {
        if (auto m = check_positive("Slot countersink width", cs->diameter)) return m;
        if (width >= cs->diameter) return "Slot countersink width must exceed slot width";
        if (!open_half_turn(cs->angle)) return "Slot countersink angle must be between 0 and 180 degrees";
    }
    return std::nullopt;
}

}  // namespace

Profile slot_outline_profile(const Plane& plane, double cx, double cy, double width, double length, double angle) {
    const Vec2 c{cx, cy};
    const Vec2 u{std::cos(angle), std::sin(angle)};
    const double h = length / 2;
    const double w = width / 2;
    const Vec2 c1 = c + u * h;
    const Vec2 c2 = c - u * h;
    const Vec2 v = Vec2{-std::sin(angle), std::cos(angle)} * w;
    Contour contour;
    contour.segments = {CurveSeg::Line{c2 - v, c1 - v}, CurveSeg::Arc{c1, c1 - v, c1 + v},
                        CurveSeg::Line{c1 + v, c2 + v}, CurveSeg::Arc{c2, c2 + v, c2 - v}};
    return Profile{.contours = {std::move(contour)}, .plane = plane};
}

std::expected<HoleToolSegment, CadError> hole_diameter_depth(GeometryKernel& kernel, const FeatureNode& node,
                                                             ShapeHandle body, const Plane& plane, double cx, double cy,
                                                             double diameter, std::optional<double> depth) {
    if (auto ok = size_check(node, "hole diameter", diameter); !ok) return std::unexpected(std::move(ok.error()));
    auto d = bore_depth(kernel, node, body, plane, depth, "hole depth");
    if (!d) return std::unexpected(std::move(d.error()));
    return extrude_piece(circle_profile(plane, {cx, cy}, diameter / 2), *d, depth.has_value());
}

std::expected<HoleToolSegment, CadError> slot_hole_params(GeometryKernel& kernel, const FeatureNode& node,
                                                          ShapeHandle body, const Plane& plane, double cx, double cy,
                                                          const SlotHole& slot) {
    if (auto ok = size_check(node, "slot width", slot.width); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = size_check(node, "slot length", slot.length); !ok) return std::unexpected(std::move(ok.error()));
    // Any finite turn of the slot is fine, zero and negative ones included.
    if (!std::isfinite(slot.angle)) {
        return fail(node, fmt::format("slot angle must be finite and greater than zero (got {})", num(slot.angle)));
    }
    auto d = bore_depth(kernel, node, body, plane, slot.depth, "slot depth");
    if (!d) return std::unexpected(std::move(d.error()));
    return extrude_piece(slot_outline_profile(plane, cx, cy, slot.width, slot.length, slot.angle), *d,
                         slot.depth.has_value());
}

std::expected<std::vector<HoleToolSegment>, CadError> hole_feature(const FeatureBuildContext& context,
                                                                   const FeatureNode& node, ShapeHandle body,
                                                                   const Plane& plane, Vec2 centre,
                                                                   const HoleKind& kind) {
    const auto* up = std::get_if<hole_kind::UpToNext>(&kind);
    if (up == nullptr) return direct_hole_pieces(context.kernel, node, body, plane, centre, kind);

    // The plain hole of the same sizes, without its through bore: its recess pieces, each
    // stopped at the next face as well.
    const HoleKind plain = normalize_hole_kind(kind);
    if (std::holds_alternative<hole_kind::UpToNext>(plain)) fatal("an up-to-next hole normalised to itself");
    auto pieces = direct_hole_pieces(context.kernel, node, body, plane, centre, plain);
    if (!pieces) return pieces;
    pieces->pop_back();
    double recess_diameter = 0;
    if (const auto* cb = std::get_if<hole_recess::Counterbore>(&up->recess)) recess_diameter = cb->diameter;
    if (const auto* cs = std::get_if<hole_recess::Countersink>(&up->recess)) recess_diameter = cs->diameter;
    std::vector<HoleToolSegment> out;
    out.reserve(pieces->size() + 1);
    for (HoleToolSegment& recess : *pieces) {
        out.push_back(
            HoleToolSegment{hole_segment::UpToNext{.profile = circle_profile(plane, centre, recess_diameter / 2),
                                                   .body = body,
                                                   .recess = Box<HoleToolSegment>(std::move(recess))}});
    }
    out.push_back(HoleToolSegment{hole_segment::UpToNext{
        .profile = circle_profile(plane, centre, up->diameter / 2), .body = body, .recess = std::nullopt}});
    return out;
}

namespace {

// A bore through all, which reaches as far to either side of its profile's plane, swept from its
// far end back against the plane's normal: the library sweeps a profile's circles and arcs into
// right-handed cylinders only against their own axes, the plane's normal, and a left-handed
// cylinder meets the planes of the body in circles that run clockwise there, both of which the
// STEP writer then makes again. The same solid either way; `params` becomes the backward sweep.
Profile swept_back(Profile profile, ExtrudeParams& params) {
    if (!params.symmetric) return profile;
    profile.plane.origin = profile.plane.origin + unit_normal(profile.plane) * (params.distance / 2);
    params.symmetric = false;
    params.reverse = true;
    return profile;
}

}  // namespace

std::expected<ShapeHandle, CadError> build_hole_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                                     HoleToolSegment segment, const std::optional<Matrix4>& placement) {
    GeometryKernel& kernel = context.kernel;
    const bool mirrored = placement && determinant(*placement) < 0;
    const auto made = [&](KernelResult<ShapeHandle> shape) -> std::expected<ShapeHandle, CadError> {
        if (!shape) return kernel_failure(node, std::move(shape.error()));
        return *shape;
    };
    // A solid built where the piece lies, then put in place by a placement that keeps handedness.
    const auto placed = [&](KernelResult<ShapeHandle> shape) -> std::expected<ShapeHandle, CadError> {
        if (!shape) return kernel_failure(node, std::move(shape.error()));
        if (!placement) return *shape;
        const OwnedShape unmoved(kernel, *shape);
        return made(kernel.transform_shape(unmoved.get(), *placement));
    };

    if (auto* extrude = std::get_if<hole_segment::Extrude>(&segment.piece)) {
        ExtrudeParams params = extrude->params;
        if (!mirrored) {
            const Profile profile = swept_back(extrude->profile, params);
            return placed(kernel.extrude(profile, params));
        }
        params.reverse = !params.reverse;
        const Profile profile = swept_back(transform_profile(extrude->profile, *placement), params);
        return made(kernel.extrude(profile, params));
    }
    if (auto* revolve = std::get_if<hole_segment::Revolve>(&segment.piece)) {
        if (!mirrored) {
            return placed(kernel.revolve(revolve->profile, revolve->axis_origin, revolve->axis_direction, kFullTurn));
        }
        return made(kernel.revolve(transform_profile(revolve->profile, *placement),
                                   transform_point(*placement, revolve->axis_origin),
                                   -transform_vector(*placement, revolve->axis_direction), kFullTurn));
    }
    if (auto* loft = std::get_if<hole_segment::Loft>(&segment.piece)) {
        if (placement) return made(kernel.loft(transform_profiles(loft->profiles, *placement), true));
        return made(kernel.loft(loft->profiles, true));
    }
    auto& next = std::get<hole_segment::UpToNext>(segment.piece);
    const Profile profile = placement ? transform_profile(next.profile, *placement) : next.profile;
    auto solid = made(kernel.extrude_up_to_next(profile, next.body, placement ? !mirrored : true));
    if (!solid || !next.recess) return solid;
    const OwnedShape stopped(kernel, *solid);
    auto recess = build_hole_tool(context, node, std::move(**next.recess), placement);
    if (!recess) return recess;
    const OwnedShape limit(kernel, *recess);
    return made(kernel.boolean(limit.get(), stopped.get(), BooleanOp::Intersect));
}

std::expected<HoleCut, CadError> cut_hole_segments(const FeatureBuildContext& context, const FeatureNode& node,
                                                   ShapeHandle body, std::vector<HoleToolSegment> segments,
                                                   const std::optional<Matrix4>& placement) {
    return cut_in_turn(context, node, body, std::move(segments), placement);
}

std::expected<HoleCut, CadError> hole_placements(const FeatureBuildContext& context, const FeatureNode& node,
                                                 ShapeHandle body, std::vector<HolePlacement> holes) {
    if (auto cut = cut_at_once(context, node, body, holes)) return std::move(*cut);
    RunningCut so_far(context.kernel, body);
    for (HolePlacement& hole : holes) {
        auto next = cut_hole_segments(context, node, so_far.get(), std::move(hole.segments), hole.placement);
        if (!next) return std::unexpected(std::move(next.error()));
        so_far.follow(next->body, std::move(next->history));
    }
    return taken(so_far);
}

FeatureBuildResult hole_feature(const FeatureBuildContext& context, const FeatureNode& node, const Hole& hole) {
    auto target = require_existing_body(context.target_body, node);
    if (!target) return std::unexpected(std::move(target.error()));
    auto frame = sketch_frame(context, hole.sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));
    const std::vector<Vec2> centres = sketch_point_positions(frame->sketch->entities);
    if (centres.empty()) return fail(node, "hole feature: sketch has no points to place holes at");

    // Each hole is prepared on the body the earlier holes left. Prepared on the target body
    // instead, the pieces are the same as long as the holes keep apart (through depths aside,
    // which reach past the body either way), and then one Boolean cuts them all. The first
    // hole is the same either way, so its failure is the feature's.
    std::vector<HolePlacement> holes;
    holes.reserve(centres.size());
    for (const Vec2& centre : centres) {
        auto pieces = hole_feature(context, node, *target, frame->plane, centre, hole.kind);
        if (!pieces) {
            if (holes.empty()) return std::unexpected(std::move(pieces.error()));
            break;
        }
        holes.push_back(HolePlacement{std::move(*pieces), std::nullopt});
    }
    // A centre beside the part cuts nothing: the feature would report a hole it did not make.
    if (auto box = context.kernel.conservative_bounds(*target)) {
        for (std::size_t k = 0; k < holes.size(); ++k) {
            const auto reach = hole_reach(holes[k]);
            if (!reach || !reach_clears_box(*reach, *box)) continue;
            // In the part's unit as the status line shows positions: the sketch frame's rounding
            // (149.99998954140983) is not the user's figure.
            const UnitSystem units = context.document.units;
            return fail(node,
                        fmt::format("hole feature: the hole at ({}, {}) does not intersect the target body; no "
                                    "material would be removed",
                                    format_coordinate(centres[k][0], units), format_coordinate(centres[k][1], units)));
        }
    }
    std::optional<HoleCut> cut;
    if (centres.size() == 1) {
        auto single = cut_hole_segments(context, node, *target, std::move(holes.front().segments), std::nullopt);
        if (!single) return std::unexpected(std::move(single.error()));
        cut = std::move(*single);
    } else if (holes.size() == centres.size()) {
        cut = cut_at_once(context, node, *target, holes);
    }
    if (!cut) {
        RunningCut so_far(context.kernel, *target);
        for (const Vec2& centre : centres) {
            auto pieces = hole_feature(context, node, so_far.get(), frame->plane, centre, hole.kind);
            if (!pieces) return std::unexpected(std::move(pieces.error()));
            auto next = cut_hole_segments(context, node, so_far.get(), std::move(*pieces), std::nullopt);
            if (!next) return std::unexpected(std::move(next.error()));
            so_far.follow(next->body, std::move(next->history));
        }
        cut = taken(so_far);
    }
    FeatureBuildOutput out;
    if (cut->body != *target) out.body = cut->body;
    out.face_history = std::move(cut->history);
    return out;
}

CheckMessage check_hole_kind(const HoleKind& kind) {
    return std::visit(
        [](const auto& h) -> CheckMessage {
            using T = std::decay_t<decltype(h)>;
            if constexpr (std::is_same_v<T, hole_kind::UpToNext>) {
                return check_hole_kind(normalize_hole_kind(h));
            } else if constexpr (std::is_same_v<T, hole_kind::Through>) {
                return check_positive("Hole diameter", h.diameter);
            } else if constexpr (std::is_same_v<T, hole_kind::Blind>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                return check_positive("Hole depth", h.depth);
            } else if constexpr (std::is_same_v<T, hole_kind::Counterbore>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                if (h.depth_or_through) {
                    if (auto m = check_positive("Hole depth", *h.depth_or_through)) return m;
                }
                if (auto m = check_positive("Counterbore diameter", h.cb_diameter)) return m;
                if (h.cb_diameter <= h.diameter) return "Counterbore diameter must exceed hole diameter";
                if (auto m = check_positive("Counterbore depth", h.cb_depth)) return m;
                if (h.depth_or_through && *h.depth_or_through < h.cb_depth) {
                    return "Counterbore depth must not exceed blind hole depth";
                }
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, hole_kind::Countersink>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                if (h.depth_or_through) {
                    if (auto m = check_positive("Hole depth", *h.depth_or_through)) return m;
                }
                if (auto m = check_positive("Countersink diameter", h.cs_diameter)) return m;
                if (h.cs_diameter <= h.diameter) return "Countersink diameter must exceed hole diameter";
                if (!open_half_turn(h.cs_angle))
                    return "Countersink angle must be finite and between 0 and 180 degrees";
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, hole_kind::Tapped>) {
                if (auto m = check_positive("Tap drill diameter", h.tap_drill)) return m;
                if (auto m = check_positive("Thread major diameter", h.thread.major_diameter)) return m;
                if (auto m = check_positive("Thread pitch", h.thread.pitch)) return m;
                if (h.thread_depth) {
                    if (auto m = check_positive("Thread depth", *h.thread_depth)) return m;
                }
                if (h.drill_depth) {
                    if (auto m = check_positive("Drill depth", *h.drill_depth)) return m;
                }
                if (h.thread_depth && h.drill_depth && *h.thread_depth > *h.drill_depth) {
                    return "Thread depth must not exceed drill depth";
                }
                return std::nullopt;
            } else {
                static_assert(std::is_same_v<T, hole_kind::Slot>, "every hole form has a chain");
                if (auto m = check_positive("Slot width", h.width)) return m;
                if (auto m = check_positive("Slot length", h.length)) return m;
                if (!std::isfinite(h.angle)) return "Slot angle must be finite";
                if (h.depth_or_through) {
                    if (auto m = check_positive("Slot depth", *h.depth_or_through)) return m;
                }
                return slot_recess_rules(h.width, h.recess);
            }
        },
        kind);
}

CheckMessage kind_value_rules(const Hole& hole) { return check_hole_kind(hole.kind); }

}  // namespace cad
