// The blocked bidiagonal reduction that starts divide and conquer. Its panel step cannot be
// instantiated apart (its signature names a constant of internal linkage), so it compiles here
// with the reduction's entry.

#include "sketch/dense_svd.h"

using namespace cad::dense_svd;

template SvdBidiagonalization& SvdBidiagonalization::compute(const SvdMatrix&);
