// The interference check on the real kernel: overlapping boxes measured and summed per pair of
// components, touching and merely close bodies resolved without interference, a body inside
// another found, the record and placement refusals with the pair counters they leave, and the
// report unchanged when the broad phase falls back to visiting every pair. Volumes the real
// kernel cannot produce (tiny, negative, not finite) go through a small scripted kernel, failing
// operations through the counting kernel over the real one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "../geometry/fixtures.h"
#include "assembly/interference.h"
#include "geometry/null_kernel.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/owned_shape.h"
#include "support/assembly_report_shortcuts.h"
#include "support/counting_kernel.h"

namespace cad {
namespace {

using cad::test::find_interferences;

Matrix4 translation(double x, double y, double z) {
    Matrix4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// A turn by `degrees` about z, then the translation.
Matrix4 turned_about_z(double degrees, double x, double y, double z) {
    const double a = degrees * std::numbers::pi / 180.0;
    Matrix4 m = translation(x, y, z);
    m.m[0] = std::cos(a);
    m.m[1] = std::sin(a);
    m.m[4] = -std::sin(a);
    m.m[5] = std::cos(a);
    return m;
}

ComponentId component(std::uint8_t n) {
    UuidBytes bytes{};
    bytes[15] = n;
    return ComponentId(bytes);
}

// Boxes in part coordinates and records placing them, with world bounds over the placed corners.
class Boxes : public ::testing::Test {
protected:
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    std::vector<OwnedShape> shapes;

    // A box from the origin to (x, y, z).
    ShapeHandle box(double x, double y, double z) {
        auto made = kernel->extrude(test::profile_of({test::rect_contour(0, 0, x, y)}), test::distance(z));
        shapes.emplace_back(*kernel, test::ok(std::move(made)));
        sizes[shapes.back().get()] = {x, y, z};
        return shapes.back().get();
    }

    InterferenceBody place(ShapeHandle shape, ComponentId owner, const Matrix4& placement) {
        InterferenceBody body{placement, owner, {1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}, shape};
        const Vec3 size = sizes.at(shape);
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{corner & 1 ? size[0] : 0, corner & 2 ? size[1] : 0, corner & 4 ? size[2] : 0};
            for (int r = 0; r < 3; ++r) {
                const double w = placement.at(r, 0) * p[0] + placement.at(r, 1) * p[1] + placement.at(r, 2) * p[2] +
                                 placement.at(r, 3);
                body.world_min[r] = std::min(body.world_min[r], w);
                body.world_max[r] = std::max(body.world_max[r], w);
            }
        }
        return body;
    }

    InterferenceReport check(const std::vector<InterferenceBody>& bodies) {
        const std::size_t stored = kernel->stored_shape_count();
        InterferenceReport report = check_interference(*kernel, bodies);
        EXPECT_EQ(kernel->stored_shape_count(), stored) << "placed copies or commons were left in the store";
        return report;
    }

    std::map<ShapeHandle, Vec3> sizes;
};

TEST_F(Boxes, SumsTheCommonsOfEveryBodyPairPerComponentPair) {
    const ShapeHandle cube = box(10, 10, 10);
    const ComponentId a = component(1), b = component(2), c = component(3);
    // Both bodies of A overlap B by a 1 mm slab (100 mm³); C only touches B on a face.
    const std::vector<InterferenceBody> bodies{
        place(cube, a, translation(9, 0, 0)),
        place(cube, a, translation(0, 9, 0)),
        place(cube, b, translation(0, 0, 0)),
        place(cube, c, translation(0, 0, 10)),
    };
    const InterferenceReport report = check(bodies);
    ASSERT_EQ(report.interferences.size(), 1u);
    EXPECT_EQ(report.interferences[0].a, a);
    EXPECT_EQ(report.interferences[0].b, b);
    EXPECT_NEAR(report.interferences[0].volume_mm3, 200.0, 1e-6);
    EXPECT_TRUE(report.issues.empty());
    // A-B twice, A-C twice, B-C once.
    EXPECT_EQ(report.pair_count, 5u);
    EXPECT_EQ(report.resolved_pair_count, 5u);
    EXPECT_EQ(find_interferences(*kernel, bodies), report.interferences);
}

TEST_F(Boxes, NothingToCompare) {
    const ShapeHandle cube = box(10, 10, 10);
    EXPECT_EQ(check({}), InterferenceReport{});
    // Overlapping bodies of one component are never intersected.
    const InterferenceReport same =
        check({place(cube, component(1), translation(0, 0, 0)), place(cube, component(1), translation(5, 0, 0))});
    EXPECT_EQ(same, InterferenceReport{});
}

TEST_F(Boxes, CloseButApartAndWhollyInside) {
    const ShapeHandle cube = box(10, 10, 10);
    const ShapeHandle small = box(2, 2, 2);
    // Turned by 45° off the first cube's edge at x = y = 10, the second cube's face stays 1 mm
    // from that edge while the two bounds overlap by almost 3 mm on x and y.
    const double half_diagonal = 10.0 / std::sqrt(2.0);
    const double centre = 10 + 6 / std::sqrt(2.0);
    const std::vector<InterferenceBody> apart{
        place(cube, component(1), translation(0, 0, 0)),
        place(cube, component(2), turned_about_z(45, centre, centre - half_diagonal, 0)),
    };
    ASSERT_LT(apart[1].world_min[0], apart[0].world_max[0] - 2);
    ASSERT_LT(apart[1].world_min[1], apart[0].world_max[1] - 2);
    test::CountingKernel counting(kernel);
    const InterferenceReport report = check_interference(counting, apart);
    EXPECT_TRUE(report.interferences.empty());
    EXPECT_EQ(report.resolved_pair_count, 1u);
    // The contact test settled it: no Boolean ran.
    EXPECT_EQ(counting.calls("shapes_may_touch"), 1u);
    EXPECT_EQ(counting.calls("intersect_solids_many"), 0u);
    EXPECT_EQ(counting.live_shapes(), 0u);

    // The small cube lies inside the big one, no faces near each other: still its whole volume.
    const InterferenceReport inside =
        check({place(cube, component(1), translation(0, 0, 0)), place(small, component(2), translation(4, 4, 4))});
    ASSERT_EQ(inside.interferences.size(), 1u);
    EXPECT_NEAR(inside.interferences[0].volume_mm3, 8.0, 1e-6);
}

TEST_F(Boxes, RefusedRecordsAndPlacementsLeaveTheirPairsUnresolved) {
    const ShapeHandle cube = box(10, 10, 10);
    InterferenceBody inverted = place(cube, component(1), translation(0, 0, 0));
    std::swap(inverted.world_min[0], inverted.world_max[0]);
    InterferenceBody nan_bounds = place(cube, component(1), translation(0, 0, 0));
    nan_bounds.world_max[2] = std::numeric_limits<double>::quiet_NaN();
    Matrix4 projective = translation(0, 0, 0);
    projective.m[15] = 2;
    Matrix4 flattened = translation(0, 0, 0);
    flattened.m[10] = 0;
    Matrix4 stretched = translation(1, 1, 1);
    stretched.m[0] = 2;  // invertible and affine, but the kernel places similarities only

    const std::vector<InterferenceBody> bodies{
        inverted,
        place(cube, component(2), projective),
        nan_bounds,
        place(cube, component(3), flattened),
        place(cube, component(4), stretched),
        place(cube, component(5), translation(5, 0, 0)),
        place(cube, component(6), translation(0, 5, 0)),
        place(cube, component(7), translation(0, 0, 5)),
    };
    const InterferenceReport report = check(bodies);
    using Kind = InterferenceIssueKind;
    const std::vector<std::pair<Kind, std::uint8_t>> expected{{Kind::InvalidBounds, 1},
                                                              {Kind::InvalidPlacement, 2},
                                                              {Kind::InvalidBounds, 1},
                                                              {Kind::InvalidPlacement, 3},
                                                              {Kind::TransformFailed, 4}};
    ASSERT_EQ(report.issues.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(report.issues[k].kind, expected[k].first) << k;
        EXPECT_EQ(report.issues[k].component, component(expected[k].second)) << k;
        EXPECT_FALSE(report.issues[k].other_component) << k;
    }
    EXPECT_EQ(report.issues[0].message, "world bounds are not finite or are inverted");
    EXPECT_EQ(report.issues[1].message, "placement is not a finite, invertible affine transform");
    EXPECT_EQ(report.issues[4].message, "unsupported by this kernel: non-uniform scale in transform");

    // 8 records, two of component 1: 27 pairs; the 4 valid ones of 4 different components give
    // 6, of which the 3 with the body that could not be placed stay unresolved.
    EXPECT_EQ(report.pair_count, 27u);
    EXPECT_EQ(report.resolved_pair_count, 3u);
    EXPECT_EQ(report.interferences.size(), 3u);
}

TEST_F(Boxes, EveryPairFallbackAndBatchesGiveTheSameReport) {
    const ShapeHandle cube = box(10, 10, 10);
    std::vector<InterferenceBody> bodies;
    // A row of cubes 5 mm apart: each overlaps its neighbour by half (500 mm³) and the next but
    // one on a face. Two components alternate, so pairs fill more than one batch of commons.
    for (int k = 0; k < 70; ++k) {
        bodies.push_back(place(cube, component(static_cast<std::uint8_t>(1 + k % 2)), translation(5.0 * k, 0, 0)));
    }
    bodies[3].world_min[1] = std::numeric_limits<double>::infinity();  // an invalid record among them
    Matrix4 stretched = translation(5.0 * 7, 0, 0);
    stretched.m[5] = 1.5;
    bodies[7].placement = stretched;

    const InterferenceReport swept = check(bodies);
    ASSERT_EQ(swept.interferences.size(), 1u);
    // 69 neighbouring pairs less the 2 at record 3 and the 2 at record 7.
    EXPECT_NEAR(swept.interferences[0].volume_mm3, 65 * 500.0, 1e-4);
    // 35 bodies of each component: 1225 pairs, less the 35 of the invalid record and the 2 of
    // the one that could not be placed.
    EXPECT_EQ(swept.pair_count, 1225u);
    EXPECT_EQ(swept.resolved_pair_count, 1188u);
    EXPECT_EQ(swept.issues.size(), 2u);

    // The sweep finds 67 candidates (the neighbours of the invalid record are left out): a list
    // of 67 holds them, one of 66 overflows.
    for (std::size_t cap : {std::size_t{66}, std::size_t{67}}) {
        const InterferenceReport every = detail::check_interference_capped(*kernel, bodies, cap);
        EXPECT_EQ(every, swept) << "cap " << cap;
    }
}

// Volumes the real kernel cannot produce, as scripted: every placement succeeds, the common of
// any two placed bodies is handle 1000, and its volume is the next value of the script.
class ScriptedKernel : public NullKernel {
public:
    std::vector<double> volumes;
    int placed_alive = 0;
    int commons_alive = 0;

