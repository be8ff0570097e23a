#pragma once
// The 2D sketch as the part document stores it: entities, relations and dimensions, dimension
// drivers, driven dimensions, projected sources, vertex links, label offsets, plane choices and
// the run-time outcome of the last solve; also the 3D sketch values. Plain values: every map is
// ordered by identifier (byte order) and copying a sketch copies everything.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/reference.h"
#include "geometry/vertex_ref.h"
#include "json/describe.h"

namespace cad::sketch {

// ---- entity geometry ---------------------------------------------------------------------

struct Text {
    Vec2 position{};
    double height = 0.0;
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};

struct Spline {
    std::vector<Vec2> control;
    friend bool operator==(const Spline&, const Spline&) = default;
};

struct Point {
    Vec2 pos{};
    friend bool operator==(const Point&, const Point&) = default;
};

struct Line {
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const Line&, const Line&) = default;
};

struct Circle {
    Vec2 center{};
    double radius = 0.0;
    friend bool operator==(const Circle&, const Circle&) = default;
};

// Counter-clockwise from start to end about center.
struct Arc {
    Vec2 center{};
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const Arc&, const Arc&) = default;
};

// major_axis runs from the centre to one end of the major axis.
struct Ellipse {
    Vec2 center{};
    Vec2 major_axis{};
    double minor_radius = 0.0;
    friend bool operator==(const Ellipse&, const Ellipse&) = default;
};

// Rational quadratic from start to end with weights 1, weight, 1.
struct Conic {
    Vec2 start{};
    Vec2 control{};
    Vec2 end{};
    double weight = 1.0;
    friend bool operator==(const Conic&, const Conic&) = default;
};

// The variant order is the kind order of every table indexed by kind.
using EntityGeo = std::variant<Text, Spline, Point, Line, Circle, Arc, Ellipse, Conic>;
inline constexpr std::array<std::string_view, 8> kEntityGeoNames = {"Text",   "Spline", "Point",   "Line",
                                                                    "Circle", "Arc",    "Ellipse", "Conic"};
static_assert(std::variant_size_v<EntityGeo> == kEntityGeoNames.size());

struct Entity {
    EntityGeo geo;
    bool construction = false;
    bool fixed = false;
    friend bool operator==(const Entity&, const Entity&) = default;
};

// ---- points of entities ------------------------------------------------------------------

enum class PointRoleKind : std::uint8_t {
    Position,
    Start,
    End,
    Center,
    MajorAxisStart,
    MajorAxisEnd,
    MinorAxisStart,
    MinorAxisEnd,
    Control,
    TextTop,
};
inline constexpr std::array<std::string_view, 10> kPointRoleNames = {
    "Position",     "Start",          "End",          "Center",  "MajorAxisStart",
    "MajorAxisEnd", "MinorAxisStart", "MinorAxisEnd", "Control", "TextTop"};

// The roles as alternatives; only Control carries a field.
namespace role {
#define CAD_SKETCH_UNIT_ROLE(Name)                                             \
    struct Name {                                                              \
        friend constexpr auto operator<=>(const Name&, const Name&) = default; \
    };
CAD_SKETCH_UNIT_ROLE(Position)
CAD_SKETCH_UNIT_ROLE(Start)
CAD_SKETCH_UNIT_ROLE(End)
CAD_SKETCH_UNIT_ROLE(Center)
CAD_SKETCH_UNIT_ROLE(MajorAxisStart)
CAD_SKETCH_UNIT_ROLE(MajorAxisEnd)
CAD_SKETCH_UNIT_ROLE(MinorAxisStart)
CAD_SKETCH_UNIT_ROLE(MinorAxisEnd)
CAD_SKETCH_UNIT_ROLE(TextTop)
#undef CAD_SKETCH_UNIT_ROLE
// The index is a count in files ({"Control": n}, any unsigned 64-bit n).
struct Control {
    std::size_t index = 0;
    friend constexpr auto operator<=>(const Control&, const Control&) = default;
};
}  // namespace role

using PointRoleVariant =
    std::variant<role::Position, role::Start, role::End, role::Center, role::MajorAxisStart, role::MajorAxisEnd,
                 role::MinorAxisStart, role::MinorAxisEnd, role::Control, role::TextTop>;

