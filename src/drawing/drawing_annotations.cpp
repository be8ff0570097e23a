/*
 * Draws stored annotations by visiting each one with a single renderer that has an overload per
 * kind. An overload first checks its input and resolves edge references to view points, and only
 * then asks the sheet for its layer, so a skipped annotation adds nothing. Order matters for
 * balloons without a stored bubble, since they are placed against the layers as drawn so far.
 * Errors come only from the BOM check and from strict balloons, and they stop the run.
 */
#include "drawing/drawing_annotations.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "cad_core/unicode.h"
#include "drawing/drawing_balloons.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_layout_steps.h"
#include "drawing/drawing_tables.h"
#include "drawing/sheet_point_checks.h"

namespace cad {

namespace {

using namespace drawing_annotation;

constexpr double kTextHeight = 2.5;

Point2 to_point(DrawingPoint p) { return Point2{p.x, p.y}; }
Point2 add(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
Point2 sub(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
Point2 mul(Point2 a, double k) { return {a.x * k, a.y * k}; }

drawing_entity::Text label(Point2 at, std::string value) {
    return drawing_entity::Text{at, std::move(value), kTextHeight, 0.0, TextRole::Auto};
}

drawing_entity::Polyline polyline(std::vector<Point2> points, bool closed) {
    drawing_entity::Polyline p;
    p.points = std::move(points);
    p.closed = closed;
    return p;
}

void line(Layer& layer, Point2 a, Point2 b) { push_entity(layer, drawing_entity::Line{a, b}); }

double chars(std::string_view text) { return static_cast<double>(text_char_count(text)); }

// The width of one frame or datum box around a text of `c` characters.
double box_width(double c) { return std::max(1.8 * c + 3, 8.0); }

// Returns null for an unknown view or an edge index past the end, so stale references must be
// checked by the caller. The pointer reaches into `views` and holds only while that vector is
// unchanged.
const std::vector<Point2>* edge_points(const std::vector<DrawingView>& views, DrawingEdgeRef ref) {
    auto view = std::ranges::find(views, ref.view, &DrawingView::id);
    if (view == views.end() || ref.edge >= view->edges.size()) return nullptr;
    return &view->edges[ref.edge].points;
}

// Keeps references to the sheet and views and a raw pointer to the items, so it must not outlive
// the call that builds it. std::visit needs an overload here for every annotation kind.
class Renderer {
public:
    Renderer(DrawingSheet& sheet, const std::vector<DrawingView>& views, const BalloonItemMap* items, bool strict,
             double scale)
        : sheet_(sheet), views_(views), items_(items), strict_(strict), s_(scale) {}

    std::expected<void, CadError> operator()(const Note& note) {
        const Point2 p = to_point(note.position);
        if (!finite(p) || !std::isfinite(note.height) || note.height <= 0) return {};
        Layer& layer = sheet_layer_mut(sheet_, "NOTES");
        // Without a usable leader the note's text is still drawn.
        if (auto a = leader_anchor(note)) {
            // The leader runs level from the note and then upright to the edge point. For a note
            // at (30,20) and an anchor at (10,0) the elbow is (10,20), and the arrowhead points
            // straight down with its base at (10,2.5).
            const Point2 elbow{a->x, p.y};
            Point2 d{1, 0};
            const Point2 ae = sub(*a, elbow);
            const Point2 ap = sub(*a, p);
            // When the note is level with the anchor, the elbow falls on the anchor and gives no
            // direction; the line from the note is used instead. If these coincide too, d stays
            // (1,0), which avoids a division by zero.
            if (sheet2d::dot(ae, ae) >= 1e-24) {
                d = mul(ae, 1 / std::sqrt(sheet2d::dot(ae, ae)));
            } else if (sheet2d::dot(ap, ap) >= 1e-24) {
                d = mul(ap, 1 / std::sqrt(sheet2d::dot(ap, ap)));
            }
            const Point2 base = sub(*a, mul(d, 2.5));
            const Point2 n{-d.y * 0.6, d.x * 0.6};
            // The shaft ends at the arrowhead's base, not at its tip.
            line(layer, base, elbow);
            line(layer, elbow, p);
            push_entity(layer, polyline({*a, add(base, n), sub(base, n)}, true));
        }
        push_entity(layer, drawing_entity::Text{p, note.text, note.height, note.rotation, TextRole::Auto});
        return {};
    }

    std::expected<void, CadError> operator()(const Balloon& balloon) {
        if (!items_) return {};
        auto found = items_->find(balloon.component);
        // A missing item is an error only in strict mode; otherwise the balloon is left out.
        if (found == items_->end()) {
            if (strict_)
                return std::unexpected(CadError::other(fmt::format(
                    "drawing BOM snapshot has no item for balloon component {}", balloon.component.to_string())));
            return {};
        }
        const std::uint64_t item = found->second;
        const Point2 anchor = to_point(balloon.position);
        const bool bubble_ok = !balloon.bubble || finite(to_point(*balloon.bubble));
        // Item number 0 is refused together with non-finite positions.
        if (item == 0 || !finite(anchor) || !bubble_ok) {
            if (strict_) return std::unexpected(CadError::other("drawing BOM balloon position must be finite"));
            return {};
        }
        // A stored bubble position is used as it is. Otherwise the obstacles are gathered from the
        // sheet at this moment, before this balloon's own entities are added, so earlier
        // annotations can affect the result.
        std::vector<DrawingEntity> entities =
            balloon.bubble ? balloon_entities(anchor, to_point(*balloon.bubble), item, s_)
                           : place_balloon(anchor, item, s_, balloon_obstacles(sheet_.layers, s_));
        Layer& layer = sheet_layer_mut(sheet_, "BALLOONS");
        for (DrawingEntity& entity : entities) push_entity(layer, std::move(entity));
        return {};
    }

    // Finds the centre of a round edge as the circumcentre of three of its points, without needing
    // a stored centre or radius.
    std::expected<void, CadError> operator()(const CenterMark& mark) {
        if (mark.suppressed || mark.unresolved || !std::isfinite(mark.size) || mark.size <= 0) return {};
        const std::vector<Point2>* points = edge_points(views_, mark.edge);
        if (!points || points->size() < 3) return {};
        const std::size_t n = points->size();
        const Point2 p0 = (*points)[0];
        // Points a third of the list apart spread the sample over the edge and also avoid pairing
        // the first point with a repeated last one; 12 points give indexes 0, 4 and 8.
        const Point2 p1 = (*points)[n / 3];
        const Point2 p2 = (*points)[2 * n / 3];
        const double d = 2 * (p0.x * (p1.y - p2.y) + p1.x * (p2.y - p0.y) + p2.x * (p0.y - p1.y));
        // d is near zero when the three points lie on a line, as on a straight edge. The negated
        // comparison also rejects NaN.
        if (!(std::abs(d) >= 1e-9)) return {};
        const double q0 = sheet2d::dot(p0, p0);
        const double q1 = sheet2d::dot(p1, p1);
        const double q2 = sheet2d::dot(p2, p2);
        // For (5,0), (0,5) and (-5,0), d is 100 and each q is 25, so both sums cancel and the
        // centre is (0,0).
        const Point2 c{(q0 * (p1.y - p2.y) + q1 * (p2.y - p0.y) + q2 * (p0.y - p1.y)) / d,
                       (q0 * (p2.x - p1.x) + q1 * (p0.x - p2.x) + q2 * (p1.x - p0.x)) / d};
        if (!finite(c)) return {};
        // The mark's size is its full span, so each arm from the centre gets half.
        const double h = mark.size / 2;
        Layer& layer = sheet_layer_mut(sheet_, "CENTER_MARKS");
        line(layer, c, {c.x + h, c.y});
        line(layer, c, {c.x - h, c.y});
        line(layer, c, {c.x, c.y + h});
        line(layer, c, {c.x, c.y - h});
        return {};
    }

    // Draws the line midway between two nearly parallel edges of one view. Only the end points of
    // each edge are used, so the points between them have no influence.
    std::expected<void, CadError> operator()(const Centerline& centerline) {
        if (centerline.suppressed || centerline.unresolved || centerline.first.view != centerline.second.view)
            return {};
        const std::vector<Point2>* a = edge_points(views_, centerline.first);
        const std::vector<Point2>* b = edge_points(views_, centerline.second);
        if (!a || !b || a->size() < 2 || b->size() < 2) return {};
        const Point2 f1 = a->front();
        const Point2 l1 = a->back();
        Point2 f2 = b->front();
        Point2 l2 = b->back();
        const Point2 d1 = sub(l1, f1);
        const Point2 d2 = sub(l2, f2);
        const double n1 = sheet2d::dot(d1, d1);
        const double n2 = sheet2d::dot(d2, d2);
        // These are squared lengths, so the limit is an edge length of 1e-9; it protects the
        // division in the next test.
        if (!(n1 >= 1e-18) || !(n2 >= 1e-18)) return {};
        const double d12 = sheet2d::dot(d1, d2);
        // The cosine limit allows about 0.08 degrees between the edges; the absolute value accepts
        // edges that run in opposite directions.
        if (!(std::abs(d12) / (std::sqrt(n1) * std::sqrt(n2)) >= 0.999999)) return {};
        // The averages below pair l1 with f2 and f1 with l2, which fits opposite directions. Edges
        // running the same way are swapped first, or the midpoints would be taken across the
        // diagonals.
        if (d12 >= 0) std::swap(f2, l2);
        const Point2 m_end = mul(add(l1, f2), 0.5);
        const Point2 m_start = mul(add(f1, l2), 0.5);
        const Point2 span = sub(m_end, m_start);
        const double len2 = sheet2d::dot(span, span);
        if (!(len2 >= 1e-18) || !finite(m_end) || !finite(m_start)) return {};
        const Point2 u = mul(span, 1 / std::sqrt(len2));
        // Each end reaches 2 paper units past the edges, scaled to the sheet. Edges (0,0)-(10,0)
        // and (0,4)-(10,4) at scale 1 give a line from (-2,2) to (12,2).
        const double overhang = 2 / s_;
        line(sheet_layer_mut(sheet_, "CENTERLINES"), sub(m_start, mul(u, overhang)), add(m_end, mul(u, overhang)));
        return {};
    }

    std::expected<void, CadError> operator()(const HoleCallout& callout) {
        const Point2 p = to_point(callout.position);
        const Point2 anchor = to_point(callout.anchor);
        // Text of whitespace alone drops the arrow too, so no leader is left pointing from
        // nothing.
        if (!finite(p) || !finite(anchor) || trim_unicode_whitespace(callout.callout_text).empty()) return {};
        Layer& layer = sheet_layer_mut(sheet_, "HOLE_CALLOUTS");
        push_arrow(layer, p, anchor);
        push_entity(layer, label(p, callout.callout_text));
        return {};
    }

    std::expected<void, CadError> operator()(const FeatureControlFrame& frame) {
        const Point2 p = to_point(frame.position);
        const Point2 anchor = to_point(frame.anchor);
        if (!finite(p) || !finite(anchor) || frame.segments.empty()) return {};
        // One blank segment drops the whole frame, because a frame without one of its parts would
        // state a different requirement.
        for (const std::string& segment : frame.segments) {
            if (trim_unicode_whitespace(segment).empty()) return {};
        }
        const std::vector<std::string> cells = collect_frame_cell_texts(frame.segments);
        const std::vector<double> widths = frame_cell_widths(cells);
        double total = 0;
        for (double w : widths) total += w;
        Layer& layer = sheet_layer_mut(sheet_, "GD&T");
        // The leader leaves from the side facing the anchor, at half the frame's height of 5. A
        // frame 24 wide at x = 0 with its anchor at x = 50 has its middle at 12, so the arrow
        // starts at the right end, x = 24.
        const Point2 tail = p.x + total / 2 < anchor.x ? Point2{p.x + total, p.y + 2.5} : Point2{p.x, p.y + 2.5};
        push_arrow(layer, tail, anchor);
        double x = p.x;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const double w = widths[k];
            push_entity(layer, polyline({{x, p.y + 5}, {x + w, p.y + 5}, {x + w, p.y}, {x, p.y}}, true));
            // An inset of 1.25 centres the 2.5 high text in the box of height 5.
            push_entity(layer, label({x + 1.5, p.y + 1.25}, cells[k]));
            // x advances by exactly one cell width, so neighbouring cells share a wall.
            x += w;
        }
        return {};
    }

    std::expected<void, CadError> operator()(const DatumFeature& datum) {
        const Point2 p = to_point(datum.position);
        const Point2 anchor = to_point(datum.anchor);
        if (!finite(p) || !finite(anchor) || trim_unicode_whitespace(datum.datum).empty()) return {};
        // A single letter would need 4.8, so the minimum of 8 applies.
        const double w = box_width(chars(datum.datum));
        const Point2 centre{p.x + w / 2, p.y + 2.5};
        Point2 t;
        // The stem meets the middle of the box side facing the anchor; the larger of the vertical
        // and horizontal offsets picks the side, and a tie goes to top or bottom.
        if (std::abs(anchor.y - centre.y) >= std::abs(anchor.x - centre.x)) {
            t = anchor.y < centre.y ? Point2{centre.x, p.y} : Point2{centre.x, p.y + 5};
        } else {
            t = anchor.x < centre.x ? Point2{p.x, centre.y} : Point2{p.x + w, centre.y};
        }
        const Point2 to_t = sub(t, anchor);
        const double dist = std::sqrt(sheet2d::dot(to_t, to_t));
        // An anchor exactly on the attachment point gives no direction, so the triangle points up.
        const Point2 u = std::isfinite(dist) && dist > 0 ? mul(to_t, 1 / dist) : Point2{0, 1};
        const Point2 q{-u.y * 1.5, u.x * 1.5};
        // The triangle has a base of 3 centred on the anchor and its apex 2.6 towards the box.
        // With a box 8 wide at (0,0) and an anchor at (4,-10), t is (4,0) and the apex (4,-7.4).
        const Point2 apex = add(anchor, mul(u, 2.6));
        Layer& layer = sheet_layer_mut(sheet_, "GD&T");
        // Closer than 2.6 the apex already reaches or passes the box, and a stem would run
        // backwards.
        if (dist > 2.6) line(layer, apex, t);
        push_entity(layer, polyline({add(anchor, q), apex, sub(anchor, q)}, true));
        push_entity(layer, polyline({p, {p.x + w, p.y}, {p.x + w, p.y + 5}, {p.x, p.y + 5}}, true));
        push_entity(layer, label({p.x + 1.5, p.y + 1.25}, datum.datum));
        return {};
    }

    std::expected<void, CadError> operator()(const SurfaceFinish& finish) {
        const Point2 v = to_point(finish.position);
        const Point2 anchor = to_point(finish.anchor);
        if (!finite(v) || !finite(anchor)) return {};
        const SurfaceFinishRequirement& req = finish.requirement;
        std::optional<std::string> roughness;
        if (req.roughness && std::isfinite(*req.roughness)) roughness = "Ra " + format_trimmed_number(*req.roughness);
        // Absent and blank texts both become nullopt, so the code below has one test for "nothing
        // to draw".
        auto trimmed = [](const std::optional<std::string>& text) -> std::optional<std::string> {
            if (!text) return std::nullopt;
            std::string_view t = trim_unicode_whitespace(*text);
            if (t.empty()) return std::nullopt;
            return std::string(t);
        };
        const std::optional<std::string> machining = trimmed(req.machining);
        const std::optional<std::string> lay = trimmed(req.lay);
        // The length of the bar over the texts: the wider of roughness and machining. The lay
        // stands beside the tip and does not count.
        double extent = 0;
        if (roughness) extent = kTextHeight * 0.65 * chars(*roughness);
        if (machining) extent = std::max(extent, kTextHeight * 0.65 * chars(*machining));
        Layer& layer = sheet_layer_mut(sheet_, "GD&T");
        push_arrow(layer, v, anchor);
        // The legs rise at 60 degrees from the tip v, 5 long to the left and 10 long to the right.
        const Point2 short_leg = add(v, {-2.5000000000000004, 4.330127018922193});
        const Point2 long_leg = add(v, {5.000000000000001, 8.660254037844386});
        std::vector<Point2> legs{short_leg, v, long_leg};
        // The bar is added only when there is text for it, and runs 1 past the estimated width:
        // six characters give 9.75 and a bar of 10.75.
        if (extent > 0) legs.push_back(add(long_leg, {extent + 1, 0}));
        push_entity(layer, polyline(std::move(legs), false));
        switch (req.symbol) {
            case SurfaceFinishSymbol::MaterialRemovalRequired:
                // Closes the triangle: the end point is the middle of the long leg, level with the
                // top of the short one.
                line(layer, short_leg, {v.x + 2.5000000000000004, short_leg.y});
                break;
            case SurfaceFinishSymbol::MaterialRemovalProhibited:
                // At 3 above the tip, a radius of 1.5 makes the circle touch both 60 degree legs.
                push_entity(layer, drawing_entity::Circle{add(v, {0, 2.9999999999999996}), 1.5});
                break;
            case SurfaceFinishSymbol::Basic: break;
        }
        // Roughness hangs below the bar and machining stands above it; the offset of 3.2 leaves
        // 0.7 between the 2.5 high text and the bar.
        if (roughness) push_entity(layer, label(add(long_leg, {0.5, -3.2}), *roughness));
        if (machining) push_entity(layer, label(add(long_leg, {0.5, 0.8}), *machining));
        if (lay) push_entity(layer, label(add(v, {3.5000000000000004, 0}), *lay));
        return {};
    }

    std::expected<void, CadError> operator()(const WeldSymbol& weld) {
        const Point2 j = to_point(weld.position);
        const Point2 anchor = to_point(weld.anchor);
        if (!finite(j) || !finite(anchor)) return {};
        const WeldSymbolData& data = weld.data;
        // The reference line runs away from the anchor.
        const double k = anchor.x <= j.x ? 1.0 : -1.0;
        // Left edge of a symbol 4 wide, centred on the 24 long reference line. With k = 1 it spans
        // j.x + 10 to j.x + 14, with k = -1 j.x - 14 to j.x - 10. The symbol's shape is not
        // mirrored.
        const double x0 = j.x + 12 * k - 2;
        const double y = j.y;
        Layer& layer = sheet_layer_mut(sheet_, "GD&T");
        push_arrow(layer, j, anchor);
        const Point2 r{j.x + 24 * k, j.y};
        line(layer, j, r);
        // The symbols hang below the reference line. Fillet, plug and slot outlines stay open
        // because that line closes their top.
        switch (data.symbol) {
            case WeldSymbolType::Fillet:
                push_entity(layer, polyline({{x0, y}, {x0, y - 4}, {x0 + 4, y}}, false));
                break;
            case WeldSymbolType::Groove:
                push_entity(layer, polyline({{x0, y - 4}, {x0 + 2, y}, {x0 + 4, y - 4}}, false));
                break;
            case WeldSymbolType::Spot: push_entity(layer, drawing_entity::Circle{{x0 + 2, y - 2}, 2}); break;
            case WeldSymbolType::Seam:
                // The rectangle lies clear of the line, so it repeats its first point to close
                // itself.
                push_entity(
                    layer, polyline({{x0, y - 3.2}, {x0 + 4, y - 3.2}, {x0 + 4, y - 0.8}, {x0, y - 0.8}, {x0, y - 3.2}},
                                    false));
                break;
            case WeldSymbolType::Plug:
            case WeldSymbolType::Slot:
                push_entity(layer, polyline({{x0, y}, {x0, y - 2.8}, {x0 + 4, y - 2.8}, {x0 + 4, y}}, false));
                break;
        }
        const double baseline = y - 3.8;
        auto present = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
        if (present(data.size)) {
            std::string size = format_trimmed_number(*data.size);
            // The position must be computed before the string is moved into the label.
            const Point2 at{x0 - 1 - 1.625 * chars(size), baseline};  // right-aligned by the estimate
            push_entity(layer, label(at, std::move(size)));
        }
        // Length and pitch share one text: 50 and 100 read "50-100", a length alone "50", a pitch
        // alone "-100". The leading dash marks a lone number as the pitch.
        std::optional<std::string> length_pitch;
        if (present(data.length) && present(data.pitch)) {
            length_pitch = format_trimmed_number(*data.length) + "-" + format_trimmed_number(*data.pitch);
        } else if (present(data.length)) {
            length_pitch = format_trimmed_number(*data.length);
        } else if (present(data.pitch)) {
            length_pitch = "-" + format_trimmed_number(*data.pitch);
        }
        if (length_pitch) push_entity(layer, label({x0 + 5, baseline}, std::move(*length_pitch)));
        if (data.all_around) push_entity(layer, drawing_entity::Circle{j, 1.5});
        if (data.field_weld)
            push_entity(layer, polyline({j, {j.x, j.y + 5}, {j.x + 3 * k, j.y + 3.8}, {j.x, j.y + 2.6}}, false));
        if (data.tail) {
            const std::string_view tail = trim_unicode_whitespace(*data.tail);
            if (!tail.empty()) {
                // The fork opens away from the anchor at the far end of the reference line.
                push_entity(layer, polyline({{r.x + 2.5 * k, r.y + 2.5}, r, {r.x + 2.5 * k, r.y - 2.5}}, false));
                // The text starts 1 beyond the fork. On the left side its estimated width is
                // subtracted as well, so that it ends there instead of running back over the fork.
                const double tx = k > 0 ? r.x + 3.5 : r.x - 3.5 - 1.625 * chars(tail);
                push_entity(layer, label({tx, r.y - 1.25}, std::string(tail)));
            }
        }
        return {};
    }

private:
    // Gives the edge point a leader aims at, or nothing when the leader is absent, marked
    // unresolved, or refers to a view, edge or point that is not there.
    std::optional<Point2> leader_anchor(const Note& note) const {
        if (!note.leader || note.leader_unresolved) return std::nullopt;
        const std::vector<Point2>* points = edge_points(views_, note.leader->anchor);
        if (!points || note.leader->point >= points->size()) return std::nullopt;
        const Point2 a = (*points)[note.leader->point];
        if (!finite(a)) return std::nullopt;
        return a;
    }

    DrawingSheet& sheet_;
    const std::vector<DrawingView>& views_;
    // Null means that no balloons are drawn, whatever strict_ says.
    const BalloonItemMap* items_;
    bool strict_;
    double s_;
};

}  // namespace

std::expected<void, CadError> render_annotation_layers(DrawingSheet& sheet, const std::vector<DrawingView>& views,
                                                       const std::vector<DrawingAnnotation>& annotations,
                                                       const BalloonItemMap* items, bool strict, double scale) {
    Renderer renderer(sheet, views, items, strict, scale);
    for (const DrawingAnnotation& annotation : annotations) {
        if (auto drawn = std::visit(renderer, annotation); !drawn) return drawn;
    }
    return {};
}

std::expected<void, CadError> render_page_annotations(DrawingSheet& sheet, const std::vector<DrawingView>& views,
                                                      const DrawingAnnotations& annotations,
                                                      const std::optional<DrawingBom>& bom, double scale) {
    if (!bom) return render_annotation_layers(sheet, views, annotations.annotations, nullptr, false, scale);
    // Checked before any drawing, so an invalid snapshot leaves the sheet unchanged.
    if (auto valid = validate_drawing_bom(*bom); !valid) return valid;
    return render_annotation_layers(sheet, views, annotations.annotations, &bom->component_items, true, scale);
}

std::optional<DrawingPoint> gdt_symbol_position(const DrawingAnnotation& annotation) {
    namespace da = drawing_annotation;
    return std::visit(
        [](const auto& a) -> std::optional<DrawingPoint> {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, da::FeatureControlFrame> || std::is_same_v<T, da::DatumFeature> ||
                          std::is_same_v<T, da::SurfaceFinish> || std::is_same_v<T, da::WeldSymbol>) {
                return a.position;
            } else if constexpr (std::is_same_v<T, da::Note> || std::is_same_v<T, da::Balloon> ||
                                 std::is_same_v<T, da::CenterMark> || std::is_same_v<T, da::Centerline> ||
                                 std::is_same_v<T, da::HoleCallout>) {
                return std::nullopt;
            } else {
                // The condition depends on T, so it fails only when this branch is instantiated. A
                // new annotation kind therefore stops the build until it is put in one of the two
                // lists.
                static_assert(sizeof(T) == 0, "every annotation kind is either a GD&T symbol or not");
            }
        },
        annotation);
}

}  // namespace cad
