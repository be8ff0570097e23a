/*
 * Turns the faces, edges and vertices of a topology into mate entities, each with a text signature
 * made from its geometry, and feeds such entities to the solver. The signature is the identity: a
 * mate stores kind and signature, and find_entity_index looks for the entity that has both.
 * build_solver_component then gives one handle per entity in list order, and resolve_mate_side
 * uses the index found in the list to pick the handle. The entity list must therefore not change
 * order between those two steps.
 */
#include "assembly/mate_entities.h"
#include "cad_core/vec_checks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cad_core/fatal.h"
#include "cad_core/format.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

MateEntityGeometry plane_entity(const Vec3& origin, const Vec3& normal, std::string signature) {
    MateEntityGeometry e;
    e.plane = MatePlane{origin, normal};
    e.signature = std::move(signature);
    e.kind = MateEntityKind::Plane;
    return e;
}

// The direction is stored as given; axis_entity and line_entity_key normalise it before they call
// this.
MateEntityGeometry axis_geometry(const Vec3& origin, const Vec3& direction, std::string signature) {
    MateEntityGeometry e;
    e.axis = MateAxis{origin, direction};
    e.signature = std::move(signature);
    e.kind = MateEntityKind::Axis;
    return e;
}

// The unit vector with its first clearly non-zero component positive, and +0.0 added so that no
// component prints as a negative zero.
Vec3 canonical_edge_direction(Vec3 d) {
    // A straight edge may be described from either end, and both descriptions must give one key:
    // (-0.6, 0.8, 0) and (0.6, -0.8, 0) both become (0.6, -0.8, 0).
    for (double c : d) {
        // A component within the tolerance is passed over, so rounding noise such as -1e-13 in x
        // does not decide the sign.
        if (std::abs(c) > 1e-12) {
            if (c < 0) d = -d;
            break;
        }
    }
    // Negating (0, -1, 0) leaves -0.0 in x and z, and adding +0.0 turns these into plain zeros.
    for (double& c : d) c += 0.0;
    return d;
}

// The dominant axis of a direction, x before y before z on ties.
std::size_t dominant_axis(const Vec3& v) {
    const double ax = std::abs(v[0]), ay = std::abs(v[1]), az = std::abs(v[2]);
    if (ax >= ay && ax >= az) return 0;
    return ay >= az ? 1 : 2;
}

std::string_view plane_side(const Vec3& n) {
    static constexpr std::array<std::array<std::string_view, 2>, 3> sides{
        {{"+x", "-x"}, {"+y", "-y"}, {"top", "bottom"}}};
    const std::size_t axis = dominant_axis(n);
    // The sign of the dominant component selects the word: (0, 0, -1) gives axis 2 and "bottom",
    // (0, -1, 0) gives "-y".
    return sides[axis][n[axis] >= 0 ? 0 : 1];
}

std::string_view axis_letter(const Vec3& d) {
    static constexpr std::array<std::string_view, 3> letters{"x", "y", "z"};
    // The sign is ignored here, so (0, 0, -1) is simply "z".
    return letters[dominant_axis(d)];
}

bool by_signature(const MateEntityGeometry& a, const MateEntityGeometry& b) { return a.signature < b.signature; }

// Sorted by key; for the edges and vertices also without repeated keys and cut to `limit`.
void order_group(std::vector<MateEntityGeometry>& group, std::optional<std::size_t> limit) {
    // The order is that of text, not of numbers: a key starting "plane:10" comes before one
    // starting "plane:9". Equal keys keep the order in which they were added.
    std::stable_sort(group.begin(), group.end(), by_signature);
    if (!limit) return;
    // unique removes only neighbours, which is why the sort must come first; the first entity of
    // each key stays.
    group.erase(std::unique(group.begin(), group.end(),
                            [](const MateEntityGeometry& a, const MateEntityGeometry& b) {
                                return a.signature == b.signature;
                            }),
                group.end());
    // The cut follows the sort, so the keys decide which entities remain, not their order in the
    // topology.
    if (group.size() > *limit) group.resize(*limit);
}