// Which characteristic point of an entity is meant. A bare kind converts to its role (Control
// with index 0); the index of Control takes part in comparisons.
struct PointRole : PointRoleVariant {
    using PointRoleVariant::PointRoleVariant;
    constexpr PointRole() = default;
    PointRole(PointRoleKind k);  // NOLINT: a bare role reads naturally; defined in sketch.cpp
    static constexpr PointRole control(std::size_t i) { return PointRole(role::Control{i}); }

    constexpr PointRoleKind kind() const { return static_cast<PointRoleKind>(index()); }
    // The control point index; 0 for every other role.
    constexpr std::size_t control_index() const {
        const role::Control* c = std::get_if<role::Control>(this);
        return c ? c->index : 0;
    }

    // By role, then by control index: what the variant's own comparisons answer, since every
    // other alternative is empty, without making each includer instantiate them.
    friend constexpr bool operator==(const PointRole& a, const PointRole& b) {
        return a.index() == b.index() && a.control_index() == b.control_index();
    }
    friend constexpr std::strong_ordering operator<=>(const PointRole& a, const PointRole& b) {
        if (const auto by_role = a.index() <=> b.index(); by_role != 0) return by_role;
        return a.control_index() <=> b.control_index();
    }
};
static_assert(std::variant_size_v<PointRoleVariant> == kPointRoleNames.size());

// A point of an entity named by role, so it stays valid across solves.
struct PointRef {
    SketchEntityId entity;
    PointRole role;
    friend constexpr bool operator==(const PointRef&, const PointRef&) = default;
    friend constexpr auto operator<=>(const PointRef&, const PointRef&) = default;
};

// One subject of a relation: a point of an entity or a whole entity.
using RelationSubject = std::variant<PointRef, SketchEntityId>;

// ---- relations and dimensions ------------------------------------------------------------

struct Coincident {
    PointRef a, b;
    friend bool operator==(const Coincident&, const Coincident&) = default;
};
struct Horizontal {
    PointRef a, b;
    friend bool operator==(const Horizontal&, const Horizontal&) = default;
};
struct Vertical {
    PointRef a, b;
    friend bool operator==(const Vertical&, const Vertical&) = default;
};
struct Parallel {
    SketchEntityId a, b;
    friend bool operator==(const Parallel&, const Parallel&) = default;
};
struct Perpendicular {
    SketchEntityId a, b;
    friend bool operator==(const Perpendicular&, const Perpendicular&) = default;
};
struct Tangent {
    SketchEntityId a, b;
    friend bool operator==(const Tangent&, const Tangent&) = default;
};
struct Equal {
    SketchEntityId a, b;
    friend bool operator==(const Equal&, const Equal&) = default;
};
struct Concentric {
    SketchEntityId a, b;
    friend bool operator==(const Concentric&, const Concentric&) = default;
};
struct PointOnCircle {
    PointRef point;
    SketchEntityId circle;
    friend bool operator==(const PointOnCircle&, const PointOnCircle&) = default;
};
struct PointOnCurve {
    PointRef point;
    SketchEntityId curve;
    friend bool operator==(const PointOnCurve&, const PointOnCurve&) = default;
};
struct PointOnLine {
    PointRef point;
    SketchEntityId line;
    friend bool operator==(const PointOnLine&, const PointOnLine&) = default;
};
struct Midpoint {
    PointRef point;
    SketchEntityId line;
    friend bool operator==(const Midpoint&, const Midpoint&) = default;
};
struct Collinear {
    SketchEntityId a, b;
    friend bool operator==(const Collinear&, const Collinear&) = default;
};
struct Symmetric {
    PointRef a, b;
    SketchEntityId about;
    friend bool operator==(const Symmetric&, const Symmetric&) = default;
};
// Distance of line b's midpoint from the carrier of line a.
struct LineDistance {
    SketchEntityId a, b;
    double value = 0.0;
    friend bool operator==(const LineDistance&, const LineDistance&) = default;
};
struct Distance {
    PointRef a, b;
    double value = 0.0;
    friend bool operator==(const Distance&, const Distance&) = default;
};
struct HorizontalDistance {
    PointRef a, b;
    double value = 0.0;
    friend bool operator==(const HorizontalDistance&, const HorizontalDistance&) = default;
};
struct VerticalDistance {
    PointRef a, b;
    double value = 0.0;
    friend bool operator==(const VerticalDistance&, const VerticalDistance&) = default;
};
struct Radius {
    SketchEntityId entity;
    double value = 0.0;
    friend bool operator==(const Radius&, const Radius&) = default;
};
struct Diameter {
    SketchEntityId entity;
    double value = 0.0;
    friend bool operator==(const Diameter&, const Diameter&) = default;
};
// Radians.
struct Angle {
    SketchEntityId a, b;
    double value = 0.0;
    friend bool operator==(const Angle&, const Angle&) = default;
};

