/*
 * Turns projected polylines or a flat pattern into placed drawing views. A model, neighbouring or
 * flat-pattern view is checked first: its scale, the box of its points and a free id. Then its
 * offset on the sheet is worked out, its geometry is mapped through that offset, and last the
 * sheet and the view list are changed. Line work from polylines is drawn into a private sheet and
 * merged only on success. Section views go to separate placement functions, and cutting one again
 * swaps its geometry on a copy of the sheet. No state is kept between calls.
 */
#include "drawing/page_view_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <type_traits>
#include <utility>

#include "cad_core/unicode.h"
#include "drawing/drawing_pens.h"
#include "drawing/flat_pattern_sheet.h"
#include "drawing/model_projection.h"
#include "drawing/view_bounds.h"
#include "drawing/view_flat_pattern.h"
#include "drawing/view_labels.h"
#include "drawing/view_section.h"
#include "drawing/view_section_place.h"
#include "sketch/arc_points.h"

namespace cad {

namespace {

namespace de = drawing_entity;

struct Box2 {
    Point2 min;
    Point2 max;
};

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The first point becomes both corners, so the box does not take in the origin by accident; a
// single point gives a box of zero size.
void grow(std::optional<Box2>& box, Point2 p) {
    if (!box) {
        box = Box2{p, p};
        return;
    }
    box->min = {std::min(box->min.x, p.x), std::min(box->min.y, p.y)};
    box->max = {std::max(box->max.x, p.x), std::max(box->max.y, p.y)};
}

// Measures in the projection's own coordinates, before scale and offset. A point with one
// non-finite coordinate is left out as a whole, by the same test write_edges uses.
std::optional<Box2> projection_box(std::span<const HlrPolyline> projection) {
    std::optional<Box2> box;
    for (const HlrPolyline& polyline : projection)
        for (const Vec2& p : polyline.points)
            if (finite(p[0], p[1])) grow(box, {p[0], p[1]});
    return box;
}

// Measures a view already on the sheet, so its result is in sheet coordinates, unlike that of
// projection_box.
std::optional<Box2> view_box(const DrawingView& view) {
    std::optional<Box2> box;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points)
            if (finite(p.x, p.y)) grow(box, p);
    return box;
}

// One more than the largest id on the page, whatever kind of view holds it; `empty_page` when the
// page has none. None when the ids are used up.
std::optional<ViewId> next_view_id(std::span<const DrawingView> views, ViewId empty_page) {
    if (views.empty()) return empty_page;
    ViewId largest = 0;
    for (const DrawingView& view : views) largest = std::max(largest, view.id);
    if (largest == std::numeric_limits<ViewId>::max()) return std::nullopt;
    return largest + 1;
}

// Covers the C0 range, DEL and the C1 range, so a tab (0x09) or a line break in a name is refused.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Needs at least one character that is not white space and no control character. decode_utf8 moves
// `pos` itself, and the loop relies on the forced step to end when it does not.
bool valid_view_name(std::string_view name) {
    if (trim_unicode_whitespace(name).empty()) return false;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t at = pos;
        const auto c = decode_utf8(name, pos);
        if (c && is_control(*c)) return false;
        if (pos == at) ++pos;  // an undecodable byte is no control character; step over it
    }
    return true;
}

// Maps each projected polyline through `place`, keeping finite points; those left with two points
// become line work on "VISIBLE" or "HIDDEN" of `layers` and an edge of `view`.
template <class Place>
void write_edges(DrawingSheet& layers, DrawingView& view, std::span<const HlrPolyline> projection, Place place) {
    for (const HlrPolyline& polyline : projection) {
        std::vector<Point2> points;
        points.reserve(polyline.points.size());
        for (const Vec2& p : polyline.points)
            if (finite(p[0], p[1])) points.push_back(place(Point2{p[0], p[1]}));
        // Dropping a point joins its neighbours directly: three points with a NaN in the middle
        // still give one straight edge, while two points with one NaN give none.
        if (points.size() < 2) continue;
        // The points are moved into the view first, so the line work must be built from the stored
        // edge and not from `points`; both then hold the same coordinates.
        const ViewEdge& edge =
            view.edges.emplace_back(ViewEdge{std::move(points), !polyline.hidden, std::nullopt, std::nullopt});
        ensure_sheet_layer(layers, polyline.hidden ? "HIDDEN" : "VISIBLE").entities.emplace_back(edge_polyline(edge));
    }
}

