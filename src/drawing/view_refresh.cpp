/*
 * Rebuilds the replaced views of a page on a working copy and hands the copy out only at the very
 * end, so an error on the way drops it and leaves the input as it was. Views are visited parents
 * first, because a projected view reads its parent's new origin and a detail view is built from
 * its parent's new edges. The sheet entities of the replaced views are removed before anything is
 * drawn, while their positions still fit the copy. Each view then gets its new geometry in its old
 * slot under its old id, and the references to its edges are moved last, once every view is final.
 */
#include "drawing/view_refresh.h"

#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/variant.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_pens.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_flat_pattern.h"
#include "drawing/view_labels.h"
#include "drawing/view_ownership.h"
#include "drawing/view_placement.h"
#include "drawing/view_reattach.h"
#include "drawing/view_section_place.h"

namespace cad {

namespace {

// A section spec gives no parent here, so a view with nothing but a section is ordered like a
// root.
std::optional<ViewId> parent_of(const DrawingView& view) {
    if (view.projected) return view.projected->parent;
    if (view.auxiliary) return view.auxiliary->parent;
    if (view.detail) return view.detail->parent_view;
    return std::nullopt;
}

// Adds no prefix: each caller writes the "update: " that the header promises.
CadError update_error(std::string text) { return CadError::other(std::move(text)); }

// Appends the entities of scratch layers to the page's layers of the same names.
void merge_layers(DrawingSheet& sheet, std::vector<Layer>& scratch, std::string_view skip = {}) {
    // The entities are moved, so the scratch layers are used up afterwards. An empty skip means
    // that no layer is left out.
    for (Layer& layer : scratch) {
        if (!skip.empty() && layer.name == skip) continue;
        Layer& target = ensure_sheet_layer(sheet, layer.name);
        for (DrawingEntity& e : layer.entities) target.entities.push_back(std::move(e));
    }
}

// The refresh's state for one call: the input page, the copy being changed and the origins
// given to views regenerated from plain edges during this call.
struct Refresh {
    // A reference to the caller's page, read for the old places and scales. It stays as it was
    // throughout, so later views still see the old state after earlier ones have been rebuilt in
    // next.
    const DrawingSheetPage& page;
    DrawingSheetPage next;
    // Filled only by regenerate_from_edges. A parent that was not replaced, or is of another kind,
    // has no entry, and its children must cope with that.
    std::map<ViewId, Point2> new_origins;
};

// The sheet point the projection origin of a view regenerated from edges falls on.
Point2 edges_origin(const Refresh& r, const DrawingView& v, double s, Point2 m0, Point2 m1) {
    // The stored origin is the best answer, but for a broken view it is asked for only after the
    // break has been undone below.
    const DrawingView* w = find_view(r.page.views, v.id);
    if (w && !w->broken)
        if (const auto o = view_sheet_origin(r.page, *w)) return *o;
    DrawingView boxed;
    if (v.broken) {
        DrawingView u = v;
        u.edges = unbreak_view_edges(v.edges, *v.broken);
        u.broken.reset();
        // The page copy holds the unbroken view as well, so view_sheet_origin meets the same edges
        // whether it reads the page or the view handed to it.
        DrawingSheetPage unbroken_page = r.page;
        for (DrawingView& pv : unbroken_page.views)
            if (pv.id == v.id) {
                pv = u;
                break;
            }
        if (const auto o = view_sheet_origin(unbroken_page, u)) return *o;
        boxed.edges = std::move(u.edges);
    }
    // Without a known origin the place is taken from the old edges, which v must therefore still
    // carry. With no box either, the origin is the sheet's zero point.
    const std::optional<SheetBox> box = view_extents(v.broken ? boxed : v);
    if (!box) return {0, 0};
    const Point2 c0 = box->min, c1 = box->max;
    // A standard view keeps its lower-left corner, any other view its centre: not its first edge's
    // first point, since a changed model's projection need not begin with the same edge.
    if (standard_view_orientation(r.page, v.id)) return {c0.x - s * m0.x, c0.y - s * m0.y};
    // Puts the centre of the new projection on the centre of the old box. With an old box from x
    // 10 to 30, scale 2 and a projection from 0 to 4, o.x is 20 - 4 = 16, and the new edges run
    // from 16 to 24, again centred on 20.
    Point2 o{(c0.x + c1.x) / 2 - s * (m0.x + m1.x) / 2, (c0.y + c1.y) / 2 - s * (m0.y + m1.y) / 2};
    if (v.projected) {
        const auto axis = view_alignment_axis(r.page, v.id);
        const auto parent = r.new_origins.find(v.projected->parent);
        if (axis && parent != r.new_origins.end()) {
            // Slide across the alignment axis onto the line through the parent's new origin: the
            // view stays aligned with its parent rather than on its old first point.
            const Point2 a = axis->axis, p = parent->second;
            // t is the distance from o to the parent's line along the normal (a.y, -a.x), which
            // takes a to have unit length. With a = (1, 0), o = (50, 12) and p = (20, 10), t is 2
            // and o becomes (50, 10): the place along the axis is kept and the place across it
            // comes from the parent.
            const double t = (p.x - o.x) * a.y - (p.y - o.y) * a.x;
            o = {o.x + t * a.y, o.y - t * a.x};
        }
    }
    return o;
}

// Takes the view by value with its old edges still in it. edges_origin may measure those, so they
// are replaced only after the origin is known.
std::expected<DrawingView, CadError> regenerate_from_edges(Refresh& r, DrawingView v,
                                                           const regenerated_view::Edges& data) {
    // The box of the projection in its own unscaled coordinates. Points of hidden lines count too,
    // and the infinite start values are never used because any guards them.
    Point2 m0{INFINITY, INFINITY}, m1{-INFINITY, -INFINITY};
    bool any = false;
    for (const ProjectedPolyline& line : data.polylines)
        for (const Point2& p : line.points)
            if (finite(p)) {
                any = true;
                m0 = {std::min(m0.x, p.x), std::min(m0.y, p.y)};
                m1 = {std::max(m1.x, p.x), std::max(m1.y, p.y)};
            }
    if (!any) return std::unexpected(update_error(fmt::format("update: {} projects no geometry", v.name)));
    const double s = effective_view_scale(r.page, v);
    const Point2 o = edges_origin(r, v, s, m0, m1);
    std::vector<ViewEdge> edges = view_edges_from_projection(data.polylines, s, o);
    // Reached when there are finite points but no polyline has two of them, which the test above
    // lets through.
    if (edges.empty())
        return std::unexpected(update_error(fmt::format("update: {} projects no drawable edges", v.name)));
    v.edges = std::move(edges);
    const std::optional<BrokenViewSpec> break_def = std::move(v.broken);
    // Moving from an optional leaves it engaged, so it is this reset that clears the break. The
    // break is then cut into the full new edges, and one that no longer fits ends the whole
    // refresh.
    v.broken.reset();
    if (break_def) {
        auto marks = recut_view_break(v, *break_def);
        if (!marks) return std::unexpected(break_refit_error(v.name, CadError::other(marks.error())));
        add_break_marks(r.next.sheet, std::move(*marks));
    }
    // Comes after the break, so that the sheet gets the edges as the cut left them.
    add_edge_polylines(r.next.sheet, v.edges);

    r.new_origins[v.id] = o;
    // The place is stored in two forms: a standard view keeps the lower corner of its unscaled
    // projection, any other view the sheet point of its origin. The next refresh starts from these
    // values, so they must belong to the edges just made.
    if (const auto orientation = standard_view_orientation(r.page, v.id)) {
        if (r.next.standard_views) r.next.standard_views->model_min[*orientation] = m0;
    } else {
        r.next.view_origins[v.id] = o;
    }
    return v;
}

std::expected<DrawingView, CadError> regenerate_section(Refresh& r, const DrawingView& v,
                                                        const regenerated_view::Section& data) {
    if (!v.section) return std::unexpected(update_error(fmt::format("update: {} has no section spec", v.name)));
    const SectionViewSpec& sec = *v.section;
    // The section is placed on an empty scratch sheet, and its entities reach the page only after
    // the placement has succeeded.
    DrawingSheet scratch;
    std::vector<DrawingView> scratch_views;
    const std::vector<SectionStep> steps = sec.segments;
    // A stored origin wins, since it holds the section where it stands. The placement in the spec
    // serves only when none is stored.
    const auto stored = r.next.view_origins.find(v.id);
    const auto placed =
        stored != r.next.view_origins.end()
            ? place_section_view_at_origin(scratch, scratch_views, v.name, data.projected, data.cap_groups,
                                           sec.hatch_spacing, sec.hatch_angle, stored->second, sec.plane, steps)
            : place_section_view(scratch, scratch_views, v.name, data.projected, data.cap_groups, sec.hatch_spacing,
                                 sec.hatch_angle, sec.placement, sec.plane, steps);
    if (!placed)
        return std::unexpected(update_error(fmt::format("update: {} could not be re-cut: {}", v.name, placed.error())));
    if (scratch_views.empty()) return std::unexpected(update_error(fmt::format("update: {} produced no view", v.name)));
    DrawingView out = std::move(scratch_views.back());
    // Dimensions, stored origins and other views refer to this view by id, so the one from the
    // scratch placement is overwritten.
    out.id = v.id;
    // The cutting line the section was made from survives the refresh.
    if (out.section) out.section->line = sec.line;
    merge_layers(r.next.sheet, scratch.layers);
    return out;
}

std::expected<DrawingView, CadError> regenerate_flat_pattern(Refresh& r, const DrawingView& v,
                                                             const regenerated_view::FlatPattern& data) {
    // The page records one flat pattern view with its scale and origin. Without that record for
    // this very id there is no place to put the pattern.
    const auto& flat = r.next.flat_pattern_view;
    if (!flat || flat->view_id != v.id)
        return std::unexpected(update_error(fmt::format("update: {} is not the flat pattern view", v.name)));
    std::vector<Layer> scratch;
    std::vector<DrawingView> scratch_views;
    const auto placed =
        place_flat_pattern_view(scratch, scratch_views, v.name, data.pattern, flat->scale, flat->origin);
    if (!placed) return std::unexpected(update_error(fmt::format("update: {}", placed.error())));
    if (scratch_views.empty()) return std::unexpected(update_error("update: the flat pattern produced no view"));
    DrawingView out = std::move(scratch_views.back());
    out.id = v.id;
    // The caption of the first placement stays on the sheet (its place depends only on the
    // stored origin); a refresh must not add a second one.
    merge_layers(r.next.sheet, scratch, "VIEW_LABELS");
    return out;
}

// The positions of the sheet entities that belong to replaced views: what the owners give them,
// and the callout circle and letter each replaced detail view drew on its parent.
std::set<std::pair<std::size_t, std::size_t>> stale_positions(const DrawingSheetPage& page,
                                                              const std::set<ViewId>& replaced) {
    // Ordered by layer, then entity, which remove_positions relies on. A position found in both
    // ways below is held once.
    std::set<std::pair<std::size_t, std::size_t>> stale;
    for (const SheetPosition& position : views_entry_keys(sheet_entity_owners(page), replaced))
        stale.emplace(position.layer, position.entity);
    for (const DrawingView& view : page.views) {
        if (!view.detail || !replaced.contains(view.id)) continue;
        // The circle and letter are made again from the stored spec and found by comparing values,
        // so this must see the page before the spec or the sheet changes.
        const auto decorations = detail_decorations(*view.detail);
        for (std::size_t d = 0; d < 2; ++d)
            for (std::size_t l = 0; l < page.sheet.layers.size(); ++l) {
                const Layer& layer = page.sheet.layers[l];
                if (layer.name != "DETAIL_CALLOUT") continue;
                for (std::size_t e = 0; e < layer.entities.size(); ++e)
                    if (layer.entities[e] == decorations[d]) {
                        stale.emplace(l, e);
                        break;
                    }
            }
    }
    return stale;
}

// Walks the sorted positions with a single iterator. For entities A, B, C, D with positions 1 and
// 3 stale, A and C are kept in their order. The positions must have been taken from a sheet with
// the same layers and entities.
void remove_positions(DrawingSheet& sheet, const std::set<std::pair<std::size_t, std::size_t>>& stale) {
    // Layer by layer, so the indices of one layer stay valid while it is rebuilt; layers stay even
    // when they end up empty.
    auto it = stale.begin();
    while (it != stale.end()) {
        const std::size_t l = it->first;
        std::vector<DrawingEntity>& entities = sheet.layers[l].entities;
        std::vector<DrawingEntity> kept;
        kept.reserve(entities.size());
        // A position past the layer's end matches no entity. The short loop after this one steps
        // over it, since otherwise the outer loop would never leave the layer.
        for (std::size_t e = 0; e < entities.size(); ++e) {
            if (it != stale.end() && it->first == l && it->second == e) {
                ++it;
                continue;
            }
            kept.push_back(std::move(entities[e]));
        }
        while (it != stale.end() && it->first == l) ++it;
        entities = std::move(kept);
    }
}

}  // namespace

// Repeated passes place each view whose parent is placed, absent from the page or not set. For a
// page that lists 3 (child of 2), 2 (child of 1) and 1, the passes place 1, then 2, then 3. An id
// that occurs twice is listed once.
std::vector<ViewId> refresh_order(std::span<const DrawingView> views) {
    std::set<ViewId> ids;
    for (const DrawingView& v : views) ids.insert(v.id);
    std::set<ViewId> placed;
    std::vector<ViewId> order;
    auto place = [&](ViewId id) {
        placed.insert(id);
        order.push_back(id);
    };
    // Each pass places at least one view unless only cycles are left, so as many passes as views
    // are enough.
    for (std::size_t pass = 0; pass < views.size(); ++pass)
        for (const DrawingView& v : views) {
            if (placed.contains(v.id)) continue;
            const auto parent = parent_of(v);
            if (!parent || !ids.contains(*parent) || placed.contains(*parent)) place(v.id);
        }
    // What is left is in a parent cycle or hangs on one.
    for (const DrawingView& v : views)
        if (!placed.contains(v.id)) place(v.id);
    return order;
}

void retain_page_view_ids(std::set<ViewId>& ids, const DrawingSheetPage& page) {
    for (auto it = ids.begin(); it != ids.end();) {
        const bool on_page = find_view(page.views, *it) != nullptr;
        // erase returns the following iterator, so the loop advances in both cases without
        // touching the erased one.
        it = on_page ? std::next(it) : ids.erase(it);
    }
}

// With scale 2 and offset (10, 5), the point (3, 4) becomes (16, 13). A dropped point leaves its
// two neighbours joined directly.
std::vector<Point2> finite_scaled_points(std::span<const Point2> points, double scale, Point2 offset) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (const Point2& p : points)
        if (finite(p)) out.push_back({scale * p.x + offset.x, scale * p.y + offset.y});
    return out;
}

