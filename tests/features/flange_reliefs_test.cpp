#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "document/history.h"
#include "features/flange_reliefs.h"
#include "geometry/null_kernel.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;

GeometryRef edge_through(const FeatureId& owner, Vec3 midpoint, double length) {
    return GeometryRef{
        .owning_feature = owner, .kind = TopoKind::Edge, .hint = TopoHint{.point = midpoint, .measure = length}};
}

// A plate part planned on: the sketch outline is all the plan reads, so no kernel is needed.
struct Outline {
    NullKernel kernel;
    FeatureOutcomes results;
    Document part;
    FeatureId base;
    FeatureNode flange{.id = FeatureId::new_id(), .name = "Edge-Flange1", .def = EdgeFlange{}};

    explicit Outline(Vec2 a = {0, 0}, Vec2 b = {100, 50}) { base = test::add_base_flange(part, a, b); }

    std::expected<ReliefPlan, CadError> plan(const Vec3& p0, const Vec3& p1,
                                             FlangeRelief relief = FlangeRelief::FromSheet, Relief kind = Relief::Rect,
                                             std::optional<Vec3> hint = std::nullopt) const {
        const Vec3 mid = hint.value_or((p0 + p1) * 0.5);
        const FeatureBuildContext context{.target_body = std::nullopt,
                                          .kernel = const_cast<NullKernel&>(kernel),
                                          .document = part,
                                          .results = results};
        return flange_reliefs(context, flange, edge_through(base, mid, norm(p1 - p0)), p0, p1, norm(p1 - p0), relief,
                              kind);
    }
    // Another relieved flange already bending the side through `hint`.
    void bend_on(Vec3 hint, FlangeRelief relief = FlangeRelief::FromSheet) {
        const FeatureId other = insert_feature_node(part, "Edge-Flange0", EdgeFlange{.relief = relief});
        part.bends.push_back(BendRecord{.feature = other, .edge_ref = edge_through(base, hint, 1)});
    }
};

TEST(FlangeReliefs, BothFreeCornersOfTheSideGetATool) {
    const Outline o;
    auto plan = o.plan({0, 0, 2}, {100, 0, 2});
    ASSERT_TRUE(plan) << plan.error().to_string();
    ASSERT_EQ(plan->tools.size(), 2u);
    EXPECT_EQ(plan->near_extension, 0);
    EXPECT_EQ(plan->far_extension, 0);
    // Near corner first, at the edge's own end point, x along the side, y into the panel.
    const ReliefTool& near = plan->tools[0];
    EXPECT_EQ(near.plane, (Plane{{0, 0, 2}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(near.profile.plane, near.plane);
    ASSERT_EQ(near.profile.contours.size(), 1u);
    const auto& sides = near.profile.contours[0].segments;
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(*sides[1].as<CurveSeg::Line>(), (CurveSeg::Line{{2, 0}, {2, 2}}));  // w = 2 along, e = 2 deep
    EXPECT_EQ(plan->tools[1].plane, (Plane{{100, 0, 2}, {-1, 0, 0}, {0, 1, 0}}));

    // The edge given the other way round: the near corner follows p0.
    auto reversed = o.plan({100, 0, 2}, {0, 0, 2});
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->tools[0].plane.origin, (Vec3{100, 0, 2}));
}

TEST(FlangeReliefs, ACornerAnotherRelievedFlangeBendsIsExtendedInstead) {
    // The side x = 0 is bent already; a flange on 90 of the 100 mm of the front side loses the
    // relief at (0, 0) and grows toward it by min(e, 100 - 90) = 2.
    Outline o;
    o.bend_on({0, 25, 2});
    auto plan = o.plan({5, 0, 2}, {95, 0, 2}, FlangeRelief::FromSheet, Relief::Rect, Vec3{50, 0, 2});
    ASSERT_TRUE(plan) << plan.error().to_string();
    ASSERT_EQ(plan->tools.size(), 1u);
    EXPECT_EQ(plan->tools[0].plane.origin, (Vec3{95, 0, 2}));
    EXPECT_EQ(plan->near_extension, 2);
    EXPECT_EQ(plan->far_extension, 0);
    // Extensions do not depend on this flange's own relief; the full side leaves nothing to add.
    auto none = o.plan({5, 0, 2}, {95, 0, 2}, FlangeRelief::None, Relief::Rect, Vec3{50, 0, 2});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->tools.empty());
    EXPECT_EQ(none->near_extension, 2);
    auto full = o.plan({0, 0, 2}, {100, 0, 2});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->tools.size(), 1u);
    EXPECT_EQ(full->near_extension, 0);

    // Bends that do not occupy: a flange without reliefs, the flange's own records, a feature
    // that is gone.
    Outline quiet;
    quiet.bend_on({0, 25, 2}, FlangeRelief::None);
    quiet.part.bends.push_back(
        BendRecord{.feature = quiet.flange.id, .edge_ref = edge_through(quiet.base, {0, 25, 2}, 1)});
    quiet.part.bends.push_back(
        BendRecord{.feature = FeatureId::new_id(), .edge_ref = edge_through(quiet.base, {0, 25, 2}, 1)});
    EXPECT_EQ(quiet.plan({0, 0, 2}, {100, 0, 2})->tools.size(), 2u);
}

