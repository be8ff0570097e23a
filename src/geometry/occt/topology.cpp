#include "geometry/occt/topology.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Cinert.hxx>
#include <BRepGProp_Face.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Extrema_ExtPElS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>

#include "geometry/occt/build_steps.h"

namespace cad {

namespace {

constexpr double kMatch = 1e-7;
// The cell size of PointGrid, and how far from a query its matches are looked for.
constexpr double kCell = 1e-3;
constexpr double kReach = 1e-5;

Vec3 to_vec(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
Vec3 to_vec(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }

bool finite3(const Vec3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

bool near(const Vec3& a, const Vec3& b) { return norm(a - b) < kMatch; }

std::int64_t cell_coord(double x) { return static_cast<std::int64_t>(std::floor(x / kCell)); }

std::uint64_t cell_key(std::int64_t i, std::int64_t j, std::int64_t k) {
    std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

// Calls `visit` with the sub-shapes of `shape` of type `kind` in the order, orientation and
// placement in which TopExp_Explorer meets them (depth first, not descending into a match),
// until it answers false. The explorer allocates its stack on the heap; the iterators here sit
// on the call stack, which counts where a description walks every face.
template <class Visit>
bool each_sub_shape(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind, const Visit& visit) {
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        const TopoDS_Shape& child = it.Value();
        const TopAbs_ShapeEnum type = child.ShapeType();
        if (type == kind) {
            if (!visit(child)) return false;
        } else if (type < kind && !each_sub_shape(child, kind, visit)) {
            return false;
        }
    }
    return true;
}

Vec3 vertex_or_nan(const TopoDS_Vertex& v) {
    if (v.IsNull()) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan};
    }
    return vertex_point(v);
}

}  // namespace

TopologyMaps::TopologyMaps(const TopoDS_Shape& shape) {
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
}

Vec3 vertex_point(const TopoDS_Vertex& vertex) { return to_vec(BRep_Tool::Pnt(vertex)); }

EdgeSignature edge_signature(const TopoDS_Edge& edge) {
    EdgeSignature s;
    s.first = vertex_or_nan(TopExp::FirstVertex(edge, Standard_False));
    s.last = vertex_or_nan(TopExp::LastVertex(edge, Standard_False));
    BRepAdaptor_Curve curve(edge);
    s.midpoint = to_vec(curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2.0));
    return s;
}

bool signatures_match(const EdgeSignature& a, const EdgeSignature& b) {
    const bool ends =
        (near(a.first, b.first) && near(a.last, b.last)) || (near(a.first, b.last) && near(a.last, b.first));
    return ends && near(a.midpoint, b.midpoint);
}

std::optional<std::uint32_t> find_edge_index(const TopTools_IndexedMapOfShape& edges, const TopoDS_Edge& edge) {
    const EdgeSignature query = edge_signature(edge);
    for (int k = 1; k <= edges.Extent(); ++k) {
        if (signatures_match(edge_signature(TopoDS::Edge(edges(k))), query)) return static_cast<std::uint32_t>(k - 1);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> find_vertex_index(const TopTools_IndexedMapOfShape& vertices,
                                               const TopoDS_Vertex& vertex) {
    const Vec3 p = vertex_point(vertex);
    for (int k = 1; k <= vertices.Extent(); ++k) {
        if (near(vertex_point(TopoDS::Vertex(vertices(k))), p)) return static_cast<std::uint32_t>(k - 1);
    }
    return std::nullopt;
}

// A point far outside the grid's reach is never bucketed; such points are tried linearly.
bool PointGrid::griddable(const Vec3& p) {
    return finite3(p) && std::abs(p[0]) < 1e12 && std::abs(p[1]) < 1e12 && std::abs(p[2]) < 1e12;
}

// A match lies within 1e-6 of the query in each coordinate; the reach is ten times that, so the
// rounding of p ± kReach never leaves a match's cell out. Division and floor never decrease, so
// a coordinate between p - kReach and p + kReach has its cell between theirs, and as the reach
// is far below a cell, those are one cell or two neighbours.
PointGrid::NearCells PointGrid::near_cells(const Vec3& p) {
    std::array<std::int64_t, 3> low{};
    std::array<std::int64_t, 3> high{};
    for (int k = 0; k < 3; ++k) {
        low[k] = cell_coord(p[k] - kReach);
        high[k] = std::min(cell_coord(p[k] + kReach), low[k] + 1);
    }
    NearCells near;
    for (std::int64_t i = low[0]; i <= high[0]; ++i) {
        for (std::int64_t j = low[1]; j <= high[1]; ++j) {
            for (std::int64_t k = low[2]; k <= high[2]; ++k) near.keys[near.count++] = cell_key(i, j, k);
        }
    }
    return near;
}

std::size_t PointGrid::slot_of(std::uint64_t key) const {
    // The cell keys are mixed already; the multiply spreads them over the table's low bits.
    return static_cast<std::size_t>((key * 0xBF58476D1CE4E5B9ull) >> 32) & (slots_.size() - 1);
}

std::uint32_t PointGrid::first_in(std::uint64_t key) const {
    for (std::size_t s = slot_of(key);; s = (s + 1) & (slots_.size() - 1)) {
        const Slot& slot = slots_[s];
        if (slot.first == kNone) return kNone;
        if (slot.key == key) return slot.first;
    }
}

void PointGrid::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
        if (slot.first == kNone) continue;
        std::size_t s = slot_of(slot.key);
        while (slots_[s].first != kNone) s = (s + 1) & (slots_.size() - 1);
        slots_[s] = slot;
    }
}

