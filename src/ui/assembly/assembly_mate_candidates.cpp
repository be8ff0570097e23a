#include "ui/assembly/assembly_mate_candidates.h"

#include "ui/assembly/mate_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/assembly_undo.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_refind.h"
#include "assembly/placement.h"
#include "document/undo.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/mate_picks.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/assembly_mode_state.h"

namespace cad::ui {

namespace {

// The entities that the mates and the open mate editor name on the component, each once, in mate
// order: some may lie beyond what the model lists on its own, or carry a key the part no longer
// gives.
std::vector<EntityRef> referenced_entities(const DocumentSession& state, const AssemblyDoc& assembly,
                                           const ComponentId& component) {
    std::vector<EntityRef> refs;
    const auto note = [&](const std::optional<ComponentId>& owner, const std::optional<EntityRef>& entity) {
        if (owner != component || !entity) return;
        if (std::find(refs.begin(), refs.end(), *entity) == refs.end()) refs.push_back(*entity);
    };
    for (const MateDef& mate : assembly.mates) {
        note(mate.a.first, mate.a.second);
        note(mate.a.first, mate.a2);
        note(mate.b.first, mate.b.second);
        note(mate.b.first, mate.b2);
        if (mate.mirror_plane) note(mate.mirror_plane->first, mate.mirror_plane->second);
    }
    const MateEditorState& editor = state.assembly_mode->mate_editor;
    if (editor.open) {
        note(editor.component_a, editor.entity_a);
        note(editor.component_a, editor.entity_a2);
        note(editor.component_b, editor.entity_b);
        note(editor.component_b, editor.entity_b2);
        note(editor.mirror_component, editor.mirror_plane);
    }
    return refs;
}

bool has_origin_candidate(const std::vector<MateEntityGeometry>& list) {
    return std::any_of(list.begin(), list.end(),
                       [](const MateEntityGeometry& e) { return e.signature.starts_with(kComponentOriginPrefix); });
}

std::string joined_or_none(const std::vector<std::string>& names) {
    return names.empty() ? std::string("none") : fmt::format("{}", fmt::join(names, ", "));
}

}  // namespace

std::vector<MateEntityGeometry> component_model_entities(const DocumentSession& state, const AssemblyDoc& assembly,
                                                         const ComponentId& component, const ComponentModel& model,
                                                         std::vector<MateEntityGeometry> listed) {
    const TopologyDescription* topology = model_final_topology(model);
    if (!topology) return listed;
    const std::vector<EntityRef> refs = referenced_entities(state, assembly, component);
    if (refs.empty()) return listed;
    std::vector<std::string> edge_keys;
    for (const EntityRef& ref : refs)
        if (entity_key_family(ref.signature)) edge_keys.push_back(ref.signature);
    if (!edge_keys.empty()) mate_entity_keys(*topology, listed, edge_keys);
    refound_mate_entities(*topology, listed, refs);
    return listed;
}

MateCandidates build_mate_candidates(const DocumentSession& state, const AssemblyDoc& assembly) {
    MateCandidates candidates;

    // Each distinct model is scanned once per refresh, however many components use it.
    std::map<ComponentModelKey, std::vector<MateEntityGeometry>, ComponentModelKeyLess> per_model;
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        const ComponentModelKey key = component_model_key(state.file_path, component);
        auto model = state.assembly_mode->component_model_cache.find(key);
        if (model == state.assembly_mode->component_model_cache.end()) continue;
        auto base = per_model.find(key);
        if (base == per_model.end()) base = per_model.emplace(key, model_mate_candidates(model->second)).first;
        std::vector<MateEntityGeometry> list =
            component_model_entities(state, assembly, component.id, model->second, base->second);
        if (!list.empty()) candidates.insert_or_assign(component.id, std::move(list));
    }

