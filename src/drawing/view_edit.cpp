/*
 * Moves and deletes views on a sheet page and keeps everything tied to them in step: sheet
 * entities, annotations, view records and origins. A move runs through move_view, which limits the
 * drag to the view's alignment axis, lets view_move_deltas spread it to aligned views, and hands
 * the resulting map to apply_view_deltas. A view missing from that map stays where it is. Sheet
 * entities are found by layer and entity position, so ownership has to be read before a deletion
 * shifts those positions or a move changes the geometry.
 */
#include "drawing/view_edit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>

#include "cad_core/fatal.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"
#include "drawing/view_ownership.h"
#include "drawing/view_placement.h"

namespace cad {

using namespace sheet2d;

namespace {

DrawingPoint moved(DrawingPoint p, Point2 d) { return {p.x + d.x, p.y + d.y}; }

std::optional<Point2> delta_of(const ViewDeltas& deltas, ViewId view) {
    const auto it = deltas.find(view);
    if (it == deltas.end()) return std::nullopt;
    return it->second;
}

// The views' own records: edges, placements, breaks, and the circles that detail views put on
// moved parents.
void move_views(std::vector<DrawingView>& views, const ViewDeltas& deltas) {
    // The circle of a detail view lies on its parent, so its centre takes the parent's shift,
    // while the placement takes the detail view's own. If only the parent moves by (10, 0), the
    // centre moves by 10 and the placement stays.
    std::map<ViewId, Point2> centre_shifts;
    for (const MovedDetailView& detail : moved_detail_views(views, deltas))
        centre_shifts.emplace(detail.view, detail.shift);
    for (DrawingView& v : views) {
        if (v.detail)
            if (auto c = delta_of(centre_shifts, v.id)) v.detail->center = v.detail->center + *c;
        // Looked up after the centre was handled, because a detail view that stays put itself
        // still needs its centre moved with the parent.
        const auto u = delta_of(deltas, v.id);
        if (!u) continue;
        for (ViewEdge& edge : v.edges) edge.points = translate_points(edge.points, *u);
        if (v.section) v.section->placement = v.section->placement + *u;
        if (v.detail) v.detail->placement = v.detail->placement + *u;
        if (v.broken) {
            // Breaks are positions along one sheet axis, so only that part of the move counts: a
            // vertical break moved by (5, -3) shifts by -3.
            const double along = v.broken->axis == BreakAxis::Vertical ? u->y : u->x;
            for (auto& [start, end] : v.broken->breaks) {
                start += along;
                end += along;
            }
        }
    }
}

bool finite(double dx, double dy) { return std::isfinite(dx) && std::isfinite(dy); }

}  // namespace

std::vector<Point2> translate_points(std::span<const Point2> points, Point2 offset) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (const Point2& p : points) out.push_back(p + offset);
    return out;
}

// Lists detail views by whether their parent moves; the detail view itself need not be in
// `shifts`.
std::vector<MovedDetailView> moved_detail_views(std::span<const DrawingView> views, const ViewDeltas& shifts) {
    std::vector<MovedDetailView> out;
    for (const DrawingView& v : views)
        if (v.detail)
            if (auto s = delta_of(shifts, v.detail->parent_view)) out.push_back({v.id, *s});
    return out;
}

std::size_t remove_view_dimensions(std::vector<Dimension>& dimensions, ViewId view) {
    return std::erase_if(dimensions, [view](const Dimension& d) { return dimension_references_view(d, view); });
}

std::size_t remove_view_annotations(std::vector<DrawingAnnotation>& annotations,
                                    std::span<const std::optional<ViewId>> owners, ViewId view) {
    // Compacts in place and keeps the order. Of four annotations with the second removed, the
    // third and fourth move down one place, `kept` ends at 3 and the tail of one is erased.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const auto* line = std::get_if<drawing_annotation::Centerline>(&annotations[i]);
        const bool owned = i < owners.size() && owners[i] == view;
        // A centerline names two views and goes when either is deleted, whoever owns it. An index
        // past the end of `owners` counts as not owned.
        if (owned || (line && (line->first.view == view || line->second.view == view))) continue;
        if (kept != i) annotations[kept] = std::move(annotations[i]);
        ++kept;
    }
    const std::size_t removed = annotations.size() - kept;
    annotations.erase(annotations.begin() + static_cast<std::ptrdiff_t>(kept), annotations.end());
    return removed;
}

