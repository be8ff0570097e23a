/*
 * Answers how views sit on the sheet: the scale in force, the sheet point of the model origin, the
 * axis that ties a view to its parent, and where a new section goes. Section placement builds up
 * in layers: section_cutting_line finds the parent and the line on it, section_view_alignment
 * turns that into an axis and an anchor, section_view_offset snaps the wanted spot onto the axis,
 * and section_view_offset_clear pushes the result past views in its way. The page is only read, so
 * callers apply the answers themselves. A section being placed passes the largest ViewId as its
 * own id, which keeps it from being taken for a view on the page.
 */
#include "drawing/view_placement.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_vectors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/view_bounds.h"
#include "drawing/view_broken.h"

namespace cad {

namespace {

bool valid_scale(double s) { return std::isfinite(s) && s > 0; }

struct Box {
    Point2 min;
    Point2 max;
};

// Points that are not finite are skipped, so one bad point does not spoil the box. With no finite
// point the answer is none, not the inverted infinite box the loop starts from.
std::optional<Box> view_box(const DrawingView& view) {
    Box box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    bool any = false;
    for (const ViewEdge& e : view.edges)
        for (const Point2& p : e.points) {
            if (!finite(p)) continue;
            any = true;
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
    if (!any) return std::nullopt;
    return box;
}

bool in_standard_views(const DrawingSheetPage& page, ViewId id) {
    if (!page.standard_views) return false;
    return std::ranges::any_of(page.standard_views->views, [id](const auto& entry) { return entry.second == id; });
}

}  // namespace

// The view's own scale counts when it is in the standard set or when its chain of parents ends at
// a model view; otherwise the answer is 1. The value returned is that of the view asked about, not
// of the model view reached.
double effective_view_scale(const DrawingSheetPage& page, const DrawingView& view) {
    if (in_standard_views(page, view.id)) return valid_scale(view.scale) ? view.scale : 1.0;
    ViewId current = view.id;
    // The step limit stops parents that refer to each other in a loop; such a chain runs out of
    // steps and counts as scale 1.
    for (std::size_t step = 0; step <= page.views.size(); ++step) {
        const DrawingView* v = find_view(page.views, current);
        if (!v) return 1.0;
        if (v->model_view) return valid_scale(view.scale) ? view.scale : 1.0;
        if (v->projected) current = v->projected->parent;
        else if (v->auxiliary) current = v->auxiliary->parent;
        else return 1.0;
    }
    return 1.0;
}

std::optional<StandardViewOrientation> standard_view_orientation(const DrawingSheetPage& page, ViewId id) {
    if (!page.standard_views) return std::nullopt;
    for (const auto& [orientation, view_id] : page.standard_views->views)
        if (view_id == id) return orientation;
    return std::nullopt;
}

std::optional<Point2> view_sheet_origin(const DrawingSheetPage& page, const DrawingView& view) {
    if (const auto it = page.view_origins.find(view.id); it != page.view_origins.end()) {
        if (finite(it->second)) return it->second;
        // A stored origin that is not finite blocks the derivation below rather than falling
        // through to it.
        return std::nullopt;
    }
    if (!page.standard_views || page.standard_views->frames != ViewFrames::Eye) return std::nullopt;
    const auto orientation = standard_view_orientation(page, view.id);
    if (!orientation) return std::nullopt;
    const auto min = page.standard_views->model_min.find(*orientation);
    if (min == page.standard_views->model_min.end()) return std::nullopt;
    const auto box = view_box(view);
    if (!box) return std::nullopt;
    const double s = effective_view_scale(page, view);
    // The box's lower corner shows the model's minimum, so stepping back by the scaled minimum
    // gives the origin: with a box starting at x = 50, scale 2 and a model minimum of -10, the
    // origin is at 50 + 20 = 70.
    const Point2 origin{box->min.x - s * min->second.x, box->min.y - s * min->second.y};
    if (!finite(origin)) return std::nullopt;
    return origin;
}

std::optional<Point2> view_sheet_origin_by_id(const DrawingSheetPage& page, ViewId id) {
    const DrawingView* view = find_view(page.views, id);
    // Stricter than view_sheet_origin, which does not look at whether the view is broken.
    if (!view || view->broken) return std::nullopt;
    return view_sheet_origin(page, *view);
}

// Gives the unit direction along which the view can slide and stay lined up with its parent. The
// first kind that fits decides, in the order standard, projected, auxiliary, section, even when
// its answer is none.
std::optional<ViewAlignment> view_alignment_axis(const DrawingSheetPage& page, ViewId id) {
    const DrawingView* view = find_view(page.views, id);
    if (!view) return std::nullopt;
    if (const auto orientation = standard_view_orientation(page, id)) {
        const auto& views = page.standard_views->views;
        const auto front = views.find(StandardViewOrientation::Front);
        // The front view is what the others line up with, so it has no axis itself, and without it
        // on the page the other standard views have none either.
        if (front == views.end() || front->second == id || !find_view(page.views, front->second)) return std::nullopt;
        if (*orientation == StandardViewOrientation::Top) return ViewAlignment{{0, 1}, front->second};
        if (*orientation == StandardViewOrientation::Right) return ViewAlignment{{1, 0}, front->second};
        return std::nullopt;
    }
    if (view->projected) {
        const ViewId parent = view->projected->parent;
        if (parent == id || !find_view(page.views, parent)) return std::nullopt;
        switch (view->projected->direction) {
            // A view above or below its parent shares the parent's x positions, so it may slide
            // along y; beside the parent it is the other way round.
            case ProjectionSide::Up:
            case ProjectionSide::Down: return ViewAlignment{{0, 1}, parent};
            case ProjectionSide::Left:
            case ProjectionSide::Right: return ViewAlignment{{1, 0}, parent};
            case ProjectionSide::Diagonal: return std::nullopt;
        }
        return std::nullopt;
    }
    if (view->auxiliary) {
        const ViewId parent_id = view->auxiliary->parent;
        const DrawingView* parent = find_view(page.views, parent_id);
        if (!parent || parent_id == id) return std::nullopt;
        const std::uint64_t k = view->auxiliary->edge_index;
        // The index is stored apart from the parent's edges, so it is checked against the current
        // list before use.
        if (k >= parent->edges.size() || parent->edges[k].points.empty()) return std::nullopt;
        const Point2 a = parent->edges[k].points.front();
        const Point2 b = parent->edges[k].points.back();
        const Point2 c{b.x - a.x, b.y - a.y};
        // Coinciding end points, as on a closed edge, make the inverse infinite, and an
        // overflowing length makes it 0; the next test turns both away.
        const double inv = 1.0 / std::hypot(c.x, c.y);
        if (!std::isfinite(inv) || !(inv > 0)) return std::nullopt;
        const Point2 u{c.x * inv, c.y * inv};
        if (u.x == 0 && u.y == 0) return std::nullopt;
        // The axis is square to the chord of the edge: an edge from (0, 0) to (10, 0) gives u =
        // (1, 0) and the axis (0, 1).
        return ViewAlignment{{-u.y, u.x}, parent_id};
    }
    if (view->section) {
        const auto a = section_view_alignment(page, id, view->name, *view->section);
        if (!a) return std::nullopt;
        const auto o = view_sheet_origin_by_id(page, id);
        if (!o) return std::nullopt;
        // The product is the distance of the section's origin from the line through the anchor. A
        // section that was put off that line counts as free, although an alignment exists for it.
        if (std::abs(a->n.x * (o->x - a->anchor.x) + a->n.y * (o->y - a->anchor.y)) <= 1e-6)
            return ViewAlignment{a->d, a->parent};
        return std::nullopt;
    }
    return std::nullopt;
}

// Returns d, the cutting line's start direction made unit length, n square to it, and the anchor,
// the sheet point of the plane's origin on the parent. None when the section cannot be lined up
// with its parent feature for feature.
std::optional<SectionAlignment> section_view_alignment(const DrawingSheetPage& page, ViewId id, std::string_view name,
                                                       const SectionViewSpec& section_def) {
    const auto line = section_cutting_line(page, id, name, section_def);
    if (!line) return std::nullopt;
    const double len = std::hypot(line->start_direction.x, line->start_direction.y);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    const Point2 d{line->start_direction.x / len, line->start_direction.y / len};
    const DrawingView* parent = line->parent != id ? find_view(page.views, line->parent) : nullptr;
    if (!parent) return std::nullopt;
    const auto frame = section_view_frame(section_def);
    if (!frame) return std::nullopt;
    const auto basis =
        compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, parent->id);
    if (!basis) return std::nullopt;
    const double s = effective_view_scale(page, *parent);
    // A section with no model, projected or auxiliary definition counts as scale 1, so distances
    // along n agree between the two pictures only if the parent is at 1 too.
    if (!(std::abs(s - 1) < 1e-9)) return std::nullopt;
    const Point2 n{-d.y, d.x};
    // This is the model direction the parent shows along n. Next, r is the same direction as the
    // section's own frame shows it.
    const Vec3 w = unit_or_zero(basis->up * d.x - basis->right * d.y);
    Point2 r{dot(frame->right, w), dot(frame->up, w)};
    const double rl = std::hypot(r.x, r.y);
    r = rl > 0 && std::isfinite(rl) ? Point2{r.x / rl, r.y / rl} : Point2{0, 0};
    // Both pictures must show that direction the same way on the sheet, within about 0.08 degrees;
    // a turned or mirrored section fails. A zero r gives 0 and fails as well, and the negated form
    // also rejects values that are not numbers.
    if (!(n.x * r.x + n.y * r.y > 0.999999)) return std::nullopt;
    if (parent->broken) return std::nullopt;
    const auto p = view_sheet_origin(page, *parent);
    if (!p) return std::nullopt;
    const Vec3& o = section_def.plane.origin;
    const Point2 anchor{p->x + s * dot(basis->right, o), p->y + s * dot(basis->up, o)};
    const auto box = view_box(*parent);
    if (!box) return std::nullopt;
    return SectionAlignment{box->min, box->max, d, n, anchor, parent->id};
}

// Returns the shift to add to the section's geometry, whose box runs from b to c. The box's centre
// e is brought to the target first, then the shift is corrected across the parent's axis where an
// alignment exists.
Point2 section_view_offset(const DrawingSheetPage& page, std::string_view name, const SectionViewSpec& section_def,
                           Point2 b, Point2 c, PlacementTarget target) {
    const Point2 e{(b.x + c.x) / 2, (b.y + c.y) / 2};
    const auto a = section_view_alignment(page, std::numeric_limits<ViewId>::max(), name, section_def);
    Point2 t{target.x, target.y};
    if (target.kind == 1) {
        // For kind 1 target.x is the section's left edge, not its centre. With b = (-20, -10), c =
        // (20, 10), target.x = 100 and no alignment, the shift is (120, 10), so the section covers
        // x 100 to 140 and y 0 to 20.
        const double x = target.x + (c.x - b.x) / 2;
        if (!a) return {x - e.x, (c.y - b.y) / 2 - e.y};
        t = {x, (a->parent_min.y + a->parent_max.y) / 2};
    } else if (!a) {
        return {t.x - e.x, t.y - e.y};
    }
    Point2 l{t.x - e.x, t.y - e.y};
    // Measures how far the parent's box reaches along n. All four corners are needed because n may
    // be slanted.
    double lo = INFINITY;
    double hi = -INFINITY;
    for (const Point2 corner : {a->parent_min, Point2{a->parent_max.x, a->parent_min.y},
                                Point2{a->parent_min.x, a->parent_max.y}, a->parent_max}) {
        const double v = corner.x * a->n.x + corner.y * a->n.y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const double nt = a->n.x * t.x + a->n.y * t.y;
    // Snapping happens only while the target is level with the parent; farther off to the side,
    // the section stays where it was asked for.
    if (lo <= nt && nt <= hi) {
        // l is also where the geometry's own (0, 0) lands. Moving it along n alone puts it on the
        // line through the anchor and leaves its distance along d as asked: with n = (0, 1), an
        // anchor at y = 50 and l = (200, 47), k is 3 and l becomes (200, 50).
        const double k = (a->anchor.x - l.x) * a->n.x + (a->anchor.y - l.y) * a->n.y;
        l = {l.x + k * a->n.x, l.y + k * a->n.y};
    }
    return l;
}

namespace {

// A section moved less than this along its line has stayed where it was put.
constexpr double kSlideEpsilon = 1e-9;

// Boxes that merely touch do not overlap. The margin keeps a section moved exactly up to a view's
// edge from being caught again by rounding.
bool boxes_overlap(const SheetBox& a, const SheetBox& b) {
    return a.max.x - 1e-9 > b.min.x && b.max.x - 1e-9 > a.min.x && a.max.y - 1e-9 > b.min.y && b.max.y - 1e-9 > a.min.y;
}

SheetBox shifted(const SheetBox& box, Point2 by) {
    return {{box.min.x + by.x, box.min.y + by.y}, {box.max.x + by.x, box.max.y + by.y}};
}

// How much farther `box` must move along v to leave `obstacle`, on the axis that frees it first;
// infinity when v moves the box along neither axis.
double clearing_distance(const SheetBox& box, const SheetBox& obstacle, Point2 v) {
    // Dividing by the component of v turns a gap on one axis into a distance along v. With the box
    // at x 0 to 10, an obstacle at 5 to 30 and v = (1, 0), the move is 30; with v.x = 0.5 the x
    // axis would need 60.
    double best = INFINITY;
    if (v.x > 1e-12) best = std::min(best, (obstacle.max.x - box.min.x) / v.x);
    if (v.x < -1e-12) best = std::min(best, (obstacle.min.x - box.max.x) / v.x);
    if (v.y > 1e-12) best = std::min(best, (obstacle.max.y - box.min.y) / v.y);
    if (v.y < -1e-12) best = std::min(best, (obstacle.min.y - box.max.y) / v.y);
    return best;
}

// The room a section of the given geometry box takes on the sheet with its label, as a view's
// footprint is measured for every other view.
std::optional<SheetBox> section_footprint(std::string_view name, const SectionViewSpec& section_def, Point2 b, Point2 c,
                                          double paper_scale) {
    // Builds a temporary view whose single edge runs round the box, so the section is measured as
    // a full rectangle even where its real outline leaves the corners empty.
    DrawingView probe{.id = std::numeric_limits<ViewId>::max(), .name = std::string(name), .scale = 1};
    probe.section = section_def;
    probe.edges.push_back(ViewEdge{.points = {b, {c.x, b.y}, c, {b.x, c.y}, b}, .visible = true});
    return sheet_geometry_bounds(probe, {}, {}, paper_scale);
}

}  // namespace

ClearSectionPlacement section_view_offset_clear(const DrawingSheetPage& page, std::string_view name,
                                                const SectionViewSpec& section_def, Point2 b, Point2 c,
                                                PlacementTarget target) {
    // This is the answer whenever a check below fails: the offset without any push, and no cleared
    // views.
    ClearSectionPlacement out{section_view_offset(page, name, section_def, b, c, target), {}};
    if (!finite(out.offset)) return out;
    const auto line = section_cutting_line(page, std::numeric_limits<ViewId>::max(), name, section_def);
    if (!line) return out;
    const double len = std::hypot(line->start_direction.x, line->start_direction.y);
    const DrawingView* parent = find_view(page.views, line->parent);
    const auto parent_box = parent ? view_box(*parent) : std::nullopt;
    if (!(len > 0) || !std::isfinite(len) || !parent_box) return out;
    const double s = require_paper_scale(page.pdf_options.scale);
    const auto footprint = section_footprint(name, section_def, {b.x + out.offset.x, b.y + out.offset.y},
                                             {c.x + out.offset.x, c.y + out.offset.y}, s);
    if (!footprint) return out;

    // Away from the parent, on the side the section was put; the way the arrows point when it
    // sits level with the parent.
    Point2 v{line->start_direction.x / len, line->start_direction.y / len};
    const Point2 centre{(footprint->min.x + footprint->max.x) / 2, (footprint->min.y + footprint->max.y) / 2};
    const Point2 parent_centre{(parent_box->min.x + parent_box->max.x) / 2,
                               (parent_box->min.y + parent_box->max.y) / 2};
    // Positive when the section lies on the side the arrows point to. With arrows to the right and
    // the section's centre 30 left of the parent's, side is -30 and v turns to the left.
    const double side = (centre.x - parent_centre.x) * v.x + (centre.y - parent_centre.y) * v.y;
    if (side < -kSlideEpsilon) v = {-v.x, -v.y};

    // The parent is an obstacle like the rest, and so is any view already on the page for this
    // same section. Their boxes are measured with the page's dimensions, so the section clears
    // those too.
    std::vector<ViewBox> obstacles;
    for (const DrawingView& view : page.views)
        if (auto box = sheet_geometry_bounds(view, page.views, page.dimensions, s))
            obstacles.push_back({view.id, box->min, box->max});
    double t = 0;
    std::vector<bool> met(obstacles.size(), false);
    // Each pass clears at least one more view for good, since the section only moves on.
    for (std::size_t pass = 0; pass <= obstacles.size(); ++pass) {
        const SheetBox at = shifted(*footprint, {t * v.x, t * v.y});
        double next = t;
        for (std::size_t i = 0; i < obstacles.size(); ++i) {
            const SheetBox box{obstacles[i].min, obstacles[i].max};
            if (!boxes_overlap(at, box)) continue;
            met[i] = true;
            // The distance is counted from the present spot, hence the added t. Taking the largest
            // value clears the views met in this pass together; the new spot may run into others,
            // which the next pass finds.
            next = std::max(next, t + clearing_distance(at, box, v));
        }
        // Nothing overlaps any more, so t is final.
        if (next <= t) break;
        // An endless move is given up, and the section keeps its first offset with nothing
        // reported as cleared.
        if (!std::isfinite(next)) return out;
        t = next;
    }
    if (!(t > kSlideEpsilon)) return out;
    out.offset = {out.offset.x + t * v.x, out.offset.y + t * v.y};
    // Lists the views met on any pass, in page order, including those passed early in the move.
    for (std::size_t i = 0; i < obstacles.size(); ++i)
        if (met[i]) out.cleared.push_back(obstacles[i].view);
    return out;
}

// With a stored line the parent is the view it names. Without one, the parent is the first view in
// page order that sees the cutting plane edge-on.
std::optional<CuttingLine> section_cutting_line(const DrawingSheetPage& page, ViewId section_id,
                                                std::string_view section_name, const SectionViewSpec& section_def) {
    const Vec3 n = unit_or_zero(cross(section_def.plane.x_axis, section_def.plane.y_axis));
    const Vec3 x = unit_or_zero(section_def.plane.x_axis);
    // Degenerate plane axes come out as zero vectors; a squared length below 0.5 tells them from
    // unit vectors, whose squared length is 1.
    if (!finite3(n) || !finite3(x) || dot(n, n) < 0.5 || dot(x, x) < 0.5) return std::nullopt;
    const Vec3& origin = section_def.plane.origin;
    if (section_def.line) {
        const ViewId parent_id = section_def.line->parent;
        if (parent_id == section_id) return std::nullopt;
        const DrawingView* parent = find_view(page.views, parent_id);
        if (!parent) return std::nullopt;
        const auto basis =
            compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, parent_id);
        if (!basis) return std::nullopt;
        const Vec3 d = unit_or_zero(basis->sight);
        // The plane must be seen edge-on to appear as a line, and its x axis must lie flat in the
        // picture so that lengths along it are not foreshortened. Otherwise the named parent
        // cannot carry the line, and no other view is tried.
        if (dot(d, d) < 0.5 || !(std::abs(dot(n, d)) < 1e-6) || !(std::abs(dot(x, d)) < 1e-6)) return std::nullopt;
        // The line is worked out on the picture without its breaks, which are handed over
        // separately.
        const auto [whole, breaks] = unbroken_view(*parent);
        const auto sheet_origin = view_sheet_origin(page, *parent);
        if (!sheet_origin) return std::nullopt;
        const double s = effective_view_scale(page, *parent);
        const Point2 anchor{sheet_origin->x + s * dot(basis->right, origin),
                            sheet_origin->y + s * dot(basis->up, origin)};
        return build_cutting_line(whole, breaks, basis->right, basis->up, x, n, anchor, section_def.segments,
                                  section_name);
    }
    for (const DrawingView& view : page.views) {
        if (view.id == section_id) continue;
        const auto basis =
            compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, view.id);
        if (!basis) continue;
        const Vec3 d = unit_or_zero(basis->sight);
        if (!(std::abs(dot(n, d)) < 1e-6)) continue;
        Vec3 direction = x;
        if (!(std::abs(dot(x, d)) < 1e-6)) {
            // Jogs are laid out along the plane's x axis, which this view does not show at true
            // length. The search ends here with none instead of going on to later views.
            if (!section_def.segments.empty()) return std::nullopt;
            // The plane's trace in this view lies in the plane and square to the sight direction:
            // n = (1, 0, 0) and d = (0, 0, -1) give (0, 1, 0).
            direction = unit_or_zero(cross(n, d));
        }
        const auto [whole, breaks] = unbroken_view(view);
        // Stays empty unless the view is a standard one with a known model minimum, a valid scale
        // and a finite result; the line is then built without an anchor.
        std::optional<Point2> anchor;
        if (const auto orientation = standard_view_orientation(page, view.id)) {
            const auto min = page.standard_views->model_min.find(*orientation);
            const auto box = view_box(whole);
            if (min != page.standard_views->model_min.end() && valid_scale(view.scale) && box) {
                // Offsets from the box's lower corner by the plane origin's scaled distance from
                // the model minimum: a corner at x = 50, scale 2, an origin at 5 and a minimum of
                // -10 give 50 + 2 * 15 = 80.
                const Point2 a{box->min.x + view.scale * (dot(basis->right, origin) - min->second.x),
                               box->min.y + view.scale * (dot(basis->up, origin) - min->second.y)};
                if (finite(a)) anchor = a;
            }
        }
        // The first view that gets this far decides, whatever the builder answers for it.
        return build_cutting_line(whole, breaks, basis->right, basis->up, direction, n, anchor, section_def.segments,
                                  section_name);
    }
    return std::nullopt;
}

