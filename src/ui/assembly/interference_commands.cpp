#include "ui/assembly/interference_commands.h"

#include "ui/assembly/assembly_tab_state.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/component_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/assembly_mode_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly/placement.h"
#include "cad_core/format.h"
#include "document/undo.h"
#include "features/eval_utils.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr std::string_view kBusyInterference = "Check incomplete: finish the active edit and Rebuild, then check again";
constexpr std::string_view kBusyClearance = "Clearance unavailable: finish the active edit and Rebuild first";

// Draws identifiers until one is neither a component of the assembly nor an owner already used.
ComponentId fresh_owner(const DocumentSession& state, const std::set<ComponentId>& taken) {
    for (;;) {
        const ComponentId id = ComponentId::new_id();
        if (taken.contains(id) || find_component(state.assembly(), id)) continue;
        if (assembly_tab_state(state).interference.pattern_owners.contains(id) ||
            assembly_tab_state(state).interference.nested_owners.contains(id))
            continue;
        return id;
    }
}

std::string plural(std::size_t count, std::string_view word) {
    return fmt::format("{} {}{}", count, word, count == 1 ? "" : "s");
}

}  // namespace

// ---- stand-ins -----------------------------------------------------------------------------------

bool assembly_dialog_open(const DocumentSession& state) {
    const AssemblyWindowsState& windows = assembly_tab_state(state).assembly_windows_state;
    return windows.pattern_dialog.open || windows.explode_editor.open;
}

bool assembly_edit_in_progress(const DocumentSession& state) {
    const ComponentSessionState& components = component_session(state);
    return components.appearance_preview || components.placing_part || component_move_in_progress(state) ||
           state.assembly_mode->mate_editor.open || assembly_dialog_open(state);
}

// ---- bodies ------------------------------------------------------------------------------------

std::expected<ComponentLeafBodies, std::string> collect_nested_leaf_bodies(
    ConstAssemblyContext state, const ComponentInstance& component, const ComponentId& owner,
    const std::string& owner_label, const Matrix4& placement, BodyBoundsCache& cache,
    const std::function<ComponentId()>& draw_owner) {
    return cad::collect_nested_leaf_bodies(loaded_components(state.session),
                                           assembly_tab_state(state.session).component_errors, state.kernel(),
                                           component, owner, owner_label, placement, cache, draw_owner);
}

// ---- labels ------------------------------------------------------------------------------------

std::string truncate_issue_text(std::string_view text) {
    constexpr std::size_t kLimit = 240;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == kLimit) return std::string(text.substr(0, i)) + "\u2026";
        ++characters;
    }
    return std::string(text);
}

// ---- Check Interference --------------------------------------------------------------------------

