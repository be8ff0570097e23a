// Each merge of divide and conquer: the roots of the secular equation, the perturbed column that
// keeps the singular vectors orthogonal, and the vectors themselves; the equation is evaluated in
// the roots' inner loop, so it is instantiated with them.

#include "sketch/dense_svd.h"

using namespace cad::dense_svd;

template void SvdBdc::computeSVDofM(Eigen::Index, Eigen::Index, SvdBdc::MatrixXr&, SvdBdc::VectorType&,
                                    SvdBdc::MatrixXr&);
template void SvdBdc::computeSingVals(const SvdBdc::ArrayRef&, const SvdBdc::ArrayRef&, const SvdBdc::IndicesRef&,
                                      SvdBdc::VectorType&, SvdBdc::ArrayRef, SvdBdc::ArrayRef);
template void SvdBdc::perturbCol0(const SvdBdc::ArrayRef&, const SvdBdc::ArrayRef&, const SvdBdc::IndicesRef&,
                                  const SvdBdc::VectorType&, const SvdBdc::ArrayRef&, const SvdBdc::ArrayRef&,
                                  SvdBdc::ArrayRef);
template void SvdBdc::computeSingVecs(const SvdBdc::ArrayRef&, const SvdBdc::ArrayRef&, const SvdBdc::IndicesRef&,
                                      const SvdBdc::VectorType&, const SvdBdc::ArrayRef&, const SvdBdc::ArrayRef&,
                                      SvdBdc::MatrixXr&, SvdBdc::MatrixXr&);
template SvdBdc::RealScalar SvdBdc::secularEq(SvdBdc::RealScalar, const SvdBdc::ArrayRef&, const SvdBdc::ArrayRef&,
                                              const SvdBdc::IndicesRef&, const SvdBdc::ArrayRef&, SvdBdc::RealScalar);
