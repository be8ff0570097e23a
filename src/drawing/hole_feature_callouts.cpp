/*
 * Turns the Hole features of a part into callout annotations on the sheet. Requests are gathered
 * in model space, then placement projects them onto the first mapped view that looks along the
 * hole's axis and turns them into candidates in sheet units. The candidates then go either into
 * rows, where one collision gives up the whole pass, or to the free search around the holes. Both
 * layouts find a candidate's view by its index into the same list of view mappings. The
 * annotations already on the sheet are drawn into a scratch sheet first, and their segments come
 * in as obstacles.
 */
#include "drawing/hole_feature_callouts.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "document/feature_hole.h"
#include "document/hole_callouts.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/hole_callout_placement.h"
#include "drawing/standard_view_mapping.h"
#include "drawing/view_vectors.h"

namespace cad {

namespace {

// Paper millimetres.
constexpr double kCalloutCharHeight = 2.5;
// Distance from the view's extent to the nearest row, measured to the near edge of the text.
constexpr double kRowGap = 6.0;
// Baseline to baseline. With characters 2.5 high this leaves 2 mm between neighbouring rows, so
// texts in one stack do not overlap however long they are.
constexpr double kRowPitch = 4.5;
constexpr double kTextInset = 1.5;

constexpr double kEndOn = 0.999999;

// Returns 0 when there is no recess, so that the callers' std::max falls back to the bore or slot
// radius.
double recess_radius(const HoleRecess& recess) {
    if (const auto* cb = std::get_if<hole_recess::Counterbore>(&recess)) return cb->diameter / 2;
    if (const auto* cs = std::get_if<hole_recess::Countersink>(&recess)) return cs->diameter / 2;
    return 0;
}

// What of the hole form a request needs: its outline radius and, for a slot, its length.
struct HoleOutline {
    double radius = 0;
    bool slot = false;
    // Radians, turned from the sketch plane's x axis towards its y axis.
    double slot_angle = 0;
    double slot_half_length = 0;
};

// Picks the widest circle the callout's leader has to start from. The branches name just the
// leading fields, so a round hole keeps slot false and its slot lengths zero.
HoleOutline hole_outline(const HoleKind& kind) {
    return std::visit(
        [](const auto& k) -> HoleOutline {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, hole_kind::UpToNext>) {
                // The larger of the two wins, so a recess narrower than the bore does not pull the
                // anchor inside the hole.
                return {std::max(k.diameter / 2, recess_radius(k.recess))};
            } else if constexpr (std::is_same_v<K, hole_kind::Counterbore>) {
                return {k.cb_diameter / 2};
            } else if constexpr (std::is_same_v<K, hole_kind::Countersink>) {
                return {k.cs_diameter / 2};
            } else if constexpr (std::is_same_v<K, hole_kind::Tapped>) {
                // A tapped hole is outlined by its drill, not by the thread's nominal size.
                return {k.tap_drill / 2};
            } else if constexpr (std::is_same_v<K, hole_kind::Slot>) {
                // A slot 6 wide and 20 long without a recess gives radius 3 and half length 10.
                return {std::max(k.width / 2, recess_radius(k.recess)), true, k.angle, k.length / 2};
            } else {
                return {k.diameter / 2};
            }
        },
        kind);
}

// Lowest and highest y of the view on the sheet, the two edges the rows are stacked from. Empty
// when the view has no extents.
std::optional<std::pair<double, double>> finite_y_range(const DrawingView& view) {
    const std::optional<SheetBox> box = view_extents(view);
    if (!box) return std::nullopt;
    return std::pair{box->min.y, box->max.y};
}

// Boxes a row's text must not cover. The view's own box is left out because the rows start beyond
// its y range, and a view without extents has nothing to cover.
std::vector<SheetBox> other_view_boxes(std::span<const DrawingView> views, ViewId own) {
    std::vector<SheetBox> boxes;
    for (const DrawingView& view : views)
        if (view.id != own)
            if (std::optional<SheetBox> box = view_extents(view)) boxes.push_back(*box);
    return boxes;
}

Point2 unit2(Point2 v) {
    const double n = std::hypot(v.x, v.y);
    // The negated test also catches a NaN length. Callers get the zero vector instead of a
    // division by zero, and the slot projection below tests for exactly that.
    if (!(n > 0) || !std::isfinite(n)) return {0, 0};
    return {v.x / n, v.y / n};
}

drawing_annotation::HoleCallout callout(const HoleCalloutCandidate& hole, Point2 anchor, Point2 position) {
    return drawing_annotation::HoleCallout{
        .position = {position.x, position.y},
        .anchor = {anchor.x, anchor.y},
        .feature = hole.source.feature,
        .callout_text = hole.source.callout_text,
    };
}

// Rows above (or below) each view, the leftmost hole farthest from it so that no leader crosses
// another row's text.
std::optional<std::vector<DrawingAnnotation>> place_in_rows(std::span<const DrawingView> views,
                                                            std::span<const StandardViewMapping> mappings,
                                                            std::span<const HoleCalloutCandidate> holes, double s,
                                                            bool above, std::span<const SheetSegment> obstacles) {
    std::vector<DrawingAnnotation> out;
    // Texts and leaders are kept across all views, so the rows of one view are also tested against
    // those of the views handled before it.
    std::vector<SheetBox> texts;
    std::vector<SheetSegment> leaders;
    for (std::size_t m = 0; m < mappings.size(); ++m) {
        std::vector<HoleCalloutCandidate> row;
        for (const HoleCalloutCandidate& h : holes)
            if (h.view_index == m) row.push_back(h);
        // Skipped before the range test, so a view without finite points fails the pass only if it
        // has a hole to label.
        if (row.empty()) continue;
        // Left to right, and for equal x the upper hole first. The order decides the row: the
        // first in the list goes farthest out.
        std::stable_sort(row.begin(), row.end(), [](const HoleCalloutCandidate& a, const HoleCalloutCandidate& b) {
            if (a.center.x != b.center.x) return a.center.x < b.center.x;
            return a.center.y > b.center.y;
        });
        const DrawingView& view = *mappings[m].view;
        const auto range = finite_y_range(view);
        if (!range) return std::nullopt;
        const std::vector<SheetBox> others = other_view_boxes(views, view.id);

        for (std::size_t i = 0; i < row.size(); ++i) {
            const HoleCalloutCandidate& hole = row[i];
            // Counts down to 0 for the rightmost hole. Three holes above a view whose top is at
            // 100, at scale 1, get baselines at 115, 110.5 and 106.
            const double k = static_cast<double>(row.size() - 1 - i);
            // The position is the text's lower-left corner, so below the view the text height is
            // taken off as well. With the view's bottom at 0 and scale 1, the nearest text starts
            // at -8.5 and its top is at -6.
            const double y = above ? range->second + kRowGap / s + k * kRowPitch / s
                                   : range->first - kRowGap / s - hole.text_size.y - k * kRowPitch / s;
            const Point2 t{hole.center.x + hole.radius / 2 + kTextInset / s, y};
            const SheetBox box{t, {t.x + hole.text_size.x, t.y + hole.text_size.y}};
            // The leader points from the hole's centre to the text corner. Going the exit distance
            // along that direction puts the anchor on the outline, for slots too.
            const Point2 e = unit2({t.x - hole.center.x, t.y - hole.center.y});
            const double d = hole_exit_distance(hole, e);
            const Point2 anchor{hole.center.x + d * e.x, hole.center.y + d * e.y};

            for (const SheetBox& other : others)
                if (boxes_overlap(box, other)) return std::nullopt;
            // The new leader is tested against the earlier texts here, and the new text against
            // the earlier leaders below. Both are needed, since either one can be the later
            // arrival.
            for (const SheetBox& text : texts)
                if (boxes_overlap(box, text) || segment_meets_box(anchor, t, text)) return std::nullopt;
            // Obstacles are tested against the text box alone, so a leader crossing an existing
            // line does not fail the pass.
            for (const SheetSegment& seg : obstacles)
                if (segment_meets_box(seg.a, seg.b, box)) return std::nullopt;
            for (const SheetSegment& seg : leaders)
                if (segment_meets_box(seg.a, seg.b, box)) return std::nullopt;

            // Recorded once all tests have passed, so a callout is never tested against itself.
            texts.push_back(box);
            leaders.push_back({anchor, t});
            out.emplace_back(callout(hole, anchor, t));
        }
    }
    return out;
}

}  // namespace

