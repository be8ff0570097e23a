/*
 * Builds the texts for entities, their points and their relations. Both relation labels go through
 * one visitor, relation_text, which is handed a formatter for dimensions and another for points,
 * so the key-like and the list wording differ only there. Entity names come from the sketch, with
 * the caller's names consulted for vertex-linked entities alone. Nothing here changes the sketch,
 * and an id that is no longer in it still yields a text, except in relation_subject_kinds, which
 * reports an unknown relation as an error.
 */
#include "sketch/labels.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/units.h"
#include "sketch/constraint_refs.h"

namespace cad::sketch {

namespace {

// Indexed by the numeric value of the role kind without a bounds check, so the order must follow
// that enumeration and a new kind needs its text here. Control points share one text whatever
// their index.
constexpr std::array<std::string_view, 10> kRoleTexts = {
    "position",         "start",          "end",           "center",  "major axis start", "major axis end",
    "minor axis start", "minor axis end", "control point", "text top"};

constexpr std::string_view kArrow = " \u2194 ";

std::string value_text(double v) { return format_fixed(v, 3); }

}  // namespace

// The vertex link is tested before the geometry, so a linked entity reads "Vertex" whatever shape
// it holds. The kind names are indexed by the geometry variant's alternative and must keep its
// order.
std::string entity_kind_name(const Sketch& sketch, const SketchEntityId& id) {
    if (sketch.vertex_links.contains(id)) return "Vertex";
    auto it = sketch.entities.find(id);
    if (it == sketch.entities.end()) return "?";
    return std::string(kEntityGeoNames[it->second.geo.index()]);
}

// An entry in names for an entity without a vertex link is ignored; a linked entity without an
// entry falls back to "Vertex".
std::string entity_label(const Sketch& sketch, const VertexNames& names, const SketchEntityId& id) {
    if (sketch.vertex_links.contains(id)) {
        auto it = names.find(id);
        if (it != names.end()) return it->second;
    }
    return entity_kind_name(sketch, id);
}

// A vertex-linked entity is named without a role, so the text is its name alone, not
// "name/position".
std::string point_label(const Sketch& sketch, const VertexNames& names, const PointRef& p) {
    if (sketch.vertex_links.contains(p.entity)) return entity_label(sketch, names, p.entity);
    return entity_kind_name(sketch, p.entity) + "/" + std::string(kRoleTexts[static_cast<std::size_t>(p.role.kind())]);
}

namespace {

// A dimension's value with three decimals. The plain label is in millimetres, as the messages
// that name a relation print it; the list's reading is in the part's unit, and there a size too
// small for the decimals says so ("< 0.001 mm") rather than reading 0.000.
struct DimensionText {
    // Read only when list is set; the plain label stays in millimetres.
    UnitSystem units = UnitSystem::Millimeters;
    bool list = false;
    std::string operator()(double mm) const {
        if (!list) return value_text(mm) + " mm";
        const double shown = mm_to_unit(mm, units);
        // Half of the last decimal, tested after conversion because rounding happens in the shown
        // unit: 0.0004 mm would print as 0.000 and reads "< 0.001 mm" instead, and -0.0004 mm
        // reads "> -0.001 mm". An exact zero skips this and prints 0.000.
        if (mm != 0.0 && std::abs(shown) < 0.0005)
            return fmt::format("{} {}{}", mm > 0 ? "<" : ">", mm > 0 ? "0.001" : "-0.001", unit_suffix(units));
        return value_text(shown) + std::string(unit_suffix(units));
    }
};

// Both relation labels: `P` names a point subject.
template <class PointText>
std::string relation_text(const Constraint& c, const Sketch& sketch, const VertexNames& names, DimensionText V,
                          PointText P) {
    auto E = [&](const SketchEntityId& e) { return entity_label(sketch, names, e); };
    auto pair = [&](std::string_view name, const std::string& a, const std::string& b) {
        return fmt::format("{} ({}{}{})", name, a, kArrow, b);
    };
    auto dim = [&](std::string_view name, double v) { return fmt::format("{} {}", name, V(v)); };
    // The chain ends in a static_assert, so a relation kind added to the variant fails to compile
    // until it has a branch.
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Coincident>) return pair("Coincident", P(v.a), P(v.b));
            else if constexpr (std::is_same_v<T, Horizontal> || std::is_same_v<T, Vertical>) {
                std::string_view name = std::is_same_v<T, Horizontal> ? "Horizontal" : "Vertical";
                // Two points of one entity mean that the entity itself is level or upright, so it
                // is named once, as "Horizontal (Line)", instead of as a pair of its points.
                if (v.a.entity == v.b.entity) return fmt::format("{} ({})", name, E(v.a.entity));
                return pair(name, P(v.a), P(v.b));
            } else if constexpr (std::is_same_v<T, Parallel>) return pair("Parallel", E(v.a), E(v.b));
            else if constexpr (std::is_same_v<T, Perpendicular>) return pair("Perpendicular", E(v.a), E(v.b));
            else if constexpr (std::is_same_v<T, Tangent>) return pair("Tangent", E(v.a), E(v.b));
            else if constexpr (std::is_same_v<T, Equal>) return pair("Equal", E(v.a), E(v.b));
            else if constexpr (std::is_same_v<T, Concentric>) return pair("Concentric", E(v.a), E(v.b));
            else if constexpr (std::is_same_v<T, PointOnCircle>) return fmt::format("Point on circle ({})", P(v.point));
            else if constexpr (std::is_same_v<T, PointOnCurve>) return pair("Point on curve", P(v.point), E(v.curve));
            else if constexpr (std::is_same_v<T, PointOnLine>) return pair("On line", P(v.point), E(v.line));
            else if constexpr (std::is_same_v<T, Midpoint>) return pair("Midpoint", P(v.point), E(v.line));
            else if constexpr (std::is_same_v<T, Collinear>) return pair("Collinear", E(v.a), E(v.b));
            else if constexpr (std::is_same_v<T, Symmetric>) return "Symmetric about " + E(v.about);
            else if constexpr (std::is_same_v<T, LineDistance>) return dim("Line distance", v.value);
            else if constexpr (std::is_same_v<T, Distance>) return dim("Distance", v.value);
            else if constexpr (std::is_same_v<T, HorizontalDistance>) return dim("Horizontal distance", v.value);
            else if constexpr (std::is_same_v<T, VerticalDistance>) return dim("Vertical distance", v.value);
            else if constexpr (std::is_same_v<T, Radius>) return dim("Radius", v.value);
            else if constexpr (std::is_same_v<T, Diameter>) return dim("Diameter", v.value);
            else {
                static_assert(std::is_same_v<T, Angle>, "every relation kind needs its label");
                // The stored angle is in radians: 1.570796 prints as "Angle 90.000 deg". It
                // bypasses V, so the part's unit has no effect on it.
                return fmt::format("Angle {} deg", value_text(v.value * 57.29577951308232));
            }
        },
        c);
}

}  // namespace