void append(std::vector<MateEntityGeometry>& out, std::vector<MateEntityGeometry>& group) {
    out.insert(out.end(), std::make_move_iterator(group.begin()), std::make_move_iterator(group.end()));
}

// The axis and cylinder of a cylindrical face, from the first two distinct centres of the
// circles on its boundary.
void add_cylinder_face(const TopologyDescription& topology, const FaceInfo& face, std::vector<MateEntityGeometry>& axes,
                       std::vector<MateEntityGeometry>& cylinders) {
    std::vector<std::pair<Vec3, double>> centres;
    for (std::uint32_t index : face.edges) {
        if (index >= topology.edges.size()) continue;
        const EdgeInfo& edge = topology.edges[index];
        if (!edge.circle || edge.curve == CurveKind::Ellipse) continue;
        const Vec3& c = edge.circle->center;
        // Arcs of one split circle share a centre and must count once, or the axis direction would
        // come from two equal points.
        const bool repeated =
            std::any_of(centres.begin(), centres.end(), [&](const auto& held) { return norm(c - held.first) <= 1e-9; });
        if (repeated) continue;
        centres.emplace_back(c, edge.circle->radius);
        if (centres.size() == 2) break;
    }
    // A single centre does not tell the direction of the axis, so such a face yields neither an
    // axis nor a cylinder.
    if (centres.size() < 2) return;
    const auto& [c1, r] = centres[0];
    // The direction runs from the first centre found to the second, so it follows the edge order
    // of the face. Centres (0, 0, 0) and (0, 0, 5) give (0, 0, 1); met in the other order they
    // give (0, 0, -1).
    const Vec3 d = mate_key_unit(centres[1].first - c1);
    axes.push_back(axis_entity(c1, d));
    // Normalising again can change the last bits. axis_entity does the same to d, so the axis and
    // the cylinder of one face hold identical directions.
    const Vec3 u = mate_key_unit(d);
    MateEntityGeometry cylinder;
    cylinder.cylinder = MateCylinder{c1, u, r};
    cylinder.signature = "cylinder:" + mate_key_vector(c1) + ";" + mate_key_vector(u) + ";" + mate_key_number(r);
    cylinder.kind = MateEntityKind::Cylinder;
    cylinders.push_back(std::move(cylinder));
}

// An origin plane or axis, which passes through (0, 0, 0) and so needs only a direction: the
// normal of a plane, or the line of an axis. The short name ends the signature, so changing it
// would break the match with mates that store the old one.
struct StandardEntity {
    std::string_view short_name;
    MateEntityKind kind;
    std::string_view label;
    Vec3 direction;
};

constexpr std::array<StandardEntity, 6> standard_entities{{
    {"front", MateEntityKind::Plane, "Front Plane (XZ)", {0, 1, 0}},
    {"top", MateEntityKind::Plane, "Top Plane (XY)", {0, 0, 1}},
    {"right", MateEntityKind::Plane, "Right Plane (YZ)", {1, 0, 0}},
    {"x", MateEntityKind::Axis, "X Axis", {1, 0, 0}},
    {"y", MateEntityKind::Axis, "Y Axis", {0, 1, 0}},
    {"z", MateEntityKind::Axis, "Z Axis", {0, 0, 1}},
}};

}  // namespace

// The numbers in every geometric key pass through here, so a change of format changes those keys,
// and mates holding the old text no longer match by signature.
std::string mate_key_number(double value) { return format_number(value); }

std::string mate_key_vector(const Vec3& v) {
    return mate_key_number(v[0]) + "," + mate_key_number(v[1]) + "," + mate_key_number(v[2]);
}

// A zero vector gives NaN in each component, since 0 is multiplied by infinity; callers that may
// meet one test the result with finite. Dividing each component instead could round differently
// and so alter a key.
Vec3 mate_key_unit(const Vec3& v) { return v * (1.0 / std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2])); }

