// The operations of the kernel whose geometry is not built yet answer Unsupported from here with
// their own label until their implementation replaces them. Every operation is built now.

#include "geometry/occt/occt_kernel.h"

namespace cad {}  // namespace cad
