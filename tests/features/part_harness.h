#pragma once
// A part built feature by feature in a test: sketches on plane references, features in the
// history, and a small sequential build that calls the evaluations of extrudes and reference
// geometry directly and records their outcomes (body, topology, body id, history, reference
// values) the way the rebuild keeps them, on the real kernel behind a counting decorator.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_records.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "features/reference_eval.h"
#include "geometry/null_kernel.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"
#include "support/counting_kernel.h"

namespace cad::test {

inline PlaneRef xy_plane() { return plane_ref::Reference{RefPlane::XY}; }
inline PlaneRef offset_plane(PlaneRef base, double distance) {
    return plane_ref::Offset{.base = Box<PlaneRef>(std::move(base)), .distance = distance};
}

// A hint that designates the element as it is now in the description.
inline GeometryRef face_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t face) {
    const FaceInfo& info = topology.faces.at(face);
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Face,
        .hint = TopoHint{
            .point = info.centroid, .direction = info.normal, .measure = info.area, .index_at_creation = face}};
}
inline GeometryRef edge_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t edge) {
    const EdgeInfo& info = topology.edges.at(edge);
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Edge,
        .hint = TopoHint{
            .point = info.midpoint, .direction = std::nullopt, .measure = info.length, .index_at_creation = edge}};
}
inline GeometryRef vertex_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t vertex) {
    return GeometryRef{.owning_feature = owner,
                       .kind = TopoKind::Vertex,
                       .hint = TopoHint{.point = topology.vertices.at(vertex),
                                        .direction = std::nullopt,
                                        .measure = 0,
                                        .index_at_creation = vertex}};
}

// The first element of the description that passes the test.
template <class List, class Test>
std::uint32_t first_index(const List& list, Test test) {
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        if (test(list[i])) return i;
    }
    ADD_FAILURE() << "no element passes the test";
    return 0;
}

inline std::uint32_t face_with_normal(const TopologyDescription& topology, const Vec3& normal) {
    return first_index(topology.faces, [&](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999;
    });
}

// A kernel that describes every shape with one given description.
class DescribedKernel final : public NullKernel {
public:
    explicit DescribedKernel(TopologyDescription topology) : topology_(std::move(topology)) {}
    KernelResult<TopologyDescription> topology(ShapeHandle) override { return topology_; }

private:
    TopologyDescription topology_;
};

class PartHarness {
public:
    std::shared_ptr<CountingKernel> kernel = std::make_shared<CountingKernel>(new_occt_kernel());
    Document doc = new_part_document("Part1");
    FeatureOutcomes outcomes;
    // The single body the features build on, as the rebuild would hand it over.
    std::optional<ShapeHandle> body;
    std::optional<BodyId> body_id;

    FeatureBuildContext context() const { return FeatureBuildContext{body, *kernel, doc, outcomes}; }

    SketchId sketch_on(PlaneRef plane, sketch::Sketch sketch) {
        const SketchId id = SketchId::new_id();
        doc.sketches.emplace(
            id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = true});
        return id;
    }
    SketchId rect_sketch(PlaneRef plane, Vec2 a, Vec2 b) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, a, b);
        return sketch_on(std::move(plane), std::move(s));
    }
    SketchId circle_sketch(PlaneRef plane, Vec2 centre, double radius) {
        sketch::Sketch s = sketch::new_sketch();
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{centre, radius}});
        return sketch_on(std::move(plane), std::move(s));
    }
    // A half disc: the arc counter-clockwise from (r, 0) to (-r, 0) about the origin, closed by
    // the line back along the x axis.
    SketchId half_disc_sketch(PlaneRef plane, double radius) {
        sketch::Sketch s = sketch::new_sketch();
        s.entities.emplace(SketchEntityId::new_id(),
                           sketch::Entity{.geo = sketch::Arc{{0, 0}, {radius, 0}, {-radius, 0}}});
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{{-radius, 0}, {radius, 0}}});
        return sketch_on(std::move(plane), std::move(s));
    }

    FeatureId add(std::string name, FeatureDef def) { return insert_feature_node(doc, name, std::move(def)); }

    const FeatureNode& node(const FeatureId& id) const { return *find_feature(doc, id); }

    // Evaluates the feature on the current body, through the program's evaluator.
    FeatureBuildResult evaluate(const FeatureId& id) const {
        return feature_evaluator().evaluate_feature(context(), node(id));
    }

    // Evaluates and records the feature; its answer becomes the current body. Fails the test
    // when the evaluation fails.
    const FeatureOutcome& build(const FeatureId& id) {
        auto result = evaluate(id);
        if (!result) {
            ADD_FAILURE() << "building " << node(id).name << " failed: " << result.error().to_string();
            return outcomes[id];
        }
        return record(id, std::move(*result));
    }

    const FeatureOutcome& record(const FeatureId& id, FeatureBuildOutput out) {
        FeatureOutcome outcome;
        if (out.body) {
            body = out.body;
            if (!body_id) body_id = BodyId(id.bytes());
        }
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
        return outcomes[id] = std::move(outcome);
    }

    // A block from (x0, y0) to (x1, y1) on the XY plane, `height` up.
    FeatureId block(Vec2 a, Vec2 b, double height, std::string name = "Boss") {
        const FeatureId id =
            add(std::move(name), ExtrudeBoss{.sketch = rect_sketch(xy_plane(), a, b), .distance = height});
        build(id);
        return id;
    }

    const TopologyDescription& topology_of(const FeatureId& id) { return *outcomes.at(id).topology; }

    double volume(ShapeHandle shape) const {
        auto props = kernel->mass_properties(shape);
        EXPECT_TRUE(props.has_value());
        return props ? props->volume : 0.0;
    }
    ShapeBounds bounds(ShapeHandle shape) const {
        auto b = kernel->conservative_bounds(shape);
        EXPECT_TRUE(b.has_value());
        return b ? *b : ShapeBounds{};
    }
    std::size_t face_count(ShapeHandle shape) const {
        auto t = kernel->topology(shape);
        EXPECT_TRUE(t.has_value());
        return t ? t->faces.size() : 0;
    }
};

}  // namespace cad::test
