// The sparse step of one pass of the damped least-squares iteration.

#include <algorithm>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>

#include "sketch/solver_steps.h"

namespace cad::sketch::detail {

using SparseJacobian = Eigen::SparseMatrix<double>;

namespace {

// A = J^T J with every diagonal entry stored, even for a column no row reads, so that the damping
// has an entry to add to; compressed, so that its pattern can be compared.
SparseJacobian normal_with_diagonal(const SparseJacobian& J) {
    const Eigen::Index n = J.cols();
    SparseJacobian A = SparseJacobian(J.transpose()) * J;
    SparseJacobian diagonal(n, n);
    diagonal.setIdentity();
    A += 0.0 * diagonal;
    A.makeCompressed();
    return A;
}

// The step of PatternNormalEquations through the general sparse product, factorised afresh: by
// LDL^T, then by LU should that fail (or by LU at once when `try_ldlt` is false).
std::optional<Eigen::VectorXd> general_step(const SparseJacobian& J, const Eigen::VectorXd& g, double lambda,
                                            const Eigen::VectorXd& weight, bool try_ldlt = true) {
    SparseJacobian A = normal_with_diagonal(J);
    for (Eigen::Index i = 0; i < A.rows(); ++i) {
        double& d = A.coeffRef(i, i);
        d += lambda * (d + weight[i]);
    }
    if (try_ldlt) {
        const Eigen::SimplicialLDLT<SparseJacobian, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt(A);
        if (ldlt.info() == Eigen::Success) return Eigen::VectorXd(ldlt.solve(g));
    }
    return sparse_lu_step(A, g);
}

}  // namespace

// The damped matrix is positive definite for any positive damping, so it is factored by LDL^T,
// and by LU only should that report a numerical failure.
std::optional<Eigen::VectorXd> sparse_damped_step(const SparseJacobian& J, const Eigen::VectorXd& g, Damping damp,
                                                  NormalEquations* normal) {
    if (normal && normal->fits(J)) return normal->step(J, g, damp);
    SparseJacobian A = normal_with_diagonal(J);
    for (Eigen::Index i = 0; i < A.rows(); ++i) damp(A.coeffRef(i, i));
    Eigen::SimplicialLDLT<SparseJacobian> ldlt(A);
    if (ldlt.info() == Eigen::Success) return Eigen::VectorXd(ldlt.solve(g));
    return sparse_lu_step(A, g);
}

// A = J^T J is summed into the factorisation's own storage: the pattern of its lower half, the
// fill-reducing order and the place of every product in the permuted upper half are found when
// J's pattern is first met, so that a pass allocates nothing of A's size (at a few thousand
// variables each fresh buffer of A faulted its pages in anew every pass). Each entry sums its
// products in the order the general sparse product takes them, and the factorisation reads the
// same permuted matrix it would build itself, so the step is the same, number for number.
struct PatternNormalEquations::Impl {
    // The Jacobian pattern the set-up is for.
    Eigen::Index rows = -1;
    std::vector<int> outer, inner;
    // The products of A: the first of each entry assigns, those after it add, in this order.
    struct Term {
        int at;    // the entry of Ap
        int a, b;  // the two Jacobian values, by their place in J's values
    };
    std::vector<Term> first, more;
    std::vector<int> diagonal;  // the places of the diagonal in Ap, by variable
    SparseJacobian Ap;          // the upper half in the fill-reducing order, refilled every pass
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> P, Pinv;
    Eigen::SimplicialLDLT<SparseJacobian, Eigen::Upper, Eigen::NaturalOrdering<int>> ldlt;

    bool fits(const SparseJacobian& J) const {
        return J.rows() == rows && J.isCompressed() && static_cast<Eigen::Index>(outer.size()) == J.cols() + 1 &&
               std::equal(outer.begin(), outer.end(), J.outerIndexPtr()) &&
               static_cast<Eigen::Index>(inner.size()) == J.nonZeros() &&
               std::equal(inner.begin(), inner.end(), J.innerIndexPtr());
    }

