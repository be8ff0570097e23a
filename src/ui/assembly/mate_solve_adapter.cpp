// The mate solver's side of the mate commands (mate_commands.h): the solver's problem built from
// the assembly and its loaded component models (the bodies' topologies, the mate entities, one
// solver part per component), the solves, the report's status read, and its placements written
// back into the assembly. The editor's commands in mate_commands.cpp call these. UI thread.
#include "ui/assembly/mate_commands.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <utility>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_values.h"
#include "assembly/placement.h"
#include "document/rebuild_records.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

using cad::operator-;  // the vector one, beside the view's point arithmetic

const ComponentModel* model_of(const DocumentSession& session, const ComponentInstance& component) {
    return cad::loaded_model(loaded_components(session), component);
}

}  // namespace

// ---- the models behind the components ------------------------------------------------------------

std::vector<ComponentBodyTopology> component_body_topologies(ConstAssemblyContext context,
                                                             const ComponentInstance& component) {
    std::vector<ComponentBodyTopology> out;
    const ComponentModel* model = model_of(context.session, component);
    if (!model || model->is_assembly || !context.services.kernel) return out;
    const RebuildState& rebuild = model->shapes.rebuild;
    for (const auto& [key, mesh] : model->body_meshes) {
        (void)mesh;
        for (const BodyEntry& entry : rebuild.bodies) {
            const std::optional<FeatureId> owner = feature_owning_body(rebuild, model->document, entry.body);
            if (!owner || owner->bytes() != key) continue;
            auto topology = context.kernel().shared_topology(entry.shape);
            if (topology && *topology) out.push_back({key, *topology});
            break;
        }
    }
    return out;
}

std::vector<MateEntityGeometry> component_mate_entities(const DocumentSession& session,
                                                        const ComponentInstance& component) {
    return cad::component_mate_entities(mate_side_models(session), component);
}

AssemblySolveReport solve_assembly_mates(const DocumentSession& session, const AssemblyDoc& assembly) {
    return solve_cached_mates(assembly, component_entity_cache(session, assembly),
                              flexible_subassembly_records(session, assembly));
}

AssemblySolveReport solve_mates_interactive(const DocumentSession& session, const AssemblyDoc& assembly,
                                            const InteractiveSolveFocus& focus) {
    return solve_cached_mates_interactive(assembly, component_entity_cache(session, assembly), focus,
                                          flexible_subassembly_records(session, assembly));
}

std::vector<std::string> mates_in_conflict_with(const DocumentSession& session, const AssemblyDoc& assembly,
                                                const MateId& mate) {
    // One entity list for every trial: the components and their models are the same in each.
    return cad::mates_in_conflict_with(assembly, component_entity_cache(session, assembly),
                                       flexible_subassembly_records(session, assembly), mate);
}

}  // namespace cad::ui
