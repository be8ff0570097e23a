/*
 * Works out entity owners in three passes, from the surest evidence to the weakest: polylines
 * bit-equal to a view's edges, entities equal to what the views' definitions would draw, then
 * containment in view boxes. A later pass leaves alone what an earlier one claimed, so the order
 * of the passes decides the result. The finished map is keyed by layer and entity index, so it
 * fits the sheet only until entities are inserted, removed or reordered. Annotations go by the
 * view they refer to, or by their position when they hold no reference.
 */
#include "drawing/view_ownership.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"

namespace cad {

// A placement at (100, 50) gives a label at (110, 53). The ownership pass compares whole entities,
// so a text on the sheet that differs in position, height, rotation or role is not matched by this
// one.
std::optional<ViewLabelEntity> section_label_entity(const DrawingView& view) {
    if (!view.section) return std::nullopt;
    const Point2 at{view.section->placement.x + 10, view.section->placement.y + 3};
    return ViewLabelEntity{view.id, drawing_entity::Text{at, view.name, 3.0, 0.0, TextRole::Auto}};
}

namespace {

// Point lists compared bit for bit.
struct PointsHash {
    // Has to read the same bits as PointsEqual, so that equal lists hash alike. The multiply
    // before each step makes the order of the points count.
    std::size_t operator()(const std::vector<Point2>& points) const noexcept {
        std::size_t h = points.size();
        for (const Point2& p : points) {
            h = h * 1099511628211u ^ std::bit_cast<std::uint64_t>(p.x);
            h = h * 1099511628211u ^ std::bit_cast<std::uint64_t>(p.y);
        }
        return h;
    }
};
struct PointsEqual {
    // Comparing bits lets a coordinate that is not a number match itself, where == would make such
    // a key impossible to find again. It also keeps 0.0 and -0.0 apart.
    bool operator()(const std::vector<Point2>& a, const std::vector<Point2>& b) const noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::bit_cast<std::uint64_t>(a[i].x) != std::bit_cast<std::uint64_t>(b[i].x) ||
                std::bit_cast<std::uint64_t>(a[i].y) != std::bit_cast<std::uint64_t>(b[i].y))
                return false;
        return true;
    }
};

// Clamping each side keeps a box inverted on both axes from getting a positive area out of two
// negative sides.
double area(const ViewBox& b) { return std::max(b.max.x - b.min.x, 0.0) * std::max(b.max.y - b.min.y, 0.0); }

bool on_page(std::span<const DrawingView> views, ViewId id) {
    return std::ranges::any_of(views, [id](const DrawingView& v) { return v.id == id; });
}

std::optional<ViewId> if_on_page(const DrawingSheetPage& page, ViewId id) {
    return on_page(page.views, id) ? std::optional<ViewId>(id) : std::nullopt;
}

}  // namespace

std::optional<ViewId> smallest_containing_view_box(std::span<const ViewBox> boxes, Point2 qmin, Point2 qmax, double t) {
    const ViewBox* best = nullptr;
    for (const ViewBox& b : boxes) {
        // The tolerance widens the box: with t = 4, a box ending at x = 100 still holds a query
        // ending at 104. The areas compared afterwards are those of the boxes without it.
        const bool contains =
            qmax.x <= b.max.x + t && qmin.x >= b.min.x - t && qmin.y >= b.min.y - t && qmax.y <= b.max.y + t;
        if (!contains) continue;
        if (!best || area(b) < area(*best)) best = &b;
    }
    if (!best) return std::nullopt;
    return best->view;
}

std::vector<ViewDecoration> view_decorations(std::span<const DrawingView> views) {
    std::vector<ViewDecoration> out;
    for (const DrawingView& view : views) {
        if (auto label = section_label_entity(view)) out.push_back({"NOTES", std::move(label->entity), view.id});
        if (view.detail) {
            // Entries 0 and 1 belong on the parent, 2 and 3 on the detail view itself, so these
            // indices must keep step with the order detail_decorations returns.
            const auto d = detail_decorations(*view.detail);
            out.push_back({"VISIBLE", d[2], view.id});
            out.push_back({"NOTES", d[3], view.id});
            if (on_page(views, view.detail->parent_view)) {
                out.push_back({"DETAIL_CALLOUT", d[0], view.detail->parent_view});
                out.push_back({"DETAIL_CALLOUT", d[1], view.detail->parent_view});
            }
        }
    }
    return out;
}

