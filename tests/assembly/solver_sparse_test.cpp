// The solver's sparse linear algebra against the dense singular value decomposition that it
// stands in for (the solver's own facility, and its count of free directions), on small seeded matrices of every shape
// that matters: tall and wide of full rank, rank-deficient, with duplicated rows, block-diagonal with several
// independent groups and an untouched component, and a chain long enough for the sparse factorisation of the rank
// analysis. Covered: the largest singular value; the damped least-squares step in both damping
// forms (the rank-deficient cases are where rounding would otherwise leave a component in the
// directions the cut-off excludes) and the reuse of its symbolic analysis; the minimum-norm
// correction; the null-space projection; the rank analysis (rank, orthonormal left-null basis,
// the null projector's 6 × 6 blocks and their free-direction counts) and the redundancy of
// relation groups; non-finite and empty matrices; and a real relation Jacobian in natural
// coordinates, also with a row that depends on others only up to the differences' noise, whose
// singular value the factorisation alone would not place below the cut-off.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include "assembly/solver_problem.h"
#include "assembly/solver_sparse.h"
#include "support/fixed_ids.h"
#include "support/sparse_jacobians.h"

namespace cad::solver {
namespace {

using cad::test::chain_jacobian;
using cad::test::seeded_matrix;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// ---- the dense reference ----------------------------------------------------------------------

struct DenseSvd {
    VectorXd sigma;
    MatrixXd u, v;  // thin
};

DenseSvd dense_svd(const MatrixXd& m) {
    const SingularValueDecomposition svd = singular_value_decomposition(m, true, true);
    if (!svd.u || !svd.v_t) ADD_FAILURE() << "the dense decomposition failed";
    return {svd.singular_values, svd.u.value_or(MatrixXd()), svd.v_t.value_or(MatrixXd()).transpose()};
}

double sigma_max(const DenseSvd& s) { return s.sigma.size() ? s.sigma[0] : 0.0; }

VectorXd reference_damped_step(const MatrixXd& jn, const VectorXd& r, DampingForm form, double lambda) {
    const DenseSvd s = dense_svd(jn);
    const double top = sigma_max(s);
    VectorXd delta = VectorXd::Zero(jn.cols());
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i) {
        const double si = s.sigma[i];
        if (!(si > 1e-12 * top)) continue;
        const double beta = s.u.col(i).dot(r);
        const double floor = 1e-7 * top;
        const double d = form == DampingForm::Additive ? lambda + si * si : (si * si + floor * floor) * (1 + lambda);
        delta += si * beta / d * s.v.col(i);
    }
    return delta;
}

VectorXd reference_pseudo_inverse(const MatrixXd& jn, const VectorXd& w, double cut) {
    const DenseSvd s = dense_svd(jn);
    VectorXd delta = VectorXd::Zero(jn.cols());
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] > cut) delta += s.u.col(i).dot(w) / s.sigma[i] * s.v.col(i);
    return delta;
}

MatrixXd reference_null_projection(const MatrixXd& jn, const MatrixXd& x, double tau) {
    const DenseSvd s = dense_svd(jn);
    MatrixXd out = x;
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] > tau) out -= s.v.col(i) * (s.v.col(i).transpose() * x);
    return out;
}

// Rank, left-null projector N Nᵀ (from U and the completion by unit vectors) and the null
// projector's block per component (I − Σ_{i < rank} w_i w_iᵀ), as the dense rank analysis forms them.
struct ReferenceRank {
    std::uint64_t rank = 0;
    // How closely another decomposition can give the same subspaces: rounding over the gap
    // between the kept singular values and the dropped ones (about ε σ_max / σ_rank).
    double subspace_accuracy = 1e-9;
    std::vector<VectorXd> left_null;
    std::vector<SixBySix> blocks;
};

