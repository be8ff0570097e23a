// The sparse forms of the Jacobian's rewrites: natural coordinates and the rank analysis's row
// weights. Each computes the very numbers of its dense twin, entry by entry in the same order,
// so that the two algebras differ only in their factorisations.

#include <algorithm>
#include <string>
#include <vector>

#include "assembly/solver_problem.h"
#include "cad_core/fatal.h"

namespace cad::solver {

SparseMatrix jacobian_to_natural(std::span<const ComponentFrame> frames, const SparseMatrix& jacobian) {
    const Eigen::Index cols = jacobian.cols();
    std::vector<const ComponentFrame*> frame_at(static_cast<std::size_t>(cols), nullptr);
    for (const ComponentFrame& frame : frames) {
        if (static_cast<Eigen::Index>(frame.column) + 6 > cols)
            fatal("frame column " + std::to_string(frame.column) + " outside a Jacobian of " + std::to_string(cols) +
                  " columns");
        frame_at[frame.column] = &frame;
    }

    // Written column by column, each column's rows ascending: the compressed matrix is filled in
    // place, without the sorting a list of entries would need.
    SparseMatrix out(jacobian.rows(), cols);
    out.reserve(jacobian.nonZeros() * 2);
    std::vector<Eigen::Index> rows;
    // Each row's place in the current block; -1 for rows outside it.
    std::vector<Eigen::Index> local(static_cast<std::size_t>(jacobian.rows()), -1);
    Eigen::MatrixXd block;
    for (Eigen::Index c = 0; c < cols;) {
        const ComponentFrame* frame = frame_at[static_cast<std::size_t>(c)];
        if (frame == nullptr) {
            out.startVec(c);
            for (SparseMatrix::InnerIterator it(jacobian, c); it; ++it)
                if (it.value() != 0) out.insertBack(it.row(), c) = it.value();
            ++c;
            continue;
        }
        // The rows any of the six columns reach, as a small dense block.
        rows.clear();
        for (Eigen::Index j = c; j < c + 6; ++j)
            for (SparseMatrix::InnerIterator it(jacobian, j); it; ++it) rows.push_back(it.row());
        std::ranges::sort(rows);
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const auto k = static_cast<Eigen::Index>(rows.size());
        block.setZero(k, 6);
        for (Eigen::Index i = 0; i < k; ++i) local[static_cast<std::size_t>(rows[static_cast<std::size_t>(i)])] = i;
        for (Eigen::Index j = 0; j < 6; ++j)
            for (SparseMatrix::InnerIterator it(jacobian, c + j); it; ++it)
                block(local[static_cast<std::size_t>(it.row())], j) = it.value();

        const double s = frame->rotation_scale;
        for (Eigen::Index j = 0; j < 3; ++j) {
            out.startVec(c + j);
            for (Eigen::Index i = 0; i < k; ++i)
                if (block(i, j) != 0) out.insertBack(rows[static_cast<std::size_t>(i)], c + j) = block(i, j);
        }
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 e{};
            e[axis] = 1;
            const Vec3 moved = cross(frame->anchor_offset, e);
            const Eigen::Vector3d turned = frame->rotation_jacobian_inverse.col(axis);
            double moved_by[3], turned_by[3];
            for (int t = 0; t < 3; ++t) {
                moved_by[t] = moved[t] / s;
                turned_by[t] = turned[t] / s;
            }
            out.startVec(c + 3 + axis);
            for (Eigen::Index i = 0; i < k; ++i) {
                double value = 0;
                for (int t = 0; t < 3; ++t) value += block(i, t) * moved_by[t];
                for (int t = 0; t < 3; ++t) value += block(i, 3 + t) * turned_by[t];
                if (value != 0) out.insertBack(rows[static_cast<std::size_t>(i)], c + 3 + axis) = value;
            }
        }
        c += 6;
    }
    out.finalize();
    out.makeCompressed();
    return out;
}

std::vector<double> jacobian_row_weights(const AssemblyProblem& problem, const SparseMatrix& jacobian,
                                         std::uint64_t first, std::uint64_t last, double w) {
    if (last > static_cast<std::uint64_t>(jacobian.rows()) && first < last)
        fatal("rows up to " + std::to_string(last) + " of a Jacobian with " + std::to_string(jacobian.rows()));
    std::vector<bool> moves(static_cast<std::size_t>(jacobian.rows()), false);
    for (const LayoutEntry& entry : problem.layout) {
        const auto c = static_cast<Eigen::Index>(entry.column);
        if (c + 6 > jacobian.cols())
            fatal("column " + std::to_string(c) + " outside a Jacobian of " + std::to_string(jacobian.cols()) +
                  " columns");
        for (Eigen::Index j = c; j < c + 3; ++j)
            for (SparseMatrix::InnerIterator it(jacobian, j); it; ++it)
                if (it.value() != 0) moves[static_cast<std::size_t>(it.row())] = true;  // NaN moves too
    }
    std::vector<double> out;
    for (std::uint64_t i = first; i < last; ++i) out.push_back(moves[i] ? 1.0 : w);
    return out;
}

}  // namespace cad::solver
