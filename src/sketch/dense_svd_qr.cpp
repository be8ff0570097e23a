// The column-pivoting QR decomposition that the Jacobi method runs first on a matrix that is not
// square.

#include "sketch/dense_svd.h"

template class Eigen::ColPivHouseholderQR<cad::dense_svd::SvdMatrix>;
