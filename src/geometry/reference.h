#pragma once
// Persistent references to a face, edge or vertex of a feature's result. A document never
// stores a bare topology index on its own, because indices change whenever an earlier feature
// changes: it stores the owning feature, the kind of element, a geometric hint of the element as
// it was when the reference was made, and where the element came from: the feature whose build
// made it, with its index in that feature's result and the shape of that result's topology.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/vec.h"

namespace cad {

enum class TopoKind : std::uint8_t { Face, Edge, Vertex };

inline constexpr std::array<std::string_view, 3> kTopoKindNames{"Face", "Edge", "Vertex"};

// The variant names as files hold them.
inline constexpr std::string_view topo_kind_name(TopoKind kind) {
    return kTopoKindNames[static_cast<std::size_t>(kind)];
}
inline constexpr std::optional<TopoKind> parse_topo_kind(std::string_view name) {
    for (std::size_t i = 0; i < kTopoKindNames.size(); ++i) {
        if (kTopoKindNames[i] == name) return static_cast<TopoKind>(i);
    }
    return std::nullopt;
}

struct TopoHint {
    // A face's centroid, an edge's midpoint or the vertex itself, in model millimetres.
    Vec3 point{};
    // A face's normal; edges and vertices have none.
    std::optional<Vec3> direction{};
    // A face's area or an edge's length; 0 for a vertex.
    double measure = 0;
    // The element's index when the reference was made; breaks ties only.
    std::uint32_t index_at_creation = 0;

    // Ordinary float equality: a NaN never matches, an absent direction only an absent one.
    friend bool operator==(const TopoHint&, const TopoHint&) = default;
};

// Where an element came from: the feature whose build made it (the first state of its body that
// holds it, followed back through each later feature's history), its place among what that
// feature made, and a fingerprint of what it made. While the maker makes the same, the place
// names the element however far an edit moved it, and a rebuild follows it from there through
// each later feature; otherwise the element's carrier, then the hint, finds it.
enum class CarrierShape : std::uint8_t { Line, Circle, Plane, Cylinder };

inline constexpr std::array<std::string_view, 4> kCarrierShapeNames{"Line", "Circle", "Plane", "Cylinder"};

// The curve or surface an element lies on: a line through `point` along `direction`, a circle
// about `point` with axis `direction` and `radius`, a plane through `point` facing `direction`, a
// cylinder about the line through `point` along `direction` with `radius`.
struct TopoCarrier {
    CarrierShape shape = CarrierShape::Line;
    Vec3 point{};
    Vec3 direction{};
    double radius = 0;

    friend bool operator==(const TopoCarrier&, const TopoCarrier&) = default;
};

// Where the element stood among the elements its maker made on carriers like its own (of the
// same shape and direction, wherever they lie and whatever their radius), in the order of where
// they lie, and how many they were. An edit that changes what else the maker made and moves the
// element as well (a wall sunk into a thicker base, a pocket cut through a thinner plate, a wall
// that begins the body once the base under it is gone) leaves neither its place among what the
// maker made nor its carrier, but while the maker makes as many alike the element keeps its place
// among them.
struct TopoRank {
    std::uint32_t place = 0;
    std::uint32_t count = 0;

    friend bool operator==(const TopoRank&, const TopoRank&) = default;
};

struct TopoOrigin {
    FeatureId feature;
    // Among the elements of its kind the feature made itself (those its history traces to no
    // element of its input; every one for a feature that began the body or told no history), in
    // index order; so that an edit of the body the feature was given (a pocket deleted under a
    // boss) does not renumber what the feature made.
    std::uint32_t index = 0;
    // A fingerprint of those elements (the whole description's structure when they are all).
    std::uint32_t structure = 0;
    // What the element lay on in the maker's result then: when the maker's result has another
    // structure (a revolve turned less than a full turn), the element is the one on it still.
    std::optional<TopoCarrier> carrier{};
    // Absent in files written before origins kept it.
    std::optional<TopoRank> rank{};

    friend bool operator==(const TopoOrigin&, const TopoOrigin&) = default;
};

struct GeometryRef {
    FeatureId owning_feature;
    TopoKind kind = TopoKind::Face;
    TopoHint hint{};
    // Absent in files written before references kept it, and until a rebuild has found the
    // element once; no rebuild changes it once set.
    std::optional<TopoOrigin> origin{};

    friend bool operator==(const GeometryRef&, const GeometryRef&) = default;
};

}  // namespace cad
