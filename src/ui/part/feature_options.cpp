/*
 * Turning the tangent propagation check box on runs extend_edges_tangentially, which resolves each
 * listed edge against the topology of its owning feature, follows the tangent chain from there and
 * appends the edges that already_listed does not find. Each appended edge is reported to the
 * kind's page object when there is one. selection_to_face_refs is a separate path: it turns
 * selected faces into references by passing them through the pick rules of a Shell's face box.
 */
#include "ui/part/feature_options.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "cad_core/vec_checks.h"
#include "document/topology_labels.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/selection_item.h"
#include "ui/state/session_results.h"

namespace cad::ui {

using cad::operator-;

namespace {

// Whether an edge found by propagation is already in the list.
bool already_listed(const DocumentSession& session, std::span<const GeometryRef> list, const GeometryRef& found,
                    const std::optional<ResolvedItem>& found_at) {
    const auto& results = session.rebuild_result().feature_results;
    // Matches in two passes: equal stored hints settle it cheaply, otherwise the listed item is
    // resolved in the last rebuild, so an item whose stored hint has gone out of date is still
    // recognised by where it lies now.
    for (const GeometryRef& item : list) {
        if (item.kind == found.kind && item.owning_feature == found.owning_feature &&
            norm(item.hint.point - found.hint.point) <= 1e-9 &&
            std::abs(item.hint.measure - found.hint.measure) <= 1e-9)
            return true;
        if (!found_at) continue;
        const auto at = resolve_selection_item(results, item);
        if (at && norm(at->point - found_at->point) <= 1e-6 && std::abs(at->measure - found_at->measure) <= 1e-6)
            return true;
    }
    return false;
}

}  // namespace

bool tangent_propagation_option(UiContext& ctx, PartContext context, FeatureDef& definition, std::uint8_t) {
    // Read before the check box is drawn, because the click changes the flag itself. Only the
    // frame that turns it from off to on extends the list; turning it off leaves the added edges
    // in place.
    const bool before = part_tab_state(context.session).tangent_propagation;
    const Response r = checkbox(ctx, "Tangent propagation", part_tab_state(context.session).tangent_propagation);
    widget_hover_text(ctx, r, "Extend each selected edge along the edges that continue it tangentially.");
    if (part_tab_state(context.session).tangent_propagation && !before)
        return extend_edges_tangentially(context.session, definition);
    return false;
}

bool extend_edges_tangentially(const DocumentSession& session, FeatureDef& definition) {
    SelectionBox box = SelectionBox::ItemsToFillet;
    std::vector<GeometryRef>* list = box_item_list(definition, box);
    // The assignment inside the call keeps `box` in step with the list, as box_list_changed needs
    // it below.
    if (!list) list = box_item_list(definition, box = SelectionBox::ItemsToChamfer);
    if (!list) return false;
    const FeatureKindPage* kind = record_kind_page(definition);
    const std::size_t count_before = list->size();
    // A copy, because push_back can reallocate the list while it is being walked. It also keeps
    // appended edges from becoming seeds: two listed edges give two passes, however many edges are
    // found.
    const std::vector<GeometryRef> seeds = *list;
    for (const GeometryRef& seed : seeds) {
        if (seed.kind != TopoKind::Edge) continue;
        const TopologyDescription* topology = cached_topology(session, seed.owning_feature);
        if (!topology) continue;
        const auto index = resolve_geometry_ref(seed, *topology);
        if (!index) continue;
        const std::uint32_t start = *index;
        for (const GeometryRef& found : tangent_chain_refs(session, seed.owning_feature, {&start, 1})) {
            if (already_listed(session, *list, found, ResolvedItem{found.hint.point, found.hint.measure})) continue;
            list->push_back(found);
            // Called after the push, so the index names the new item: the third edge of a list is
            // reported as 2.
            if (kind) kind->box_list_changed(definition, box, BoxListChange::Added, list->size() - 1);
        }
    }
    return list->size() != count_before;
}

std::vector<GeometryRef> selection_to_face_refs(const DocumentSession& session, std::span<const SelectionItem> items) {
    std::vector<GeometryRef> refs;
    // A Shell's face box takes exactly the faces of the rebuilt model, which is what is asked for.
    FeatureDef probe = Shell{};
    for (const SelectionItem& item : items) {
        if (item.kind != SelectionKind::Face) continue;
        auto entry = resolve_box_pick(session, BoxTarget{&probe, std::nullopt}, SelectionBox::FacesToRemove, item);
        // Items that resolve to no geometry reference are dropped, so the result can be shorter
        // than the selection; the order is kept.
        if (entry && entry->geometry()) refs.push_back(*entry->geometry());
    }
    return refs;
}

}  // namespace cad::ui
