#include "drawing/hole_feature_callouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "document/history.h"
#include "document/hole_callouts.h"
#include "drawing/drawing_geometry.h"
#include "drawing/hole_callout_placement.h"

namespace cad {
namespace {

using O = StandardViewOrientation;
using namespace hole_kind;

void expect_near(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "coordinate " << i;
}

// ---- requests from the Hole features ----

class HoleFeatureRequests : public ::testing::Test {
protected:
    Document doc;
    PlaneResolution planes{.outcome = [](const FeatureId&) { return std::optional<PlaneRefOutcome>{}; }};

    SketchId sketch_on(PlaneRef plane, std::vector<Vec2> points, std::vector<Vec2> construction = {}) {
        SketchNode node{.plane = std::move(plane)};
        for (const Vec2& p : points)
            node.sketch.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{p}});
        for (const Vec2& p : construction)
            node.sketch.entities.emplace(SketchEntityId::new_id(),
                                         sketch::Entity{.geo = sketch::Point{p}, .construction = true});
        const SketchId id = SketchId::new_id();
        doc.sketches.emplace(id, std::move(node));
        return id;
    }
    static PlaneRef reference(RefPlane p) { return plane_ref::Reference{p}; }
};

TEST_F(HoleFeatureRequests, OnePerPositionInFeatureOrderThenByXAndY) {
    const SketchId top = sketch_on(reference(RefPlane::XY), {{30, 5}, {10, 15}, {10, 5}}, {{0, 0}});
    const SketchId front = sketch_on(reference(RefPlane::XZ), {{20, 5}, {5, 5}});
    const FeatureId first = insert_feature_node(doc, "Hole1", Hole{.sketch = top, .kind = Through{6.6}});
    insert_feature_node(doc, "Hole2", Hole{.sketch = top, .kind = Through{3}});
    doc.features.back().suppressed = true;
    insert_feature_node(doc, "Hole3", Hole{.sketch = SketchId::new_id(), .kind = Through{3}});
    const SketchId on_face = sketch_on(plane_ref::Face{GeometryRef{.owning_feature = FeatureId::new_id()}}, {{1, 1}});
    insert_feature_node(doc, "Hole4", Hole{.sketch = on_face, .kind = Through{3}});
    const FeatureId second = insert_feature_node(
        doc, "Hole5", Hole{.sketch = front, .kind = Counterbore{.diameter = 6.6, .cb_diameter = 11, .cb_depth = 6.5}});

    const std::vector<HoleCalloutRequest> requests = collect_hole_feature_callouts(doc, planes);
    ASSERT_EQ(requests.size(), 5u);
    const Vec3 centres[] = {{10, 5, 0}, {10, 15, 0}, {30, 5, 0}, {5, 0, 5}, {20, 0, 5}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        expect_near(requests[i].centre, centres[i]);
        EXPECT_EQ(requests[i].feature, i < 3 ? first : second);
        EXPECT_FALSE(requests[i].slot);
    }
    // Drilled into the sketch plane, against its normal.
    expect_near(requests[0].axis, {0, 0, -1});
    expect_near(requests[3].axis, {0, 1, 0});
    EXPECT_EQ(requests[0].text, "Ø6.600 THRU");
    EXPECT_EQ(requests[3].text, hole_callout_text(Counterbore{.diameter = 6.6, .cb_diameter = 11, .cb_depth = 6.5}));
    EXPECT_DOUBLE_EQ(requests[0].radius, 3.3);
    EXPECT_DOUBLE_EQ(requests[3].radius, 5.5);
}

