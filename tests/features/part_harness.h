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

PlaneRef xy_plane();
PlaneRef offset_plane(PlaneRef base, double distance);

// A hint that designates the element as it is now in the description.
GeometryRef face_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t face);
GeometryRef edge_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t edge);
// The straight sharp edges of the description parallel to z (no seams), as references.
std::vector<GeometryRef> vertical_edge_refs(const FeatureId& owner, const TopologyDescription& topology);
GeometryRef vertex_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t vertex);

// The reference as a pick made it: without the origin a rebuild gives it.
inline GeometryRef as_picked(GeometryRef ref) {
    ref.origin.reset();
    return ref;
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

std::uint32_t face_with_normal(const TopologyDescription& topology, const Vec3& normal);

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

    PartHarness();
    ~PartHarness();

    FeatureBuildContext context() const;

    SketchId sketch_on(PlaneRef plane, sketch::Sketch sketch);
    SketchId rect_sketch(PlaneRef plane, Vec2 a, Vec2 b);
    SketchId circle_sketch(PlaneRef plane, Vec2 centre, double radius);
    // A half disc: the arc counter-clockwise from (r, 0) to (-r, 0) about the origin, closed by
    // the line back along the x axis.
    SketchId half_disc_sketch(PlaneRef plane, double radius);

    FeatureId add(std::string name, FeatureDef def);

    const FeatureNode& node(const FeatureId& id) const;

    // Evaluates the feature on the current body, through the program's evaluator.
    FeatureBuildResult evaluate(const FeatureId& id) const;

    // Evaluates and records the feature; its answer becomes the current body. Fails the test
    // when the evaluation fails.
    const FeatureOutcome& build(const FeatureId& id);

    const FeatureOutcome& record(const FeatureId& id, FeatureBuildOutput out);

    // A block from (x0, y0) to (x1, y1) on the XY plane, `height` up.
    FeatureId block(Vec2 a, Vec2 b, double height, std::string name = "Boss");

    const TopologyDescription& topology_of(const FeatureId& id);

    double volume(ShapeHandle shape) const;
    ShapeBounds bounds(ShapeHandle shape) const;
    std::size_t face_count(ShapeHandle shape) const;
};

}  // namespace cad::test