void merge_layers(DrawingSheet& sheet, DrawingSheet& private_layers) {
    for (Layer& layer : private_layers.layers) {
        auto& target = ensure_sheet_layer(sheet, layer.name).entities;
        target.insert(target.end(), std::make_move_iterator(layer.entities.begin()),
                      std::make_move_iterator(layer.entities.end()));
    }
}

// The auxiliary and projected views differ only in their texts and their definition.
struct BesideParent {
    std::string_view kind;  // "auxiliary view", "projected view"
    std::optional<std::uint64_t> edge_index;
};

CadError fail(std::string_view kind, std::string_view what) {
    return CadError::other(std::string(kind) + ": " + std::string(what));
}

// Does the work common to both kinds except setting the definition and appending to the list,
// which the callers do. The projection is taken as already scaled, so it is only shifted, and
// `scale` is just recorded in the view.
std::expected<DrawingView, CadError> view_beside_parent(DrawingSheet& sheet, std::span<const DrawingView> views,
                                                        std::string name, std::span<const HlrPolyline> projection,
                                                        double scale, ViewId parent_id, ProjectionSide side,
                                                        double sheet_scale, const BesideParent& kind) {
    if (!std::isfinite(scale) || !(scale > 0))
        return std::unexpected(fail(kind.kind, "scale must be finite and positive"));
    const auto parent = std::ranges::find(views, parent_id, &DrawingView::id);
    if (parent == views.end()) return std::unexpected(fail(kind.kind, "parent view no longer exists"));
    if (kind.edge_index && *kind.edge_index >= parent->edges.size())
        return std::unexpected(fail(kind.kind, "picked edge no longer exists"));
    const auto parent_box = view_box(*parent);
    if (!parent_box) return std::unexpected(fail(kind.kind, "parent view has no geometry"));
    const auto box = projection_box(projection);
    if (!box) return std::unexpected(fail(kind.kind, "projection produced no geometry"));
    // The parent was found, so the list is not empty and the fallback id 0 is never taken here.
    const auto id = next_view_id(views, 0);
    if (!id) return std::unexpected(fail(kind.kind, "view identifiers exhausted"));

    // Paper gaps of 31.9 mm above and below and 36.4 mm beside (the diagonal takes the side gap both
    // ways), never less than 20 sheet mm; the search steps by one paper gap.
    const double s = sheet_scale;
    const double w = box->max.x - box->min.x, h = box->max.y - box->min.y;
    // At scale 1 the gaps are 31.9 and 36.4; at scale 2 they would be 15.95 and 18.2, so 20
    // applies to both; at 0.5 they grow to 63.8 and 72.8.
    const double gap_y = std::max(20.0, 31.9 / s), gap_x = std::max(20.0, 36.4 / s);
    const double cx = (parent_box->min.x + parent_box->max.x) / 2, cy = (parent_box->min.y + parent_box->max.y) / 2;
    // These are centres of the new box, hence the half sizes. A parent reaching up to y 40 and a
    // new view 20 high at scale 1 give 40 + 31.9 + 10 = 81.9, whose lower edge at 71.9 clears the
    // parent by the gap.
    const double above = parent_box->max.y + gap_y + h / 2, below = parent_box->min.y - gap_y - h / 2;
    const double left = parent_box->min.x - gap_x - w / 2, right = parent_box->max.x + gap_x + w / 2;
    // The start keeps clear of the parent and the step points away from it, so a search along it
    // moves outward. The steps have no lower limit of 20: at scale 2 an upward step is 15.95.
    Point2 start, step;
    switch (side) {
        case ProjectionSide::Up: start = {cx, above}, step = {0, 31.9 / s}; break;
        case ProjectionSide::Down: start = {cx, below}, step = {0, -31.9 / s}; break;
        case ProjectionSide::Left: start = {left, cy}, step = {-36.4 / s, 0}; break;
        case ProjectionSide::Right: start = {right, cy}, step = {36.4 / s, 0}; break;
        case ProjectionSide::Diagonal:
            start = {right, parent_box->max.y + gap_x + h / 2}, step = {36.4 / s, 31.9 / s};
            break;
    }
    const Point2 centre = nudge_view_position(views, s, start, w, h, step, 16);
    // The search works with the box centre, while points are shifted from projection coordinates:
    // a centre at 81.9 gives an offset of 81.9 for a box from -10 to 10, and 71.9 for one from 0
    // to 20.
    const Point2 offset{centre.x - (box->min.x + box->max.x) / 2, centre.y - (box->min.y + box->max.y) / 2};

    DrawingView view;
    view.id = *id;
    view.name = std::move(name);
    view.scale = scale;
    DrawingSheet private_layers;
    write_edges(private_layers, view, projection, [&](Point2 p) { return Point2{p.x + offset.x, p.y + offset.y}; });
    // A box can exist without an edge, for one finite point is enough for it, while an edge needs
    // two.
    if (view.edges.empty()) return std::unexpected(fail(kind.kind, "projection produced no visible geometry"));
    merge_layers(sheet, private_layers);
    return view;
}

