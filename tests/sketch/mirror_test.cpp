// Mirror of sketch entities: the exact image of each kind with its Symmetric (and Equal)
// relations, arcs kept counter-clockwise, the axis skipped, repeats copied twice, and refusals
// that leave the sketch untouched.
#include "sketch/mirror.h"

#include <gtest/gtest.h>

#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

// The axis is added before a test's own entities, so it counts in entity totals. Reflection in it
// negates x and leaves y alone.
struct MirrorTest : SketchFixture {
    SketchEntityId axis;
    void SetUp() override { axis = add(line({0, 0}, {0, 5})); }  // the y axis
};

TEST_F(MirrorTest, EachKindGetsItsImageAndRelations) {
    const SketchEntityId l = add(line({1, 1}, {3, 2}));
    const SketchEntityId a = add(arc({2, 0}, {3, 0}, {2, 1}));
    // Both flags are set, construction and then fixed, so the copy can show which of the two is
    // carried over.
    const SketchEntityId c = add(Entity{Circle{{4, 1}, 2}, true, true});
    const SketchEntityId p = add(point({5, -1}));
    const SketchEntityId e = add(ellipse({2, 2}, {3, 1}, 1));
    const SketchEntityId k = add(conic({1, 0}, {2, 3}, {4, 0}, 0.7));

    auto r = mirror_entities(s, {l, a, c, p, e, k}, axis);
    ASSERT_TRUE(r.has_value());
    // Images come back in the order of the ids passed in, which is what lets the checks below pair
    // n[0] with l, n[1] with a and so on.
    ASSERT_EQ(r->new_entities.size(), 6u);
    EXPECT_TRUE(r->removed_relations.empty());
    EXPECT_TRUE(r->rewritten_relations.empty());
    const auto& n = r->new_entities;

    EXPECT_EQ(geo<Line>(n[0]), (Line{{-1, 1}, {-3, 2}}));
    // Each Symmetric names the source point first, then its image, then the axis. The comparison
    // covers the order of the relations too, start before end.
    EXPECT_EQ(relations_naming(n[0]),
              (std::vector<Constraint>{Symmetric{start(l), start(n[0]), axis}, Symmetric{end(l), end(n[0]), axis}}));
    // The image of a counter-clockwise arc runs clockwise, so its ends swap.
    EXPECT_EQ(geo<Arc>(n[1]), (Arc{{-2, 0}, {-2, 1}, {-3, 0}}));
    // Because the ends are swapped, the source's start is paired with the image's end. Pairing
    // start with start would ask for points that are not reflections of each other, and the next
    // solve would pull the arc out of place.
    EXPECT_EQ(relations_naming(n[1]),
              (std::vector<Constraint>{Symmetric{start(a), end(n[1]), axis}, Symmetric{end(a), start(n[1]), axis},
                                       Symmetric{center(a), center(n[1]), axis}}));
    EXPECT_EQ(at(n[2]), (Entity{Circle{{-4, 1}, 2}, true, false}));  // construction kept, never fixed
    // Symmetric on the centres says nothing about size, so Equal is needed to tie the two radii
    // together.
    EXPECT_EQ(relations_naming(n[2]),
              (std::vector<Constraint>{Symmetric{center(c), center(n[2]), axis}, Equal{c, n[2]}}));
    EXPECT_EQ(geo<Point>(n[3]).pos, (Vec2{-5, -1}));
    EXPECT_EQ(geo<Ellipse>(n[4]), (Ellipse{{-2, 2}, {-3, 1}, 1}));
    // The centre and the major axis end fix the position, direction and length of the major axis.
    // The minor radius is copied as a value with no relation to hold it.
    EXPECT_EQ(relations_naming(n[4]),
              (std::vector<Constraint>{
                  Symmetric{center(e), center(n[4]), axis},
                  Symmetric{{e, PointRoleKind::MajorAxisEnd}, {n[4], PointRoleKind::MajorAxisEnd}, axis}}));
    // Only the points are reflected. The last value, 0.7, carries over unchanged.
    EXPECT_EQ(geo<Conic>(n[5]), (Conic{{-1, 0}, {-2, 3}, {-4, 0}, 0.7}));
    EXPECT_EQ(relations_naming(n[5]).size(), 3u);
    (void)p;
}

