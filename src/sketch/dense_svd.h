#pragma once
// Eigen's two dense singular value decompositions over dynamic double matrices, compiled once for
// the whole program (dense_svd*.cpp) instead of in every unit that decomposes: the sketch's rank
// and motion analyses and the assembly solver use the same two types, and their instantiation
// cost each of those units about a minute of compile time. A unit that decomposes includes this
// header before it uses either type, so that it calls the shared code.
//
// The instantiation is spread over several units, by the decompositions' own steps, so that none
// of them compiles for long; members that call each other in an inner loop stay in one unit.

#include <Eigen/Dense>

namespace cad::dense_svd {

using SvdMatrix = Eigen::MatrixXd;
using SvdBlock = Eigen::Block<SvdMatrix, Eigen::Dynamic, Eigen::Dynamic, false>;
using SvdBidiagonalization = Eigen::internal::UpperBidiagonalization<SvdMatrix>;
using SvdHouseholderU = SvdBidiagonalization::HouseholderUSequenceType;
using SvdHouseholderV = SvdBidiagonalization::HouseholderVSequenceType;
using SvdBdc = Eigen::BDCSVD<SvdMatrix>;

// The leading x.cols() columns of Q in the Householder QR decomposition of x: an orthonormal basis
// of x's columns when they are independent (dense_householder_qr.cpp).
SvdMatrix householder_thin_q(const SvdMatrix& x);

}  // namespace cad::dense_svd

// The bidiagonal reduction that starts a divide-and-conquer decomposition (dense_svd_bidiagonal.cpp, its
// unblocked finish in dense_svd_unblocked.cpp).
extern template void Eigen::internal::upperbidiagonalization_inplace_unblocked<cad::dense_svd::SvdBlock>(
    cad::dense_svd::SvdBlock&, double*, double*, double*);
extern template cad::dense_svd::SvdBidiagonalization& cad::dense_svd::SvdBidiagonalization::compute(
    const cad::dense_svd::SvdMatrix&);

// The column-pivoting QR that preconditions the Jacobi method (dense_svd_qr.cpp), and the Jacobi
// method itself (dense_svd_jacobi.cpp).
extern template class Eigen::ColPivHouseholderQR<cad::dense_svd::SvdMatrix>;
extern template class Eigen::JacobiSVD<cad::dense_svd::SvdMatrix>;

// Divide and conquer: its entry (dense_svd.cpp), the singular vectors taken back through the
// reduction's reflections (dense_svd_vectors.cpp), the recursion with its deflation
// (dense_svd_divide.cpp) and the secular equation of each merge (dense_svd_secular.cpp).
// Its members are named one by one, not the whole class, so that the small inline ones
// (constructors, accessors) are still compiled where they are used.
extern template void cad::dense_svd::SvdBdc::allocate(Eigen::Index, Eigen::Index, unsigned int);
extern template cad::dense_svd::SvdBdc& cad::dense_svd::SvdBdc::compute(const cad::dense_svd::SvdMatrix&, unsigned int);
extern template void cad::dense_svd::SvdBdc::divide(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index,
                                                    Eigen::Index);
extern template void cad::dense_svd::SvdBdc::structured_update(
    Eigen::Block<cad::dense_svd::SvdBdc::MatrixXr, Eigen::Dynamic, Eigen::Dynamic>,
    const cad::dense_svd::SvdBdc::MatrixXr&, Eigen::Index);
extern template void cad::dense_svd::SvdBdc::deflation43(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index);
extern template void cad::dense_svd::SvdBdc::deflation44(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index,
                                                         Eigen::Index, Eigen::Index, Eigen::Index);
extern template void cad::dense_svd::SvdBdc::deflation(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index,
                                                       Eigen::Index, Eigen::Index);
extern template void cad::dense_svd::SvdBdc::computeSVDofM(Eigen::Index, Eigen::Index,
                                                           cad::dense_svd::SvdBdc::MatrixXr&,
                                                           cad::dense_svd::SvdBdc::VectorType&,
                                                           cad::dense_svd::SvdBdc::MatrixXr&);
extern template void cad::dense_svd::SvdBdc::computeSingVals(const cad::dense_svd::SvdBdc::ArrayRef&,
                                                             const cad::dense_svd::SvdBdc::ArrayRef&,
                                                             const cad::dense_svd::SvdBdc::IndicesRef&,
                                                             cad::dense_svd::SvdBdc::VectorType&,
                                                             cad::dense_svd::SvdBdc::ArrayRef,
                                                             cad::dense_svd::SvdBdc::ArrayRef);
extern template void cad::dense_svd::SvdBdc::perturbCol0(
    const cad::dense_svd::SvdBdc::ArrayRef&, const cad::dense_svd::SvdBdc::ArrayRef&,
    const cad::dense_svd::SvdBdc::IndicesRef&, const cad::dense_svd::SvdBdc::VectorType&,
    const cad::dense_svd::SvdBdc::ArrayRef&, const cad::dense_svd::SvdBdc::ArrayRef&, cad::dense_svd::SvdBdc::ArrayRef);
extern template void cad::dense_svd::SvdBdc::computeSingVecs(
    const cad::dense_svd::SvdBdc::ArrayRef&, const cad::dense_svd::SvdBdc::ArrayRef&,
    const cad::dense_svd::SvdBdc::IndicesRef&, const cad::dense_svd::SvdBdc::VectorType&,
    const cad::dense_svd::SvdBdc::ArrayRef&, const cad::dense_svd::SvdBdc::ArrayRef&, cad::dense_svd::SvdBdc::MatrixXr&,
    cad::dense_svd::SvdBdc::MatrixXr&);
extern template cad::dense_svd::SvdBdc::RealScalar cad::dense_svd::SvdBdc::secularEq(
    cad::dense_svd::SvdBdc::RealScalar, const cad::dense_svd::SvdBdc::ArrayRef&,
    const cad::dense_svd::SvdBdc::ArrayRef&, const cad::dense_svd::SvdBdc::IndicesRef&,
    const cad::dense_svd::SvdBdc::ArrayRef&, cad::dense_svd::SvdBdc::RealScalar);
extern template void cad::dense_svd::SvdBdc::copyUV<cad::dense_svd::SvdHouseholderU, cad::dense_svd::SvdHouseholderV,
                                                    cad::dense_svd::SvdMatrix, cad::dense_svd::SvdMatrix>(
    const cad::dense_svd::SvdHouseholderU&, const cad::dense_svd::SvdHouseholderV&, const cad::dense_svd::SvdMatrix&,
    const cad::dense_svd::SvdMatrix&);
extern template void cad::dense_svd::SvdBdc::copyUV<cad::dense_svd::SvdHouseholderV, cad::dense_svd::SvdHouseholderU,
                                                    cad::dense_svd::SvdMatrix, cad::dense_svd::SvdMatrix>(
    const cad::dense_svd::SvdHouseholderV&, const cad::dense_svd::SvdHouseholderU&, const cad::dense_svd::SvdMatrix&,
    const cad::dense_svd::SvdMatrix&);
