// The open-profile Base Flange strip: its length is the straights plus one allowance per bend,
// each bend line sits mid-zone and carries its record's angle and radius, the band across the
// strip follows the flange direction; reference axes and planes are the only other features it
// admits; every refusal in the order the checks run, including bend records that do not
// number the profile's bends 0, 1, ... and allowances that are negative or not a number (an
// allowance of exactly 0 develops).
#include "sheet_metal/flat_pattern_open.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../support/sheet_part.h"
#include "document/history.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// An open chain on the top plane at thickness 2, bend radius 1: the chain is the outer face of
// each left turn, so a run loses the outer radius 3 at each of its bends. The default U has legs
// 23 and 43 and a web of 36, which develop straights of 20, 30 and 40.
struct OpenPart {
    Document doc = new_part_document("Strip");
    FeatureId base;

    explicit OpenPart(std::vector<Vec2> chain = {{0, 23}, {0, 0}, {36, 0}, {36, 43}},
                      FlangeDirection direction = FlangeDirection::Up, double depth = 10) {
        doc.sheet_params = test::sheet_params(2, 1, 0.44);
        const SketchId sketch = test::add_top_sketch(doc, chain, "Chain");
        base = insert_feature_node(
            doc, "Base-Flange1",
            BaseFlange{.sketch = sketch,
                       .direction = direction,
                       .open_profile = OpenProfileFlange{.depth_mm = depth, .reverse_thickness = false}});
    }

    // A bend record of the base numbered `index` along the profile: 90 degrees at radius 1,
    // with the allowance given or, without one, the K-factor's.
    void add_bend(std::uint32_t index, std::optional<double> allowance, double angle = std::numbers::pi / 2) {
        GeometryRef edge = test::edge_hint(base, {0, 0, 0}, 10);
        edge.hint.index_at_creation = index;
        doc.bends.push_back(BendRecord{.feature = base,
                                       .edge_ref = edge,
                                       .angle = angle,
                                       .radius = 1,
                                       .k_factor = 0.44,
                                       .allowance_override_mm = allowance});
    }

    std::expected<FlatPattern, CadError> develop() const {
        const FeatureNode& node = doc.features.front();
        const auto& flange = std::get<BaseFlange>(node.def);
        return develop_base_flange(doc, node, flange.direction, *flange.open_profile);
    }
};

std::vector<Vec2> rectangle(double length, double y_min, double y_max) {
    return {{0, y_min}, {length, y_min}, {length, y_max}, {0, y_max}};
}

TEST(OpenProfileFlat, StripIsStraightsPlusAllowancesWithBendLinesMidZone) {
    OpenPart part;
    // Stored out of order: the profile order comes from the records' numbers.
    part.add_bend(1, 7);
    part.add_bend(0, 5);
    const auto flat = part.develop();
    ASSERT_TRUE(flat) << flat.error().to_string();
    ASSERT_EQ(flat->loops.size(), 1u);
    EXPECT_TRUE(flat->loops[0].closed);
    EXPECT_EQ(flat->loops[0].points, rectangle(102, 0, 10));
    EXPECT_EQ(flat->outline_loop_count, 1u);
    EXPECT_TRUE(flat->cutout_loops.empty() && flat->cut_groups.empty() && flat->holes.empty() && flat->slots.empty());
    ASSERT_EQ(flat->bend_lines.size(), 2u);
    const double centres[] = {22.5, 58.5};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const BendLine& line = flat->bend_lines[k];
        EXPECT_DOUBLE_EQ(line.start[0], centres[k]);
        EXPECT_DOUBLE_EQ(line.end[0], centres[k]);
        EXPECT_EQ(line.start[1], 0);
        EXPECT_EQ(line.end[1], 10);
        EXPECT_DOUBLE_EQ(line.angle_deg, 90);
        EXPECT_EQ(line.radius_mm, 1);
        // The chain is the outer face of both turns, so the sheet folds away from the sketch face.
        EXPECT_TRUE(line.down);
    }
}