// How far outside the box of its edges a section's hatch may end: its cut faces are drawn among
// those edges, but a curve's samples on the sheet may miss the extreme the hatch runs to.
constexpr double kHatchReach = 0.5;

// Takes what the section view `view` put on the sheet off it, and nothing of its neighbours':
// one polyline for each of its edges (an equal polyline of another view stays), the hatch lines
// running along its hatch angle with both ends within its edges' box, and its label.
void remove_owned_section_geometry(DrawingSheet& sheet, const DrawingView& view, const DrawingEntity& label) {
    auto erase_first = [](std::vector<DrawingEntity>& entities, const DrawingEntity& entity) {
        const auto it = std::ranges::find(entities, entity);
        if (it == entities.end()) return false;
        entities.erase(it);
        return true;
    };
    for (const ViewEdge& edge : view.edges) {
        const DrawingEntity polyline = edge_polyline(edge);
        for (Layer& layer : sheet.layers)
            if ((layer.name == "VISIBLE" || layer.name == "HIDDEN") && erase_first(layer.entities, polyline)) break;
    }
    for (Layer& layer : sheet.layers)
        if (layer.name == "NOTES" && erase_first(layer.entities, label)) break;

    const std::optional<Box2> box = view_box(view);
    // With no finite edge point there is no area to claim hatch from, so the hatch stays.
    if (!box) return;
    const double angle = view.section ? view.section->hatch_angle : std::numeric_limits<double>::quiet_NaN();
    const Point2 along{std::cos(angle), std::sin(angle)};
    auto inside = [&](Point2 p) {
        return p.x >= box->min.x - kHatchReach && p.x <= box->max.x + kHatchReach && p.y >= box->min.y - kHatchReach &&
               p.y <= box->max.y + kHatchReach;
    };
    auto along_hatch = [&](const de::Line& line) {
        // Without a finite angle the direction test is given up and the box alone decides.
        if (!std::isfinite(angle)) return true;
        const double dx = line.end.x - line.start.x, dy = line.end.y - line.start.y;
        // The cross product is the line's length times the sine of its angle to the hatch, and its
        // size does not depend on which end comes first. At 45 degrees a line from (0,0) to
        // (10,10) gives 0 and goes; one to (10,0) gives 7.07 against a limit of 0.00001 and stays.
        return std::abs(dx * along.y - dy * along.x) <= std::max(std::hypot(dx, dy), 1.0) * 1e-6;
    };
    for (Layer& layer : sheet.layers) {
        if (layer.name != "SECTION_HATCH") continue;
        std::erase_if(layer.entities, [&](const DrawingEntity& e) {
            const auto* line = std::get_if<de::Line>(&e);
            return line && inside(line->start) && inside(line->end) && along_hatch(*line);
        });
    }
}

}  // namespace

