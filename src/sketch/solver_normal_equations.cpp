// The damped normal equations of the sparse iteration, set up once per system shape: the
// pattern of A = J^T J, its fill-reducing order and its symbolic LDL^T factorisation.

#include "sketch/solver_steps.h"

#include <algorithm>
#include <utility>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>

#include "sketch/solver_evaluator.h"
#include "sketch/solver_system.h"

namespace cad::sketch::detail {

// The damped normal equations of the sparse iteration. The Jacobian keeps the evaluator's
// pattern from pass to pass, and so does A = J^T J: its pattern, where each Jacobian product
// lands in it, and the fill-reducing symbolic factorisation are set up once per solve; each pass
// refills the numbers and factorises them. A is summed block by block and row by row, in the
// order the dense reference sums it, and only one half of it is stored (all the factorisation
// reads).
struct NormalEquations::Impl {
    Impl(Evaluator& ev, Eigen::Index n, std::vector<Eigen::Index> shape)
        : pattern_(ev.jacobian_pattern()), shape_(std::move(shape)) {
        const int* outer = pattern_.outerIndexPtr();
        const int* inner = pattern_.innerIndexPtr();
        // Per column of A, the rows at or below the diagonal that some block reaches.
        std::vector<std::vector<int>> lower_rows(static_cast<std::size_t>(n));
        for (Eigen::Index i = 0; i < n; ++i) lower_rows[static_cast<std::size_t>(i)].push_back(static_cast<int>(i));
        blocks_.resize(ev.block_count());
        std::vector<std::vector<Eigen::Index>> block_cols(blocks_.size());
        for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
            RowBlock& rb = blocks_[bi];
            // Only the columns the block's rows read: its other entries are exact zeros, whose
            // products would add nothing to A but entries and fill.
            std::vector<Eigen::Index>& cols = block_cols[bi];
            ev.append_block_columns(bi, cols, true);
            rb.rows = static_cast<int>(ev.block_rows(bi));
            rb.first_start = static_cast<int>(starts_.size());
            rb.cols = static_cast<int>(cols.size());
            widest_ = std::max(widest_, cols.size());
            // Where the block's first row sits in each of its Jacobian columns; its rows follow.
            const int first = static_cast<int>(ev.block_first_row(bi));
            for (Eigen::Index c : cols)
                starts_.push_back(
                    static_cast<int>(std::lower_bound(inner + outer[c], inner + outer[c + 1], first) - inner));
            for (Eigen::Index k : cols)
                for (Eigen::Index j : cols)
                    if (j > k) lower_rows[static_cast<std::size_t>(k)].push_back(static_cast<int>(j));
        }
        A_.resize(n, n);
        std::vector<int> a_outer(static_cast<std::size_t>(n) + 1, 0);
        for (Eigen::Index k = 0; k < n; ++k) {
            auto& rows = lower_rows[static_cast<std::size_t>(k)];
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
            a_outer[static_cast<std::size_t>(k) + 1] =
                a_outer[static_cast<std::size_t>(k)] + static_cast<int>(rows.size());
        }
        A_.resizeNonZeros(a_outer.back());
        std::copy(a_outer.begin(), a_outer.end(), A_.outerIndexPtr());
        int* a_inner = A_.innerIndexPtr();
        for (Eigen::Index k = 0; k < n; ++k)
            std::copy(lower_rows[static_cast<std::size_t>(k)].begin(), lower_rows[static_cast<std::size_t>(k)].end(),
                      a_inner + a_outer[static_cast<std::size_t>(k)]);
        for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
            RowBlock& rb = blocks_[bi];
            const std::vector<Eigen::Index>& cols = block_cols[bi];
            rb.first_pair = static_cast<int>(pairs_.size());
            for (std::size_t kk = 0; kk < cols.size(); ++kk)
                for (std::size_t jj = 0; jj < cols.size(); ++jj) {
                    const Eigen::Index k = cols[kk], j = cols[jj];
                    if (j < k) continue;
                    const int* at =
                        std::lower_bound(a_inner + a_outer[static_cast<std::size_t>(k)],
                                         a_inner + a_outer[static_cast<std::size_t>(k) + 1], static_cast<int>(j));
                    pairs_.push_back({static_cast<int>(kk), static_cast<int>(jj), static_cast<int>(at - a_inner)});
                }
            rb.pairs = static_cast<int>(pairs_.size()) - rb.first_pair;
        }
        row_values_.resize(widest_);
        permute_once();
    }

    // What the set-up reads of the evaluator: the variable count, then each block's first row,
    // row count, its columns and the columns it reads (each list led by its length). Equal shapes give equal Jacobian
    // patterns and equal set-ups, number for number.
    static std::vector<Eigen::Index> shape_of(const Evaluator& ev, Eigen::Index n) {
        std::vector<Eigen::Index> out{n};
        out.reserve(8 * ev.block_count() + 1);
        for (std::size_t bi = 0; bi < ev.block_count(); ++bi) {
            out.push_back(static_cast<Eigen::Index>(ev.block_first_row(bi)));
            out.push_back(static_cast<Eigen::Index>(ev.block_rows(bi)));
            for (const bool read_only : {false, true}) {
                const std::size_t count_at = out.size();
                out.push_back(0);
                out[count_at] = static_cast<Eigen::Index>(ev.append_block_columns(bi, out, read_only));
            }
        }
        return out;
    }
    const std::vector<Eigen::Index>& shape() const { return shape_; }

    // Whether J has the pattern these equations were set up for, with finite numbers only (a
    // Jacobian with non-finite rows or entries takes the general product, which spreads them as
    // the dense reference does).
    bool fits(const SparseJacobian& J) const {
        return J.nonZeros() == pattern_.nonZeros() && J.outerSize() == pattern_.outerSize() &&
               std::equal(J.outerIndexPtr(), J.outerIndexPtr() + J.outerSize() + 1, pattern_.outerIndexPtr()) &&
               std::equal(J.innerIndexPtr(), J.innerIndexPtr() + J.nonZeros(), pattern_.innerIndexPtr()) &&
               Eigen::Map<const Eigen::VectorXd>(J.valuePtr(), J.nonZeros()).allFinite();
    }

    // The step of A d = g for the damped A of J; none when the factorisation fails.
    std::optional<Eigen::VectorXd> step(const SparseJacobian& J, const Eigen::VectorXd& g, Damping damp) {
        double* a = Ap_.valuePtr();
        std::fill(a, a + Ap_.nonZeros(), 0.0);
        const double* jv = J.valuePtr();
        double* vals = row_values_.data();
        for (const RowBlock& rb : blocks_) {
            const int* starts = starts_.data() + rb.first_start;
            const Pair* pairs = pairs_.data() + rb.first_pair;
            for (int i = 0; i < rb.rows; ++i) {
                for (int c = 0; c < rb.cols; ++c) vals[c] = jv[starts[c] + i];
                for (int p = 0; p < rb.pairs; ++p) a[pairs[p].at] += vals[pairs[p].j] * vals[pairs[p].k];
            }
        }
        for (int at : diagonal_) damp(a[at]);
        ldlt_.factorize(Ap_);
        if (ldlt_.info() == Eigen::Success) {
            const Eigen::VectorXd permuted = ldlt_.solve(Eigen::VectorXd(P_ * g));
            return Eigen::VectorXd(Pinv_ * permuted);
        }
        SparseJacobian full(Ap_.rows(), Ap_.cols());
        full = Ap_.selfadjointView<Eigen::Upper>().twistedBy(Pinv_);
        return sparse_lu_step(full, g);
    }

    // The factorisation wants the upper half in its fill-reducing order. Taking that order and
    // that permuted matrix once, as the factorisation would take them every pass, leaves each pass
    // only the numbers to write: every place of the lower half gets its place in the permuted
    // upper one.
    void permute_once() {
        const SparseJacobian full = A_.selfadjointView<Eigen::Lower>();
        Eigen::AMDOrdering<int>()(full, Pinv_);
        P_ = Pinv_.inverse();
        for (Eigen::Index i = 0; i < A_.nonZeros(); ++i) A_.valuePtr()[i] = static_cast<double>(i);
        Ap_.resize(A_.rows(), A_.cols());
        Ap_.selfadjointView<Eigen::Upper>() = A_.selfadjointView<Eigen::Lower>().twistedBy(P_);
        std::vector<int> place(static_cast<std::size_t>(A_.nonZeros()), -1);
        for (Eigen::Index i = 0; i < Ap_.nonZeros(); ++i)
            place[static_cast<std::size_t>(Ap_.valuePtr()[i])] = static_cast<int>(i);
        for (Pair& p : pairs_) p.at = place[static_cast<std::size_t>(p.at)];
        for (Eigen::Index k = 0; k < A_.cols(); ++k)
            diagonal_.push_back(place[static_cast<std::size_t>(A_.outerIndexPtr()[k])]);  // it leads its column
        ldlt_.analyzePattern(Ap_);
    }

    struct Pair {
        int k, j;  // positions in the block's columns, j's column at or below k's
        int at;    // the entry of A they add to
    };
    struct RowBlock {
        int rows = 0, cols = 0;
        int first_start = 0;  // into starts_: per column, where the block's first row is in J's values
        int first_pair = 0, pairs = 0;
    };
    SparseJacobian pattern_;
    std::vector<Eigen::Index> shape_;
    std::vector<RowBlock> blocks_;
    std::vector<int> starts_;
    std::vector<Pair> pairs_;
    std::size_t widest_ = 0;
    std::vector<double> row_values_;
    SparseJacobian A_;   // the lower half in the variables' order: only its pattern is kept
    SparseJacobian Ap_;  // the upper half in the fill-reducing order, refilled every pass
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> P_, Pinv_;
    std::vector<int> diagonal_;  // the places of the diagonal in Ap_, by variable
    Eigen::SimplicialLDLT<SparseJacobian, Eigen::Upper, Eigen::NaturalOrdering<int>> ldlt_;
};

NormalEquations::NormalEquations(Evaluator& ev, Eigen::Index n, std::vector<Eigen::Index> shape)
    : impl_(std::make_unique<Impl>(ev, n, std::move(shape))) {}

NormalEquations::~NormalEquations() = default;

std::vector<Eigen::Index> NormalEquations::shape_of(const Evaluator& ev, Eigen::Index n) {
    return Impl::shape_of(ev, n);
}

const std::vector<Eigen::Index>& NormalEquations::shape() const { return impl_->shape(); }

bool NormalEquations::fits(const SparseJacobian& J) const { return impl_->fits(J); }

std::optional<Eigen::VectorXd> NormalEquations::step(const SparseJacobian& J, const Eigen::VectorXd& g, Damping damp) {
    return impl_->step(J, g, damp);
}

}  // namespace cad::sketch::detail
