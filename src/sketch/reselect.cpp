/*
 * Swaps the subjects of one relation for newly picked ones. The picks go through checks of count,
 * kind, existence and distinctness, then the relation is rebuilt from them and put under its old
 * id in a copy of the sketch, which is solved. Each refusal returns a text for the user and leaves
 * the caller's sketch as it was.
 */
#include "sketch/reselect.h"

#include <algorithm>

#include <fmt/format.h>

#include "sketch/constraint_refs.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"

namespace cad::sketch {

namespace {

SketchEntityId entity_of_subject(const RelationSubject& s) {
    if (const PointRef* p = std::get_if<PointRef>(&s)) return p->entity;
    return std::get<SketchEntityId>(s);
}

}  // namespace

std::expected<Sketch, std::string> reselect_relation_subjects(const Sketch& sketch, const ConstraintId& id,
                                                              const std::vector<RelationSubject>& picks) {
    auto refuse = [](std::string text) { return std::unexpected(std::move(text)); };
    auto it = sketch.constraints.find(id);
    if (it == sketch.constraints.end()) return refuse("Relation not found");
    // Picks are matched to these by position: the first pick replaces the first subject, and so
    // on.
    const std::vector<RelationSubject> current = constraint_point_refs(it->second);
    if (picks.size() != current.size())
        return refuse(fmt::format("This relation needs {} replacement subject(s); {} were picked.", current.size(),
                                  picks.size()));

    // Counted from 1 in the texts. A point may move to an entity of another kind as long as the
    // role exists there, whereas a whole entity must be replaced by one of the same kind.
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const std::size_t number = i + 1;
        const bool wants_point = std::holds_alternative<PointRef>(current[i]);
        if (const PointRef* p = std::get_if<PointRef>(&picks[i])) {
            if (!wants_point) return refuse(fmt::format("Subject {}: pick {}.", number, "an entity"));
            auto e = sketch.entities.find(p->entity);
            if (e == sketch.entities.end() || !entity_point_by_role(e->second.geo, p->role))
                return refuse(fmt::format("Subject {}: pick a point on an entity.", number));
            continue;
        }
        if (wants_point) return refuse(fmt::format("Subject {}: pick {}.", number, "a point"));
        const SketchEntityId& picked = std::get<SketchEntityId>(picks[i]);
        if (!sketch.entities.contains(picked))
            return refuse(fmt::format("Subject {}: pick an entity in this sketch.", number));
        const std::string wanted = entity_kind_name(sketch, std::get<SketchEntityId>(current[i]));
        const std::string got = entity_kind_name(sketch, picked);
        if (wanted != got) return refuse(fmt::format("Subject {}: needs a {}, not a {}.", number, wanted, got));
    }

    for (std::size_t i = 0; i < picks.size(); ++i) {
        for (std::size_t j = i + 1; j < picks.size(); ++j) {
            // A point and an entity never count as equal, so a point together with the entity it
            // lies on passes this check.
            if (picks[i].index() != picks[j].index() || picks[i] != picks[j]) continue;
            // PointRef equality compares the role with its control index.
            if (std::holds_alternative<SketchEntityId>(picks[i]))
                return refuse("Cannot use the same entity for two subjects of this relation.");
            return refuse("Cannot use the same point for two subjects of this relation.");
        }
    }

    std::optional<Constraint> replacement = constraint_with_refs(it->second, picks);
    if (!replacement) return refuse("Could not build the replacement relation.");

    // One movable subject is enough. With all of them fixed, the solver could move nothing to meet
    // the relation.
    const bool any_movable = std::any_of(picks.begin(), picks.end(), [&](const RelationSubject& p) {
        auto e = sketch.entities.find(entity_of_subject(p));
        return e != sketch.entities.end() && !e->second.fixed;
    });
    if (!any_movable) return refuse("Cannot reselect: every replacement subject is fixed geometry.");

    Sketch copy = sketch;
    // The id was found above, so at() cannot throw. Keeping the id lets whatever refers to the
    // relation go on finding it.
    copy.constraints.at(id) = std::move(*replacement);
    copy.solve_state = {};  // the relations changed
    const SolveReport report = solve_sketch_for_ids(copy, {id});
    // Only these two states refuse the picks; the copy is then discarded. Any other outcome is
    // returned with the solved geometry.
    if (std::holds_alternative<OverConstrained>(report.state) || std::holds_alternative<Inconsistent>(report.state))
        return refuse("Cannot reselect: these subjects make the sketch inconsistent or over-defined.");
    return copy;
}

}  // namespace cad::sketch