void remove_view_shading(std::vector<ViewShading>& shading, ViewId view) {
    std::erase_if(shading, [view](const ViewShading& s) { return s.view == view; });
}

void translate_entity(DrawingEntity& entity, Point2 offset) {
    std::visit(
        [&]<class E>(E& e) {
            if constexpr (std::is_same_v<E, drawing_entity::Line>) {
                e.start = e.start + offset;
                e.end = e.end + offset;
            } else if constexpr (std::is_same_v<E, drawing_entity::Polyline>) {
                e.points = translate_points(e.points, offset);
            } else if constexpr (std::is_same_v<E, drawing_entity::Text>) {
                e.position = e.position + offset;
            } else {
                // A new entity kind stops the build here instead of being shifted by the wrong
                // rule. Radius and angles do not change in a shift.
                static_assert(std::is_same_v<E, drawing_entity::Arc> || std::is_same_v<E, drawing_entity::Circle>);
                e.center = e.center + offset;
            }
        },
        entity);
}

void translate_annotation(DrawingAnnotation& annotation, Point2 offset) {
    namespace da = drawing_annotation;
    std::visit(
        [&]<class A>(A& a) {
            if constexpr (std::is_same_v<A, da::Note>) {
                a.position = moved(a.position, offset);
            } else if constexpr (std::is_same_v<A, da::Balloon>) {
                a.position = moved(a.position, offset);
                if (a.bubble) a.bubble = moved(*a.bubble, offset);
            } else if constexpr (std::is_same_v<A, da::CenterMark> || std::is_same_v<A, da::Centerline>) {
                // they follow the edges they name
            } else {
                static_assert(std::is_same_v<A, da::HoleCallout> || std::is_same_v<A, da::FeatureControlFrame> ||
                              std::is_same_v<A, da::DatumFeature> || std::is_same_v<A, da::SurfaceFinish> ||
                              std::is_same_v<A, da::WeldSymbol>);
                a.position = moved(a.position, offset);
                a.anchor = moved(a.anchor, offset);
            }
        },
        annotation);
}

// Works out each decoration twice, from the views as they are and from moved copies of their
// definitions, and pairs the results. This covers decorations that do not simply shift with one
// view, since a detail definition can have its centre and placement moved by different amounts.
std::vector<DecorationMove> decoration_moves(std::span<const DrawingView> views, const ViewDeltas& deltas) {
    // Only the definitions decide the decorations; the edges need not be copied.
    std::vector<DrawingView> definitions;
    definitions.reserve(views.size());
    for (const DrawingView& v : views) {
        DrawingView d;
        d.id = v.id;
        d.name = v.name;
        d.section = v.section;
        d.detail = v.detail;
        // Break marks follow from the edges and the breaks together.
        if (v.broken && delta_of(deltas, v.id)) {
            // Copied only for broken views that move, so a set `broken` in `definitions` later
            // marks exactly the views whose break marks need a pair.
            d.edges = v.edges;
            d.broken = v.broken;
        }
        definitions.push_back(std::move(d));
    }
    move_views(definitions, deltas);
    const auto before = view_decorations(views);
    const auto after = view_decorations(definitions);
    std::vector<DecorationMove> out;
    // Pairs by position, which relies on view_decorations giving the same order for both lists.
    // Decorations that come out equal need no entry.
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k)
        if (!(before[k].entity == after[k].entity)) out.push_back({before[k].owner, before[k].entity, after[k].entity});
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!definitions[i].broken) continue;
        const auto old_marks = break_marks(views[i].edges, *views[i].broken);
        const auto new_marks = break_marks(definitions[i].edges, *definitions[i].broken);
        for (std::size_t k = 0; k < old_marks.size() && k < new_marks.size(); ++k)
            out.push_back({views[i].id, old_marks[k], new_marks[k]});
    }
    return out;
}

// Finds a decoration by exact equality with its old state, so it must run while the entity is
// still unmoved. A match is replaced by the computed new state and not shifted as well; anything
// else shifts by `offset`.
void move_owned_entity(DrawingEntity& entity, ViewId owner, Point2 offset, std::span<const DecorationMove> moves) {
    for (const DecorationMove& m : moves)
        if (m.owner == owner && entity == m.before) {
            entity = m.after;
            return;
        }
    translate_entity(entity, offset);
}

