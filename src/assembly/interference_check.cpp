/*
 * Runs the interference check over a whole assembly and measures the clearance between two
 * components, turning both into text for the user. Components and their pattern copies are
 * collected as bodies under distinct owner identifiers, and the maps from these owners to labels
 * and to selectable components are filled along the way. Those maps must be complete before the
 * report is worded, since its labels are looked up in them. The clearance measure takes an earlier
 * check's result so that its new owners do not collide with identifiers already in use.
 */
#include "assembly/interference_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly/interference_bodies.h"
#include "assembly/loaded_components.h"
#include "assembly/placement.h"
#include "geometry/kernel.h"

namespace cad {

namespace {

// Draws identifiers until one is neither a component of the assembly, an owner already drawn,
// nor an owner `check` names.
ComponentId fresh_owner(const AssemblyDoc& assembly, const InterferenceCheck& check, std::set<ComponentId>& taken) {
    // `taken` is needed beside the maps of `check`: owners drawn for nested leaves enter
    // `nested_owners` only after the whole component has been collected.
    for (;;) {
        const ComponentId id = ComponentId::new_id();
        if (taken.contains(id) || find_component(assembly, id)) continue;
        if (check.pattern_owners.contains(id) || check.nested_owners.contains(id)) continue;
        taken.insert(id);
        return id;
    }
}

std::string plural(std::size_t count, std::string_view word) {
    return fmt::format("{} {}{}", count, word, count == 1 ? "" : "s");
}

}  // namespace

// The limit counts code points, not bytes: 240 characters come back unchanged, and 241 are cut to
// 240 plus an ellipsis. Since the cut falls where a code point starts, it never splits a
// multi-byte character.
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

// Tries the assembly's components first, then the owners recorded in `check`, and last the
// identifiers derived from the patterns as they are now. An identifier found nowhere reads
// "(deleted)".
std::string component_pattern_label(const AssemblyDoc& assembly, const InterferenceCheck& check,
                                    const ComponentId& id) {
    if (const ComponentInstance* component = find_component(assembly, id)) return component->name;
    // A body inside a sub-assembly is known by the label the interference check gave it.
    if (const auto nested = check.nested_owners.find(id); nested != check.nested_owners.end()) return nested->second;
    // So is a pattern instance it placed; its pattern or seed may have gone since.
    if (const auto placed = check.pattern_owners.find(id); placed != check.pattern_owners.end()) {
        const ComponentInstance* seed = find_component(assembly, placed->second.seed);
        const ComponentPattern* pattern = find_component_pattern(assembly, placed->second.pattern);
        // The stored index counts placements from 0 and leaves out the seed, hence the 2: index 0
        // is shown as instance 2.
        return pattern_instance_label(seed ? std::string_view(seed->name) : "(deleted seed)",
                                      pattern ? std::string_view(pattern->name) : "(deleted pattern)",
                                      std::uint64_t{placed->second.index} + 2);
    }
    for (const ComponentPattern& pattern : assembly.patterns) {
        for (const PatternInstanceId& instance : pattern_instance_indices(pattern)) {
            // Such an identifier is not stored in `check`; it is recognised by packing each
            // instance reference again and comparing.
            if (pack_ref_key(instance) != id) continue;
            const ComponentInstance* seed = find_component(assembly, pattern.seed);
            // Instance 1 is the seed itself, so the first generated copy is instance 2.
            return pattern_instance_label(seed ? std::string_view(seed->name) : "(deleted seed)", pattern.name,
                                          std::uint64_t{instance.index} + 1);
        }
    }
    return "(deleted)";
}

InterferenceCheck check_assembly_interference(const LoadedComponents& loaded, std::span<const ComponentError> errors,
                                              GeometryKernel& kernel) {
    InterferenceCheck check;
    BodyBoundsCache cache;
    std::vector<InterferenceBody> leaves;
    std::vector<std::string> issues;
    std::set<ComponentId> taken;
    const AssemblyDoc& assembly = loaded.assembly;
    const auto draw = [&] { return fresh_owner(assembly, check, taken); };
    // One cache serves all components and pattern copies, so copies of a part reuse the box found
    // for the first.
    const auto collect = [&](const ComponentInstance& component, const ComponentId& owner, const std::string& label,
                             const Matrix4& placement) {
        return collect_nested_leaf_bodies(loaded, errors, kernel, component, owner, label, placement, cache, draw);
    };
    // The bodies inside a sub-assembly have owners of their own; a click on their result selects
    // the sub-assembly that holds them.
    const auto drawn_by = [&](const std::map<ComponentId, std::string>& nested, const ComponentId& component) {
        for (const auto& [owner, label] : nested) check.instance_table.emplace(owner, component);
    };
    for (const ComponentInstance& component : assembly.components) {
        // Skips the component's patterns too, since they are handled further down in the same
        // pass.
        if (component.suppressed) continue;
        auto own = collect(component, component.id, component.name, transform_matrix(component.transform));
        if (!own) {
            // A failure is noted and the pass goes on, with this component's patterns and with the
            // other components, so that the result covers as much as possible.
            issues.push_back(component.name + ": " + own.error());
        } else {
            leaves.insert(leaves.end(), own->leaves.begin(), own->leaves.end());
            // Has to run before the merge, which moves the entries out of `nested_labels`.
            drawn_by(own->nested_labels, component.id);
            check.nested_owners.merge(own->nested_labels);
            check.instance_table.emplace(component.id, component.id);
        }
        for (const ComponentPattern& pattern : assembly.patterns) {
            if (pattern.seed != component.id) continue;
            const std::vector<Matrix4> placements = component_pattern_placements(assembly, pattern.id);
            const std::uint32_t count = pattern_instance_count(pattern.kind);
            // The count includes the seed, so a count of 4 calls for 3 placements. Zero is treated
            // apart because the unsigned subtraction would wrap. On a mismatch the placements that
            // do exist are still checked.
            if (placements.size() != (count == 0 ? 0 : count - 1)) {
                issues.push_back(fmt::format("{}: pattern {} placements are incomplete", component.name, pattern.name));
            }
            for (std::size_t index = 0; index < placements.size(); ++index) {
                const ComponentId owner = draw();
                // Recorded before the label is made, because component_pattern_label finds the new
                // owner through this entry.
                check.pattern_owners.emplace(
                    owner, PatternInstanceOwner{component.id, pattern.id, static_cast<std::uint32_t>(index)});
                check.instance_table.emplace(owner, component.id);
                const std::string label = component_pattern_label(assembly, check, owner);
                // The instance's placement stands in for the component's own transform rather than
                // adding to it.
                auto instance = collect(component, owner, label, placements[index]);
                if (!instance) {
                    issues.push_back(label + ": " + instance.error());
                    continue;
                }
                leaves.insert(leaves.end(), instance->leaves.begin(), instance->leaves.end());
                // Nested leaves of a copy also lead back to the seed component, as the copy itself
                // is not a component of the assembly.
                drawn_by(instance->nested_labels, component.id);
                check.nested_owners.merge(instance->nested_labels);
            }
        }
    }

    // Counts distinct owners among the bodies really collected, so components that failed do not
    // count, while one sub-assembly with two leaves of different keys counts as two.
    std::set<ComponentId> owners;
    for (const InterferenceBody& leaf : leaves) owners.insert(leaf.component);

    InterferenceReport report = check_interference(kernel, leaves);
    for (const InterferenceIssue& issue : report.issues) {
        std::string text = component_pattern_label(assembly, check, issue.component);
        if (issue.other_component) text += " / " + component_pattern_label(assembly, check, *issue.other_component);
        issues.push_back(text + ": " + issue.message);
    }

    const std::size_t found = report.interferences.size();
    // Any issue makes the check incomplete, whether it came from collecting bodies or from the
    // geometry. Interferences found all the same are still counted here and handed over below.
    if (!issues.empty()) {
        std::string shown;
        // At most three issues are spelled out, each truncated on its own; with five, the text
        // ends in "; 2 more issues".
        for (std::size_t i = 0; i < std::min<std::size_t>(3, issues.size()); ++i) {
            if (i) shown += "; ";
            shown += truncate_issue_text(issues[i]);
        }
        if (issues.size() > 3) shown += fmt::format("; {} more issues", issues.size() - 3);
        check.report = fmt::format("Check incomplete \u2014 {} interference(s) found; {} issue(s). {}", found,
                                   issues.size(), shown);
    } else {
        // Even without issues, completeness requires that all pairs are resolved and that there
        // were two owners to compare.
        check.complete = report.resolved_pair_count == report.pair_count && owners.size() >= 2;
        if (owners.size() < 2) {
            check.report = "Nothing to check: insert at least two unsuppressed components";
        } else if (found == 0) {
            check.report = "No interferences found";
        } else {
            check.report = plural(found, "interference") + " found";
        }
    }
    // Moved last, after `found` and the texts have been taken from the report.
    check.results = std::move(report.interferences);
    return check;
}

// Places and measures every body of one component against every body of the other and keeps the
// smallest distance. Any failure ends the measurement, because a skipped pair might have been the
// closest one.
std::expected<ClearanceOutcome, std::string> measure_component_clearance(const LoadedComponents& loaded,
                                                                         std::span<const ComponentError> errors,
                                                                         GeometryKernel& kernel,
                                                                         const InterferenceCheck& last,
                                                                         const ComponentId& a, const ComponentId& b) {
    const auto fail = [](std::string text) { return std::unexpected(std::move(text)); };
    BodyBoundsCache cache;
    std::set<ComponentId> taken;
    const auto draw = [&] { return fresh_owner(loaded.assembly, last, taken); };
    const std::array<ComponentId, 2> selected{a, b};
    std::array<ComponentLeafBodies, 2> sides;
    std::map<ComponentId, std::string> leaf_labels;
    for (std::size_t side = 0; side < 2; ++side) {
        const ComponentInstance* component = find_component(loaded.assembly, selected[side]);
        if (!component) return fail("Selected component no longer exists");
        auto bodies = collect_nested_leaf_bodies(loaded, errors, kernel, *component, component->id, component->name,
                                                 transform_matrix(component->transform), cache, draw);
        if (!bodies) return fail(fmt::format("Clearance unavailable: {}: {}", component->name, bodies.error()));
        leaf_labels.insert(bodies->nested_labels.begin(), bodies->nested_labels.end());
        sides[side] = std::move(*bodies);
    }
    // Owners drawn in this call are unknown to `last`, so their labels are looked up here first.
    const auto label_of = [&](const ComponentId& owner) {
        const auto it = leaf_labels.find(owner);
        return it != leaf_labels.end() ? it->second : component_pattern_label(loaded.assembly, last, owner);
    };

    std::optional<ClearanceMeasurement> best;
    for (const InterferenceBody& body_a : sides[0].leaves) {
        for (const InterferenceBody& body_b : sides[1].leaves) {
            // Both copies are made anew for each pair and released within it, so no more than two
            // exist at a time and each early return has little to clean up.
            auto placed_a = kernel.transform_shape(body_a.shape, body_a.placement);
            if (!placed_a) {
                return fail(fmt::format("Clearance unavailable: could not place {}: {}", label_of(body_a.component),
                                        placed_a.error().to_string()));
            }
            auto placed_b = kernel.transform_shape(body_b.shape, body_b.placement);
            if (!placed_b) {
                // The first copy already exists at this point and must be released before leaving.
                kernel.release_shape(*placed_a);
                return fail(fmt::format("Clearance unavailable: could not place {}: {}", label_of(body_b.component),
                                        placed_b.error().to_string()));
            }
            auto distance = kernel.minimum_distance(*placed_a, *placed_b);
            // Both copies go before the result is examined, so the error returns below leave none
            // behind.
            kernel.release_shape(*placed_a);
            kernel.release_shape(*placed_b);
            if (!distance) return fail("Clearance unavailable: " + distance.error().to_string());
            // The finite test catches NaN, which would pass the comparison with 0.
            if (!std::isfinite(distance->distance) || distance->distance < 0) {
                return fail("Clearance unavailable: kernel returned an invalid distance");
            }
            // The strict comparison keeps the first pair met when several are equally close.
            if (!best || distance->distance < best->distance) {
                // Adding 0.0 turns a negative zero, which passes the test above, into a plain
                // zero, so the text shows 0.000 and not -0.000.
                best = ClearanceMeasurement{body_a.component, body_b.component, distance->distance + 0.0,
                                            distance->point_a, distance->point_b};
            }
        }
    }
    // Reached without a measurement only if one side has no bodies, as the loops then never run.
    if (!best) return fail("Clearance unavailable: no solid bodies");
    // The text names the two selected components, while the measurement carries the owners of the
    // closest bodies, which may be leaves of a sub-assembly. The text rounds to three decimals, so
    // 12.34567 reads 12.346; the measurement keeps the full value.
    std::string text =
        fmt::format("Clearance: {} \u2194 {} = {:.3f} mm", component_pattern_label(loaded.assembly, last, a),
                    component_pattern_label(loaded.assembly, last, b), best->distance);
    return ClearanceOutcome{*best, std::move(text)};
}

}  // namespace cad
