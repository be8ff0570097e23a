#pragma once
// The evaluator of one equation system: a working copy of the sketch geometry, the rows of the
// system grouped in blocks (one per relation, arc, hold row and drag pull) with the entities each
// block reads, and the residuals and difference Jacobians over it. Every solve procedure makes
// its own evaluator for one call; it refers to the system, which must outlive it. Internal to
// the solver.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include "sketch/solver_system.h"

namespace cad::sketch {
struct IterationResult;
}

namespace cad::sketch::detail {

// The coordinates that exact equalities tie together (coincident points, the y of a horizontal
// pair, the x of a vertical one), as classes that share one variable. A class with a coordinate of
// a fixed entity is held at that coordinate; a free one starts from the mean of its members, the
// least change that makes them equal, so that a free group ends where the iteration over every
// coordinate puts it. Equalities that would join two different fixed values stay rows.
struct EqualityClasses {
    Eigen::Index count = 0;              // the shared variables
    std::vector<Eigen::Index> class_of;  // per variable of the system: its class, or -1 when held
    std::vector<double> held_value;      // per variable, where class_of is -1
    Eigen::VectorXd start;               // per class: the value it starts from
    // Per class: what its members add to the damping beyond the class column's own square: one
    // each, and one per tied row reading a member.
    Eigen::VectorXd damping_weight;
    std::vector<char> eliminated;  // per row block: every row is a tied equality, always 0
    std::size_t tied = 0;          // equality rows the classes solve
    // Per class: the entities of its members and the blocks that read one of them, ascending,
    // class after class (class k's at [first[k], first[k + 1])), and one member.
    std::vector<int> entity_first, entities, block_first, blocks;
    std::vector<Eigen::Index> first_member;
    std::span<const int> class_entities(std::size_t k) const {
        return {entities.data() + entity_first[k], entities.data() + entity_first[k + 1]};
    }
    std::span<const int> class_blocks(std::size_t k) const {
        return {blocks.data() + block_first[k], blocks.data() + block_first[k + 1]};
    }
    SparseJacobian pattern;  // of the class Jacobian, all zero

    Eigen::VectorXd expand(const Eigen::VectorXd& y) const {
        Eigen::VectorXd x(static_cast<Eigen::Index>(class_of.size()));
        for (std::size_t i = 0; i < class_of.size(); ++i)
            x[static_cast<Eigen::Index>(i)] = class_of[i] >= 0 ? y[class_of[i]] : held_value[i];
        return x;
    }
};

// Evaluates the residual rows of one system over a working copy of its geometry. The rows of a
// relation, an arc, a hold row or the drag depend only on the entities they name, so a Jacobian
// column re-evaluates only the rows that touch the perturbed entity; the other rows would give
// the very same numbers.
class Evaluator {
public:
    Evaluator(const SolverSystem& sys, const std::optional<DragTarget>& drag);

    std::size_t rows() const { return rows_; }

    // Writes x into the working geometry.
    void load(const Eigen::VectorXd& x) {
        for (const Col& c : layout_) write_block(c, x, c.first, std::numeric_limits<std::size_t>::max(), 0.0);
    }

    Eigen::VectorXd residual(const Eigen::VectorXd& x, bool signed_form) {
        load(x);
        Eigen::VectorXd r(static_cast<Eigen::Index>(rows_));
        for (const Block& b : blocks_) eval(b, signed_form, r.data());
        return r;
    }

    // The same with the rows of the given blocks left at zero, unevaluated (blocks of tied
    // equalities, which are exactly zero wherever the classes hold).
    Eigen::VectorXd residual(const Eigen::VectorXd& x, bool signed_form, const std::vector<char>& skip) {
        load(x);
        Eigen::VectorXd r(static_cast<Eigen::Index>(rows_));
        for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
            const Block& b = blocks_[bi];
            if (skip[bi]) std::fill(r.data() + b.row, r.data() + b.row + b.rows, 0.0);
            else eval(b, signed_form, r.data());
        }
        return r;
    }

    // The classes of the exact equalities at x; none tied when no relation qualifies.
    EqualityClasses equality_classes(const Eigen::VectorXd& x) const;

    // Forward differences over the classes: column k moves every member of class k at once, by
    // the step forward_jacobian takes for their shared value. x must be eq.expand of some y.
    SparseJacobian class_jacobian(const EqualityClasses& eq, const Eigen::VectorXd& x, const Eigen::VectorXd& r0);

