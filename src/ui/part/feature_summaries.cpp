#include "ui/part/feature_summaries.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "ui/kit/page_text.h"
#include "ui/part/feature_commit.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

void fillet_chamfer_from_selection(PartContext state, std::span<const SelectionItem> edges, bool chamfer) {
    // The picked edge indices per body, in pick order.
    std::vector<std::pair<FeatureId, std::vector<std::uint32_t>>> bodies;
    for (const SelectionItem& item : edges) {
        if (item.kind != SelectionKind::Edge) continue;
        const FeatureId owner(item.id);
        auto group = std::ranges::find_if(bodies, [&](const auto& b) { return b.first == owner; });
        if (group == bodies.end()) group = bodies.insert(bodies.end(), {owner, {}});
        // An edge picked twice is one edge of the feature.
        if (std::ranges::find(group->second, item.index) == group->second.end()) group->second.push_back(item.index);
    }
    std::vector<GeometryRef> refs;
    for (auto& [owner, picked] : bodies) {
        const auto outcome = state.session.rebuild_result().feature_results.find(owner);
        if (outcome == state.session.rebuild_result().feature_results.end() || !outcome->second.topology) continue;
        const TopologyDescription& topology = *outcome->second.topology;
        for (std::uint32_t e : picked) {
            if (e >= topology.edges.size()) continue;
            const EdgeInfo& edge = topology.edges[e];
            refs.push_back(GeometryRef{owner, TopoKind::Edge, {edge.midpoint, std::nullopt, edge.length, e}});
        }
        if (part_tab_state(state.session).tangent_propagation)
            for (GeometryRef& chained : tangent_chain_refs(state.session, owner, picked))
                refs.push_back(std::move(chained));
    }
    if (refs.empty()) {
        state.status_text = "No valid edges selected";
        return;
    }
    if (chamfer) {
        Chamfer c;
        c.edges = std::move(refs);
        c.distance = 1.0;
        open_property_manager(state, std::move(c), next_feature_name(state.session.part, "Chamfer"));
    } else {
        Fillet f;
        f.edges = std::move(refs);
        f.radius = 3.0;
        open_property_manager(state, std::move(f), next_feature_name(state.session.part, "Fillet"));
    }
}

}  // namespace cad::ui
