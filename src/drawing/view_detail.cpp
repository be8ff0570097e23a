/*
 * Builds magnified detail views from a circle on a parent view, and draws, edits and labels them
 * on the sheet. build_detail_view is the shared core: it clips the parent's edges to the circle,
 * magnifies them and returns the view with its four decorations, changing nothing.
 * create_detail_view and edit_detail_view run it first and touch the sheet and the views only once
 * nothing can fail any more. Entities on the sheet carry no link to their view, so they are found
 * again by building equal ones from the stored spec.
 */
#include "drawing/view_detail.h"

#include "drawing/detail_callout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "drawing/detail_callout.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_pens.h"
#include "drawing/sheet_layer_filters.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_broken.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

Point2 add(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
Point2 lerp(Point2 a, Point2 d, double t) { return {a.x + t * d.x, a.y + t * d.y}; }

// Removes the last entity equal to `entity` from the first layer called `name`.
bool remove_last(std::vector<Layer>& layers, std::string_view name, const DrawingEntity& entity) {
    for (Layer& layer : layers) {
        if (layer.name != name) continue;
        // Searched from the back, so that of several equal entities the one added last goes and
        // earlier ones keep their place.
        for (auto it = layer.entities.rbegin(); it != layer.entities.rend(); ++it)
            if (*it == entity) {
                // A reverse iterator refers to the element before its base(), so the step by one
                // makes the forward iterator point at this same entity.
                layer.entities.erase(std::next(it).base());
                return true;
            }
        // Later layers with the same name are not searched.
        return false;
    }
    return false;
}

// How far a point lies from the box with its lower-left corner at `spot`; 0 inside it.
double box_distance(Point2 p, Point2 spot, const CalloutBox& box) {
    // The largest of three values is the gap on whichever side the point lies. For a box 4 wide at
    // x = 10, a point at x = 17 gives 3 and one at x = 12 gives 0.
    const double dx = std::max({spot.x - p.x, 0.0, p.x - (spot.x + box.width)});
    const double dy = std::max({spot.y - p.y, 0.0, p.y - (spot.y + box.height)});
    return std::hypot(dx, dy);
}

constexpr const char* kScaleError = "detail view: scale must be finite and positive";
constexpr const char* kRadiusError = "detail view: circle radius must be finite and positive";
constexpr const char* kFiniteError = "detail view: coordinates and parent scale must be finite";

}  // namespace

// The order is fixed and callers index into it: circle on the parent, its letter, magnified
// circle, caption. The result must depend on the spec alone, because edit_detail_view and
// place_detail_labels call this again to recognise what was drawn before.
std::array<DrawingEntity, 4> detail_decorations(const DetailViewSpec& detail_def) {
    const std::string letter = encode_utf8(detail_def.label);
    const double big = detail_def.radius * detail_def.scale;
    const std::string caption = fmt::format("DETAIL {} ({})", letter, approximate_scale_ratio(detail_def.scale));
    // Counts characters and not bytes, as the label may take several bytes in UTF-8. The caption
    // starts half its estimated width left of the centre: 14 characters of height 3 at 0.6 give 14
    // * 3 * 0.6 / 2 = 12.6.
    const double n = static_cast<double>(text_char_count(caption));
    return {
        drawing_entity::Circle{detail_def.center, detail_def.radius},
        drawing_entity::Text{
            {detail_def.center.x + 0.75 * detail_def.radius, detail_def.center.y + 0.75 * detail_def.radius},
            letter,
            2.5,
            0.0,
            TextRole::Auto},
        drawing_entity::Circle{detail_def.placement, big},
        drawing_entity::Text{{detail_def.placement.x - n * 3 * 0.6 / 2, detail_def.placement.y - big - 6},
                             caption,
                             3.0,
                             0.0,
                             TextRole::Auto},
    };
}