std::string format_relation_label(const Constraint& c, const Sketch& sketch, const VertexNames& names) {
    return relation_text(c, sketch, names, DimensionText{},
                         [&](const PointRef& p) { return point_label(sketch, names, p); });
}

// Puts the role first, as in "end of Line"; a vertex-linked entity again goes by its name alone.
std::string point_display_label(const Sketch& sketch, const VertexNames& names, const PointRef& p) {
    if (sketch.vertex_links.contains(p.entity)) return entity_label(sketch, names, p.entity);
    return std::string(kRoleTexts[static_cast<std::size_t>(p.role.kind())]) + " of " +
           entity_kind_name(sketch, p.entity);
}

std::string relation_display_label(const Constraint& c, const Sketch& sketch, const VertexNames& names,
                                   UnitSystem units) {
    return relation_text(c, sketch, names, DimensionText{units, true},
                         [&](const PointRef& p) { return point_display_label(sketch, names, p); });
}

// With no names given, vertex-linked subjects all read "Vertex".
std::string constraint_label(const Sketch& sketch, const ConstraintId& id) {
    return constraint_label_by_id(sketch, id, {});
}

// A missing id gives a placeholder text and not an error, so callers can print the result without
// checking.
std::string constraint_label_by_id(const Sketch& sketch, const ConstraintId& id, const VertexNames& names) {
    auto it = sketch.constraints.find(id);
    if (it == sketch.constraints.end()) return "(removed constraint)";
    return format_relation_label(it->second, sketch, names);
}

std::string relation_label(const Sketch& sketch, const Constraint& c) { return format_relation_label(c, sketch, {}); }

std::expected<std::vector<std::string>, std::string> relation_subject_kinds(const Sketch& sketch,
                                                                            const ConstraintId& id) {
    auto it = sketch.constraints.find(id);
    if (it == sketch.constraints.end()) return std::unexpected(std::string("Relation not found"));
    std::vector<std::string> out;
    // One entry per subject, in the order constraint_point_refs gives them, with repeated kinds
    // kept. An entity subject that is gone from the sketch appears as "?" and does not fail the
    // call.
    for (const RelationSubject& s : constraint_point_refs(it->second)) {
        if (std::holds_alternative<PointRef>(s)) out.emplace_back("Point");
        else out.push_back(entity_kind_name(sketch, std::get<SketchEntityId>(s)));
    }
    return out;
}

}  // namespace cad::sketch
