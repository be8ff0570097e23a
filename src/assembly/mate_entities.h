#pragma once
// Mate entities: the planes, axes, cylinders and points of a component that a mate side can
// name, each with the key text that the side stores. A side is found again by that text alone,
// byte for byte, so the texts below are a file format: a body that has not changed must give the
// same keys every time, and an edit that moves a picked face makes its side stop resolving.
//
// Everything is in the component's own frame, in millimetres. Pure functions; any thread. Nothing
// fails: what cannot be built is simply absent.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assembly/ids.h"
#include "assembly/solver_model.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

struct MatePlane {
    Vec3 origin{};
    Vec3 normal{};  // unit
    friend bool operator==(const MatePlane&, const MatePlane&) = default;
};

struct MateAxis {
    Vec3 origin{};
    Vec3 direction{};  // unit
    friend bool operator==(const MateAxis&, const MateAxis&) = default;
};

struct MateCylinder {
    Vec3 origin{};  // a point on the axis
    Vec3 axis{};    // unit
    double radius = 0;
    friend bool operator==(const MateCylinder&, const MateCylinder&) = default;
};

// One resolvable entity. Exactly the geometry that matches `kind` is present; every builder
// below keeps that.
struct MateEntityGeometry {
    std::optional<MatePlane> plane;
    std::optional<MateAxis> axis;
    std::optional<Vec3> point;
    std::optional<MateCylinder> cylinder;
    std::string label;  // for pick lists; empty for entities built one at a time
    std::string signature;
    MateEntityKind kind = MateEntityKind::Plane;
    friend bool operator==(const MateEntityGeometry&, const MateEntityGeometry&) = default;
};

// One component (or the assembly origin, or a pattern instance) as the solve driver sees it.
struct SolverPart {
    ComponentId id;
    std::vector<MateEntityGeometry> entities;  // in the component's own frame
    Transform placement;
    bool fixed = false;
    friend bool operator==(const SolverPart&, const SolverPart&) = default;
};

// ---- key texts ----------------------------------------------------------------------------------

// The shortest text that reads back to the same double, positional, no exponent, no trailing
// zero: 1 -> "1", 1e-7 -> "0.0000001", -0.0 -> "-0".
std::string mate_key_number(double value);
// "x,y,z" of three key numbers.
std::string mate_key_vector(const Vec3& v);
// Each component times 1 / sqrt((x·x + y·y) + z·z). Keys already stored depend on this exact
// order of operations.
Vec3 mate_key_unit(const Vec3& v);

// ---- single entities ----------------------------------------------------------------------------

// "axis:{origin};{unit direction}", no label.
MateEntityGeometry axis_entity(const Vec3& origin, const Vec3& direction);
// The axis of a full circular sharp edge, along the normal of its first planar face.
std::optional<MateEntityGeometry> circle_edge_entity(const TopologyDescription& topology, std::uint32_t edge);
// "line:{sample point};{direction}" of a straight sharp edge. The direction is made canonical
// (first component above 1e-12 in magnitude positive, no negative zeros) so that an edge keys the
// same whichever way the kernel runs it.
std::optional<MateEntityGeometry> line_entity_key(const TopologyDescription& topology, std::uint32_t edge);
// "circle-plane:{centre};{unit normal}": the plane of a circular edge.
std::optional<MateEntityGeometry> circle_plane_entity_key(const TopologyDescription& topology, std::uint32_t edge);
// "point:{position}"; none past the vertex count or for a non-finite position.
std::optional<MateEntityGeometry> point_entity_key(const TopologyDescription& topology, std::uint32_t vertex);

// ---- whole bodies -------------------------------------------------------------------------------

// Every mate entity of one body, labelled: planes, then axes, then cylinders, then edges, then
// vertices, each group in signature byte order. Edges and vertices drop repeated keys and keep
// at most the first 1500 each.
std::vector<MateEntityGeometry> list_mate_entities(const TopologyDescription& topology);

// The entities one face offers, unlabelled, with the keys list_mate_entities gives them: the
// plane of a planar face, the axis and cylinder of a cylindrical one; empty for other faces.
std::vector<MateEntityGeometry> face_mate_entities(const TopologyDescription& topology, std::uint32_t face);

inline constexpr std::size_t kMaxMateEdgeEntities = 1500;
inline constexpr std::size_t kMaxMateVertexEntities = 1500;

// ---- standard planes and axes -------------------------------------------------------------------

// Front, top and right planes, then the x, y and z axes, all through (0, 0, 0), each keyed
// prefix + short name ("front", "top", "right", "x", "y", "z").
std::vector<MateEntityGeometry> standard_origin_entities(std::string_view prefix);
inline constexpr std::string_view kComponentOriginPrefix = "origin:";
inline constexpr std::string_view kAssemblyOriginPrefix = "asm-origin:";
// Every component's own six, made once: a pointer into them stays valid for the program's life.
const std::vector<MateEntityGeometry>& component_origin_entities();
// The six of the assembly-origin pseudo component (ASSEMBLY_ORIGIN_ID), made once likewise.
const std::vector<MateEntityGeometry>& assembly_origin_entities();
// The label of the standard entity of the same kind and signature ("Top Plane (XY)"), the
// component's searched before the assembly's; none for any other reference.
std::optional<std::string> origin_entity_label(const EntityRef& ref);

// ---- lookup -------------------------------------------------------------------------------------

// Where a mate side's entity sits: the solver id of its component and the entity's position in
// that part's list. The first part with the side's component id is searched for the first entity
// of the same kind whose signature is byte for byte the stored one. None when the component has
// no solver id, no part, no entities or no such entity.
std::optional<std::pair<ids::ComponentId, std::size_t>> find_entity_index(
    std::span<const SolverPart> parts, const std::map<ComponentId, ids::ComponentId>& component_ids,
    const MateSide& side);

// ---- registration with the solver ---------------------------------------------------------------

// Where a registered entity sits: its position in the solver component's list of its kind.
struct EntityHandle {
    MateEntityKind kind = MateEntityKind::Plane;
    std::uint64_t index = 0;
    friend bool operator==(const EntityHandle&, const EntityHandle&) = default;
};

struct BuiltSolverComponent {
    solver::SolverComponent component;
    std::vector<EntityHandle> handles;  // handle j belongs to entity j
};

// A fresh solver component holding every entity, in order, each in the list of its kind.
BuiltSolverComponent build_solver_component(std::span<const MateEntityGeometry> entities);

// The solver entity a mate side names, when the side is of the expected kind and its entity is
// registered; none otherwise (the mate is then unresolved).
std::optional<solver::SolverEntityRef> resolve_mate_side(
    std::span<const SolverPart> parts, const std::map<ComponentId, ids::ComponentId>& component_ids,
    const std::map<ids::ComponentId, std::vector<EntityHandle>>& entity_handles, const MateSide& side,
    MateEntityKind expected);

}  // namespace cad
