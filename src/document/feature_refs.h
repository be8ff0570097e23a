#pragma once
// The references that many feature kinds share: the standard planes, plane references (which
// nest as an owned tree), line references and model point references.
//
// Convention of every variant type of the document model: an alternative is a small struct; an
// empty struct is a variant without payload, a struct whose only member is `value` carries that
// payload alone, and any other struct is a variant with named fields.

#include <array>
#include <cstddef>
#include <expected>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/box.h"
#include "document/names.h"
#include "geometry/reference.h"

namespace cad {

template <>
struct TypeNames<TopoKind> {
    static constexpr std::string_view type_name = "TopoKind";
    static constexpr auto names = kTopoKindNames;
};

enum class RefPlane : std::uint8_t { XY, YZ, XZ };

template <>
struct TypeNames<RefPlane> {
    static constexpr std::string_view type_name = "RefPlane";
    static constexpr std::array<std::string_view, 3> names{"XY", "YZ", "XZ"};
};

// A line: a straight edge or a reference axis feature.
namespace line_ref {
struct Edge {
    GeometryRef value;
    friend bool operator==(const Edge&, const Edge&) = default;
};
struct ReferenceAxis {
    FeatureId value;
    friend bool operator==(const ReferenceAxis&, const ReferenceAxis&) = default;
};
}  // namespace line_ref

using LineRef = std::variant<line_ref::Edge, line_ref::ReferenceAxis>;

template <>
struct TypeNames<LineRef> {
    static constexpr std::string_view type_name = "LineRef";
    static constexpr std::array<std::string_view, 2> names{"Edge", "ReferenceAxis"};
};

// A point of the model. The sketch model has its own reference to a point role of a sketch
// entity; this one names a sketch point, a vertex or a reference point feature.
namespace point_ref {
struct SketchPoint {
    SketchId sketch;
    SketchEntityId entity;
    friend bool operator==(const SketchPoint&, const SketchPoint&) = default;
};
struct Vertex {
    GeometryRef value;
    friend bool operator==(const Vertex&, const Vertex&) = default;
};
struct ReferencePoint {
    FeatureId value;
    friend bool operator==(const ReferencePoint&, const ReferencePoint&) = default;
};
}  // namespace point_ref

using ModelPointRef = std::variant<point_ref::SketchPoint, point_ref::Vertex, point_ref::ReferencePoint>;

template <>
struct TypeNames<ModelPointRef> {
    static constexpr std::string_view type_name = "PointRef";
    static constexpr std::array<std::string_view, 3> names{"SketchPoint", "Vertex", "ReferencePoint"};
};

struct PlaneRef;

namespace plane_ref {
struct Reference {
    RefPlane value = RefPlane::XY;
    friend bool operator==(const Reference&, const Reference&) = default;
};
struct Face {
    GeometryRef value;
    friend bool operator==(const Face&, const Face&) = default;
};
struct Offset {
    Box<PlaneRef> base;
    double distance = 0;  // mm along the base's normal
    friend bool operator==(const Offset&, const Offset&) = default;
};
struct AtAngle {
    Box<PlaneRef> base;
    LineRef axis;
    double angle_deg = 0;
    friend bool operator==(const AtAngle&, const AtAngle&) = default;
};
struct ThreePoint {
    ModelPointRef first;
    ModelPointRef second;
    ModelPointRef third;
    friend bool operator==(const ThreePoint&, const ThreePoint&) = default;
};
struct MidPlane {
    Box<PlaneRef> first;
    Box<PlaneRef> second;
    friend bool operator==(const MidPlane&, const MidPlane&) = default;
};
struct ParallelAtPoint {
    Box<PlaneRef> base;
    ModelPointRef point;
    friend bool operator==(const ParallelAtPoint&, const ParallelAtPoint&) = default;
};
struct Datum {
    FeatureId value;  // a ReferencePlane feature
    friend bool operator==(const Datum&, const Datum&) = default;
};
}  // namespace plane_ref

struct PlaneRef
    : std::variant<plane_ref::Reference, plane_ref::Face, plane_ref::Offset, plane_ref::AtAngle, plane_ref::ThreePoint,
                   plane_ref::MidPlane, plane_ref::ParallelAtPoint, plane_ref::Datum> {
    using Variant =
        std::variant<plane_ref::Reference, plane_ref::Face, plane_ref::Offset, plane_ref::AtAngle,
                     plane_ref::ThreePoint, plane_ref::MidPlane, plane_ref::ParallelAtPoint, plane_ref::Datum>;
    using Variant::Variant;

    // The copies, moves, destructor and comparison are out of line: a plane is a recursive
    // variant held by most records, and defined here every unit would instantiate them.
    PlaneRef(const PlaneRef&);
    PlaneRef(PlaneRef&&) noexcept;
    ~PlaneRef();

    // Assignments build the new value before the old one is destroyed, so a plane may be
    // assigned a part of itself (replacing an Offset by its own base, say); std::variant's own
    // assignment would destroy that part first.
    PlaneRef& operator=(const PlaneRef& other);
    PlaneRef& operator=(PlaneRef&& other) noexcept;
    template <class T>
    requires std::is_constructible_v<Variant, T&&> &&(!std::is_same_v<std::remove_cvref_t<T>, PlaneRef>)PlaneRef&
    operator=(T&& value) {
        return assign(Variant(std::forward<T>(value)));
    }

    const Variant& as_variant() const { return *this; }
    Variant& as_variant() { return *this; }

    friend bool operator==(const PlaneRef& a, const PlaneRef& b);

private:
    PlaneRef& assign(Variant&& value) noexcept;
};

template <>
struct TypeNames<PlaneRef> {
    static constexpr std::string_view type_name = "PlaneRef";
    static constexpr std::array<std::string_view, 8> names{"Reference",  "Face",     "Offset",          "AtAngle",
                                                           "ThreePoint", "MidPlane", "ParallelAtPoint", "Datum"};
};

static_assert(names_match_alternatives<LineRef>());
static_assert(names_match_alternatives<ModelPointRef>());
static_assert(names_match_alternatives<PlaneRef>());

// The deepest nesting level the plane walks follow (the outermost plane is level 0). A deeper
// plane would silently drop out of dependency lists and version tests, so inputs that hold one
// are refused with plane_ref_nesting_check.
inline constexpr std::size_t kPlaneRefMaxLevel = 64;

// The deepest nesting level a part file can hold wherever the plane sits. The file reader opens
// at most 127 objects and arrays at once; every nesting level costs two (the variant and its
// fields), the deepest place of a plane (a two-plane axis's source, a split line's mode) sits
// eight deep in the file, and the deepest leaf (a vertex of a three-point plane) takes six more:
// 8 + 2 * 56 + 6 = 126. A plane one level deeper would save and then fail to load.
inline constexpr std::size_t kPlaneRefFileLevel = 56;
static_assert(kPlaneRefFileLevel <= kPlaneRefMaxLevel);

// The deepest nesting level reached in the tree (0 for a plane without nested planes). Walks
// the tree without recursion, so any depth is measured safely.
std::size_t plane_ref_depth(const PlaneRef& plane);

// Fails with "plane reference is nested deeper than 56 levels" when the tree goes below
// kPlaneRefFileLevel.
std::expected<void, CadError> plane_ref_nesting_check(const PlaneRef& plane);

}  // namespace cad
