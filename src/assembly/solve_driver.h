#pragma once
// The one place where an assembly's components and mates meet the mate solver: a fresh solver
// per call, every component and the assembly-origin pseudo component registered, flexible
// sub-assemblies' inner components locked to or mated inside their instance, the mates resolved,
// the solve run (plainly or toward a drag target) and the outcome reported with the solved
// placements and the names of the failing, redundant, unresolved and limited mates. Changes no
// document; the application applies the report. The interactive form first tries solves that
// hold a moved component in place or pin the edited mate's value inside its limits.
// Synchronous, on the caller's thread.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "assembly/mate_entities.h"
#include "document/assembly_doc.h"

namespace cad::solver {
struct ClassificationMemo;
}

namespace cad {

struct FlexibleSubassembly {
    ComponentId component;          // the sub-assembly's instance in this assembly
    std::vector<SolverPart> parts;  // placements relative to the sub-assembly
    std::vector<MateDef> mates;
    friend bool operator==(const FlexibleSubassembly&, const FlexibleSubassembly&) = default;
};

struct AssemblyDragRequest {
    ComponentId component;
    Vec3 target{};  // where the component's origin is to go, assembly coordinates
    friend bool operator==(const AssemblyDragRequest&, const AssemblyDragRequest&) = default;
};

namespace solve_outcome {
struct NothingSolvable {
    friend bool operator==(const NothingSolvable&, const NothingSolvable&) = default;
};
struct UnderConstrained {
    std::uint64_t remaining_dof = 0;
    friend bool operator==(const UnderConstrained&, const UnderConstrained&) = default;
};
struct FullyConstrained {
    friend bool operator==(const FullyConstrained&, const FullyConstrained&) = default;
};
struct Inconsistent {
    friend bool operator==(const Inconsistent&, const Inconsistent&) = default;
};
}  // namespace solve_outcome

using AssemblySolveOutcome = std::variant<solve_outcome::NothingSolvable, solve_outcome::UnderConstrained,
                                          solve_outcome::FullyConstrained, solve_outcome::Inconsistent>;

struct MateLimitEntry {
    std::string name;
    bool at_minimum = false;
    bool at_maximum = false;
    friend bool operator==(const MateLimitEntry&, const MateLimitEntry&) = default;
};

struct FlexiblePose {
    ComponentId flexible_component;
    ComponentId inner_component;
    Transform pose;  // of the inner component relative to the flexible one
    friend bool operator==(const FlexiblePose&, const FlexiblePose&) = default;
};

// The stored reference of a gear, rack-and-pinion or screw mate.
using CoupledMateReference = std::variant<GearReference, RackPinionReference, ScrewReference>;

struct AssemblySolveReport {
    AssemblySolveOutcome outcome;  // NothingSolvable (the first alternative)
    std::vector<std::string> failing_mate_names;
    std::vector<std::string> redundant_mate_names;
    std::vector<std::string> unresolved_names;
    std::vector<MateId> unresolved_ids;
    std::vector<std::pair<ComponentId, Transform>> placements;
    std::vector<std::string> at_limit_mate_names;
    std::vector<MateLimitEntry> limit_entries;
    std::vector<FlexiblePose> flexible_poses;
    std::vector<ComponentId> thrown_components;
    std::vector<std::pair<ComponentId, std::uint64_t>> component_dof;
    // Every coupled mate that came with a stored reference, that reference taken again at the
    // solved poses (the coupling's value there unchanged), for the application to store.
    std::vector<std::pair<MateId, CoupledMateReference>> coupled_references;
    double residual_norm = 0;
};

// With `memo` (a drag's frames), a converged frame is classified as the last one was while its
// basis holds (solver::ClassificationMemo).
AssemblySolveReport solve_assembly_document(std::span<const SolverPart> parts, std::span<const MateDef> mates,
                                            std::span<const FlexibleSubassembly> flexible,
                                            const std::optional<AssemblyDragRequest>& drag,
                                            solver::ClassificationMemo* memo = nullptr);
AssemblySolveReport solve_assembly_for_panel(std::span<const SolverPart> parts, std::span<const MateDef> mates,
                                             std::span<const FlexibleSubassembly> flexible);
AssemblySolveReport solve_assembly_mates_only(std::span<const SolverPart> parts, std::span<const MateDef> mates);

// A copy of the parts, each with its standard origin entities appended unless it has them, and
// with `add_origin` the assembly-origin pseudo part appended unless one is there.
std::vector<SolverPart> prepare_solver_parts(std::span<const SolverPart> parts, bool add_origin);

// Flexible component -> inner component -> pose; a later pose of the same pair wins.
std::unordered_map<ComponentId, std::map<ComponentId, Transform>> group_flexible_poses(
    const AssemblySolveReport& report);

// The components the user action placed or mated, and the mate being added, edited or flipped.
struct InteractiveSolveFocus {
    std::vector<ComponentId> moved;
    MateId edited_mate;
    friend bool operator==(const InteractiveSolveFocus&, const InteractiveSolveFocus&) = default;
};

AssemblySolveReport solve_assembly_interactive(std::span<const SolverPart> parts, std::span<const MateDef> mates,
                                               std::span<const FlexibleSubassembly> flexible,
                                               const InteractiveSolveFocus& focus);

}  // namespace cad