MateEntityGeometry axis_entity(const Vec3& origin, const Vec3& direction) {
    // The same unit vector goes into the geometry and the key. Its sign is kept, so opposite
    // directions give different axis keys.
    const Vec3 u = mate_key_unit(direction);
    return axis_geometry(origin, u, "axis:" + mate_key_vector(origin) + ";" + mate_key_vector(u));
}

std::optional<MateEntityGeometry> circle_edge_entity(const TopologyDescription& topology, std::uint32_t edge) {
    const std::optional<CircleEdge> circle = circle_edge_of_topology(topology, edge);
    if (!circle) return std::nullopt;
    return axis_entity(circle->center, circle->axis);
}

std::optional<MateEntityGeometry> line_entity_key(const TopologyDescription& topology, std::uint32_t edge) {
    const std::optional<LineEdge> line = line_edge_of_topology(topology, edge);
    if (!line) return std::nullopt;
    // Only the direction is made independent of the edge's sense; the origin enters the key as
    // line_edge_of_topology returns it.
    const Vec3 d = canonical_edge_direction(mate_key_unit(line->direction));
    return axis_geometry(line->origin, d, "line:" + mate_key_vector(line->origin) + ";" + mate_key_vector(d));
}

std::optional<MateEntityGeometry> circle_plane_entity_key(const TopologyDescription& topology, std::uint32_t edge) {
    const std::optional<CircleEdge> circle = circle_edge_of_topology(topology, edge);
    if (!circle) return std::nullopt;
    // The prefix keeps this key apart from that of a flat face with the same centre and normal.
    return plane_entity(circle->center, circle->axis,
                        "circle-plane:" + mate_key_vector(circle->center) + ";" + mate_key_vector(circle->axis));
}

std::optional<MateEntityGeometry> point_entity_key(const TopologyDescription& topology, std::uint32_t vertex) {
    if (vertex >= topology.vertices.size()) return std::nullopt;
    const Vec3& p = topology.vertices[vertex];
    // A vertex with a NaN or infinite coordinate is refused, so no point key contains one.
    if (!finite(p)) return std::nullopt;
    MateEntityGeometry e;
    e.point = p;
    e.signature = "point:" + mate_key_vector(p);
    e.kind = MateEntityKind::Point;
    return e;
}

// Gives one face's entities with the same signatures as list_mate_entities, so the two can be
// matched by key. The labels stay empty, because the numbers in them depend on the whole list.
std::vector<MateEntityGeometry> face_mate_entities(const TopologyDescription& topology, std::uint32_t index) {
    std::vector<MateEntityGeometry> out;
    if (index >= topology.faces.size()) return out;
    const FaceInfo& face = topology.faces[index];
    if (face.surface == SurfaceKind::Plane) {
        const Vec3 n = mate_key_unit(face.normal);
        // The two tests catch different normals: a zero one has become NaN, while one so large
        // that its squares overflow has been scaled down to zero.
        if (finite(n) && dot(n, n) >= 1e-18)
            out.push_back(
                plane_entity(face.centroid, n, "plane:" + mate_key_vector(face.centroid) + ";" + mate_key_vector(n)));
    } else if (face.surface == SurfaceKind::Cylinder) {
        std::vector<MateEntityGeometry> axes, cylinders;
        add_cylinder_face(topology, face, axes, cylinders);
        for (MateEntityGeometry& e : axes) out.push_back(std::move(e));
        for (MateEntityGeometry& e : cylinders) out.push_back(std::move(e));
    }
    return out;
}

