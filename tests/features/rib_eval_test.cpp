// Ribs on the real kernel: the thickened outline of a line chain with its mitred turns, the
// refusals of chains that cannot be thickened, and the rib united with the body it must touch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "features/rib_eval.h"
#include "part_harness.h"

namespace cad {
namespace {

using test::offset_plane;
using test::PartHarness;
using test::xy_plane;

// Each test gets its own harness, into which the helpers put a sketch and a Rib referring to it.
// Two overloads of rib_feature are exercised: given the Rib it builds the united body, given a
// sketch id and a thickness it returns only the outline.
class RibEval : public ::testing::Test {
protected:
    PartHarness h;

    // A chain of sketch lines through the points, in order.
    SketchId chain(const std::vector<Vec2>& points, PlaneRef plane = xy_plane()) {
        sketch::Sketch s = sketch::new_sketch();
        // Writing the bound as i + 1 keeps the unsigned size from wrapping on an empty list.
        // Neighbouring lines are joined only by having equal coordinates.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{points[i], points[i + 1]}});
        }
        return h.sketch_on(std::move(plane), std::move(s));
    }
    FeatureId rib(SketchId sketch, double thickness = 2, double height = 5, bool flip = false) {
        return h.add("Rib", Rib{.sketch = sketch, .thickness_mm = thickness, .height_mm = height, .flip = flip});
    }
    // The result is not put into the harness, so h.body stays the target of the next call. On
    // success the caller has to release the new body.
    FeatureBuildResult evaluate(const FeatureId& id) {
        const FeatureNode& node = h.node(id);
        return rib_feature(h.context(), node, std::get<Rib>(node.def));
    }
    std::expected<Profile, CadError> outline(const std::vector<Vec2>& points, double thickness = 2) {
        const FeatureId id = rib(chain(points), thickness);
        return rib_feature(h.context(), h.node(id), std::get<Rib>(h.node(id).def).sketch, thickness);
    }
    // The outline's corner points, sorted: the chain may be walked from either end.
    static std::vector<Vec2> corners(const Profile& profile) {
        std::vector<Vec2> out;
        // In a closed contour each segment starts where the one before it ended, so the start
        // points alone give every corner once.
        for (const CurveSeg& seg : profile.contours.at(0).segments) out.push_back(seg.as<CurveSeg::Line>()->start);
        std::sort(out.begin(), out.end());
        return out;
    }
    static void expect_points(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
        // Keeps the loop from indexing past a shorter list, though the calling test goes on. The
        // wanted points must be listed in sorted order too, by x and then y.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i][0], want[i][0], 1e-12) << i;
            EXPECT_NEAR(got[i][1], want[i][1], 1e-12) << i;
        }
    }
};

TEST_F(RibEval, StraightChainBecomesARectangleAboutTheLine) {
    auto p = outline({{0, 0}, {10, 0}}, 2);
    ASSERT_TRUE(p) << p.error().to_string();
    ASSERT_EQ(p->contours.size(), 1u);
    EXPECT_EQ(p->contours[0].segments.size(), 4u);
    // Half of the thickness 2 goes to each side, hence y = -1 and 1. The ends stay at x = 0 and
    // 10: the outline is not lengthened past the line.
    expect_points(corners(*p), {{0, -1}, {0, 1}, {10, -1}, {10, 1}});
    // Closed, segment after segment.
    const auto& s = p->contours[0].segments;
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].as<CurveSeg::Line>()->end, s[(i + 1) % s.size()].as<CurveSeg::Line>()->start);
    }
}

TEST_F(RibEval, TurnsAreMitred) {
    // A right angle: the corner offset runs along the bisector, half the thickness times √2.
    auto p = outline({{0, 0}, {10, 0}, {10, 10}}, 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->contours[0].segments.size(), 6u);
    // Each chain point gives two corners. At (10, 0) they are (9, 1) inside and (11, -1) outside,
    // both √2 away; the free end at (10, 10) is cut square into (9, 10) and (11, 10).
    expect_points(corners(*p), {{0, -1}, {0, 1}, {9, 1}, {9, 10}, {11, -1}, {11, 10}});
}

TEST_F(RibEval, ChainsThatCannotBeThickened) {
    struct Case {
        std::vector<Vec2> points;
        const char* message;
    };
    // In the crossing case the last segment meets y = 0 at x = 5 + 5/3, about 6.67, which is
    // inside the first segment.
    const std::vector<Case> cases = {
        // Doubling back on itself.
        {{{0, 0}, {10, 0}, {5, 0}}, "rib sketch chain turn is too sharp to thicken"},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 0}},
         "rib sketch chain is a closed loop; it must be an open, non-branching path"},
        {{{0, 0}, {10, 0}, {10, 10}, {5, -5}}, "rib sketch chain is self-intersecting"},
        // Touching counts as meeting: the last segment ends on the first.
        {{{0, 0}, {10, 0}, {10, 10}, {5, 0}}, "rib sketch chain is self-intersecting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto p = outline(c.points);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error().kind(), CadError::Kind::Feature);
        EXPECT_EQ(p.error().text(), c.message);
    }
}

