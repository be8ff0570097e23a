/*
 * Carries references to view edges over a refresh that replaced views, since dimensions,
 * annotations and auxiliary views name an edge by its index and new geometry may number edges
 * differently. One context per pass pairs a replaced view's saved form with its new one and maps
 * old indexes to new. Asking it for a pair has three outcomes: a map to follow, null when there is
 * no new view, or an error text, which is stored on the dimension or annotation and makes it count
 * as unresolved. Auxiliary links and the frames mark of the standard views follow after those.
 */
#include "drawing/view_reattach.h"

#include <algorithm>
#include <utility>

#include "cad_core/variant.h"
#include "drawing/drawing_sheets.h"

namespace cad {

namespace {

constexpr std::string_view kNoLongerOnSheet = "this view is no longer part of the sheet";
constexpr std::string_view kOtherDirection = "this view now looks at the part from another direction";

std::string edge_not_found_text() { return std::string(reattach_failure_text(ReattachReason::EdgeNotFound)); }

}  // namespace

std::map<ViewId, DrawingView> views_by_id(std::span<const DrawingView> views) {
    std::map<ViewId, DrawingView> out;
    // The first view wins when an id occurs twice, the same choice the search of the old page
    // makes below. The views are copied, so later changes to the page's views don't reach the map.
    for (const DrawingView& view : views) out.try_emplace(view.id, view);
    return out;
}

std::vector<AuxiliaryLink> auxiliary_links(std::span<const DrawingView> views, const std::set<ViewId>& parents) {
    std::vector<AuxiliaryLink> out;
    // The links are gathered as plain values, so the caller can change the views while walking
    // through them.
    for (const DrawingView& view : views)
        if (view.auxiliary && parents.contains(view.auxiliary->parent))
            out.push_back({view.id, view.auxiliary->parent, view.auxiliary->edge_index});
    return out;
}

std::expected<DrawingView, std::string> saved_view_for_reattachment(const DrawingSheetPage& old_page,
                                                                    bool legacy_frames, ViewId id) {
    const DrawingView* view = nullptr;
    for (const DrawingView& v : old_page.views)
        if (v.id == id) {
            view = &v;
            break;
        }
    if (!view) return std::unexpected(std::string(kNoLongerOnSheet));
    // Under legacy frames a saved standard view is first turned by the old page's frames, so that
    // its edges can be compared with the new ones in the same orientation. Views that aren't in
    // the standard set are returned as saved.
    if (legacy_frames && old_page.standard_views) {
        for (const auto& [orientation, view_id] : old_page.standard_views->views)
            if (view_id == id) {
                std::optional<DrawingView> turned =
                    reorient_standard_view(*view, orientation, old_page.standard_views->frames);
                if (!turned) return std::unexpected(std::string(kOtherDirection));
                return std::move(*turned);
            }
    }
    return *view;
}

ReattachContext::ReattachContext(std::set<ViewId> replaced, const DrawingSheetPage& old_page, bool legacy_frames,
                                 std::map<ViewId, DrawingView> new_views)
    : replaced_(std::move(replaced)),
      old_page_(old_page),
      legacy_frames_(legacy_frames),
      new_views_(std::move(new_views)) {}

const DrawingView* ReattachContext::new_view(ViewId id) const {
    const auto it = new_views_.find(id);
    return it == new_views_.end() ? nullptr : &it->second;
}

// Builds the entry for a view on the first request and answers later ones from it, failures
// included, so many dimensions on one view cost a single edge matching. An error means the saved
// view couldn't be obtained; null means it could, but the new page has no view with that id.
std::expected<const ViewPairMap*, std::string> ReattachContext::pair(ViewId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        Entry entry{saved_view_for_reattachment(old_page_, legacy_frames_, id), {}, {}};
        // The entry goes into the map before the pair is filled in, because the pair points at the
        // saved view and edge map inside that same entry. Filled earlier, it would point into the
        // local that is moved away; map nodes stay put when others are added.
        it = entries_.emplace(id, std::move(entry)).first;
        Entry& e = it->second;
        if (e.saved) {
            if (const DrawingView* fresh = new_view(id)) {
                e.map = reassociate_edge_refs(*e.saved, *fresh);
                e.pair = ViewPairMap{&*e.saved, fresh, &e.map};
            }
        }
    }
    const Entry& e = it->second;
    if (!e.saved) return std::unexpected(e.saved.error());
    return e.pair.new_view ? &e.pair : nullptr;
}

