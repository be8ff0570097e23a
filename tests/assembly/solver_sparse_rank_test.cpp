// The mate solver's sparse rank analysis against the dense singular value decomposition (and the
// dense path's count of free directions), on small seeded matrices and chains long enough for the
// sparse factorisation: rank, orthonormal left-null basis, the null projector's 6 × 6 blocks and
// their free-direction counts, and the redundancy of relation groups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <Eigen/Dense>

#include "assembly/solver_sparse.h"
#include "solver_sparse_reference.h"
#include "support/sparse_jacobians.h"

namespace cad::solver {
namespace {

using cad::test::chain_jacobian;
using cad::test::seeded_matrix;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// ---- rank analysis ----------------------------------------------------------------------------

TEST(SolverSparse, RankAnalysisMatchesTheDenseDecomposition) {
    std::vector<Named> cases = small_matrices();
    // Chains of more columns than a dense block takes: fully held with redundant rows, and held
    // by four rows a link (two free directions per component, shared along the chain).
    cases.emplace_back("long chain, twelve rows a link", MatrixXd(chain_jacobian(12, 12, 41)));
    cases.emplace_back("long chain, four rows a link", MatrixXd(chain_jacobian(12, 4, 42)));
    MatrixXd long_with_loose(72 + 8, 72 + 12);
    long_with_loose.setZero();
    long_with_loose.topLeftCorner(72, 72) = MatrixXd(chain_jacobian(12, 6, 43));
    long_with_loose.block(72, 72, 8, 6) = seeded_matrix(8, 6, 44);  // a small separate group
    cases.emplace_back("long chain beside a small group and an untouched component", long_with_loose);
    // A chain whose components each read one column as half another: a null direction inside
    // each component, set aside with a coefficient of order one.
    MatrixXd repeated = MatrixXd(chain_jacobian(14, 5, 46));
    for (Eigen::Index c = 0; c < repeated.cols(); c += 6) {
        const Eigen::Index j = c / 6 % 6;
        repeated.col(c + j) = 0.5 * repeated.col(c + (j + 1) % 6);
    }
    cases.emplace_back("long chain with a repeated column a link", repeated);
    // Links shrunk or grown: the columns set aside are then combinations of the kept ones with
    // coefficients up to 1e7, which the orthonormalisation of the null space must survive. At
    // 1e-6 the smallest singular value (4.5e-7) lies just above the threshold (3.9e-7) while the
    // threshold factorisation sets a column aside: the singular values must decide the rank.
    for (const double shrink : {1e3, 1.0, 1e-1, 1e-3, 1e-4, 1e-6}) {
        MatrixXd scaled = MatrixXd(chain_jacobian(14, 4, 45));
        for (Eigen::Index c = 6; c < scaled.cols(); c += 12) scaled.middleCols(c, 6) *= shrink;
        cases.push_back({"long chain, every other link scaled by " + std::to_string(shrink), scaled});
    }
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        expect_rank_analysis_matches(c.m, component_columns(c.m.cols()));
    }
}

TEST(SolverSparse, APivotBetweenTheBoundsOnTheLargestValueIsDecidedByTheValue) {
    // Every column reads every row, so σ_max (8.2) lies far above every row and column norm
    // (1.4): the bounds on it leave a wide band of thresholds. One column repeats another but for
    // `gap` on its own row, a pivot inside that band: below the exact threshold (8.2e-7) the pair
    // is dependent, which a threshold from the lower bound would miss; above it, independent,
    // which one from the upper bound would miss.
    for (const double gap : {5e-7, 1.2e-6}) {
        SCOPED_TRACE(gap);
        MatrixXd a = MatrixXd::Identity(72, 72) + 0.1 * MatrixXd::Ones(72, 72);
        a.col(40) = a.col(39);
        a(40, 40) += gap;
        const std::vector<std::uint64_t> columns = component_columns(a.cols());
        const ReferenceRank want = reference_rank(a, columns);
        EXPECT_EQ(want.rank, gap < 8e-7 ? 71u : 72u);
        const std::optional<ActiveRowRank> got = sparse_active_row_rank(to_sparse(a), columns, true);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->rank, want.rank);
        EXPECT_EQ(static_cast<std::uint64_t>(got->left_null_basis.cols()), 72 - want.rank);
        ASSERT_EQ(got->null_projector_blocks.size(), columns.size());
        std::vector<std::uint64_t> free;
        for (const SixBySix& p : got->null_projector_blocks) free.push_back(free_direction_count(p));
        std::vector<std::uint64_t> want_free(columns.size(), 0);
        if (want.rank < 72) want_free[6] = 1;  // columns 39 and 40 lie in the seventh component
        EXPECT_EQ(free, want_free);
    }
}

