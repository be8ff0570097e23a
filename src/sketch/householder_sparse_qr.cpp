// The sparse Householder QR (see sketch/householder_sparse_qr.h).
//
// The rows a reflection reaches move on together: once a later column meets any of them, the
// reflection fills all of them in that column, and all but the later reflection's pivot row go
// into it. So the reflections that reach a row form a path, from the first one that reached it
// up through each one's successor (the next kept reflection that took its rows), and a column
// needs exactly the reflections on the paths of the rows it reads, applied in the order they were
// made. A column set aside takes no rows and is no one's successor; its rows stay where they were.

#include "sketch/householder_sparse_qr.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cad::sketch {

HouseholderSparseQr::HouseholderSparseQr(const Eigen::SparseMatrix<double>& m, std::span<const int> order,
                                         double threshold)
    : rows_(m.rows()), smallest_kept_(std::numeric_limits<double>::infinity()) {
    const auto row_count = static_cast<std::size_t>(m.rows());
    std::vector<double> t(row_count, 0.0);     // the column being reflected, by row
    std::vector<int> seen_in(row_count, -1);   // the last column whose pattern holds the row
    std::vector<int> first(row_count, -1);     // the first reflection that reached the row
    std::vector<int> pivot_of(row_count, -1);  // the reflection the row is the pivot of
    std::vector<int> successor, walked_in;     // by reflection
    std::vector<char> passes_rows;             // whether a reflection leaves rows to a successor
    std::vector<int> pattern, reached, rest;
    // R by factorised column: (row of R, value), kept and set-aside columns apart.
    std::vector<Eigen::Triplet<double>> kept_entries, aside_entries, column_entries;
    std::vector<Eigen::Index> aside;
    const int* outer = m.outerIndexPtr();
    const int* inner = m.innerIndexPtr();
    const double* values = m.valuePtr();
    // Room for what grows a column at a time: at most one reflection per column, and about as
    // many entries of R and of the reflections as m holds, so that a small factorisation makes
    // few allocations.
    const std::size_t columns = order.size(), entries = static_cast<std::size_t>(m.nonZeros());
    successor.reserve(columns);
    walked_in.reserve(columns);
    passes_rows.reserve(columns);
    reached.reserve(columns);
    aside.reserve(columns);
    pattern.reserve(row_count);
    rest.reserve(row_count);
    kept_entries.reserve(2 * entries);
    tau_.reserve(columns);
    start_.reserve(columns + 1);
    slot_rows_.reserve(row_count);
    rows_of_v_.reserve(2 * entries);
    values_of_v_.reserve(2 * entries);

    for (std::size_t k = 0; k < order.size(); ++k) {
        const int col = order[k];
        const int stamp = static_cast<int>(k);
        pattern.clear();
        reached.clear();
        for (int p = outer[col]; p < outer[col + 1]; ++p) {
            const int i = inner[p];
            if (seen_in[static_cast<std::size_t>(i)] != stamp) {
                seen_in[static_cast<std::size_t>(i)] = stamp;
                pattern.push_back(i);
            }
            t[static_cast<std::size_t>(i)] += values[p];
            for (int s = first[static_cast<std::size_t>(i)]; s >= 0 && walked_in[static_cast<std::size_t>(s)] != stamp;
                 s = successor[static_cast<std::size_t>(s)]) {
                walked_in[static_cast<std::size_t>(s)] = stamp;
                reached.push_back(s);
            }
        }
        // Along each path the reflections were made in order; across paths they reach no common
        // row, so ascending order applies every one after all those it depends on.
        std::sort(reached.begin(), reached.end());
        for (const int s : reached) {
            const auto b = static_cast<std::size_t>(start_[static_cast<std::size_t>(s)]);
            const auto e = static_cast<std::size_t>(start_[static_cast<std::size_t>(s) + 1]);
            double dot = 0.0;
            for (std::size_t q = b; q < e; ++q) dot += values_of_v_[q] * t[static_cast<std::size_t>(rows_of_v_[q])];
            dot *= tau_[static_cast<std::size_t>(s)];
            for (std::size_t q = b; q < e; ++q) {
                const int i = rows_of_v_[q];
                t[static_cast<std::size_t>(i)] -= values_of_v_[q] * dot;
                if (seen_in[static_cast<std::size_t>(i)] != stamp) {
                    seen_in[static_cast<std::size_t>(i)] = stamp;
                    pattern.push_back(i);
                }
            }
        }
        // The rows that carry R already, and the rest, which the new reflection may take.
        rest.clear();
        column_entries.clear();
        const auto position = static_cast<int>(k);
        for (const int i : pattern) {
            const int owner = pivot_of[static_cast<std::size_t>(i)];
            if (owner < 0) rest.push_back(i);
            else if (t[static_cast<std::size_t>(i)] != 0.0)
                column_entries.emplace_back(owner, position, t[static_cast<std::size_t>(i)]);
        }
        // The reflection of what is left, as Eigen's sparse QR forms it: v with 1 at the pivot.
        double beta = 0.0, tau = 0.0;
        int pivot = -1;
        if (!rest.empty()) {
            pivot = *std::min_element(rest.begin(), rest.end());
            const double c0 = t[static_cast<std::size_t>(pivot)];
            double others = 0.0;
            for (const int i : rest)
                if (i != pivot) others += t[static_cast<std::size_t>(i)] * t[static_cast<std::size_t>(i)];
            if (others == 0.0) {
                beta = c0;
            } else {
                beta = std::sqrt(c0 * c0 + others);
                if (c0 >= 0.0) beta = -beta;
                tau = (beta - c0) / beta;
                for (const int i : rest)
                    if (i != pivot) t[static_cast<std::size_t>(i)] /= (c0 - beta);
            }
            t[static_cast<std::size_t>(pivot)] = 1.0;
        }
        if (pivot >= 0 && std::abs(beta) >= threshold) {
            const int s = static_cast<int>(rank_++);
            smallest_kept_ = std::min(smallest_kept_, std::abs(beta));
            kept_entries.insert(kept_entries.end(), column_entries.begin(), column_entries.end());
            kept_entries.emplace_back(s, position, beta);
            tau_.push_back(tau);
            // The pivot row first: apply_q reads it there.
            rows_of_v_.push_back(pivot);
            values_of_v_.push_back(1.0);
            for (const int i : rest) {
                if (i == pivot) continue;
                rows_of_v_.push_back(i);
                values_of_v_.push_back(t[static_cast<std::size_t>(i)]);
            }
            start_.push_back(static_cast<int>(rows_of_v_.size()));
            pivot_of[static_cast<std::size_t>(pivot)] = s;
            slot_rows_.push_back(pivot);
            successor.push_back(-1);
            walked_in.push_back(-1);
            passes_rows.push_back(rest.size() > 1 ? 1 : 0);
            for (const int i : rest)
                if (first[static_cast<std::size_t>(i)] < 0) first[static_cast<std::size_t>(i)] = s;
            for (const int r : reached)
                if (successor[static_cast<std::size_t>(r)] < 0 && passes_rows[static_cast<std::size_t>(r)])
                    successor[static_cast<std::size_t>(r)] = s;
        } else {
            // Set aside: it keeps its entries in the rows of R; what is left of it is dropped.
            if (pivot >= 0) {
                largest_dropped_ = std::max(largest_dropped_, std::abs(beta));
                dropped_squares_ += beta * beta;
            }
            aside_entries.insert(aside_entries.end(), column_entries.begin(), column_entries.end());
            aside.push_back(static_cast<Eigen::Index>(k));
        }
        for (const int i : pattern) t[static_cast<std::size_t>(i)] = 0.0;
    }

    // R's columns: the kept ones in the order they came, then the others.
    const auto n = static_cast<Eigen::Index>(order.size());
    std::vector<Eigen::Index> place(order.size(), -1);
    for (Eigen::Index k = 0, kept = 0; k < n; ++k) {
        const bool set_aside = std::binary_search(aside.begin(), aside.end(), k);
        if (!set_aside) place[static_cast<std::size_t>(k)] = kept++;
    }
    for (std::size_t a = 0; a < aside.size(); ++a)
        place[static_cast<std::size_t>(aside[a])] = rank_ + static_cast<Eigen::Index>(a);
    columns_.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) columns_[static_cast<std::size_t>(place[k])] = order[k];
    for (auto& e : kept_entries) e = {e.row(), static_cast<int>(place[static_cast<std::size_t>(e.col())]), e.value()};
    for (auto& e : aside_entries) e = {e.row(), static_cast<int>(place[static_cast<std::size_t>(e.col())]), e.value()};
    kept_entries.insert(kept_entries.end(), aside_entries.begin(), aside_entries.end());
    r_.resize(m.rows(), n);
    r_.setFromTriplets(kept_entries.begin(), kept_entries.end());
    r_.makeCompressed();

    // Rows of Qᵀ m past the rank: the rows no reflection took as its pivot, in order.
    for (std::size_t i = 0; i < row_count; ++i)
        if (pivot_of[i] < 0) slot_rows_.push_back(static_cast<int>(i));
}

