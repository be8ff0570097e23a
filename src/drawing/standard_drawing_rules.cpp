/*
 * Turns the model's cylinders into centre marks, centerlines and hole callouts by matching them
 * with edges already drawn in the standard views, and carries those annotations over when the
 * views are projected again. mark_view handles one view at a time, while add_hole_callouts works
 * across the views so that a group of coaxial holes gets at most one callout. The refresh builds a
 * fresh set on the new page, pairs existing annotations with it by place, and appends what is left
 * over for cylinders the old views did not show. Edges are held as a view id plus an index into
 * that view's edges.
 */
#include "drawing/standard_drawing_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/edge_reassociation.h"
#include "drawing/hole_callout_placement.h"
#include "drawing/standard_drawing_geometry.h"
#include "drawing/standard_view_mapping.h"

namespace cad {

namespace {

constexpr std::array<double, 8> kLadder{1.0, 0.5, 0.4, 0.2, 0.1, 0.05, 0.02, 0.01};
// An acos of about 0.08 degrees, so a slightly tilted axis still counts as parallel. The same
// limit serves for directions on the sheet in find_silhouettes and in the merging of centerlines.
constexpr double kAlong = 0.999999;  // |cos| of an axis along the viewing direction
// Much stricter than kAlong: about a millionth of a radian off square. An axis between the two
// limits is oblique to the view and gets neither a mark nor a centerline there.
constexpr double kAcross = 1e-6;     // |cos| of an axis across it

namespace ann = drawing_annotation;

Vec3 axis_of(const ModelCylinder& c) { return normalized(c.end - c.start); }

Point2 minus(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
double length2(Point2 a) { return std::hypot(a.x, a.y); }
double dot2(Point2 a, Point2 b) { return a.x * b.x + a.y * b.y; }
double cross2(Point2 a, Point2 b) { return a.x * b.y - a.y * b.x; }

// A centre mark still open to merging: a larger concentric circle may overwrite it before it
// becomes an annotation. The edge is an index into the view's edges.
struct Mark {
    Point2 centre;
    double size = 0;
    std::uint64_t edge = 0;
};

// A centerline candidate, with the axis as a start point and unit direction on the sheet. The two
// edges are the drawn sides left (positive) and right (negative) of that direction, and the length
// decides between coaxial candidates.
struct AxisLine {
    Point2 start;
    Point2 direction;
    std::uint64_t positive = 0;
    std::uint64_t negative = 0;
    double length = 0;
};

// The longest edge drawn at offset `side` × w from the axis A + λu, parallel to it and
// overlapping its inner part; nothing when no edge qualifies.
struct Silhouettes {
    // Edge index and chord length; the length is kept so that a later, longer edge can replace
    // this one.
    std::optional<std::pair<std::uint64_t, double>> positive;
    std::optional<std::pair<std::uint64_t, double>> negative;
};

// Expects u to be a unit vector, since the cross product with u is read directly as a distance
// from the axis. With the axis from (0, 0) along (1, 0) and w = 5, an edge from (0, 5) to (20, 5)
// has offset 5 and is positive, while one at y = -5 is negative.
Silhouettes find_silhouettes(const DrawingView& view, Point2 a, Point2 u, double axis_length, double w, double t) {
    Silhouettes out;
    for (std::uint64_t e = 0; e < view.edges.size(); ++e) {
        const auto& points = view.edges[e].points;
        if (points.size() < 2) continue;
        const Point2 chord = minus(points.back(), points.front());
        const double chord_length = length2(chord);
        // Comparisons here are written as negated acceptances so that a NaN coordinate rejects the
        // edge. Passing this one also makes the division by the chord length below valid.
        if (!(chord_length > t)) continue;
        if (std::abs(dot2(Point2{chord.x / chord_length, chord.y / chord_length}, u)) < kAlong) continue;
        const double o = cross2(u, minus(points.front(), a));
        bool positive = std::abs(o - w) <= t;
        if (!positive && !(std::abs(o + w) <= t)) continue;
        // The chord alone would accept a curve whose ends happen to lie level with the axis, so
        // the inner points must hold the same offset too.
        bool level = true;
        for (const Point2& p : points)
            if (!(std::abs(cross2(u, minus(p, a)) - o) <= t)) level = false;
        if (!level) continue;
        const double p0 = dot2(minus(points.front(), a), u);
        const double p1 = dot2(minus(points.back(), a), u);
        // Requires a real overlap with the axis span. With length 20 and t = 0.25, an edge running
        // from 20 to 35 is dropped because it merely touches the end, as the side of a
        // neighbouring cylinder of equal radius would.
        if (!(std::max(p0, p1) > t && std::min(p0, p1) < axis_length - t)) continue;
        auto& best = positive ? out.positive : out.negative;
        if (!best || chord_length > best->second) best = std::pair{e, chord_length};
    }
    return out;
}

// The marks and centerlines of one standard view, appended to `out`.
void mark_view(const StandardViewMapping& mapping, std::span<const ModelCylinder> cylinders, double sheet_scale,
               std::vector<DrawingAnnotation>& out) {
    const DrawingView& view = *mapping.view;
    const double k = mapping.scale;
    // A quarter of a model unit at the view's scale, the same tolerance find_view_circle uses for
    // points on a circle.
    const double t = 0.25 * k;
    std::vector<Mark> marks;
    std::vector<AxisLine> lines;
    for (const ModelCylinder& cylinder : cylinders) {
        const Vec3 a = axis_of(cylinder);
        const double along = std::abs(dot(a, mapping.direction));
        if (along > kAlong) {
            const auto circle = find_view_circle(view.edges, k, map_to_sheet(mapping, cylinder.start), cylinder.radius);
            if (!circle) continue;
            // The circle's diameter plus an overshoot that comes to 4 once the sheet scale is
            // applied. A drawn radius of 5 at sheet scale 0.5 gives 10 + 8 = 18.
            const double size = 2 * circle->radius + 4 / sheet_scale;
            Mark* same = nullptr;
            for (Mark& m : marks)
                if (length2(minus(m.centre, circle->center)) <= t) {
                    same = &m;
                    break;
                }
            if (!same) marks.push_back({circle->center, size, circle->edge});
            else if (size > same->size) *same = {circle->center, size, circle->edge};
        } else if (along < kAcross) {
            const Point2 start = map_to_sheet(mapping, cylinder.start);
            const Point2 end = map_to_sheet(mapping, cylinder.end);
            const double axis_length = length2(minus(end, start));
            // An axis with no length on the sheet has no direction to divide out.
            if (!(axis_length > 0)) continue;
            const Point2 u{(end.x - start.x) / axis_length, (end.y - start.y) / axis_length};
            const Silhouettes sides = find_silhouettes(view, start, u, axis_length, cylinder.radius * k, t);
            // A centerline is defined by the two edges it runs between, so a cylinder with one
            // side undrawn gets none.
            if (!sides.positive || !sides.negative) continue;
            const AxisLine candidate{start, u, sides.positive->first, sides.negative->first, axis_length};
            AxisLine* same = nullptr;
            for (AxisLine& l : lines)
                if (std::abs(dot2(l.direction, u)) > kAlong && std::abs(cross2(u, minus(l.start, start))) <= t) {
                    same = &l;
                    break;
                }
            if (!same) lines.push_back(candidate);
            else if (candidate.length > same->length) *same = candidate;
        }
    }
    for (const Mark& m : marks) {
        ann::CenterMark mark;
        mark.edge = {view.id, m.edge};
        mark.size = m.size;
        out.push_back(std::move(mark));
    }
    for (const AxisLine& l : lines) {
        ann::Centerline line;
        line.first = {view.id, l.positive};
        line.second = {view.id, l.negative};
        out.push_back(std::move(line));
    }
}

bool coaxial_with(const ModelCylinder& i, const ModelCylinder& j, double tolerance) {
    return axes_collinear({i.start, i.end, i.radius}, {j.start, j.end, j.radius}, tolerance);
}

// Gives one callout to a group of coaxial holes, in the first mapping that looks along their axis
// and draws the representative's circle. A group that no view shows end-on gets none.
void add_hole_callouts(const std::vector<StandardViewMapping>& mappings, std::span<const ModelCylinder> cylinders,
                       double sheet_scale, std::vector<DrawingAnnotation>& out) {
    std::vector<bool> grouped(cylinders.size(), false);
    for (std::size_t i = 0; i < cylinders.size(); ++i) {
        if (!cylinders[i].is_hole || grouped[i]) continue;
        // Relative to the radius, with a floor for small holes: radius 50 gives 5e-5, radius 0.4
        // gives 1e-6.
        const double tolerance = std::max(cylinders[i].radius, 1.0) * 1e-6;
        std::vector<std::size_t> group;
        for (std::size_t j = 0; j < cylinders.size(); ++j)
            if (cylinders[j].is_hole && (j == i || coaxial_with(cylinders[i], cylinders[j], tolerance))) {
                group.push_back(j);
                grouped[j] = true;
            }
        // The smallest radius names the hole, and the earliest cylinder wins a tie.
        std::size_t representative = group.front();
        for (std::size_t j : group)
            if (cylinders[j].radius < cylinders[representative].radius) representative = j;
        const ModelCylinder& rep = cylinders[representative];
        std::vector<ModelCylinder> counterbores;
        // Coaxial holes of the representative's own size add nothing to the text, so just the
        // larger ones are listed.
        for (std::size_t j : group)
            if (cylinders[j].radius > rep.radius + tolerance) counterbores.push_back(cylinders[j]);
        const Vec3 axis = axis_of(rep);
        for (const StandardViewMapping& mapping : mappings) {
            if (!(std::abs(dot(axis, mapping.direction)) > kAlong)) continue;
            const auto circle =
                find_view_circle(mapping.view->edges, mapping.scale, map_to_sheet(mapping, rep.start), rep.radius);
            if (!circle) continue;
            const std::string text = hole_group_callout_text(rep, counterbores);
            const CalloutLeader leader =
                place_hole_callout_on_diagonal(mapping.view->edges, circle->center, circle->radius, text, sheet_scale);
            // The callout names the body that carries the hole: the cylinders come from the
            // bodies' topology, not from the features that cut them.
            out.push_back(ann::HoleCallout{.position = {leader.position.x, leader.position.y},
                                           .anchor = {leader.anchor.x, leader.anchor.y},
                                           .feature = FeatureId(rep.body.bytes()),
                                           .callout_text = text});
            // Stops at the first view that worked; without it the callout would be repeated in
            // another view along the same axis.
            break;
        }
    }
}

}  // namespace

// The centre marks and centerlines of the top, front and right views and the hole callouts of
// the page's standard views, from the model's cylinders at sheet scale `s`.
std::vector<DrawingAnnotation> standard_cylinder_annotations(const DrawingSheetPage& page,
                                                             std::span<const ModelCylinder> cylinders, double s) {
    std::vector<DrawingAnnotation> annotations;
    for (StandardViewOrientation orientation :
         {StandardViewOrientation::Top, StandardViewOrientation::Front, StandardViewOrientation::Right}) {
        const auto mapping = standard_view_mapping(page.views, *page.standard_views, orientation);
        if (mapping) mark_view(*mapping, cylinders, s, annotations);
    }
    add_hole_callouts(standard_view_mappings(page.views, *page.standard_views), cylinders, s, annotations);
    return annotations;
}

// The span points at a constant array that lives as long as the program, so a caller may keep it.
std::span<const double> standard_drawing_scales() { return kLadder; }

// A through hole of radius 3 with a counterbore of radius 5 and depth 4 reads "Ø6 THRU, C'BORE Ø10
// x 4 DEEP"; a blind one 12 deep starts "Ø6 x 12 DEEP". Refreshed callouts take this text whole,
// so wording changes reach existing drawings at their next refresh.
std::string hole_group_callout_text(const ModelCylinder& representative, std::span<const ModelCylinder> counterbores) {
    const auto depth = [](const ModelCylinder& c) { return format_length_text(norm(c.end - c.start)); };
    std::string text =
        representative.through
            ? fmt::format("Ø{} THRU", format_length_text(2 * representative.radius))
            : fmt::format("Ø{} x {} DEEP", format_length_text(2 * representative.radius), depth(representative));
    for (const ModelCylinder& c : counterbores)
        text += fmt::format(", C'BORE Ø{} x {} DEEP", format_length_text(2 * c.radius), depth(c));
    return text;
}

namespace {

using ann::Centerline;
using ann::CenterMark;
using ann::HoleCallout;

// Where an edge of a view is: the centre of its circle, else the middle of its ends.
std::optional<Point2> edge_place(std::span<const DrawingView> views, const DrawingEdgeRef& ref) {
    const DrawingView* view = find_view(views, ref.view);
    // A stored reference can outlive the edges it was made for, so the index is checked against
    // the view as it is now, and an edge without points has no place.
    if (!view || ref.edge >= view->edges.size() || view->edges[ref.edge].points.empty()) return std::nullopt;
    const ViewEdge& edge = view->edges[ref.edge];
    const EdgeShape shape = fit_circle_to_points(edge);
    if (const auto* circle = std::get_if<edge_shape::Circle>(&shape)) return circle->centre;
    const Point2 a = edge.points.front(), b = edge.points.back();
    return Point2{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// For a centerline this is the midpoint between its sides, a point on the axis: sides from (0, 5)
// to (20, 5) and from (0, -5) to (20, -5) give (10, 0). Both sides must be found. Other kinds have
// no place here.
std::optional<Point2> centre_place(std::span<const DrawingView> views, const DrawingAnnotation& annotation) {
    if (const auto* mark = std::get_if<CenterMark>(&annotation)) return edge_place(views, mark->edge);
    if (const auto* line = std::get_if<Centerline>(&annotation)) {
        const auto a = edge_place(views, line->first), b = edge_place(views, line->second);
        if (!a || !b) return std::nullopt;
        return Point2{(a->x + b->x) / 2, (a->y + b->y) / 2};
    }
    return std::nullopt;
}

// For a centerline the first edge speaks for both, as mark_view takes the two from one view.
std::uint64_t view_of(const DrawingAnnotation& annotation) {
    if (const auto* mark = std::get_if<CenterMark>(&annotation)) return mark->edge.view;
    if (const auto* line = std::get_if<Centerline>(&annotation)) return line->first.view;
    return 0;
}

// The unused fresh annotation of the same kind (and view) nearest `at`.
template <class Kind, class Place>
std::optional<std::size_t> nearest_fresh(const std::vector<DrawingAnnotation>& fresh, const std::vector<bool>& used,
                                         std::uint64_t view, Point2 at, const Place& place) {
    std::optional<std::size_t> best;
    // Starting at infinity with a strict comparison lets the first of equally near candidates win
    // and keeps a NaN distance from being chosen. There is no upper limit on the distance.
    double best_distance = INFINITY;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (used[i] || !std::holds_alternative<Kind>(fresh[i])) continue;
        // Callouts are compared across the whole page, since view_of has no view to give for them.
        if constexpr (!std::is_same_v<Kind, HoleCallout>)
            if (view_of(fresh[i]) != view) continue;
        const std::optional<Point2> p = place(fresh[i]);
        if (!p) continue;
        const double d = std::hypot(p->x - at.x, p->y - at.y);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

std::uint64_t refresh_cylinder_annotations(const DrawingSheetPage& before, DrawingSheetPage& page,
                                           std::span<const ModelCylinder> cylinders) {
    if (!page.standard_views) return 0;
    std::uint64_t found_again = 0;
    const double s = require_paper_scale(page.pdf_options.scale);
    std::vector<DrawingAnnotation> fresh = standard_cylinder_annotations(page, cylinders, s);
    // Runs parallel to `fresh`. A claimed entry can neither be given to a second annotation nor be
    // appended as new at the end.
    std::vector<bool> used(fresh.size(), false);
    const auto new_place = [&](const DrawingAnnotation& a) { return centre_place(page.views, a); };
    const auto anchor_of = [](const DrawingAnnotation& a) -> std::optional<Point2> {
        const auto& callout = std::get<HoleCallout>(a);
        return Point2{callout.anchor.x, callout.anchor.y};
    };

    std::vector<DrawingAnnotation>& annotations = page.annotations.annotations;
    const std::vector<DrawingAnnotation>& old = before.annotations.annotations;
    // The refresh keeps the annotations in their order: the old one at the same place is this
    // one before the refresh.
    const bool aligned = old.size() == annotations.size();
    // Those that kept their edges first, so that a lost one takes only a cylinder nobody marks.
    for (const bool lost_pass : {false, true})
        for (std::size_t i = 0; i < annotations.size(); ++i) {
            DrawingAnnotation& annotation = annotations[i];
            if (auto* callout = std::get_if<HoleCallout>(&annotation)) {
                // Callouts are settled in the first pass; handling them again would let one claim
                // a second fresh callout.
                if (lost_pass) continue;
                const auto j =
                    nearest_fresh<HoleCallout>(fresh, used, 0, {callout->anchor.x, callout->anchor.y}, anchor_of);
                if (!j) continue;
                used[*j] = true;
                const auto& now = std::get<HoleCallout>(fresh[*j]);
                // Must come before the anchor is overwritten, because the shift is new anchor
                // minus old. With the anchor moving from (10, 10) to (13, 10), text at (20, 25)
                // goes to (23, 25), so a position set by hand keeps its offset.
                callout->position = {callout->position.x + now.anchor.x - callout->anchor.x,
                                     callout->position.y + now.anchor.y - callout->anchor.y};
                callout->anchor = now.anchor;
                callout->callout_text = now.callout_text;
                continue;
            }
            const bool mark = std::holds_alternative<CenterMark>(annotation);
            if (!mark && !std::holds_alternative<Centerline>(annotation)) continue;
            // Both branches are members of the same type, so this refers to the annotation's own
            // field. It turns empty when the field is reset below and must not be read after that.
            const std::optional<std::string>& lost =
                mark ? std::get<CenterMark>(annotation).unresolved : std::get<Centerline>(annotation).unresolved;
            if (lost.has_value() != lost_pass) continue;
            // Where it stood: on the new edges when it kept them, else on the old ones.
            std::optional<Point2> at = lost ? std::nullopt : centre_place(page.views, annotation);
            // Comparing the variant index confirms that the old entry at this position is of the
            // same kind before its place is trusted.
            if (!at && aligned && old[i].index() == annotation.index()) at = centre_place(before.views, old[i]);
            if (!at) continue;
            const auto j = mark ? nearest_fresh<CenterMark>(fresh, used, view_of(annotation), *at, new_place)
                                : nearest_fresh<Centerline>(fresh, used, view_of(annotation), *at, new_place);
            if (!j) continue;
            used[*j] = true;
            // An annotation that kept its edges just claims its fresh counterpart and is left as
            // it is, and it does not count as found again.
            if (!lost) continue;
            if (auto* m = std::get_if<CenterMark>(&annotation)) {
                const auto& now = std::get<CenterMark>(fresh[*j]);
                m->edge = now.edge;
                m->size = now.size;
                m->unresolved.reset();
            } else {
                auto& l = std::get<Centerline>(annotation);
                const auto& now = std::get<Centerline>(fresh[*j]);
                l.first = now.first;
                l.second = now.second;
                l.unresolved.reset();
            }
            ++found_again;
        }
    // What New Drawing would give the model as it is now and nothing on the sheet stands for: a
    // hole the edit added gets its centre mark, centerline and callout. A cylinder the old views
    // already showed is not new: when nothing stands for it, the user deleted its annotations,
    // and a refresh must not bring them back.
    std::vector<ModelCylinder> added;
    // Tests one cylinder at a time against the old page: an empty result means the old views gave
    // it no mark, centerline or callout.
    for (const ModelCylinder& cylinder : cylinders)
        if (!before.standard_views || standard_cylinder_annotations(before, std::span(&cylinder, 1),
                                                                    require_paper_scale(before.pdf_options.scale))
                                          .empty())
            added.push_back(cylinder);
    // Made before anything is appended and from the added cylinders alone. The loop below appends
    // a fresh annotation when it is unclaimed and equal to one of these, which leaves out those of
    // deleted annotations.
    const std::vector<DrawingAnnotation> for_added = standard_cylinder_annotations(page, added, s);
    for (std::size_t j = 0; j < fresh.size(); ++j)
        if (!used[j] && std::ranges::find(for_added, fresh[j]) != for_added.end())
            annotations.push_back(std::move(fresh[j]));
    return found_again;
}

}  // namespace cad