TEST_F(HoleFeatureRequests, TheOutlineRadiusOfEachHoleForm) {
    const SketchId s = sketch_on(reference(RefPlane::YZ), {{0, 0}});
    const std::pair<HoleKind, double> forms[] = {
        {UpToNext{.diameter = 4, .recess = hole_recess::Counterbore{.diameter = 10, .depth = 2}}, 5},
        {UpToNext{.diameter = 4}, 2},
        {Through{6}, 3},
        {Blind{4, 8}, 2},
        {Counterbore{.diameter = 5, .cb_diameter = 11}, 5.5},
        {Countersink{.diameter = 5, .cs_diameter = 12, .cs_angle = 90}, 6},
        {Tapped{.tap_drill = 5}, 2.5},
        {Slot{.width = 6, .length = 20}, 3},
        {Slot{.width = 6, .length = 20, .recess = hole_recess::Countersink{.diameter = 9, .angle = 90}}, 4.5},
    };
    for (const auto& [kind, radius] : forms) insert_feature_node(doc, "Hole", Hole{.sketch = s, .kind = kind});
    const auto requests = collect_hole_feature_callouts(doc, planes);
    ASSERT_EQ(requests.size(), std::size(forms));
    for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_DOUBLE_EQ(requests[i].radius, forms[i].second) << i;
    expect_near(requests[0].axis, {-1, 0, 0});
}

TEST_F(HoleFeatureRequests, ASlotRunsAtItsAngleInTheSketchPlane) {
    const SketchId s = sketch_on(reference(RefPlane::XZ), {{0, 0}});
    insert_feature_node(doc, "Slot",
                        Hole{.sketch = s, .kind = Slot{.width = 4, .length = 12, .angle = std::numbers::pi / 2}});
    const auto requests = collect_hole_feature_callouts(doc, planes);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].slot);
    expect_near(requests[0].slot_direction, {0, 0, 1});  // the XZ plane's y axis is the model z
    EXPECT_DOUBLE_EQ(requests[0].slot_half_length, 6);
}

// ---- placement on the standard views ----

ViewEdge rectangle(Point2 lo, Point2 hi) { return ViewEdge{{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, lo}, true}; }

// A 40 x 20 x 10 block at scale 1 under eye frames: the top view shows x, y at (100, 200), the
// front view x, z at (100, 100), the right view y, z at (200, 100).
struct BlockSheet {
    std::vector<DrawingView> views;
    StandardViews standard;

    BlockSheet() {
        views = {DrawingView{.id = 1, .name = "Top", .edges = {rectangle({100, 200}, {140, 220})}},
                 DrawingView{.id = 2, .name = "Front", .edges = {rectangle({100, 100}, {140, 110})}},
                 DrawingView{.id = 3, .name = "Right", .edges = {rectangle({200, 100}, {220, 110})}}};
        standard.frames = ViewFrames::Eye;
        standard.views = {{O::Top, 1}, {O::Front, 2}, {O::Right, 3}};
        standard.model_min = {{O::Top, {0, 0}}, {O::Front, {0, 0}}, {O::Right, {0, 0}}};
    }
};

HoleCalloutRequest hole_at(Vec3 centre, Vec3 axis, double radius = 1, std::string text = "Ø2 THRU") {
    return {.text = std::move(text), .feature = FeatureId::new_id(), .centre = centre, .axis = axis, .radius = radius};
}

const drawing_annotation::HoleCallout& as_callout(const DrawingAnnotation& a) {
    return std::get<drawing_annotation::HoleCallout>(a);
}

std::vector<DrawingAnnotation> placed(const BlockSheet& sheet, std::span<const HoleCalloutRequest> requests,
                                      HoleCalloutMode mode, std::span<const SheetSegment> obstacles = {}) {
    auto out = place_hole_feature_callouts(sheet.views, sheet.standard, requests, 1, mode, obstacles);
    EXPECT_TRUE(out);
    return out.value_or(std::vector<DrawingAnnotation>{});
}