void HouseholderSparseQr::reflect(std::size_t s, double* y) const {
    const auto b = static_cast<std::size_t>(start_[s]), e = static_cast<std::size_t>(start_[s + 1]);
    double dot = 0.0;
    for (std::size_t q = b; q < e; ++q) dot += values_of_v_[q] * y[rows_of_v_[q]];
    dot *= tau_[s];
    for (std::size_t q = b; q < e; ++q) y[rows_of_v_[q]] -= values_of_v_[q] * dot;
}

Eigen::MatrixXd HouseholderSparseQr::apply_q(const Eigen::MatrixXd& z) const {
    Eigen::MatrixXd y(rows_, z.cols());
    for (Eigen::Index k = 0; k < rows_; ++k) y.row(slot_rows_[static_cast<std::size_t>(k)]) = z.row(k);
    for (Eigen::Index j = 0; j < y.cols(); ++j)
        for (std::size_t s = tau_.size(); s-- > 0;) reflect(s, y.col(j).data());
    return y;
}

Eigen::SparseMatrix<double> HouseholderSparseQr::null_columns() const {
    const auto row_count = static_cast<std::size_t>(rows_);
    const std::size_t reflections = tau_.size();
    // The reflections that reach each row, ascending.
    std::vector<int> reach_start(row_count + 1, 0), reach;
    for (const int i : rows_of_v_) ++reach_start[static_cast<std::size_t>(i) + 1];
    for (std::size_t i = 0; i < row_count; ++i) reach_start[i + 1] += reach_start[i];
    reach.resize(rows_of_v_.size());
    {
        std::vector<int> next(reach_start.begin(), reach_start.end() - 1);
        for (std::size_t s = 0; s < reflections; ++s)
            for (int q = start_[s]; q < start_[s + 1]; ++q)
                reach[static_cast<std::size_t>(
                    next[static_cast<std::size_t>(rows_of_v_[static_cast<std::size_t>(q)])]++)] = static_cast<int>(s);
    }
    std::vector<double> y(row_count, 0.0);
    std::vector<char> held(row_count, 0);
    std::vector<int> support, queued_in(reflections, -1), heap;
    std::vector<Eigen::Triplet<double>> entries;
    const auto slots = static_cast<Eigen::Index>(slot_rows_.size());
    for (Eigen::Index k = rank_; k < slots; ++k) {
        const int column = static_cast<int>(k - rank_);
        support.clear();
        heap.clear();
        // Holds row i from before reflection `below` on: every earlier reflection reaching it
        // must now be applied.
        const auto hold = [&](int i, std::size_t below) {
            held[static_cast<std::size_t>(i)] = 1;
            support.push_back(i);
            for (int q = reach_start[static_cast<std::size_t>(i)]; q < reach_start[static_cast<std::size_t>(i) + 1];
                 ++q) {
                const int s = reach[static_cast<std::size_t>(q)];
                if (static_cast<std::size_t>(s) >= below || queued_in[static_cast<std::size_t>(s)] == column) continue;
                queued_in[static_cast<std::size_t>(s)] = column;
                heap.push_back(s);
                std::push_heap(heap.begin(), heap.end());
            }
        };
        const int first = slot_rows_[static_cast<std::size_t>(k)];
        y[static_cast<std::size_t>(first)] = 1.0;
        hold(first, reflections);
        // Applied as apply_q applies them, the last first.
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end());
            const auto s = static_cast<std::size_t>(heap.back());
            heap.pop_back();
            reflect(s, y.data());
            for (int q = start_[s]; q < start_[s + 1]; ++q) {
                const int i = rows_of_v_[static_cast<std::size_t>(q)];
                if (!held[static_cast<std::size_t>(i)] && y[static_cast<std::size_t>(i)] != 0.0) hold(i, s);
            }
        }
        std::sort(support.begin(), support.end());
        for (const int i : support) {
            if (y[static_cast<std::size_t>(i)] != 0.0) entries.emplace_back(i, column, y[static_cast<std::size_t>(i)]);
            y[static_cast<std::size_t>(i)] = 0.0;
            held[static_cast<std::size_t>(i)] = 0;
        }
    }
    Eigen::SparseMatrix<double> out(rows_, slots - rank_);
    out.setFromTriplets(entries.begin(), entries.end());
    return out;
}

Eigen::MatrixXd HouseholderSparseQr::apply_q_transpose(const Eigen::MatrixXd& x) const {
    Eigen::MatrixXd y = x;
    for (Eigen::Index j = 0; j < y.cols(); ++j)
        for (std::size_t s = 0; s < tau_.size(); ++s) reflect(s, y.col(j).data());
    Eigen::MatrixXd z(rows_, x.cols());
    for (Eigen::Index k = 0; k < rows_; ++k) z.row(k) = y.row(slot_rows_[static_cast<std::size_t>(k)]);
    return z;
}

}  // namespace cad::sketch