    std::vector<SignedMeasure> measures(const Eigen::VectorXd& x) {
        load(x);
        return measures_loaded();
    }

    std::vector<SignedMeasure> measures_loaded() const;

    // Jacobian columns by differences: for each column, `steps` perturbations x_j + step_k, and
    // `combine(r0_i, r_k_i.., x_j, steps)` gives entry i. Only the rows of the blocks that read the
    // perturbed entity are stored; every other row differences to an exact zero, except a row
    // whose residual is not finite, which differences to NaN in every column with a step.
    // Without such rows the matrix has the evaluator's pattern (`jacobian_pattern`), with an
    // explicit zero where a column takes no step.
    template <class StepFn, class CombineFn>
    SparseJacobian jacobian(const Eigen::VectorXd& x, const Eigen::VectorXd& r0, int steps, StepFn step_of,
                            CombineFn combine) {
        load(x);
        const auto m = static_cast<Eigen::Index>(rows_);
        std::vector<Eigen::Index> unfinite_rows;
        for (Eigen::Index i = 0; i < m; ++i)
            if (!std::isfinite(r0[i])) unfinite_rows.push_back(i);
        const bool patterned = unfinite_rows.empty();
        std::vector<char> touched(patterned ? 0 : rows_, 0);
        std::vector<Eigen::Triplet<double>> entries;
        SparseJacobian J;
        double* values = nullptr;
        if (patterned) {
            J = jacobian_pattern();
            values = J.valuePtr();
        }
        std::vector<Eigen::VectorXd> rk(static_cast<std::size_t>(steps), r0);
        for (const Col& c : layout_) {
            const EntityGeo saved = geo_[static_cast<std::size_t>(c.entity)];
            const auto& touching = entity_blocks_[static_cast<std::size_t>(c.entity)];
            const auto& reads = entity_block_reads_[static_cast<std::size_t>(c.entity)];
            for (std::size_t q = 0; q < c.count; ++q) {
                const std::size_t j = c.first + q;
                const double xj = x[static_cast<Eigen::Index>(j)];
                double xs[2] = {0.0, 0.0};
                if (!step_of(xj, xs)) continue;
                // A block that does not read this parameter gives back its r0 rows, bit for bit,
                // and differences to the exact zero that the rows left at r0 below give.
                for (int k = 0; k < steps; ++k) {
                    write_block(c, x, c.first, q, xs[k]);
                    for (std::size_t t = 0; t < touching.size(); ++t)
                        if (reads_parameter(reads[t], q))
                            eval(blocks_[static_cast<std::size_t>(touching[t])], true,
                                 rk[static_cast<std::size_t>(k)].data());
                }
                const auto col = static_cast<Eigen::Index>(j);
                // The pattern lists a column's rows block by block, as they are walked here.
                double* out = patterned ? values + J.outerIndexPtr()[col] : nullptr;
                for (int bi : touching) {
                    const Block& b = blocks_[static_cast<std::size_t>(bi)];
                    for (std::size_t i = 0; i < b.rows; ++i) {
                        const auto row = static_cast<Eigen::Index>(b.row + i);
                        double at[2] = {rk[0][row], steps > 1 ? rk[static_cast<std::size_t>(steps - 1)][row] : 0.0};
                        const double v = combine(r0[row], at, xj, xs);
                        if (out) *out++ = v;
                        else entries.emplace_back(row, col, v);
                        for (int k = 0; k < steps; ++k) rk[static_cast<std::size_t>(k)][row] = r0[row];
                        if (!touched.empty()) touched[static_cast<std::size_t>(row)] = 1;
                    }
                }
                for (Eigen::Index row : unfinite_rows) {
                    if (!touched[static_cast<std::size_t>(row)]) {
                        const double at[2] = {r0[row], r0[row]};
                        entries.emplace_back(row, col, combine(r0[row], at, xj, xs));
                    }
                    touched[static_cast<std::size_t>(row)] = 0;
                }
                for (int bi : touching) {
                    const Block& b = blocks_[static_cast<std::size_t>(bi)];
                    for (std::size_t i = 0; i < b.rows && !touched.empty(); ++i) touched[b.row + i] = 0;
                }
            }
            geo_[static_cast<std::size_t>(c.entity)] = saved;
        }
        if (patterned) return J;
        J.resize(m, x.size());
        J.setFromTriplets(entries.begin(), entries.end());
        return J;
    }

    // The stored entries of a Jacobian of finite rows: in each column, the rows of the blocks
    // that read the column's entity, all zero. Built on first use.
    const SparseJacobian& jacobian_pattern();