TEST(HoleFeatureCalloutPlacement, EachHoleGoesOnTheViewThatSeesItEndOn) {
    const BlockSheet sheet;
    const std::vector<HoleCalloutRequest> requests{
        hole_at({10, 0, 5}, {0, 1, 0}),                                             // front
        hole_at({20, 10, 10}, {0, 0, -1}),                                          // top
        hole_at({40, 5, 5}, {-1, 0, 0}),                                            // right
        hole_at({10, 10, 10}, {0, 0, 1}),                                           // top, drilled from below
        hole_at({5, 5, 5}, {std::numbers::sqrt2 / 2, std::numbers::sqrt2 / 2, 0}),  // no view sees it end-on
    };
    for (HoleCalloutMode mode : {HoleCalloutMode::RowsAbove, HoleCalloutMode::Free}) {
        const auto out = placed(sheet, requests, mode);
        ASSERT_EQ(out.size(), 4u);
        // The anchors are on the holes' outlines in their views, view by view in the row layouts.
        std::vector<std::pair<FeatureId, Point2>> centres{{requests[1].feature, {120, 210}},
                                                          {requests[3].feature, {110, 210}},
                                                          {requests[0].feature, {110, 105}},
                                                          {requests[2].feature, {205, 105}}};
        for (const auto& [feature, centre] : centres) {
            const auto found = std::find_if(
                out.begin(), out.end(), [&](const DrawingAnnotation& a) { return as_callout(a).feature == feature; });
            ASSERT_NE(found, out.end());
            const DrawingPoint anchor = as_callout(*found).anchor;
            EXPECT_NEAR(std::hypot(anchor.x - centre.x, anchor.y - centre.y), 1, 1e-9);
        }
    }
}

TEST(HoleFeatureCalloutPlacement, RowsStackAboveOrBelowTheViewLeftmostFarthest) {
    const BlockSheet sheet;
    const std::vector<HoleCalloutRequest> requests{hole_at({30, 10, 10}, {0, 0, -1}), hole_at({10, 10, 10}, {0, 0, -1}),
                                                   hole_at({20, 5, 10}, {0, 0, -1}, 2)};
    const double h = 2.5;
    const auto above = placed(sheet, requests, HoleCalloutMode::RowsAbove);
    const auto below = placed(sheet, requests, HoleCalloutMode::RowsBelow);
    ASSERT_EQ(above.size(), 3u);
    ASSERT_EQ(below.size(), 3u);
    // Left to right: rows 2, 1, 0; 6 above the view's top at 220 and 4.5 apart, the text 1.5 plus
    // half the radius right of the centre.
    const double xs[] = {110 + 0.5 + 1.5, 120 + 1 + 1.5, 130 + 0.5 + 1.5};
    const double ys_above[] = {226 + 9, 226 + 4.5, 226};
    const double ys_below[] = {200 - 6 - h - 9, 200 - 6 - h - 4.5, 200 - 6 - h};
    const FeatureId order[] = {requests[1].feature, requests[2].feature, requests[0].feature};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(as_callout(above[i]).feature, order[i]);
        EXPECT_NEAR(as_callout(above[i]).position.x, xs[i], 1e-9);
        EXPECT_NEAR(as_callout(above[i]).position.y, ys_above[i], 1e-9);
        EXPECT_NEAR(as_callout(below[i]).position.x, xs[i], 1e-9);
        EXPECT_NEAR(as_callout(below[i]).position.y, ys_below[i], 1e-9);
    }
    // The leader points at the text's corner from the hole's outline.
    const auto& first = as_callout(above[0]);
    const double ex = first.position.x - 110, ey = first.position.y - 210;
    const double n = std::hypot(ex, ey);
    EXPECT_NEAR(first.anchor.x, 110 + ex / n, 1e-9);
    EXPECT_NEAR(first.anchor.y, 210 + ey / n, 1e-9);
}

