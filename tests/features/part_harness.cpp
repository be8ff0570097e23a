/*
 * Builds small parts feature by feature for tests, and makes the geometry references that stand
 * for picked faces, edges and vertices. Sketch helpers put a sketch into the document, add()
 * inserts a feature that uses it, and build() evaluates that feature and hands the output to
 * record(). The harness keeps one current body: each evaluation takes it as its target, and
 * record() replaces it when a feature yields a new one. Features therefore have to be built in the
 * order in which they depend on each other.
 */
#include "part_harness.h"

#include <cmath>

#include "geometry/reference_resolve.h"

namespace cad::test {

PlaneRef xy_plane() { return plane_ref::Reference{RefPlane::XY}; }
PlaneRef offset_plane(PlaneRef base, double distance) {
    return plane_ref::Offset{.base = Box<PlaneRef>(std::move(base)), .distance = distance};
}

GeometryRef face_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t face) {
    const FaceInfo& info = topology.faces.at(face);
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Face,
        .hint = TopoHint{
            .point = info.centroid, .direction = info.normal, .measure = info.area, .index_at_creation = face}};
}

GeometryRef edge_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t edge) {
    // As a pick records it; past the end of the list, value() throws and fails the test.
    return GeometryRef{
        .owning_feature = owner, .kind = TopoKind::Edge, .hint = topology_hint(topology, TopoKind::Edge, edge).value()};
}

// Collects the straight sharp edges parallel to z, in topology order. An edge may run up or down:
// from (5, 5, 0) to (5, 5, 10) the difference is (0, 0, 10), and only its x and y parts are
// tested.
std::vector<GeometryRef> vertical_edge_refs(const FeatureId& owner, const TopologyDescription& topology) {
    std::vector<GeometryRef> out;
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        const EdgeInfo& e = topology.edges[i];
        // A cylinder's seam is no edge one picks: it bounds the one face on both sides.
        if (e.curve != CurveKind::Line || e.vertices.size() != 2 || e.edge_class != EdgeClass::Sharp) continue;
        // Reading both ends relies on the vertex count having been checked above.
        const Vec3 d = topology.vertices[e.vertices[1]] - topology.vertices[e.vertices[0]];
        if (std::abs(d[0]) < 1e-9 && std::abs(d[1]) < 1e-9) out.push_back(edge_ref(owner, topology, i));
    }
    return out;
}

GeometryRef vertex_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t vertex) {
    return GeometryRef{.owning_feature = owner,
                       .kind = TopoKind::Vertex,
                       .hint = TopoHint{.point = topology.vertices.at(vertex),
                                        .direction = std::nullopt,
                                        .measure = 0,
                                        .index_at_creation = vertex}};
}

// The dot product is signed, so the face on the opposite side does not match. Pass a unit normal:
// with length 1 the limit allows a tilt of about 0.08 degrees, but with length 2 it would allow
// nearly 60.
std::uint32_t face_with_normal(const TopologyDescription& topology, const Vec3& normal) {
    return first_index(topology.faces, [&](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999;
    });
}

PartHarness::PartHarness() = default;
PartHarness::~PartHarness() = default;

FeatureBuildContext PartHarness::context() const { return FeatureBuildContext{body, *kernel, doc, outcomes}; }

SketchId PartHarness::sketch_on(PlaneRef plane, sketch::Sketch sketch) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = true});
    return id;
}

SketchId PartHarness::rect_sketch(PlaneRef plane, Vec2 a, Vec2 b) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, a, b);
    return sketch_on(std::move(plane), std::move(s));
}

SketchId PartHarness::circle_sketch(PlaneRef plane, Vec2 centre, double radius) {
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{centre, radius}});
    return sketch_on(std::move(plane), std::move(s));
}

// The arc and the line share the end points (radius, 0) and (-radius, 0) exactly, which closes the
// profile; its flat side lies on the sketch's x axis.
SketchId PartHarness::half_disc_sketch(PlaneRef plane, double radius) {
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Arc{{0, 0}, {radius, 0}, {-radius, 0}}});
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{{-radius, 0}, {radius, 0}}});
    return sketch_on(std::move(plane), std::move(s));
}

FeatureId PartHarness::add(std::string name, FeatureDef def) { return insert_feature_node(doc, name, std::move(def)); }

const FeatureNode& PartHarness::node(const FeatureId& id) const { return *find_feature(doc, id); }

// Leaves the harness unchanged: the result becomes the current body only through record().
FeatureBuildResult PartHarness::evaluate(const FeatureId& id) const {
    return feature_evaluator().evaluate_feature(context(), node(id));
}

const FeatureOutcome& PartHarness::build(const FeatureId& id) {
    auto result = evaluate(id);
    if (!result) {
        ADD_FAILURE() << "building " << node(id).name << " failed: " << result.error().to_string();
        // The failure is not fatal, so a reference must still be returned; indexing creates an
        // empty outcome if this id has none. The current body stays as it was.
        return outcomes[id];
    }
    return record(id, std::move(*result));
}

const FeatureOutcome& PartHarness::record(const FeatureId& id, FeatureBuildOutput out) {
    FeatureOutcome outcome;
    if (out.body) {
        body = out.body;
        // The first feature to yield a body names it for good. If a block is followed by a cut,
        // both outcomes carry the id derived from the block.
        if (!body_id) body_id = BodyId(id.bytes());
    }
    // A feature without a body of its own, such as a reference plane, still records the current
    // one.
    outcome.body = body;
    outcome.body_id = body ? body_id : std::nullopt;
    if (body) {
        auto topology = kernel->topology(*body);
        if (topology) outcome.topology = std::make_shared<const TopologyDescription>(std::move(*topology));
    }
    outcome.history = std::move(out.face_history);
    outcome.axis = out.reference_axis;
    outcome.plane = out.reference_plane;
    outcome.point = out.reference_point;
    outcome.frame = out.coordinate_system;
    // Recording the same id again overwrites its earlier outcome.
    return outcomes[id] = std::move(outcome);
}

FeatureId PartHarness::block(Vec2 a, Vec2 b, double height, std::string name) {
    const FeatureId id = add(std::move(name), ExtrudeBoss{.sketch = rect_sketch(xy_plane(), a, b), .distance = height});
    build(id);
    return id;
}

const TopologyDescription& PartHarness::topology_of(const FeatureId& id) { return *outcomes.at(id).topology; }

double PartHarness::volume(ShapeHandle shape) const {
    // EXPECT is used because gtest's ASSERT macros return without a value, which a function
    // returning a double cannot do.
    auto props = kernel->mass_properties(shape);
    EXPECT_TRUE(props.has_value());
    return props ? props->volume : 0.0;
}

ShapeBounds PartHarness::bounds(ShapeHandle shape) const {
    auto b = kernel->conservative_bounds(shape);
    EXPECT_TRUE(b.has_value());
    return b ? *b : ShapeBounds{};
}

std::size_t PartHarness::face_count(ShapeHandle shape) const {
    auto t = kernel->topology(shape);
    EXPECT_TRUE(t.has_value());
    return t ? t->faces.size() : 0;
}

}  // namespace cad::test