// Success also covers a reference that was left alone, because its view wasn't replaced or has no
// new counterpart. On failure the reference keeps its old index.
std::expected<void, std::string> reattach_edge_ref(ReattachContext& context, DrawingEdgeRef& ref) {
    if (!context.replaced(ref.view)) return {};
    const auto pair = context.pair(ref.view);
    if (!pair) return std::unexpected(pair.error());
    if (!*pair) return {};
    const EdgeMap& map = *(*pair)->map;
    // The map is indexed by old edge number and an empty slot means no match. With a map of {2,
    // none, 0}, edge 0 becomes 2, edge 1 fails, and so does edge 3, which lies past the end.
    if (ref.edge < map.size() && map[ref.edge]) {
        ref.edge = *map[ref.edge];
        return {};
    }
    return std::unexpected(edge_not_found_text());
}

namespace {

// One dimension through the pass; true when it stays unresolved and is counted.
bool reattach_one_dimension(ReattachContext& context, Dimension& dimension) {
    const std::vector<EdgePoint> endpoints = dimension_endpoints(dimension.kind);
    if (endpoints.empty()) return false;  // Overall: it refers to a whole view
    // A dimension between views is moved when any of its views was replaced, not only the view
    // of its first endpoint: otherwise an end on a regenerated view would keep an index into
    // edges that no longer exist.
    if (std::ranges::none_of(endpoints, [&](const EdgePoint& p) { return context.replaced(p.view); })) return false;
    const ViewId anchor = endpoints.front().view;
    // The view of the first endpoint is settled before anything moves. If its saved form can't be
    // had, its error text is kept on the dimension; if it has no new view, the dimension stays
    // untouched and isn't counted.
    if (context.replaced(anchor)) {
        const auto anchor_pair = context.pair(anchor);
        if (!anchor_pair) {
            dimension.unresolved_endpoints.clear();
            dimension.unresolved = anchor_pair.error();
            return true;
        }
        if (!*anchor_pair) return false;
    }
    // Each endpoint moves with its own view: one on a view that was not replaced stays, one on
    // another replaced view goes through that view's edge map.
    auto views_of = [&context](ViewId id) -> std::expected<const ViewPairMap*, ReattachFailure> {
        // Null tells the re-attachment that there is no edge map for this view, both for one that
        // wasn't replaced and for one without a new counterpart.
        if (!context.replaced(id)) return nullptr;
        const auto pair = context.pair(id);
        if (!pair) return std::unexpected(ReattachFailure{ReattachReason::ViewMismatch, id, id, 0});
        return *pair;
    };
    auto moved = reattach_dimension(dimension, views_of);
    if (moved) {
        dimension = std::move(*moved);
        return false;
    }
    // Even a failed dimension takes over the partly moved result, so the ends that did find their
    // edges aren't left on old indexes.
    dimension = std::move(moved.error().partly_moved);
    dimension.unresolved = std::string(reattach_failure_text(moved.error().failure.reason));
    return true;
}

// One annotation through the pass; true when it stays unresolved and is counted.
bool reattach_one_annotation(ReattachContext& context, DrawingAnnotation& annotation) {
    return std::visit(
        [&context](auto& a) -> bool {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, drawing_annotation::Note>) {
                if (!a.leader || !context.replaced(a.leader->anchor.view)) return false;
                const auto pair = context.pair(a.leader->anchor.view);
                if (!pair) {
                    a.leader_unresolved = pair.error();
                    return true;
                }
                // Without a new view there is nothing to move to, so the leader stays where it is
                // and any earlier failure text is dropped.
                if (!*pair) {
                    a.leader_unresolved.reset();
                    return false;
                }
                // A leader needs its point moved along with its edge index, so this uses both
                // views and not just the map. The two are written only after success.
                const auto moved = reattach_annotation_point(*(*pair)->old_view, *(*pair)->new_view, *(*pair)->map,
                                                             a.leader->anchor.edge, a.leader->point);
                if (!moved) {
                    a.leader_unresolved = std::string(reattach_failure_text(moved.error().reason));
                    return true;
                }
                a.leader->anchor.edge = moved->first;
                a.leader->point = moved->second;
                a.leader_unresolved.reset();
                return false;
            } else if constexpr (std::is_same_v<A, drawing_annotation::CenterMark>) {
                if (!context.replaced(a.edge.view)) return false;
                const auto done = reattach_edge_ref(context, a.edge);
                if (!done) {
                    a.unresolved = done.error();
                    return true;
                }
                a.unresolved.reset();
                return false;
            } else if constexpr (std::is_same_v<A, drawing_annotation::Centerline>) {
                if (!context.replaced(a.first.view) && !context.replaced(a.second.view)) return false;
                // Both ends are moved on copies and written back together. If the first finds its
                // edge and the second doesn't, the centerline keeps both old references instead of
                // mixing old and new numbering.
                DrawingEdgeRef first = a.first;
                DrawingEdgeRef second = a.second;
                auto done = reattach_edge_ref(context, first);
                if (done) done = reattach_edge_ref(context, second);
                if (!done) {
                    a.unresolved = done.error();
                    return true;
                }
                a.first = first;
                a.second = second;
                a.unresolved.reset();
                return false;
            } else if constexpr (is_one_of<A, drawing_annotation::Balloon, drawing_annotation::HoleCallout,
                                           drawing_annotation::FeatureControlFrame, drawing_annotation::DatumFeature,
                                           drawing_annotation::SurfaceFinish, drawing_annotation::WeldSymbol>) {
                return false;
            } else {
                // The condition depends on A, so it fails only when a kind reaches this branch:
                // adding an annotation kind without deciding its treatment stops the build.
                static_assert(sizeof(A) == 0, "every annotation kind is either re-attached or left alone");
            }
        },
        annotation);
}

}  // namespace