std::vector<ViewEdge> view_edges_from_projection(std::span<const ProjectedPolyline> polylines, double scale,
                                                 Point2 offset) {
    std::vector<ViewEdge> out;
    for (const ProjectedPolyline& line : polylines) {
        std::vector<Point2> points = finite_scaled_points(line.points, scale, offset);
        if (points.size() < 2) continue;
        out.push_back(ViewEdge{std::move(points), !line.hidden, std::nullopt, std::nullopt});
    }
    return out;
}

CadError break_refit_error(std::string_view view_name, const CadError& error) {
    return CadError::other(fmt::format("update: the break on {} no longer fits it: {}", view_name, error.to_string()));
}

std::expected<ViewRefresh, CadError> refresh_drawing_views(const DrawingSheetPage& page,
                                                           const std::map<ViewId, RegeneratedView>& regenerated) {
    Refresh r{page, page, {}};
    const std::vector<ViewId> order = refresh_order(page.views);

    std::set<ViewId> replaced;
    for (const auto& entry : regenerated) replaced.insert(entry.first);
    // A detail view shows its parent's edges, so it is rebuilt with its parent; parents come
    // first, so a detail of a detail follows too.
    for (const ViewId id : order) {
        const DrawingView* view = find_view(page.views, id);
        if (view && view->detail && replaced.contains(view->detail->parent_view)) replaced.insert(id);
    }
    // Ids unknown to the page go out here, and the lookup in the main loop counts on that.
    retain_page_view_ids(replaced, page);

    // The positions are counted on the input page and used on the copy, which is right only while
    // the two sheets are still equal.
    remove_positions(r.next.sheet, stale_positions(page, replaced));
    const bool legacy_frames = page.standard_views && page.standard_views->frames == ViewFrames::LegacyMirrored;

    ViewRefresh result;
    for (const ViewId id : order) {
        if (!replaced.contains(id)) {
            result.untouched.push_back(find_view(page.views, id)->name);
            continue;
        }
        std::size_t i = 0;
        while (i < r.next.views.size() && r.next.views[i].id != id) ++i;
        if (i == r.next.views.size()) fatal("replaced views are on the page");
        const DrawingView v = r.next.views[i];

        // A detail view takes this path even if it has a regenerated entry of its own. It reads
        // r.next.views, where its parent, if replaced, has already been rebuilt.
        if (v.detail) {
            auto built = build_detail_view(r.next.views, *v.detail, id);
            if (!built) return std::unexpected(CadError::other(std::move(built.error())));
            built->view.name = v.name;
            // Built again from its parent, a broken detail view is cut again: its break is the
            // user's, like that of a view regenerated from edges.
            if (v.broken) {
                auto marks = recut_view_break(built->view, *v.broken);
                if (!marks) return std::unexpected(break_refit_error(v.name, CadError::other(marks.error())));
                add_break_marks(r.next.sheet, std::move(*marks));
            }
            draw_detail_view(r.next.sheet, *built);
            r.next.views[i] = std::move(built->view);
            continue;
        }
        const auto entry = regenerated.find(id);
        if (entry == regenerated.end()) fatal("a replaced view without a detail has a regenerated entry");
        auto fresh = std::visit(
            [&](const auto& data) -> std::expected<DrawingView, CadError> {
                using D = std::decay_t<decltype(data)>;
                // Only the branch for D is compiled. The condition of the final assert depends on
                // D, so it stops the build only when the variant has a kind without a branch.
                if constexpr (std::is_same_v<D, regenerated_view::Edges>) return regenerate_from_edges(r, v, data);
                else if constexpr (std::is_same_v<D, regenerated_view::Section>) return regenerate_section(r, v, data);
                else if constexpr (std::is_same_v<D, regenerated_view::FlatPattern>)
                    return regenerate_flat_pattern(r, v, data);
                else static_assert(sizeof(D) == 0, "every regenerated kind is handled");
            },
            entry->second);
        if (!fresh) return std::unexpected(std::move(fresh.error()));
        r.next.views[i] = std::move(*fresh);
    }

    // An item may point at any replaced view, so this waits until all of them are in place. The
    // old page supplies the edges the references were made on.
    result.unresolved = reattach_after_refresh(page, r.next, replaced, legacy_frames);
    // The list of moved views stays empty here; reproject_drawing_views fills it afterwards.
    result.page = std::move(r.next);
    return result;
}

}  // namespace cad
