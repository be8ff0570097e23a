/*
 * Develops a flange bent off the tip of another flange's wall and checks the wall frame that
 * results, both in the flat and in the part. Tests start from one valid chain of base flange,
 * parent wall frame, child flange and bend record, alter what the case is about and run the
 * development again. The sizes are small enough to follow by hand from parent to child. Refusals
 * are compared by their whole message, so a case also fixes which check answered first.
 */
#include "sheet_metal/flat_pattern_flanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;

using cad::test::kNaN;

// The tolerance of 1e-12 leaves room for rounding and nothing more.
void expect_near(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "component " << i;
}

// A base flange, a 90 degree parent flange on it and a child flange picked on the parent's tip.
// The parent stands on the base edge x = 0 (along y), its wall rising along +z: with R' = 1,
// T = 2, no setback and a 20 mm wall, its inner tip line runs 1 mm out and 21 mm up, the outer
// one 2 mm further out.
struct Chain {
    Document doc;
    // The feature list holds its own copy of this definition, taken in the constructor. Cases
    // change this member afterwards, and that works because develop() passes it as the definition
    // to unfold; the copy in the document keeps the first values.
    EdgeFlange child;
    BendRecord record;
    std::vector<WallFrame> frames;

    Chain() {
        doc.features.push_back(FeatureNode{fixed_id<FeatureId>(1), "Base", BaseFlange{}});
        doc.features.push_back(FeatureNode{fixed_id<FeatureId>(2), "Parent", EdgeFlange{}});
        child.angle_deg = 90;
        child.length_mm = 10;
        child.position = EdgeFlangePosition::BendOutside;
        child.length_reference = FlangeLengthReference::StraightWall;
        doc.features.push_back(FeatureNode{fixed_id<FeatureId>(3), "Tip flange", child});

        record.feature = fixed_id<FeatureId>(3);
        record.edge_ref.owning_feature = fixed_id<FeatureId>(2);
        record.edge_ref.kind = TopoKind::Edge;
        // The point lies on the parent's inner tip line: x = R' * sin 90 = 1 and z = R' * (1 - cos
        // 90) + 20 = 21. With y = 5 it is off the middle of the parent's edge, so the new frame's
        // origin differs from the parent's along the edge too.
        record.edge_ref.hint.point = {1, 5, 21};
        record.edge_ref.hint.direction = Vec3{0, 1, 0};
        record.edge_ref.hint.measure = 20;
        // The record must repeat the flange's own angle, here 90 degrees in radians. A case that
        // changes one without the other is refused as stale.
        record.angle = std::numbers::pi / 2;
        record.radius = 1;
        record.k_factor = 0.44;

        WallFrame parent;
        parent.flat_origin = {10, 0};
        parent.flat_along = {0, 1};
        parent.flat_out = {1, 0};
        parent.span_start = -25;
        parent.span_end = 25;
        // This is a position in the feature list, not an id: the parent has id 2 but index 1. It
        // must be lower than the child's index, 2.
        parent.owner_index = 1;
        parent.origin = {0, 0, 0};
        parent.edge_dir = {0, 1, 0};
        parent.out_dir = {1, 0, 0};
        parent.normal = {0, 0, 1};
        parent.up = {0, 0, 1};
        parent.bend_allowance = 2.5;
        parent.sin_angle = 1;
        parent.cos_angle = 0;
        parent.radius_mm = 1;
        parent.wall_length = 20;
        parent.setback = 0;
        parent.can_carry = true;
        frames.push_back(parent);
    }

    // The definition is a parameter so that a test can pair the same feature node with another
    // kind of definition. The index is the child's place in the feature list, 2.0 is the sheet
    // thickness T and 3.0 the child's own bend allowance, distinct from the parent's 2.5 so that a
    // mix-up would show.
    std::expected<WallFrame, CadError> develop(const FeatureDef& def, std::size_t index = 2) const {
        return develop_edge_flange(EdgeFlangeDevelopment{doc, doc.features[2], def, record, frames, index, 2.0, 3.0});
    }
    std::expected<WallFrame, CadError> develop() const { return develop(child); }
};

std::string refusal(std::string_view why) {
    return "flat pattern not supported: flange-on-flange 'Tip flange' " + std::string(why);
}