TEST_F(RibEval, ChainWithAnArcIsRefused) {
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{{-10, 0}, {0, 0}}});
    // The arc begins at (0, 0), where the line ends, so the chain is connected and the refusal can
    // only be about the arc.
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Arc{{5, 0}, {0, 0}, {10, 0}}});
    const FeatureId id = rib(h.sketch_on(xy_plane(), std::move(s)));
    auto p = rib_feature(h.context(), h.node(id), std::get<Rib>(h.node(id).def).sketch, 2);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().text(), "rib sketch chain must contain only straight lines");
}

TEST_F(RibEval, SizesAreCheckedBeforeTheSketch) {
    h.block({0, 0}, {100, 50}, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An empty sketch is refused as well, so getting the size messages proves that the sizes are
    // looked at first.
    const SketchId empty = h.sketch_on(xy_plane(), sketch::new_sketch());
    struct Case {
        double thickness, height;
        const char* message;
    };
    // The first case has two bad sizes and expects the thickness message, which fixes the order of
    // the checks. Infinity is refused although it compares greater than zero.
    const std::vector<Case> cases = {
        {0, nan, "rib thickness must be greater than zero"},
        {nan, 5, "rib thickness must be greater than zero"},
        {2, -1, "rib height must be greater than zero"},
        {2, std::numeric_limits<double>::infinity(), "rib height must be greater than zero"},
    };
    for (const Case& c : cases) {
        const FeatureId id = rib(empty, c.thickness, c.height);
        auto result = evaluate(id);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(), c.message);
    }
    // The sketch's own refusal passes through unchanged.
    auto result = evaluate(rib(empty));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "sweep path sketch has no segments");

    // The sketch is still empty, yet the missing body is what gets reported, so the body is
    // checked before the sketch.
    h.body.reset();
    auto bodiless = evaluate(rib(empty));
    ASSERT_FALSE(bodiless);
    EXPECT_EQ(bodiless.error().text(), "Rib requires an existing body");
}

TEST_F(RibEval, RibIsUnitedWithTheBody) {
    h.block({0, 0}, {100, 50}, 10);
    const auto top = [] { return offset_plane(xy_plane(), 10); };
    struct Case {
        const char* name;
        bool flip;
        double volume;
        double top_z;
    };
    // The rib is 90 - 10 = 80 long, 2 thick and 5 high. Upwards it adds 800 and ends at z = 15;
    // flipped it fills z = 5 to 10, which is already solid.
    for (const Case& c : {Case{"up from the top face", false, 50000 + 80 * 2 * 5, 15},
                          Case{"flipped into the block", true, 50000, 10}}) {
        SCOPED_TRACE(c.name);
        const FeatureId id = rib(chain({{10, 25}, {90, 25}}, top()), 2, 5, c.flip);
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        ASSERT_TRUE(result) << result.error().to_string();
        // The one extra shape is the united body: the rib's own solid must be gone, and the target
        // must survive for the next round.
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        EXPECT_NEAR(h.volume(*result->body), c.volume, 1e-6);
        EXPECT_NEAR(h.bounds(*result->body).max[2], c.top_z, 1e-6);
        EXPECT_TRUE(result->face_history.has_value());
        h.kernel->release_shape(*result->body);
    }
    // An L-shaped rib: the mitred corner gives the exact area of the thickened path.
    const FeatureId corner = rib(chain({{10, 10}, {60, 10}, {60, 40}}, top()), 2, 5);
    auto l_rib = evaluate(corner);
    ASSERT_TRUE(l_rib);
    // What the mitre adds outside the turn equals what it takes away inside, so the area is the
    // centre line's length, 50 + 30, times the thickness.
    EXPECT_NEAR(h.volume(*l_rib->body), 50000 + (50 + 30) * 2 * 5, 1e-6);
    h.kernel->release_shape(*l_rib->body);
}

TEST_F(RibEval, RibAwayFromTheBodyLeavesNothingBehind) {
    h.block({0, 0}, {100, 50}, 10);
    const FeatureId id = rib(chain({{10, 25}, {90, 25}}, offset_plane(xy_plane(), 20)));
    const std::size_t before = h.kernel->live_shapes();
    auto result = evaluate(id);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(),
              fmt::format("feature {} failed: rib does not touch the target body", id.debug()));
    EXPECT_EQ(h.kernel->live_shapes(), before);

    // This rib lies on the top face and would unite, so only the injected failure stops it. The
    // count taken before the first attempt still serves, as neither failure may leave a shape.
    h.kernel->fail_next("boolean_with_report", KernelError::operation_failed("boom"));
    auto failed = evaluate(rib(chain({{10, 25}, {90, 25}}, offset_plane(xy_plane(), 10))));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), "operation failed: boom");
    EXPECT_EQ(h.kernel->live_shapes(), before);
}

}  // namespace
}  // namespace cad
