// Covers: the callout text of every hole form (depths present and absent, recesses, the three
// thread standards, the symbols and fixed decimals with ties to even), the inch format, and the
// placement of callouts at the points of a hole's sketch: order by x then y, text offsets,
// construction points, circles, suppressed features, missing sketches and history order.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "document/history.h"
#include "document/hole_callouts.h"
#include "fixtures.h"

namespace cad {
namespace {

using namespace hole_kind;

// Compares callout texts and inch values with literal tables, then checks where callouts land on
// documents built by hand. In the placement tests sketch_with stores a sketch and returns its id,
// insert_feature_node adds a hole that refers to that id, and hole_callout_for_feature reads both;
// places then reduces the result to one feature's anchors and text positions. Texts are compared
// exactly, so the Ø of plain holes and the ⌀ of tap drills are not interchangeable.
ThreadSpec thread(HoleStandard standard, const char* designation) {
    return ThreadSpec{.standard = standard, .designation = designation};
}

TEST(HoleCallouts, Texts) {
    // Countersink angles go in as radians and come out as degrees with one decimal, so pi / 2 must
    // read 90.0°.
    const double right = std::numbers::pi / 2;
    const ThreadSpec m6 = thread(HoleStandard::IsoMetric, "M6x1");
    const ThreadSpec unc = thread(HoleStandard::AnsiInch, "1/4-20 UNC");
    const ThreadSpec npt = thread(HoleStandard::AnsiNpt, "1/8-27 NPT");
    struct Row {
        HoleKind kind;
        const char* text;
    };
    // Metric tapped rows give depths in millimetres with three decimals and the drill diameter
    // with one. The two inch standards convert: 5.1 / 25.4 = 0.2008 gives 0.201 with its leading
    // zero, while a depth of 15 gives .591 without one. A thread depth of 10 is 0.3937 in and
    // reads .39. A slot's third value does not show in the text, and its recess sizes carry no Ø.
    const Row rows[] = {
        {Through{6.6}, "Ø6.600 THRU"},
        {Blind{6.6, 5}, "Ø6.600 x 5.000 DEEP"},
        {Counterbore{6.6, std::nullopt, 11, 6.5}, "Ø6.600 THRU, C'BORE Ø11.000 x 6.500 DEEP"},
        {Counterbore{6.6, 20, 11, 6.5}, "Ø6.600 x 20.000 DEEP, C'BORE Ø11.000 x 6.500 DEEP"},
        {Countersink{6.6, std::nullopt, 12, right}, "Ø6.600 THRU, CSINK Ø12.000 x 90.0°"},
        {Countersink{5, 8, 10, right}, "Ø5.000 x 8.000 DEEP, CSINK Ø10.000 x 90.0°"},
        {UpToNext{4.5, hole_recess::None{}}, "Ø4.500 UP TO NEXT"},
        {UpToNext{4.5, hole_recess::Counterbore{8, 4.4}}, "Ø4.500 UP TO NEXT, C'BORE Ø8.000 x 4.400 DEEP"},
        {UpToNext{4.5, hole_recess::Countersink{9, right}}, "Ø4.500 UP TO NEXT, CSINK Ø9.000 x 90.0°"},
        {Slot{6, 20, 0.7, std::nullopt, hole_recess::None{}}, "SLOT 6.000 x 20.000 THRU"},
        {Slot{6, 20, 0, 4, hole_recess::Counterbore{10, 3}},
         "SLOT 6.000 x 20.000 x 4.000 DEEP, C'BORE 10.000 x 3.000 DEEP"},
        {Slot{6, 20, 0, std::nullopt, hole_recess::Countersink{12, right}},
         "SLOT 6.000 x 20.000 THRU, CSINK 12.000 x 90.0°"},
        {Tapped{5, m6, 12, 15, true}, "M6x1 - 6H ▽ 12.000, ⌀5.0 ▽ 15.000"},
        {Tapped{5, m6, std::nullopt, std::nullopt, false}, "M6x1 - 6H THRU, ⌀5.0 THRU"},
        {Tapped{5.1, unc, 12.7, 15, false}, "1/4-20 UNC - 2B ▽ .50, ⌀0.201 ▽ .591"},
        {Tapped{5.1, unc, std::nullopt, std::nullopt, false}, "1/4-20 UNC - 2B THRU, ⌀0.201 THRU"},
        {Tapped{8.7, npt, 10, 15, false}, "1/8-27 NPT ▽ .39, ⌀0.343 ▽ .591"},
        {Tapped{8.7, npt, std::nullopt, std::nullopt, false}, "1/8-27 NPT THRU, ⌀0.343 THRU"},
        // Fixed decimals of the exact double, a true tie going to the even digit; signs stay.
        {Through{0.0625}, "Ø0.062 THRU"},
        {Through{0.0001}, "Ø0.000 THRU"},
        {Blind{2.0005, -1}, "Ø2.001 x -1.000 DEEP"},  // 2.0005 is stored just above the tie
        {Tapped{0.25, m6, 1, 1, false}, "M6x1 - 6H ▽ 1.000, ⌀0.2 ▽ 1.000"},
    };
    for (const Row& r : rows) EXPECT_EQ(hole_callout_text(r.kind), r.text) << r.text;
}

TEST(HoleCallouts, InchValues) {
    struct Row {
        double mm;
        const char* text;
    };
    // Two decimals are enough for 6.35 / 25.4 = 0.25, while 15 / 25.4 = 0.5906 takes three. The
    // leading zero is dropped from .25 but stays behind a minus sign, as in -0.25.
    const Row rows[] = {
        {6.35, ".25"}, {38.1, "1.50"},   {25.4 * 0.19685, ".197"}, {15, ".591"},
        {0, ".00"},    {-6.35, "-0.25"}, {254, "10.00"},           {25.4 * 0.0625, ".062"},
    };
    for (const Row& r : rows) EXPECT_EQ(format_inch_value(r.mm), r.text) << r.mm;
}

class HoleCalloutPlacement : public ::testing::Test {
protected:
    Document doc;