std::uint64_t reattach_after_refresh(const DrawingSheetPage& old_page, DrawingSheetPage& new_page,
                                     const std::set<ViewId>& replaced, bool legacy_frames) {
    ReattachContext context(replaced, old_page, legacy_frames, views_by_id(new_page.views));
    std::uint64_t unresolved = 0;
    for (Dimension& dimension : new_page.dimensions)
        if (reattach_one_dimension(context, dimension)) ++unresolved;
    for (DrawingAnnotation& annotation : new_page.annotations.annotations)
        if (reattach_one_annotation(context, annotation)) ++unresolved;

    // Auxiliary views store their parent's edge index outside dimensions and annotations, so they
    // need a pass of their own. A link without a match keeps its index and doesn't add to the
    // returned count.
    for (const AuxiliaryLink& link : auxiliary_links(new_page.views, replaced)) {
        const auto pair = context.pair(link.parent);
        if (!pair || !*pair) continue;
        const EdgeMap& map = *(*pair)->map;
        if (link.edge_index >= map.size() || !map[link.edge_index]) continue;
        for (DrawingView& view : new_page.views)
            if (view.id == link.view) {
                if (view.auxiliary) view.auxiliary->edge_index = *map[link.edge_index];
                break;
            }
    }

    if (new_page.standard_views) {
        // One frames value covers the whole standard set, so it changes only once each view in the
        // set has been replaced. If one of them was kept, the old value stays for all.
        const bool all = std::ranges::all_of(new_page.standard_views->views,
                                             [&](const auto& entry) { return replaced.contains(entry.second); });
        if (all) new_page.standard_views->frames = ViewFrames::Eye;
    }
    return unresolved;
}

}  // namespace cad