TEST(FlangeReliefs, EmptyPlansAndRefusals) {
    const Vec3 p0{0, 0, 2}, p1{100, 0, 2};
    auto expect_empty = [](const std::expected<ReliefPlan, CadError>& plan, const char* why) {
        ASSERT_TRUE(plan) << why << ": " << plan.error().to_string();
        EXPECT_EQ(*plan, ReliefPlan{}) << why;
    };
    {
        Outline o;
        o.part.sheet_params->relief_width_mm = 0;
        expect_empty(o.plan(p0, p1), "no width");
        o.part.sheet_params = test::sheet_params(2, 1, 0.44, Relief::Rect, 2, kNaN);
        expect_empty(o.plan(p0, p1), "NaN depth");
    }
    expect_empty(Outline().plan(p0, p1, FlangeRelief::FromSheet, Relief::Rect, Vec3{50, 2e-6, 2}), "off the outline");
    {
        // The first Base Flange serves even when suppressed.
        Outline o;
        o.part.features.front().suppressed = true;
        EXPECT_EQ(o.plan(p0, p1)->tools.size(), 2u);
    }
    {
        // A sheet with no Base Flange (a converted solid): refused with reliefs, nothing to do
        // without them.
        Outline o;
        o.part.features.clear();
        EXPECT_EQ(o.plan(p0, p1).error(), CadError::feature(o.flange.id, "edge flange relief requires a base flange"));
        expect_empty(o.plan(p0, p1, FlangeRelief::None), "converted sheet without reliefs");
        o.part.sketches.clear();
        o.part.features.push_back(
            FeatureNode{.id = FeatureId::new_id(), .name = "B", .def = BaseFlange{.sketch = SketchId::new_id()}});
        EXPECT_EQ(o.plan(p0, p1).error(), CadError::feature(o.flange.id, "edge flange relief base sketch is missing"));
        o.part.sheet_params.reset();
        EXPECT_EQ(
            o.plan(p0, p1).error(),
            CadError::feature(o.flange.id, "edge flange relief requires sheet params; use Set Sheet Params first"));
    }
    {
        Outline o({0, 0}, {10, 10});
        o.part.sheet_params->relief_width_mm = 6;
        EXPECT_EQ(o.plan({0, 0, 2}, {10, 0, 2}).error(),
                  CadError::feature(o.flange.id, "total relief width must be less than bend edge length"));
    }
    {
        Outline o({0, 0}, {100, 2});
        EXPECT_EQ(o.plan(p0, p1).error(),
                  CadError::feature(o.flange.id, "relief depth must be less than inward panel extent"));
    }
}

TEST(FlangeReliefs, AClockwiseOutlineReliefsIntoThePanelToo) {
    Outline o;
    o.part.features.clear();
    const SketchId cw = test::add_top_sketch(o.part, {{0, 0}, {0, 50}, {100, 50}, {100, 0}, {0, 0}});
    insert_feature_node(o.part, "Base-Flange1", BaseFlange{.sketch = cw});
    auto plan = o.plan({0, 0, 2}, {100, 0, 2});
    ASSERT_TRUE(plan) << plan.error().to_string();
    ASSERT_EQ(plan->tools.size(), 2u);
    EXPECT_EQ(plan->tools[0].plane.y_axis, (Vec3{0, 1, 0}));
}

TEST(FlangeReliefs, ReliefProfilesAndOutlineHelpers) {
    const Plane top{};
    auto obround = relief_profile(top, {1, 1, 0}, {0, 2}, {-3, 0}, 3, 2, Relief::Obround);
    ASSERT_TRUE(obround);
    EXPECT_EQ(obround->plane, (Plane{{1, 1, 0}, {0, 1, 0}, {-1, 0, 0}}));
    // w = 3, e = 2: no straight bit up the far side, the rounded corner, then back along the top.
    const auto& segs = obround->profile.contours.at(0).segments;
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(*segs[1].as<CurveSeg::Arc>(), (CurveSeg::Arc{{1, 0}, {3, 0}, {1, 2}}));
    EXPECT_EQ(*segs[2].as<CurveSeg::Line>(), (CurveSeg::Line{{1, 2}, {0, 2}}));
    auto tear = relief_profile(top, {0, 0, 0}, {1, 0}, {0, 1}, 2, 4, Relief::Tear);
    ASSERT_TRUE(tear);
    ASSERT_EQ(tear->profile.contours.size(), 2u);
    EXPECT_EQ(*tear->profile.contours[1].segments.at(0).as<CurveSeg::Circle>(), (CurveSeg::Circle{{1, 3}, 1}));
    for (auto [w, e] : {std::pair{0.0, 1.0}, {1.0, kNaN}, {-1.0, 1.0}})
        EXPECT_EQ(relief_profile(top, {}, {1, 0}, {0, 1}, w, e, Relief::Rect).error(),
                  CadError::other("relief width and depth must be finite and positive"));

    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(polygon_signed_area(square), 100);
    EXPECT_EQ(polygon_signed_area(std::vector<Vec2>(square.rbegin(), square.rend())), -100);
    EXPECT_EQ(polygon_signed_area({}), 0);
    EXPECT_EQ(nearest_outline_segment(square, {5, 1e-6}), 0u);
    EXPECT_EQ(nearest_outline_segment(square, {5, 2e-6}), std::nullopt);
    EXPECT_EQ(nearest_outline_segment(square, {10, 0}), 0u);  // a corner: the lower side wins
    EXPECT_EQ(nearest_outline_segment(square, {0, 5}), 3u);   // the closing side
    const std::vector<Vec2> repeated{{0, 0}, {0, 0}, {4, 0}};
    EXPECT_EQ(nearest_outline_segment(repeated, {0, 0}), 0u);  // a zero side counts as its start
}

}  // namespace
}  // namespace cad