TEST(OpenProfileFlat, ReversedThicknessFoldsTheOtherWay) {
    OpenPart part;
    auto& flange = std::get<BaseFlange>(part.doc.features.front().def);
    flange.open_profile->reverse_thickness = true;
    part.add_bend(0, 5);
    part.add_bend(1, 7);
    const auto flat = part.develop();
    ASSERT_TRUE(flat) << flat.error().to_string();
    ASSERT_EQ(flat->bend_lines.size(), 2u);
    EXPECT_FALSE(flat->bend_lines[0].down);
    EXPECT_FALSE(flat->bend_lines[1].down);
}

TEST(OpenProfileFlat, AllowanceFromTheSheetAndZeroAllowanceDevelop) {
    const double k_factor = std::numbers::pi / 2 * (1 + 0.44 * 2);
    struct Case {
        std::optional<double> allowance;
        double each;
    };
    for (const Case& c : {Case{std::nullopt, k_factor}, Case{0.0, 0.0}}) {
        OpenPart part;
        part.add_bend(0, c.allowance);
        part.add_bend(1, c.allowance);
        const auto flat = part.develop();
        ASSERT_TRUE(flat) << flat.error().to_string();
        EXPECT_NEAR(flat->loops[0].points[1][0], 90 + 2 * c.each, 1e-12);
        EXPECT_NEAR(flat->bend_lines[1].start[0], 50 + 1.5 * c.each, 1e-12);
    }
}

