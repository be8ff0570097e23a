#pragma once
// The symbolic analysis and numeric factorisation of Eigen's two simplicial Cholesky
// factorisations over the solver's sparse matrices (the pseudo-inverse's normal matrix and the
// damped step's shifted one), compiled once in solver_eigen_instances.cpp instead of inline in the
// unit that factorises. That unit includes this header before it uses either factorisation.

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace cad::sparse_cholesky {

using Matrix = Eigen::SparseMatrix<double>;
using LltBase = Eigen::SimplicialCholeskyBase<Eigen::SimplicialLLT<Matrix>>;
using LdltBase = Eigen::SimplicialCholeskyBase<Eigen::SimplicialLDLT<Matrix>>;

}  // namespace cad::sparse_cholesky

// KEYWORD is `extern` for the declarations below and empty where the instances are compiled.
#define CAD_SPARSE_CHOLESKY(KEYWORD, BASE, LDLT)                                                                     \
    KEYWORD template void cad::sparse_cholesky::BASE::ordering(                                                      \
        const cad::sparse_cholesky::Matrix&, const cad::sparse_cholesky::Matrix*&, cad::sparse_cholesky::Matrix&);   \
    KEYWORD template void cad::sparse_cholesky::BASE::analyzePattern_preordered(const cad::sparse_cholesky::Matrix&, \
                                                                                bool);                               \
    KEYWORD template void cad::sparse_cholesky::BASE::factorize_preordered<LDLT>(const cad::sparse_cholesky::Matrix&)

CAD_SPARSE_CHOLESKY(extern, LltBase, false);
CAD_SPARSE_CHOLESKY(extern, LdltBase, true);
