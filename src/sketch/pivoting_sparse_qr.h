#pragma once
// This file is derived from the left-looking factorisation of Eigen's SparseQR
// (Eigen/src/SparseQR/SparseQR.h), a lightweight C++ template library for linear algebra:
//
// Copyright (C) 2012-2013 Desire Nuentsa <desire.nuentsa_wakam@inria.fr>
// Copyright (C) 2012-2014 Gael Guennebaud <gael.guennebaud@inria.fr>
//
// This Source Code Form is subject to the terms of the Mozilla
// Public License v. 2.0. If a copy of the MPL was not distributed
// with this file, You can obtain one at http://mozilla.org/MPL/2.0/.

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseQR>

namespace cad::sketch {

// Eigen's rank-revealing sparse QR in the column order it is given, whose factorisation builds
// the column elimination tree anew over the whole matrix for every column it sets aside: on a
// linkage whose every joint leaves a turn, a hundred times per factorisation. This one grows the
// tree column by column as the factorisation reaches each column, and takes back the step of a
// column it sets aside. The part of the tree the factorisation reads, the nodes before the
// current column, is then the very tree Eigen's rebuilds give, so the factors, the rank and the
// permutation are the same, number for number.
class PivotingSparseQr : public Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::NaturalOrdering<int>> {
public:
    // Analyses and factorises `m` (compressed), as SparseQR::compute does.
    void compute(const Eigen::SparseMatrix<double>& m);

private:
    void factorize_growing_tree(const QRMatrixType& mat);
};

}  // namespace cad::sketch
