// The variable layout of a sketch, the scales and signed measures of a candidate vector, and
// the residual vector of a system (see sketch/solver_system.h).

#include "sketch/solver_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/fatal.h"
#include "sketch/entities.h"
#include "sketch/solver_evaluator.h"

namespace cad::sketch {

using detail::Evaluator;

// ---- variables and system ----------------------------------------------------------------

SolverSystem build_solver_system(const EntityMap& entities, const ConstraintMap& constraints) {
    SolverSystem s;
    s.entities = &entities;
    s.constraints = &constraints;
    std::size_t total = 0;
    for (const auto& [id, e] : entities) {
        // Fixed entities get no columns, so their geometry enters the system as constants. Columns
        // are dealt out in map order without gaps: free entities with 4 and 3 parameters start at
        // columns 0 and 4, and the total is 7.
        if (e.fixed) continue;
        const std::size_t count = parameter_count(e.geo);
        if (count == 0) continue;
        s.layout.push_back({id, total});
        total += count;
    }
    s.variable_count = total;
    return s;
}

// Appends each entity's parameters in layout order, which puts them at the entry's first_column
// because the layout has no gaps. The final size check stops a solve whose parameter counts and
// written values disagree.
Eigen::VectorXd initial_variables(const SolverSystem& system) {
    std::vector<double> values;
    values.reserve(system.variable_count);
    for (const LayoutEntry& le : system.layout) {
        auto it = system.entities->find(le.entity);
        if (it == system.entities->end()) fatal("no entry found for key");
        entity_parameters(it->second.geo, values);
    }
    if (values.size() != system.variable_count) fatal("initial variables do not match the layout");
    // The map only views the local buffer; the conversion to the return type copies the numbers
    // out before that buffer is destroyed.
    return Eigen::Map<const Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
}

EntityMap variable_layout(const SolverSystem& system, const Eigen::VectorXd& x) {
    EntityMap out = *system.entities;
    for (const LayoutEntry& le : system.layout) {
        auto it = out.find(le.entity);
        if (it == out.end()) fatal("layout id");
        const std::size_t count = it->second.fixed ? 0 : parameter_count(it->second.geo);
        // This has to come before the span is made, since a span over a raw pointer does not check
        // that the block lies inside x.
        if (le.first_column + count > static_cast<std::size_t>(x.size()))
            fatal("layout block runs past the variable vector");
        set_entity_parameters(it->second.geo, std::span<const double>(x.data() + le.first_column, count));
    }
    return out;
}

SolutionScales solution_scales(const SolverSystem& system, const Eigen::VectorXd& x) {
    double largest = 0.0;
    // NaN entries are skipped, but an infinite one makes `largest` infinite, and the isfinite
    // tests further down then discard it.
    for (Eigen::Index i = 0; i < x.size(); ++i)
        if (!std::isnan(x[i])) largest = std::max(largest, std::abs(x[i]));
    double smallest = std::numeric_limits<double>::infinity();
    // Zero and non-finite lengths are ignored, so a collapsed line cannot pull the smallest length
    // down to zero.
    auto consider = [&](double v) {
        if (std::isfinite(v) && v > 0.0) smallest = std::min(smallest, v);
    };
    // Each entity as x places it, in map order: the free ones one at a time from a copy of their
    // own geometry, rather than from a copy of the whole map. The layout lists them in map order.
    std::size_t next = 0;
    EntityGeo placed;
    for (const auto& [id, entity] : *system.entities) {
        const EntityGeo* geo = &entity.geo;
        // The map and the layout are walked together, `next` moving on only at a match. An entity
        // without a layout entry keeps its stored geometry. A layout in another order leaves
        // `next` stuck, which the check after the loop turns into a fatal error.
        if (next < system.layout.size() && system.layout[next].entity == id) {
            const std::size_t count = entity.fixed ? 0 : parameter_count(entity.geo);
            const std::size_t first = system.layout[next].first_column;
            if (first + count > static_cast<std::size_t>(x.size())) fatal("layout block runs past the variable vector");
            placed = entity.geo;
            set_entity_parameters(placed, std::span<const double>(x.data() + first, count));
            geo = &placed;
            ++next;
        }
        std::visit(
            [&](const auto& g) {
                using T = std::decay_t<decltype(g)>;
                if constexpr (std::is_same_v<T, Spline>) {
                    // The legs of the control polygon stand for the spline's size; fewer than two
                    // control points add nothing.
                    for (std::size_t i = 1; i < g.control.size(); ++i) consider(norm(g.control[i] - g.control[i - 1]));
                } else if constexpr (std::is_same_v<T, Circle>) consider(g.radius);
                else if constexpr (std::is_same_v<T, Text>) consider(g.height);
                else if constexpr (std::is_same_v<T, Ellipse>) consider(norm(g.major_axis)), consider(g.minor_radius);
                else if constexpr (std::is_same_v<T, Conic>) {
                    consider(norm(g.end - g.start));
                    consider(norm(g.control - g.start));
                    consider(norm(g.end - g.control));
                } else if constexpr (std::is_same_v<T, Line>) consider(norm(g.end - g.start));
                else if constexpr (std::is_same_v<T, Arc>) consider(norm(g.start - g.center));
            },
            *geo);
    }
    if (next != system.layout.size()) fatal("layout out of the entities' order");
    for (const auto& [id, c] : *system.constraints) {
        // A diameter is halved to compare with the radii taken above, so 10 counts as 5. Angles
        // are left out because they are not lengths, and signed values count by magnitude.
        if (const auto* v = std::get_if<Diameter>(&c)) consider(std::abs(v->value) / 2.0);
        else if (!std::holds_alternative<Angle>(c))
            if (auto value = dimension_value(c)) consider(std::abs(*value));
    }
    // The shortest usable length wins, then the largest variable, then 1, so the result is
    // positive and finite even for an empty sketch.
    double length = 1.0;
    if (std::isfinite(smallest)) length = smallest;
    else if (std::isfinite(largest) && largest != 0.0) length = largest;
    const double coordinate = std::isfinite(largest) && largest != 0.0 ? largest : length;
    SolutionScales out;
    // A line from (-10, 0) to (10, 0) has largest variable 10 but length 20, so the scale becomes
    // 20.
    out.scale = std::max(coordinate, length);
    // The floor stays within nine orders of magnitude of the scale: with scale 200, a shortest
    // length of 1e-8 is raised to 2e-7.
    out.length_floor = std::max(length, 1e-9 * out.scale);
    return out;
}

// ---- equations ---------------------------------------------------------------------------

Eigen::VectorXd constraint_equations(const SolverSystem& system, const Eigen::VectorXd& x,
                                     const std::optional<DragTarget>& drag, bool signed_form) {
    // The evaluator is built afresh on each call and takes the `drag` argument, which may differ
    // from system.drag.
    Evaluator ev(system, drag);
    return ev.residual(x, signed_form);
}

}  // namespace cad::sketch
