// The interactive solve: before the plain solve, attempts that hold one moved component in
// place or pin the edited mate's value inside its limits, each checked by a full solve of the
// real problem from the attempt's placements.

#include <algorithm>
#include <variant>

#include "assembly/assembly_lists.h"
#include "assembly/mate_rules.h"
#include "assembly/solve_driver.h"

namespace cad {
namespace {

// The mate list with the edited distance or angle mate's value clamped into its limits and the
// limits dropped, so that a first solve lands it on a definite value; none when the edited mate
// is not an active limited distance or angle mate.
std::optional<std::vector<MateDef>> pinned_substitute(std::span<const MateDef> mates, const MateId& edited) {
    const auto mate =
        std::find_if(mates.begin(), mates.end(), [&](const MateDef& m) { return m.id == edited && !m.suppressed; });
    if (mate == mates.end()) return std::nullopt;
    const std::optional<MateKind> clamped = clamp_mate_value(*mate);
    if (!clamped) return std::nullopt;
    std::vector<MateDef> copy(mates.begin(), mates.end());
    MateDef& pinned = copy[static_cast<std::size_t>(mate - mates.begin())];
    pinned.kind = *clamped;
    pinned.min.reset();
    pinned.max.reset();
    return copy;
}

bool names_free_part(std::span<const SolverPart> parts, const ComponentId& id) {
    return std::any_of(parts.begin(), parts.end(), [&](const SolverPart& p) { return p.id == id && !p.fixed; });
}

// The components worth holding: each free moved component, as long as another free one was
// moved too. Holding the only free moved component would leave nothing to move.
std::vector<ComponentId> held_components(std::span<const SolverPart> parts, std::span<const ComponentId> moved) {
    std::vector<ComponentId> held;
    for (const ComponentId& x : moved) {
        if (std::find(held.begin(), held.end(), x) != held.end() || !names_free_part(parts, x)) continue;
        const bool another = std::any_of(moved.begin(), moved.end(),
                                         [&](const ComponentId& y) { return y != x && names_free_part(parts, y); });
        if (another) held.push_back(x);
    }
    return held;
}

bool usable(const AssemblySolveReport& report, const MateId& edited) {
    const bool resolved =
        std::find(report.unresolved_ids.begin(), report.unresolved_ids.end(), edited) == report.unresolved_ids.end();
    const bool solved = std::holds_alternative<solve_outcome::UnderConstrained>(report.outcome) ||
                        std::holds_alternative<solve_outcome::FullyConstrained>(report.outcome);
    return resolved && solved;
}

std::vector<SolverPart> placed_as(std::span<const SolverPart> parts, const AssemblySolveReport& report) {
    std::vector<SolvedPose> poses;
    poses.reserve(report.placements.size());
    for (const auto& [id, pose] : report.placements) poses.push_back({id, pose});
    return apply_solved_poses<SolverPart>(parts, poses);
}

// Each flexible instance's inner components where the report's solve put them inside it: one
// group of poses per instance, since two instances of one sub-assembly share their inner ids.
std::vector<FlexibleSubassembly> flexible_as(std::span<const FlexibleSubassembly> flexible,
                                             const AssemblySolveReport& report) {
    std::vector<FlexibleSubassembly> copy(flexible.begin(), flexible.end());
    for (const auto& [instance, poses] : group_flexible_poses(report)) {
        const std::unordered_map<ComponentId, bool> only{{instance, true}};
        copy = refresh_item_poses<FlexibleSubassembly>(copy, &FlexibleSubassembly::component,
                                                       &FlexibleSubassembly::parts, only, poses);
    }
    return copy;
}

}  // namespace

AssemblySolveReport solve_assembly_interactive(std::span<const SolverPart> parts, std::span<const MateDef> mates,
                                               std::span<const FlexibleSubassembly> flexible,
                                               const InteractiveSolveFocus& focus) {
    const std::optional<std::vector<MateDef>> substitute = pinned_substitute(mates, focus.edited_mate);
    const std::span<const MateDef> first_mates = substitute ? std::span<const MateDef>(*substitute) : mates;

    // Hold attempts in the order of `moved`, then the pinned-limits attempt (no component held).
    std::vector<std::optional<ComponentId>> attempts;
    for (const ComponentId& held : held_components(parts, focus.moved)) attempts.emplace_back(held);
    if (substitute) attempts.emplace_back(std::nullopt);

    for (const std::optional<ComponentId>& held : attempts) {
        const std::vector<SolverPart> first_parts = mark_solver_component<SolverPart>(parts, held);
        const AssemblySolveReport first = solve_assembly_document(first_parts, first_mates, flexible, std::nullopt);
        if (!usable(first, focus.edited_mate)) continue;

        const std::vector<SolverPart> second_parts = placed_as(parts, first);
        const std::vector<FlexibleSubassembly> second_flexible = flexible_as(flexible, first);
        AssemblySolveReport second = solve_assembly_document(second_parts, mates, second_flexible, std::nullopt);
        if (usable(second, focus.edited_mate)) return second;
    }
    return solve_assembly_document(parts, mates, flexible, std::nullopt);
}

}  // namespace cad
