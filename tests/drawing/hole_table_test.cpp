// The hole table of a part drawing: the size texts of every hole kind (clearance and
// counterbore sizes, the countersink head that must not name a size), the rows made from a
// part's hole features, the table drawn on a sheet, and a page's table refused without the
// standard views its tags stand on.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir_json.h"
#include "drawing/hole_table.h"
#include "json/io.h"
#include "support/description_check.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;
namespace hk = hole_kind;
using cad::test::kNaN;

TEST(HoleKindText, EveryKind) {
    hk::Tapped tapped;
    tapped.tap_drill = 5;
    tapped.thread.designation = "M6x1";
    struct Case {
        HoleKind kind;
        const char* expected;
    };
    const std::vector<Case> cases{
        {hk::Through{6.6}, "M6 THRU"},
        {hk::Through{6.6000004}, "M6 THRU"},
        {hk::Through{6.5}, "D6.500 THRU"},
        {hk::Blind{7, 10}, "D7.000 BLIND"},
        {hk::Blind{13.5, 10}, "M12 BLIND"},
        {hk::Counterbore{6.6, std::nullopt, 11, 6}, "M6 CBORE"},
        {hk::Counterbore{6.6, 20.0, 11, 6.5}, "D6.600 CBORE"},
        {hk::Counterbore{2.9, std::nullopt, 5, 2.5}, "M2.5 CBORE"},
        {hk::UpToNext{9, hole_recess::None{}}, "M8 UP TO NEXT"},
        {hk::UpToNext{9, hole_recess::Counterbore{15, 8}}, "M8 CBORE UP TO NEXT"},
        {hk::UpToNext{7, hole_recess::Countersink{14, 90}}, "D7.000 CSINK UP TO NEXT"},
        {tapped, "M6x1 TAP (DRILL D5.000)"},
        {hk::Slot{6, 20, 0, std::nullopt, hole_recess::None{}}, "SLOT 6.000 x 20.000"},
        {hk::Countersink{5.5, std::nullopt, 10.4, 90}, "M5 CSINK"},
        // A head as wide as a larger size's clearance hole names no size.
        {hk::Countersink{5.7, std::nullopt, 11, 90}, "D5.700 CSINK"},
        {hk::Countersink{7, std::nullopt, 13.5, 90}, "D7.000 CSINK"},
        {hk::Through{-0.0001}, "D0.000 THRU"},
    };
    for (const Case& c : cases) EXPECT_EQ(hole_kind_text(c.kind), c.expected) << c.expected;
}

TEST(HoleTableNumberText, SixDecimalsTrimmedAndNoMinusZero) {
    EXPECT_EQ(hole_table_number_text(90), "90");
    EXPECT_EQ(hole_table_number_text(0.8), "0.8");
    EXPECT_EQ(hole_table_number_text(-12.25), "-12.25");
    EXPECT_EQ(hole_table_number_text(-0.0000001), "0");
    EXPECT_EQ(hole_table_number_text(-0.0), "0");
    EXPECT_EQ(hole_table_number_text(1.0000004), "1");
}

TEST(ClearanceSizeName, MatchesWithinAMicron) {
    EXPECT_EQ(clearance_size_name(2.2), "M2");
    EXPECT_EQ(clearance_size_name(11.0000009), "M10");
    EXPECT_EQ(clearance_size_name(11.000002), std::nullopt);
    EXPECT_EQ(clearance_size_name(kNaN), std::nullopt);
}

// A part with two hole features; the second sketch also holds construction geometry and a
// circle, neither of which is a hole position.
struct HolePart {
    Document doc;
    SketchId first = fixed_id<SketchId>(1);
    SketchId second = fixed_id<SketchId>(2);

    static sketch::Entity point(double x, double y, bool construction = false) {
        return sketch::Entity{sketch::Point{{x, y}}, construction, false};
    }

    HolePart() {
        auto& a = doc.sketches[first].sketch.entities;
        a[fixed_id<SketchEntityId>(1)] = point(30, 5);
        a[fixed_id<SketchEntityId>(2)] = point(10, 20);
        a[fixed_id<SketchEntityId>(3)] = point(10, -5);
        auto& b = doc.sketches[second].sketch.entities;
        b[fixed_id<SketchEntityId>(1)] = point(0, 0, true);
        b[fixed_id<SketchEntityId>(2)] = point(-4, 1);
        b[fixed_id<SketchEntityId>(3)] = sketch::Entity{sketch::Circle{{50, 50}, 3}, false, false};
        b[fixed_id<SketchEntityId>(4)] = point(-4, -1);
        b[fixed_id<SketchEntityId>(5)] = point(-6, 9);
        add_hole(first, hk::Through{6.6}, false);
        add_hole(fixed_id<SketchId>(9), hk::Through{9}, true);  // suppressed: its sketch is never looked up
        add_hole(second, hk::Counterbore{6.6, std::nullopt, 11, 6}, false);
    }

    void add_hole(SketchId sketch, HoleKind kind, bool suppressed) {
        FeatureNode node;
        node.id = fixed_id<FeatureId>(static_cast<std::uint8_t>(doc.features.size() + 1));
        node.def = Hole{sketch, std::move(kind), std::nullopt};
        node.suppressed = suppressed;
        doc.features.push_back(std::move(node));
    }
};

