/*
 * Turns a sketch, its stored solve state and the link problems of a rebuild into rows and messages
 * that can be shown as they are. The map from dangling_entities comes first, because both the
 * ordering in listed_relation_ids and the badges in build_relation_row read it; the listed ids are
 * then turned into rows one at a time. Nothing is solved here, so statuses, messages and free
 * entities are only as current as the solve_state stored in the sketch.
 */
#include "document/sketch_relation_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>
#include <variant>

#include "sketch/constraint_refs.h"
#include "sketch/edit.h"

namespace cad {

namespace {

bool contains(const std::vector<ConstraintId>& ids, const ConstraintId& id) {
    return std::ranges::find(ids, id) != ids.end();
}

// The early return avoids collecting the subjects of a relation when nothing dangles.
bool touches_dangling(const sketch::Constraint& c, const DanglingEntities& dangling) {
    if (dangling.empty()) return false;
    return std::ranges::any_of(sketch::constraint_entity_ids(c),
                               [&](const SketchEntityId& e) { return dangling.contains(e); });
}

}  // namespace

// The visitor is instantiated for each alternative of the constraint variant, so a new relation
// kind without a branch stops the build at the static_assert instead of getting a wrong glyph at
// run time.
std::uint8_t relation_glyph(const sketch::Constraint& c) {
    return std::visit(
        [](const auto& v) -> std::uint8_t {
            using T = std::decay_t<decltype(v)>;
            using namespace sketch;
            if constexpr (std::is_same_v<T, Horizontal>) return 0;
            else if constexpr (std::is_same_v<T, Vertical>) return 1;
            else if constexpr (std::is_same_v<T, Parallel>) return 2;
            else if constexpr (std::is_same_v<T, Perpendicular>) return 3;
            else if constexpr (std::is_same_v<T, Tangent>) return 4;
            else if constexpr (std::is_same_v<T, Equal>) return 5;
            else if constexpr (std::is_same_v<T, Coincident>) return 6;
            else if constexpr (std::is_same_v<T, Concentric>) return 7;
            else if constexpr (std::is_same_v<T, Collinear>) return 8;
            else if constexpr (std::is_same_v<T, Midpoint>) return 9;
            else if constexpr (std::is_same_v<T, PointOnCircle>) return 10;
            else if constexpr (std::is_same_v<T, PointOnCurve>) return 11;
            else if constexpr (std::is_same_v<T, PointOnLine>) return 12;
            else if constexpr (std::is_same_v<T, Symmetric>) return 13;
            else if constexpr (std::is_same_v<T, LineDistance> || std::is_same_v<T, Distance> ||
                               std::is_same_v<T, HorizontalDistance> || std::is_same_v<T, VerticalDistance> ||
                               std::is_same_v<T, Radius> || std::is_same_v<T, Diameter> || std::is_same_v<T, Angle>)
                return 255;
            else static_assert(sizeof(T) == 0, "every relation kind has a glyph code");
        },
        c);
}

// Keeps the problems of this sketch whose entity is linked to a model vertex. When one entity has
// several problems, emplace keeps the first message and ignores the later ones.
DanglingEntities dangling_entities(const sketch::Sketch& sketch, const SketchId& id,
                                   const std::vector<SketchLinkProblem>& problems) {
    DanglingEntities out;
    for (const SketchLinkProblem& p : problems)
        if (p.sketch == id && sketch::is_vertex_linked(sketch, p.entity))
            out.emplace(p.entity,
                        fmt::format("\nDangling: {}. Delete this relation, or edit the model so the vertex is there "
                                    "again.",
                                    p.message));
    return out;
}

std::optional<RelationRow> build_relation_row(const sketch::Sketch& sketch, const ConstraintId& id,
                                              const DanglingEntities& dangling, const sketch::VertexNames& names,
                                              UnitSystem units) {
    // An id can outlive its relation, for example in a list made before an edit, so a failed
    // lookup yields no row.
    auto it = sketch.constraints.find(id);
    if (it == sketch.constraints.end()) return std::nullopt;
    const sketch::Constraint& c = it->second;
    RelationRow row;
    row.id = id;
    row.label = sketch::relation_display_label(c, sketch, names, units);
    // In the relation's subject order, repeats kept (not sorted): the first dangling subject is the
    // first in that order, and hovering highlights the same entities either way.
    row.entities = sketch::constraint_entity_ids(c);
    // Stops at the first hit: with subjects A, B, C where B and C dangle, the row carries the note
    // of B only.
    for (const SketchEntityId& e : row.entities)
        if (auto d = dangling.find(e); d != dangling.end()) {
            row.dangling_note = d->second;
            break;
        }
    // The order decides the single status: redundant beats conflicting, which beats dangling. A
    // relation that is both redundant and dangling shows "redundant" but still carries its
    // dangling_note, so the note can be set under any of the three statuses.
    if (contains(sketch.solve_state.redundant_relations, id)) row.status = "redundant";
    else if (contains(sketch.solve_state.marked_relations, id)) row.status = "conflicting";
    else if (row.dangling_note) row.status = "dangling";
    row.is_dimension = sketch::is_dimension(c);
    row.driven = sketch::is_driven(sketch, id);
    row.glyph = relation_glyph(c);
    return row;
}

std::vector<ConstraintId> listed_relation_ids(const sketch::Sketch& sketch,
                                              const std::vector<SketchEntityId>& selection,
                                              const DanglingEntities& dangling) {
    // Two lists filled in one pass keep the map's order inside each group. With relations 1 to 4
    // and only 3 marked, first holds 3, rest holds 1, 2, 4, and the result is 3, 1, 2, 4.
    std::vector<ConstraintId> first, rest;
    for (const auto& [id, c] : sketch.constraints) {
        // The selection filters before urgency is looked at, so a conflicting relation that
        // touches no selected entity is left out.
        if (!selection.empty()) {
            const auto subjects = sketch::constraint_entity_ids(c);
            const bool touched = std::ranges::any_of(
                subjects, [&](const SketchEntityId& e) { return std::ranges::find(selection, e) != selection.end(); });
            if (!touched) continue;
        }
        // Being in redundant_relations does not lift a relation by itself; it must also be marked
        // or touch a dangling entity.
        const bool urgent = contains(sketch.solve_state.marked_relations, id) || touches_dangling(c, dangling);
        (urgent ? first : rest).push_back(id);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// Gives one row per matching problem in the order reported, so an entity with two problems appears
// twice, unlike in dangling_entities.
std::vector<MissingReferenceRow> missing_reference_rows(const sketch::Sketch& sketch, const SketchId& id,
                                                        const std::vector<SketchLinkProblem>& problems) {
    std::vector<MissingReferenceRow> out;
    for (const SketchLinkProblem& p : problems)
        if (p.sketch == id && sketch.projected_sources.contains(p.entity))
            out.push_back({p.message, sketch::entity_kind_name(sketch, p.entity), p.entity});
    return out;
}

std::vector<FixRow> fix_rows(const sketch::Sketch& sketch, const std::vector<SketchEntityId>& selection) {
    std::vector<FixRow> out;
    for (const auto& [id, e] : sketch.entities) {
        // These exclusions hold under a selection too: selecting only the origin gives an empty
        // list.
        if (!e.fixed || id == sketch.origin || sketch::is_vertex_linked(sketch, id)) continue;
        if (!selection.empty() && std::ranges::find(selection, id) == selection.end()) continue;
        out.push_back({"Fixed " + sketch::entity_kind_name(sketch, id), id});
    }
    return out;
}

std::optional<SolverStatusMessage> solver_status_message(const sketch::Sketch& sketch) {
    const auto& state = sketch.solve_state.state;
    // Without a recorded solve state there is nothing to report.
    if (!state) return std::nullopt;
    if (std::holds_alternative<sketch::OverConstrained>(*state)) {
        // The wording that points to a marked relation is used only when the list consulted has an
        // entry: redundant_relations here, marked_relations for the inconsistent case below.
        return SolverStatusMessage{sketch.solve_state.redundant_relations.empty()
                                       ? "Solver found redundant relations. Removing one relation is safe but optional."
                                       : "Solver found redundant relations. Remove one marked relation to simplify the "
                                         "sketch.",
                                   StatusTone::Warning};
    }
    if (std::holds_alternative<sketch::Inconsistent>(*state)) {
        return SolverStatusMessage{
            sketch.solve_state.marked_relations.empty()
                ? "Solver could not satisfy all relations. Edit or remove a relation and solve again."
                : "Solver could not satisfy all relations. Edit or remove one marked relation.",
            StatusTone::Error};
    }
    return std::nullopt;
}

// Presence carries the answer, not the number: an under-constrained state with a count of 0 still
// returns a value, so test the optional itself, as movable_entities does.
std::optional<std::uint32_t> underdefined_dof(const sketch::Sketch& sketch) {
    const auto& state = sketch.solve_state.state;
    if (!state) return std::nullopt;
    if (const auto* u = std::get_if<sketch::UnderConstrained>(&*state)) return u->dof;
    return std::nullopt;
}

std::vector<SketchEntityId> movable_entities(const sketch::Sketch& sketch) {
    std::vector<SketchEntityId> out;
    if (!underdefined_dof(sketch)) return out;
    const auto& free = sketch.solve_state.free_entities;
    // Walking the sketch's entities instead of the free list gives id order, lists an entity once
    // even if the free list repeats it, and drops free ids the sketch no longer holds.
    for (const auto& [id, e] : sketch.entities)
        if (!e.fixed && std::ranges::find(free, id) != free.end()) out.push_back(id);
    return out;
}

std::string remaining_freedom_text(std::uint32_t dof, std::size_t movable) {
    return fmt::format("{} degrees of freedom remain across {} movable entities.", dof, movable);
}

}  // namespace cad
