#pragma once
// Eigen's symmetric eigenvalue solver over the two matrix types the mate solver decomposes (a
// component's 6 × 6 null-space projector and a dynamic Gram matrix), compiled once for the module
// (solver_eigen_instances.cpp and symmetric_eigen_vectors_*.cpp) instead of in every unit that asks
// for eigenvalues: each of the two instantiations cost its user about fifteen seconds of compile
// time. A unit that uses the solver includes this header instead of <Eigen/Eigenvalues>, so that it
// calls the shared code.
//
// The solver is instantiated step by step (the Householder reduction to tridiagonal form, the
// reflections gathered back into the eigenvectors, the implicit QR iteration, the entry), so that
// no unit compiles for long.

#include <Eigen/Eigenvalues>

namespace cad::symmetric_eigen {

using Fixed = Eigen::Matrix<double, 6, 6>;
using Dynamic = Eigen::MatrixXd;

template <class M>
using Solver = Eigen::SelfAdjointEigenSolver<M>;
template <class M>
using Coefficients = typename Eigen::Tridiagonalization<M>::CoeffVectorType;
template <class M>
using Diagonal = typename Solver<M>::RealVectorType;
template <class M>
using SubDiagonal = typename Solver<M>::TridiagonalizationType::SubDiagonalType;
template <class M>
using Vectors = typename Solver<M>::EigenvectorsType;

}  // namespace cad::symmetric_eigen

// KEYWORD is `extern` for the declarations below and empty where a unit instantiates.
#define CAD_SYMMETRIC_EIGEN_REDUCTION(KEYWORD, M)                                                                \
    KEYWORD template void Eigen::internal::tridiagonalization_inplace<M, cad::symmetric_eigen::Coefficients<M>>( \
        M&, cad::symmetric_eigen::Coefficients<M>&)
#define CAD_SYMMETRIC_EIGEN_VECTORS(KEYWORD, M)                                                               \
    KEYWORD template void Eigen::internal::tridiagonalization_inplace<M, cad::symmetric_eigen::Diagonal<M>,   \
                                                                      cad::symmetric_eigen::SubDiagonal<M>,   \
                                                                      cad::symmetric_eigen::Coefficients<M>>( \
        M&, cad::symmetric_eigen::Diagonal<M>&, cad::symmetric_eigen::SubDiagonal<M>&,                        \
        cad::symmetric_eigen::Coefficients<M>&, bool)
#define CAD_SYMMETRIC_EIGEN_ITERATION(KEYWORD, M)                                                                   \
    KEYWORD template Eigen::ComputationInfo Eigen::internal::computeFromTridiagonal_impl<                           \
        cad::symmetric_eigen::Vectors<M>, cad::symmetric_eigen::Diagonal<M>, cad::symmetric_eigen::SubDiagonal<M>>( \
        cad::symmetric_eigen::Diagonal<M>&, cad::symmetric_eigen::SubDiagonal<M>&, const Eigen::Index, bool,        \
        cad::symmetric_eigen::Vectors<M>&)
#define CAD_SYMMETRIC_EIGEN_ENTRY(KEYWORD, M)                                                      \
    KEYWORD template cad::symmetric_eigen::Solver<M>& cad::symmetric_eigen::Solver<M>::compute<M>( \
        const Eigen::EigenBase<M>&, int)

CAD_SYMMETRIC_EIGEN_REDUCTION(extern, cad::symmetric_eigen::Fixed);
CAD_SYMMETRIC_EIGEN_REDUCTION(extern, cad::symmetric_eigen::Dynamic);
CAD_SYMMETRIC_EIGEN_VECTORS(extern, cad::symmetric_eigen::Fixed);
CAD_SYMMETRIC_EIGEN_VECTORS(extern, cad::symmetric_eigen::Dynamic);
CAD_SYMMETRIC_EIGEN_ITERATION(extern, cad::symmetric_eigen::Fixed);
CAD_SYMMETRIC_EIGEN_ITERATION(extern, cad::symmetric_eigen::Dynamic);
CAD_SYMMETRIC_EIGEN_ENTRY(extern, cad::symmetric_eigen::Fixed);
CAD_SYMMETRIC_EIGEN_ENTRY(extern, cad::symmetric_eigen::Dynamic);
