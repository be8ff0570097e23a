// The model lookups: the plane frames of loft profiles (standard planes, offset chains up to
// the limit, non-finite distances, planes that need a rebuild) and the same-plane refusal of a
// loft that uses them; body placements of a nested source; fresh ids of moved components; stale
// cache keys; non-finite vertices; the first new id after a Redo.
#include "document/model_lookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "profile_sketch_fixture.h"
#include "support/non_finite_vertices.h"
#include "ui/part/feature_checks.h"

namespace cad::ui {
namespace {

using cad::test::has_non_finite_vertex;

// Wraps the base once per distance, the first distance innermost and the last outermost: {10, -4}
// on XY is the plane 4 below the plane 10 above XY. An empty list returns the base itself.
PlaneRef offsets(PlaneRef base, const std::vector<double>& distances) {
    for (double d : distances) base = plane_ref::Offset{Box<PlaneRef>(std::move(base)), d};
    return base;
}

PlaneRef top() { return plane_ref::Reference{RefPlane::XY}; }

TEST(LoftProfileFrames, StandardPlanesAndTheirOffsets) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // A frame is written as valid, origin and two in-plane axes. An offset moves the origin along
    // the cross product of the axes: for Front, {1,0,0} x {0,0,1} is {0,-1,0}, so an offset of 5
    // puts the origin at {0,-5,0}. An empty frame stands for a plane that must come out invalid.
    struct Case {
        const char* what;
        PlaneRef plane;
        PlaneFrame frame;
    };
    // The chain limit lies between 63 and 64 offsets, so both sides of it are listed. The 1e308
    // pair has two finite distances whose sum overflows to infinity, which shows that the
    // resulting origin must be finite too, not just each distance.
    const std::vector<Case> cases = {
        {"Top", top(), {true, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"Right", plane_ref::Reference{RefPlane::YZ}, {true, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"Front", plane_ref::Reference{RefPlane::XZ}, {true, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"Top by 10 then by -4", offsets(top(), {10, -4}), {true, {0, 0, 6}, {1, 0, 0}, {0, 1, 0}}},
        {"Front by 5: its normal is -Y",
         offsets(plane_ref::Reference{RefPlane::XZ}, {5}),
         {true, {0, -5, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"Right by 2.5", offsets(plane_ref::Reference{RefPlane::YZ}, {2.5}), {true, {2.5, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"63 offsets", offsets(top(), std::vector<double>(63, 1.0)), {true, {0, 0, 63}, {1, 0, 0}, {0, 1, 0}}},
        {"64 offsets", offsets(top(), std::vector<double>(64, 1.0)), {}},
        {"an infinite distance deep in the chain", offsets(top(), {inf, 1, 2}), {}},
        {"a NaN distance on top", offsets(top(), {1, nan}), {}},
        {"distances that add up past the largest number", offsets(top(), {1e308, 1e308}), {}},
        {"a face", plane_ref::Face{}, {}},
        {"a datum", plane_ref::Datum{FeatureId::new_id()}, {}},
        {"an offset of a datum", offsets(plane_ref::Datum{FeatureId::new_id()}, {5}), {}},
        {"a mid plane", plane_ref::MidPlane{Box<PlaneRef>(top()), Box<PlaneRef>(top())}, {}},
    };
    for (const Case& c : cases) {
        const PlaneFrame got = sketch_plane_frame(c.plane);
        EXPECT_EQ(got.valid, c.frame.valid) << c.what;
        // For an invalid frame only the flag is compared; its origin and axes carry no meaning
        // here.
        if (c.frame.valid) {
            EXPECT_EQ(got, c.frame) << c.what;
        }
    }

    SketchNode a{.name = "A", .sketch = {}, .plane = offsets(top(), {3}), .visible = false};
    SketchNode b{.name = "B", .sketch = {}, .plane = plane_ref::Datum{}, .visible = false};
    const std::vector<const SketchNode*> nodes{&a, &b};
    // The result keeps one frame per sketch in the given order. A sketch without a frame stays in
    // as an invalid entry, so an index still leads to the right profile.
    const std::vector<PlaneFrame> frames = loft_profile_frames(nodes);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].origin, (Vec3{0, 0, 3}));
    EXPECT_FALSE(frames[1].valid);
}

TEST(LoftProfileFrames, OnlyValidFramesTakePartInTheSamePlaneTest) {
    Document part;
    using test::SketchShape;
    // Reaches the same height as the single offset of 6 below by another chain, 10 - 4 = 6, so
    // comparing the plane references themselves would miss the match.
    const SketchId low = test::add_shape_sketch(part, "Low", SketchShape::Circle, offsets(top(), {10, -4}));
    const SketchId same = test::add_shape_sketch(part, "Same", SketchShape::Circle, offsets(top(), {6}));
    const SketchId front =
        test::add_shape_sketch(part, "Front", SketchShape::Circle, offsets(plane_ref::Reference{RefPlane::XZ}, {6}));
    // Neither datum has a valid frame. If invalid frames took part, two that were both left at
    // their defaults would look like one plane and the loft would be refused.
    const SketchId datum1 = test::add_shape_sketch(part, "Datum1", SketchShape::Circle, plane_ref::Datum{});
    const SketchId datum2 = test::add_shape_sketch(part, "Datum2", SketchShape::Circle, plane_ref::Datum{});
    // The crossing profile is placed between the two matching ones, so comparing only neighbours
    // would not find the pair.
    EXPECT_EQ(check_loft_profiles(part, {low, front, same}), "Loft profiles 'Low' and 'Same' lie on the same plane");
    EXPECT_EQ(check_loft_profiles(part, {low, front}), std::nullopt) << "crossing planes are no same plane";
    EXPECT_EQ(check_loft_profiles(part, {datum1, datum2, low}), std::nullopt)
        << "planes without a frame are never compared";
}

// The offset sits in elements 12 to 14, so matrices are stored column by column and act on column
// vectors.
Matrix4 translation(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

TEST(NestedBodies, EveryBodyAtEveryPlacementGroupedByBody) {
    const std::vector<Matrix4> placements{translation(100, 0, 0), translation(0, 200, 0)};
    std::vector<BodyPlacement> out;
    // Each call appends to `out`, giving two entries per body: body i at placement j lands at
    // index 2i + j. The shape number also serves as the body's own Z offset, so out[5] is shape 3
    // at {0, 200, 3}, with both moves visible.
    for (std::uint64_t shape : {1u, 2u, 3u}) place_nested_bodies(placements, {shape, translation(0, 0, shape)}, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], (BodyPlacement{1, translation(100, 0, 1)}));
    EXPECT_EQ(out[1], (BodyPlacement{1, translation(0, 200, 1)}));
    EXPECT_EQ(out[5], (BodyPlacement{3, translation(0, 200, 3)}));

    // The placement acts after the body's own transform: a quarter turn about Z of a body moved
    // along X moves it onto Y.
    const Matrix4 turn{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The left factor acts last: the turn carries {5, 0, 0} to {0, 5, 0}. With the factors
    // swapped, the offset would stay at {5, 0, 0}.
    const Matrix4 placed = multiply_transforms(turn, translation(5, 0, 0));
    EXPECT_DOUBLE_EQ(placed.m[12], 0);
    EXPECT_DOUBLE_EQ(placed.m[13], 5);
}

TEST(MovedComponents, AFreshIdPerCachedBodyAndTheLaterRecordWins) {
    const ComponentId a = ComponentId::new_id(), b = ComponentId::new_id(), c = ComponentId::new_id();
    // The three components cover separate cases: `a` is cached and moved twice, `b` is cached but
    // not moved, and `c` is moved but has no cached bodies.
    const std::unordered_map<ComponentId, std::vector<int>> cached{{a, {1, 2, 3}}, {b, {4}}};
    const std::vector<MovedComponent> moved{{a, translation(1, 0, 0)}, {c, {}}, {a, translation(2, 0, 0)}};
    const auto fresh = fresh_body_ids_for_moved_components(std::span<const MovedComponent>(moved), cached);
    // One entry each for `a` and `c`; the unmoved `b` gets none. The second record of `a` does not
    // add to the first, so it has 3 ids and not 6.
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh.at(a).size(), 3u);
    // A moved component without cached bodies still has an entry, with an empty list; at() would
    // throw if it were left out.
    EXPECT_TRUE(fresh.at(c).empty());
    EXPECT_NE(fresh.at(a)[0], fresh.at(a)[1]);
}

TEST(CachesAndMeshes, StaleKeysNonFiniteVerticesAndTheFirstNewId) {
    const std::unordered_map<int, std::string> cache{{1, "a"}, {2, "b"}, {3, "c"}};
    std::vector<int> stale = stale_cache_entries(cache, std::unordered_set<int>{2});
    // An unordered map has no fixed walk order, so the keys are sorted before the comparison.
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(stale, (std::vector<int>{1, 3}));

    const std::vector<Vec3f> good{{0, 0, 0}, {1, 2, 3}};
    const std::vector<Vec3f> bad{{0, 0, 0}, {0, std::numeric_limits<float>::infinity(), 0}};
    EXPECT_FALSE(has_non_finite_vertex({}));
    // Spans only view the vectors above, which must stay alive and unresized while these lists are
    // used.
    const std::vector<std::span<const Vec3f>> clean{good, good}, dirty{good, bad};
    EXPECT_FALSE(has_non_finite_vertex(clean));
    EXPECT_TRUE(has_non_finite_vertex(dirty));

    const SketchId a = SketchId::new_id(), b = SketchId::new_id(), c = SketchId::new_id();
    const std::vector<SketchId> before{a}, after_one{a, b}, after_two{a, b, c};
    // The newer list comes first: the result is the first of its ids that the second list lacks.
    // The next check turns the lists round, and with nothing new the result is empty.
    EXPECT_EQ(first_new_id<SketchId>(after_one, before), b);
    EXPECT_EQ(first_new_id<SketchId>(before, after_two), std::nullopt);
    EXPECT_EQ(first_new_id<SketchId>(after_two, before), b) << "the first in walk order";
}

}  // namespace
}  // namespace cad::ui
