#pragma once
// Proposals of relations and dimensions that take the remaining freedom out of a sketch without
// moving any of its geometry: level/upright lines, current sizes, current offsets from the
// origin. The sketch given is never changed; the caller adds the proposals itself.

#include <cstddef>
#include <expected>
#include <string>
#include <variant>
#include <vector>

#include <Eigen/Dense>

#include "sketch/constraint_refs.h"
#include "sketch/sketch.h"

namespace cad::sketch {

struct FullyDefineProposal {
    std::vector<Constraint> proposals;
    std::vector<std::string> labels;
    std::size_t dof_before = 0;
    std::size_t dof_after = 0;
};

namespace fully_define_error {
struct AlreadyFullyDefined {
    friend bool operator==(const AlreadyFullyDefined&, const AlreadyFullyDefined&) = default;
};
struct RedundantRelations {
    friend bool operator==(const RedundantRelations&, const RedundantRelations&) = default;
};
struct ConflictingRelations {
    friend bool operator==(const ConflictingRelations&, const ConflictingRelations&) = default;
};
struct NothingProposed {
    std::size_t dof = 0;
    friend bool operator==(const NothingProposed&, const NothingProposed&) = default;
};
}  // namespace fully_define_error

using FullyDefineError = std::variant<fully_define_error::AlreadyFullyDefined, fully_define_error::RedundantRelations,
                                      fully_define_error::ConflictingRelations, fully_define_error::NothingProposed>;

struct DrivingSolve {
    ConstraintState state;
    EntityMap entities;
};

std::expected<FullyDefineProposal, FullyDefineError> propose_fully_define(const Sketch& sketch);
std::string fully_define_message(const FullyDefineError& error);
// Solves with every relation not marked driven.
DrivingSolve solve_driving_relations(const Sketch& sketch);
// Null-space basis of the linearised driving relations (one vector per free direction).
std::vector<Eigen::VectorXd> remaining_freedom(const Sketch& sketch);

}  // namespace cad::sketch
