/*
 * Turns a selection of entities and points into the relations a command would add. The selection
 * first has to resolve against the sketch, then the candidates are built for the command, and one
 * objection from check_relation drops the whole set. The list of applicable commands and the text
 * for an unavailable one go through this same path, so a command is listed exactly when it would
 * yield at least one relation. The sketch comes in by const reference throughout; adding the
 * result and solving are the caller's part.
 */
#include "sketch/relation_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/entity_hit.h"
#include "sketch/pointer_rules.h"
#include "sketch/solver_system.h"

namespace cad {

namespace {

using sketch::Constraint;
using sketch::PointRef;
using sketch::Sketch;

// Both views point at string literals, so they can be handed out without a copy and stay valid for
// the whole run.
struct CommandText {
    std::string_view name;
    std::string_view requirement;
};
// Indexed by the numeric value of RelationCommand, so the rows must keep the order of the enum. A
// row put in the wrong place compiles and shows the wrong text.
constexpr std::array<CommandText, kRelationCommandCount> kCommandTexts = {{
    {"Horizontal", "Select a line, multiple lines, or two or more points to align horizontally."},
    {"Vertical", "Select a line, multiple lines, or two or more points to align vertically."},
    {"Coincident", "Select two or more endpoints or centers to join them at one position."},
    {"Parallel", "Select two or more lines to make them parallel."},
    {"Perpendicular", "Select exactly two lines to make a right angle."},
    {"Tangent", "Select a line and a circle, arc or ellipse, or circles and arcs, to make them tangent."},
    {"Equal",
     "Select lines for equal lengths, circles and arcs for equal radii, or splines for equal control-polygon lengths."},
    {"Concentric", "Select two or more circles, arcs or ellipses to share a center."},
    {"Collinear", "Select two or more lines to put them on the same infinite line."},
    {"Midpoint", "Select a point or center and a separate line to place the point at its midpoint."},
    {"On Line", "Select a point or center and a separate line. The point can slide along the line."},
    {"On Curve", "Select a point or center and a separate ellipse or conic. The point can slide along the curve."},
    {"Symmetric", "Select two points or circle/arc centers and one centerline to mirror their positions."},
}};

// The pointer refers to the entity held inside the sketch; use it before the sketch is changed.
const sketch::Entity* entity_of(const Sketch& s, const SketchEntityId& id) {
    auto it = s.entities.find(id);
    return it == s.entities.end() ? nullptr : &it->second;
}

// False for an id that is not in the sketch as well as for an entity of another kind, so callers
// need no separate existence check.
template <class G>
bool is(const Sketch& s, const SketchEntityId& id) {
    const sketch::Entity* e = entity_of(s, id);
    return e && std::holds_alternative<G>(e->geo);
}

// Ellipses are left out on purpose of the name's users: Equal compares radii, and the commands
// that do take an ellipse add it themselves.
bool is_round(const Sketch& s, const SketchEntityId& id) { return is<sketch::Circle>(s, id) || is<sketch::Arc>(s, id); }

// The curves On Curve accepts, and the only ones relation_refusal_hint speaks about.
bool is_conic_like(const Sketch& s, const SketchEntityId& id) {
    return is<sketch::Ellipse>(s, id) || is<sketch::Conic>(s, id);
}

// An entity that exists may still lack a point of the given role, so both the entity and the role
// are looked up.
bool point_exists(const Sketch& s, const PointRef& p) {
    const sketch::Entity* e = entity_of(s, p.entity);
    return e && sketch::entity_point_by_role(e->geo, p.role).has_value();
}

// An empty selection passes here. The commands turn it down themselves, because none of them makes
// a relation from zero items.
bool selection_resolves(const Sketch& s, const std::vector<SketchSelectionItem>& selection) {
    for (const SketchSelectionItem& item : selection) {
        if (const auto* id = std::get_if<SketchEntityId>(&item)) {
            if (!s.entities.contains(*id)) return false;
        } else if (!point_exists(s, std::get<PointRef>(item))) {
            return false;
        }
    }
    return true;
}

// Whole entities are dropped, so a result as long as the selection means that it held points only.
std::vector<PointRef> point_items(const std::vector<SketchSelectionItem>& selection) {
    std::vector<PointRef> out;
    for (const SketchSelectionItem& item : selection)
        if (const auto* p = std::get_if<PointRef>(&item)) out.push_back(*p);
    return out;
}

// Tells whether the kinds of two entities suit a pair command; the order of a and b does not
// matter. A missing id fits nothing.
bool pair_fits(const Sketch& s, RelationCommand command, const SketchEntityId& a, const SketchEntityId& b) {
    const bool lines = is<sketch::Line>(s, a) && is<sketch::Line>(s, b);
    switch (command) {
        case RelationCommand::Parallel:
        case RelationCommand::Perpendicular:
        case RelationCommand::Collinear: return lines;
        case RelationCommand::Tangent: {
            // An ellipse can be tangent to a line only. Ellipse with circle fails, since the last
            // alternative below asks for two round entities.
            const auto curved = [&](const SketchEntityId& id) { return is_round(s, id) || is<sketch::Ellipse>(s, id); };
            return (is<sketch::Line>(s, a) && curved(b)) || (curved(a) && is<sketch::Line>(s, b)) ||
                   (is_round(s, a) && is_round(s, b));
        }
        case RelationCommand::Equal:
            return lines || (is_round(s, a) && is_round(s, b)) ||
                   (is<sketch::Spline>(s, a) && is<sketch::Spline>(s, b));
        case RelationCommand::Concentric: {
            const auto centred = [&](const SketchEntityId& id) {
                return is_round(s, id) || is<sketch::Ellipse>(s, id);
            };
            return centred(a) && centred(b);
        }
        default: return false;
    }
}

// Collinear is the default branch, so any command that is not a pair command would silently become
// Collinear. Callers must sort the command first.
Constraint pair_relation(RelationCommand command, const SketchEntityId& a, const SketchEntityId& b) {
    switch (command) {
        case RelationCommand::Parallel: return sketch::Parallel{a, b};
        case RelationCommand::Perpendicular: return sketch::Perpendicular{a, b};
        case RelationCommand::Tangent: return sketch::Tangent{a, b};
        case RelationCommand::Equal: return sketch::Equal{a, b};
        case RelationCommand::Concentric: return sketch::Concentric{a, b};
        default: return sketch::Collinear{a, b};
    }
}

// On Curve is the default here; pass only the commands that is_point_on_command accepts.
Constraint point_relation(RelationCommand command, const PointRef& p, const SketchEntityId& e) {
    switch (command) {
        case RelationCommand::Midpoint: return sketch::Midpoint{p, e};
        case RelationCommand::OnLine: return sketch::PointOnLine{p, e};
        default: return sketch::PointOnCurve{p, e};
    }
}

// Anything but Horizontal and Vertical gives a Coincident.
Constraint point_pair_relation(RelationCommand command, const PointRef& a, const PointRef& b) {
    switch (command) {
        case RelationCommand::Horizontal: return sketch::Horizontal{a, b};
        case RelationCommand::Vertical: return sketch::Vertical{a, b};
        default: return sketch::Coincident{a, b};
    }
}

// Must name the same commands that reach the default branch of candidate_relations. A pair command
// missing here would still work but lose its refusal hint.
bool is_pair_command(RelationCommand c) {
    return c == RelationCommand::Parallel || c == RelationCommand::Perpendicular || c == RelationCommand::Tangent ||
           c == RelationCommand::Equal || c == RelationCommand::Concentric || c == RelationCommand::Collinear;
}

bool is_point_on_command(RelationCommand c) {
    return c == RelationCommand::Midpoint || c == RelationCommand::OnLine || c == RelationCommand::OnCurve;
}

// The point item and the entity item of a two-item selection, in either order.
std::optional<std::pair<PointRef, SketchEntityId>> point_and_entity(const std::vector<SketchSelectionItem>& selection) {
    // Two points or two entities give none, as does any other number of items.
    if (selection.size() != 2) return std::nullopt;
    const auto* p0 = std::get_if<PointRef>(&selection[0]);
    const auto* p1 = std::get_if<PointRef>(&selection[1]);
    const auto* e0 = std::get_if<SketchEntityId>(&selection[0]);
    const auto* e1 = std::get_if<SketchEntityId>(&selection[1]);
    if (p0 && e1) return std::pair{*p0, *e1};
    if (e0 && p1) return std::pair{*p1, *e0};
    return std::nullopt;
}

// The relations of the command before the geometry check, unique against the sketch.
std::vector<Constraint> candidate_relations(const Sketch& s, const std::vector<SketchSelectionItem>& selection,
                                            RelationCommand command) {
    std::vector<Constraint> out;
    const auto push = [&](const Constraint& c) { push_unique_relation(s, out, c); };
    // Links neighbours only: points A, B, C give A-B and B-C, and A-C follows from those two. A
    // point that repeats its predecessor is skipped, so that no relation ties a point to itself.
    const auto point_chain = [&](const std::vector<PointRef>& points) {
        for (std::size_t i = 1; i < points.size(); ++i)
            if (points[i - 1] != points[i]) push(point_pair_relation(command, points[i - 1], points[i]));
    };
    switch (command) {
        case RelationCommand::Horizontal:
        case RelationCommand::Vertical: {
            const std::vector<PointRef> points = point_items(selection);
            // Points only: they are aligned with one another, even when they belong to different
            // entities.
            if (points.size() == selection.size()) {
                point_chain(points);
                break;
            }
            // With whole entities in the selection, a point is tolerated only if its own entity is
            // selected too, and then it adds nothing. A line picked together with its end
            // therefore counts as that line.
            const auto entities = selected_entities(s, selection);
            if (!entities) break;
            // Checked for all entities before the first push, so one circle among the lines
            // refuses the command as a whole.
            for (const SketchEntityId& id : *entities)
                if (!is<sketch::Line>(s, id)) return {};
            // Each line is levelled through its own start and end. Two lines give two independent
            // relations and are not aligned with each other.
            for (const SketchEntityId& id : *entities)
                push(
                    point_pair_relation(command, {id, sketch::PointRoleKind::Start}, {id, sketch::PointRoleKind::End}));
            break;
        }
        case RelationCommand::Coincident: {
            const std::vector<PointRef> points = point_items(selection);
            // A single whole entity makes the sizes differ and ends the command, so a circle has
            // to be picked by its center point.
            if (points.size() != selection.size() || points.size() < 2) break;
            point_chain(points);
            break;
        }
        case RelationCommand::Midpoint:
        case RelationCommand::OnLine:
        case RelationCommand::OnCurve: {
            const auto pe = point_and_entity(selection);
            // A point of the target entity itself is refused, for instance the end of a line on
            // that same line.
            if (!pe || pe->first.entity == pe->second) break;
            const bool fits =
                command == RelationCommand::OnCurve ? is_conic_like(s, pe->second) : is<sketch::Line>(s, pe->second);
            if (fits) push(point_relation(command, pe->first, pe->second));
            break;
        }
        case RelationCommand::Symmetric: {
            if (selection.size() != 3) break;
            std::vector<std::size_t> construction_lines, lines;
            for (std::size_t i = 0; i < selection.size(); ++i) {
                const auto* id = std::get_if<SketchEntityId>(&selection[i]);
                if (!id || !is<sketch::Line>(s, *id)) continue;
                lines.push_back(i);
                if (entity_of(s, *id)->construction) construction_lines.push_back(i);
            }
            std::size_t axis_item = 0;
            // The axis is the only construction line, or failing that the only line. A second line
            // left among the other items makes the loop below return nothing.
            if (construction_lines.size() == 1) axis_item = construction_lines[0];
            else if (lines.size() == 1) axis_item = lines[0];
            else break;
            const SketchEntityId axis = std::get<SketchEntityId>(selection[axis_item]);
            std::vector<PointRef> points;
            for (std::size_t i = 0; i < selection.size(); ++i) {
                if (i == axis_item) continue;
                if (const auto* p = std::get_if<PointRef>(&selection[i])) {
                    points.push_back(*p);
                } else if (const auto& id = std::get<SketchEntityId>(selection[i]); is_round(s, id)) {
                    // A whole circle or arc stands for its center, so it can be picked in place of
                    // the center point.
                    points.push_back({id, sketch::PointRoleKind::Center});
                } else {
                    return {};
                }
            }
            // There are exactly two points by now: the selection has three items, one is the axis,
            // and each of the others either added a point or returned. That makes the indexing
            // below valid. A point on the axis line's own ends is refused.
            for (const PointRef& p : points)
                if (!point_exists(s, p) || p.entity == axis) return {};
            // Happens when a circle and its own center point are both selected, as both stand for
            // the same point.
            if (points[0] == points[1]) break;
            push(sketch::Symmetric{points[0], points[1], axis});
            break;
        }
        default: {  // the pair commands
            const auto entities = selected_entities(s, selection);
            if (!entities || entities->size() < 2) break;
            // The other pair commands chain over any number of entities; a right angle is made
            // between two only.
            if (command == RelationCommand::Perpendicular && entities->size() != 2) break;
            for (std::size_t i = 1; i < entities->size(); ++i) {
                const SketchEntityId& a = (*entities)[i - 1];
                const SketchEntityId& b = (*entities)[i];
                if (a == b) continue;
                // Only neighbours are tested, so the order of picking counts. For Tangent, line,
                // circle, line gives two relations, while circle, line, line gives none: its
                // second pair is two lines, and the first relation is dropped with it.
                if (!pair_fits(s, command, a, b)) return {};
                push(pair_relation(command, a, b));
            }
            break;
        }
    }
    return out;
}

// The limit is relative to the old size: a line of 50 has collapsed at 0.00001 but not at 0.001.
// Sizes of 1e-9 or less were degenerate already and do not count, nor does a size that is infinite
// or not a number.
bool collapses(double before, double after) {
    return std::isfinite(before) && std::isfinite(after) && before > 1e-9 && after <= 1e-6 * before;
}

}  // namespace

// Entities are matched by id. One that is gone from `after` was removed, not flattened, and new
// ones are not looked at.
std::size_t collapsed_entities(const Sketch& before, const Sketch& after) {
    std::size_t n = 0;
    for (const auto& [id, e] : before.entities) {
        const auto later = after.entities.find(id);
        if (later == after.entities.end()) continue;
        // A point has no size, so it cannot collapse.
        const std::optional<double> was = entity_size(e.geo), is = entity_size(later->second.geo);
        if (was && is && collapses(*was, *is)) ++n;
    }
    return n;
}

// A value outside the enum makes at() throw instead of reading past the table.
std::string_view relation_command_name(RelationCommand command) {
    return kCommandTexts.at(static_cast<std::size_t>(command)).name;
}

std::string_view relation_requirement_text(RelationCommand command) {
    return kCommandTexts.at(static_cast<std::size_t>(command)).requirement;
}

// Repeated entities are kept as they come; the callers deal with equal neighbours.
std::optional<std::vector<SketchEntityId>> selected_entities(const Sketch& sketch,
                                                             const std::vector<SketchSelectionItem>& selection) {
    std::vector<SketchEntityId> out;
    for (const SketchSelectionItem& item : selection)
        if (const auto* id = std::get_if<SketchEntityId>(&item)) {
            if (!sketch.entities.contains(*id)) return std::nullopt;
            out.push_back(*id);
        }
    // A second pass, because a point may come before its entity in the selection.
    for (const SketchSelectionItem& item : selection)
        if (const auto* p = std::get_if<PointRef>(&item))
            if (std::ranges::find(out, p->entity) == out.end()) return std::nullopt;
    return out;
}

// All or nothing. An empty result can mean a stale item, an unfit selection, a relation already
// present or a geometric refusal; relation_unavailable_text tells these apart for the user.
std::vector<Constraint> relations_for_selection(const Sketch& sketch, const std::vector<SketchSelectionItem>& selection,
                                                RelationCommand command) {
    if (!selection_resolves(sketch, selection)) return {};
    std::vector<Constraint> out = candidate_relations(sketch, selection, command);
    // Each relation is checked alone against the sketch as it stands, not together with the others
    // of the same set. Conflicts between them show only when solving.
    for (const Constraint& c : out)
        if (sketch::check_relation(sketch, c)) return {};
    return out;
}

std::optional<std::string> relation_refusal_hint(const Sketch& sketch,
                                                 const std::vector<SketchSelectionItem>& selection,
                                                 RelationCommand command) {
    if (selection.size() != 2) return std::nullopt;
    // A point item counts as its entity, so the center of an ellipse is enough to make the hint
    // apply.
    const auto entity_id = [](const SketchSelectionItem& item) {
        if (const auto* id = std::get_if<SketchEntityId>(&item)) return *id;
        return std::get<PointRef>(item).entity;
    };
    const bool curved =
        std::ranges::any_of(selection, [&](const auto& i) { return is_conic_like(sketch, entity_id(i)); });
    if (!curved) return std::nullopt;
    std::optional<Constraint> relation;
    const auto* e0 = std::get_if<SketchEntityId>(&selection[0]);
    const auto* e1 = std::get_if<SketchEntityId>(&selection[1]);
    // The relation is built without pair_fits, so that check_relation is also asked about
    // combinations the command does not accept and can give its reason.
    if (e0 && e1 && *e0 != *e1 && is_pair_command(command)) {
        relation = pair_relation(command, *e0, *e1);
    } else if (const auto pe = point_and_entity(selection); pe && is_point_on_command(command)) {
        relation = point_relation(command, pe->first, pe->second);
    }
    if (!relation) return std::nullopt;
    // Still none when the geometry has no objection.
    return sketch::check_relation(sketch, *relation);
}

// Meant for a selection that relations_for_selection gave nothing for. The first test does not
// look at whether the command still has something to add, so for an applicable command it would
// report it as already applied.
std::string relation_unavailable_text(const Sketch& sketch, const std::vector<SketchSelectionItem>& selection,
                                      RelationCommand command) {
    // Without constraints nothing is dropped as a duplicate. If the command now yields relations,
    // the existing ones were what stood in its way.
    Sketch bare = sketch;
    bare.constraints.clear();
    if (!relations_for_selection(bare, selection, command).empty())
        return fmt::format("{} is already applied to this selection.", relation_command_name(command));
    // The hint comes without its full stop. It goes before the general requirement because it is
    // about this very selection.
    if (auto hint = relation_refusal_hint(sketch, selection, command)) return *hint + ".";
    return std::string(relation_requirement_text(command));
}

std::vector<RelationCommand> applicable_relation_commands(const Sketch& sketch,
                                                          const std::vector<SketchSelectionItem>& selection) {
    std::vector<RelationCommand> out;
    // Builds and checks the relations anew for each command, so the cost grows with the selection
    // times the number of commands.
    for (RelationCommand c : kRelationCommands)
        if (!relations_for_selection(sketch, selection, c).empty()) out.push_back(c);
    return out;
}

// The subjects keep their order, so replacing twice gives back the relation one started with.
std::optional<sketch::Constraint> replacement_relation(const sketch::Constraint& c) {
    if (const auto* h = std::get_if<sketch::Horizontal>(&c)) return sketch::Vertical{h->a, h->b};
    if (const auto* v = std::get_if<sketch::Vertical>(&c)) return sketch::Horizontal{v->a, v->b};
    if (const auto* p = std::get_if<sketch::Parallel>(&c)) return sketch::Perpendicular{p->a, p->b};
    if (const auto* q = std::get_if<sketch::Perpendicular>(&c)) return sketch::Parallel{q->a, q->b};
    return std::nullopt;
}

std::string replacement_button_text(const sketch::Constraint& c) {
    const auto r = replacement_relation(c);
    if (!r) return {};
    // The variant index picks the name, so kConstraintNames must follow the order of the
    // alternatives in Constraint.
    return "Replace with " + std::string(sketch::kConstraintNames[r->index()]);
}

}  // namespace cad