void cmd_check_interferences(AssemblyContext state) {
    InterferenceCheck& check = assembly_tab_state(state.session).interference;
    check.results.clear();
    check.instance_table.clear();
    check.pattern_owners.clear();
    check.nested_owners.clear();
    check.complete = false;
    if (assembly_tab_state(state.session).assembly_changed || assembly_edit_in_progress(state.session)) {
        check.report = std::string(kBusyInterference);
        return;
    }

    BodyBoundsCache cache;
    std::vector<InterferenceBody> leaves;
    std::vector<std::string> issues;
    std::set<ComponentId> taken;
    const auto draw = [&] {
        const ComponentId id = fresh_owner(state.session, taken);
        taken.insert(id);
        return id;
    };
    // The bodies inside a sub-assembly have owners of their own; a click on their result selects
    // the sub-assembly that holds them.
    const auto drawn_by = [&](const std::map<ComponentId, std::string>& nested, const ComponentId& component) {
        for (const auto& [owner, label] : nested) check.instance_table.emplace(owner, component);
    };
    const AssemblyDoc& assembly = state.session.assembly();
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        auto own = collect_nested_leaf_bodies(state, component, component.id, component.name,
                                              transform_matrix(component.transform), cache, draw);
        if (!own) {
            issues.push_back(component.name + ": " + own.error());
        } else {
            leaves.insert(leaves.end(), own->leaves.begin(), own->leaves.end());
            drawn_by(own->nested_labels, component.id);
            check.nested_owners.merge(own->nested_labels);
            check.instance_table.emplace(component.id, component.id);
        }
        for (const ComponentPattern& pattern : assembly.patterns) {
            if (pattern.seed != component.id) continue;
            const std::vector<Matrix4> placements = component_pattern_placements(assembly, pattern.id);
            const std::uint32_t count = pattern_instance_count(pattern.kind);
            if (placements.size() != (count == 0 ? 0 : count - 1)) {
                issues.push_back(fmt::format("{}: pattern {} placements are incomplete", component.name, pattern.name));
            }
            for (std::size_t index = 0; index < placements.size(); ++index) {
                const ComponentId owner = draw();
                check.pattern_owners.emplace(
                    owner, PatternInstanceOwner{component.id, pattern.id, static_cast<std::uint32_t>(index)});
                check.instance_table.emplace(owner, component.id);
                const std::string label = component_pattern_label(state.session, owner);
                auto instance =
                    collect_nested_leaf_bodies(state, component, owner, label, placements[index], cache, draw);
                if (!instance) {
                    issues.push_back(label + ": " + instance.error());
                    continue;
                }
                leaves.insert(leaves.end(), instance->leaves.begin(), instance->leaves.end());
                drawn_by(instance->nested_labels, component.id);
                check.nested_owners.merge(instance->nested_labels);
            }
        }
    }

    std::set<ComponentId> owners;
    for (const InterferenceBody& leaf : leaves) owners.insert(leaf.component);

    InterferenceReport report = check_interference(state.kernel(), leaves);
    for (const InterferenceIssue& issue : report.issues) {
        std::string text = component_pattern_label(state.session, issue.component);
        if (issue.other_component) text += " / " + component_pattern_label(state.session, *issue.other_component);
        issues.push_back(text + ": " + issue.message);
    }

    const std::size_t found = report.interferences.size();
    if (!issues.empty()) {
        std::string shown;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, issues.size()); ++i) {
            if (i) shown += "; ";
            shown += truncate_issue_text(issues[i]);
        }
        if (issues.size() > 3) shown += fmt::format("; {} more issues", issues.size() - 3);
        check.report = fmt::format("Check incomplete \u2014 {} interference(s) found; {} issue(s). {}", found,
                                   issues.size(), shown);
    } else {
        check.complete = report.resolved_pair_count == report.pair_count && owners.size() >= 2;
        if (owners.size() < 2) {
            check.report = "Nothing to check: insert at least two unsuppressed components";
        } else if (found == 0) {
            check.report = "No interferences found";
        } else {
            check.report = plural(found, "interference") + " found";
        }
    }
    check.results = std::move(report.interferences);
    check.revision = state.session.assembly_history().current_revision;
}

// ---- Measure Clearance ---------------------------------------------------------------------------