// Variants 0..13 are geometric relations, 14..20 the dimensions (they carry a value).
using Constraint = std::variant<Coincident, Horizontal, Vertical, Parallel, Perpendicular, Tangent, Equal, Concentric,
                                PointOnCircle, PointOnCurve, PointOnLine, Midpoint, Collinear, Symmetric, LineDistance,
                                Distance, HorizontalDistance, VerticalDistance, Radius, Diameter, Angle>;
inline constexpr std::array<std::string_view, 21> kConstraintNames = {
    "Coincident", "Horizontal", "Vertical",      "Parallel",     "Perpendicular",      "Tangent",
    "Equal",      "Concentric", "PointOnCircle", "PointOnCurve", "PointOnLine",        "Midpoint",
    "Collinear",  "Symmetric",  "LineDistance",  "Distance",     "HorizontalDistance", "VerticalDistance",
    "Radius",     "Diameter",   "Angle"};
static_assert(std::variant_size_v<Constraint> == kConstraintNames.size());

inline constexpr bool is_dimension(const Constraint& c) { return c.index() >= 14; }
// The value of a dimension; none for a geometric relation.
std::optional<double> dimension_value(const Constraint& c);
// Sets a dimension's value; returns false (and changes nothing) for a geometric relation.
bool set_dimension_value_of(Constraint& c, double value);

// ---- plane choices and solve state -------------------------------------------------------

enum class PlaneBasis : std::uint8_t { Legacy, Canonical };
enum class PlaneOrigin : std::uint8_t { FaceCentroid, ProjectedPartOrigin };
inline constexpr std::array<std::string_view, 2> kPlaneBasisNames = {"Legacy", "Canonical"};
inline constexpr std::array<std::string_view, 2> kPlaneOriginNames = {"FaceCentroid", "ProjectedPartOrigin"};

struct UnderConstrained {
    std::uint32_t dof = 0;
    friend bool operator==(const UnderConstrained&, const UnderConstrained&) = default;
};
struct FullyConstrained {
    friend bool operator==(const FullyConstrained&, const FullyConstrained&) = default;
};
struct OverConstrained {
    friend bool operator==(const OverConstrained&, const OverConstrained&) = default;
};
struct Inconsistent {
    friend bool operator==(const Inconsistent&, const Inconsistent&) = default;
};
using ConstraintState = std::variant<UnderConstrained, FullyConstrained, OverConstrained, Inconsistent>;

// The outcome of the last solve; run-time only, never written to files.
struct SketchSolveState {
    std::optional<ConstraintState> state;
    std::vector<ConstraintId> marked_relations;
    std::vector<ConstraintId> redundant_relations;
    std::vector<SketchEntityId> free_entities;
    friend bool operator==(const SketchSolveState&, const SketchSolveState&) = default;
};

// ---- the sketch --------------------------------------------------------------------------

struct Sketch {
    std::map<SketchEntityId, Entity> entities;
    std::map<ConstraintId, Constraint> constraints;
    std::map<SketchEntityId, ConstraintId> dimension_drivers;
    SketchEntityId origin;
    std::optional<SketchEntityId> revolve_axis;
    std::set<ConstraintId> driven;
    std::map<SketchEntityId, GeometryRef> projected_sources;
    std::map<SketchEntityId, VertexRef> vertex_links;
    std::map<ConstraintId, Vec2> label_offsets;
    PlaneBasis plane_basis = PlaneBasis::Legacy;
    PlaneOrigin plane_origin = PlaneOrigin::FaceCentroid;
    SketchSolveState solve_state;  // never serialised

    // Out of line (sketch.cpp): the maps of entities and relations are a large instantiation
    // that every unit copying a document would otherwise compile again.
    Sketch();
    Sketch(const Sketch&);
    Sketch(Sketch&&) noexcept;
    ~Sketch();
    Sketch& operator=(const Sketch&);
    Sketch& operator=(Sketch&&) noexcept;
    friend bool operator==(const Sketch&, const Sketch&);
};

