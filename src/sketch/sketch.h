#pragma once
// The 2D sketch as the part document stores it: entities, relations and dimensions, dimension
// drivers, driven dimensions, projected sources, vertex links, label offsets, plane choices and
// the run-time outcome of the last solve; also the 3D sketch values. Plain values: every map is
// ordered by identifier (byte order) and copying a sketch copies everything. Their file forms are
// described in sketch/sketch_json.h.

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

// Out of line (sketch.cpp), as the two below: asking the variant for its index needs its whole
// type, which the many units that only name relations would otherwise instantiate.
bool is_dimension(const Constraint& c);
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

// The sketch holds nothing but its origin point.
bool sketch_is_empty(const Sketch& sketch);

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

}  // namespace cad::sketch
