// The recursion of divide and conquer: the split, the deflation of each merge and the structured
// update of the singular vectors.

#include "sketch/dense_svd.h"

using namespace cad::dense_svd;

template void SvdBdc::divide(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index);
template void SvdBdc::structured_update(Eigen::Block<SvdBdc::MatrixXr, Eigen::Dynamic, Eigen::Dynamic>,
                                        const SvdBdc::MatrixXr&, Eigen::Index);
template void SvdBdc::deflation43(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index);
template void SvdBdc::deflation44(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index,
                                  Eigen::Index);
template void SvdBdc::deflation(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index);