    KernelResult<ShapeHandle> transform_shape(ShapeHandle shape, const Matrix4&) override {
        ++placed_alive;
        return ShapeHandle(shape.raw() + 100);
    }
    KernelResult<std::optional<ShapeHandle>> intersect_solids(ShapeHandle, ShapeHandle) override {
        ++commons_alive;
        return std::optional<ShapeHandle>{ShapeHandle(1000)};
    }
    KernelResult<MassProperties> mass_properties(ShapeHandle) override {
        MassProperties p;
        p.volume = volumes.at(next_++);
        return p;
    }
    void release_shape(ShapeHandle handle) override { --(handle.raw() == 1000 ? commons_alive : placed_alive); }

private:
    std::size_t next_ = 0;
};

// Two components, two bodies each, all bounds overlapping: four body pairs in order
// (0,2) (0,3) (1,2) (1,3).
std::vector<InterferenceBody> four_overlapping() {
    std::vector<InterferenceBody> bodies;
    for (std::uint8_t k = 0; k < 4; ++k) {
        bodies.push_back({Matrix4{}, component(k < 2 ? 1 : 2), {0, 0, 0}, {1, 1, 1}, ShapeHandle(k + 1u)});
    }
    return bodies;
}

TEST(InterferenceVolumes, TinyNegativeAndUnusableVolumes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> volumes;
        double summed;  // 0: no interference listed
        std::uint64_t resolved;
        std::vector<std::string> issues;
    };
    const Case cases[] = {
        {{1e-9, -5e-10, 0, 0}, 0, 4, {}},
        {{2, 3, 0, 5}, 10, 4, {}},
        {{-2e-9, 2, nan, -inf},
         2,
         1,
         {"common volume is invalid (-0.000000002)", "common volume is invalid (NaN)",
          "common volume is invalid (-inf)"}},
        {{inf, 1, 0, 0}, 1, 3, {"common volume is invalid (inf)"}},
        {{1.5e308, 1.5e308, 1, 0}, 1.5e308 + 1, 3, {"combined body-intersection volume exceeds the numeric range"}},
    };
    for (const Case& c : cases) {
        ScriptedKernel kernel;
        kernel.volumes = c.volumes;
        const InterferenceReport report = check_interference(kernel, four_overlapping());
        EXPECT_EQ(report.pair_count, 4u);
        EXPECT_EQ(report.resolved_pair_count, c.resolved) << c.volumes[0];
        if (c.summed == 0) {
            EXPECT_TRUE(report.interferences.empty()) << c.volumes[0];
        } else {
            ASSERT_EQ(report.interferences.size(), 1u) << c.volumes[0];
            EXPECT_EQ(report.interferences[0].volume_mm3, c.summed);
        }
        ASSERT_EQ(report.issues.size(), c.issues.size()) << c.volumes[0];
        for (std::size_t k = 0; k < c.issues.size(); ++k) {
            EXPECT_EQ(report.issues[k].message, c.issues[k]);
            EXPECT_EQ(report.issues[k].kind, InterferenceIssueKind::InvalidVolume);
            EXPECT_EQ(report.issues[k].other_component, component(2));
        }
        EXPECT_EQ(kernel.placed_alive, 0);
        EXPECT_EQ(kernel.commons_alive, 0);
    }
}

TEST_F(Boxes, KernelWithoutTheTypedCommonOrWithoutEither) {
    const ShapeHandle cube = box(10, 10, 10);
    const std::vector<InterferenceBody> bodies{place(cube, component(1), translation(0, 0, 0)),
                                               place(cube, component(2), translation(9, 0, 0)),
                                               place(cube, component(3), translation(0, 9, 0))};
    const KernelError unsupported = KernelError::unsupported("typed empty intersection");

    // No typed common: the Boolean serves, with the same volumes.
    test::CountingKernel served(kernel);
    served.fail_always("intersect_solids_many", unsupported);
    const InterferenceReport fallback = check_interference(served, bodies);
    EXPECT_EQ(served.calls("boolean"), 3u);
    ASSERT_EQ(fallback.interferences.size(), 3u);
    EXPECT_NEAR(fallback.interferences[0].volume_mm3, 100, 1e-6);
    EXPECT_NEAR(fallback.interferences[2].volume_mm3, 10, 1e-6);
    EXPECT_TRUE(fallback.issues.empty());
    EXPECT_EQ(served.live_shapes(), 0u);

    // Neither: one issue per pair with the Boolean's text.
    test::CountingKernel neither(kernel);
    neither.fail_always("intersect_solids_many", unsupported);
    neither.fail_always("boolean", KernelError::unsupported("boolean"));
    const InterferenceReport failed = check_interference(neither, bodies);
    ASSERT_EQ(failed.issues.size(), 3u);
    EXPECT_EQ(failed.issues[0].kind, InterferenceIssueKind::IntersectionFailed);
    EXPECT_EQ(failed.issues[0].message, "boolean common: unsupported by this kernel: boolean");
    EXPECT_EQ(failed.issues[0].component, component(1));
    EXPECT_EQ(failed.issues[0].other_component, component(2));
    EXPECT_EQ(failed.resolved_pair_count, 0u);
    EXPECT_EQ(neither.live_shapes(), 0u);

    // A common whose volume cannot be measured is released all the same.
    test::CountingKernel unmeasured(kernel);
    unmeasured.fail_always("mass_properties", KernelError::operation_failed("volume integration"));
    const InterferenceReport volume = check_interference(unmeasured, bodies);
    ASSERT_EQ(volume.issues.size(), 3u);
    EXPECT_EQ(volume.issues[0].kind, InterferenceIssueKind::VolumeFailed);
    EXPECT_EQ(volume.issues[0].message, "common volume: operation failed: volume integration");
    EXPECT_EQ(unmeasured.live_shapes(), 0u);
}

}  // namespace
}  // namespace cad
