/*
 * Resolves picked edges to geometry references through the topology of the last rebuild, then
 * opens a property page on a new, not yet committed definition that holds them.
 */
#include "ui/part/feature_summaries.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "document/history.h"
#include "document/sketch_projection.h"
#include "ui/kit/page_text.h"
#include "ui/part/feature_commit.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

void fillet_chamfer_from_selection(PartContext context, std::span<const SelectionItem> edges, bool chamfer) {
    std::vector<GeometryRef> refs;
    const FeatureOutcomes& outcomes = context.session.rebuild_result().feature_results;
    for (const PickedEdgeGroup& group : picked_edge_groups(model_picks(edges))) {
        const TopologyDescription* topology = feature_topology(outcomes, group.owner);
        // An owner without topology in these results loses its edges, while the other groups still
        // count.
        if (!topology) continue;
        std::ranges::move(picked_edge_refs(*topology, group), std::back_inserter(refs));
        // The chain's references join the picked ones instead of replacing them.
        if (part_tab_state(context.session).tangent_propagation)
            std::ranges::move(tangent_chain_refs(context.session, group.owner, group.edges), std::back_inserter(refs));
    }
    // Checked before either branch, so no page opens on an empty edge list.
    if (refs.empty()) {
        context.status_text = "No valid edges selected";
        return;
    }
    if (chamfer) {
        Chamfer c;
        // Only one branch runs, so the references can be moved out.
        c.edges = std::move(refs);
        c.distance = 1.0;
        open_property_manager(context, std::move(c), next_feature_name(context.session.part, "Chamfer"));
    } else {
        Fillet f;
        f.edges = std::move(refs);
        f.radius = 3.0;
        open_property_manager(context, std::move(f), next_feature_name(context.session.part, "Fillet"));
    }
}

}  // namespace cad::ui
