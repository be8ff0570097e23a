/*
 * Converts single assembly records to JSON and compares or stores component placements by exact
 * equality, so a caller that wants rounding ignored must settle that first, as
 * update_component_transforms does before it calls store_flexible_poses.
 */
#include "assembly/assembly_values.h"

#include <unordered_map>

#include "document/assembly_doc_json.h"
#include "json/io.h"

namespace cad {

JsonConversion linear_pattern_def_to_json(const LinearPatternDef& def) { return json::to_value(def); }
JsonConversion circular_pattern_def_to_json(const CircularPatternDef& def) { return json::to_value(def); }
JsonConversion mirror_pattern_def_to_json(const MirrorPatternDef& def) { return json::to_value(def); }
JsonConversion mate_side_to_json(const MateSide& side) { return json::to_value(side); }

bool component_placements_changed(const AssemblyDoc& before, const AssemblyDoc& after) {
    // The first component of an id is the one every lookup finds.
    std::unordered_map<ComponentId, const ComponentInstance*> earlier;
    earlier.reserve(before.components.size());
    for (const ComponentInstance& component : before.components) earlier.try_emplace(component.id, &component);
    // Only `after` is walked, so a component that was merely removed does not count as a change:
    // ids {1, 2} before and {1} after give false when component 1 stayed put.
    for (const ComponentInstance& component : after.components) {
        const auto it = earlier.find(component.id);
        if (it == earlier.end()) return true;
        if (!(component.transform == it->second->transform) ||
            !(component.flexible_poses == it->second->flexible_poses)) {
            return true;
        }
    }
    return false;
}

bool store_flexible_poses(AssemblyDoc& document, const std::map<ComponentId, std::map<ComponentId, Transform>>& poses) {
    bool changed = false;
    for (const auto& [id, solved] : poses) {
        for (ComponentInstance& component : document.components) {
            if (component.id != id) continue;
            if (!(component.flexible_poses == solved)) {
                component.flexible_poses = solved;
                changed = true;
            }
            // Only the first component with the id takes the poses; a later duplicate keeps its
            // own.
            break;
        }
    }
    return changed;
}

}  // namespace cad
