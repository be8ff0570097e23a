// A feature's result is right or the feature fails: a Ø200 through hole in the middle of a
// 200 x 160 x 10 plate, whose rim just touches the plate's two short sides, leaves the four
// corner pieces the hand figure gives, as do the holes a hair smaller, a hair larger and much
// larger; each result is sound and "ok";
// - a result the kernel finds unsound fails its feature with the kernel's reason, and the shapes
//   the feature made are given back; a feature that leaves the body as it was is not checked.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../file_io/rebuilt_part.h"
#include "document/rebuild_release.h"
#include "part_harness.h"

namespace cad {
namespace {

using namespace test;

// The plate's area outside a circle of radius r about its centre, by the circle's area inside
// the band |y| <= 80 less the caps beyond |x| = 100.
double plate_left_per_mm(double r) {
    const auto band = [r](double y) { return y * std::sqrt(r * r - y * y) + r * r * std::asin(y / r); };
    double inside = 2 * band(std::min(80.0, r));
    if (r > 100) {
        // Each cap beyond x = 100 within the band: the segment of the circle past the chord x = 100,
        // clipped to |y| <= 80 (the chord's half-length sqrt(r² - 100²) stays below 80 here).
        const double h = std::sqrt(r * r - 100 * 100);
        const double segment = r * r * std::acos(100 / r) - 100 * h;
        inside -= 2 * segment;
    }
    return 200 * 160 - inside;
}

TEST(SoundResults, AHoleWhoseRimTouchesThePlatesSidesLeavesTheCorners) {
    for (const double diameter : {199.9, 200.0, 200.1, 210.0}) {
        SCOPED_TRACE(diameter);
        PartHarness h;
        const FeatureId plate =
            h.add("Extrude1", ExtrudeBoss{.sketch = h.rect_sketch(xy_plane(), {0, 0}, {200, 160}), .distance = 10});
        Rebuilt first = rebuild(h.doc, *h.kernel);
        const auto topology = h.kernel->topology(*first.state.outcomes.at(plate).body);
        const PlaneRef top = plane_ref::Face{face_ref(plate, *topology, face_with_normal(*topology, {0, 0, 1}))};
        sketch::Sketch s = new_sketch_for_plane(h.doc, top);
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{{100, 80}}});
        h.add("Hole1",
              Hole{.sketch = h.sketch_on(top, std::move(s)), .kind = hole_kind::Through{.diameter = diameter}});
        release_rebuild_state(*h.kernel, first.state);
        Rebuilt holed = rebuild(h.doc, *h.kernel);
        EXPECT_TRUE(holed.report.errors.empty()) << holed.report.errors.front().message;
        EXPECT_NEAR(total_volume(*h.kernel, holed.state), plate_left_per_mm(diameter / 2) * 10, 1e-2);
        release_rebuild_state(*h.kernel, holed.state);
    }
}

TEST(SoundResults, AnUnsoundResultFailsItsFeatureAndLeavesNoShape) {
    PartHarness h;
    const FeatureId plate = h.block({0, 0}, {100, 60}, 10, "Extrude1");
    const FeatureId round =
        h.add("Fillet1", Fillet{.edges = vertical_edge_refs(plate, h.topology_of(plate)), .radius = 5});
    const std::size_t live = h.kernel->live_shapes();
    const KernelError gap = KernelError::operation_failed("the result is not a closed solid: its faces leave a gap");
    h.kernel->fail_next("check_body", gap);
    auto refused = h.evaluate(round);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().feature_id(), round);
    EXPECT_EQ(refused.error().text(), gap.to_string());
    EXPECT_EQ(h.kernel->live_shapes(), live);
    const std::size_t checks = h.kernel->calls("check_body");
    auto built = h.evaluate(round);
    ASSERT_TRUE(built) << built.error().to_string();
    EXPECT_EQ(h.kernel->calls("check_body"), checks + 1);
    EXPECT_NEAR(h.volume(*built->body), 60000 - 4 * (25 - 25 * std::numbers::pi / 4) * 10, 1e-3);
}

}  // namespace
}  // namespace cad
