// The solver's dense linear algebra: the one singular value decomposition every step calls, the
// order of singular directions, the freedoms a rank leaves each free component, the row weights
// of the rank analysis and a matrix's columns as vectors. The decomposition is the one compiled
// once for the whole program (sketch/dense_svd.h).

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "assembly/solver_problem.h"
#include "assembly/symmetric_eigen.h"
#include "cad_core/fatal.h"
#include "sketch/dense_svd.h"

namespace cad::solver {
namespace {

// A key whose signed order is the IEEE 754 total order of the doubles.
std::int64_t total_order_key(double d) {
    // A negative double's bits grow with its magnitude, so its lower 63 bits are inverted to
    // reverse that order. This makes -0.0 the key -1, just below the 0 of +0.0.
    const auto bits = std::bit_cast<std::int64_t>(d);
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

// The eigenvalues tested against this lie between 0 and 1 up to rounding; one at or below it
// counts as a bound direction.
constexpr double kFreeEigenvalue = 1e-10;

}  // namespace

// The values are filled on each return, while `u` and `v_t` are set only if requested and the
// decomposition succeeded. The factors are thin, with min(rows, cols) directions. An empty matrix
// is fatal, so callers must handle it beforehand.
SingularValueDecomposition singular_value_decomposition(const Matrix& m, bool want_u, bool want_v) {
    if (m.size() == 0) fatal("singular value decomposition of an empty matrix");
    const Eigen::Index s = std::min(m.rows(), m.cols());
    SingularValueDecomposition out;
    // Eigen's result for non-finite entries is undefined; the callers treat a missing factor as a
    // failed decomposition, so give them the values alone.
    if (!m.allFinite()) {
        out.singular_values = Eigen::VectorXd::Constant(s, std::numeric_limits<double>::quiet_NaN());
        return out;
    }
    unsigned options = 0;
    if (want_u) options |= Eigen::ComputeThinU;
    if (want_v) options |= Eigen::ComputeThinV;
    const Eigen::BDCSVD<Matrix> svd(m, options);
    out.singular_values = svd.singularValues();
    if (svd.info() != Eigen::Success) return out;
    if (want_u) out.u = svd.matrixU();
    if (want_v) out.v_t = svd.matrixV().transpose();
    return out;
}

// Gives indices from the largest value to the smallest, with equal values in index order. The
// total order keeps the sort's comparison valid even when values are NaN, which a plain `>` would
// not.
std::vector<std::uint64_t> singular_value_order(const Eigen::VectorXd& singular_values) {
    std::vector<std::uint64_t> idx(static_cast<std::size_t>(singular_values.size()));
    std::iota(idx.begin(), idx.end(), std::uint64_t{0});
    std::ranges::stable_sort(idx, [&](std::uint64_t a, std::uint64_t b) {
        return total_order_key(singular_values[static_cast<Eigen::Index>(a)]) >
               total_order_key(singular_values[static_cast<Eigen::Index>(b)]);
    });
    return idx;
}

std::map<ids::ComponentId, std::uint64_t> remaining_dof_per_component(std::span<const LayoutEntry> layout,
                                                                      const SingularValueDecomposition& svd,
                                                                      std::uint64_t k) {
    std::map<ids::ComponentId, std::uint64_t> out;
    // Without right singular vectors there is nothing to project, so the map is empty rather than
    // full of zeros.
    if (!svd.v_t) return out;
    const Matrix& v_t = *svd.v_t;
    std::vector<std::uint64_t> idx = singular_value_order(svd.singular_values);
    // A `k` above the number of singular values is cut down to that number.
    idx.resize(std::min<std::size_t>(idx.size(), k));
    for (const std::uint64_t i : idx)
        if (static_cast<Eigen::Index>(i) >= v_t.rows())
            fatal("singular direction " + std::to_string(i) + " past the " + std::to_string(v_t.rows()) +
                  " rows of v_t");
    for (const LayoutEntry& entry : layout) {
        const auto c = static_cast<Eigen::Index>(entry.column);
        if (c + 6 > v_t.cols())
            fatal("layout column " + std::to_string(c) + " outside the " + std::to_string(v_t.cols()) +
                  " columns of v_t");
        Eigen::Matrix<double, 6, 6> p = Eigen::Matrix<double, 6, 6>::Identity();
        for (const std::uint64_t i : idx) {
            const Eigen::Matrix<double, 6, 1> w = v_t.row(static_cast<Eigen::Index>(i)).segment(c, 6).transpose();
            p -= w * w.transpose();
        }
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, 6, 6>> eigen(p, Eigen::EigenvaluesOnly);
        const Eigen::Matrix<double, 6, 1> values = eigen.eigenvalues();
        std::uint64_t free = 0;
        for (int j = 0; j < 6; ++j)
            if (values[j] > kFreeEigenvalue) ++free;
        out.emplace(entry.component, free);
    }
    return out;
}

// Result i belongs to row first + i. A row that depends on a free component's translation weighs
// 1; one that depends on rotations alone, such as an angle's cosine, weighs `w`, as does a row
// without entries.
std::vector<double> jacobian_row_weights(const AssemblyProblem& problem, const Matrix& jacobian, std::uint64_t first,
                                         std::uint64_t last, double w) {
    std::vector<double> out;
    for (std::uint64_t i = first; i < last; ++i) {
        double weight = w;
        for (const LayoutEntry& entry : problem.layout) {
            const auto row = static_cast<Eigen::Index>(i);
            const auto c = static_cast<Eigen::Index>(entry.column);
            if (row >= jacobian.rows() || c + 6 > jacobian.cols())
                fatal("row " + std::to_string(i) + " or column " + std::to_string(c) + " outside a Jacobian of " +
                      std::to_string(jacobian.rows()) + " x " + std::to_string(jacobian.cols()));
            // The comparison is with exact zero, so an entry of any size makes the row count as a
            // moving one.
            const bool moves = jacobian(row, c) != 0 || jacobian(row, c + 1) != 0 || jacobian(row, c + 2) != 0;
            if (moves) {
                weight = 1.0;
                break;
            }
        }
        out.push_back(weight);
    }
    return out;
}

}  // namespace cad::solver