TEST_F(MirrorTest, SlantedAxisAndSplineControlPoints) {
    const SketchEntityId diagonal = add(line({0, 0}, {1, 1}));
    // Reflection in the line y = x swaps the coordinates, so (3, 1) becomes (1, 3), and (4, 4),
    // which lies on the axis, maps to itself.
    const SketchEntityId sp = add(spline({{1, 0}, {2, 0}, {3, 1}, {4, 4}, {0, 5}}));
    auto r = mirror_entities(s, {sp}, diagonal);
    ASSERT_TRUE(r.has_value());
    const SketchEntityId copy = r->new_entities.at(0);
    const std::vector<Vec2> want = {{0, 1}, {0, 2}, {1, 3}, {4, 4}, {5, 0}};
    // The size has to match before the loop below indexes the copy's control points.
    ASSERT_EQ(geo<Spline>(copy).control.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) expect_near(geo<Spline>(copy).control[i], want[i], 1e-12);
    const auto rels = relations_naming(copy);
    ASSERT_EQ(rels.size(), 5u);
    // Each control point is tied to the one with the same index, with the relations in index
    // order. A reflection does not reverse a spline as it does an arc.
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(rels[i],
                  (Constraint{Symmetric{{sp, PointRole::control(i)}, {copy, PointRole::control(i)}, diagonal}}));
}

TEST_F(MirrorTest, AxisInTheSelectionIsSkippedAndRepeatsAreCopiedAgain) {
    const SketchEntityId l = add(line({1, 1}, {3, 2}));
    auto r = mirror_entities(s, {axis, l, l}, axis);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->new_entities.size(), 2u);
    EXPECT_NE(r->new_entities[0], r->new_entities[1]);
    // Four entities are the axis, l and its two copies; four constraints are two Symmetric
    // relations for each copied line.
    EXPECT_EQ(s.entities.size(), 4u);
    EXPECT_EQ(s.constraints.size(), 4u);

    auto none = mirror_entities(s, {}, axis);
    // An empty selection is a success with nothing created, not a refusal.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->new_entities.empty());
}

TEST_F(MirrorTest, DegenerateAxisLeavesImagesOnTheirSources) {
    // A length of 1e-13 is too short to give a usable direction. The mirror still succeeds, and
    // the image lands exactly on its source.
    const SketchEntityId dot = add(line({1, 1}, {1, 1 + 1e-13}));
    const SketchEntityId p = add(point({3, 4}));
    auto r = mirror_entities(s, {p}, dot);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(geo<Point>(r->new_entities[0]).pos, (Vec2{3, 4}));
}

TEST_F(MirrorTest, RefusalsChangeNothing) {
    const SketchEntityId l = add(line({1, 1}, {3, 2}));
    const SketchEntityId t = add(text({0, 0}, 5));
    const SketchEntityId c = add(circle({0, 0}, 1));
    const SketchEntityId gone = SketchEntityId::new_id();
    struct Case {
        std::vector<SketchEntityId> ids;
        SketchEntityId axis;
        std::string message;
    };
    // In the last two cases a valid line comes before the bad id. The whole selection must be
    // checked before the first copy is added, or l's image would be left behind by the refusal.
    const std::vector<Case> cases = {
        {{l}, c, "mirror: axis must be a line"},
        {{l}, gone, "mirror: axis must be a line"},
        {{l, t}, axis, "mirror: text is not supported yet"},
        {{l, gone}, axis, "mirror: missing entity " + gone.to_string()},
    };
    // A copy of the complete sketch, so the comparison after each refusal covers relations and
    // other state as well as entities.
    const Sketch before = s;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        auto r = mirror_entities(s, k.ids, k.axis);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().to_string(), k.message);
        EXPECT_EQ(r.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(s, before);
    }
}

}  // namespace
}  // namespace cad::sketch
