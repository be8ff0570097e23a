// Shared decisions of the sketch's pointer work:
// - relation identity: unordered pairs (and the keys comparing them), the Control index counted
//   only for Control points, PointOnCircle and dimensions never the same; the pending list takes
//   a relation once;
// - whether a drag may start: a Point under the pointer is never the hit, the selection moves
//   when it holds the hit curve, the fully defined and fixed refusals;
// - the extend preview of the curve under the pointer;
// - the snap candidate chooser's order and its one-sided plane.
#include "sketch/pointer_rules.h"

#include <gtest/gtest.h>

#include "sketch/snap_choice.h"

#include "support/fixed_ids.h"

namespace cad {
namespace {

using cad::test::fixed_id;
using sketch::PointRef;
using sketch::PointRole;
using sketch::PointRoleKind;

TEST(SameRelation, IdentityTable) {
    const auto l1 = fixed_id<SketchEntityId>(1), l2 = fixed_id<SketchEntityId>(2), l3 = fixed_id<SketchEntityId>(3);
    const PointRef a{l1, PointRoleKind::Start}, b{l2, PointRoleKind::End};
    const PointRef c0{l3, PointRole::control(0)}, c1{l3, PointRole::control(1)};
    struct Case {
        const char* what;
        sketch::Constraint x, y;
        bool same;
    };
    // The last two rows compare a relation with an exact copy of itself and still expect false, so
    // same_relation is not plain equality and must not be replaced by it.
    const Case cases[] = {
        {"horizontal A-B is B-A", sketch::Horizontal{a, b}, sketch::Horizontal{b, a}, true},
        {"parallel L1-L2 is L2-L1", sketch::Parallel{l1, l2}, sketch::Parallel{l2, l1}, true},
        {"parallel is not perpendicular", sketch::Parallel{l1, l2}, sketch::Perpendicular{l1, l2}, false},
        {"control points differ by index", sketch::Coincident{a, c0}, sketch::Coincident{a, c1}, false},
        {"midpoint: same point and line", sketch::Midpoint{a, l2}, sketch::Midpoint{a, l2}, true},
        {"midpoint of another line", sketch::Midpoint{a, l2}, sketch::Midpoint{a, l3}, false},
        {"symmetric pair unordered", sketch::Symmetric{a, b, l3}, sketch::Symmetric{b, a, l3}, true},
        {"symmetric about another line", sketch::Symmetric{a, b, l3}, sketch::Symmetric{a, b, l1}, false},
        {"point on circle stands alone", sketch::PointOnCircle{a, l3}, sketch::PointOnCircle{a, l3}, false},
        {"dimensions are judged elsewhere", sketch::Distance{a, b, 5}, sketch::Distance{a, b, 5}, false},
    };
    for (const Case& t : cases) EXPECT_EQ(same_relation(t.x, t.y), t.same) << t.what;
}

TEST(RelationKeysEqual, SubjectsInEitherOrderOnTheSameThirdEntity) {
    const auto l1 = fixed_id<SketchEntityId>(1), l2 = fixed_id<SketchEntityId>(2), l3 = fixed_id<SketchEntityId>(3);
    // a_end shares its entity with a and differs only in role, which catches a comparison that
    // looks at entity ids alone.
    const PointRef a{l1, PointRoleKind::Start}, b{l2, PointRoleKind::End}, a_end{l1, PointRoleKind::End};
    struct Case {
        const char* what;
        RelationKey x, y;
        bool equal;
    };
    // Both pairings of the subjects have to be tried as a whole. In the last row each subject of
    // {a, a} occurs in {a, b}, so a test that merely looks up one side in the other would call
    // them equal.
    const Case cases[] = {
        {"same order", {a, b, {}}, {a, b, {}}, true},
        {"crosswise", {a, b, l3}, {b, a, l3}, true},
        {"another third entity", {a, b, l3}, {a, b, l1}, false},
        {"a third entity on one side only", {a, b, l3}, {a, b, {}}, false},
        {"another point of the same entity", {a, b, {}}, {a_end, b, {}}, false},
        {"the entity is not its point", {l1, b, {}}, {a, b, {}}, false},
        {"only one subject shared", {a, b, {}}, {a, a, {}}, false},
    };
    for (const Case& t : cases) EXPECT_EQ(relation_keys_equal(t.x, t.y), t.equal) << t.what;
}

TEST(PushUniqueRelation, OnceAcrossSketchAndPending) {
    sketch::Sketch s;
    const auto l1 = fixed_id<SketchEntityId>(1), l2 = fixed_id<SketchEntityId>(2);
    s.constraints[fixed_id<ConstraintId>(1)] = sketch::Parallel{l1, l2};
    std::vector<sketch::Constraint> pending;
    push_unique_relation(s, pending, sketch::Parallel{l2, l1});
    EXPECT_TRUE(pending.empty()) << "already in the sketch";
    push_unique_relation(s, pending, sketch::Perpendicular{l1, l2});
    // The sketch offers no match here, as it holds a Parallel only; this push is dropped because
    // pending already has the first Perpendicular with its lines swapped.
    push_unique_relation(s, pending, sketch::Perpendicular{l2, l1});
    EXPECT_EQ(pending.size(), 1u);
}

class DragCheck_ : public ::testing::Test {
protected:
    sketch::Sketch s;
    SketchEntityId a = fixed_id<SketchEntityId>(1), b = fixed_id<SketchEntityId>(2), dot = fixed_id<SketchEntityId>(3);
    void SetUp() override {
        s.entities[a] = {sketch::Line{{0, 0}, {10, 0}}};
        s.entities[b] = {sketch::Line{{0, 5}, {10, 5}}};
        s.entities[dot] = {sketch::Point{{5, 0}}};
    }
};

TEST_F(DragCheck_, WhatMovesAndWhy) {
    EXPECT_FALSE(sketch_drag_constraints(std::nullopt, 1.0, s, {}));
    EXPECT_FALSE(sketch_drag_constraints(Vec2{5, 2.5}, 1.0, s, {})) << "nothing under the pointer";
    // The pointer is at distance 0 from both a and dot. The hit a is not in the selection {b}, so
    // the selection is passed over and a moves alone.
    const auto single = sketch_drag_constraints(Vec2{5, 0}, 1.0, s, std::vector{b});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->drag_set, std::vector{a}) << "not the Point on top, and only the unselected curve";
    EXPECT_FALSE(single->message) << "never solved: free to move";
    EXPECT_EQ(sketch_drag_constraints(Vec2{5, 0}, 1.0, s, std::vector{b, a})->drag_set, (std::vector{b, a}));
    // A hit needs a distance strictly below the tolerance: a is exactly 1.0 away and b is 4.0.
    EXPECT_FALSE(sketch_drag_constraints(Vec2{5, 1.0}, 1.0, s, {})) << "a curve at exactly the tolerance";