std::expected<ModelViewPlacement, CadError> add_model_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                           std::string name, std::span<const HlrPolyline> projection,
                                                           double scale, ModelViewSpec definition, Point2 placement) {
    constexpr std::string_view kind = "model view";
    if (!std::isfinite(scale) || !(scale > 0)) return std::unexpected(fail(kind, "scale must be finite and positive"));
    if (!valid_view_name(name) || !finite(placement.x, placement.y))
        return std::unexpected(fail(kind, "invalid name or placement"));
    const Vec3& r = definition.right;
    const Vec3& v = definition.sight;
    const bool basis_finite = std::ranges::all_of(r, [](double c) { return std::isfinite(c); }) &&
                              std::ranges::all_of(v, [](double c) { return std::isfinite(c); });
    const double rr = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
    // Both vectors need a squared length of at least 0.5 and must be at right angles, but need not
    // be of unit length. The comparisons are negated so that a NaN from overflowing products is
    // refused as well. (1,0,0) with (0,0,1) passes; (1,0,0) with (0.001,0,1) has a product of
    // 0.001 and is refused.
    if (!basis_finite || !(rr >= 0.5) || !(vv >= 0.5) || !(std::abs(rv) <= 1e-6))
        return std::unexpected(fail(kind, "the orientation is not a valid view basis"));
    const auto box = projection_box(projection);
    if (!box) return std::unexpected(fail(kind, "the model projects no geometry"));
    const auto id = next_view_id(views, 0);
    if (!id) return std::unexpected(fail(kind, "view identifiers exhausted"));
    // Chosen so that the scaled box centre lands on `placement`. For x from 10 to 30 at scale 2
    // placed at 100 the offset is 100 - 2 * 20 = 60, and the centre 20 goes to 2 * 20 + 60 = 100.
    // It is also where the projection's point (0,0) lands, hence the returned origin.
    const Point2 offset{placement.x - scale * (box->min.x + box->max.x) / 2,
                        placement.y - scale * (box->min.y + box->max.y) / 2};
    // Finite inputs can still overflow when multiplied, and the offset goes into every point, so
    // it is tested before drawing.
    if (!finite(offset.x, offset.y)) return std::unexpected(fail(kind, "placement overflowed"));

    DrawingView view;
    view.id = *id;
    view.name = std::move(name);
    view.scale = scale;
    view.model_view = std::move(definition);
    DrawingSheet private_layers;
    write_edges(private_layers, view, projection, [&](Point2 p) {
        return Point2{scale * p.x + offset.x, scale * p.y + offset.y};
    });
    if (view.edges.empty()) return std::unexpected(fail(kind, "the model projects no drawable edges"));
    merge_layers(sheet, private_layers);
    views.push_back(std::move(view));
    return ModelViewPlacement{*id, offset};
}

std::expected<ViewId, CadError> add_auxiliary_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                   std::string name, std::span<const HlrPolyline> projection,
                                                   double scale, ViewId parent, std::uint64_t edge_index,
                                                   const Vec3& edge_direction, ProjectionSide side,
                                                   double sheet_scale) {
    // The list is appended to only after the helper has returned, since the helper reads it
    // through a span that growth could leave dangling. Once the helper succeeds the sheet is
    // already changed, so no step after it may refuse.
    auto view = view_beside_parent(sheet, views, std::move(name), projection, scale, parent, side, sheet_scale,
                                   BesideParent{"auxiliary view", edge_index});
    if (!view) return std::unexpected(std::move(view.error()));
    view->auxiliary = AuxiliaryViewSpec{parent, edge_index, edge_direction};
    views.push_back(std::move(*view));
    return views.back().id;
}

std::expected<ViewId, CadError> add_projected_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                   std::string name, std::span<const HlrPolyline> projection,
                                                   double scale, ViewId parent, ProjectionSide side,
                                                   double sheet_scale) {
    auto view = view_beside_parent(sheet, views, std::move(name), projection, scale, parent, side, sheet_scale,
                                   BesideParent{"projected view", std::nullopt});
    if (!view) return std::unexpected(std::move(view.error()));
    view->projected = ProjectedViewSpec{parent, side};
    views.push_back(std::move(*view));
    return views.back().id;
}

