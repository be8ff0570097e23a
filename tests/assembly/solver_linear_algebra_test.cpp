// The solver's linear algebra: the decomposition (factors exactly as asked, values largest first,
// none for non-finite entries), the order of singular directions under the total order, the
// freedoms left per component by real relation Jacobians, the row weights and matrix columns.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "assembly/solver_problem.h"
#include "solver_test_support.h"
#include "support/fixed_ids.h"
#include "support/solver_rows.h"
#include "support/special_values.h"

namespace cad::solver {
namespace {

using test::matrix_columns;

using test::component;
using test::mate_id;

using cad::test::kNaN;

Matrix sample(Eigen::Index rows, Eigen::Index cols) {
    Matrix m(rows, cols);
    for (Eigen::Index i = 0; i < rows; ++i)
        for (Eigen::Index j = 0; j < cols; ++j) m(i, j) = std::cos(0.3 + 1.7 * i + 0.9 * j * j);
    return m;
}

TEST(SolverSvd, FactorsAsAskedAndValuesLargestFirst) {
    for (const auto& [rows, cols] : {std::pair{5, 3}, std::pair{3, 7}, std::pair{40, 30}}) {
        const Matrix m = sample(rows, cols);
        const SingularValueDecomposition svd = singular_value_decomposition(m, true, true);
        const Eigen::Index s = std::min(rows, cols);
        ASSERT_EQ(svd.singular_values.size(), s);
        ASSERT_TRUE(svd.u && svd.v_t);
        EXPECT_EQ(svd.u->rows(), rows);
        EXPECT_EQ(svd.u->cols(), s);
        EXPECT_EQ(svd.v_t->rows(), s);
        EXPECT_EQ(svd.v_t->cols(), cols);
        for (Eigen::Index i = 1; i < s; ++i) EXPECT_GE(svd.singular_values[i - 1], svd.singular_values[i]);
        EXPECT_TRUE((*svd.u * svd.singular_values.asDiagonal() * *svd.v_t).isApprox(m, 1e-12));

        const SingularValueDecomposition only_u = singular_value_decomposition(m, true, false);
        EXPECT_TRUE(only_u.u && !only_u.v_t);
        const SingularValueDecomposition only_v = singular_value_decomposition(m, false, true);
        EXPECT_TRUE(!only_v.u && only_v.v_t);
        const SingularValueDecomposition values = singular_value_decomposition(m, false, false);
        EXPECT_TRUE(!values.u && !values.v_t);
        EXPECT_TRUE(values.singular_values.isApprox(svd.singular_values, 1e-12));
    }
    Matrix bad = sample(4, 4);
    bad(2, 1) = kNaN;
    const SingularValueDecomposition failed = singular_value_decomposition(bad, true, true);
    EXPECT_FALSE(failed.u);
    EXPECT_FALSE(failed.v_t);
    bad(2, 1) = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(singular_value_decomposition(bad, true, true).v_t);
}

TEST(SolverSvd, OrderUnderTheTotalOrder) {
    struct Case {
        std::vector<double> values;
        std::vector<std::uint64_t> order;
    };
    const double neg_nan = -std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{3, 1, 3, 2}, {0, 2, 3, 1}},
        {{1, kNaN, 2}, {1, 2, 0}},
        {{0.0, -0.0, neg_nan, -1}, {0, 1, 3, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const Eigen::VectorXd v = Eigen::Map<const Eigen::VectorXd>(c.values.data(), c.values.size());
        EXPECT_EQ(singular_value_order(v), c.order);
    }
}

// Real relation Jacobians: `a` locked to the ground, `b` and `c` joined by coincident points, `d`
// touched by nothing.
class SolverFreedoms : public ::testing::Test {
protected:
    ComponentMap components;
    MateMap mates;
    AssemblyProblem problem;
    Matrix jacobian;
    SolverComponent g = component(1, true), a = component(2), b = component(3), c = component(4), d = component(5);

