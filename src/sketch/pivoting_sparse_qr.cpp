// This file is derived from the left-looking factorisation of Eigen's SparseQR
// (Eigen/src/SparseQR/SparseQR.h), a lightweight C++ template library for linear algebra:
//
// Copyright (C) 2012-2013 Desire Nuentsa <desire.nuentsa_wakam@inria.fr>
// Copyright (C) 2012-2014 Gael Guennebaud <gael.guennebaud@inria.fr>
//
// This Source Code Form is subject to the terms of the Mozilla
// Public License v. 2.0. If a copy of the MPL was not distributed
// with this file, You can obtain one at http://mozilla.org/MPL/2.0/.

#include "sketch/pivoting_sparse_qr.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace cad::sketch {

void PivotingSparseQr::compute(const Eigen::SparseMatrix<double>& m) {
    analyzePattern(m);
    factorize_growing_tree(m);
}

// Eigen's left-looking factorisation (SparseQR::factorize) but for the elimination tree. Eigen
// runs the tree's union-find over every column after each column it sets aside; here its step for
// a column runs just before the column is factorised, with each row's first column counted over
// the columns kept so far, and every write of a step is logged so that a column set aside leaves
// the tree as it was. The factorisation reads the tree only below the current column, and there
// the two agree: those nodes' parents are set by the steps of the columns kept before it and by
// its own, which see the same columns in the same places and the same first columns below them.
void PivotingSparseQr::factorize_growing_tree(const QRMatrixType& mat) {
    using std::abs;
    using Index = Eigen::Index;
    eigen_assert(m_analysisIsok && "analyzePattern() should be called before this step");
    const StorageIndex m = StorageIndex(mat.rows());
    const StorageIndex n = StorageIndex(mat.cols());
    const StorageIndex diagSize = (std::min)(m, n);
    IndexVector mark((std::max)(m, n));
    mark.setConstant(-1);
    IndexVector Ridx(n), Qidx(m);
    Index nzcolR, nzcolQ;
    ScalarVector tval(m);
    RealScalar pivotThreshold = m_threshold;

    m_R.setZero();
    m_Q.setZero();
    m_pmat = mat;
    m_pmat.uncompress();
    {
        const StorageIndex* originalOuterIndices = mat.outerIndexPtr();
        for (int i = 0; i < n; i++) {
            const Index p = m_perm_c.size() ? m_perm_c.indices()(i) : i;
            m_pmat.outerIndexPtr()[p] = originalOuterIndices[i];
            m_pmat.innerNonZeroPtr()[p] = originalOuterIndices[i + 1] - originalOuterIndices[i];
        }
    }
    if (m_useDefaultThreshold) {
        RealScalar max2Norm = 0.0;
        for (int j = 0; j < n; j++) max2Norm = Eigen::numext::maxi(max2Norm, m_pmat.col(j).norm());
        if (max2Norm == RealScalar(0)) max2Norm = RealScalar(1);
        pivotThreshold = 20 * (m + n) * max2Norm * Eigen::NumTraits<RealScalar>::epsilon();
    }
    m_pivotperm.setIdentity(n);

    // The tree's union-find (disjoint sets and their roots) and the parents; each row's first
    // column among those kept, or its own index for the rows of the diagonal.
    IndexVector pp = IndexVector::Zero(n), root = IndexVector::Zero(n);
    m_etree.setConstant(n, n);
    m_firstRowElt.setConstant(m, n);
    m_firstRowElt.head(diagSize).setLinSpaced(diagSize, 0, diagSize - 1);
    std::vector<std::pair<StorageIndex*, StorageIndex>> undo;
    const auto set = [&](StorageIndex& at, StorageIndex value) {
        undo.emplace_back(&at, at);
        at = value;
    };
    // Path halving, as Eigen's own find.
    const auto find = [&](StorageIndex i) {
        StorageIndex p = pp(i), gp = pp(p);
        while (gp != p) {
            set(pp(i), gp);
            i = gp;
            p = pp(i);
            gp = pp(p);
        }
        return p;
    };

    StorageIndex nonzeroCol = 0;
    m_Q.startVec(0);
    for (StorageIndex col = 0; col < n; ++col) {
        // The tree's step for the column, in the place nonzeroCol it takes while it is kept.
        undo.clear();
        {
            const StorageIndex at = nonzeroCol;
            set(pp(at), at);
            StorageIndex cset = at;
            set(root(cset), at);
            set(m_etree(at), n);
            bool diagonal_seen = at >= m;
            for (QRMatrixType::InnerIterator it(m_pmat, col); it || !diagonal_seen; ++it) {
                StorageIndex i = at;
                if (it) i = StorageIndex(it.index());
                if (i == at) diagonal_seen = true;
                const StorageIndex row = m_firstRowElt(i);
                if (row >= at) continue;
                const StorageIndex rset = find(row);
                const StorageIndex rroot = root(rset);
                if (rroot != at) {
                    set(m_etree(rroot), at);
                    set(pp(cset), rset);
                    cset = rset;
                    set(root(cset), at);
                }
            }
        }

        mark.setConstant(-1);
        m_R.startVec(col);
        mark(nonzeroCol) = col;
        Qidx(0) = nonzeroCol;
        nzcolR = 0;
        nzcolQ = 1;
        bool found_diag = nonzeroCol >= m;
        tval.setZero();

        for (QRMatrixType::InnerIterator itp(m_pmat, col); itp || !found_diag; ++itp) {
            StorageIndex curIdx = nonzeroCol;
            if (itp) curIdx = StorageIndex(itp.row());
            if (curIdx == nonzeroCol) found_diag = true;
            // The row's first column over the whole order: the current column holds it.
            StorageIndex st = (std::min)(m_firstRowElt(curIdx), nonzeroCol);
            if (st < 0) {
                m_lastError = "Empty row found during numerical factorization";
                m_info = Eigen::InvalidInput;
                return;
            }
            const Index bi = nzcolR;
            for (; mark(st) != col; st = m_etree(st)) {
                Ridx(nzcolR) = st;
                mark(st) = col;
                nzcolR++;
            }
            const Index nt = nzcolR - bi;
            for (Index i = 0; i < nt / 2; i++) std::swap(Ridx(bi + i), Ridx(nzcolR - i - 1));
            if (itp) tval(curIdx) = itp.value();
            else tval(curIdx) = Scalar(0);
            if (curIdx > nonzeroCol && mark(curIdx) != col) {
                Qidx(nzcolQ) = curIdx;
                mark(curIdx) = col;
                nzcolQ++;
            }
        }

        for (Index i = nzcolR - 1; i >= 0; i--) {
            const Index curIdx = Ridx(i);
            Scalar tdot(0);
            tdot = m_Q.col(curIdx).dot(tval);
            tdot *= m_hcoeffs(curIdx);
            for (QRMatrixType::InnerIterator itq(m_Q, curIdx); itq; ++itq) tval(itq.row()) -= itq.value() * tdot;
            if (m_etree(Ridx(i)) == nonzeroCol) {
                for (QRMatrixType::InnerIterator itq(m_Q, curIdx); itq; ++itq) {
                    const StorageIndex iQ = StorageIndex(itq.row());
                    if (mark(iQ) != col) {
                        Qidx(nzcolQ++) = iQ;
                        mark(iQ) = col;
                    }
                }
            }
        }

        Scalar tau = RealScalar(0);
        RealScalar beta = 0;
        if (nonzeroCol < diagSize) {
            const Scalar c0 = nzcolQ ? tval(Qidx(0)) : Scalar(0);
            RealScalar sqrNorm = 0.;
            for (Index itq = 1; itq < nzcolQ; ++itq) sqrNorm += Eigen::numext::abs2(tval(Qidx(itq)));
            if (sqrNorm == RealScalar(0) && Eigen::numext::imag(c0) == RealScalar(0)) {
                beta = Eigen::numext::real(c0);
                tval(Qidx(0)) = 1;
            } else {
                using std::sqrt;
                beta = sqrt(Eigen::numext::abs2(c0) + sqrNorm);
                if (Eigen::numext::real(c0) >= RealScalar(0)) beta = -beta;
                tval(Qidx(0)) = 1;
                for (Index itq = 1; itq < nzcolQ; ++itq) tval(Qidx(itq)) /= (c0 - beta);
                tau = Eigen::numext::conj((beta - c0) / beta);
            }
        }

        for (Index i = nzcolR - 1; i >= 0; i--) {
            const Index curIdx = Ridx(i);
            if (curIdx < nonzeroCol) {
                m_R.insertBackByOuterInnerUnordered(col, curIdx) = tval(curIdx);
                tval(curIdx) = Scalar(0.);
            }
        }

        if (nonzeroCol < diagSize && abs(beta) >= pivotThreshold) {
            m_R.insertBackByOuterInner(col, nonzeroCol) = beta;
            m_hcoeffs(nonzeroCol) = tau;
            for (Index itq = 0; itq < nzcolQ; ++itq) {
                const Index iQ = Qidx(itq);
                m_Q.insertBackByOuterInnerUnordered(nonzeroCol, iQ) = tval(iQ);
                tval(iQ) = Scalar(0.);
            }
            // The column keeps its place: its rows now have a first column no later than it.
            for (QRMatrixType::InnerIterator it(m_pmat, col); it; ++it)
                m_firstRowElt(it.index()) = (std::min)(m_firstRowElt(it.index()), nonzeroCol);
            nonzeroCol++;
            if (nonzeroCol < diagSize) m_Q.startVec(nonzeroCol);
        } else {
            // Set aside: moved to the end, and its step of the tree taken back.
            for (Index j = nonzeroCol; j < n - 1; j++)
                std::swap(m_pivotperm.indices()(j), m_pivotperm.indices()[j + 1]);
            for (auto it = undo.rbegin(); it != undo.rend(); ++it) *it->first = it->second;
        }
    }

    m_hcoeffs.tail(diagSize - nonzeroCol).setZero();
    m_Q.finalize();
    m_Q.makeCompressed();
    m_R.finalize();
    m_R.makeCompressed();
    m_isQSorted = false;
    m_nonzeropivots = nonzeroCol;
    if (nonzeroCol < n) {
        QRMatrixType tempR(m_R);
        m_R = tempR * m_pivotperm;
        m_outputPerm_c = m_outputPerm_c * m_pivotperm;
    }
    // The tree left here is not the matrix's: a later factorisation must build its own.
    m_isEtreeOk = false;
    m_isInitialized = true;
    m_factorizationIsok = true;
    m_info = Eigen::Success;
}

}  // namespace cad::sketch