std::expected<ViewId, CadError> add_flat_pattern_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                      const std::string& name, const FlatPattern& pattern, double scale,
                                                      Point2 placement) {
    constexpr std::string_view kind = "flat-pattern view";
    if (!std::isfinite(scale) || !(scale > 0)) return std::unexpected(fail(kind, "scale must be finite and positive"));
    if (!finite(placement.x, placement.y)) return std::unexpected(fail(kind, "placement must be finite"));
    auto drawn = flat_pattern_drawing(pattern);
    if (!drawn) return std::unexpected(std::move(drawn.error()));

    // NaN coordinates are skipped one by one; an infinite one makes the box unusable.
    double min_x = std::numeric_limits<double>::quiet_NaN(), min_y = min_x, max_x = min_x, max_y = min_x;
    bool any = false;
    for (const FlatLoop& loop : pattern.loops)
        for (const Vec2& p : loop.points) {
            any = true;
            // fmin and fmax return the other operand when one is NaN, so the first real number
            // replaces the NaN start value. x and y are treated apart: a point (NaN, 5) still
            // counts for y.
            min_x = std::fmin(min_x, p[0]), max_x = std::fmax(max_x, p[0]);
            min_y = std::fmin(min_y, p[1]), max_y = std::fmax(max_y, p[1]);
        }
    if (!any || !std::isfinite(min_x) || !std::isfinite(min_y) || !std::isfinite(max_x) || !std::isfinite(max_y))
        return std::unexpected(fail(kind, "outline has no finite points"));
    // An empty page starts at id 1 here, unlike the 0 of a model view.
    const auto id = next_view_id(views, 1);
    if (!id) return std::unexpected(fail(kind, "view identifiers exhausted"));

    // Here the smallest corner, not the centre, goes to `placement`: a least x of 5 at scale 2
    // placed at 100 gives 90, and 2 * 5 + 90 = 100.
    const Point2 offset{placement.x - scale * min_x, placement.y - scale * min_y};
    auto place = [&](Point2 p) { return Point2{scale * p.x + offset.x, scale * p.y + offset.y}; };
    // All layers are mapped in place before any edge is taken from them, so the edges below are
    // already in sheet coordinates.
    for (Layer& layer : drawn->layers)
        for (DrawingEntity& entity : layer.entities)
            std::visit(
                [&](auto& e) {
                    using E = std::decay_t<decltype(e)>;
                    if constexpr (std::is_same_v<E, de::Line>) {
                        e.start = place(e.start);
                        e.end = place(e.end);
                    } else if constexpr (std::is_same_v<E, de::Arc> || std::is_same_v<E, de::Circle>) {
                        // A uniform scale with a shift turns nothing, so centre and radius are all
                        // that change.
                        e.center = place(e.center);
                        e.radius *= scale;
                    } else if constexpr (std::is_same_v<E, de::Polyline>) {
                        for (Point2& p : e.points) p = place(p);
                    } else {
                        // Whatever remains must have a `position`; a new entity kind without one
                        // stops the build here. Only the position is mapped, so text keeps its
                        // size.
                        e.position = place(e.position);
                    }
                },
                entity);

    DrawingView view;
    view.id = *id;
    view.name = name;
    view.scale = scale;
    for (const Layer& layer : drawn->layers) {
        if (layer.name != "PROFILE") continue;
        for (const DrawingEntity& entity : layer.entities) {
            std::vector<Point2> points;
            if (const auto* line = std::get_if<de::Line>(&entity)) {
                points = {line->start, line->end};
            } else if (const auto* circle = std::get_if<de::Circle>(&entity)) {
                // A closed outline: the last of the 33 points repeats the first.
                std::vector<Vec2> round;
                round.reserve(33);
                circle_points_32(round, circle->center.x, circle->center.y, circle->radius);
                for (const Vec2& p : round) points.push_back({p[0], p[1]});
            } else if (const auto* polyline = std::get_if<de::Polyline>(&entity)) {
                points = polyline->points;
            } else {
                continue;  // arcs and texts give no edge
            }
            view.edges.push_back(ViewEdge{std::move(points), true, std::nullopt, std::nullopt});
        }
    }

    // The edges were copied out above, so the layers can now be moved away. They are appended
    // whole, not merged by name as merge_layers would.
    sheet.layers.insert(sheet.layers.end(), std::make_move_iterator(drawn->layers.begin()),
                        std::make_move_iterator(drawn->layers.end()));
    ensure_sheet_layer(sheet, "VIEW_LABELS").entities.push_back(flat_pattern_caption(placement, name));
    views.push_back(std::move(view));
    return *id;
}

KernelResult<std::vector<HlrPolyline>> model_view_projection(GeometryKernel& kernel,
                                                             std::span<const ShapeHandle> shapes,
                                                             const ModelViewSpec& definition) {
    return project_shapes_along(kernel, shapes, ViewAxes{definition.right, definition.sight});
}