// Updates only the page's view records and origins; the drawn sheet entities are moved separately
// in apply_view_deltas.
void move_view_geometry(DrawingSheetPage& page, const ViewDeltas& deltas) {
    move_views(page.views, deltas);
    for (auto& [id, origin] : page.view_origins)
        if (auto u = delta_of(deltas, id)) origin = origin + *u;
    if (page.flat_pattern_view)
        if (auto u = delta_of(deltas, page.flat_pattern_view->view_id))
            page.flat_pattern_view->origin = page.flat_pattern_view->origin + *u;
}

std::expected<DeletedView, CadError> delete_drawing_view(DrawingSheetPage& page, ViewId id) {
    const auto found = std::ranges::find(page.views, id, &DrawingView::id);
    if (found == page.views.end()) return std::unexpected(CadError::other("delete view: the view no longer exists"));
    const DrawingView& view = *found;

    // Ordered by layer, then entity, and free of duplicates: a callout that is both owned and
    // matched below is erased only once.
    std::set<std::pair<std::size_t, std::size_t>> positions;
    for (const SheetPosition& position : view_entry_keys(sheet_entity_owners(page), id))
        positions.insert({position.layer, position.entity});
    if (view.detail) {
        // The callout drawn on the parent goes with the detail view; only the first equal one,
        // an identical callout of another view stays.
        const auto decorations = detail_decorations(*view.detail);
        // The first two decorations are the circle and letter on the parent. The circle around the
        // detail and the caption are not searched for here.
        for (std::size_t k = 0; k < 2; ++k) {
            bool found_one = false;
            for (std::size_t l = 0; l < page.sheet.layers.size() && !found_one; ++l) {
                const Layer& layer = page.sheet.layers[l];
                if (layer.name != "DETAIL_CALLOUT") continue;
                for (std::size_t i = 0; i < layer.entities.size(); ++i)
                    if (layer.entities[i] == decorations[k]) {
                        positions.insert({l, i});
                        found_one = true;
                        break;
                    }
            }
        }
    }
    // Goes from the highest position down, because each erase shifts the later entities of its
    // layer. Erasing 3 before 5 would leave the old 5 at 4 and remove the wrong entity.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const auto [l, i] = *it;
        if (l >= page.sheet.layers.size() || i >= page.sheet.layers[l].entities.size())
            fatal("delete view: an owned sheet position lies outside the sheet");
        auto& entities = page.sheet.layers[l].entities;
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The name has to be read now: `view` refers into page.views, and its element is erased
    // further down.
    DeletedView outcome{view.name, 0, 0};
    outcome.dimensions_removed = remove_view_dimensions(page.dimensions, id);
    // Owners are looked up while the view is still on the page, and in annotation order, since
    // remove_view_annotations matches the two lists by index.
    std::vector<std::optional<ViewId>> owners;
    owners.reserve(page.annotations.annotations.size());
    for (const DrawingAnnotation& a : page.annotations.annotations) owners.push_back(annotation_view(page, a));
    outcome.annotations_removed = remove_view_annotations(page.annotations.annotations, owners, id);
    page.views.erase(found);

    if (page.standard_views) {
        auto& standard = *page.standard_views;
        const auto entry = std::ranges::find_if(standard.views, [id](const auto& e) { return e.second == id; });
        if (entry != standard.views.end()) {
            // The orientation is copied first because erasing the entry invalidates it, and the
            // same key is still needed for the cells and model_min.
            const StandardViewOrientation k = entry->first;
            standard.views.erase(entry);
            standard.layout.cells.erase(k);
            standard.model_min.erase(k);
        }
        if (standard.views.empty()) page.standard_views.reset();
    }
    if (page.flat_pattern_view && page.flat_pattern_view->view_id == id) page.flat_pattern_view.reset();
    remove_view_shading(page.view_shading, id);
    page.view_origins.erase(id);
    return outcome;
}

