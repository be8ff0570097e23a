// The orthonormal bases of the block iterations, by a plain Householder QR decomposition compiled
// once here for the analyses that take them.

#include "sketch/dense_svd.h"

namespace cad::dense_svd {

SvdMatrix householder_thin_q(const SvdMatrix& x) {
    const Eigen::HouseholderQR<SvdMatrix> orth(x);
    return orth.householderQ() * SvdMatrix::Identity(x.rows(), x.cols());
}

}  // namespace cad::dense_svd