std::vector<MateEntityGeometry> list_mate_entities(const TopologyDescription& topology) {
    std::vector<MateEntityGeometry> planes, axes, cylinders, edges, vertices;
    for (const FaceInfo& face : topology.faces) {
        if (face.surface != SurfaceKind::Plane) continue;
        const Vec3 n = mate_key_unit(face.normal);
        if (!finite(n) || dot(n, n) < 1e-18) continue;
        planes.push_back(
            plane_entity(face.centroid, n, "plane:" + mate_key_vector(face.centroid) + ";" + mate_key_vector(n)));
    }
    for (const FaceInfo& face : topology.faces) {
        if (face.surface == SurfaceKind::Cylinder) add_cylinder_face(topology, face, axes, cylinders);
    }
    const auto edge_count = static_cast<std::uint32_t>(topology.edges.size());
    for (std::uint32_t i = 0; i < edge_count; ++i) {
        // These join the axes of the cylindrical faces. Repeated axes are not removed, and since
        // the sort is stable, an axis from a face stays ahead of one from an edge with the same
        // key.
        if (auto axis = circle_edge_entity(topology, i)) axes.push_back(std::move(*axis));
    }
    // Lines and circle planes go into one group, so they share a single limit.
    for (std::uint32_t i = 0; i < edge_count; ++i) {
        if (auto line = line_entity_key(topology, i)) edges.push_back(std::move(*line));
        if (auto plane = circle_plane_entity_key(topology, i)) edges.push_back(std::move(*plane));
    }
    const auto vertex_count = static_cast<std::uint32_t>(topology.vertices.size());
    for (std::uint32_t i = 0; i < vertex_count; ++i) {
        if (auto point = point_entity_key(topology, i)) vertices.push_back(std::move(*point));
    }

    // Sorting and cutting come before labelling, so the numbers follow key order and have no gaps.
    order_group(planes, std::nullopt);
    order_group(axes, std::nullopt);
    order_group(cylinders, std::nullopt);
    order_group(edges, kMaxMateEdgeEntities);
    order_group(vertices, kMaxMateVertexEntities);

    for (std::size_t k = 0; k < planes.size(); ++k) {
        planes[k].label =
            "Plane " + std::to_string(k + 1) + " (" + std::string(plane_side(planes[k].plane->normal)) + ")";
    }
    for (std::size_t k = 0; k < axes.size(); ++k) {
        axes[k].label =
            "Axis " + std::to_string(k + 1) + " (" + std::string(axis_letter(axes[k].axis->direction)) + ")";
    }
    for (std::size_t k = 0; k < cylinders.size(); ++k) {
        cylinders[k].label =
            "Cylinder " + std::to_string(k + 1) + " (" + std::string(axis_letter(cylinders[k].cylinder->axis)) + ")";
    }
    for (std::size_t k = 0; k < edges.size(); ++k) {
        // In this group an Axis entity can only be a line, as circles enter it as planes; their
        // axes are in the axis group.
        edges[k].label =
            "Edge " + std::to_string(k + 1) + (edges[k].kind == MateEntityKind::Axis ? " (line)" : " (circle)");
    }
    for (std::size_t k = 0; k < vertices.size(); ++k) vertices[k].label = "Vertex " + std::to_string(k + 1);

    std::vector<MateEntityGeometry> out;
    out.reserve(planes.size() + axes.size() + cylinders.size() + edges.size() + vertices.size());
    // The entities are moved out, so the groups must not be read after this.
    append(out, planes);
    append(out, axes);
    append(out, cylinders);
    append(out, edges);
    append(out, vertices);
    return out;
}

std::vector<MateEntityGeometry> standard_origin_entities(std::string_view prefix) {
    std::vector<MateEntityGeometry> out;
    out.reserve(standard_entities.size());
    for (const StandardEntity& s : standard_entities) {
        // Prefix and short name alone form the signature, so it is the same for every model and
        // does not change when the geometry is edited.
        std::string signature = std::string(prefix) + std::string(s.short_name);
        MateEntityGeometry e = s.kind == MateEntityKind::Plane
                                   ? plane_entity({0, 0, 0}, s.direction, std::move(signature))
                                   : axis_geometry({0, 0, 0}, s.direction, std::move(signature));
        e.label = s.label;
        out.push_back(std::move(e));
    }
    return out;
}

const std::vector<MateEntityGeometry>& component_origin_entities() {
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // the language makes this initialisation safe across threads.
    static const std::vector<MateEntityGeometry> six = standard_origin_entities(kComponentOriginPrefix);
    return six;
}