ViewDeltas view_move_deltas(const DrawingSheetPage& page, ViewId id, double dx, double dy) {
    // A move shorter than 1e-9 mm, or one that is not finite, gives an empty map, which move_view
    // takes as nothing to do.
    if (!finite(dx, dy) || dx * dx + dy * dy < 1e-18) return {};
    struct Link {
        ViewId child;
        ViewAlignment alignment;
    };
    std::vector<Link> links;
    for (const DrawingView& v : page.views)
        if (auto a = view_alignment_axis(page, v.id)) links.push_back({v.id, *a});

    // Walks from the moved view to its aligned children and on to theirs, with each view passing
    // on its own shift and not the original drag.
    ViewDeltas deltas{{id, Point2{dx, dy}}};
    std::set<ViewId> visited{id};
    std::vector<ViewId> stack{id};
    while (!stack.empty()) {
        const ViewId parent = stack.back();
        stack.pop_back();
        const Point2 f = deltas.at(parent);
        for (const Link& link : links) {
            // The insert runs only for a child of this parent. It lets a view in once, so
            // alignments that form a ring cannot keep the walk going or overwrite the first view's
            // move.
            if (link.alignment.parent != parent || !visited.insert(link.child).second) continue;
            // For a parent moved by (3, 4) and the axis (1, 0), the dot product is 3 and the child
            // moves by (0, 4). This needs an axis of unit length.
            const Point2 a = link.alignment.axis;
            // The child keeps the parent's move across its axis and stays where it is along it.
            const Point2 h = f - a * dot(f, a);
            // A child that stays put is not pushed, so the move does not reach its own children
            // through it.
            if (dot(h, h) < 1e-18) continue;
            deltas[link.child] = h;
            stack.push_back(link.child);
        }
    }
    return deltas;
}

Point2 constrain_view_drag(const DrawingSheetPage& page, ViewId id, double dx, double dy) {
    if (!finite(dx, dy)) return {0, 0};
    if (const auto a = view_alignment_axis(page, id)) {
        // Projects the drag onto the axis: (3, 4) on the axis (1, 0) becomes (3, 0). An aligned
        // view can thus slide towards or away from its parent but not leave the line.
        const double t = dx * a->axis.x + dy * a->axis.y;
        return {t * a->axis.x, t * a->axis.y};
    }
    return {dx, dy};
}

std::expected<ViewDeltas, CadError> move_view(DrawingSheetPage& page, ViewId id, double dx, double dy) {
    if (std::ranges::find(page.views, id, &DrawingView::id) == page.views.end())
        return std::unexpected(CadError::other("move view: the view no longer exists"));
    const Point2 drag = constrain_view_drag(page, id, dx, dy);
    ViewDeltas deltas = view_move_deltas(page, id, drag.x, drag.y);
    // A drag straight across the alignment axis leaves no deltas; the page stays untouched and the
    // call still succeeds with an empty map.
    if (!deltas.empty()) apply_view_deltas(page, deltas);
    return deltas;
}

void apply_view_deltas(DrawingSheetPage& page, const ViewDeltas& deltas) {
    // Who owns what is decided on the page as it was, before anything moves.
    const SheetOwners owners = sheet_entity_owners(page);
    std::vector<std::optional<ViewId>> annotation_owners;
    annotation_owners.reserve(page.annotations.annotations.size());
    for (const DrawingAnnotation& a : page.annotations.annotations)
        annotation_owners.push_back(annotation_view(page, a));
    // Must come before move_view_geometry, since it takes page.views as the state before the move;
    // run later, it would add the deltas a second time.
    const std::vector<DecorationMove> moves = decoration_moves(page.views, deltas);

    // Entities are replaced or shifted in place and none is added or removed, so the positions in
    // `owners` stay valid throughout the loop.
    for (const auto& [position, owner] : owners) {
        const auto u = delta_of(deltas, owner);
        if (!u) continue;
        if (position.layer >= page.sheet.layers.size() ||
            position.entity >= page.sheet.layers[position.layer].entities.size())
            fatal("move view: an owned sheet position lies outside the sheet");
        move_owned_entity(page.sheet.layers[position.layer].entities[position.entity], owner, *u, moves);
    }
    move_view_geometry(page, deltas);
    // Uses the owners found before the move, matched by index. Annotations without an owner, or
    // whose owner does not move, keep their place.
    for (std::size_t i = 0; i < page.annotations.annotations.size(); ++i)
        if (annotation_owners[i])
            if (auto u = delta_of(deltas, *annotation_owners[i]))
                translate_annotation(page.annotations.annotations[i], *u);
}

}  // namespace cad