ReferenceRank reference_rank(const MatrixXd& a, const std::vector<std::uint64_t>& columns) {
    const DenseSvd s = dense_svd(a);
    const double tol = 1e-7 * std::max(1.0, sigma_max(s));
    ReferenceRank out;
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] > tol) ++out.rank;
    if (out.rank > 0)
        out.subspace_accuracy = std::max(1e-9, 10 * std::numeric_limits<double>::epsilon() * sigma_max(s) /
                                                   s.sigma[static_cast<Eigen::Index>(out.rank) - 1]);
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] <= tol) out.left_null.push_back(s.u.col(i));
    std::vector<VectorXd> basis;
    for (Eigen::Index i = 0; i < s.u.cols(); ++i) basis.push_back(s.u.col(i));
    for (Eigen::Index e = 0; e < a.rows() && static_cast<Eigen::Index>(basis.size()) < a.rows(); ++e) {
        VectorXd y = VectorXd::Unit(a.rows(), e);
        for (const VectorXd& b : basis) y -= b.dot(y) * b;
        if (y.norm() > 1e-8) {
            y.normalize();
            basis.push_back(y);
            out.left_null.push_back(y);
        }
    }
    for (const std::uint64_t c : columns) {
        SixBySix p = SixBySix::Identity();
        for (std::uint64_t i = 0; i < out.rank; ++i) {
            const VectorXd w = s.v.col(static_cast<Eigen::Index>(i)).segment(static_cast<Eigen::Index>(c), 6);
            p -= w * w.transpose();
        }
        out.blocks.push_back(p);
    }
    return out;
}

MatrixXd projector(const std::vector<VectorXd>& basis, Eigen::Index rows) {
    MatrixXd p = MatrixXd::Zero(rows, rows);
    for (const VectorXd& y : basis) p += y * y.transpose();
    return p;
}

double relative_difference(const MatrixXd& got, const MatrixXd& want) {
    return (got - want).norm() / std::max(want.norm(), 1e-300);
}

// ---- the matrices -----------------------------------------------------------------------------

MatrixXd with_rows_repeated(const MatrixXd& m, const std::vector<Eigen::Index>& rows) {
    MatrixXd out(m.rows() + static_cast<Eigen::Index>(rows.size()), m.cols());
    out.topRows(m.rows()) = m;
    for (std::size_t k = 0; k < rows.size(); ++k) out.row(m.rows() + static_cast<Eigen::Index>(k)) = m.row(rows[k]);
    return out;
}

// Three components: the first two each held by their own rows, the third touched by nothing.
MatrixXd block_diagonal_with_untouched_component() {
    MatrixXd m = MatrixXd::Zero(13, 18);
    m.block(0, 0, 8, 6) = seeded_matrix(8, 6, 31);
    m.block(8, 6, 5, 6) = 40.0 * seeded_matrix(5, 6, 32);  // its own scale, fewer rows than columns
    return m;
}

struct Named {
    std::string name;
    MatrixXd m;
};

std::vector<Named> small_matrices() {
    const MatrixXd wide = seeded_matrix(5, 12, 5);
    return {
        {"tall full rank", seeded_matrix(14, 8, 1)},
        {"wide full rank", wide},
        {"rank four of nine", seeded_matrix(12, 4, 2) * seeded_matrix(4, 9, 3)},
        {"duplicated rows", with_rows_repeated(seeded_matrix(5, 8, 4), {0, 2, 2})},
        {"scaled rank-deficient", 250.0 * seeded_matrix(10, 3, 6) * seeded_matrix(3, 12, 7)},
        {"block diagonal, untouched component", block_diagonal_with_untouched_component()},
        {"chain", MatrixXd(chain_jacobian(4, 5, 9))},
    };
}

// ---- largest singular value -------------------------------------------------------------------

TEST(SolverSparse, LargestSingularValueMatchesTheDecomposition) {
    std::vector<Named> cases = small_matrices();
    cases.push_back({"long chain", MatrixXd(chain_jacobian(40, 12, 11))});
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        const double want = sigma_max(dense_svd(c.m));
        EXPECT_NEAR(sparse_largest_singular_value(to_sparse(c.m)), want, 1e-9 * want);
    }
    EXPECT_EQ(sparse_largest_singular_value(SparseMatrix(4, 3)), 0.0);
}