SheetOwners sheet_entity_owners(const DrawingSheetPage& page) {
    SheetOwners owners;
    const auto& layers = page.sheet.layers;

    // One entry per edge, in page order, so that views with identical outlines can each claim a
    // polyline of their own.
    std::unordered_map<std::vector<Point2>, std::vector<ViewId>, PointsHash, PointsEqual> edges;
    for (const DrawingView& view : page.views)
        for (const ViewEdge& e : view.edges) edges[e.points].push_back(view.id);
    for (std::size_t l = 0; l < layers.size(); ++l) {
        if (layers[l].name != "VISIBLE" && layers[l].name != "HIDDEN") continue;
        for (std::size_t i = 0; i < layers[l].entities.size(); ++i) {
            const auto* poly = std::get_if<drawing_entity::Polyline>(&layers[l].entities[i]);
            // A closed or filled polyline is not taken for an edge, even when its points match
            // one.
            if (!poly || poly->closed || poly->fill) continue;
            const auto it = edges.find(poly->points);
            if (it == edges.end() || it->second.empty()) continue;
            // Claims are used up from the back: if views 1 and 2 share an outline drawn twice, the
            // first copy on the sheet goes to view 2 and the second to view 1. A third copy finds
            // the list empty.
            owners[{l, i}] = it->second.back();
            it->second.pop_back();
        }
    }

    for (const ViewDecoration& e : view_decorations(page.views)) {
        // Each decoration claims at most one entity. Because claimed positions are passed over, a
        // second equal decoration takes the next copy instead of the same one.
        bool found = false;
        for (std::size_t l = 0; l < layers.size() && !found; ++l) {
            if (layers[l].name != e.layer) continue;
            for (std::size_t i = 0; i < layers[l].entities.size(); ++i)
                if (layers[l].entities[i] == e.entity && !owners.contains({l, i})) {
                    owners[{l, i}] = e.owner;
                    found = true;
                    break;
                }
        }
    }

    const std::vector<ViewBox> boxes = view_boxes_from_edges(page.views);
    // Hatch lines come from section views: a smaller view beside a section, whose box grown by
    // the hatch tolerance reaches over the section's hatch, must not take them. Only a hatch line
    // that no section view's box holds goes to whichever view's box does.
    std::vector<ViewBox> section_boxes;
    for (const ViewBox& b : boxes) {
        const auto view = std::ranges::find(page.views, b.view, &DrawingView::id);
        // A view named "SECTION..." is a section view too, also where its file holds no section
        // definition.
        if (view != page.views.end() && (view->section || view->name.starts_with("SECTION")))
            section_boxes.push_back(b);
    }
    std::optional<ViewBox> flat_box;
    if (page.flat_pattern_view)
        for (const ViewBox& b : boxes)
            if (b.view == page.flat_pattern_view->view_id) {
                // Text reaching up to 12 past the flat pattern's outline on any side still counts
                // as its own.
                flat_box = ViewBox{b.view, {b.min.x - 12, b.min.y - 12}, {b.max.x + 12, b.max.y + 12}};
                break;
            }
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const std::string& name = layers[l].name;
        for (std::size_t i = 0; i < layers[l].entities.size(); ++i) {
            if (owners.contains({l, i})) continue;
            const DrawingEntity& entity = layers[l].entities[i];
            const auto box = entity_bounds(entity, 1.0);
            // An entity without bounds gets no entry, and neither does one for which no rule below
            // finds a view; a position absent from the map means no known owner.
            if (!box) continue;
            std::optional<ViewId> owner;
            if (name == "BEND" || name == "PROFILE") {
                // These two layers go to the flat pattern view wherever the entity lies, with no
                // containment test.
                if (page.flat_pattern_view) owner = page.flat_pattern_view->view_id;
            } else if (name == "NOTES") {
                if (flat_box && std::holds_alternative<drawing_entity::Text>(entity) && box->min.x >= flat_box->min.x &&
                    box->min.y >= flat_box->min.y && box->max.x <= flat_box->max.x && box->max.y <= flat_box->max.y)
                    owner = flat_box->view;
            } else if (name == "VISIBLE" || name == "HIDDEN") {
                // A polyline that matched no edge stays without an owner rather than being guessed
                // from where it lies; other kinds of entity go by box.
                if (!std::holds_alternative<drawing_entity::Polyline>(entity))
                    owner = smallest_containing_view_box(boxes, box->min, box->max, 1.0);
            } else if (name == "BREAK_LINE") {
                owner = smallest_containing_view_box(boxes, box->min, box->max, 4.0);
            } else if (name == "SECTION_HATCH") {
                owner = smallest_containing_view_box(section_boxes, box->min, box->max, 10.0);
                if (!owner) owner = smallest_containing_view_box(boxes, box->min, box->max, 10.0);
            }
            if (owner) owners[{l, i}] = *owner;
        }
    }
    return owners;
}

// A stored reference wins over position, and one to a view that is not on the page gives none
// instead of falling back to the position.
std::optional<ViewId> annotation_view(const DrawingSheetPage& page, const DrawingAnnotation& annotation) {
    auto at = [&](const DrawingPoint& p) { return view_at_point(page.views, {p.x, p.y}); };
    return std::visit(
        [&](const auto& a) -> std::optional<ViewId> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, drawing_annotation::Note>) {
                return a.leader ? if_on_page(page, a.leader->anchor.view) : at(a.position);
            } else if constexpr (std::is_same_v<A, drawing_annotation::Balloon>) {
                return a.view ? if_on_page(page, *a.view) : at(a.position);
            } else if constexpr (std::is_same_v<A, drawing_annotation::CenterMark>) {
                return if_on_page(page, a.edge.view);
            } else if constexpr (std::is_same_v<A, drawing_annotation::Centerline>) {
                return if_on_page(page, a.first.view);
            } else {
                // Any kind not named above must have an anchor point, or this branch does not
                // compile.
                return at(a.anchor);
            }
        },
        annotation);
}

std::vector<SheetPosition> view_entry_keys(const SheetOwners& owners, ViewId view) {
    std::vector<SheetPosition> out;
    // The map is keyed by position, so finding a view's entities takes a walk over the whole map.
    for (const auto& [position, owner] : owners)
        if (owner == view) out.push_back(position);
    return out;
}

std::vector<SheetPosition> views_entry_keys(const SheetOwners& owners, const std::set<ViewId>& views) {
    std::vector<SheetPosition> out;
    // One walk serves the whole set of views, which costs less than calling view_entry_keys for
    // each.
    for (const auto& [position, owner] : owners)
        if (views.contains(owner)) out.push_back(position);
    return out;
}

}  // namespace cad