    // Stores the entities under ids numbered by their place in the list, so a test's sketch is the
    // same on each run. The index is narrowed to eight bits: past 256 entities the ids would
    // repeat and emplace would drop the later ones.
    SketchId sketch_with(std::vector<sketch::Entity> entities) {
        const SketchId id = SketchId::new_id();
        SketchNode node;
        for (std::size_t i = 0; i < entities.size(); ++i)
            node.sketch.entities.emplace(test::id_n<SketchEntityId>(static_cast<std::uint8_t>(i)), entities[i]);
        doc.sketches.emplace(id, std::move(node));
        return id;
    }

    static sketch::Entity point(double x, double y, bool construction = false) {
        return sketch::Entity{.geo = sketch::Point{{x, y}}, .construction = construction};
    }

    // Keeps the order of the input, so the tests can check the order of callouts as well as their
    // positions. std::get throws on another kind of annotation, which fails the test.
    static std::vector<std::pair<DrawingPoint, DrawingPoint>> places(const std::vector<DrawingAnnotation>& all,
                                                                     const FeatureId& feature) {
        std::vector<std::pair<DrawingPoint, DrawingPoint>> out;
        for (const DrawingAnnotation& a : all) {
            const auto& callout = std::get<drawing_annotation::HoleCallout>(a);
            if (callout.feature == feature) out.emplace_back(callout.anchor, callout.position);
        }
        return out;
    }
};

TEST_F(HoleCalloutPlacement, PointsInOrderWithTheirOffsets) {
    // The circle and the construction point must give nothing. With x = -1 the construction point
    // would come first if it were counted, and would shift the text of the others.
    const SketchId s = sketch_with({point(10, 5), point(0, 0), point(10, -5),
                                    sketch::Entity{.geo = sketch::Circle{{3, 3}, 1}}, point(-1, 7, true)});
    const FeatureId hole = insert_feature_node(doc, "Hole1", Hole{.sketch = s, .kind = Through{6.6}});
    const auto callouts = hole_callout_for_feature(doc);
    using P = std::pair<DrawingPoint, DrawingPoint>;
    // The text sits 18 to the right of its point and 12 + 6 * i above it, i being the place in
    // sorted order: (10, -5) is second, so y = -5 + 18 = 13, and (10, 5) is third, so y = 5 + 24 =
    // 29.
    EXPECT_EQ(places(callouts, hole), (std::vector<P>{{{0, 0}, {18, 12}}, {{10, -5}, {28, 13}}, {{10, 5}, {28, 29}}}));
    for (const DrawingAnnotation& a : callouts)
        EXPECT_EQ(std::get<drawing_annotation::HoleCallout>(a).callout_text, "Ø6.600 THRU");
}

TEST_F(HoleCalloutPlacement, TotalOrderAndDuplicates) {
    // 0.0 and -0.0 compare equal, so a plain comparison of x would fall through to y and put (0,
    // 1) before (-0, 2). The expected order is the reverse.
    const SketchId s = sketch_with({point(0.0, 1), point(-0.0, 2), point(-3, 0), point(-3, 0)});
    const FeatureId hole = insert_feature_node(doc, "Hole1", Hole{.sketch = s, .kind = Through{1}});
    const auto anchors = places(hole_callout_for_feature(doc), hole);
    ASSERT_EQ(anchors.size(), 4u);
    EXPECT_EQ(anchors[0].first, (DrawingPoint{-3, 0}));
    EXPECT_EQ(anchors[1].first, (DrawingPoint{-3, 0}));
    // Equal points keep a callout each, and the step by index keeps their texts apart: the second
    // one is at y = 0 + 12 + 6 = 18.
    EXPECT_EQ(anchors[1].second, (DrawingPoint{15, 18}));
    EXPECT_TRUE(std::signbit(anchors[2].first.x));  // -0 orders before +0
    EXPECT_EQ(anchors[3].first, (DrawingPoint{0, 1}));
}

TEST_F(HoleCalloutPlacement, WhichFeaturesGiveCallouts) {
    EXPECT_TRUE(hole_callout_for_feature(doc).empty());
    const SketchId a = sketch_with({point(1, 1)});
    const SketchId b = sketch_with({point(2, 2), point(1, 1)});
    insert_feature_node(doc, "Boss1", ExtrudeBoss{.sketch = a});
    const FeatureId second = insert_feature_node(doc, "Hole2", Hole{.sketch = b, .kind = Blind{3, 4}});
    const FeatureId off = insert_feature_node(doc, "Hole3", Hole{.sketch = a, .kind = Through{1}});
    // This suppresses whichever feature is last, so it must directly follow the insertion of
    // Hole3.
    doc.features.back().suppressed = true;
    // The sketch id is fresh and never stored in the document, so this hole has no points to read.
    insert_feature_node(doc, "Hole4", Hole{.sketch = SketchId::new_id(), .kind = Through{1}});
    // Named Hole1 but inserted last, so sorting by name instead of history would put it ahead of
    // Hole2.
    const FeatureId last = insert_feature_node(doc, "Hole1", Hole{.sketch = a, .kind = Through{2}});

    const auto callouts = hole_callout_for_feature(doc);
    std::vector<std::pair<FeatureId, std::string>> got;
    for (const DrawingAnnotation& c : callouts) {
        const auto& h = std::get<drawing_annotation::HoleCallout>(c);
        got.emplace_back(h.feature, h.callout_text);
    }
    EXPECT_EQ(got, (std::vector<std::pair<FeatureId, std::string>>{
                       {second, "Ø3.000 x 4.000 DEEP"}, {second, "Ø3.000 x 4.000 DEEP"}, {last, "Ø2.000 THRU"}}));
    EXPECT_TRUE(places(callouts, off).empty());
    // Sketch b lists (2, 2) first, yet the callout at (1, 1) leads.
    EXPECT_EQ(places(callouts, second).front().first, (DrawingPoint{1, 1}));
}

}  // namespace
}  // namespace cad
