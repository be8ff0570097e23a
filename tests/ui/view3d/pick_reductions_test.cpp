// The folds to one candidate: the sketch entity point nearest the cursor (strictly within the
// radius, entities without the point passed over, the earlier of equal candidates kept, the
// caller's tag carried) and the best-scored item (the later of equal scores, NaN above all).
#include "ui/view3d/pick_reductions.h"

#include <gtest/gtest.h>

#include <limits>

#include "sketch/edit.h"

namespace cad::ui {
namespace {

TEST(CollectEntityPoints, NearestPointOfTheRoleWithinTheRadius) {
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId far = sketch::add_entity(s, {sketch::Line{{0, 0}, {10, 0}}});
    const SketchEntityId near = sketch::add_entity(s, {sketch::Line{{0, 0}, {3, 4.5}}});
    const SketchEntityId tie = sketch::add_entity(s, {sketch::Line{{9, 9}, {3, 3.5}}});
    const SketchEntityId circle = sketch::add_entity(s, {sketch::Circle{{3, 4}, 1}});  // no end point
    const UuidBytes tag = SketchId::new_id().bytes();
    const Vec2 cursor{3, 4};

    const std::vector<SketchEntityId> order{circle, far, near, tie, SketchEntityId::new_id()};
    const EntityPointCandidate best =
        collect_entity_points(order, s, sketch::PointRoleKind::End, cursor, 1.0, tag, EntityPointCandidate{});
    ASSERT_TRUE(best.entity);
    EXPECT_EQ(*best.entity, near) << "the earlier of two points half a unit away";
    EXPECT_DOUBLE_EQ(best.distance, 0.5);
    EXPECT_EQ(best.tag, tag);

    EXPECT_FALSE(collect_entity_points(order, s, sketch::PointRoleKind::End, cursor, 0.5, tag, {}).entity)
        << "exactly at the radius is outside";
    const EntityPointCandidate kept{0.25, far, {}};
    EXPECT_EQ(collect_entity_points(order, s, sketch::PointRoleKind::End, cursor, 1.0, tag, kept), kept)
        << "a nearer running best stays";
}

TEST(HighestScoredItem, LargestScoreAndTheLaterOnATie) {
    const UuidBytes a = SketchId::new_id().bytes(), b = SketchId::new_id().bytes(), c = SketchId::new_id().bytes();
    const std::vector<ScoredItem> items{{a, 2.0}, {b, 5.0}, {c, 5.0}};
    EXPECT_EQ(highest_scored_item(items, {}).id, c);
    EXPECT_EQ(highest_scored_item({}, ScoredItem{a, 1.0}).id, a);
    const std::vector<ScoredItem> with_nan{{a, std::numeric_limits<double>::quiet_NaN()}, {b, 9.0}};
    EXPECT_EQ(highest_scored_item(with_nan, {}).id, a) << "NaN orders above every number";
}

}  // namespace
}  // namespace cad::ui