// ---- damped step ------------------------------------------------------------------------------

TEST(SolverSparse, DampedStepMatchesTheSingularValueFormula) {
    for (const Named& c : small_matrices())
        for (const DampingForm form : {DampingForm::Additive, DampingForm::Scaled})
            for (const double lambda : {1e-4, 0.3, 50.0}) {
                SCOPED_TRACE(c.name + (form == DampingForm::Additive ? " additive " : " scaled ") +
                             std::to_string(lambda));
                const VectorXd r = seeded_matrix(c.m.rows(), 1, 77).col(0);
                SparseDampedStep step;
                ASSERT_TRUE(step.compute(to_sparse(c.m)));
                const std::optional<VectorXd> got = step.step(r, form, lambda);
                ASSERT_TRUE(got);
                EXPECT_LT(relative_difference(*got, reference_damped_step(c.m, r, form, lambda)), 1e-9);
            }
}

TEST(SolverSparse, DampedStepKeepsItsAnalysisWhileThePatternHolds) {
    const MatrixXd a = MatrixXd(chain_jacobian(5, 7, 21));
    const MatrixXd b = MatrixXd(chain_jacobian(5, 7, 22));  // same pattern, other numbers
    const VectorXd r = seeded_matrix(a.rows(), 1, 3).col(0);
    SparseDampedStep step;
    ASSERT_TRUE(step.compute(to_sparse(a)));
    ASSERT_TRUE(step.step(r, DampingForm::Additive, 1e-3));
    ASSERT_TRUE(step.step(r, DampingForm::Additive, 1e-2));  // a rejected pass: the same Jacobian
    ASSERT_TRUE(step.compute(to_sparse(b)));
    const std::optional<VectorXd> second = step.step(r, DampingForm::Scaled, 2.0);
    ASSERT_TRUE(second);
    EXPECT_EQ(step.analyses(), 1u);
    EXPECT_LT(relative_difference(*second, reference_damped_step(b, r, DampingForm::Scaled, 2.0)), 1e-9);

    // A column of the new Jacobian loses its entries: the pattern changes.
    MatrixXd c = b;
    c.col(4).setZero();
    ASSERT_TRUE(step.compute(to_sparse(c)));
    const std::optional<VectorXd> third = step.step(r, DampingForm::Scaled, 2.0);
    ASSERT_TRUE(third);
    EXPECT_EQ(step.analyses(), 2u);
    EXPECT_LT(relative_difference(*third, reference_damped_step(c, r, DampingForm::Scaled, 2.0)), 1e-9);
    EXPECT_EQ((*third)[4], 0.0);
}

// ---- pseudo-inverse and projection ------------------------------------------------------------

TEST(SolverSparse, MinimumNormCorrectionMatchesThePseudoInverse) {
    for (const Named& c : small_matrices()) {
        SCOPED_TRACE(c.name);
        const double cut = 1e-12 * sigma_max(dense_svd(c.m));
        // A right-hand side with a part outside the column space, as w = r − Jn d has.
        const VectorXd w = seeded_matrix(c.m.rows(), 1, 78).col(0);
        SparsePseudoInverse pinv;
        ASSERT_TRUE(pinv.compute(to_sparse(c.m), cut));
        const VectorXd want = reference_pseudo_inverse(c.m, w, cut);
        EXPECT_LT(relative_difference(pinv.solve(w), want), 1e-9);
        EXPECT_EQ(pinv.rank(), Eigen::FullPivLU<MatrixXd>(c.m).rank());
    }
}