TEST(OpenProfileFlat, BandFollowsTheDirection) {
    struct Case {
        FlangeDirection direction;
        double y_min, y_max;
    };
    const Case cases[] = {{FlangeDirection::Up, 0, 10}, {FlangeDirection::Down, -10, 0}, {FlangeDirection::Mid, -5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        OpenPart part({{0, 23}, {0, 0}, {36, 0}, {36, 43}}, c.direction, 10);
        part.add_bend(0, 5);
        part.add_bend(1, 7);
        const auto flat = part.develop();
        ASSERT_TRUE(flat) << flat.error().to_string();
        EXPECT_EQ(flat->loops[0].points, rectangle(102, c.y_min, c.y_max));
        EXPECT_EQ(flat->bend_lines[0].start[1], c.y_min);
        EXPECT_EQ(flat->bend_lines[0].end[1], c.y_max);
    }
}

TEST(OpenProfileFlat, SingleLineIsOneRectangleWithoutBends) {
    OpenPart part({{0, 0}, {75, 0}});
    const auto flat = part.develop();
    ASSERT_TRUE(flat) << flat.error().to_string();
    EXPECT_EQ(flat->loops[0].points, rectangle(75, 0, 10));
    EXPECT_TRUE(flat->bend_lines.empty());
}

TEST(OpenProfileFlat, OnlyReferenceAxesAndPlanesMayJoinTheFlange) {
    const std::string tail = "' after an open-profile Base Flange; only the base flange's own bends unfold";
    {
        OpenPart part;
        part.add_bend(0, 5);
        part.add_bend(1, 7);
        insert_feature_node(part.doc, "Plane1", ReferencePlane{});
        insert_feature_node(part.doc, "Axis1", ReferenceAxis{});
        EXPECT_TRUE(part.develop());
    }
    {
        // A cut before the flange is just as foreign as one after it.
        OpenPart part;
        part.add_bend(0, 5);
        part.add_bend(1, 7);
        ExtrudeCut cut;
        cut.through_all = true;
        part.doc.features.insert(
            part.doc.features.begin(),
            FeatureNode{
                .id = FeatureId::new_id(), .name = "Cut-Extrude1", .def = cut, .suppressed = false, .status = {}});
        insert_feature_node(part.doc, "Hole1", Hole{});
        auto flat = develop_base_flange(part.doc, part.doc.features[1], FlangeDirection::Up,
                                        OpenProfileFlange{.depth_mm = 10, .reverse_thickness = false});
        ASSERT_FALSE(flat);
        EXPECT_EQ(flat.error().text(), "flat pattern not supported yet: 'Cut-Extrude1" + tail);
    }
    {
        // The caller hands in only active features, so a suppressed one here still counts.
        OpenPart part;
        part.add_bend(0, 5);
        part.add_bend(1, 7);
        insert_feature_node(part.doc, "Plane1", ReferencePlane{});
        insert_feature_node(part.doc, "Edge-Flange1", EdgeFlange{});
        part.doc.features.back().suppressed = true;
        auto flat = part.develop();
        ASSERT_FALSE(flat);
        EXPECT_EQ(flat.error().text(), "flat pattern not supported yet: 'Edge-Flange1" + tail);
    }
}

TEST(OpenProfileFlat, RefusalsInTheOrderOfTheChecks) {
    const std::string mismatch =
        "flat pattern bend graph for 'Base-Flange1' does not match its profile; rebuild the part";
    const std::string invalid = "flat pattern bend data or calculated allowance is invalid";
    const std::string unbuildable = "flat pattern: the open-profile Base Flange section cannot be built";
    const std::string depth = "flat pattern: the open-profile Base Flange depth must be finite and positive";
    struct Case {
        const char* name;
        void (*edit)(OpenPart&);
        std::string text;
    };
    const Case cases[] = {
        {"no sheet params, even with a bad depth",
         [](OpenPart& p) {
             p.doc.sheet_params.reset();
             std::get<BaseFlange>(p.doc.features[0].def).open_profile->depth_mm = 0;
         },
         "flat pattern requires sheet params"},
        {"depth 0", [](OpenPart& p) { std::get<BaseFlange>(p.doc.features[0].def).open_profile->depth_mm = 0; }, depth},
        {"depth negative", [](OpenPart& p) { std::get<BaseFlange>(p.doc.features[0].def).open_profile->depth_mm = -3; },
         depth},
        {"depth NaN", [](OpenPart& p) { std::get<BaseFlange>(p.doc.features[0].def).open_profile->depth_mm = kNaN; },
         depth},
        {"depth infinite",
         [](OpenPart& p) { std::get<BaseFlange>(p.doc.features[0].def).open_profile->depth_mm = kInf; }, depth},
        {"sketch missing, even with bad records",
         [](OpenPart& p) {
             p.doc.sketches.clear();
             p.doc.bends.clear();
         },
         unbuildable},
        {"closed profile",
         [](OpenPart& p) {
             auto& flange = std::get<BaseFlange>(p.doc.features[0].def);
             flange.sketch = test::add_top_sketch(p.doc, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, "Closed");
         },
         unbuildable},
        {"a record too few", [](OpenPart& p) { p.doc.bends.pop_back(); }, mismatch},
        {"a record too many", [](OpenPart& p) { p.add_bend(2, 5); }, mismatch},
        {"numbers with a gap", [](OpenPart& p) { p.doc.bends[1].edge_ref.hint.index_at_creation = 2; }, mismatch},
        {"one number twice", [](OpenPart& p) { p.doc.bends[1].edge_ref.hint.index_at_creation = 0; }, mismatch},
        {"records of another feature do not count", [](OpenPart& p) { p.doc.bends[1].feature = FeatureId::new_id(); },
         mismatch},
        {"override refused by the allowance lookup, unchanged",
         [](OpenPart& p) { p.doc.bends[1].allowance_override_mm = -1; },
         "Bend allowance override must be a finite value of at least zero"},
        {"computed allowance not a number",
         [](OpenPart& p) {
             p.doc.bends[0].allowance_override_mm.reset();
             p.doc.bends[0].angle = kNaN;
         },
         invalid},
        {"computed allowance negative",
         [](OpenPart& p) {
             p.doc.bends[1].allowance_override_mm.reset();
             p.doc.bends[1].angle = -std::numbers::pi / 2;
         },
         invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPart part;
        part.add_bend(0, 5);
        part.add_bend(1, 7);
        c.edit(part);
        const auto flat = part.develop();
        ASSERT_FALSE(flat);
        EXPECT_EQ(flat.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(flat.error().text(), c.text);
    }
}

}  // namespace
}  // namespace cad
