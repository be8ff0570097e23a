// Eigen's templates that the mate solver's units share, instantiated here once: the simplicial
// Cholesky factorisations' analysis and factorisation (assembly/sparse_cholesky.h), and the
// symmetric eigenvalue solver's entry, reduction to tridiagonal form and QR iteration for both of
// its matrix types (assembly/symmetric_eigen.h; the eigenvectors' assembly has units of its own).

#include "assembly/sparse_cholesky.h"
#include "assembly/symmetric_eigen.h"

CAD_SPARSE_CHOLESKY(, LltBase, false);
CAD_SPARSE_CHOLESKY(, LdltBase, true);

CAD_SYMMETRIC_EIGEN_REDUCTION(, cad::symmetric_eigen::Fixed);
CAD_SYMMETRIC_EIGEN_REDUCTION(, cad::symmetric_eigen::Dynamic);
CAD_SYMMETRIC_EIGEN_ITERATION(, cad::symmetric_eigen::Fixed);
CAD_SYMMETRIC_EIGEN_ITERATION(, cad::symmetric_eigen::Dynamic);
CAD_SYMMETRIC_EIGEN_ENTRY(, cad::symmetric_eigen::Fixed);
CAD_SYMMETRIC_EIGEN_ENTRY(, cad::symmetric_eigen::Dynamic);