    void SetUp() override {
        const auto pb = add_point(b, {1, 0, 0});
        const auto pc = add_point(c, {0, 2, 0});
        b.translation = {0, 0, 0};
        c.translation = {1, -2, 0};
        for (const SolverComponent* s : {&g, &a, &b, &c, &d}) components.emplace(s->id, *s);
        mates.emplace(mate_id(1), mates::Lock{g.id, a.id, kIdentityRotation, {}});
        mates.emplace(mate_id(2), mates::PointCoincident{pb, pc});
        problem = build_assembly_problem(components, mates);
        jacobian = assembly_jacobian(problem, initial_parameters(problem));
    }

    std::map<ids::ComponentId, std::uint64_t> expected(std::uint64_t na, std::uint64_t nb, std::uint64_t nc,
                                                       std::uint64_t nd) const {
        return {{a.id, na}, {b.id, nb}, {c.id, nc}, {d.id, nd}};
    }
};

TEST_F(SolverFreedoms, RemainingFreedomsPerComponent) {
    const SingularValueDecomposition svd = singular_value_decomposition(jacobian, true, true);
    ASSERT_EQ(svd.singular_values.size(), 9);
    EXPECT_GT(svd.singular_values[8], 1e-6);  // rank 9: six lock rows, three point rows
    // A part locked to the ground keeps nothing; the joined pair keep six each, because every
    // constrained direction also moves the other part; the untouched part keeps six.
    EXPECT_EQ(remaining_dof_per_component(problem.layout, svd, 9), expected(0, 6, 6, 6));
    EXPECT_EQ(remaining_dof_per_component(problem.layout, svd, 100), expected(0, 6, 6, 6));
    EXPECT_EQ(remaining_dof_per_component(problem.layout, svd, 0), expected(6, 6, 6, 6));

    SingularValueDecomposition without_v = svd;
    without_v.v_t.reset();
    EXPECT_TRUE(remaining_dof_per_component(problem.layout, without_v, 9).empty());
    EXPECT_TRUE(remaining_dof_per_component({}, svd, 9).empty());
}

TEST_F(SolverFreedoms, PartlyLockedComponent) {
    // Only the lock's three translation rows count as constrained: three turns stay free.
    const Matrix rows = jacobian.topRows(3);
    const SingularValueDecomposition svd = singular_value_decomposition(rows, false, true);
    const auto dof = remaining_dof_per_component(problem.layout, svd, 3);
    EXPECT_EQ(dof.at(a.id), 3u);
    EXPECT_EQ(dof.at(b.id), 6u);
}

TEST_F(SolverFreedoms, RowWeights) {
    // Lock rows 0-2 move a's translation; rows 3-5 only its rotation; rows 6-8 the points.
    EXPECT_EQ(jacobian_row_weights(problem, jacobian, 0, 9, 50), (std::vector<double>{1, 1, 1, 50, 50, 50, 1, 1, 1}));
    EXPECT_TRUE(jacobian_row_weights(problem, jacobian, 4, 4, 50).empty());
    EXPECT_TRUE(jacobian_row_weights(problem, jacobian, 5, 2, 50).empty());
    Matrix with_nan = jacobian;
    with_nan(4, 13) = kNaN;  // c's y translation
    EXPECT_EQ(jacobian_row_weights(problem, with_nan, 3, 6, 50), (std::vector<double>{50, 1, 50}));

    const MateMap none;
    const ComponentMap fixed_only{{g.id, g}};
    const AssemblyProblem empty = build_assembly_problem(fixed_only, none);
    EXPECT_EQ(jacobian_row_weights(empty, Matrix(0, 0), 0, 3, 7), (std::vector<double>{7, 7, 7}));
}

TEST(SolverMatrices, ColumnsAsVectors) {
    const Matrix m = sample(3, 4);
    const std::vector<Eigen::VectorXd> cols = matrix_columns(m, 1, 3);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0], m.col(1));
    EXPECT_EQ(cols[1], m.col(2));
    EXPECT_TRUE(matrix_columns(m, 2, 2).empty());
    EXPECT_EQ(matrix_columns(m, 0, 4).size(), 4u);
}

}  // namespace
}  // namespace cad::solver
