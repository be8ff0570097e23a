// The singular vectors of divide and conquer taken back through the reflections of the bidiagonal
// reduction, for a matrix at least as tall as wide and for one wider than tall (decomposed
// transposed, so the two reflection sequences trade places). Both share the block reflections.

#include "sketch/dense_svd.h"

using namespace cad::dense_svd;

template void SvdBdc::copyUV<SvdHouseholderU, SvdHouseholderV, SvdMatrix, SvdMatrix>(const SvdHouseholderU&,
                                                                                     const SvdHouseholderV&,
                                                                                     const SvdMatrix&,
                                                                                     const SvdMatrix&);
template void SvdBdc::copyUV<SvdHouseholderV, SvdHouseholderU, SvdMatrix, SvdMatrix>(const SvdHouseholderV&,
                                                                                     const SvdHouseholderU&,
                                                                                     const SvdMatrix&,
                                                                                     const SvdMatrix&);
