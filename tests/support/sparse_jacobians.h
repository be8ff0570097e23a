#pragma once
// Jacobian-shaped matrices for the tests and benchmarks of the solver's sparse linear algebra:
// seeded random dense matrices and the Jacobian of a chain of components, each joined to the one
// before it (the first to the ground) by rows that read both components' six columns. Compiled once
// in sparse_jacobians.cpp.

#include <cstdint>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

namespace cad::test {

// Entries uniform in [-1, 1], the same for the same seed.
Eigen::MatrixXd seeded_matrix(Eigen::Index rows, Eigen::Index cols, std::uint32_t seed);

// `components` × 6 columns. Link i holds `rows_per_link` rows B_i [−T_i  I] on the columns of
// components i − 1 and i (the ground link of component 0 only B_0): with six or more rows per link
// the chain is fully constrained (rank 6 × components), with fewer each link leaves the rest free.
Eigen::SparseMatrix<double> chain_jacobian(Eigen::Index components, Eigen::Index rows_per_link, std::uint32_t seed);

}  // namespace cad::test