// Walks the features in history order and emits one request per callout point, in model
// coordinates and model lengths. Nothing is scaled until a view has been chosen.
std::vector<HoleCalloutRequest> collect_hole_feature_callouts(const Document& part, const PlaneResolution& planes) {
    std::vector<HoleCalloutRequest> out;
    for (const FeatureNode& node : part.features) {
        if (node.suppressed) continue;
        const auto* hole = std::get_if<Hole>(&node.def);
        if (!hole) continue;
        const auto sketch = part.sketches.find(hole->sketch);
        if (sketch == part.sketches.end()) continue;
        const auto plane = resolve_sketch_plane_spec(planes, sketch->second);
        if (!plane) continue;

        const HoleOutline outline = hole_outline(hole->kind);
        const Vec3 x = plane->x_axis;
        const Vec3 y = plane->y_axis;
        // Filled once per feature and copied for its points, which differ in the centre alone. The
        // cross product of the plane's axes is its normal, and the minus sign turns it into the
        // material.
        HoleCalloutRequest request{
            .text = hole_callout_text(hole->kind),
            .feature = node.id,
            .axis = -unit_or_zero(cross(x, y)),
            .radius = outline.radius,
        };
        if (outline.slot) {
            request.slot = true;
            request.slot_direction = unit_or_zero(x * std::cos(outline.slot_angle) + y * std::sin(outline.slot_angle));
            request.slot_half_length = outline.slot_half_length;
        }
        for (const Vec2& p : hole_callout_points(sketch->second.sketch)) {
            // Sketch coordinates become a model point: (5, 3) on a plane with origin (0, 0, 10)
            // and axes along x and y gives (5, 3, 10).
            request.centre = plane->origin + x * p[0] + y * p[1];
            out.push_back(request);
        }
    }
    return out;
}

