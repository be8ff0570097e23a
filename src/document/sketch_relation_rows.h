#pragma once
// What the relations panel of a sketch lists, as plain values: the relation rows in their order
// with their problem badges, the missing projected references, the Release Fix rows, the solver
// status message, the movable entities and the texts of the "Remaining freedom" section. Pure
// functions over the sketch and the rebuild's findings, any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/rebuild_outcome.h"
#include "sketch/labels.h"
#include "sketch/sketch.h"

namespace cad {

// One listed relation, everything the list needs without going back to the sketch.
struct RelationRow {
    std::string label;
    std::vector<SketchEntityId> entities;
    std::optional<std::string> dangling_note;
    ConstraintId id;
    std::optional<std::string> status;  // "redundant", "conflicting" or "dangling"
    bool is_dimension = false;
    bool driven = false;
    std::uint8_t glyph = 255;  // 255: none (dimensions)
    friend bool operator==(const RelationRow&, const RelationRow&) = default;
};

// The glyph code of a relation kind (0 Horizontal ... 13 Symmetric), 255 for the dimensions.
std::uint8_t relation_glyph(const sketch::Constraint& c);

// Entities whose linked model vertex the last rebuild did not find, with their explanation
// "\nDangling: {}. Delete this relation, or edit the model so the vertex is there again.".
using DanglingEntities = std::map<SketchEntityId, std::string>;
DanglingEntities dangling_entities(const sketch::Sketch& sketch, const SketchId& id,
                                   const std::vector<SketchLinkProblem>& problems);

// The row of one relation, its dimension in the part's unit; none when the sketch no longer holds it.
std::optional<RelationRow> build_relation_row(const sketch::Sketch& sketch, const ConstraintId& id,
                                              const DanglingEntities& dangling, const sketch::VertexNames& names,
                                              UnitSystem units);
// The relations listed, in order: all of them with an empty selection, else those touching a
// selected entity; conflicting and dangling ones first, then by id.
std::vector<ConstraintId> listed_relation_ids(const sketch::Sketch& sketch,
                                              const std::vector<SketchEntityId>& selection,
                                              const DanglingEntities& dangling);

struct MissingReferenceRow {
    std::string message;
    std::string kind;
    SketchEntityId entity;
    friend bool operator==(const MissingReferenceRow&, const MissingReferenceRow&) = default;
};
std::vector<MissingReferenceRow> missing_reference_rows(const sketch::Sketch& sketch, const SketchId& id,
                                                        const std::vector<SketchLinkProblem>& problems);

struct FixRow {
    std::string label;  // "Fixed Line"
    SketchEntityId entity;
    friend bool operator==(const FixRow&, const FixRow&) = default;
};
// Fixed entities in id order, without the origin and linked vertices; only selected ones while
// something is selected.
std::vector<FixRow> fix_rows(const sketch::Sketch& sketch, const std::vector<SketchEntityId>& selection);

enum class StatusTone : std::uint8_t { Warning, Error };
struct SolverStatusMessage {
    std::string text;
    StatusTone tone = StatusTone::Warning;
    friend bool operator==(const SolverStatusMessage&, const SolverStatusMessage&) = default;
};
// Only for redundant and unsatisfiable sketches.
std::optional<SolverStatusMessage> solver_status_message(const sketch::Sketch& sketch);

// Whether the last solve left the sketch under-defined, and with how many degrees of freedom.
std::optional<std::uint32_t> underdefined_dof(const sketch::Sketch& sketch);
// Entities that still move (not fixed) while the sketch is under-defined, in id order.
std::vector<SketchEntityId> movable_entities(const sketch::Sketch& sketch);
std::string remaining_freedom_text(std::uint32_t dof, std::size_t movable);

}  // namespace cad