TEST(HoleTableFromPart, RowsFollowFeaturesThenPointsByXThenY) {
    HolePart part;
    auto table = hole_table_from_part(part.doc, 42, Point2{10, 5});
    ASSERT_TRUE(table) << table.error().text();
    EXPECT_EQ(table->reference, 42u);
    EXPECT_EQ(table->datum, (Point2{10, 5}));
    EXPECT_EQ(table->rows, (std::vector<HoleTableRow>{{"A1", "M6 THRU", {10, -5}, {0, -10}},
                                                      {"A2", "M6 THRU", {10, 20}, {0, 15}},
                                                      {"A3", "M6 THRU", {30, 5}, {20, 0}},
                                                      {"A4", "M6 CBORE", {-6, 9}, {-16, 4}},
                                                      {"A5", "M6 CBORE", {-4, -1}, {-14, -6}},
                                                      {"A6", "M6 CBORE", {-4, 1}, {-14, -4}}}));
}

TEST(HoleTableFromPart, Failures) {
    {
        HolePart part;
        part.doc.sketches.erase(part.second);
        auto table = hole_table_from_part(part.doc, 0, Point2{kNaN, 0});
        ASSERT_FALSE(table);
        EXPECT_EQ(table.error().text(), "sketch SketchId(" + part.second.to_string() + ") not found");
    }
    {
        HolePart part;
        auto table = hole_table_from_part(part.doc, 0, Point2{0, kNaN});
        ASSERT_FALSE(table);
        EXPECT_EQ(table.error().text(), "hole table: hole table datum is not finite");
    }
    {
        HolePart part;
        part.doc.sketches[part.first].sketch.entities[fixed_id<SketchEntityId>(7)] = HolePart::point(kNaN, 1);
        auto table = hole_table_from_part(part.doc, 0, Point2{});
        ASSERT_FALSE(table);
        EXPECT_EQ(table.error().text(), "hole table: hole table center is not finite");
    }
}

struct Written {
    std::string value;
    double x, y, height;
    friend bool operator==(const Written&, const Written&) = default;
};
void PrintTo(const Written& t, std::ostream* os) {
    *os << "\"" << t.value << "\" @(" << t.x << ", " << t.y << ") h" << t.height;
}

std::vector<Written> written(const Layer& layer) {
    std::vector<Written> out;
    for (const DrawingEntity& e : layer.entities) {
        const auto& t = std::get<drawing_entity::Text>(e);
        EXPECT_EQ(t.role, TextRole::Auto);
        out.push_back({t.value, t.position.x, t.position.y, t.height});
    }
    return out;
}

TEST(PlaceHoleTable, TagsAtHolesThenTitleHeaderAndRows) {
    HoleTable table;
    table.rows = {{"A1", "M6 THRU", {3, 4}, {-0.0000001, 12.5}}, {"A2", "D7.000 BLIND", {8, 9}, {-2.25, 1e-7}}};
    DrawingSheet sheet;
    ASSERT_TRUE(place_hole_table(sheet, table, Point2{100, 50}, 1.0));
    ASSERT_EQ(sheet.layers.size(), 1u);
    EXPECT_EQ(sheet.layers[0].name, "HOLE_TABLE");
    EXPECT_EQ(written(sheet.layers[0]), (std::vector<Written>{{"A1", 3, 4, 2.5},
                                                              {"A2", 8, 9, 2.5},
                                                              {"HOLE TABLE", 100, 50, 3},
                                                              {"TAG", 100, 44, 2},
                                                              {"X", 116, 44, 2},
                                                              {"Y", 136, 44, 2},
                                                              {"SIZE", 156, 44, 2},
                                                              {"A1", 100, 38, 2},
                                                              {"0", 116, 38, 2},
                                                              {"12.5", 136, 38, 2},
                                                              {"M6 THRU", 156, 38, 2},
                                                              {"A2", 100, 33, 2},
                                                              {"-2.25", 116, 33, 2},
                                                              {"0", 136, 33, 2},
                                                              {"D7.000 BLIND", 156, 33, 2}}));

    DrawingSheet empty;
    ASSERT_TRUE(place_hole_table(empty, HoleTable{}, Point2{0, 0}, 1.0));
    EXPECT_EQ(empty.layers[0].entities.size(), 5u);
}