// Lets the annotation renderer draw into a throwaway sheet and reads the lines back, so the
// obstacles match what is really drawn.
std::vector<SheetSegment> annotation_obstacle_segments(const std::vector<DrawingView>& views,
                                                       const DrawingAnnotations& annotations,
                                                       const std::optional<DrawingBom>& bom, double sheet_scale) {
    DrawingSheet sheet;
    // A failure keeps what was drawn before it, and that is still in the way.
    (void)render_page_annotations(sheet, views, annotations, bom, sheet_scale);
    std::vector<SheetSegment> out;
    const auto add = [&](Point2 a, Point2 b) {
        if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) out.push_back({a, b});
    };
    for (const Layer& layer : sheet.layers) {
        // Lines on other layers, such as those of the views themselves, are not reported here. The
        // placement tests views separately.
        if (layer.name != "GD&T" && layer.name != "NOTES" && layer.name != "BALLOONS" && layer.name != "HOLE_CALLOUTS")
            continue;
        for (const DrawingEntity& entity : layer.entities) {
            if (const auto* line = std::get_if<drawing_entity::Line>(&entity)) {
                add(line->start, line->end);
            } else if (const auto* poly = std::get_if<drawing_entity::Polyline>(&entity)) {
                const auto& p = poly->points;
                for (std::size_t i = 1; i < p.size(); ++i) add(p[i - 1], p[i]);
                // With two points the closing segment would repeat the one already added.
                if (poly->closed && p.size() > 2) add(p.back(), p.front());
            }
        }
    }
    return out;
}

std::optional<std::vector<DrawingAnnotation>> place_hole_feature_callouts(std::span<const DrawingView> views,
                                                                          const StandardViews& standard,
                                                                          std::span<const HoleCalloutRequest> requests,
                                                                          double sheet_scale, HoleCalloutMode mode,
                                                                          std::span<const SheetSegment> obstacles) {
    const double s = sheet_scale;
    const std::vector<StandardViewMapping> mappings = standard_view_mappings(views, standard);

    std::vector<HoleCalloutCandidate> holes;
    for (const HoleCalloutRequest& request : requests) {
        // The first match in mapping order wins. The absolute value accepts a hole seen from
        // either end.
        const auto m = std::find_if(mappings.begin(), mappings.end(), [&](const StandardViewMapping& mapping) {
            return std::abs(dot(request.axis, mapping.direction)) > kEndOn;
        });
        // A hole that no mapped view sees end-on is dropped without an error. If that happens to
        // all of them, the result is an empty list, not a failure.
        if (m == mappings.end()) continue;
        // Model lengths are multiplied by the view scale, while the text is sized in paper
        // millimetres and divided by the sheet scale. A radius of 5 in a view at 0.5 becomes 2.5.
        HoleCalloutCandidate hole{
            .source = {request.text, request.feature},
            .view_index = static_cast<std::size_t>(m - mappings.begin()),
            .center = map_to_sheet(*m, request.centre),
            .radius = request.radius * m->scale,
            .text_size = {estimate_text_width(s, request.text, kCalloutCharHeight), kCalloutCharHeight / s},
        };
        if (request.slot) {
            const Point2 along =
                unit2({dot(request.slot_direction, m->horizontal), dot(request.slot_direction, m->vertical)});
            // A slot direction that vanishes in this view leaves the hole round, since
            // hole_exit_distance needs a unit axis for a slot.
            if (along.x != 0 || along.y != 0) {
                hole.is_slot = true;
                hole.slot_axis = along;
                hole.slot_half_length = request.slot_half_length * m->scale;
            }
        }
        holes.push_back(std::move(hole));
    }

    if (mode != HoleCalloutMode::Free)
        return place_in_rows(views, mappings, holes, s, mode == HoleCalloutMode::RowsAbove, obstacles);

    // Same order as the mappings, because view_index was taken as a position in them.
    std::vector<const DrawingView*> mapped_views;
    for (const StandardViewMapping& m : mappings) mapped_views.push_back(m.view);
    std::vector<SheetBox> texts;
    // Copied because the placement appends its own leaders to the list, and the obstacles are a
    // read-only span.
    std::vector<SheetSegment> taken(obstacles.begin(), obstacles.end());
    std::vector<DrawingAnnotation> out;
    place_callouts_clear_of_geometry(holes, mapped_views, views, texts, taken, s, out);
    return out;
}

}  // namespace cad
