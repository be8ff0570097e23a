// The cost of a failure early in a part, on the real kernel: a plate 120 x 80 x 10, a chamfer on
// its corner edge, then `holes` Hole features, each a Ø4 hole sketched on the top face as the
// feature before it left it, so every sketch reads what the chamfer passed on. Rebuilt after an
// edit of the last hole: with the chamfer built, the holes before the last are reused; with a
// distance the plate cannot take, the chamfer fails, builds again in every rebuild with
// everything after it, and the holes' sketches read the top face in the plate before it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

Document chamfered_plate(std::int64_t holes, bool fails) {
    Document doc = new_part_document("Plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {0, 0}, {120, 80});
    const SketchId base = add_sketch(
        doc, SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
    const FeatureId extrude = insert_feature_node(doc, "Extrude1", ExtrudeBoss{.sketch = base, .distance = 10});
    Chamfer chamfer;
    chamfer.edges = {GeometryRef{
        .owning_feature = extrude, .kind = TopoKind::Edge, .hint = TopoHint{.point = {120, 80, 5}, .measure = 10}}};
    chamfer.distance = fails ? 500 : 5;
    FeatureId last = insert_feature_node(doc, "Chamfer1", chamfer);
    for (std::int64_t i = 0; i < holes; ++i) {
        const PlaneRef top = plane_ref::Face{
            GeometryRef{.owning_feature = last,
                        .kind = TopoKind::Face,
                        .hint = TopoHint{.point = {60, 40, 10}, .direction = Vec3{0, 0, 1}, .measure = 9600}}};
        sketch::Sketch point = new_sketch_for_plane(doc, top);
        const Vec2 at{10.0 + 10 * static_cast<double>(i % 10), 10.0 + 10 * static_cast<double>(i / 10)};
        point.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{at}});
        const SketchId sketch = add_sketch(
            doc, SketchNode{.name = "Sketch" + std::to_string(i + 2), .sketch = std::move(point), .plane = top});
        last = insert_feature_node(doc, "Hole" + std::to_string(i + 1),
                                   Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = 4}});
    }
    return doc;
}

void rebuild_after_editing_the_last_hole(benchmark::State& state, bool fails) {
    const auto kernel = new_occt_kernel();
    Document doc = chamfered_plate(state.range(0), fails);
    RebuildState rebuild = new_rebuild_state();
    rebuild_part(doc, *kernel, feature_evaluator(), rebuild);
    std::size_t errors = 0;
    std::uint64_t executed = 0;
    for (auto _ : state) {
        invalidate_features_from(doc, doc.features.back().id);
        const RebuildReport report = rebuild_part(doc, *kernel, feature_evaluator(), rebuild);
        errors = report.errors.size();
        executed = report.executed;
    }
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["executed"] = static_cast<double>(executed);
    release_rebuild_state(*kernel, rebuild);
}

void BM_rebuild_past_a_built_chamfer(benchmark::State& state) { rebuild_after_editing_the_last_hole(state, false); }
void BM_rebuild_past_a_failed_chamfer(benchmark::State& state) { rebuild_after_editing_the_last_hole(state, true); }
BENCHMARK(BM_rebuild_past_a_built_chamfer)->ArgName("holes")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rebuild_past_a_failed_chamfer)->ArgName("holes")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
