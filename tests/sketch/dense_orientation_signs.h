#pragma once
// The orientation signs on a dense Jacobian, for the tests that build their reference Jacobians
// densely: the program's solver differences sparse Jacobians and signs those.

#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include "sketch/solver.h"

namespace cad::sketch {

inline void apply_orientation_signs(const ConstraintMap& constraints, Eigen::MatrixXd& jacobian,
                                    const std::vector<double>& signs) {
    // Every entry stored, zeros included, so that the signed matrix has the dense one's shape.
    SparseJacobian sparse(jacobian.rows(), jacobian.cols());
    std::vector<Eigen::Triplet<double>> entries;
    for (Eigen::Index j = 0; j < jacobian.cols(); ++j)
        for (Eigen::Index i = 0; i < jacobian.rows(); ++i) entries.emplace_back(i, j, jacobian(i, j));
    sparse.setFromTriplets(entries.begin(), entries.end());
    apply_orientation_signs(constraints, sparse, signs);
    jacobian = Eigen::MatrixXd(sparse);
}

}  // namespace cad::sketch
