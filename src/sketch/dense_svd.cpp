// The entry of divide and conquer: scaling, the bidiagonal reduction, the recursion and the
// singular values in order.

#include "sketch/dense_svd.h"

using namespace cad::dense_svd;

template void SvdBdc::allocate(Eigen::Index, Eigen::Index, unsigned int);
template SvdBdc& SvdBdc::compute(const SvdMatrix&, unsigned int);