TEST(SolverSparse, NullSpaceProjectionMatchesTheRowSpaceBasis) {
    for (const Named& c : small_matrices()) {
        SCOPED_TRACE(c.name);
        const double tau = std::max(1e-8 * sigma_max(dense_svd(c.m)), 1e-14);
        const MatrixXd x = seeded_matrix(c.m.cols(), 3, 79);
        SparsePseudoInverse pinv;
        ASSERT_TRUE(pinv.compute(to_sparse(c.m), tau));
        const MatrixXd want = reference_null_projection(c.m, x, tau);
        const MatrixXd null_part = pinv.project_to_null_space(x);
        EXPECT_LT((null_part - want).norm(), 1e-9 * x.norm());
        EXPECT_LT(relative_difference(null_part + pinv.project_to_row_space(x), x), 1e-12);
    }
}

// The drag's cut-off 1e-8 σ_max from bounds on σ_max (8.2): a column repeating another but
// for `gap` on its own row gives a direction of about that size. Far from the band of cut-offs
// between the bounds' (1.4e-8 to 8.2e-8), a pseudo-inverse made with the lower bound's cut-off
// settles and answers as the exact cut-off's; inside it, it must not settle.
TEST(SolverSparse, PseudoInverseSettlesOnlyAwayFromTheBandOfCutOffs) {
    struct Case {
        double gap;
        bool settles;
    };
    for (const Case c : {Case{1e-3, true}, Case{4e-8, false}, Case{1e-12, true}}) {
        SCOPED_TRACE(c.gap);
        MatrixXd a = MatrixXd::Identity(72, 72) + 0.1 * MatrixXd::Ones(72, 72);
        a.col(40) = a.col(39);
        a(40, 40) += c.gap;
        const SparseMatrix m = to_sparse(a);
        const double exact_cut = 1e-8 * sigma_max(dense_svd(a));
        const double low_cut = 1e-8 * 1.4, high_cut = 1e-8 * 8.3;
        SparsePseudoInverse bounded, exact;
        ASSERT_TRUE(bounded.compute(m, low_cut, nullptr, high_cut));
        ASSERT_TRUE(exact.compute(m, exact_cut));
        EXPECT_EQ(bounded.settled(), c.settles);
        if (!c.settles) {
            EXPECT_NE(bounded.rank(), exact.rank());  // the lower cut-off keeps the direction
            continue;
        }
        EXPECT_EQ(bounded.rank(), exact.rank());
        const VectorXd w = seeded_matrix(72, 1, 80).col(0);
        EXPECT_EQ(bounded.solve(w), exact.solve(w));
        const MatrixXd x = seeded_matrix(72, 3, 81);
        EXPECT_EQ(bounded.project_to_null_space(x), exact.project_to_null_space(x));
    }
}

// The steps of a drag: Jacobians of one pattern with new values, then one with another
// pattern. A shared analysis must answer as a pseudo-inverse of its own does.
TEST(SolverSparse, SharedNormalAnalysisAnswersAsAFreshOne) {
    const SparseMatrix wide = chain_jacobian(12, 5, 51);  // fewer rows than columns
    const SparseMatrix tall = chain_jacobian(12, 8, 52);
    SparseMatrix wider = wide;
    wider.coeffRef(3, 40) = 0.25;  // a new entry: a new pattern
    std::vector<SparseMatrix> sequence{wide, 1.5 * wide, 0.5 * wide, wider, tall};
    NormalMatrixAnalysis analysis;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        SCOPED_TRACE("Jacobian " + std::to_string(i));
        SparseMatrix m = sequence[i];
        m.makeCompressed();
        SparsePseudoInverse shared, fresh;
        ASSERT_TRUE(shared.compute(m, 1e-12, &analysis));
        ASSERT_TRUE(fresh.compute(m, 1e-12));
        const VectorXd w = seeded_matrix(m.rows(), 1, 53).col(0);
        const MatrixXd x = seeded_matrix(m.cols(), 3, 54);
        EXPECT_EQ(shared.rank(), fresh.rank());
        EXPECT_LT(relative_difference(shared.solve(w), fresh.solve(w)), 1e-12);
        EXPECT_LT((shared.project_to_null_space(x) - fresh.project_to_null_space(x)).norm(), 1e-12 * x.norm());
    }
    // The three scalings share one analysis; the new entry and the tall matrix make their own.
    EXPECT_EQ(analysis.analyses(), 3u);
}

