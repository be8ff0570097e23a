/*
 * Takes a relation apart into the subjects it names, puts it back together with other subjects,
 * and refuses relations that do not fit ellipses and conics. Reading and rewriting both go through
 * detail::subject_fields, so the tuple order there fixes the subject order here.
 * check_constraint_geometry builds on the same listing: it vets the point subjects first, then
 * visits the variant to judge the entities. The functions work on the maps and relations passed in
 * and keep no state of their own. An id that is not in the map is mostly let through by the
 * geometry check; dangling_constraint_id is the test that finds it.
 */
#include "sketch/constraint_refs.h"

#include <array>
#include <type_traits>

#include "cad_core/variant.h"
#include "sketch/constraint_fields.h"

namespace cad::sketch {

namespace {

// Indexed by Constraint::index(), so the order must follow the variant's alternatives. The
// assertion below catches a missing or extra name, but not two names swapped.
constexpr std::array<std::string_view, 21> kDisplayNames = {"Coincident",
                                                            "Horizontal",
                                                            "Vertical",
                                                            "Parallel",
                                                            "Perpendicular",
                                                            "Tangent",
                                                            "Equal",
                                                            "Concentric",
                                                            "Point on circle",
                                                            "Point on curve",
                                                            "On line",
                                                            "Midpoint",
                                                            "Collinear",
                                                            "Symmetric",
                                                            "Line distance",
                                                            "Distance",
                                                            "Horizontal distance",
                                                            "Vertical distance",
                                                            "Radius",
                                                            "Diameter",
                                                            "Angle"};
static_assert(kDisplayNames.size() == std::variant_size_v<Constraint>, "one display name per relation kind");

// Indexed by the numeric value of a point role's kind, so the order must follow that enum. The
// phrases are worded to fit between "has no" and "point": "such control" yields "A conic has no
// such control point".
constexpr std::array<std::string_view, 10> kRolePhrases = {
    "position",         "start",          "end",          "center",  "major axis start", "major axis end",
    "minor axis start", "minor axis end", "such control", "text top"};

// The pointer leads into the caller's map and is good only while that entry stays there; null
// stands for an unknown id.
const Entity* find(const EntityMap& entities, const SketchEntityId& id) {
    auto it = entities.find(id);
    return it == entities.end() ? nullptr : &it->second;
}

template <class G>
bool is_kind(const EntityMap& entities, const SketchEntityId& id) {
    // An unknown id is of no kind, so it answers false for whichever G is asked.
    const Entity* e = find(entities, id);
    return e && std::holds_alternative<G>(e->geo);
}

bool is_curved(const EntityMap& entities, const SketchEntityId& id) { return is_ellipse_or_conic(entities, id); }

// Rule 1 of the check: a point of an ellipse or conic must be one it has.
std::optional<std::string> check_point(const EntityMap& entities, const PointRef& p) {
    const Entity* e = find(entities, p.entity);
    // Missing entities and the other kinds pass here, since this rule judges ellipses and conics
    // alone.
    if (!e || !is_curved(entities, p.entity)) return std::nullopt;
    if (entity_point_by_role(e->geo, p.role)) return std::nullopt;
    // The test above leaves two kinds, so whatever is not an ellipse is a conic.
    std::string kind = std::holds_alternative<Ellipse>(e->geo) ? "An ellipse" : "A conic";
    return kind + " has no " + std::string(kRolePhrases[static_cast<std::size_t>(p.role.kind())]) + " point";
}

}  // namespace

// Lists entity subjects as well as points, each in the form its field has. Symmetric gives three
// subjects (a, b, about), Radius gives one.
std::vector<RelationSubject> constraint_point_refs(const Constraint& c) {
    return std::visit(
        [](const auto& v) {
            std::vector<RelationSubject> out;
            // A fold over the comma operator runs left to right, which is what keeps the output in
            // subject order.
            std::apply([&](const auto&... f) { (out.emplace_back(f), ...); }, detail::subject_fields(v));
            return out;
        },
        c);
}

// Writes the new subjects into a copy, so whatever else the relation holds, such as a dimension's
// value, carries over and the input stays untouched.
std::optional<Constraint> constraint_with_refs(const Constraint& c, const std::vector<RelationSubject>& refs) {
    return std::visit(
        [&](const auto& v) -> std::optional<Constraint> {
            auto copy = v;
            auto fields = detail::subject_fields(copy);
            // This must come before the fold, which reads refs[i] without a bounds check. Two refs
            // for a Symmetric, which has three subjects, end here.
            if (refs.size() != std::tuple_size_v<decltype(fields)>) return std::nullopt;
            bool ok = true;
            std::size_t i = 0;
            std::apply(
                [&](auto&... f) {
                    (([&](auto& field) {
                         using F = std::remove_reference_t<decltype(field)>;
                         // F is the field's own type, so a point is accepted only where a point
                         // stood and an entity only where an entity stood. A mismatch clears ok
                         // but lets the fold run on.
                         if (const F* r = std::get_if<F>(&refs[i])) field = *r;
                         else ok = false;
                         // Advances on a mismatch too, so that the later fields still line up with
                         // their refs.
                         ++i;
                     }(f)),
                     ...);
                },
                fields);
            // The copy may be partly rewritten by now, so it is dropped whole.
            if (!ok) return std::nullopt;
            return Constraint(copy);
        },
        c);
}

// A point subject is reduced to the entity that owns it. Horizontal between the start and the end
// of one line therefore lists that line twice.
std::vector<SketchEntityId> constraint_entity_ids(const Constraint& c) {
    return std::visit(
        [](const auto& v) {
            std::vector<SketchEntityId> out;
            std::apply([&](const auto&... f) { (out.push_back(detail::subject_entity(f)), ...); },
                       detail::subject_fields(v));
            return out;
        },
        c);
}

std::string_view constraint_display_name(std::size_t kind) {
    return kind < kDisplayNames.size() ? kDisplayNames[kind] : std::string_view("?");
}

// The phrases follow the order of the alternatives in Entity::geo, whose index picks one. They
// carry their article, so that callers can set them straight into a sentence.
std::string_view entity_kind_phrase(const EntityMap& entities, const SketchEntityId& id) {
    static constexpr std::array<std::string_view, 8> phrases = {"text",     "a spline", "a point",    "a line",
                                                                "a circle", "an arc",   "an ellipse", "a conic"};
    const Entity* e = find(entities, id);
    return e ? phrases[e->geo.index()] : std::string_view("a missing entity");
}

bool is_ellipse_or_conic(const EntityMap& entities, const SketchEntityId& id) {
    const Entity* e = find(entities, id);
    return e && (std::holds_alternative<Ellipse>(e->geo) || std::holds_alternative<Conic>(e->geo));
}

// The first refusal found is the one returned, so a bad point is reported before an unsuitable
// entity.
std::optional<std::string> check_constraint_geometry(const Constraint& c, const EntityMap& entities) {
    // Rule 1: every point subject (the about line of Symmetric is an entity and is left to rule 2).
    for (const RelationSubject& s : constraint_point_refs(c)) {
        // Subjects that are plain entities yield null here and wait for the visit below.
        if (const PointRef* p = std::get_if<PointRef>(&s)) {
            if (auto refusal = check_point(entities, *p)) return refusal;
        }
    }
    const std::string name(constraint_display_name(c));
    auto phrase = [&](const SketchEntityId& id) { return std::string(entity_kind_phrase(entities, id)); };
    auto curved = [&](const SketchEntityId& id) { return is_curved(entities, id); };

    // Refuses ellipses and conics, not everything that is no line: a circle passes this test.
    // Parallel between a line and an ellipse gives "Parallel needs two lines; an ellipse has no
    // straight direction".
    auto two_lines = [&](const SketchEntityId& a, const SketchEntityId& b) -> std::optional<std::string> {
        if (curved(a)) return name + " needs two lines; " + phrase(a) + " has no straight direction";
        if (curved(b)) return name + " needs two lines; " + phrase(b) + " has no straight direction";
        return std::nullopt;
    };

    return std::visit(
        [&](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (is_one_of<T, Parallel, Perpendicular, Collinear, LineDistance, Angle>) {
                return two_lines(v.a, v.b);
            } else if constexpr (std::is_same_v<T, Tangent>) {
                // Without an ellipse or conic in the pair this check has nothing to say, whatever
                // the two kinds are. Equal and Concentric start the same way.
                if (!curved(v.a) && !curved(v.b)) return std::nullopt;
                // The one curved pairing accepted, in either subject order.
                if ((is_kind<Line>(entities, v.a) && is_kind<Ellipse>(entities, v.b)) ||
                    (is_kind<Ellipse>(entities, v.a) && is_kind<Line>(entities, v.b)))
                    return std::nullopt;
                // Tested before the ellipse text, so an ellipse paired with a conic is reported as
                // a conic problem.
                if (is_kind<Conic>(entities, v.a) || is_kind<Conic>(entities, v.b))
                    return std::string("Tangent to a conic is not supported; only a line can be tangent to an ellipse");
                // One of the two must be an ellipse by now. With two ellipses, other is b and the
                // text reads "Tangent between an ellipse and an ellipse".
                const SketchEntityId& other = is_kind<Ellipse>(entities, v.a) ? v.b : v.a;
                return "Tangent between an ellipse and " + phrase(other) +
                       " is not supported; only a line can be tangent to an ellipse";
            } else if constexpr (std::is_same_v<T, Equal>) {
                if (!curved(v.a) && !curved(v.b)) return std::nullopt;
                // Here the ellipse takes precedence over the conic, so a mixed pair gets the
                // advice about radii.
                if (is_kind<Ellipse>(entities, v.a) || is_kind<Ellipse>(entities, v.b))
                    return std::string(
                        "Equal is not supported for ellipses; dimension the major and minor radii instead");
                return std::string("Equal is not supported for conics; a conic has no single length or radius");
            } else if constexpr (std::is_same_v<T, Concentric>) {
                if (!curved(v.a) && !curved(v.b)) return std::nullopt;
                // Once conics are out, at least one of the pair is an ellipse; the choice of other
                // below depends on that.
                if (is_kind<Conic>(entities, v.a) || is_kind<Conic>(entities, v.b))
                    return std::string("A conic has no center, so it cannot be concentric");
                auto centred = [&](const SketchEntityId& id) {
                    return is_kind<Circle>(entities, id) || is_kind<Arc>(entities, id) ||
                           is_kind<Ellipse>(entities, id);
                };
                if (centred(v.a) && centred(v.b)) return std::nullopt;
                // An ellipse counts as centred, so when a is one, the subject that failed must be
                // b. An ellipse with a line ends in "a line has no center".
                const SketchEntityId& other = is_kind<Ellipse>(entities, v.a) ? v.b : v.a;
                return "Concentric needs circles, arcs or ellipses; " + phrase(other) + " has no center";
            } else if constexpr (std::is_same_v<T, PointOnCircle>) {
                if (curved(v.circle))
                    return "Point on circle needs a circle or arc; use Point on curve for " + phrase(v.circle);
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, PointOnCurve>) {
                // The reverse of the other branches: ellipses and conics are what is accepted, and
                // everything else is refused, a missing entity included.
                if (curved(v.curve)) {
                    // Compares the owning entities, so it covers whichever point of the curve was
                    // picked.
                    if (v.point.entity == v.curve)
                        return std::string("A curve's own point cannot be held on the same curve");
                    return std::nullopt;
                }
                return "Point on curve supports ellipses and conics; use On line or Point on circle for " +
                       phrase(v.curve);
            } else if constexpr (is_one_of<T, PointOnLine, Midpoint>) {
                if (curved(v.line))
                    return name + " needs a line; use Point on curve to hold a point on " + phrase(v.line);
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, Symmetric>) {
                // Checks the mirror line alone; a and b are points and went through rule 1.
                if (curved(v.about)) return "Symmetric needs a line to mirror about, not " + phrase(v.about);
                return std::nullopt;
            } else if constexpr (is_one_of<T, Radius, Diameter>) {
                if (is_kind<Ellipse>(entities, v.entity))
                    return name +
                           " does not apply to an ellipse, which has two radii; dimension from its center to a major "
                           "or minor axis point instead";
                if (is_kind<Conic>(entities, v.entity)) return name + " does not apply to a conic, which has no radius";
                return std::nullopt;
            } else {
                // Points only: rule 1 has checked them.
                static_assert(
                    is_one_of<T, Coincident, Horizontal, Vertical, Distance, HorizontalDistance, VerticalDistance>,
                    "decide which geometry the new relation kind refuses");
                return std::nullopt;
            }
        },
        c);
}

// Hands back the id it was given, at the first subject whose entity is missing. The relation's
// value and form play no part.
std::optional<ConstraintId> dangling_constraint_id(const EntityMap& entities, const ConstraintId& id,
                                                   const Constraint& c) {
    for (const SketchEntityId& e : constraint_entity_ids(c))
        if (!entities.contains(e)) return id;
    return std::nullopt;
}

// One subject outside the set is enough for false: a Coincident that ties a point of a member to a
// point of a non-member is not within it.
bool constraint_within_set(const std::set<SketchEntityId>& ids, const Constraint& c) {
    for (const SketchEntityId& e : constraint_entity_ids(c))
        if (!ids.contains(e)) return false;
    return true;
}

}  // namespace cad::sketch