// Walks the segments and collects the parts inside the circle as separate runs, so a polyline that
// leaves and comes back gives several. A point on the circle counts as inside.
std::vector<std::vector<Point2>> clip_polyline_to_circle(std::span<const Point2> points, Point2 c, double r) {
    std::vector<std::vector<Point2>> runs;
    if (points.size() < 2 || !std::isfinite(r) || !(r > 1e-9)) return runs;
    const double r2 = r * r;
    auto inside = [&](Point2 p) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) <= r2; };
    std::vector<Point2> run;
    // A run of one point draws nothing and is dropped. The clear is needed after the move too,
    // since a moved-from vector has no promised content.
    auto close_run = [&] {
        if (run.size() >= 2) runs.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point2 a = points[i];
        const Point2 b = points[i + 1];
        const Point2 d{b.x - a.x, b.y - a.y};
        const double dd = d.x * d.x + d.y * d.y;
        // The two values of t where a + t * d meets the circle, smaller first. From (-10,0) to
        // (10,0) with radius 5 about the origin, dd = 400, half_b = -200 and cc = 75, so disc =
        // 10000 and the roots are 0.25 and 0.75, at x = -5 and x = 5.
        std::optional<std::pair<double, double>> roots;
        // A segment with almost no length gets no roots, as the division by dd would blow up; its
        // ends are still sorted by the inside test.
        if (dd >= 1e-15) {
            const Point2 f{a.x - c.x, a.y - c.y};
            const double half_b = f.x * d.x + f.y * d.y;
            const double cc = f.x * f.x + f.y * f.y - r2;
            const double disc = half_b * half_b - dd * cc;
            if (disc >= 0) {
                const double sq = std::sqrt(disc);
                roots = std::pair{(-half_b - sq) / dd, (-half_b + sq) / dd};
            }
        }
        const bool ia = inside(a);
        const bool ib = inside(b);
        // A circle is convex, so with both ends inside the whole segment is. The start is added
        // only to an empty run, otherwise it is already there as the end of the last segment.
        if (ia && ib) {
            if (run.empty()) run.push_back(a);
            run.push_back(b);
        } else if (ia) {
            if (run.empty()) run.push_back(a);
            // Going out, the larger root is the crossing; the clamp takes up rounding when the
            // point lies almost on the circle.
            if (roots) run.push_back(lerp(a, d, std::clamp(roots->second, 0.0, 1.0)));
            close_run();
        } else if (ib) {
            close_run();
            // Coming in, the smaller root is the crossing, and it starts a new run that the next
            // segment may continue.
            if (roots) run.push_back(lerp(a, d, std::clamp(roots->first, 0.0, 1.0)));
            run.push_back(b);
        } else if (roots && roots->second > 1e-9 && roots->first < 0.999999999 && roots->second - roots->first > 1e-9) {
            close_run();
            runs.push_back({lerp(a, d, std::max(roots->first, 0.0)), lerp(a, d, std::min(roots->second, 1.0))});
        }
    }
    // The last run is still open when the polyline ends inside the circle.
    close_run();
    return runs;
}

// Maps the circle's centre onto the placement and scales around it: with centre (5,5), factor 2
// and placement (100,50), the point (6,5) goes to (102,50). Points that overflow are left out, so
// the result can be shorter than the input; build_detail_view compares the counts.
std::vector<Point2> detail_points(std::span<const Point2> points, Point2 center, double factor, Point2 placement) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (const Point2& p : points) {
        const Point2 q = add(placement, {factor * (p.x - center.x), factor * (p.y - center.y)});
        if (finite(q)) out.push_back(q);
    }
    return out;
}