// A sketch holding only its origin: a fixed construction point at (0, 0).
Sketch new_sketch();

// The point of `geo` that `role` names, or none when the kind has no such point.
std::optional<Vec2> entity_point_by_role(const EntityGeo& geo, const PointRole& role);

// ---- 3D sketches -------------------------------------------------------------------------

struct Point3d {
    Vec3 position{};
    friend bool operator==(const Point3d&, const Point3d&) = default;
};
struct Line3d {
    Vec3 start{};
    Vec3 end{};
    friend bool operator==(const Line3d&, const Line3d&) = default;
};
// Written with the variant names "Point" and "Line".
using Entity3d = std::variant<Point3d, Line3d>;
inline constexpr std::array<std::string_view, 2> kEntity3dNames = {"Point", "Line"};

enum class ActivePlane : std::uint8_t { XY, YZ, XZ };
inline constexpr std::array<std::string_view, 3> kActivePlaneNames = {"XY", "YZ", "XZ"};

struct Sketch3d {
    std::map<SketchEntityId, Entity3d> entities;
    ActivePlane active_plane = ActivePlane::XY;
    friend bool operator==(const Sketch3d&, const Sketch3d&) = default;
};

// ---- file forms ---------------------------------------------------------------------------
// Points and vectors are [x, y] arrays; maps keyed by identifiers are objects keyed by their
// texts; the run-time solve state is never written.

template <int = 0>
constexpr auto json_description(json::Tag<EntityGeo>) {
    using namespace json;
    return variant_of<EntityGeo>(
        "EntityGeo",
        struct_variant("Text", required("position", &Text::position, dvec2), required("height", &Text::height),
                       required("text", &Text::text)),
        struct_variant("Spline", required("control", &Spline::control, list_of<AsDVec2>)),
        struct_variant("Point", required("pos", &Point::pos, dvec2)),
        struct_variant("Line", required("start", &Line::start, dvec2), required("end", &Line::end, dvec2)),
        struct_variant("Circle", required("center", &Circle::center, dvec2), required("radius", &Circle::radius)),
        struct_variant("Arc", required("center", &Arc::center, dvec2), required("start", &Arc::start, dvec2),
                       required("end", &Arc::end, dvec2)),
        struct_variant("Ellipse", required("center", &Ellipse::center, dvec2),
                       required("major_axis", &Ellipse::major_axis, dvec2),
                       required("minor_radius", &Ellipse::minor_radius)),
        struct_variant("Conic", required("start", &Conic::start, dvec2), required("control", &Conic::control, dvec2),
                       required("end", &Conic::end, dvec2), required("weight", &Conic::weight)));
}

template <int = 0>
constexpr auto json_description(json::Tag<Entity>) {
    using namespace json;
    return record<Entity>("Entity", required("geo", &Entity::geo), required("construction", &Entity::construction),
                          required("fixed", &Entity::fixed));
}

template <int = 0>
constexpr auto json_description(json::Tag<PointRole>) {
    using namespace json;
    return variant_of<PointRole>("PointRole", unit("Position"), unit("Start"), unit("End"), unit("Center"),
                                 unit("MajorAxisStart"), unit("MajorAxisEnd"), unit("MinorAxisStart"),
                                 unit("MinorAxisEnd"), newtype("Control", &role::Control::index), unit("TextTop"));
}

template <int = 0>
constexpr auto json_description(json::Tag<PointRef>) {
    using namespace json;
    return record<PointRef>("PointRef", required("entity", &PointRef::entity), required("role", &PointRef::role));
}

