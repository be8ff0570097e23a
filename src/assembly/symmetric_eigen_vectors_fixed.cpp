// The tridiagonal reduction with its reflections gathered into the eigenvectors, for the 6 × 6
// projectors (assembly/symmetric_eigen.h). It compiles as long as the rest of the solver does, so
// it has a unit of its own.

#include "assembly/symmetric_eigen.h"

CAD_SYMMETRIC_EIGEN_VECTORS(, cad::symmetric_eigen::Fixed);