void measure_clearance(AssemblyContext state, std::span<const ComponentId> selected) {
    state.session.assembly_mode->clearance_result.reset();
    assembly_tab_state(state.session).clearance_text.reset();
    const auto fail = [&](std::string text) { assembly_tab_state(state.session).clearance_text = std::move(text); };
    if (selected.size() != 2) return fail("Select exactly two components");
    if (assembly_tab_state(state.session).assembly_changed || assembly_edit_in_progress(state.session))
        return fail(std::string(kBusyClearance));

    BodyBoundsCache cache;
    std::set<ComponentId> taken;
    const auto draw = [&] {
        const ComponentId id = fresh_owner(state.session, taken);
        taken.insert(id);
        return id;
    };
    std::array<ComponentLeafBodies, 2> sides;
    std::map<ComponentId, std::string> leaf_labels;
    for (std::size_t side = 0; side < 2; ++side) {
        const ComponentInstance* component = find_component(state.session.assembly(), selected[side]);
        if (!component) return fail("Selected component no longer exists");
        auto bodies = collect_nested_leaf_bodies(state, *component, component->id, component->name,
                                                 transform_matrix(component->transform), cache, draw);
        if (!bodies) return fail(fmt::format("Clearance unavailable: {}: {}", component->name, bodies.error()));
        leaf_labels.insert(bodies->nested_labels.begin(), bodies->nested_labels.end());
        sides[side] = std::move(*bodies);
    }
    const auto label_of = [&](const ComponentId& owner) {
        const auto it = leaf_labels.find(owner);
        return it != leaf_labels.end() ? it->second : component_pattern_label(state.session, owner);
    };

    GeometryKernel& kernel = state.kernel();
    std::optional<ClearanceMeasurement> best;
    for (const InterferenceBody& a : sides[0].leaves) {
        for (const InterferenceBody& b : sides[1].leaves) {
            auto placed_a = kernel.transform_shape(a.shape, a.placement);
            if (!placed_a) {
                return fail(fmt::format("Clearance unavailable: could not place {}: {}", label_of(a.component),
                                        placed_a.error().to_string()));
            }
            auto placed_b = kernel.transform_shape(b.shape, b.placement);
            if (!placed_b) {
                kernel.release_shape(*placed_a);
                return fail(fmt::format("Clearance unavailable: could not place {}: {}", label_of(b.component),
                                        placed_b.error().to_string()));
            }
            auto distance = kernel.minimum_distance(*placed_a, *placed_b);
            kernel.release_shape(*placed_a);
            kernel.release_shape(*placed_b);
            if (!distance) return fail("Clearance unavailable: " + distance.error().to_string());
            if (!std::isfinite(distance->distance) || distance->distance < 0) {
                return fail("Clearance unavailable: kernel returned an invalid distance");
            }
            if (!best || distance->distance < best->distance) {
                best = ClearanceMeasurement{a.component, b.component, distance->distance + 0.0, distance->point_a,
                                            distance->point_b};
            }
        }
    }
    if (!best) return fail("Clearance unavailable: no solid bodies");
    assembly_tab_state(state.session).clearance_text =
        fmt::format("Clearance: {} \u2194 {} = {:.3f} mm", component_pattern_label(state.session, selected[0]),
                    component_pattern_label(state.session, selected[1]), best->distance);
    state.session.assembly_mode->clearance_result = *best;
}

// ---- results and the selection ------------------------------------------------------------------

std::vector<ComponentId> instance_components(const std::map<ComponentId, ComponentId>& instance_table,
                                             std::span<const ComponentId> instances) {
    std::vector<ComponentId> components;
    components.reserve(instances.size());
    for (const ComponentId& instance : instances) {
        if (const auto it = instance_table.find(instance); it != instance_table.end()) components.push_back(it->second);
    }
    return components;
}

std::vector<ComponentId> interference_result_components(const DocumentSession& state, std::size_t index) {
    const InterferenceCheck& check = assembly_tab_state(state).interference;
    if (index >= check.results.size() || check.instance_table.empty()) return {};
    const Interference& result = check.results[index];
    const std::array<ComponentId, 2> sides{result.a, result.b};
    std::vector<ComponentId> components = instance_components(check.instance_table, sides);
    // Two bodies of one component (a pattern against its seed, two bodies of a sub-assembly)
    // name it once.
    components.erase(std::unique(components.begin(), components.end()), components.end());
    return components;
}

void select_interference_result(AssemblyContext state, std::size_t index) {
    const std::vector<ComponentId> components = interference_result_components(state.session, index);
    if (components.empty()) return;
    select_picked_component(state, components.front(), false);
    for (std::size_t i = 1; i < components.size(); ++i) select_picked_component(state, components[i], true);
    clear_clearance_measurement(state.session);
}

void measure_clearance_command(AssemblyContext state) {
    const std::vector<ComponentId> selected = selected_component_ids(state.session);
    measure_clearance(state, selected);
}

}  // namespace cad::ui