template <int = 0>
constexpr auto json_description(json::Tag<Constraint>) {
    using namespace json;
    return variant_of<Constraint>(
        "Constraint", struct_variant("Coincident", required("a", &Coincident::a), required("b", &Coincident::b)),
        struct_variant("Horizontal", required("a", &Horizontal::a), required("b", &Horizontal::b)),
        struct_variant("Vertical", required("a", &Vertical::a), required("b", &Vertical::b)),
        struct_variant("Parallel", required("a", &Parallel::a), required("b", &Parallel::b)),
        struct_variant("Perpendicular", required("a", &Perpendicular::a), required("b", &Perpendicular::b)),
        struct_variant("Tangent", required("a", &Tangent::a), required("b", &Tangent::b)),
        struct_variant("Equal", required("a", &Equal::a), required("b", &Equal::b)),
        struct_variant("Concentric", required("a", &Concentric::a), required("b", &Concentric::b)),
        struct_variant("PointOnCircle", required("point", &PointOnCircle::point),
                       required("circle", &PointOnCircle::circle)),
        struct_variant("PointOnCurve", required("point", &PointOnCurve::point),
                       required("curve", &PointOnCurve::curve)),
        struct_variant("PointOnLine", required("point", &PointOnLine::point), required("line", &PointOnLine::line)),
        struct_variant("Midpoint", required("point", &Midpoint::point), required("line", &Midpoint::line)),
        struct_variant("Collinear", required("a", &Collinear::a), required("b", &Collinear::b)),
        struct_variant("Symmetric", required("a", &Symmetric::a), required("b", &Symmetric::b),
                       required("about", &Symmetric::about)),
        struct_variant("LineDistance", required("a", &LineDistance::a), required("b", &LineDistance::b),
                       required("value", &LineDistance::value)),
        struct_variant("Distance", required("a", &Distance::a), required("b", &Distance::b),
                       required("value", &Distance::value)),
        struct_variant("HorizontalDistance", required("a", &HorizontalDistance::a),
                       required("b", &HorizontalDistance::b), required("value", &HorizontalDistance::value)),
        struct_variant("VerticalDistance", required("a", &VerticalDistance::a), required("b", &VerticalDistance::b),
                       required("value", &VerticalDistance::value)),
        struct_variant("Radius", required("entity", &Radius::entity), required("value", &Radius::value)),
        struct_variant("Diameter", required("entity", &Diameter::entity), required("value", &Diameter::value)),
        struct_variant("Angle", required("a", &Angle::a), required("b", &Angle::b), required("value", &Angle::value)));
}

template <int = 0>
constexpr auto json_description(json::Tag<PlaneBasis>) {
    return json::enumeration<PlaneBasis>("PlaneBasis", kPlaneBasisNames);
}
template <int = 0>
constexpr auto json_description(json::Tag<PlaneOrigin>) {
    return json::enumeration<PlaneOrigin>("PlaneOrigin", kPlaneOriginNames);
}

// The reference values of the geometry layer (GeometryRef, VertexRef) carry their own
// descriptions there.
template <int = 0>
constexpr auto json_description(json::Tag<Sketch>) {
    using namespace json;
    return record<Sketch>(
        "Sketch", required("entities", &Sketch::entities), required("constraints", &Sketch::constraints),
        defaulted("dimension_drivers", &Sketch::dimension_drivers), required("origin", &Sketch::origin),
        optional_defaulted("revolve_axis", &Sketch::revolve_axis), defaulted("driven", &Sketch::driven),
        defaulted("projected_sources", &Sketch::projected_sources).omit_when(is_empty),
        defaulted("vertex_links", &Sketch::vertex_links).omit_when(is_empty),
        defaulted("label_offsets", &Sketch::label_offsets, map_of<AsDVec2>).omit_when(is_empty),
        defaulted("plane_basis", &Sketch::plane_basis).omit_when(equals<PlaneBasis::Legacy>),
        defaulted("plane_origin", &Sketch::plane_origin).omit_when(equals<PlaneOrigin::FaceCentroid>));
}

template <int = 0>
constexpr auto json_description(json::Tag<Entity3d>) {
    using namespace json;
    return variant_of<Entity3d>(
        "Entity3d", struct_variant("Point", required("position", &Point3d::position, dvec3)),
        struct_variant("Line", required("start", &Line3d::start, dvec3), required("end", &Line3d::end, dvec3)));
}

template <int = 0>
constexpr auto json_description(json::Tag<ActivePlane>) {
    return json::enumeration<ActivePlane>("ActivePlane", kActivePlaneNames);
}

template <int = 0>
constexpr auto json_description(json::Tag<Sketch3d>) {
    using namespace json;
    return record<Sketch3d>("Sketch3d", required("entities", &Sketch3d::entities),
                            defaulted("active_plane", &Sketch3d::active_plane));
}

}  // namespace cad::sketch