    void set_up(const SparseJacobian& J) {
        const Eigen::Index n = J.cols();
        rows = J.rows();
        outer.assign(J.outerIndexPtr(), J.outerIndexPtr() + n + 1);
        inner.assign(J.innerIndexPtr(), J.innerIndexPtr() + J.nonZeros());
        // Each row's entries, ascending by column, with their places in J's values.
        std::vector<int> row_start(static_cast<std::size_t>(rows) + 1, 0);
        for (int k : inner) ++row_start[static_cast<std::size_t>(k) + 1];
        for (std::size_t k = 0; k < static_cast<std::size_t>(rows); ++k) row_start[k + 1] += row_start[k];
        std::vector<std::pair<int, int>> row_entries(inner.size());  // column, place
        {
            std::vector<int> fill(row_start.begin(), row_start.end() - 1);
            for (Eigen::Index c = 0; c < n; ++c)
                for (int q = outer[static_cast<std::size_t>(c)]; q < outer[static_cast<std::size_t>(c) + 1]; ++q)
                    row_entries[static_cast<std::size_t>(
                        fill[static_cast<std::size_t>(inner[static_cast<std::size_t>(q)])]++)] = {static_cast<int>(c),
                                                                                                  q};
        }
        // The products of column j of A at or below the diagonal, as the general product meets
        // them: column j's rows in J's order, each row's columns i ≥ j; `visit(i, a, b)` gets
        // the places of J(k, i) and J(k, j).
        const auto walk = [&](Eigen::Index j, auto&& visit) {
            for (int q = outer[static_cast<std::size_t>(j)]; q < outer[static_cast<std::size_t>(j) + 1]; ++q) {
                const auto k = static_cast<std::size_t>(inner[static_cast<std::size_t>(q)]);
                for (int e = row_start[k]; e < row_start[k + 1]; ++e) {
                    const auto [i, at] = row_entries[static_cast<std::size_t>(e)];
                    if (i >= j) visit(i, at, q);
                }
            }
        };
        // The lower half's pattern, column by column: the diagonal and every column sharing a row.
        SparseJacobian A(n, n);
        std::vector<int> a_inner;
        std::vector<char> seen(static_cast<std::size_t>(n), 0);
        std::size_t terms = 0;
        A.outerIndexPtr()[0] = 0;
        for (Eigen::Index j = 0; j < n; ++j) {
            const std::size_t from = a_inner.size();
            a_inner.push_back(static_cast<int>(j));
            seen[static_cast<std::size_t>(j)] = 1;
            walk(j, [&](int i, int, int) {
                ++terms;
                if (!seen[static_cast<std::size_t>(i)]) {
                    seen[static_cast<std::size_t>(i)] = 1;
                    a_inner.push_back(i);
                }
            });
            for (std::size_t q = from; q < a_inner.size(); ++q) seen[static_cast<std::size_t>(a_inner[q])] = 0;
            std::sort(a_inner.begin() + static_cast<std::ptrdiff_t>(from), a_inner.end());
            A.outerIndexPtr()[j + 1] = static_cast<int>(a_inner.size());
        }
        A.resizeNonZeros(static_cast<Eigen::Index>(a_inner.size()));
        std::copy(a_inner.begin(), a_inner.end(), A.innerIndexPtr());
        // The order and the permuted upper half the factorisation would take, with each entry's
        // place in it read off the numbers it carries.
        {
            const SparseJacobian full = A.selfadjointView<Eigen::Lower>();
            Eigen::AMDOrdering<int>()(full, Pinv);
        }
        P = Pinv.inverse();
        for (Eigen::Index q = 0; q < A.nonZeros(); ++q) A.valuePtr()[q] = static_cast<double>(q);
        Ap.resize(n, n);
        Ap.selfadjointView<Eigen::Upper>() = A.selfadjointView<Eigen::Lower>().twistedBy(P);
        std::vector<int> place(static_cast<std::size_t>(A.nonZeros()), -1);
        for (Eigen::Index q = 0; q < Ap.nonZeros(); ++q)
            place[static_cast<std::size_t>(Ap.valuePtr()[q])] = static_cast<int>(q);
        first.clear();
        more.clear();
        diagonal.clear();
        first.reserve(a_inner.size());
        more.reserve(terms);
        // While column j is walked: the place in A of each of its entries, by row, and whether
        // the entry has had its first term.
        std::vector<int> slot(static_cast<std::size_t>(n), 0);
        std::vector<char>& started = seen;  // all clear again
        for (Eigen::Index j = 0; j < n; ++j) {
            const int from = A.outerIndexPtr()[j], to = A.outerIndexPtr()[j + 1];
            for (int q = from; q < to; ++q) slot[static_cast<std::size_t>(a_inner[static_cast<std::size_t>(q)])] = q;
            diagonal.push_back(place[static_cast<std::size_t>(from)]);  // it leads its column
            walk(j, [&](int i, int at, int q) {
                const int entry = slot[static_cast<std::size_t>(i)];
                (started[static_cast<std::size_t>(i)] ? more : first)
                    .push_back({place[static_cast<std::size_t>(entry)], at, q});
                started[static_cast<std::size_t>(i)] = 1;
            });
            for (int q = from; q < to; ++q) started[static_cast<std::size_t>(a_inner[static_cast<std::size_t>(q)])] = 0;
        }
        ldlt.analyzePattern(Ap);
    }
};

PatternNormalEquations::PatternNormalEquations() : impl_(std::make_unique<Impl>()) {}
PatternNormalEquations::~PatternNormalEquations() = default;

std::optional<Eigen::VectorXd> PatternNormalEquations::step(const SparseJacobian& J, const Eigen::VectorXd& g,
                                                            double lambda, const Eigen::VectorXd& weight) {
    Impl& m = *impl_;
    if (!J.isCompressed()) return general_step(J, g, lambda, weight);
    if (!m.fits(J)) m.set_up(J);
    double* a = m.Ap.valuePtr();
    const double* v = J.valuePtr();
    std::fill(a, a + m.Ap.nonZeros(), 0.0);
    for (const Impl::Term& t : m.first) a[t.at] = v[t.a] * v[t.b];
    for (const Impl::Term& t : m.more) a[t.at] += v[t.a] * v[t.b];
    for (std::size_t i = 0; i < m.diagonal.size(); ++i) {
        double& d = a[m.diagonal[i]];
        d += lambda * (d + weight[static_cast<Eigen::Index>(i)]);
    }
    m.ldlt.factorize(m.Ap);
    if (m.ldlt.info() == Eigen::Success) {
        const Eigen::VectorXd permuted = m.ldlt.solve(Eigen::VectorXd(m.P * g));
        return Eigen::VectorXd(m.Pinv * permuted);
    }
    // The general product for the fallback, as the factorisation found it wanting.
    return general_step(J, g, lambda, weight, false);
}

}  // namespace cad::sketch::detail