void PointGrid::add(const Vec3& p, std::uint32_t index) {
    if (!finite3(p)) return;
    if (!griddable(p)) {
        far_.push_back(index);
        return;
    }
    if (2 * (cells_ + 1) > slots_.size()) grow();
    const std::uint64_t key = cell_key(cell_coord(p[0]), cell_coord(p[1]), cell_coord(p[2]));
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{index, kNone});
    std::size_t s = slot_of(key);
    while (slots_[s].first != kNone && slots_[s].key != key) s = (s + 1) & (slots_.size() - 1);
    Slot& slot = slots_[s];
    if (slot.first == kNone) {
        slot = Slot{key, entry, entry};
        ++cells_;
    } else {
        entries_[slot.last].next = entry;
        slot.last = entry;
    }
}

EdgeLookup::EdgeLookup(const TopTools_IndexedMapOfShape& edges) : keys_(edges) {
    signatures_.reserve(static_cast<std::size_t>(edges.Extent()));
    for (int k = 1; k <= edges.Extent(); ++k) {
        signatures_.push_back(edge_signature(TopoDS::Edge(edges(k))));
        grid_.add(signatures_.back().midpoint, static_cast<std::uint32_t>(k - 1));
    }
}

// A signature reads the edge's vertices without its orientation and its curve without its
// orientation either, so a key met again in the other orientation has the key's signature.
std::optional<std::uint32_t> EdgeLookup::find(const TopoDS_Edge& edge) const {
    if (const int key = keys_.FindIndex(edge); key > 0) return find(signatures_[static_cast<std::size_t>(key - 1)]);
    return find(edge_signature(edge));
}

std::optional<std::uint32_t> EdgeLookup::find(const EdgeSignature& query) const {
    return grid_.lowest(query.midpoint,
                        [&](std::uint32_t index) { return signatures_match(signatures_[index], query); });
}

VertexLookup::VertexLookup(const TopTools_IndexedMapOfShape& vertices) {
    points_.reserve(static_cast<std::size_t>(vertices.Extent()));
    for (int k = 1; k <= vertices.Extent(); ++k) {
        points_.push_back(vertex_point(TopoDS::Vertex(vertices(k))));
        grid_.add(points_.back(), static_cast<std::uint32_t>(k - 1));
    }
}

std::optional<std::uint32_t> VertexLookup::find(const Vec3& point) const {
    return grid_.lowest(point, [&](std::uint32_t index) { return near(points_[index], point); });
}

SurfaceKind face_surface_kind(const TopoDS_Face& face) {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull()) return SurfaceKind::Other;
    const std::string_view name = surface->DynamicType()->Name();
    if (name.find("Plane") != std::string_view::npos) return SurfaceKind::Plane;
    if (name.find("Cylindrical") != std::string_view::npos) return SurfaceKind::Cylinder;
    if (name.find("Conical") != std::string_view::npos) return SurfaceKind::Cone;
    if (name.find("Spherical") != std::string_view::npos) return SurfaceKind::Sphere;
    if (name.find("Toroidal") != std::string_view::npos) return SurfaceKind::Torus;
    return SurfaceKind::Other;
}

