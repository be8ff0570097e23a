#include "document/rebuild_planes.h"

#include "document/feature_deps.h"

namespace cad {

void sketch_dependency_ids(const std::map<SketchId, SketchNode>& sketches, std::span<const SketchId> ids,
                           std::vector<FeatureId>& out) {
    for (const auto& id : ids) {
        auto it = sketches.find(id);
        if (it == sketches.end()) continue;
        const SketchNode& node = it->second;
        std::vector<FeatureId> plane_ids;
        collect_plane_ref_ids(node.plane, plane_ids, 0);
        out.insert(out.end(), plane_ids.begin(), plane_ids.end());
        for (const auto& [entity, source] : node.sketch.projected_sources) out.push_back(source.owning_feature);
        for (const auto& [entity, link] : node.sketch.vertex_links) out.push_back(link.owning_feature);
    }
}

}  // namespace cad