    // The blocks of rows: where each starts, how many rows it has, and the columns it can read
    // (those of its entities in the layout, ascending by entity).
    std::size_t block_count() const { return blocks_.size(); }
    std::size_t block_first_row(std::size_t bi) const { return blocks_[bi].row; }
    std::size_t block_rows(std::size_t bi) const { return blocks_[bi].rows; }
    std::vector<Eigen::Index> block_columns(std::size_t bi) const;
    // The same appended to `out`; gives how many it appended. With `read_only`, only the
    // columns whose parameters the block's rows read: its other entries are exact zeros.
    std::size_t append_block_columns(std::size_t bi, std::vector<Eigen::Index>& out, bool read_only = false) const;

    // J^T J over the columns each row can touch: every other entry of a row is an exact zero
    // (its relation does not see those variables), so the sum skips only zero products. A
    // Jacobian with non-finite entries takes the plain product, which carries them everywhere.
    Eigen::MatrixXd normal_matrix(const Eigen::MatrixXd& J) const;

private:
    struct Col {
        int entity;
        std::size_t first;
        std::size_t count;
    };
    struct Block {
        enum Kind { Relation, ArcRow, Hold, Drag } kind;
        std::size_t row;
        std::size_t rows;
        const Constraint* constraint;
        int subject[3];
        std::optional<PointRole> contact;
        const HoldRow* hold;
    };

    // The parameters of one entity a block reads, one bit each (bit q for parameter q); every
    // parameter from the 32nd on counts as read.
    using ParameterMask = std::uint32_t;
    static constexpr ParameterMask kReadsAll = ~ParameterMask{0};
    static bool reads_parameter(ParameterMask m, std::size_t q) { return q >= 32 || ((m >> q) & 1u) != 0; }
    // Which parameters of entity e the block reads: for rows that read only named points of
    // lines and points, the parameters of those points; for any other, all.
    ParameterMask block_reads(const Block& b, int e) const;

    int index_of(const SketchEntityId& id) const {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (it == ids_.end() || !(*it == id)) return -1;
        return static_cast<int>(it - ids_.begin());
    }

    std::optional<PointRole> line_arc_contact(const Tangent& t) const;
    // For the line-arc tangency, the arc end tied to the line: the end of an entity that the
    // first Coincident (in map order) with another entity names, by the two entities' indices
    // (the end's entity in the upper 32 bits), made in one walk of the relations.
    std::unordered_map<std::uint64_t, PointRole> end_contacts_;

    void add_block(const Block& b);

    // Writes the block of column set c from x, with parameter `q` replaced by `value`.
    void write_block(const Col& c, const Eigen::VectorXd& x, std::size_t first, std::size_t q, double value);

    void geos(const Block& b, const EntityGeo** g) const {
        for (int k = 0; k < 3; ++k) g[k] = b.subject[k] >= 0 ? &geo_[static_cast<std::size_t>(b.subject[k])] : nullptr;
    }

    void eval(const Block& b, bool signed_form, double* r) const;

    const SolverSystem& sys_;
    std::optional<DragTarget> drag_;
    std::vector<SketchEntityId> ids_;
    std::vector<EntityGeo> geo_;
    std::vector<Col> layout_;
    std::vector<int> layout_of_entity_;
    std::vector<Block> blocks_;
    std::vector<std::vector<int>> entity_blocks_;
    std::vector<std::vector<ParameterMask>> entity_block_reads_;  // beside entity_blocks_
    std::vector<double> scratch_;
    std::size_t rows_ = 0;
    std::optional<SparseJacobian> pattern_;
};

// The orientation sign of each record: -1 for a guarded measure below zero, else +1.
std::vector<double> signs_of(const std::vector<SignedMeasure>& records);

// Forward differences on the signed form, as the iteration uses them.
SparseJacobian forward_jacobian(Evaluator& ev, const Eigen::VectorXd& x, const Eigen::VectorXd& r1);

// The iteration and the analysis Jacobian on an evaluator of the system made with the same drag,
// so that a solve and the analysis of its result set the evaluator up once.
IterationResult levenberg_marquardt_solve(Evaluator& ev, const SolverSystem& system,
                                          const std::optional<DragTarget>& drag);
SparseJacobian three_point_jacobian(Evaluator& ev, const SolverSystem& system, const Eigen::VectorXd& x);

}  // namespace cad::sketch::detail