namespace {

// The surfaces whose derivatives the adaptor takes from the surface alone, whatever parameter
// bounds it was given.
bool elementary(GeomAbs_SurfaceType type) {
    return type == GeomAbs_Plane || type == GeomAbs_Cylinder || type == GeomAbs_Cone || type == GeomAbs_Sphere ||
           type == GeomAbs_Torus;
}

using Parameters = std::pair<double, double>;

// What GeomAPI_ProjectPointOnSurf answers on a cylinder, cone, sphere or torus, to the bit, without
// the set-up it makes for general surfaces (samples of the surface's iso lines among it): the
// analytic extrema, each brought into the surface's periods and kept within its bounds, and the
// parameters of the first nearest. Absent for other surfaces; an empty answer where the
// projection finds no point.
std::optional<std::optional<Parameters>> elementary_projection(const gp_Pnt& p, const Handle(Geom_Surface) & surface) {
    Extrema_ExtPElS extrema;
    const Standard_Real tolerance = Precision::Confusion();
    const Handle(Standard_Type)& type = surface->DynamicType();
    if (type == STANDARD_TYPE(Geom_CylindricalSurface)) {
        extrema.Perform(p, Handle(Geom_CylindricalSurface)::DownCast(surface)->Cylinder(), tolerance);
    } else if (type == STANDARD_TYPE(Geom_ConicalSurface)) {
        extrema.Perform(p, Handle(Geom_ConicalSurface)::DownCast(surface)->Cone(), tolerance);
    } else if (type == STANDARD_TYPE(Geom_SphericalSurface)) {
        extrema.Perform(p, Handle(Geom_SphericalSurface)::DownCast(surface)->Sphere(), tolerance);
    } else if (type == STANDARD_TYPE(Geom_ToroidalSurface)) {
        extrema.Perform(p, Handle(Geom_ToroidalSurface)::DownCast(surface)->Torus(), tolerance);
    } else {
        return std::nullopt;
    }
    if (!extrema.IsDone()) return std::optional<Parameters>{};
    double u_low = 0, u_high = 0, v_low = 0, v_high = 0;
    surface->Bounds(u_low, u_high, v_low, v_high);
    const auto finite = [](double x) {
        if (Precision::IsNegativeInfinite(x)) return -1e10;
        if (Precision::IsPositiveInfinite(x)) return 1e10;
        return x;
    };
    u_low = finite(u_low);
    u_high = finite(u_high);
    v_low = finite(v_low);
    v_high = finite(v_high);
    std::optional<Parameters> nearest;
    double nearest_distance = 0;
    for (int i = 1; i <= extrema.NbExt(); ++i) {
        double u = 0, v = 0;
        extrema.Point(i).Parameter(u, v);
        if (surface->IsUPeriodic()) u = ElCLib::InPeriod(u, u_low, u_low + surface->UPeriod());
        if (surface->IsVPeriodic()) v = ElCLib::InPeriod(v, v_low, v_low + surface->VPeriod());
        if (!((u_low - u) <= tolerance && (u - u_high) <= tolerance && (v_low - v) <= tolerance &&
              (v - v_high) <= tolerance)) {
            continue;
        }
        const double distance = extrema.SquareDistance(i);
        if (!nearest || distance < nearest_distance) {
            nearest = Parameters{u, v};
            nearest_distance = distance;
        }
    }
    return nearest;
}

}  // namespace

Vec3 face_normal_at(const TopoDS_Face& face, const Vec3& p) {
    const Vec3 fallback{0, 0, 1};
    try {
        TopLoc_Location location;
        const Handle(Geom_Surface)& own = BRep_Tool::Surface(face, location);
        if (own.IsNull()) return fallback;
        double u = 0, v = 0;
        // A plane's derivatives are the same at every parameter, and so is the normal made from
        // them: the projection, which on an unbounded plane always finds its point, is skipped.
        if (own->DynamicType() != STANDARD_TYPE(Geom_Plane) || !finite3(p)) {
            const gp_Pnt point(p[0], p[1], p[2]);
            const Handle(Geom_Surface) placed = BRep_Tool::Surface(face);
            if (auto found = elementary_projection(point, placed)) {
                if (!*found) return fallback;
                u = (*found)->first;
                v = (*found)->second;
            } else {
                GeomAPI_ProjectPointOnSurf projection(point, placed);
                if (projection.NbPoints() < 1) return fallback;
                projection.LowerDistanceParameters(u, v);
            }
        }
        // The normal is the cross product of the derivatives at (u, v), reversed on a reversed
        // face. On an elementary surface they come without the face's parameter bounds, which
        // the adaptor would otherwise compute from every curve of the face's boundary.
        gp_Pnt point;
        gp_Vec normal;
        const BRepAdaptor_Surface unbounded(face, Standard_False);
        if (elementary(unbounded.GetType())) {
            gp_Vec du, dv;
            unbounded.D1(u, v, point, du, dv);
            normal = du.Crossed(dv);
            if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
        } else {
            BRepGProp_Face props(face);
            props.Normal(u, v, point, normal);
        }
        const Vec3 n = to_vec(normal);
        const double len = norm(n);
        if (!(len > 1e-12)) return fallback;
        return n * (1.0 / len);
    } catch (const Standard_Failure&) {
        return fallback;
    }
}

