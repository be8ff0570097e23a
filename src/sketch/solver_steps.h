#pragma once
// The sparse linear algebra of one pass of the damped least-squares iteration
// (sketch/solver_iteration.cpp): the step, the damped normal equations set up once per sparse
// system and refilled each pass, and the sparse LU that stands in when the LDL^T factorisation
// fails. Each factorisation has a unit of its own, and this header reads only Eigen's sparse
// core, so that no unit compiles more than one of them. Internal to the solver.

#include <memory>
#include <optional>
#include <vector>

#include <Eigen/SparseCore>

namespace cad::sketch::detail {

class Evaluator;

// What a pass adds to the diagonal of A = J^T J: λ itself, or λ times one more than the entry.
struct Damping {
    bool uniform = false;
    double lambda = 0.0;
    void operator()(double& a) const { a += uniform ? lambda : lambda * (a + 1.0); }
};

// The damped normal equations of the sparse iteration. The Jacobian keeps the evaluator's
// pattern from pass to pass, and so does A = J^T J: its pattern, where each Jacobian product
// lands in it, and the fill-reducing symbolic factorisation are set up once per solve; each pass
// refills the numbers and factorises them.
class NormalEquations {
public:
    NormalEquations(Evaluator& ev, Eigen::Index n, std::vector<Eigen::Index> shape);
    ~NormalEquations();
    NormalEquations(const NormalEquations&) = delete;
    NormalEquations& operator=(const NormalEquations&) = delete;

    // What the set-up reads of the evaluator. Equal shapes give equal Jacobian patterns and equal
    // set-ups, number for number.
    static std::vector<Eigen::Index> shape_of(const Evaluator& ev, Eigen::Index n);
    const std::vector<Eigen::Index>& shape() const;

    // Whether J has the pattern these equations were set up for, with finite numbers only.
    bool fits(const Eigen::SparseMatrix<double>& J) const;

    // The step of A d = g for the damped A of J; none when the factorisation fails.
    std::optional<Eigen::VectorXd> step(const Eigen::SparseMatrix<double>& J, const Eigen::VectorXd& g, Damping damp);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The damped normal equations of a Jacobian whose pattern stays the same from pass to pass but
// that no evaluator block structure describes (the Jacobian over shared variables): the product
// is taken each pass, the fill-reducing symbolic factorisation once.
class PatternNormalEquations {
public:
    PatternNormalEquations();
    ~PatternNormalEquations();
    PatternNormalEquations(const PatternNormalEquations&) = delete;
    PatternNormalEquations& operator=(const PatternNormalEquations&) = delete;
    // The step of A d = g for A = J^T J with λ (A_kk + weight_k) added to each diagonal entry;
    // none when the factorisation fails.
    std::optional<Eigen::VectorXd> step(const Eigen::SparseMatrix<double>& J, const Eigen::VectorXd& g, double lambda,
                                        const Eigen::VectorXd& weight);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The step d of A d = g with A = J^T J damped on its diagonal; none when the damped matrix has a
// zero pivot. `normal`, when given, is the set-up of J's pattern; a J it does not fit takes the
// general sparse product.
std::optional<Eigen::VectorXd> sparse_damped_step(const Eigen::SparseMatrix<double>& J, const Eigen::VectorXd& g,
                                                  Damping damp, NormalEquations* normal);

// The solution of A d = g by sparse LU; none when the factorisation fails.
std::optional<Eigen::VectorXd> sparse_lu_step(const Eigen::SparseMatrix<double>& A, const Eigen::VectorXd& g);

}  // namespace cad::sketch::detail
