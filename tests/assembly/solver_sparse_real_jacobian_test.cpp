// The mate solver's sparse linear algebra on a real relation Jacobian in natural coordinates,
// against the dense path: the steps, the pseudo-inverse and the rank analysis, also with a row that
// depends on others only up to the differences' noise, whose singular value the factorisation
// alone would not place below the cut-off.

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <Eigen/Dense>

#include "assembly/solver_problem.h"
#include "assembly/solver_sparse.h"
#include "solver_sparse_reference.h"
#include "support/fixed_ids.h"
#include "support/sparse_jacobians.h"

namespace cad::solver {
namespace {

using cad::test::seeded_matrix;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// ---- a real relation Jacobian ------------------------------------------------------------------

// Three free components away from their solution: `a` on an axis of the ground (a slide and a turn
// left), `b` hung from `a` by a point (three turns left), `c` held at a distance from `b` by one
// plane pair and parallel to it. The finite-difference Jacobian in natural coordinates is nearly,
// not exactly, rank-deficient, as the solver's are.
class SolverSparseRealJacobian : public ::testing::Test {
protected:
    ComponentMap components;
    MateMap mates;
    AssemblyProblem problem;
    ParameterVector x;
    Matrix j;

    // `oriented`: the axis mate in its three-row form, whose third direction row depends on the
    // other two only up to the differences' noise.
    void build(bool oriented) {
        SolverComponent g = new_solver_component(), a = new_solver_component(), b = new_solver_component(),
                        c = new_solver_component();
        g.id = cad::test::fixed_id<ids::ComponentId>(1);
        a.id = cad::test::fixed_id<ids::ComponentId>(2);
        b.id = cad::test::fixed_id<ids::ComponentId>(3);
        c.id = cad::test::fixed_id<ids::ComponentId>(4);
        g.fixed = true;
        const auto gx = add_axis(g, {0, 0, 0}, {0, 0, 1});
        const auto ax = add_axis(a, {0.3, -0.2, 0}, {0.1, 0, 1});
        const auto ap = add_point(a, {4, 0, 1});
        const auto bp = add_point(b, {0, 0.5, 0});
        const auto bn = add_plane(b, {0, 0, 2}, {0, 0, 1});
        const auto cn = add_plane(c, {1, 1, 0}, {0.05, 0, 1});
        a.translation = {1, 2, 3};
        a.rotation = {0.05, -0.02, 0.1};
        b.translation = {5, 1, 2};
        b.rotation = {-0.1, 0.2, 0.03};
        c.translation = {7, -3, 9};
        c.rotation = {0.02, 0.01, -0.3};
        for (const SolverComponent* s : {&g, &a, &b, &c}) components.emplace(s->id, *s);
        using cad::test::fixed_id;
        if (oriented) mates.emplace(fixed_id<MateId>(1), mates::CoaxialOriented{ax, gx, false});
        else mates.emplace(fixed_id<MateId>(1), mates::Coaxial{ax, gx});
        mates.emplace(fixed_id<MateId>(2), mates::PointCoincident{bp, ap});
        mates.emplace(fixed_id<MateId>(3), mates::Distance{{MateSideKind::Plane, cn}, {MateSideKind::Plane, bn}, 6.0});
        mates.emplace(fixed_id<MateId>(4), mates::Parallel{{MateSideKind::Plane, cn}, {MateSideKind::Plane, bn}});
        problem = build_assembly_problem(components, mates);
        x = initial_parameters(problem);
        j = assembly_jacobian(problem, x);
    }

    Matrix natural(double factor) const {
        std::set<TypedEntityRef> entities;
        for (const auto& [id, mate] : mates) mate_entity_refs(mate, entities);
        const std::vector<ComponentAnchor> anchors = component_mate_anchors(problem.layout, components, entities);
        return jacobian_to_natural(component_frames(problem.layout, anchors, x, factor), j);
    }
};

TEST_F(SolverSparseRealJacobian, StepsMatchTheDensePath) {
    build(false);
    const VectorXd r = assembly_residual_vector(problem, components, true);
    for (const auto& [factor, form] : {std::pair{1000.0, DampingForm::Scaled}, std::pair{1.0, DampingForm::Additive}}) {
        SCOPED_TRACE(factor);
        const Matrix jn = natural(factor);
        SparseDampedStep step;
        ASSERT_TRUE(step.compute(to_sparse(jn)));
        for (const double lambda : {1e-4, 1.0}) {
            const std::optional<VectorXd> got = step.step(r, form, lambda);
            ASSERT_TRUE(got);
            EXPECT_LT(relative_difference(*got, reference_damped_step(jn, r, form, lambda)), 1e-9);
        }
        const double top = sigma_max(dense_svd(jn));
        SparsePseudoInverse pinv;
        ASSERT_TRUE(pinv.compute(to_sparse(jn), 1e-12 * top));
        EXPECT_LT(relative_difference(pinv.solve(r), reference_pseudo_inverse(jn, r, 1e-12 * top)), 1e-9);
        const double tau = std::max(1e-8 * top, 1e-14);
        ASSERT_TRUE(pinv.compute(to_sparse(jn), tau));
        const MatrixXd pull = seeded_matrix(jn.cols(), 3, 5);
        EXPECT_LT((pinv.project_to_null_space(pull) - reference_null_projection(jn, pull, tau)).norm(),
                  1e-9 * pull.norm());
    }
}

TEST_F(SolverSparseRealJacobian, RankAnalysisMatchesTheDensePath) {
    build(false);
    std::vector<std::uint64_t> columns;
    for (const LayoutEntry& e : problem.layout) columns.push_back(e.column);
    expect_rank_analysis_matches(j, columns);
}

// With a row that depends on others up to the differences' noise, one singular value (3e-13 of
// the largest) lies just below the steps' cut-off, while the factorisation's remainder for it
// lies above: the direction is found by the inverse iteration and left out, as the dense path
// leaves it out. Kept, it would dominate the minimum-norm correction.
TEST_F(SolverSparseRealJacobian, NoiseLevelDependenceIsLeftOutAsTheDensePathDoes) {
    build(true);
    const VectorXd r = assembly_residual_vector(problem, components, true);
    const Matrix jn = natural(1000.0);
    const DenseSvd dense = dense_svd(jn);
    const double cut = 1e-12 * sigma_max(dense);
    ASSERT_LT(dense.sigma[dense.sigma.size() - 1], cut);
    SparseDampedStep step;
    ASSERT_TRUE(step.compute(to_sparse(jn)));
    const std::optional<VectorXd> got = step.step(r, DampingForm::Scaled, 1e-4);
    ASSERT_TRUE(got);
    EXPECT_LT(relative_difference(*got, reference_damped_step(jn, r, DampingForm::Scaled, 1e-4)), 1e-9);
    SparsePseudoInverse pinv;
    ASSERT_TRUE(pinv.compute(to_sparse(jn), cut));
    EXPECT_EQ(pinv.rank(), dense.sigma.size() - 1);
    EXPECT_LT(relative_difference(pinv.solve(r), reference_pseudo_inverse(jn, r, cut)), 1e-9);
    const MatrixXd pull = seeded_matrix(jn.cols(), 3, 5);
    EXPECT_LT((pinv.project_to_null_space(pull) - reference_null_projection(jn, pull, cut)).norm(), 1e-9 * pull.norm());
}

}  // namespace
}  // namespace cad::solver
