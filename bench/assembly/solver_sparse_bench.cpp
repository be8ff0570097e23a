// Costs of the mate solver's sparse linear algebra against the dense decomposition it replaces,
// on the Jacobian of a chain of 100 components (600 columns): 12 rows a link (1,200 rows, fully
// held, six redundant rows a link, grouped as 300 relations of four rows) and 4 rows a link (400
// rows, two free directions a component, every step on the rank-deficient path). Each row reads
// the twelve columns of the two components its link joins.
//
// The dense figures are what the solver pays per pass today: one decomposition with both factors
// (the damped step, the pseudo-inverse and the projection all read it), and for the rank analysis
// the decomposition plus the left-null completion, the projector blocks and the group test.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "assembly/solver_sparse.h"
#include "sketch/dense_svd.h"
#include "support/sparse_jacobians.h"

namespace cad::solver {
namespace {

SparseMatrix chain(const benchmark::State& state) {
    return cad::test::chain_jacobian(state.range(0), state.range(1), 7);
}

std::vector<std::uint64_t> component_columns(Eigen::Index cols) {
    std::vector<std::uint64_t> out;
    for (Eigen::Index c = 0; c + 6 <= cols; c += 6) out.push_back(static_cast<std::uint64_t>(c));
    return out;
}

// Four rows a relation.
std::vector<std::vector<std::uint64_t>> relation_groups(Eigen::Index rows) {
    std::vector<std::vector<std::uint64_t>> out;
    for (Eigen::Index r = 0; r < rows; r += 4) {
        out.emplace_back();
        for (Eigen::Index k = r; k < r + 4 && k < rows; ++k) out.back().push_back(static_cast<std::uint64_t>(k));
    }
    return out;
}

#define CHAIN_ARGS \
    ArgNames({"components", "rows_per_link"})->Args({100, 12})->Args({100, 4})->Unit(benchmark::kMillisecond)

void BM_dense_svd(benchmark::State& state) {
    const Eigen::MatrixXd jn(chain(state));
    for (auto _ : state) {
        Eigen::BDCSVD<Eigen::MatrixXd> svd(jn, Eigen::ComputeThinU | Eigen::ComputeThinV);
        benchmark::DoNotOptimize(svd.singularValues().data());
    }
}
BENCHMARK(BM_dense_svd)->CHAIN_ARGS;

void BM_sparse_largest_singular_value(benchmark::State& state) {
    const SparseMatrix jn = chain(state);
    for (auto _ : state) benchmark::DoNotOptimize(sparse_largest_singular_value(jn));
}
BENCHMARK(BM_sparse_largest_singular_value)->CHAIN_ARGS;

// One phase-1 pass: a new Jacobian (same pattern as the last) and its step.
void BM_sparse_damped_step(benchmark::State& state) {
    const SparseMatrix jn = chain(state);
    const Eigen::VectorXd r = Eigen::VectorXd::Ones(jn.rows());
    SparseDampedStep step;
    for (auto _ : state) {
        step.compute(jn);
        benchmark::DoNotOptimize(step.step(r, DampingForm::Scaled, 1e-4));
    }
}
BENCHMARK(BM_sparse_damped_step)->CHAIN_ARGS;

// A rejected pass: the same Jacobian, a new damping.
void BM_sparse_damped_step_rejected(benchmark::State& state) {
    const SparseMatrix jn = chain(state);
    const Eigen::VectorXd r = Eigen::VectorXd::Ones(jn.rows());
    SparseDampedStep step;
    step.compute(jn);
    double lambda = 1e-4;
    for (auto _ : state) {
        lambda = lambda > 1e8 ? 1e-4 : lambda * 10;
        benchmark::DoNotOptimize(step.step(r, DampingForm::Additive, lambda));
    }
}
BENCHMARK(BM_sparse_damped_step_rejected)->CHAIN_ARGS;

void BM_sparse_minimum_norm_correction(benchmark::State& state) {
    const SparseMatrix jn = chain(state);
    const Eigen::VectorXd w = Eigen::VectorXd::Ones(jn.rows());
    const double cut = 1e-12 * sparse_largest_singular_value(jn);
    for (auto _ : state) {
        SparsePseudoInverse pinv;
        pinv.compute(jn, cut);
        benchmark::DoNotOptimize(pinv.solve(w));
    }
}
BENCHMARK(BM_sparse_minimum_norm_correction)->CHAIN_ARGS;

// The drag's correction and the projection of its pull's three columns, one factorisation.
void BM_sparse_drag_projection(benchmark::State& state) {
    const SparseMatrix jn = chain(state);
    const Eigen::VectorXd r0 = Eigen::VectorXd::Ones(jn.rows());
    Eigen::MatrixXd pull = Eigen::MatrixXd::Zero(jn.cols(), 3);
    pull.block(300, 0, 3, 3).setIdentity();
    const double tau = std::max(1e-8 * sparse_largest_singular_value(jn), 1e-14);
    for (auto _ : state) {
        SparsePseudoInverse pinv;
        pinv.compute(jn, tau);
        benchmark::DoNotOptimize(pinv.solve(r0));
        benchmark::DoNotOptimize(pinv.project_to_null_space(pull));
    }
}
BENCHMARK(BM_sparse_drag_projection)->CHAIN_ARGS;

void BM_sparse_rank_analysis(benchmark::State& state) {
    const SparseMatrix a = chain(state);
    const std::vector<std::uint64_t> columns = component_columns(a.cols());
    const std::vector<std::vector<std::uint64_t>> groups = relation_groups(a.rows());
    for (auto _ : state) {
        const std::optional<ActiveRowRank> rank = sparse_active_row_rank(a, columns, true);
        std::uint64_t free = 0;
        for (const SixBySix& p : rank->null_projector_blocks) free += free_direction_count(p);
        benchmark::DoNotOptimize(free);
        benchmark::DoNotOptimize(redundant_groups(rank->left_null_basis, groups));
    }
}
BENCHMARK(BM_sparse_rank_analysis)->CHAIN_ARGS;

void BM_dense_rank_analysis(benchmark::State& state) {
    const Eigen::MatrixXd a(chain(state));
    const std::vector<std::uint64_t> columns = component_columns(a.cols());
    const std::vector<std::vector<std::uint64_t>> groups = relation_groups(a.rows());
    for (auto _ : state) {
        Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
        const Eigen::VectorXd& sigma = svd.singularValues();
        const double tol = 1e-7 * std::max(1.0, sigma.size() ? sigma[0] : 0.0);
        Eigen::Index rank = 0;
        while (rank < sigma.size() && sigma[rank] > tol) ++rank;
        std::vector<Eigen::VectorXd> basis, null_basis;
        for (Eigen::Index i = 0; i < svd.matrixU().cols(); ++i) {
            basis.push_back(svd.matrixU().col(i));
            if (i >= rank) null_basis.push_back(svd.matrixU().col(i));
        }
        for (Eigen::Index e = 0; e < a.rows() && static_cast<Eigen::Index>(basis.size()) < a.rows(); ++e) {
            Eigen::VectorXd y = Eigen::VectorXd::Unit(a.rows(), e);
            for (const Eigen::VectorXd& b : basis) y -= b.dot(y) * b;
            if (y.norm() > 1e-8) {
                y.normalize();
                basis.push_back(y);
                null_basis.push_back(y);
            }
        }
        std::uint64_t free = 0;
        for (const std::uint64_t c : columns) {
            const Eigen::MatrixXd w = svd.matrixV().block(static_cast<Eigen::Index>(c), 0, 6, rank);
            free += free_direction_count(SixBySix::Identity() - w * w.transpose());
        }
        benchmark::DoNotOptimize(free);
        Eigen::MatrixXd null_columns(a.rows(), static_cast<Eigen::Index>(null_basis.size()));
        for (std::size_t k = 0; k < null_basis.size(); ++k)
            null_columns.col(static_cast<Eigen::Index>(k)) = null_basis[k];
        benchmark::DoNotOptimize(redundant_groups(null_columns.sparseView(), groups));
    }
}
BENCHMARK(BM_dense_rank_analysis)->CHAIN_ARGS;

}  // namespace
}  // namespace cad::solver
