// The unblocked bidiagonal reduction: the last, narrow part of the blocked one.

#include "sketch/dense_svd.h"

using namespace cad::dense_svd;

template void Eigen::internal::upperbidiagonalization_inplace_unblocked<SvdBlock>(SvdBlock&, double*, double*, double*);