TEST(HoleFeatureCalloutPlacement, ASlotsLeaderStartsOnItsOutline) {
    const BlockSheet sheet;
    HoleCalloutRequest slot = hole_at({20, 10, 10}, {0, 0, -1});
    slot.slot = true;
    slot.slot_direction = {1, 0, 0};
    slot.slot_half_length = 5;
    const auto out = placed(sheet, std::vector{slot}, HoleCalloutMode::RowsAbove);
    ASSERT_EQ(out.size(), 1u);
    const DrawingPoint a = as_callout(out[0]).anchor;
    // Within the straight part of the slot, the outline is 1 above the slot's centre line.
    EXPECT_GT(a.x, 120);
    EXPECT_LT(a.x, 125);
    EXPECT_NEAR(a.y, 211, 1e-9);
}

TEST(HoleFeatureCalloutPlacement, RowPassesFailOnACollisionAndTheFreeOneNever) {
    BlockSheet sheet;
    const std::vector<HoleCalloutRequest> requests{hole_at({10, 10, 10}, {0, 0, -1}),
                                                   hole_at({30, 10, 10}, {0, 0, -1})};
    const auto pass = [&](HoleCalloutMode mode, std::span<const SheetSegment> obstacles = {}) {
        return place_hole_feature_callouts(sheet.views, sheet.standard, requests, 1, mode, obstacles);
    };

    // A line across the row above the view stops the first pass but not the second.
    const std::vector<SheetSegment> across_the_row{{{90, 227}, {160, 227}}};
    EXPECT_FALSE(pass(HoleCalloutMode::RowsAbove, across_the_row));
    EXPECT_TRUE(pass(HoleCalloutMode::RowsBelow, across_the_row));
    const auto free = pass(HoleCalloutMode::Free, across_the_row);
    ASSERT_TRUE(free);
    EXPECT_EQ(free->size(), 2u);

    // So does another view in the way of the rows below.
    sheet.views.push_back(DrawingView{.id = 4, .name = "Detail", .edges = {rectangle({90, 180}, {160, 190})}});
    EXPECT_TRUE(pass(HoleCalloutMode::RowsAbove));
    EXPECT_FALSE(pass(HoleCalloutMode::RowsBelow));

    // A wide hole next to a narrow one: the lower row's text runs into the wide hole's leader.
    const std::vector<HoleCalloutRequest> crowded{hole_at({10, 10, 10}, {0, 0, -1}, 4),
                                                  hole_at({10.5, 10, 10}, {0, 0, -1})};
    EXPECT_FALSE(place_hole_feature_callouts(sheet.views, sheet.standard, crowded, 1, HoleCalloutMode::RowsAbove, {}));
    EXPECT_EQ(place_hole_feature_callouts(sheet.views, sheet.standard, crowded, 1, HoleCalloutMode::Free, {})->size(),
              2u);
}

TEST(HoleFeatureCalloutPlacement, ObstacleSegmentsComeFromTheAnnotationLayers) {
    const BlockSheet sheet;
    DrawingAnnotations annotations;
    annotations.annotations.push_back(drawing_annotation::HoleCallout{
        .position = {120, 228}, .anchor = {110, 210}, .feature = FeatureId::new_id(), .callout_text = "Ø2 THRU"});
    const auto segments = annotation_obstacle_segments(sheet.views, annotations, std::nullopt, 1);
    ASSERT_FALSE(segments.empty());
    for (const SheetSegment& s : segments)
        EXPECT_TRUE(std::isfinite(s.a.x) && std::isfinite(s.a.y) && std::isfinite(s.b.x) && std::isfinite(s.b.y));
    // The existing callout's leader is in the way of a new row above the view.
    const std::vector<HoleCalloutRequest> requests{hole_at({10, 10, 10}, {0, 0, -1})};
    EXPECT_FALSE(
        place_hole_feature_callouts(sheet.views, sheet.standard, requests, 1, HoleCalloutMode::RowsAbove, segments));
    EXPECT_TRUE(annotation_obstacle_segments(sheet.views, {}, std::nullopt, 1).empty());
}

}  // namespace
}  // namespace cad
