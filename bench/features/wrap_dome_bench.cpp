// Wraps and domes on the real kernel: a sketch wrapped around a cylinder (one revolved block for
// an upright rectangle, 32 slices revolved and united for any other shape), the slicing alone,
// and a hemisphere on the cylinder's top face.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/history.h"
#include "features/wrap_dome_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/edit.h"

namespace cad {
namespace {

// Times wrapping and doming against a cylinder that is built once per benchmark run, plus the
// slicing step with no kernel involved. CylinderPart extrudes the solid and files it under a
// feature id with its topology; face() then searches that topology for the reference a wrap or
// dome needs, and sketch() adds the outline to the same document. The feature node goes in after
// both, because it holds their results. Each pass evaluates against the unchanged cylinder and
// releases the new body.
const std::vector<Vec2> kRectangle{{0, -5}, {10, -5}, {10, 5}, {0, 5}};
const std::vector<Vec2> kTriangle{{0, -5}, {10, -5}, {5, 5}};

// The modulo closes the outline: with four points, the last segment runs from point 3 back to
// point 0.
Contour polygon(const std::vector<Vec2>& points) {
    Contour c;
    for (std::size_t i = 0; i < points.size(); ++i) {
        c.segments.emplace_back(CurveSeg::Line{points[i], points[(i + 1) % points.size()]});
    }
    return c;
}

// A cylinder of radius 10 and height 40 about the z axis, recorded as the outcome of the
// document's first feature so that face references to it resolve.
struct CylinderPart {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc;
    FeatureOutcomes results;
    FeatureId cylinder;
    ShapeHandle body;

    CylinderPart() {
        // The node is inserted first because its id keys the outcome below. Its ExtrudeBoss stays
        // at defaults; the solid itself comes straight from the kernel call that follows.
        cylinder = insert_feature_node(doc, "Cylinder", ExtrudeBoss{});
        body = kernel->extrude(circle_profile(Plane::xy(), {0, 0}, 10), ExtrudeParams{.distance = 40}).value();
        FeatureOutcome outcome;
        outcome.body = body;
        // The body id reuses the feature id's bytes, so it can be derived again from the feature
        // alone.
        outcome.body_id = BodyId(cylinder.bytes());
        outcome.topology = std::make_shared<const TopologyDescription>(kernel->topology(body).value());
        results[cylinder] = std::move(outcome);
    }
    // Returns the first face of the wanted kind in topology order. A cylinder has two flat ends,
    // so a plane must also have a normal with z above 0.5: the top end, at z = 1, passes and the
    // bottom, at z = -1, does not. If nothing matches, the result is an empty reference.
    GeometryRef face(SurfaceKind kind) const {
        const TopologyDescription& t = *results.at(cylinder).topology;
        for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
            const FaceInfo& f = t.faces[i];
            if (f.surface == kind && (kind != SurfaceKind::Plane || f.normal[2] > 0.5)) {
                return GeometryRef{
                    .owning_feature = cylinder,
                    .kind = TopoKind::Face,
                    .hint = TopoHint{
                        .point = f.centroid, .direction = f.normal, .measure = f.area, .index_at_creation = i}};
            }
        }
        return {};
    }
    // Draws a closed loop through the points, joining the last to the first, on the XY plane.
    SketchId sketch(const std::vector<Vec2>& points) {
        sketch::Sketch s = sketch::new_sketch();
        for (std::size_t i = 0; i < points.size(); ++i) {
            sketch::add_entity(s, sketch::Entity{sketch::Line{points[i], points[(i + 1) % points.size()]}});
        }
        return add_sketch(doc, SketchNode{"Sketch", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    }
    FeatureBuildContext context() const { return FeatureBuildContext{body, *kernel, doc, results}; }
};

void run_wrap(benchmark::State& state, const std::vector<Vec2>& points) {
    CylinderPart part;
    const WrapFeature wrap{
        .sketch = part.sketch(points), .face = part.face(SurfaceKind::Cylinder), .mode = WrapMode::Emboss, .depth = 2};
    const FeatureId id = insert_feature_node(part.doc, "Wrap", wrap);
    const FeatureNode node = *find_feature(part.doc, id);
    const FeatureBuildContext context = part.context();
    for (auto _ : state) {
        auto built = wrap_feature(context, node, wrap);
        // A failed build ends the run with its message, and the break comes before built->body is
        // read.
        if (!built) {
            state.SkipWithError(built.error().to_string().c_str());
            break;
        }
        part.kernel->release_shape(*built->body);
    }
}

void BM_cylindrical_wrap_rectangle(benchmark::State& state) { run_wrap(state, kRectangle); }
BENCHMARK(BM_cylindrical_wrap_rectangle)
    ->Name("BM_cylindrical_wrap/sketch:rectangle/slices:1")
    ->Unit(benchmark::kMillisecond);

void BM_cylindrical_wrap_triangle(benchmark::State& state) { run_wrap(state, kTriangle); }
BENCHMARK(BM_cylindrical_wrap_triangle)
    ->Name("BM_cylindrical_wrap/sketch:triangle/slices:32")
    ->Unit(benchmark::kMillisecond);

void BM_wrap_slices(benchmark::State& state) {
    // This node belongs to no document: the slicing call takes just the node, a contour and
    // numbers, so no cylinder is needed.
    const FeatureNode node{FeatureId::new_id(), "Wrap", WrapFeature{}, false, {}};
    // A 64-sided star: every slice crosses many chords.
    std::vector<Vec2> star;
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * 3.141592653589793 * i / 64;
        // Even points lie at radius 10 and odd ones at 4, which gives 32 tips. Point 0 is (10, 0),
        // and point 1 sits at 5.625 degrees on the inner radius.
        const double r = i % 2 == 0 ? 10 : 4;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const Contour contour = polygon(star);
    for (auto _ : state) {
        auto slices = wrap_slices(node, &contour, 10, 10, 12);
        benchmark::DoNotOptimize(slices);
    }
}
BENCHMARK(BM_wrap_slices)->Name("BM_wrap_slices/chords:64");

void BM_dome(benchmark::State& state) {
    CylinderPart part;
    // The height equals the cylinder's radius of 10, which is what makes the dome a hemisphere;
    // change one and the other must follow.
    const Dome dome{.face = part.face(SurfaceKind::Plane), .height = 10};
    const FeatureId id = insert_feature_node(part.doc, "Dome", dome);
    const FeatureNode node = *find_feature(part.doc, id);
    const FeatureBuildContext context = part.context();
    for (auto _ : state) {
        auto built = dome_feature(context, node, dome);
        if (!built) {
            state.SkipWithError(built.error().to_string().c_str());
            break;
        }
        part.kernel->release_shape(*built->body);
    }
}
BENCHMARK(BM_dome)->Name("BM_dome/hemisphere")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