    // A refusal still returns a result, with the reason in message; an empty optional means there
    // is no hit at all. The wording follows the size of the drag set: "this" for one curve,
    // "these" for two.
    s.solve_state.state = sketch::FullyConstrained{};
    EXPECT_EQ(sketch_drag_constraints(Vec2{5, 0}, 1.0, s, {})->message,
              "Fully defined \u2014 delete a relation or dimension to move this");
    EXPECT_EQ(sketch_drag_constraints(Vec2{5, 0}, 1.0, s, std::vector{a, b})->message,
              "Fully defined \u2014 delete a relation or dimension to move these");
    // The state is still FullyConstrained, so the fixed refusal has to win once both dragged
    // curves are fixed.
    s.entities[a].fixed = true;
    s.entities[b].fixed = true;
    EXPECT_EQ(sketch_drag_constraints(Vec2{5, 0}, 1.0, s, std::vector{a, b})->message,
              "This geometry is fixed and cannot be dragged");
    s.solve_state.state = sketch::UnderConstrained{2};
    // a stays fixed and is not listed as free; one curve of the drag set that can move is enough
    // to lift the refusal.
    s.solve_state.free_entities = {b};
    s.entities[b].fixed = false;
    EXPECT_FALSE(sketch_drag_constraints(Vec2{5, 0}, 1.0, s, std::vector{a, b})->message) << "b may still move";
}

// The extend preview takes the curve under the pointer, never the Point on it, and has nothing
// for a curve that cannot be extended or nothing at all under the pointer.
TEST_F(DragCheck_, ExtendPreviewOfTheCurveUnderThePointer) {
    // The wall crosses y = 0, the line that a lies on, at x = 20. b is parallel to a, so the wall
    // is the sole curve the extension can meet, and erasing it later leaves no target.
    const SketchEntityId wall = fixed_id<SketchEntityId>(4);
    s.entities[wall] = {sketch::Line{{20, -5}, {20, 10}}};
    const auto preview = sketch_extend_preview(s, Vec2{9, 0}, 1.0);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->entity, a);
    EXPECT_EQ(std::get<sketch::Line>(preview->extended).end, (Vec2{20, 0})) << "up to the wall";
    EXPECT_FALSE(sketch_extend_preview(s, Vec2{5, 2.5}, 1.0)) << "nothing under the pointer";
    s.entities.erase(wall);
    EXPECT_FALSE(sketch_extend_preview(s, Vec2{9, 0}, 1.0)) << "nothing to extend up to";
}

TEST(OfferSnapCandidate, PriorityDistanceThenScreenOrder) {
    // The cursor is at (100, 100) and the largest distance is 10. The offers at (103, 100), (97,
    // 100) and (100, 97) are all 3 away, so at equal priority only the screen order separates
    // them.
    SnapChooser chooser{100, 100, 10, std::nullopt, std::nullopt};
    offer_snap_candidate(chooser, 103, 100, {1, 0, 0}, 2, 7);
    offer_snap_candidate(chooser, 101, 100, {2, 0, 0}, 3, 8);
    EXPECT_EQ(chooser.best->kind, 7) << "a lower priority number wins over nearness";
    offer_snap_candidate(chooser, 97, 100, {3, 0, 0}, 2, 9);
    EXPECT_EQ(chooser.best->kind, 9) << "same priority and distance: the smaller x";
    offer_snap_candidate(chooser, 100, 97, {4, 0, 0}, 2, 10);
    EXPECT_EQ(chooser.best->kind, 9) << "same distance, larger x";
    // Priority 0 would beat the held candidate, so only the distance of exactly 10 can keep this
    // one out.
    offer_snap_candidate(chooser, 100, 110, {5, 0, 0}, 0, 11);
    EXPECT_EQ(chooser.best->kind, 9) << "at the largest distance: ignored";

    // The plane passes through the origin along x and y, so z is the height over it. Both offers
    // are about 1.4 from the cursor, well inside 10, which leaves the side test as the sole reason
    // to refuse one.
    SnapChooser above{0, 0, 10, SnapSide{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true}, std::nullopt};
    offer_snap_candidate(above, 1, 1, {0, 0, 1}, 0, 1);
    EXPECT_FALSE(above.best) << "above the plane while keeping below";
    offer_snap_candidate(above, 1, 1, {0, 0, 1e-8}, 0, 2);
    EXPECT_EQ(above.best->kind, 2) << "within 1e-7 counts as on it";
}

}  // namespace
}  // namespace cad