// Reads the distance back from where the two views stand now. None when the view is not projected,
// its parent is gone, or either view has no extents.
std::optional<double> projected_view_distance(std::span<const DrawingView> views, ViewId id) {
    const DrawingView* view = find_view(views, id);
    if (!view || !view->projected) return std::nullopt;
    const DrawingView* parent = find_view(views, view->projected->parent);
    if (!parent) return std::nullopt;
    const auto own = view_extents(*view);
    const auto base = view_extents(*parent);
    if (!own || !base) return std::nullopt;
    // The same 20 mm gutter the placement adds to the distance it is given.
    constexpr double kGutter = 20;
    // With the parent's top at 100 and the view's bottom at 135 the distance is 15. It goes
    // negative when the views stand closer than the gutter or overlap.
    const double up = own->min.y - base->max.y - kGutter;
    const double down = base->min.y - own->max.y - kGutter;
    const double left = base->min.x - own->max.x - kGutter;
    const double right = own->min.x - base->max.x - kGutter;
    switch (view->projected->direction) {
        case ProjectionSide::Up: return up;
        case ProjectionSide::Down: return down;
        case ProjectionSide::Left: return left;
        case ProjectionSide::Right: return right;
        // A diagonal view is taken to sit up and to the right, and the tighter of those two gaps
        // counts.
        case ProjectionSide::Diagonal: return std::min(up, right);
    }
    return std::nullopt;
}

}  // namespace cad