const std::vector<MateEntityGeometry>& assembly_origin_entities() {
    static const std::vector<MateEntityGeometry> six = standard_origin_entities(kAssemblyOriginPrefix);
    return six;
}

std::optional<std::string> origin_entity_label(const EntityRef& ref) {
    for (std::string_view prefix : {kComponentOriginPrefix, kAssemblyOriginPrefix}) {
        for (const StandardEntity& s : standard_entities) {
            // Together with the length test, the prefix and the ending prove that the signature is
            // exactly prefix plus short name. Without the length, any longer text ending in "x"
            // would pass as the X axis.
            if (s.kind == ref.kind && ref.signature.size() == prefix.size() + s.short_name.size() &&
                ref.signature.starts_with(prefix) && ref.signature.ends_with(s.short_name)) {
                return std::string(s.label);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::pair<ids::ComponentId, std::size_t>> find_entity_index(
    std::span<const SolverPart> parts, const std::map<ComponentId, ids::ComponentId>& component_ids,
    const MateSide& side) {
    const ComponentId& component = side.first;
    const EntityRef& ref = side.second;
    const auto solver_id = component_ids.find(component);
    // A component that has no solver id cannot be resolved, even if its part is listed.
    if (solver_id == component_ids.end()) return std::nullopt;
    const auto part = std::find_if(parts.begin(), parts.end(), [&](const SolverPart& p) { return p.id == component; });
    if (part == parts.end() || part->entities.empty()) return std::nullopt;
    for (std::size_t i = 0; i < part->entities.size(); ++i) {
        const MateEntityGeometry& e = part->entities[i];
        // The first match wins where entities share kind and signature, as repeated axes can.
        if (e.kind == ref.kind && e.signature == ref.signature) return std::pair{solver_id->second, i};
    }
    return std::nullopt;
}

BuiltSolverComponent build_solver_component(std::span<const MateEntityGeometry> entities) {
    BuiltSolverComponent built{solver::new_solver_component(), {}};
    built.handles.reserve(entities.size());
    solver::SolverComponent& c = built.component;
    for (const MateEntityGeometry& e : entities) {
        solver::SolverEntityRef ref;
        if (e.kind == MateEntityKind::Plane && e.plane) ref = solver::add_plane(c, e.plane->origin, e.plane->normal);
        else if (e.kind == MateEntityKind::Axis && e.axis) ref = solver::add_axis(c, e.axis->origin, e.axis->direction);
        else if (e.kind == MateEntityKind::Cylinder && e.cylinder)
            ref = solver::add_cylinder(c, e.cylinder->origin, e.cylinder->axis, e.cylinder->radius);
        else if (e.kind == MateEntityKind::Point && e.point) ref = solver::add_point(c, *e.point);
        else fatal("mate entity " + e.signature + " lacks the geometry of its kind");
        // The solver's own index is stored, which need not equal the entity's place in the list;
        // the kind beside it lets resolve_mate_side check the handle.
        built.handles.push_back({e.kind, ref.index});
    }
    return built;
}

std::optional<solver::SolverEntityRef> resolve_mate_side(
    std::span<const SolverPart> parts, const std::map<ComponentId, ids::ComponentId>& component_ids,
    const std::map<ids::ComponentId, std::vector<EntityHandle>>& entity_handles, const MateSide& side,
    MateEntityKind expected) {
    if (side.second.kind != expected) return std::nullopt;
    const auto found = find_entity_index(parts, component_ids, side);
    if (!found) return std::nullopt;
    const auto handles = entity_handles.find(found->first);
    // The handles come from a separate map, so the index found in the part's entities is checked
    // against their count before use.
    if (handles == entity_handles.end() || found->second >= handles->second.size()) return std::nullopt;
    const EntityHandle& handle = handles->second[found->second];
    if (handle.kind != expected) return std::nullopt;
    // A handle does not record its component, so the solver id found with the entity is joined to
    // the handle's index here.
    return solver::SolverEntityRef{found->first, handle.index};
}

}  // namespace cad