TEST(FlangeOnFlange, ContinuesTheParentWallInTheFlatAndInThePart) {
    const Chain chain;
    const auto frame = chain.develop();
    ASSERT_TRUE(frame.has_value()) << frame.error().text();
    // The new bend starts on the parent's tip line in the flat: 5 along, 20 + 2.5 - 0 out.
    EXPECT_NEAR(frame->flat_origin[0], 32.5, 1e-12);
    EXPECT_NEAR(frame->flat_origin[1], 5, 1e-12);
    EXPECT_EQ(frame->flat_along, (Vec2{0, 1}));
    EXPECT_EQ(frame->flat_out, (Vec2{1, 0}));
    // The span is measured from the hint point, with half of the 20 mm edge length to each side.
    // Seen from the parent's origin it covers -5 to 15, well within -25 to 25.
    EXPECT_EQ(frame->span_start, -10);
    EXPECT_EQ(frame->span_end, 10);
    EXPECT_EQ(frame->owner_index, 2u);
    expect_near(frame->edge_dir, {0, 1, 0});
    expect_near(frame->out_dir, {0, 0, 1});  // up the parent's wall
    // The top side turns with the sheet: through the parent's 90 degree bend, +z becomes -x, which
    // is the inner face of the wall.
    expect_near(frame->up, {-1, 0, 0});
    EXPECT_EQ(frame->bend_allowance, 3);
    EXPECT_NEAR(frame->sin_angle, 1, 1e-15);
    EXPECT_NEAR(frame->cos_angle, 0, 1e-15);
    EXPECT_EQ(frame->radius_mm, 1);
    EXPECT_EQ(frame->wall_length, 10);
    EXPECT_EQ(frame->setback, 0);
    EXPECT_TRUE(frame->can_carry);
}