    // Every unsuppressed component offers its own origin planes and axes, loaded or not.
    const std::vector<MateEntityGeometry> origin = component_origin_entities();
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        std::vector<MateEntityGeometry>& list = candidates[component.id];
        if (!has_origin_candidate(list)) list.insert(list.end(), origin.begin(), origin.end());
    }
    candidates.insert_or_assign(ASSEMBLY_ORIGIN_ID, assembly_origin_entities());

    // The own components of a flexible sub-assembly are solved with the assembly, so its mates
    // may name them: each offers what its model lists, then its origin, in its own frame.
    for (const ComponentInstance& component : assembly.components) {
        if (!component.flexible || component.suppressed) continue;
        auto model = state.assembly_mode->component_model_cache.find(component_model_key(state.file_path, component));
        if (model == state.assembly_mode->component_model_cache.end() || !model->second.is_assembly ||
            !model->second.assembly)
            continue;
        for (const ComponentInstance& inner : model->second.assembly->components) {
            if (inner.suppressed || candidates.contains(inner.id)) continue;
            std::vector<MateEntityGeometry> list;
            if (auto found = model->second.inner_candidates.find(inner.id);
                found != model->second.inner_candidates.end())
                list = found->second;
            if (!has_origin_candidate(list)) list.insert(list.end(), origin.begin(), origin.end());
            candidates.emplace(inner.id, std::move(list));
        }
    }

    // Pattern instances offer the seed's entities carried to where the instance stands.
    for (const ComponentPattern& pattern : assembly.patterns) {
        const ComponentInstance* seed = find_component(assembly, pattern.seed);
        if (!seed || seed->suppressed) continue;
        auto seed_list = candidates.find(pattern.seed);
        if (seed_list == candidates.end() || seed_list->second.empty()) continue;
        const Matrix4 seed_placement = transform_matrix(seed->transform);
        for (const PatternInstanceId& instance : pattern_instance_indices(pattern)) {
            std::vector<MateEntityGeometry> carried;
            for (const MateEntityGeometry& entity : seed_list->second) {
                if (auto moved = pattern_instance_entity(assembly, pattern.id, instance.index, seed_placement, entity))
                    carried.push_back(std::move(*moved));
            }
            if (!carried.empty()) candidates.insert_or_assign(pack_ref_key(instance), std::move(carried));
        }
    }
    return candidates;
}

void refresh_mate_candidates(DocumentSession& state) {
    state.assembly_mode->mate_candidates = build_mate_candidates(state, state.assembly());
}

void refresh_mates_and_placements(AssemblyContext state) {
    AssemblySolveReport report =
        solve_cached_mates(state.session.assembly(), state.session.assembly_mode->mate_candidates,
                           flexible_subassembly_records(state.session, state.session.assembly()));
    const int status = mate_solve_status(report);
    if (!state.session.assembly_mode->component_errors.empty() || !report.unresolved_names.empty() || status == 2) {
        state.status_text = fmt::format(
            "Assembly refreshed; positions preserved — {} component errors; unresolved mates: {}; conflicting "
            "mates: {}",
            state.session.assembly_mode->component_errors.size(), joined_or_none(report.unresolved_names),
            joined_or_none(report.failing_mate_names));
    } else {
        AssemblyDoc solved = state.session.assembly();
        if (status != -1 && update_component_transforms(solved, report)) {
            undo_assembly_edit(state.session.assembly_history(), state.session.assembly(), "refresh assembly",
                               std::move(solved));
            mark_assembly_changed(state.session);
        }
        state.status_text = "Assembly refreshed; mates rechecked";
    }
    state.session.assembly_mode->mate_solve_report = std::move(report);
}

std::optional<AssemblySolveReport> mates_need_solve_message(AssemblyContext state) {
    const AssemblyDoc& assembly = state.session.assembly();
    if (!state.session.assembly_mode->component_errors.empty() || assembly.mates.empty()) return std::nullopt;
    AssemblySolveReport report = solve_cached_mates(assembly, state.session.assembly_mode->mate_candidates,
                                                    flexible_subassembly_records(state.session, assembly));
    const int status = mate_solve_status(report);
    if (status == 0 || status == 1) {
        const std::size_t live =
            static_cast<std::size_t>(std::count_if(assembly.components.begin(), assembly.components.end(),
                                                   [](const ComponentInstance& c) { return !c.suppressed; }));
        // Pattern instances are solved as fixed parts and report where they stand; they are no
        // components.
        std::size_t records = 0;
        bool every_record_live = true;
        for (const auto& [id, placement] : report.placements) {
            if (pattern_seed_of_instance(assembly.patterns, id)) continue;
            ++records;
            const ComponentInstance* component = find_component(assembly, id);
            every_record_live = every_record_live && component && !component->suppressed;
        }
        if (records == live && every_record_live) {
            AssemblyDoc trial = assembly;
            if (!update_component_transforms(trial, report)) return report;  // the mates already hold
        }
    } else {
        // An inconsistency, or nothing to solve (every mate suppressed, or none resolved): the
        // panel says so as it stands.
        return report;
    }
    if (!report.unresolved_names.empty()) {
        state.status_text =
            fmt::format("Mates need Solve — unavailable entities: {}", fmt::join(report.unresolved_names, ", "));
    }
    return std::nullopt;
}

}  // namespace cad::ui