// Full-rank matrices from well conditioned to just above the drag's cut-off. The well
// conditioned ones are answered from the normal matrix, the others by the orthogonal
// factorisation; either way the answers keep the accuracy of a backward-stable method (about
// κ ε), far from the κ² ε that unrefined normal equations would leave.
TEST(SolverSparse, PseudoInverseKeepsItsAccuracyAcrossConditioning) {
    for (const double condition : {1e2, 1e5, 3e6, 1e7}) {
        for (const auto& [rows, cols] : {std::pair{6, 15}, std::pair{15, 6}}) {
            SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols) + " condition " + std::to_string(condition));
            const Eigen::Index k = std::min(rows, cols);
            const MatrixXd u =
                Eigen::HouseholderQR<MatrixXd>(seeded_matrix(rows, k, 81)).householderQ() * MatrixXd::Identity(rows, k);
            const MatrixXd v =
                Eigen::HouseholderQR<MatrixXd>(seeded_matrix(cols, k, 82)).householderQ() * MatrixXd::Identity(cols, k);
            VectorXd sigma(k);
            for (Eigen::Index i = 0; i < k; ++i)
                sigma[i] = 3.0 * std::pow(condition, -static_cast<double>(i) / static_cast<double>(k - 1));
            const MatrixXd m = u * sigma.asDiagonal() * v.transpose();
            const double tau = 1e-8 * sigma[0];
            SparsePseudoInverse pinv;
            ASSERT_TRUE(pinv.compute(to_sparse(m), tau));
            EXPECT_EQ(pinv.rank(), k);
            const double accuracy = 1e3 * condition * std::numeric_limits<double>::epsilon();
            const VectorXd w = seeded_matrix(rows, 1, 83).col(0);
            EXPECT_LT(relative_difference(pinv.solve(w), reference_pseudo_inverse(m, w, tau)), accuracy);
            const MatrixXd x = seeded_matrix(cols, 3, 84);
            EXPECT_LT((pinv.project_to_null_space(x) - reference_null_projection(m, x, tau)).norm(),
                      accuracy * x.norm());
        }
    }
}

TEST(SolverSparse, EmptyAndNonFiniteMatrices) {
    // No rows: every step is zero and the whole space is null.
    const SparseMatrix no_rows(0, 6);
    SparseDampedStep step;
    ASSERT_TRUE(step.compute(no_rows));
    EXPECT_EQ(*step.step(VectorXd(0), DampingForm::Scaled, 1.0), VectorXd::Zero(6));
    SparsePseudoInverse pinv;
    ASSERT_TRUE(pinv.compute(no_rows, 0.0));
    EXPECT_EQ(pinv.solve(VectorXd(0)), VectorXd::Zero(6));
    const MatrixXd x = seeded_matrix(6, 3, 1);
    EXPECT_EQ(pinv.project_to_null_space(x), x);
    const std::vector<std::uint64_t> one{0};
    const std::optional<ActiveRowRank> rank = sparse_active_row_rank(no_rows, one, true);
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->rank, 0u);
    EXPECT_EQ(free_direction_count(rank->null_projector_blocks.at(0)), 6u);

    // A non-finite entry answers as a failed decomposition does.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        MatrixXd m = seeded_matrix(8, 6, 2);
        m(3, 2) = bad;
        EXPECT_FALSE(step.compute(to_sparse(m)));
        EXPECT_FALSE(step.step(VectorXd::Zero(8), DampingForm::Additive, 1.0));
        EXPECT_FALSE(pinv.compute(to_sparse(m), 1e-12));
        EXPECT_FALSE(sparse_active_row_rank(to_sparse(m), one, true));
    }
}

