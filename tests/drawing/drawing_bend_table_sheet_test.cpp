// The flat-pattern sheet with its bend table:
// - on a plate with two edge flanges developed from its document: the flat-pattern layers, then
//   "BEND_TABLE" 20 mm right of the outline with its title, header and one row per bend 5 mm
//   apart starting 12 mm below the title; B labels beside each bend line on "NOTES"; the title
//   block's thickness and K-factor cells;
// - bends of a suppressed feature or of a feature past the rollback bar are not counted;
// - a part without bends gets the title and header only;
// - an allowance of exactly zero prints as 0.000000;
// - every failure, in its order, with nothing produced (the check for an outline without finite
//   points cannot be reached: the plain sheet refuses such an outline first).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/drawing_bend_table_sheet.h"
#include "drawing/drawing_lookups.h"
#include "drawing/flat_pattern_sheet.h"
#include "support/develop_plate.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
using cad::test::kInf;
using cad::test::kNaN;

de::Text text_at(double x, double y, std::string value, double height) {
    return de::Text{{x, y}, std::move(value), height, 0.0, TextRole::Auto};
}

// A 100 x 50 outline with the given bend lines (a hand-made pattern for the count and failure cases).
FlatPattern rectangle_pattern(std::vector<BendLine> bends = {}) {
    FlatPattern pattern;
    pattern.loops = {FlatLoop{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true}};
    pattern.outline_loop_count = 1;
    pattern.bend_lines = std::move(bends);
    return pattern;
}

BendLine bend_line(double y, bool down = false) { return BendLine{{0, y}, {100, y}, 90, 1, down}; }

TEST(DrawingBendTableSheet, TableLabelsAndTitleBlockOfADevelopedPlate) {
    cad::test::DevelopPlate plate;
    plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
    plate.edge_flange("Edge-Flange2", {50, 50, 2}, 100);
    const auto pattern = plate.develop();
    ASSERT_TRUE(pattern) << pattern.error().to_string();
    ASSERT_EQ(pattern->bend_lines.size(), 2u);
    const auto base = flat_pattern_drawing(*pattern);
    ASSERT_TRUE(base);

    const auto made = flat_pattern_bend_table_sheet(plate.part, *pattern, "Plate drawing");
    ASSERT_TRUE(made) << made.error().to_string();

    // The plain sheet comes first, unchanged but for the labels, then the table.
    ASSERT_EQ(made->sheet.layers.size(), base->layers.size() + 1);
    for (std::size_t i = 0; i < base->layers.size(); ++i)
        if (base->layers[i].name != "NOTES") {
            EXPECT_EQ(made->sheet.layers[i], base->layers[i]);
        }
    const Layer& table = made->sheet.layers.back();
    ASSERT_EQ(table.name, "BEND_TABLE");

    double max_x = -kInf, max_y = -kInf;
    for (const FlatLoop& loop : pattern->loops)
        for (const Vec2& p : loop.points) max_x = std::max(max_x, p[0]), max_y = std::max(max_y, p[1]);
    const double x = max_x + 20;
    const std::string allowance = fmt::format("{:.6f}", cad::test::kPlateAllowance);
    EXPECT_EQ(allowance, "2.953097");
    const std::vector<DrawingEntity> expected = {
        text_at(x, max_y, "BEND TABLE", 3.0),
        text_at(x, max_y - 6, "BEND DIRECTION ANGLE RADIUS ALLOWANCE", 2.0),
        text_at(x, max_y - 12,
                fmt::format("B1 {} ANGLE 90.000000 deg RADIUS 1.000000 mm ALLOWANCE {} mm",
                            pattern->bend_lines[0].down ? "DOWN" : "UP", allowance),
                2.0),
        text_at(x, max_y - 17,
                fmt::format("B2 {} ANGLE 90.000000 deg RADIUS 1.000000 mm ALLOWANCE {} mm",
                            pattern->bend_lines[1].down ? "DOWN" : "UP", allowance),
                2.0),
    };
    EXPECT_EQ(table.entities, expected);

    // The labels follow the plain sheet's own notes on "NOTES".
    const Layer* notes = find_notes_layer(made->sheet.layers);
    ASSERT_NE(notes, nullptr);
    const Layer* base_notes = find_notes_layer(base->layers);
    ASSERT_EQ(notes->entities.size(), base_notes->entities.size() + 2);
    for (std::size_t n = 0; n < 2; ++n) {
        const BendLine& line = pattern->bend_lines[n];
        EXPECT_EQ(notes->entities[base_notes->entities.size() + n],
                  DrawingEntity(text_at((line.start[0] + line.end[0]) / 2 + 2, (line.start[1] + line.end[1]) / 2 + 5,
                                        fmt::format("B{}", n + 1), 2.5)));
    }

    EXPECT_EQ(made->title_block,
              title_block_full_scale("Plate", "Plate drawing", "THICKNESS 2.000 mm", "K-FACTOR 0.440"));
    EXPECT_EQ(made->title_block.scale, "1:1");
}

