// Random vectors near the null space of a sparse block (sketch/rank_blocks.h), which bound its
// weights from below in the sparse rank analysis. On its own: the sparse Cholesky factorisation
// of the normal equations is the costliest instantiation of the analysis to compile.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <Eigen/SparseCholesky>

#include "sketch/rank_blocks.h"

namespace cad::sketch::rank_detail {

namespace {

// Uniform numbers in [-1, 1] from a fixed seed, the same on every platform and run.
class SpreadNumbers {
public:
    double next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t state_ = 0x5eed;
};

// A column read by more than this many rows couples all of them in the normal equations, whose
// factorisation then holds a dense block of their size.
constexpr Eigen::Index kBusiestColumnRows = 32;

// `a` with each column read by more than kBusiestColumnRows rows split into copies, each read by
// at most that many of its rows, the first copy in the column's own place and the others past
// a's columns, and each copy held to the one before by a row of its own: copy - previous = 0.
// Its null vectors are those of `a` with each split column's value repeated in its copies, so
// their first a.cols() entries are null vectors of `a`, while its normal equations couple no
// more than kBusiestColumnRows rows through any one column. None when no column is split (then
// `a` itself serves).
// The rows go to the copies in the order a breadth-first walk over the other columns meets them,
// so that each copy joins rows that lie near one another already (an arc's neighbours around
// the polygon): copies taken in the rows' own order would join far parts of the sketch, and the
// factorisation would fill in between them.
std::optional<SparseJacobian> with_busy_columns_split(const SparseJacobian& a) {
    const auto busy = [&](Eigen::Index c) { return a.col(c).nonZeros() > kBusiestColumnRows; };
    Eigen::Index extra = 0;
    for (Eigen::Index c = 0; c < a.cols(); ++c)
        extra += std::max<Eigen::Index>(a.col(c).nonZeros() - 1, 0) / kBusiestColumnRows;
    if (extra == 0) return std::nullopt;
    const Eigen::SparseMatrix<double, Eigen::RowMajor> by_row = a;
    const auto rows = static_cast<std::size_t>(a.rows());
    std::vector<Eigen::Index> met(rows, -1);
    std::vector<char> column_seen(static_cast<std::size_t>(a.cols()), 0);
    std::vector<Eigen::Index> queue;
    queue.reserve(rows);
    for (Eigen::Index start = 0; start < a.rows(); ++start) {
        if (met[static_cast<std::size_t>(start)] >= 0) continue;
        met[static_cast<std::size_t>(start)] = static_cast<Eigen::Index>(queue.size());
        queue.push_back(start);
        for (std::size_t q = queue.size() - 1; q < queue.size(); ++q)
            for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator c(by_row, queue[q]); c; ++c) {
                if (busy(c.col()) || column_seen[static_cast<std::size_t>(c.col())]) continue;
                column_seen[static_cast<std::size_t>(c.col())] = 1;
                for (SparseJacobian::InnerIterator r(a, c.col()); r; ++r)
                    if (met[static_cast<std::size_t>(r.row())] < 0) {
                        met[static_cast<std::size_t>(r.row())] = static_cast<Eigen::Index>(queue.size());
                        queue.push_back(r.row());
                    }
            }
    }
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(static_cast<std::size_t>(a.nonZeros() + 2 * extra));
    Eigen::Index next_column = a.cols(), next_row = a.rows();
    std::vector<std::pair<Eigen::Index, double>> column;
    for (Eigen::Index c = 0; c < a.cols(); ++c) {
        if (!busy(c)) {
            for (SparseJacobian::InnerIterator it(a, c); it; ++it) entries.emplace_back(it.row(), c, it.value());
            continue;
        }
        column.clear();
        // The coupling rows carry the column's own scale, so that they weigh like its entries.
        double scale = 0.0;
        for (SparseJacobian::InnerIterator it(a, c); it; ++it) {
            column.emplace_back(it.row(), it.value());
            scale = std::max(scale, std::abs(it.value()));
        }
        if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
        std::sort(column.begin(), column.end(), [&](const auto& x, const auto& y) {
            return met[static_cast<std::size_t>(x.first)] < met[static_cast<std::size_t>(y.first)];
        });
        Eigen::Index copy = c;
        for (std::size_t taken = 0; taken < column.size(); ++taken) {
            if (taken > 0 && taken % static_cast<std::size_t>(kBusiestColumnRows) == 0) {
                entries.emplace_back(next_row, copy, -scale);
                entries.emplace_back(next_row, next_column, scale);
                copy = next_column++;
                ++next_row;
            }
            entries.emplace_back(column[taken].first, copy, column[taken].second);
        }
    }
    SparseJacobian out(next_row, next_column);
    out.setFromTriplets(entries.begin(), entries.end());
    return out;
}

// The dense buffers of projected_null_vectors, kept from one analysis to the next on each
// thread: at a few thousand columns each is larger than the allocator keeps in its heap, and
// fresh ones faulted their pages in anew on every analysis. Each buffer keeps the size the last
// analysis gave it.
struct NullVectorWork {
    Eigen::MatrixXd v, sv, y, q, av;
    Eigen::HouseholderQR<Eigen::MatrixXd> qr;
};

NullVectorWork& null_vector_work() {
    thread_local NullVectorWork work;
    return work;
}

}  // namespace

// `count` orthonormal vectors near the null space of `a` (whose rows are independent): random
// vectors with their row-space part taken off through the normal equations, twice over to make
// up for what the first pass leaves. Spread over the whole null space, they weigh every column
// about as the null space does, scaled by count over its dimension; how far they still lie from
// it is ‖a V‖. A column that many rows read is split first (with_busy_columns_split),
// which keeps the normal equations sparse and weighs that column as many times as its copies.
// None when the normal equations do not factorise.
std::optional<NullVectors> projected_null_vectors(const SparseJacobian& a, Eigen::Index count) {
    const std::optional<SparseJacobian> split_copy = with_busy_columns_split(a);
    const SparseJacobian& split = split_copy ? *split_copy : a;
    const SparseJacobian gram = split * split.transpose();
    const Eigen::SimplicialLDLT<SparseJacobian> ldlt(gram);
    if (ldlt.info() != Eigen::Success) return std::nullopt;
    NullVectorWork& w = null_vector_work();
    Eigen::MatrixXd& v = w.v;
    v.resize(split.cols(), count);
    SpreadNumbers numbers;
    for (Eigen::Index k = 0; k < count; ++k)
        for (Eigen::Index c = 0; c < split.cols(); ++c) v(c, k) = numbers.next();
    for (int pass = 0; pass < 2; ++pass) {
        w.sv.noalias() = split * v;
        w.y = ldlt.solve(w.sv);
        if (ldlt.info() != Eigen::Success || !w.y.allFinite()) return std::nullopt;
        v.noalias() -= split.transpose() * w.y;
    }
    w.qr.compute(v.topRows(a.cols()));
    w.q.setIdentity(a.cols(), count);
    // As the product with the identity takes it: a square one is known to be the identity.
    w.qr.householderQ().applyThisOnTheLeft(w.q, w.q.rows() == w.q.cols());
    w.av.noalias() = a * w.q;
    return NullVectors{w.q, w.av.norm()};
}

}  // namespace cad::sketch::rank_detail