// ---- rank analysis ----------------------------------------------------------------------------

void expect_rank_analysis_matches(const MatrixXd& a, const std::vector<std::uint64_t>& columns) {
    const ReferenceRank want = reference_rank(a, columns);
    const std::optional<ActiveRowRank> got = sparse_active_row_rank(to_sparse(a), columns, true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rank, want.rank);
    ASSERT_EQ(got->left_null_basis.size(), want.left_null.size());
    // Any orthonormal basis of the same space: compare the projectors, and check the basis.
    EXPECT_LT((projector(got->left_null_basis, a.rows()) - projector(want.left_null, a.rows())).norm(),
              want.subspace_accuracy);
    for (std::size_t i = 0; i < got->left_null_basis.size(); ++i) {
        EXPECT_LT((a.transpose() * got->left_null_basis[i]).norm(), 1e-9 * std::max(1.0, a.norm()));
        for (std::size_t j = 0; j <= i; ++j)
            EXPECT_NEAR(got->left_null_basis[i].dot(got->left_null_basis[j]), i == j ? 1.0 : 0.0, 1e-12);
    }
    ASSERT_EQ(got->null_projector_blocks.size(), columns.size());
    // The dense path's own count of free directions, from the decomposition and the rank.
    std::vector<LayoutEntry> layout;
    for (const std::uint64_t c : columns) layout.push_back({ids::new_component_id(), c});
    const std::map<ids::ComponentId, std::uint64_t> dense_free =
        remaining_dof_per_component(layout, singular_value_decomposition(a, true, true), want.rank);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        SCOPED_TRACE("component at column " + std::to_string(columns[k]));
        EXPECT_LT((got->null_projector_blocks[k] - want.blocks[k]).norm(), want.subspace_accuracy);
        EXPECT_EQ(free_direction_count(got->null_projector_blocks[k]), dense_free.at(layout[k].component));
    }
}

std::vector<std::uint64_t> component_columns(Eigen::Index cols) {
    std::vector<std::uint64_t> out;
    for (Eigen::Index c = 0; c + 6 <= cols; c += 6) out.push_back(static_cast<std::uint64_t>(c));
    return out;
}

TEST(SolverSparse, RankAnalysisMatchesTheDenseDecomposition) {
    std::vector<Named> cases = small_matrices();
    // Chains of more columns than a dense block takes: fully held with redundant rows, and held
    // by four rows a link (two free directions per component, shared along the chain).
    cases.push_back({"long chain, twelve rows a link", MatrixXd(chain_jacobian(12, 12, 41))});
    cases.push_back({"long chain, four rows a link", MatrixXd(chain_jacobian(12, 4, 42))});
    MatrixXd long_with_loose(72 + 8, 72 + 12);
    long_with_loose.setZero();
    long_with_loose.topLeftCorner(72, 72) = MatrixXd(chain_jacobian(12, 6, 43));
    long_with_loose.block(72, 72, 8, 6) = seeded_matrix(8, 6, 44);  // a small separate group
    cases.push_back({"long chain beside a small group and an untouched component", long_with_loose});
    // A chain whose components each read one column as half another: a null direction inside
    // each component, set aside with a coefficient of order one.
    MatrixXd repeated = MatrixXd(chain_jacobian(14, 5, 46));
    for (Eigen::Index c = 0; c < repeated.cols(); c += 6) {
        const Eigen::Index j = c / 6 % 6;
        repeated.col(c + j) = 0.5 * repeated.col(c + (j + 1) % 6);
    }
    cases.push_back({"long chain with a repeated column a link", repeated});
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
        EXPECT_EQ(got->left_null_basis.size(), 72 - want.rank);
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
        EXPECT_TRUE(got->left_null_basis.empty());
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
        EXPECT_EQ(redundant_groups(reference_rank(c.a, {}).left_null, c.groups), c.want);
    }
    EXPECT_FALSE(group_is_redundant(MatrixXd(0, 0)));  // a group without active rows
}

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
