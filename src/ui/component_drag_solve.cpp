// Mate solves for the component drags; see component_drag_solve.h.
#include "ui/component_drag_solve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>
#include <variant>

#include "assembly/placement.h"
#include "assembly/assembly_edits.h"
#include "ui/app_state.h"

namespace cad::ui {

// The vector arithmetic of cad, not the screen points of this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;
namespace {

bool placement_moved(const Transform& stored, const Transform& solved) {
    if (norm(solved.translation - stored.translation) > 1e-9) return true;
    const Quat4 a = normalized_quaternion(stored.rotation), b = normalized_quaternion(solved.rotation);
    double minus = 0, plus = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        minus += (a[i] - b[i]) * (a[i] - b[i]);
        plus += (a[i] + b[i]) * (a[i] + b[i]);
    }
    return minus > 1e-24 && plus > 1e-24;
}

std::vector<MateDef> solver_mates(const AssemblyDoc& assembly) {
    std::vector<MateDef> mates;
    mates.reserve(assembly.mates.size());
    for (const MateDef& mate : assembly.mates)
        if (!mate.suppressed) mates.push_back(mate);
    return mates;
}

}  // namespace

ComponentEntityCache component_mate_entities(const AppState& state) {
    ComponentEntityCache cache;
    std::map<const ComponentModel*, std::vector<MateEntityGeometry>> by_model;
    for (const ComponentInstance& component : state.assembly.components) {
        if (component.suppressed) continue;
        const auto model = state.component_model_cache.find(component_model_key(state.file_path, component));
        if (model == state.component_model_cache.end() || model->second.is_assembly) continue;
        auto [entry, fresh] = by_model.try_emplace(&model->second);
        if (fresh && state.services.kernel) {
            for (const ShapeHandle& shape : model->second.shapes.rebuild.body_shapes) {
                const auto topology = state.services.kernel->shared_topology(shape);
                if (!topology || !*topology) continue;
                std::vector<MateEntityGeometry> listed = list_mate_entities(**topology);
                entry->second.insert(entry->second.end(), std::make_move_iterator(listed.begin()),
                                     std::make_move_iterator(listed.end()));
            }
        }
        cache[component.id] = entry->second;
    }
    return cache;
}

std::vector<SolverPart> drag_solver_parts(const AssemblyDoc& assembly, const ComponentEntityCache& entities) {
    std::vector<SolverPart> parts;
    parts.reserve(assembly.components.size());
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        SolverPart part;
        part.id = component.id;
        if (const auto found = entities.find(component.id); found != entities.end()) part.entities = found->second;
        part.placement = component.transform;
        part.fixed = component.fixed;
        parts.push_back(std::move(part));
    }
    return parts;
}

AssemblySolveReport drag_solve_assembly_mates(const AssemblyDoc& assembly, const ComponentEntityCache& entities) {
    const std::vector<SolverPart> parts = drag_solver_parts(assembly, entities);
    const std::vector<MateDef> mates = solver_mates(assembly);
    return solve_assembly_for_panel(parts, mates, {});
}

AssemblySolveReport drag_solve_mates_interactive(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                                 const InteractiveSolveFocus& focus) {
    const std::vector<SolverPart> parts = drag_solver_parts(assembly, entities);
    const std::vector<MateDef> mates = solver_mates(assembly);
    return solve_assembly_interactive(parts, mates, {}, focus);
}

AssemblySolveReport drag_solve_toward(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                      const ComponentId& component, const Vec3& target) {
    const std::vector<SolverPart> parts = drag_solver_parts(assembly, entities);
    const std::vector<MateDef> mates = solver_mates(assembly);
    return solve_assembly_for_commands(parts, mates, component, target);
}

bool apply_solved_placements(AssemblyDoc& assembly, const AssemblySolveReport& report) {
    bool changed = false;
    for (const auto& [id, placement] : report.placements) {
        const ComponentInstance* component = find_component(assembly, id);
        if (!component || component->fixed || !placement_moved(component->transform, placement)) continue;
        changed = set_component_transform(assembly, id, placement) || changed;
    }
    for (const auto& [id, poses] : group_flexible_poses(report)) {
        const ComponentInstance* component = find_component(assembly, id);
        if (!component || component->flexible_poses == poses) continue;
        changed = set_component_flexible_poses(assembly, id, poses) || changed;
    }
    return changed;
}

int solve_status_code(const AssemblySolveReport& report) {
    return std::visit(
        [](const auto& outcome) {
            using O = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<O, solve_outcome::NothingSolvable>) return -1;
            else if constexpr (std::is_same_v<O, solve_outcome::UnderConstrained>) return 0;
            else if constexpr (std::is_same_v<O, solve_outcome::FullyConstrained>) return 1;
            else if constexpr (std::is_same_v<O, solve_outcome::Inconsistent>) return 2;
            else static_assert(std::is_same_v<O, void>, "every outcome needs a status");
        },
        report.outcome);
}

std::uint64_t solve_free_dof(const AssemblySolveReport& report) {
    if (const auto* under = std::get_if<solve_outcome::UnderConstrained>(&report.outcome)) return under->remaining_dof;
    return 0;
}

std::optional<MateKind> first_compatible_mate_kind(MateEntityKind a, MateEntityKind b) {
    const auto round = [](MateEntityKind k) { return k == MateEntityKind::Axis || k == MateEntityKind::Cylinder; };
    if (round(a) && round(b)) return mate_kind::Concentric{};
    if ((a == MateEntityKind::Plane && b == MateEntityKind::Cylinder) ||
        (a == MateEntityKind::Cylinder && b == MateEntityKind::Plane))
        return mate_kind::Tangent{};
    if ((a == MateEntityKind::Plane && b == MateEntityKind::Axis) || (a == MateEntityKind::Axis && b == MateEntityKind::Plane))
        return mate_kind::Parallel{};
    return mate_kind::Coincident{};
}

std::string next_mate_name(const AssemblyDoc& assembly, const MateKind& kind) {
    static constexpr std::array<std::string_view, 15> kLabels{
        "Coincident", "Concentric", "Distance", "Angle", "Parallel", "Perpendicular", "Width", "Symmetric",
        "Tangent",    "Lock",       "Gear",     "Rack and Pinion", "Screw", "Hinge", "Slot"};
    static_assert(std::variant_size_v<MateKind> == kLabels.size(), "every mate kind needs a label");
    const std::string label(kLabels[kind.index()]);
    std::set<std::string> used;
    for (const MateDef& mate : assembly.mates) used.insert(mate.name);
    for (std::uint64_t n = 1;; ++n) {
        std::string name = label + std::to_string(n);
        if (!used.contains(name)) return name;
    }
}

}  // namespace cad::ui