Vec3 face_sample_point(const TopoDS_Face& face, const Vec3& fallback) {
    Vec3 point = fallback;
    each_sub_shape(face, TopAbs_VERTEX, [&](const TopoDS_Shape& vertex) {
        point = vertex_point(TopoDS::Vertex(vertex));
        return false;
    });
    return point;
}

AreaCentroid face_area_and_centroid(const TopoDS_Face& face) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props, Standard_False, Standard_False);
    return {to_vec(props.CentreOfMass()), props.Mass()};
}

std::vector<AreaCentroid> face_areas_and_centroids(const TopTools_IndexedMapOfShape& faces) {
    const auto count = static_cast<std::size_t>(faces.Extent());
    std::vector<AreaCentroid> out(count);
    const auto face = [&](std::size_t i) { return TopoDS::Face(faces(static_cast<int>(i) + 1)); };
    // The integration is most of what describing a body or matching a Boolean's faces costs, and
    // each face is integrated on its own; below about a hundred faces starting and joining the
    // threads costs more than they save (matching the 60 faces of a plate with 50 holes: 5.7 ms
    // on one thread, 6.3 ms side by side on a loaded machine; its 110 faces with 100 holes:
    // 10.9 ms against 6.8 ms), and a thread the system runs late holds the whole call up.
    if (count < 96) {
        for (std::size_t i = 0; i < count; ++i) out[i] = face_area_and_centroid(face(i));
        return out;
    }
    // The faces share edges and vertices, which the integration only reads. A failure is raised
    // again on the calling thread, the lowest face's first, as the loop above would raise it.
    std::vector<std::exception_ptr> failures(count);
    parallel_items(count, [&](std::size_t i) {
        try {
            OCC_CATCH_SIGNALS
            out[i] = face_area_and_centroid(face(i));
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return out;
}

EdgeClass classify_edge(const std::vector<std::uint32_t>& faces, const std::vector<Vec3>& face_normals,
                        const std::vector<SurfaceKind>& face_kinds) {
    if (faces.size() == 2) {
        const Vec3& a = face_normals[faces[0]];
        const Vec3& b = face_normals[faces[1]];
        if (dot(a, a) > 1e-18 && dot(b, b) > 1e-18 && dot(normalized(a), normalized(b)) > 0.9986) {
            return EdgeClass::Smooth;
        }
        return EdgeClass::Sharp;
    }
    if (faces.size() == 1) return face_kinds[faces[0]] != SurfaceKind::Plane ? EdgeClass::Seam : EdgeClass::Sharp;
    return EdgeClass::Sharp;
}

// The curve's unit tangents at both ends of its range, or none where a derivative vanishes or
// the kernel cannot evaluate one (a degenerate edge).
static std::optional<std::array<Vec3, 2>> end_tangents(const BRepAdaptor_Curve& c, double t0, double t1) {
    if (!(t1 > t0) || !std::isfinite(t0) || !std::isfinite(t1)) return std::nullopt;
    try {
        const Vec3 start = to_vec(c.DN(t0, 1));
        const Vec3 end = to_vec(c.DN(t1, 1));
        const double ls = norm(start);
        const double le = norm(end);
        if (!(ls > 1e-12) || !(le > 1e-12) || !std::isfinite(ls) || !std::isfinite(le)) return std::nullopt;
        return std::array<Vec3, 2>{start * (1.0 / ls), end * (1.0 / le)};
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

namespace {

// The length BRepGProp::LinearProperties gives an edge, to the bit: on an edge with a curve it
// integrates that curve from the edge's placement, which is what is done here with the adaptor
// the description made already, without the library's walk and its second adaptor.
double edge_length(const TopoDS_Edge& edge, const BRepAdaptor_Curve& curve) {
    GProp_GProps props;
    if (!BRep_Tool::IsGeometric(edge)) {
        BRepGProp::LinearProperties(edge, props, Standard_False, Standard_False);
        return props.Mass();
    }
    gp_Pnt origin(0, 0, 0);
    origin.Transform(edge.Location());
    props = GProp_GProps(origin);
    props.Add(BRepGProp_Cinert(curve, origin));
    return props.Mass();
}

TopologyDescription describe_from(const TopTools_IndexedMapOfShape& faces, const TopTools_IndexedMapOfShape& edges,
                                  const TopTools_IndexedMapOfShape& vertices, std::span<const AreaCentroid> known_faces,
                                  const EdgeLookup& edge_lookup) {
    TopologyDescription out;
    const bool faces_known = known_faces.size() == static_cast<std::size_t>(faces.Extent());
    const VertexLookup vertex_lookup(vertices);
    out.vertices = vertex_lookup.points();

    const auto edge_count = static_cast<std::size_t>(edges.Extent());
    std::vector<std::vector<std::uint32_t>> adjacency(edge_count);
    std::vector<Vec3> normals;
    std::vector<SurfaceKind> kinds;
    std::vector<AreaCentroid> integrated;
    if (!faces_known) integrated = face_areas_and_centroids(faces);
    for (int k = 1; k <= faces.Extent(); ++k) {
        const TopoDS_Face face = TopoDS::Face(faces(k));
        const auto i = static_cast<std::uint32_t>(k - 1);
        FaceInfo info;
        const AreaCentroid& ac = faces_known ? known_faces[i] : integrated[i];
        info.area = ac.area;
        info.centroid = ac.centroid;
        info.normal = face_normal_at(face, face_sample_point(face, ac.centroid));
        info.surface = face_surface_kind(face);
        each_sub_shape(face, TopAbs_EDGE, [&](const TopoDS_Shape& edge) {
            auto e = edge_lookup.find(TopoDS::Edge(edge));
            if (!e) return true;
            if (std::find(info.edges.begin(), info.edges.end(), *e) == info.edges.end()) info.edges.push_back(*e);
            auto& adj = adjacency[*e];
            if (std::find(adj.begin(), adj.end(), i) == adj.end()) adj.push_back(i);
            return true;
        });
        normals.push_back(info.normal);
        kinds.push_back(info.surface);
        out.faces.push_back(std::move(info));
    }

    for (int k = 1; k <= edges.Extent(); ++k) {
        const TopoDS_Edge edge = TopoDS::Edge(edges(k));
        EdgeInfo info;
        BRepAdaptor_Curve c(edge);
        const double t0 = c.FirstParameter();
        const double t1 = c.LastParameter();
        const double d = t1 - t0;
        info.midpoint = to_vec(c.Value((t0 + t1) / 2.0));
        info.length = edge_length(edge, c);

        const Vec3 p0 = to_vec(c.Value(t0));
        const Vec3 p2 = to_vec(c.Value(t0 + 0.5 * d));
        const Vec3 p3 = to_vec(c.Value(t0 + 0.75 * d));
        const Vec3 a = p2 - p0;
        const Vec3 b = p3 - p0;
        const Vec3 n = cross(a, b);
        if (norm(n) < 1e-9) {
            info.curve = CurveKind::Line;
        } else {
            info.curve = CurveKind::Other;
            const double q = 2.0 * dot(n, n);
            if (!(q < 1e-18)) {
                const Vec3 center = p0 + (dot(a, a) * cross(b, n) + dot(b, b) * cross(n, a)) * (1.0 / q);
                const double r = norm(center - p0);
                const Vec3 p1 = to_vec(c.Value(t0 + 0.25 * d));
                if (std::abs(norm(p1 - center) - r) < 1e-4 * std::max(r, 1.0)) {
                    info.curve = CurveKind::Circle;
                    info.circle = CircleInfo{center, r, n * (1.0 / norm(n)), d >= 6.283184307179586};
                }
            }
        }

        info.end_tangents = end_tangents(c, t0, t1);

        const TopoDS_Vertex first = TopExp::FirstVertex(edge, Standard_False);
        const TopoDS_Vertex last = TopExp::LastVertex(edge, Standard_False);
        constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
        std::uint32_t i0 = none;
        std::uint32_t i1 = none;
        if (!first.IsNull()) i0 = vertex_lookup.find(vertex_point(first)).value_or(none);
        if (!last.IsNull()) i1 = vertex_lookup.find(vertex_point(last)).value_or(none);
        if (i0 != none) {
            info.vertices.push_back(i0);
            if (i1 != none && i1 != i0) info.vertices.push_back(i1);
        } else if (i1 != none) {
            info.vertices.push_back(i1);
        }

        info.faces = adjacency[static_cast<std::size_t>(k - 1)];
        std::sort(info.faces.begin(), info.faces.end());
        out.edges.push_back(std::move(info));
    }

    for (EdgeInfo& e : out.edges) e.edge_class = classify_edge(e.faces, normals, kinds);
    return out;
}

}  // namespace

TopologyDescription describe_topology(const TopoDS_Shape& shape, std::span<const AreaCentroid> known_faces) {
    const TopologyMaps maps(shape);
    const EdgeLookup edge_lookup(maps.edges);
    return describe_from(maps.faces, maps.edges, maps.vertices, known_faces, edge_lookup);
}

namespace {

// True when a vertex lies outside every edge: free in a compound, or held by a face or wire.
bool vertex_outside_edges(const TopoDS_Shape& shape) {
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        const TopAbs_ShapeEnum type = it.Value().ShapeType();
        if (type == TopAbs_VERTEX) return true;
        if (type < TopAbs_EDGE && vertex_outside_edges(it.Value())) return true;
    }
    return false;
}

// The vertex map TopExp::MapShapes makes, from the shape's edge map. The library's walk meets a
// vertex first under the first occurrence of the first edge that holds it, so when every vertex
// lies on an edge, the edges' vertices taken in edge order give the same keys in the same order.
TopTools_IndexedMapOfShape vertex_map(const TopoDS_Shape& shape, const TopTools_IndexedMapOfShape& edges) {
    TopTools_IndexedMapOfShape vertices;
    if (shape.ShapeType() >= TopAbs_EDGE || vertex_outside_edges(shape)) {
        TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
        return vertices;
    }
    for (int k = 1; k <= edges.Extent(); ++k) {
        for (TopoDS_Iterator it(edges(k)); it.More(); it.Next()) {
            if (it.Value().ShapeType() == TopAbs_VERTEX) vertices.Add(it.Value());
        }
    }
    return vertices;
}

}  // namespace

TopologyDescription describe_topology(const TopoDS_Shape& shape, const DescribedParts& parts) {
    const TopTools_IndexedMapOfShape vertices = vertex_map(shape, parts.edges);
    return describe_from(parts.faces, parts.edges, vertices, parts.face_figures, parts.edge_lookup);
}

std::vector<Vec3> sample_edge_polyline(const TopoDS_Edge& edge) {
    std::vector<Vec3> points;
    BRepAdaptor_Curve c(edge);
    const double t0 = c.FirstParameter();
    const double t1 = c.LastParameter();
    points.reserve(65);
    for (int k = 0; k <= 64; ++k) {
        const Vec3 p = to_vec(c.Value(t0 + k * (t1 - t0) / 64.0));
        if (finite3(p)) points.push_back(p);
    }
    return points;
}

std::vector<SeamPolyline> seam_polylines(const TopoDS_Shape& shape) {
    std::vector<SeamPolyline> out;
    std::vector<EdgeSignature> seams;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    for (int k = 1; k <= faces.Extent(); ++k) {
        const TopoDS_Face face = TopoDS::Face(faces(k));
        if (face_surface_kind(face) == SurfaceKind::Plane) continue;
        std::vector<EdgeSignature> met;
        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(ex.Current());
            const EdgeSignature sig = edge_signature(edge);
            const bool seen =
                std::any_of(met.begin(), met.end(), [&](const EdgeSignature& m) { return signatures_match(m, sig); });
            if (!seen) {
                met.push_back(sig);
                continue;
            }
            const bool known = std::any_of(seams.begin(), seams.end(),
                                           [&](const EdgeSignature& s) { return signatures_match(s, sig); });
            if (known) continue;
            std::vector<Vec3> points = sample_edge_polyline(edge);
            if (points.size() < 2) continue;
            seams.push_back(sig);
            const Vec3 normal = face_normal_at(face, points[points.size() / 2]);
            out.push_back(SeamPolyline{std::move(points), normal});
        }
    }
    return out;
}

}  // namespace cad