TEST(DrawingBendTableSheet, OnlyBendsOfActiveFeaturesCount) {
    cad::test::DevelopPlate plate;
    plate.part.sheet_params->thickness_mm = 1.5;
    plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
    plate.edge_flange("Edge-Flange2", {50, 50, 2}, 100);
    const FlatPattern one_bend = rectangle_pattern({bend_line(0)});

    Document suppressed = plate.part;
    suppressed.features[1].suppressed = true;
    auto made = flat_pattern_bend_table_sheet(suppressed, one_bend, "Plate");
    ASSERT_TRUE(made) << made.error().to_string();
    EXPECT_EQ(made->sheet.layers.back().entities.size(), 3u);
    EXPECT_EQ(made->title_block.author, "THICKNESS 1.500 mm");

    Document rolled_back = plate.part;
    rolled_back.rollback_index = 2;  // the second flange is past the bar
    EXPECT_TRUE(flat_pattern_bend_table_sheet(rolled_back, one_bend, "Plate"));

    // All three features active: two records against one line.
    EXPECT_EQ(flat_pattern_bend_table_sheet(plate.part, one_bend, "Plate").error().to_string(),
              "flat-pattern drawing: bend graph and bend lines differ");
}

TEST(DrawingBendTableSheet, APartWithoutBendsAndAZeroAllowance) {
    cad::test::DevelopPlate plate;
    const auto flat = flat_pattern_bend_table_sheet(plate.part, rectangle_pattern(), "Plate");
    ASSERT_TRUE(flat) << flat.error().to_string();
    EXPECT_EQ(flat->sheet.layers.back().entities,
              (std::vector<DrawingEntity>{text_at(120, 50, "BEND TABLE", 3.0),
                                          text_at(120, 44, "BEND DIRECTION ANGLE RADIUS ALLOWANCE", 2.0)}));
    EXPECT_EQ(find_notes_layer(flat->sheet.layers)->entities,
              find_notes_layer(flat_pattern_drawing(rectangle_pattern())->layers)->entities);

    plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
    plate.part.bends.back().allowance_override_mm = 0.0;
    const auto zero = flat_pattern_bend_table_sheet(plate.part, rectangle_pattern({bend_line(0, true)}), "Plate");
    ASSERT_TRUE(zero) << zero.error().to_string();
    EXPECT_EQ(std::get<de::Text>(zero->sheet.layers.back().entities[2]).value,
              "B1 DOWN ANGLE 90.000000 deg RADIUS 1.000000 mm ALLOWANCE 0.000000 mm");
}

TEST(DrawingBendTableSheet, EveryFailureInItsOrder) {
    const auto plate_with_bend = [] {
        cad::test::DevelopPlate plate;
        plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
        return plate.part;
    };
    const FlatPattern one_bend = rectangle_pattern({bend_line(0)});

    struct Case {
        const char* what;
        Document document;
        FlatPattern pattern;
        std::string error;
    };
    std::vector<Case> cases;
    {
        FlatPattern bad = one_bend;
        bad.loops[0].points.resize(2);
        const auto plain = flat_pattern_drawing(bad);
        ASSERT_FALSE(plain);
        Document no_params = plate_with_bend();
        no_params.sheet_params.reset();
        cases.push_back({"the plain sheet's own failure comes first", no_params, bad, plain.error().to_string()});
    }
    {
        Document no_params = plate_with_bend();
        no_params.sheet_params.reset();
        cases.push_back({"counts before parameters", no_params, rectangle_pattern(),
                         "flat-pattern drawing: bend graph and bend lines differ"});
        cases.push_back({"no parameters", no_params, one_bend, "flat-pattern drawing requires sheet params"});
    }
    for (double thickness : {0.0, -1.0, kInf, kNaN}) {
        Document d = plate_with_bend();
        d.sheet_params->thickness_mm = thickness;
        cases.push_back({"thickness", d, one_bend, "flat-pattern drawing thickness must be finite and positive"});
    }
    {
        Document d = plate_with_bend();
        d.bends[0].allowance_override_mm = -1.0;
        cases.push_back({"the allowance's own failure", d, one_bend,
                         "Bend allowance override must be a finite value of at least zero"});
        d.bends[0].allowance_override_mm.reset();
        d.bends[0].angle = -std::numbers::pi / 2;
        cases.push_back({"a negative allowance", d, one_bend, "flat-pattern drawing: bend allowance is invalid"});
        d.bends[0].angle = kNaN;
        cases.push_back(
            {"an allowance that is no number", d, one_bend, "flat-pattern drawing: bend allowance is invalid"});
    }
    for (const Case& c : cases) {
        const auto made = flat_pattern_bend_table_sheet(c.document, c.pattern, "Plate");
        ASSERT_FALSE(made) << c.what;
        EXPECT_EQ(made.error().to_string(), c.error) << c.what;
    }
}

}  // namespace
}  // namespace cad