// On a sheet drawn at 1:2 the sheet's units are half a paper millimetre: the columns and rows stand
// twice as far apart in them, so that they print where they print at 1:1 and a figure of six
// decimals (13 mm of text) stays clear of the next column; the texts' heights and the tags at the
// holes are paper sizes and places already.
TEST(PlaceHoleTable, AtHalfScaleTheColumnsPrintAsFarApartAsAtFullScale) {
    HoleTable table;
    table.rows = {{"A1", "D10.000 THRU", {3, 4}, {140.000006, 19.999995}}};
    DrawingSheet sheet;
    ASSERT_TRUE(place_hole_table(sheet, table, Point2{100, 50}, 0.5));
    EXPECT_EQ(written(sheet.layers[0]), (std::vector<Written>{{"A1", 3, 4, 2.5},
                                                              {"HOLE TABLE", 100, 50, 3},
                                                              {"TAG", 100, 38, 2},
                                                              {"X", 132, 38, 2},
                                                              {"Y", 172, 38, 2},
                                                              {"SIZE", 212, 38, 2},
                                                              {"A1", 100, 26, 2},
                                                              {"140.000006", 132, 26, 2},
                                                              {"19.999995", 172, 26, 2},
                                                              {"D10.000 THRU", 212, 26, 2}}));
    // The X figure's run (ten characters at 0.65 of its height) ends before the Y column starts,
    // on paper: (172 - 132) * 0.5 = 20 mm against 13 mm.
    EXPECT_LT(text_run_width("140.000006", 2.0), (172 - 132) * 0.5);
}

TEST(PlaceHoleTable, AFailingRowKeepsOnlyTheTagsBeforeIt) {
    struct Case {
        HoleTableRow bad;
        const char* message;
    };
    const std::vector<Case> cases{
        {{"A2", "M6 THRU", {kNaN, 0}, {0, 0}}, "hole table: hole table row center is not finite"},
        {{"A2", "M6 THRU", {0, 0}, {0, kNaN}}, "hole table: invalid row"},
        {{"A2", " \t", {0, 0}, {0, 0}}, "hole table: invalid row"},
    };
    for (const Case& c : cases) {
        HoleTable table;
        table.rows = {{"A1", "M6 THRU", {3, 4}, {0, 0}}, c.bad, {"A3", "M6 THRU", {5, 6}, {0, 0}}};
        DrawingSheet sheet;
        auto placed = place_hole_table(sheet, table, Point2{0, 0}, 1.0);
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error().text(), c.message);
        EXPECT_EQ(written(sheet.layers[0]), (std::vector<Written>{{"A1", 3, 4, 2.5}}));
    }
    DrawingSheet sheet;
    auto placed = place_hole_table(sheet, HoleTable{}, Point2{kNaN, 0}, 1.0);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().text(), "hole table: hole table origin is not finite");
    EXPECT_TRUE(sheet.layers.empty());
}

TEST(PlaceHoleTable, APartsTableJoinsTheSheetsOwnHoleTableLayer) {
    HolePart part;
    const auto table = hole_table_from_part(part.doc, 7, Point2{10, 5});
    ASSERT_TRUE(table) << table.error().text();
    DrawingSheet sheet;
    sheet.layers = {{"VISIBLE", {drawing_entity::Circle{{10, 20}, 3.3}}},
                    {"HOLE_TABLE", {drawing_entity::Text{{0, 0}, "B1", 2.5, 0, TextRole::Auto}}}};
    ASSERT_TRUE(place_hole_table(sheet, *table, Point2{200, 100}, 1.0));
    ASSERT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[0].entities.size(), 1u);
    const std::vector<Written> texts = written(sheet.layers[1]);
    // The tag already there, six tags at the holes, title, header and six rows of four.
    ASSERT_EQ(texts.size(), 1u + 6 + 1 + 4 + 6 * 4);
    EXPECT_EQ(texts[1], (Written{"A1", 10, -5, 2.5}));
    EXPECT_EQ(texts[7], (Written{"HOLE TABLE", 200, 100, 3}));
    EXPECT_EQ(
        std::vector<Written>(texts.end() - 4, texts.end()),
        (std::vector<Written>{{"A6", 200, 63, 2}, {"-14", 216, 63, 2}, {"-4", 236, 63, 2}, {"M6 CBORE", 256, 63, 2}}));

    auto refused = place_hole_table(sheet, *table, Point2{kNaN, 0}, 1.0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "hole table: hole table origin is not finite");
}

TEST(HoleTableJson, DescriptionsAreSoundAndRoundTrip) {
    for (const auto& problems :
         {json::description_problems<HoleTable>(), json::description_problems<HoleTableRow>(),
          json::description_problems<HoleTableHole>(), json::description_problems<DrawingHoleTable>()})
        EXPECT_TRUE(problems.empty()) << problems.front();
    HoleTable table;
    table.reference = 7;
    table.datum = {1.5, -2};
    table.rows = {{"A1", "M6 THRU", {3, 4}, {1.5, 6}}};
    auto text = json::to_pretty_text(table);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"position\""), std::string::npos);
    auto back = json::parse_text<HoleTable>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, table);
    EXPECT_FALSE(json::parse_text<HoleTableRow>(R"({"tag": "A1", "size": "M6 THRU", "center": {"x": 0, "y": 0}})"));
}

TEST(PageHoleTable, APageWithoutStandardViewsHasNoViewToTagOn) {
    const HoleCalloutRequest hole{.text = "M6 THRU", .centre = {0, 0, 0}, .axis = {0, 0, -1}, .radius = 3.3};
    auto refused = page_hole_table(DrawingSheetPage{}, Document{}, {&hole, 1}, std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "hole table: the sheet has no standard views");
}

}  // namespace
}  // namespace cad