// Takes its geometry from the parent's edges as they are now. Bad numbers, a missing parent, an
// empty circle and overflow each come back as an error, so callers can also use it as a trial run.
std::expected<DetailViewBuild, std::string> build_detail_view(std::span<const DrawingView> views,
                                                              const DetailViewSpec& detail_def, ViewId id) {
    if (!std::isfinite(detail_def.scale) || !(detail_def.scale > 0)) return std::unexpected(kScaleError);
    if (!std::isfinite(detail_def.radius) || !(detail_def.radius > 1e-9)) return std::unexpected(kRadiusError);
    const DrawingView* parent = find_view(views, detail_def.parent_view);
    if (!parent)
        return std::unexpected(fmt::format("detail view: parent view {} does not exist", detail_def.parent_view));
    // The scale of the new view combines both: a parent at 0.5 detailed at 4 gives 2.
    const double view_scale = parent->scale * detail_def.scale;
    if (!finite(detail_def.center) || !finite(detail_def.placement) || !std::isfinite(parent->scale) ||
        !(parent->scale > 0) || !std::isfinite(view_scale))
        return std::unexpected(kFiniteError);
    // Checks the parent's points outside the circle as well. The later overflow test depends on
    // this, because it blames a missing point on the magnification alone.
    for (const ViewEdge& edge : parent->edges)
        for (const Point2& p : edge.points)
            if (!finite(p)) return std::unexpected(kFiniteError);

    std::vector<ViewEdge> pieces;
    for (const ViewEdge& edge : parent->edges)
        for (std::vector<Point2>& run : clip_polyline_to_circle(edge.points, detail_def.center, detail_def.radius))
            pieces.push_back(ViewEdge{std::move(run), edge.visible, std::nullopt, edge.component});
    // Must come before the test for emptiness, or a circle holding only degenerate pieces would
    // give a view without usable edges.
    drop_degenerate_edges(pieces);
    if (pieces.empty()) return std::unexpected("detail view: the circle contains no projected edges");

    const double big = detail_def.radius * detail_def.scale;
    // The inputs are finite one by one, but their sums and products may not be: a radius and a
    // scale of 1e200 each multiply to infinity. The reach of both circles is checked, with 4 more
    // to the left and below the magnified one.
    const bool sound = std::isfinite(big) && big > 1e-9 && std::isfinite(detail_def.center.x + detail_def.radius) &&
                       std::isfinite(detail_def.center.x - detail_def.radius) &&
                       std::isfinite(detail_def.center.y + detail_def.radius) &&
                       std::isfinite(detail_def.center.y - detail_def.radius) &&
                       std::isfinite(detail_def.placement.x + big) && std::isfinite(detail_def.placement.x - big) &&
                       std::isfinite(detail_def.placement.y + big) && std::isfinite(detail_def.placement.y - big) &&
                       std::isfinite(detail_def.placement.x - (big + 4)) &&
                       std::isfinite(detail_def.placement.y - (big + 4));
    if (!sound) return std::unexpected("detail view: scaled geometry overflowed");

    std::vector<ViewEdge> edges;
    for (ViewEdge& piece : pieces) {
        // The parent's points were all finite, so a point the magnification drops has overflowed.
        const std::size_t count = piece.points.size();
        piece.points = detail_points(piece.points, detail_def.center, detail_def.scale, detail_def.placement);
        if (piece.points.size() != count) return std::unexpected("detail view: scaled geometry overflowed");
        if (piece.points.size() >= 2) edges.push_back(std::move(piece));
    }

    DrawingView view;
    view.id = id;
    view.name = "DETAIL " + encode_utf8(detail_def.label);
    view.scale = view_scale;
    view.exploded = parent->exploded;
    view.detail = detail_def;
    view.edges = std::move(edges);
    return DetailViewBuild{std::move(view), detail_decorations(detail_def)};
}

// Puts each decoration on the layer where edit_detail_view later looks for it; the two must change
// together.
void draw_detail_view(DrawingSheet& sheet, const DetailViewBuild& build) {
    // The reference is used up before another layer is asked for, as adding one to the vector
    // could leave it dangling.
    Layer& callout = ensure_sheet_layer(sheet, "DETAIL_CALLOUT");
    callout.entities.push_back(build.decorations[0]);
    callout.entities.push_back(build.decorations[1]);
    add_edge_polylines(sheet, build.view.edges);
    ensure_sheet_layer(sheet, "VISIBLE").entities.push_back(build.decorations[2]);
    ensure_sheet_layer(sheet, "NOTES").entities.push_back(build.decorations[3]);
}

std::expected<ViewId, std::string> create_detail_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                      ViewId parent, Point2 center, double radius, double scale,
                                                      char32_t label, Point2 corner) {
    if (!std::isfinite(scale) || !(scale > 0)) return std::unexpected(kScaleError);
    if (!std::isfinite(radius) || !(radius > 1e-9)) return std::unexpected(kRadiusError);
    if (!finite(corner)) return std::unexpected(kFiniteError);
    // `corner` is the lower left of the space for the view. With radius 5 and scale 2 the
    // magnified radius is 10, so the centre goes 20 right and up, leaving 10 between the corner's
    // lines and the circle.
    const double clear = radius * scale + 10;
    const DetailViewSpec detail_def{parent, center, radius, scale, label, {corner.x + clear, corner.y + clear}};
    // A trial run with a placeholder id reports errors in the geometry before an id is looked for.
    if (auto dry = build_detail_view(views, detail_def, 0); !dry) return std::unexpected(std::move(dry.error()));
    ViewId id = 1;
    if (!views.empty()) {
        // One more than the largest id, not the count, so an id still in use is not given twice
        // when there are gaps: 1 and 4 lead to 5.
        ViewId largest = 0;
        for (const DrawingView& v : views) largest = std::max(largest, v.id);
        if (largest == std::numeric_limits<ViewId>::max())
            return std::unexpected("detail view: view identifiers exhausted");
        id = largest + 1;
    }
    auto built = build_detail_view(views, detail_def, id);
    if (!built) return std::unexpected(std::move(built.error()));
    // Nothing can be refused from here on, so the sheet and the views change together. The
    // push_back may move the views, which ends pointers into them.
    draw_detail_view(sheet, *built);
    views.push_back(std::move(built->view));
    return id;
}