TEST(FlangeOnFlange, FaceAndReverseChooseTheSide) {
    struct Case {
        Vec3 hint;
        bool reverse;
        Vec3 origin;
        Vec3 normal;
        bool down;
    };
    // The wall fills x = 1 to x = 3, so its inner face looks toward -x and its outer face toward
    // +x. Reversing moves the origin to the opposite face and takes that face's normal. The frame
    // is down when the normal points against the top side, -x: x = 1 reversed gives x = 3, +x and
    // down.
    const std::vector<Case> cases{
        {{1, 5, 21}, false, {1, 5, 21}, {-1, 0, 0}, false},  // inner face
        {{1, 5, 21}, true, {3, 5, 21}, {1, 0, 0}, true},
        {{3, 5, 21}, false, {3, 5, 21}, {1, 0, 0}, true},  // outer face
        {{3, 5, 21}, true, {1, 5, 21}, {-1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.hint[0] << (c.reverse ? " reversed" : ""));
        Chain chain;
        chain.record.edge_ref.hint.point = c.hint;
        chain.child.options.reverse_direction = c.reverse;
        const auto frame = chain.develop();
        ASSERT_TRUE(frame.has_value()) << frame.error().text();
        expect_near(frame->origin, c.origin);
        expect_near(frame->normal, c.normal);
        EXPECT_EQ(frame->down, c.down);
    }
}

TEST(FlangeOnFlange, WhichParentsCarryTheEdge) {
    // Whatever rules a parent out, the message is the same, so the case name is what tells the
    // reasons apart.
    const std::string no_parent = refusal("does not lie on the free tip edge of an earlier developed edge flange");
    struct Case {
        std::string name;
        void (*change)(Chain&);
        bool found;
    };
    // The hint is centred at 5 and the parent's span ends at 25, so a 40 mm edge just fits. A
    // measure of 40 + 1e-6 passes the end by 5e-7, which is tolerated; 40.02 passes it by 0.01,
    // which is not.
    const std::vector<Case> cases{
        {"span inside by 1e-6", [](Chain& c) { c.record.edge_ref.hint.measure = 40 + 1e-6; }, true},
        {"span pokes out 0.01", [](Chain& c) { c.record.edge_ref.hint.measure = 40.02; }, false},
        {"point off the tip",
         [](Chain& c) {
             // Halfway through the thickness, on neither the inner tip line (x = 1) nor the outer
             // one (x = 3).
             c.record.edge_ref.hint.point = {2, 5, 21};
         },
         false},
        {"point a hair off the tip",
         [](Chain& c) {
             c.record.edge_ref.hint.point = {1, 5, 21 + 5e-7};
         },
         true},
        {"no hint direction", [](Chain& c) { c.record.edge_ref.hint.direction.reset(); }, true},
        {"direction reversed",
         [](Chain& c) {
             // Neither sign nor length matters, only the line the direction lies along.
             c.record.edge_ref.hint.direction = Vec3{0, -3, 0};
         },
         true},
        {"direction across the edge",
         [](Chain& c) {
             c.record.edge_ref.hint.direction = Vec3{0, 1, 0.01};
         },
         false},
        {"degenerate direction",
         [](Chain& c) {
             // Parallel to the edge, but too short to count as a direction.
             c.record.edge_ref.hint.direction = Vec3{0, 1e-7, 0};
         },
         false},
        {"parent cannot carry", [](Chain& c) { c.frames[0].can_carry = false; }, false},
        {"parent not earlier", [](Chain& c) { c.frames[0].owner_index = 2; }, false},
        // The edge's owner (the base, index 0) comes before the parent.
        {"edge owned before the parent", [](Chain& c) { c.record.edge_ref.owning_feature = fixed_id<FeatureId>(1); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        c.change(chain);
        const auto frame = chain.develop();
        if (c.found) {
            EXPECT_TRUE(frame.has_value()) << frame.error().text();
        } else {
            ASSERT_FALSE(frame.has_value());
            EXPECT_EQ(frame.error().text(), no_parent);
        }
    }
}

TEST(FlangeOnFlange, SeveralParentsMustAgree) {
    Chain same;
    // An exact duplicate leads to the same child frame, so there is nothing to choose between and
    // the result equals that of a single parent.
    same.frames.push_back(same.frames[0]);
    const auto one = same.develop();
    ASSERT_TRUE(one.has_value()) << one.error().text();
    EXPECT_EQ(*one, *Chain().develop());

    // The same tip seen from a parent whose top side is the other way round.
    Chain different;
    different.frames.push_back(different.frames[0]);
    // Both parents now fit the edge but disagree on the child's top side, and the development
    // refuses instead of taking the first.
    different.frames[1].up = {0, 0, -1};
    EXPECT_EQ(different.develop().error().text(), refusal("matches more than one parent wall frame"));

    // A parent with an undecidable top side leaves the chain's top side undecided.
    Chain unknown;
    // NaN carries through to the child's top side without a refusal. The same hint gives down =
    // false when the top side is known, so down = true here is the result for an undecided side.
    unknown.frames[0].up = {kNaN, 0, 0};
    const auto frame = unknown.develop();
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(std::isnan(frame->up[0]));
    EXPECT_TRUE(frame->down);
}

TEST(FlangeOnFlange, WhatTheNewFrameCanCarry) {
    struct Case {
        double angle_deg;
        double length_mm;
        bool can_carry;
    };
    // T = 2: the wall must be longer than T + 1e-6 and the angle strictly between 0 and 180.
    const std::vector<Case> cases{
        {90, 10, true}, {90, 2.0000005, false}, {90, 2.00001, true}, {179.9999995, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle_deg << " " << c.length_mm);
        Chain chain;
        chain.child.angle_deg = c.angle_deg;
        chain.child.length_mm = c.length_mm;
        // Keeps the record in step with the changed angle, otherwise the case would end in the
        // stale refusal.
        chain.record.angle = c.angle_deg * std::numbers::pi / 180;
        const auto frame = chain.develop();
        ASSERT_TRUE(frame.has_value()) << frame.error().text();
        EXPECT_EQ(frame->can_carry, c.can_carry);
    }
}

TEST(FlangeOnFlange, RefusalsInOrder) {
    struct Case {
        std::string why;
        void (*change)(Chain&);
    };
    const std::string stale = "has bend data that no longer matches its feature";
    const std::string bad_ref = "has an invalid edge reference";
    // A 2e-6 radian difference in angle is already stale, and so are a NaN angle and a zero
    // length, although the record itself is untouched in those two.
    const std::vector<Case> cases{
        {stale, [](Chain& c) { c.record.angle += 2e-6; }},
        {stale, [](Chain& c) { c.child.angle_deg = kNaN; }},
        {stale, [](Chain& c) { c.child.length_mm = 0; }},
        {"Flange length must be greater than 3.000 mm: measured from the outer virtual sharp, the bend alone takes "
         "that much",
         [](Chain& c) {
             // From the outer virtual sharp the bend uses up (R' + T) * tan(45 deg) = (1 + 2) * 1
             // = 3 mm, so a 2 mm length leaves no wall.
             c.child.length_reference = FlangeLengthReference::OuterVirtualSharp;
             c.child.length_mm = 2;
         }},
        {"references a missing topology owner",
         [](Chain& c) { c.record.edge_ref.owning_feature = fixed_id<FeatureId>(9); }},
        {bad_ref, [](Chain& c) { c.record.edge_ref.kind = TopoKind::Face; }},
        {bad_ref, [](Chain& c) { c.record.edge_ref.hint.point[2] = kNaN; }},
        {bad_ref, [](Chain& c) { c.record.edge_ref.hint.measure = 0; }},
        // The stale angle is told before the missing owner.
        {stale,
         [](Chain& c) {
             c.record.angle = 1;
             c.record.edge_ref.owning_feature = fixed_id<FeatureId>(9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Chain chain;
        c.change(chain);
        const auto frame = chain.develop();
        ASSERT_FALSE(frame.has_value());
        EXPECT_EQ(frame.error().text(), refusal(c.why));
    }
    // The feature's name still appears in the message because it comes from the node, not from the
    // definition passed in.
    EXPECT_EQ(Chain().develop(Hem{}).error().text(), refusal("is not an edge flange"));
}

}  // namespace
}  // namespace cad
