#pragma once
// Resolving persistent references against a topology description, the small queries that turn
// a resolved index into usable geometry, and following indices through Boolean histories. All
// are pure functions of their arguments and never touch a kernel.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "geometry/reference.h"

namespace cad {

// A straight sharp edge as a line through its midpoint, directed from its first vertex to its
// last.
struct LineEdge {
    Vec3 origin{0, 0, 0};
    Vec3 direction{1, 0, 0};
    friend bool operator==(const LineEdge&, const LineEdge&) = default;
};

// A full circular sharp edge with the outward normal of its planar face as axis.
struct CircleEdge {
    Vec3 center{0, 0, 0};
    Vec3 axis{0, 0, 1};
    double radius = 0.0;
    friend bool operator==(const CircleEdge&, const CircleEdge&) = default;
};

// The score of one candidate against a hint; smaller is better. Exposed for diagnostics and tests.
double reference_score(const TopoHint& hint, const Vec3& point, const std::optional<Vec3>& direction, double measure);

// Whether a reference's hint lies on the curve or surface that carries an element of a
// description: a straight edge's line (along the hint's direction, where it records one), a
// circular edge's circle (when the hint records no line direction), a planar face's plane facing
// the hint's way. An upstream edit that shortens, splits or turns an element (a circle become an
// arc of itself) leaves its hint on the element's carrier. Free-form curves, curved faces and
// vertices carry nothing a hint can be held to: Unknown. The hint's side is worked out once, for
// asking of every element.
enum class CarrierMatch : std::uint8_t { Holds, Misses, Unknown };
class HintCarrier {
public:
    explicit HintCarrier(const GeometryRef& ref);
    CarrierMatch on(const TopologyDescription& topology, std::uint32_t index) const;

private:
    TopoKind kind_;
    Vec3 point_;
    double tolerance_;
    std::optional<Vec3> direction_;  // the recorded direction, unit; none when absent or degenerate
    bool recorded_;                  // a direction was recorded, usable or not
    bool usable_;
};

// The index of the element that best matches the reference's hint, or none when the description
// has no element of that kind, the two best candidates cannot be told apart, or a face hint
// carries a zero or non-finite direction (a corrupt hint designates nothing). When no element is
// where the hint says but some lie on the hint's carrier, the choice is among those: an element
// not known to lie on it is never taken while one that does is there, however near it lies (a
// 270° arc of the circle picked beside a 270° arc of a larger circle as long as the full circle
// was).
std::optional<std::uint32_t> resolve_geometry_ref(const GeometryRef& ref, const TopologyDescription& topology);

// A hint scores at most this against the element it was taken from, whatever the rounding.
inline constexpr double kAtHint = 1e-6;

// As resolve_geometry_ref, for a feature that acts on the element itself (rounds or bevels the
// edge, opens the face, bends the sheet along it). The element is gone, and the answer none,
// when no element is where the hint says and none lies on its carrier while others lie off
// theirs (a corner edge chamfered away in the sketch, beside the one edge left nearest), and when
// the two best candidates tie and neither lies where the hint says (a corner rounded away leaves
// its two tangent edges alike around it): the nearest, or the index at creation, would name a
// stranger.
std::optional<std::uint32_t> resolve_element_ref(const GeometryRef& ref, const TopologyDescription& topology);
// The same among `pieces` alone (ascending): the elements a history says the element became.
std::optional<std::uint32_t> resolve_element_ref(const GeometryRef& ref, const TopologyDescription& topology,
                                                 std::span<const std::uint32_t> pieces);

// The element `index` of `before` found again in `now`, a description of the same feature's
// result after an edit that changed its topology, by the curve or surface it lies on: a line, a
// circle, a plane, a cylinder's axis and radius, the parallels bounding a cone, sphere or torus.
// Of the elements of the same kind on that carrier (the pieces of a split line, a full circle
// become an arc) the one the hint scores best; Gone when none lies on it; Unknown when the
// element carries nothing the description tells (a free-form curve or face) or two pieces tie
// away from the hint.
struct ElementAgain {
    enum class Kind : std::uint8_t { Found, Gone, Unknown };
    Kind kind = Kind::Unknown;
    std::uint32_t index = 0;  // Found: the element in `now`
    friend bool operator==(const ElementAgain&, const ElementAgain&) = default;
};
ElementAgain find_element_again(const TopologyDescription& before, std::uint32_t index, const TopologyDescription& now,
                                const GeometryRef& ref);

// The line, circle, plane or cylinder element `index` of a description lies on, as a reference's
// origin keeps it; none for another curve or surface, a vertex, or an index past the end.
std::optional<TopoCarrier> element_carrier_of(const TopologyDescription& topology, TopoKind kind, std::uint32_t index);
// Whether element `index` of a description, of the kind the carrier's shape is made of (an edge
// for a line or circle, a face for a plane or cylinder), lies on the carrier.
bool lies_on(const TopoCarrier& carrier, const TopologyDescription& topology, TopoKind kind, std::uint32_t index);

// A fingerprint of a description's structure: its counts, each face's surface kind and bounding
// edges, each edge's curve kind, class, ends and faces, and the side each planar face faces
// (the axis its normal leans on most, and which way). Two results of one feature with the same
// fingerprint number their elements alike (a plate made thicker); one whose faces or edges were
// added, removed or joined otherwise (a revolve turned less than a full turn) has another.
std::uint32_t topology_structure(const TopologyDescription& topology);
// The same over some of its elements of one kind (ascending): their count, and each one's curve
// or surface kind with the number of faces or edges it joins.
std::uint32_t elements_structure(const TopologyDescription& topology, TopoKind kind,
                                 std::span<const std::uint32_t> elements);

// The element `index` of a description as a reference hint (a face's centroid, normal and area,
// an edge's midpoint and length, with its line's direction for a straight edge, a vertex's
// point); none past the end of its list.
std::optional<TopoHint> topology_hint(const TopologyDescription& topology, TopoKind kind, std::uint32_t index);

// The unit direction from a straight edge's first vertex to its last, whatever its class; none
// for another curve or an edge without two distinct vertices.
std::optional<Vec3> straight_edge_direction(const TopologyDescription& topology, std::uint32_t edge);

std::optional<LineEdge> line_edge_of_topology(const TopologyDescription& topology, std::uint32_t edge);
std::optional<CircleEdge> circle_edge_of_topology(const TopologyDescription& topology, std::uint32_t edge);

// Planar faces lying in the plane or in one of its parallels at the steps' offsets, ascending.
std::vector<std::uint32_t> faces_in_plane_or_steps(const TopologyDescription& topology, const Plane& plane,
                                                   const std::vector<SectionStep>& steps);

// The result indices recorded for an operand's face (Face) or edge (Edge); none for any other
// kind and for an index without entry.
std::optional<std::vector<std::uint32_t>> mapped_indices(const ShapeHistory& history, TopoKind kind,
                                                         std::uint32_t index);
// Follows indices through two Booleans in a row: `first` maps operand indices to an
// intermediate result, `second` maps that result onward. The result has exactly the keys of
// `first`.
ShapeHistory compose_histories(const ShapeHistory& first, const ShapeHistory& second);

}  // namespace cad