// Tests in order of what the later ones need: the view, its stored spec, its parent, then whatever
// depends on its edges.
std::expected<void, std::string> check_detail_view_editable(std::span<const DrawingView> views,
                                                            std::span<const Dimension> dimensions, ViewId id) {
    const DrawingView* view = find_view(views, id);
    if (!view) return std::unexpected("The detail view no longer exists");
    if (!view->detail)
        return std::unexpected(fmt::format(
            "{} was created before detail views were editable; recreate it to change its scale or radius", view->name));
    if (!find_view(views, view->detail->parent_view))
        return std::unexpected(fmt::format("The parent view of {} no longer exists", view->name));
    // A rebuild clips the edges anew, so their number and order may change, and a dimension that
    // refers to one could end up on another.
    const auto count =
        std::ranges::count_if(dimensions, [&](const Dimension& d) { return dimension_references_view(d, id); });
    if (count > 0)
        return std::unexpected(
            fmt::format("Delete the {} dimension(s) on {} first; their edge references would not survive the rebuild",
                        count, view->name));
    // A detail taken from this view holds a magnified copy of its edges, which this edit does not
    // rebuild.
    for (const DrawingView& other : views)
        if (other.detail && other.detail->parent_view == id && other.id != id)
            return std::unexpected(
                fmt::format("{} is detailed from {}; its geometry would go stale", other.name, view->name));
    return {};
}

// Turns the check round for callers that want the reason: no value means that editing is possible.
std::optional<std::string> detail_edit_blocker(std::span<const DrawingView> views,
                                               std::span<const Dimension> dimensions, ViewId id) {
    auto editable = check_detail_view_editable(views, dimensions, id);
    if (editable) return std::nullopt;
    return std::move(editable.error());
}

// Prepares the new view and a changed copy of the layers, then commits both at the end, so an
// error on the way leaves the sheet and the views as they were.
std::expected<void, std::string> edit_detail_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                  std::span<const Dimension> dimensions, ViewId id, double radius,
                                                  double scale) {
    if (auto ok = check_detail_view_editable(views, dimensions, id); !ok) return ok;
    if (!std::isfinite(scale) || !(scale > 0)) return std::unexpected(kScaleError);
    if (!std::isfinite(radius) || !(radius > 1e-9)) return std::unexpected(kRadiusError);
    const auto it = std::ranges::find_if(views, [id](const DrawingView& v) { return v.id == id; });
    if (it == views.end()) return std::unexpected("detail view: view no longer exists");
    if (!it->detail) return std::unexpected("detail view: view is not editable");
    DetailViewSpec detail_def = *it->detail;
    detail_def.radius = radius;
    detail_def.scale = scale;
    auto built = build_detail_view(views, detail_def, id);
    if (!built) return std::unexpected(std::move(built.error()));
    // The build names the view after its label; the present name is put back so that a different
    // one survives the edit.
    built->view.name = it->name;
    // A broken detail view keeps its break through the edit, or the edit is refused while the
    // break no longer fits; dropped, the break's marks would stay behind on the sheet.
    std::vector<DrawingEntity> new_marks;
    if (it->broken) {
        auto marks = recut_view_break(built->view, *it->broken);
        if (!marks)
            return std::unexpected(
                fmt::format("detail view: the break on {} no longer fits it: {}", it->name, marks.error()));
        new_marks = std::move(*marks);
    }

    // Made from the old spec, which is still in the view; it must be read before the view is
    // overwritten below.
    const auto old = detail_decorations(*it->detail);
    std::vector<Layer> layers = sheet.layers;
    // The && chain stops at the first entity that is not found. What was already removed is gone
    // from the copy only.
    bool found = remove_last(layers, "DETAIL_CALLOUT", old[0]) && remove_last(layers, "DETAIL_CALLOUT", old[1]) &&
                 remove_last(layers, "VISIBLE", old[2]) && remove_last(layers, "NOTES", old[3]);
    for (const ViewEdge& edge : it->edges) {
        if (!found) break;
        // Each old edge has to be on the sheet exactly as it would be drawn from the view, on the
        // layer its visibility calls for; one that differs counts as a change made elsewhere.
        found = remove_last(layers, edge.visible ? "VISIBLE" : "HIDDEN", edge_polyline(edge));
    }
    if (!found)
        return std::unexpected(fmt::format(
            "detail view: the sheet geometry of {} was changed elsewhere; recreate the detail view", it->name));
    DrawingSheet copy{std::move(layers)};
    if (it->broken) {
        // The old marks are worked out again from the old edges and the old break. Unlike the
        // edges, a missing layer of marks does not stop the edit.
        const auto old_marks = break_marks(it->edges, *it->broken);
        const auto marks = std::ranges::find(copy.layers, "BREAK_LINE", &Layer::name);
        if (marks != copy.layers.end()) remove_equal_entities(marks->entities, old_marks);
    }
    draw_detail_view(copy, *built);
    if (!new_marks.empty()) add_break_marks(copy, std::move(new_marks));
    // The commit. Nothing was added to or taken from `views` since the search, so `it` is still
    // valid for the assignment that follows.
    sheet.layers = std::move(copy.layers);
    *it = std::move(built->view);
    return {};
}