std::expected<ViewId, CadError> add_section_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                 const std::string& name, std::span<const HlrPolyline> projection,
                                                 std::span<const std::vector<CapLoop>> cap_groups, double hatch_spacing,
                                                 double hatch_angle, Point2 placement, const Plane& plane,
                                                 std::span<const SectionStep> segments) {
    auto id = place_section_view_at_origin(sheet, views, name, projection, cap_groups, hatch_spacing, hatch_angle,
                                           placement, plane, segments);
    if (!id) return std::unexpected(CadError::other(std::move(id.error())));
    return *id;
}

std::expected<void, CadError> recut_section_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                 std::span<const Dimension> dimensions, ViewId id,
                                                 const std::string& name, std::span<const HlrPolyline> projection,
                                                 std::span<const std::vector<CapLoop>> cap_groups, double hatch_spacing,
                                                 double hatch_angle, const Plane& plane,
                                                 std::span<const SectionStep> segments) {
    if (auto editable = check_section_view_editable(views, dimensions, id); !editable)
        return std::unexpected(CadError::other(std::move(editable.error())));
    const auto old = std::ranges::find(views, id, &DrawingView::id);
    if (old == views.end()) return std::unexpected(CadError::other("section view: view no longer exists"));
    if (!old->section) return std::unexpected(CadError::other("section view: view is not editable"));
    // Copied out now, because `*old` is overwritten at the end; it serves both the new placement
    // and the search for the old label.
    const Point2 anchor = old->section->placement;

    // The box of the new projection is checked before the rest, as for a new section.
    auto kept = drop_jog_edges(projection, plane, segments);
    if (!kept) return std::unexpected(CadError::other(std::move(kept.error())));
    if (!projection_box(*kept)) return std::unexpected(CadError::other("section view: no projected geometry"));
    // Placed alone, so the only view id in play is the old one's.
    DrawingSheet fresh;
    std::vector<DrawingView> fresh_views;
    auto placed = place_section_view(fresh, fresh_views, name, projection, cap_groups, hatch_spacing, hatch_angle,
                                     anchor, plane, segments);
    if (!placed) return std::unexpected(CadError::other(std::move(placed.error())));
    DrawingView recut = std::move(fresh_views.back());
    // Replaces the id given on the private list, so whatever refers to the view by id still finds
    // it.
    recut.id = id;

    DrawingSheet cleaned = sheet;
    // The label is found by equality, so the offsets 10 and 3 and the old name must match the
    // label as it was placed: an anchor at (100,50) looks for one built at (110,53). The old
    // geometry goes before the new is merged, or an equal new polyline could be removed in its
    // place.
    remove_owned_section_geometry(cleaned, *old, label_text({anchor.x + 10, anchor.y + 3}, old->name));
    merge_layers(cleaned, fresh);
    // The sheet is replaced in one move, and the old view, whose edges and name were needed until
    // here, is overwritten only after it.
    sheet = std::move(cleaned);
    *old = std::move(recut);
    return {};
}

std::expected<ViewId, CadError> PageViewProjectors::section(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                            const std::string& name,
                                                            std::span<const HlrPolyline> projected_edges,
                                                            std::span<const std::vector<CapLoop>> cut_regions,
                                                            double hatch_spacing, double hatch_angle, double x,
                                                            double y, const Plane& plane,
                                                            std::span<const SectionStep> segments) {
    return add_section_view(sheet, views, name, projected_edges, cut_regions, hatch_spacing, hatch_angle, Point2{x, y},
                            plane, segments);
}

std::expected<ModelViewPlacement, CadError> PageViewProjectors::model_view(
    DrawingSheet& sheet, std::vector<DrawingView>& views, const std::string& name, std::span<const HlrPolyline> source,
    double scale, const ModelViewSpec& view, double x, double y) {
    return add_model_view(sheet, views, name, source, scale, view, Point2{x, y});
}

// Here `x` and `y` give the lower-left corner of the outline, while for model_view they give the
// centre.
std::expected<ViewId, CadError> PageViewProjectors::flat_pattern(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                                 const std::string& name, const FlatPattern& pattern,
                                                                 double scale, double x, double y) {
    return add_flat_pattern_view(sheet, views, name, pattern, scale, Point2{x, y});
}

}  // namespace cad
