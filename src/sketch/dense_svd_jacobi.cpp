// The one-sided Jacobi method: the decomposition of small matrices, also inside divide and
// conquer below its switch size.

#include "sketch/dense_svd.h"

template class Eigen::JacobiSVD<cad::dense_svd::SvdMatrix>;