TEST(SolverSparse, FreeDirectionsOfKnownConfigurations) {
    struct Case {
        std::string name;
        MatrixXd a;
        std::vector<std::uint64_t> want;  // per component
    };
    // A component held only in translation: its three rotation directions stay free.
    MatrixXd translation_only = MatrixXd::Zero(3, 6);
    translation_only.leftCols(3) = MatrixXd::Identity(3, 3);
    // Two components joined by point coincidence only: every constrained direction moves both,
    // so neither loses a free direction of its own.
    MatrixXd coincident = MatrixXd::Zero(3, 12);
    coincident.block(0, 0, 3, 3) = MatrixXd::Identity(3, 3);
    coincident.block(0, 6, 3, 3) = -MatrixXd::Identity(3, 3);
    const std::vector<Case> cases{
        {"translation only", translation_only, {3}},
        {"coincident points", coincident, {6, 6}},
        {"fully held, untouched neighbour", block_diagonal_with_untouched_component(), {0, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ActiveRowRank> got =
            sparse_active_row_rank(to_sparse(c.a), component_columns(c.a.cols()), false);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->left_null_basis.cols(), 0);
        std::vector<std::uint64_t> free;
        for (const SixBySix& p : got->null_projector_blocks) free.push_back(free_direction_count(p));
        EXPECT_EQ(free, c.want);
    }
}

// ---- redundant relation groups ----------------------------------------------------------------

std::vector<std::uint64_t> rows_from(std::uint64_t first, std::uint64_t count) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t k = 0; k < count; ++k) out.push_back(first + k);
    return out;
}

TEST(SolverSparse, RedundantGroupsAddNothingToTheRank) {
    // Three planes of one component made coincident with three perpendicular planes of a fixed
    // one: per mate a direction condition of three rows (rank two) and a distance row. Twelve
    // rows of rank six, yet no mate is redundant: each one alone holds a translation.
    MatrixXd origin = MatrixXd::Zero(12, 6);
    for (int k = 0; k < 3; ++k) {
        Eigen::Matrix3d cross;
        const Eigen::Vector3d e = Eigen::Vector3d::Unit(k);
        cross << 0, -e.z(), e.y(), e.z(), 0, -e.x(), -e.y(), e.x(), 0;
        origin.block(4 * k, 3, 3, 3) = cross;
        origin(4 * k + 3, k) = 1.0;
    }
    const std::vector<std::vector<std::uint64_t>> origin_groups{rows_from(0, 4), rows_from(4, 4), rows_from(8, 4)};

    // The same distance twice, beside an independent row: the two copies are each redundant.
    MatrixXd twice = MatrixXd::Zero(3, 6);
    twice(0, 2) = twice(1, 2) = 1.0;
    twice(2, 0) = 1.0;
    const std::vector<std::vector<std::uint64_t>> twice_groups{{0}, {1}, {2}};

    // A chain whose third link is repeated, one group per link: exactly the two copies are
    // redundant. Long enough for the sparse factorisation.
    const MatrixXd chain = MatrixXd(chain_jacobian(12, 6, 51));
    const MatrixXd chain_twice = with_rows_repeated(chain, {12, 13, 14, 15, 16, 17});
    std::vector<std::vector<std::uint64_t>> chain_groups;
    for (std::uint64_t link = 0; link < 12; ++link) chain_groups.push_back(rows_from(6 * link, 6));
    chain_groups.push_back(rows_from(72, 6));
    std::vector<bool> chain_want(13, false);
    chain_want[2] = chain_want[12] = true;

    struct Case {
        std::string name;
        MatrixXd a;
        std::vector<std::vector<std::uint64_t>> groups;
        std::vector<bool> want;
    };
    const std::vector<Case> cases{
        {"origin mates", origin, origin_groups, {false, false, false}},
        {"a distance twice", twice, twice_groups, {true, true, false}},
        {"a chain link twice", chain_twice, chain_groups, chain_want},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ActiveRowRank> sparse = sparse_active_row_rank(to_sparse(c.a), {}, true);
        ASSERT_TRUE(sparse);
        EXPECT_EQ(redundant_groups(sparse->left_null_basis, c.groups), c.want);
        // The dense basis, another basis of the same space, answers alike.
        const std::vector<VectorXd> dense = reference_rank(c.a, {}).left_null;
        MatrixXd columns(c.a.rows(), static_cast<Eigen::Index>(dense.size()));
        for (std::size_t k = 0; k < dense.size(); ++k) columns.col(static_cast<Eigen::Index>(k)) = dense[k];
        EXPECT_EQ(redundant_groups(to_sparse(columns), c.groups), c.want);
    }
    EXPECT_FALSE(group_is_redundant(MatrixXd(0, 0)));  // a group without active rows
}

}  // namespace
}  // namespace cad::solver