// Moves a detail's letter when it runs into other text or its own circle. It rewrites positions in
// place and adds no entities, so the pointers into the layers stay valid throughout.
void place_detail_labels(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale) {
    const double s = require_paper_scale(paper_scale);
    Layer* callout = nullptr;
    for (Layer& layer : sheet.layers)
        if (layer.name == "DETAIL_CALLOUT") {
            callout = &layer;
            break;
        }
    if (!callout) return;
    for (const DrawingView& view : views) {
        if (!view.detail) continue;
        const DetailViewSpec& detail_def = *view.detail;
        // The letter is recognised by being equal to the freshly built one. One that now stands
        // elsewhere is not found and stays where it is, so a second run does not move it again.
        const DrawingEntity letter_entity = detail_decorations(detail_def)[1];
        const auto found = std::ranges::find(callout->entities, letter_entity);
        if (found == callout->entities.end()) continue;
        const DrawingEntity* letter_ptr = &*found;

        // Collected anew for each view, so letters moved earlier in this loop count at their new
        // places. Only texts are obstacles, and the letter itself is left out, or it would always
        // overlap its own box.
        std::vector<SheetRect> occupied;
        for (const Layer& layer : sheet.layers) {
            if (layer.name == "VISIBLE" || layer.name == "HIDDEN" || layer.name == "SECTION_HATCH") continue;
            for (const DrawingEntity& e : layer.entities) {
                if (&e == letter_ptr || !std::holds_alternative<drawing_entity::Text>(e)) continue;
                if (auto box = entity_bounds(e, s))
                    occupied.push_back({box->min.x, box->min.y, box->max.x, box->max.y});
            }
        }
        auto& letter = std::get<drawing_entity::Text>(*found);
        // The letter has a fixed size on paper, so its box on the sheet grows as the scale
        // shrinks: one character at scale 0.5 is 2.5 * 0.65 / 0.5 = 3.25 wide and 5 high.
        const CalloutBox box{static_cast<double>(text_char_count(letter.value)) * 2.5 * 0.65 / s, 2.5 / s};
        // The letter sits off its circle's diagonal by only 0.06 of the radius: on a small circle,
        // or on paper scaled down under a letter of fixed paper size, it runs into the circle's
        // stroke. Closer to its own circle than the gap the moves keep (one paper unit), it moves
        // like a letter over another text.
        const CalloutCircle circle{detail_def.center, detail_def.radius};
        // Measures from the circle's centre to the nearest point of the letter's box, so a letter
        // inside the circle counts too. The 1e-9 keeps one that stands exactly at the gap from
        // being moved for a rounding error.
        const bool on_its_circle = box_distance(circle.centre, letter.position, box) < circle.radius + 1.0 / s - 1e-9;
        if (!on_its_circle && !callout_box_overlaps(letter.position, box, occupied)) continue;
        // When no spot is returned, the letter stays where it was.
        if (auto spot = place_detail_callout(kCalloutDirectionsDeg, circle, box, s, occupied)) letter.position = *spot;
    }
}

}  // namespace cad
