// The sheet-metal sections of the feature pages in real frames:
// - Sheet Metal Setup: a new thickness carries the radius that followed it (or raises one below
//   half of it), the K-factor reads percentages and refuses what is not strictly between 0 and 1
//   and text that does not read (set by assistive tools or typed at the keyboard), a read-only
//   thickness shows in the display unit, automatic relief pins the relief sizes to the thickness
//   and hides their rows;
// - the flange options: "Tangent to bend" only for square flanges (or when already chosen), the
//   default radius toggle starts the flange's own radius from the sheet's, the custom relief type
//   starts from the sheet's relief kind, the miter flange offers three positions;
// - the sketched bend and jog: the fixed side buttons write the side, clicks on the current
//   choice report nothing;
// - the conversion block: the edge line's counts in words, the edge check run once per
//   definition, parameters and rebuild generation however many frames draw it, and only for the
//   three kinds it belongs to; an Insert Bends takes the measured wall thickness once its fixed
//   face is set, measured once per definition, parameters and rebuild generation;
// - the option records' values write only what they hold.
#include "ui/part/sheet_metal_sections.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <string>
#include <tuple>

#include "document/feature_value.h"
#include "json/io.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/value_equal.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

class SheetMetalSections : public ::testing::Test {
protected:
    void SetUp() override { install_fonts(ui.ctx()); }
    void frame(const std::function<bool(UiContext&)>& body) {
        last = body;
        changed = false;
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("page");
            changed = body(ctx);
            ImGui::End();
        });
    }
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame(last);
    }
    void set_value(std::string_view label, std::string text) {
        ASSERT_TRUE(ui.request_set_value(label, std::move(text))) << label;
        frame(last);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    TestUi ui;
    std::function<bool(UiContext&)> last;
    bool changed = false;
};

SheetParams params_with(double thickness, double radius) {
    SheetParams p = default_sheet_params();
    p.thickness_mm = thickness;
    p.bend_radius_mm = radius;
    p.relief_width_mm = 5;
    p.relief_depth_mm = 5;
    return p;
}

FeatureDef edge_flange(double angle, EdgeFlangePosition position = EdgeFlangePosition::MaterialInside,
                       FlangeRelief relief = FlangeRelief::None) {
    EdgeFlange flange;
    flange.angle_deg = angle;
    flange.position = position;
    flange.relief = relief;
    return flange;
}

TEST_F(SheetMetalSections, NewThicknessCarriesTheRadiusThatFollowedIt) {
    struct Case {
        double thickness, radius;
        std::string typed;
        double expected_radius;
    };
    const Case cases[] = {
        {2, 2, "3", 3},    // the radius was the thickness: it follows
        {2, 1, "3", 1.5},  // below half the new thickness: raised to half
        {1, 5, "2", 5},    // a radius of its own stays
    };
    for (const Case& c : cases) {
        SheetParams p = params_with(c.thickness, c.radius);
        bool relief = false;
        frame([&](UiContext& ctx) { return sheet_metal_setup_section(ctx, p, relief, UnitSystem::Millimeters); });
        EXPECT_FALSE(changed) << "drawing alone changes nothing";
        set_value("Thickness", c.typed);
        EXPECT_TRUE(changed);
        EXPECT_DOUBLE_EQ(p.bend_radius_mm, c.expected_radius) << c.thickness << " -> " << c.typed;
        frame(last);
        EXPECT_EQ(node("Bend radius follows thickness until you set a different radius.") != nullptr,
                  c.expected_radius == p.thickness_mm);
    }
}

// The sheet's bends take a K-factor strictly between 0 and 1: the ends and what lies beyond them
// are refused, never brought to an end the base flange then fails on.
TEST_F(SheetMetalSections, KFactorReadsPercentagesAndTakesOnlyWhatLiesStrictlyBetween0And1) {
    const std::pair<std::string, double> cases[] = {
        {"40%", 0.4},   {" 44% ", 0.44}, {"0.35", 0.35}, {"0.0001", 0.0001}, {"99.99%", 0.9999},
        {"1.5", 0.44},  {"-2", 0.44},    {"-0.2", 0.44}, {"0", 0.44},        {"1", 0.44},
        {"100%", 0.44}, {"abc", 0.44},   {"nan", 0.44},
    };
    for (const auto& [typed, expected] : cases) {
        SheetParams p = default_sheet_params();
        bool relief = false;
        frame([&](UiContext& ctx) { return sheet_metal_setup_section(ctx, p, relief, UnitSystem::Millimeters); });
        set_value("K-factor", typed);
        EXPECT_DOUBLE_EQ(p.k_factor, expected) << typed;
        EXPECT_EQ(changed, expected != 0.44) << typed;
    }
}

// Typed at the keyboard (a double click, then text and Enter), the field reads what assistive
// tools hand it: a percentage, and text that is no number is refused, leaving the value.
TEST_F(SheetMetalSections, KFactorTypedAtTheKeyboardReadsPercentages) {
    // Text the field cannot take as typed says what became of it under the field.
    const std::tuple<std::string, double, std::string> cases[] = {
        {"40%", 0.4, ""},
        {"0", 0.44, "0 is not greater than 0 and less than 1"},  // last: the refused text then stays in the field
    };
    for (const auto& [typed, expected, note] : cases) {
        SheetParams p = default_sheet_params();
        bool relief = false;
        const auto body = [&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 400));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
            sheet_metal_setup_section(ctx, p, relief, UnitSystem::Millimeters);
            ImGui::End();
        };
        ui.frame(body);
        ui.frame(body);
        const AccessNode* field = node("K-factor");
        ASSERT_TRUE(field && field->bounds);
        const Pos2 inside{static_cast<float>(field->bounds->left + 5), static_cast<float>(field->bounds->top + 5)};
        ui.advance(1.0);  // the last case's presses are no part of this double click
        ui.move(inside).frame(body);
        ui.press(inside).frame(body);
        ui.release(inside).frame(body);
        ui.press(inside).frame(body);
        ui.release(inside).frame(body);
        ui.frame(body);
        ui.text(typed).frame(body);
        ui.key(Key::Enter).frame(body);
        ui.frame(body);
        EXPECT_DOUBLE_EQ(p.k_factor, expected) << typed;
        ASSERT_NE(node("K-factor"), nullptr);
        EXPECT_EQ(node("K-factor")->description, note) << typed;
        EXPECT_EQ(ui.access().find_by_label("K-factor: " + note) != nullptr, !note.empty()) << typed;
    }
}

TEST_F(SheetMetalSections, ReadOnlyThicknessShowsInTheDisplayUnitAndTakesNoEdit) {
    SheetParams p = params_with(2.54, 2.54);
    bool relief = false;
    frame([&](UiContext& ctx) { return sheet_metal_setup_section(ctx, p, relief, UnitSystem::Inches, false); });
    EXPECT_TRUE(node("0.1 in"));
    ui.request_set_value("Thickness", "5");
    frame(last);
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(p.thickness_mm, 2.54);
}

TEST_F(SheetMetalSections, AutomaticReliefPinsTheReliefSizesToTheThickness) {
    SheetParams p = params_with(2, 2);
    bool relief = false;
    frame([&](UiContext& ctx) { return sheet_metal_setup_section(ctx, p, relief, UnitSystem::Millimeters); });
    ASSERT_TRUE(node("Relief width"));
    click("Automatic bend relief");
    EXPECT_TRUE(relief);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(p.relief_width_mm, 2);
    EXPECT_DOUBLE_EQ(p.relief_depth_mm, 2);
    EXPECT_FALSE(node("Relief width"));
    EXPECT_FALSE(node("Relief depth"));
    EXPECT_TRUE(node("Relief width and depth follow thickness (2.000 mm)."));
    // A later thickness drags them along on the frame it changes.
    set_value("Thickness", "3");
    EXPECT_DOUBLE_EQ(p.relief_width_mm, 3);
    EXPECT_DOUBLE_EQ(p.relief_depth_mm, 3);
    click("Tear");
    EXPECT_EQ(p.relief, Relief::Tear);
    frame(last);
    EXPECT_FALSE(changed) << "a settled frame reports nothing";
}

TEST_F(SheetMetalSections, TangentToBendOnlyForSquareFlangesOrWhenChosen) {
    struct Case {
        double angle;
        EdgeFlangePosition position;
        bool offered;
    };
    const Case cases[] = {
        {45, EdgeFlangePosition::MaterialInside, false},
        {45, EdgeFlangePosition::TangentToBend, true},
        {90, EdgeFlangePosition::MaterialInside, true},
        {89.9999995, EdgeFlangePosition::BendOutside, true},
    };
    for (const Case& c : cases) {
        FeatureDef def = edge_flange(c.angle, c.position);
        frame([&](UiContext& ctx) { return flange_relief_section(ctx, def, 1, Relief::Rect); });
        EXPECT_EQ(node("Tangent to bend") != nullptr, c.offered) << c.angle;
        EXPECT_TRUE(node("Bend from virtual sharp"));
    }
    FeatureDef def = edge_flange(90);
    frame([&](UiContext& ctx) { return flange_relief_section(ctx, def, 1, Relief::Rect); });
    click("Tangent to bend");
    EXPECT_TRUE(changed);
    EXPECT_EQ(std::get<EdgeFlange>(def).position, EdgeFlangePosition::TangentToBend);
    click("Tangent to bend");
    EXPECT_FALSE(changed) << "the current position again is no change";
}

TEST_F(SheetMetalSections, OwnRadiusStartsFromTheSheetsRadius) {
    FeatureDef def = edge_flange(90);
    frame([&](UiContext& ctx) { return flange_relief_section(ctx, def, 2, Relief::Rect); });
    EXPECT_FALSE(node("Bend radius"));
    click("Use default radius");
    EXPECT_TRUE(changed);
    EXPECT_EQ(std::get<EdgeFlange>(def).options.radius_mm, 2.0);
    frame(last);
    ASSERT_TRUE(node("Bend radius"));
    set_value("Bend radius", "4.5");
    EXPECT_EQ(std::get<EdgeFlange>(def).options.radius_mm, 4.5);
    click("Use default radius");
    EXPECT_FALSE(std::get<EdgeFlange>(def).options.radius_mm);
}

TEST_F(SheetMetalSections, CustomReliefTypeStartsFromTheSheetsKind) {
    FeatureDef def = edge_flange(90, EdgeFlangePosition::MaterialInside, FlangeRelief::FromSheet);
    frame([&](UiContext& ctx) { return flange_relief_section(ctx, def, 1, Relief::Obround); });
    EXPECT_FALSE(node("Rectangular"));
    click("Custom relief type");
    EXPECT_EQ(std::get<EdgeFlange>(def).options.relief_type, Relief::Obround);
    frame(last);
    click("Rectangular");
    EXPECT_EQ(std::get<EdgeFlange>(def).options.relief_type, Relief::Rect);
    click("Custom relief type");
    EXPECT_FALSE(std::get<EdgeFlange>(def).options.relief_type);
    // Without corner relief there is no relief type to choose.
    click("Corner relief");
    EXPECT_EQ(std::get<EdgeFlange>(def).relief, FlangeRelief::None);
    frame(last);
    EXPECT_FALSE(node("Custom relief type"));
}

TEST_F(SheetMetalSections, MiterFlangeOffersThreePositions) {
    MiterFlange miter;
    frame([&](UiContext& ctx) { return miter_flange_options(ctx, miter, 1); });
    EXPECT_TRUE(node("Material inside"));
    EXPECT_TRUE(node("Material outside"));
    EXPECT_TRUE(node("Bend outside"));
    EXPECT_FALSE(node("Bend from virtual sharp"));
    EXPECT_FALSE(node("Tangent to bend"));
    click("Material outside");
    EXPECT_TRUE(changed);
    EXPECT_EQ(miter.position, EdgeFlangePosition::MaterialOutside);
}

TEST_F(SheetMetalSections, SketchedBendAndJogWriteTheFixedSide) {
    SketchedBend bend;
    frame([&](UiContext& ctx) { return sketched_bend_section(ctx, bend, "Sketch3", 1.5); });
    EXPECT_TRUE(node("Sketch3"));
    click("Left of the line");
    EXPECT_TRUE(changed);
    EXPECT_EQ(bend.options.fixed_side, JogFixedSide::Left);
    click("Left of the line");
    EXPECT_FALSE(changed);
    click("Use default radius");
    EXPECT_EQ(bend.options.radius_mm, 1.5);

    SketchedJog jog;
    frame([&](UiContext& ctx) { return sketched_jog_section(ctx, jog, "Sketch4"); });
    click("Left of the line");
    EXPECT_EQ(jog.fixed_side, JogFixedSide::Left);
    click("Fix projected length");
    EXPECT_FALSE(jog.fix_projected_length);
    set_value("Jog angle", "120");
    EXPECT_DOUBLE_EQ(jog.angle_deg, 90) << "a jog bends at most square";
}

TEST(BendRipText, CountsInWords) {
    struct Case {
        SheetEdgeAnswer answer;
        std::string_view mode;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {SheetEdgeCounts{3, 1}, "convert", "3 bends, 1 rip edge found"},
        {SheetEdgeCounts{1, 0}, "insert", "1 bend, 0 rip edges found"},
        {std::size_t{2}, "rip", "Rips 2 edges"},
        {std::size_t{1}, "rip", "Rips 1 edge"},
        {SheetEdgeFailure{"edge 2 no longer matches the model"}, "rip", std::nullopt},
        {SheetEdgeFailure{"no sheet"}, "convert", std::nullopt},
        {std::monostate{}, "insert", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(bend_rip_text(c.answer, c.mode), c.text) << c.mode;
}

class ConversionBlock : public SheetMetalSections {
protected:
    ConversionBlock()
        : cache([this] {
              FeatureCheckServices s;
              s.convert_to_sheet_metal = [this](const Document&, std::size_t, const FeatureDef&,
                                                const SheetParams& p) -> std::expected<SheetEdgeCounts, std::string> {
                  ++runs;
                  return SheetEdgeCounts{p.thickness_mm > 2 ? 4u : 3u, 1};
              };
              s.rip_count = [this](const Document&, std::size_t,
                                   const Rip& rip) -> std::expected<std::size_t, std::string> {
                  ++runs;
                  if (rip.edges.size() > 1) return std::unexpected(std::string("edge 2 no longer matches the model"));
                  return rip.edges.size();
              };
              s.preview_convert_to_sheet_metal = [this](const Document&, std::size_t, const FeatureDef&,
                                                        const SheetParams&) -> std::expected<double, std::string> {
                  ++walls;
                  return wall;
              };
              return s;
          }()) {}

    AppState state;
    int runs = 0;
    int walls = 0;
    std::expected<double, std::string> wall = 2.0;
    SheetEdgeCache cache;
};

TEST_F(ConversionBlock, EdgeCheckRunsOncePerDefinitionParametersAndGeneration) {
    FeatureDef def = ConvertToSheetMetal{};
    SheetParams p = params_with(2, 2);
    bool relief = false;
    const auto body = [&](UiContext& ctx) {
        return convert_to_sheet_metal_section(ctx, PartContext{state}, def, &p, relief, 0, cache);
    };
    for (int i = 0; i < 3; ++i) frame(body);
    EXPECT_EQ(runs, 1) << "the frames share one answer";
    EXPECT_TRUE(node("3 bends, 1 rip edge found"));
    set_value("Thickness", "3");
    EXPECT_EQ(runs, 2) << "new parameters";
    frame(body);
    EXPECT_TRUE(node("4 bends, 1 rip edge found"));
    click("Reverse thickness");
    EXPECT_TRUE(std::get<ConvertToSheetMetal>(def).reverse_thickness);
    EXPECT_EQ(runs, 3) << "a new definition";
    state.active_session().rebuild_generations.advance();
    frame(body);
    EXPECT_EQ(runs, 4) << "a new rebuild";
    frame(body);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(state.active_session().part.sheet_params, std::nullopt) << "the block edits the page's parameters only";
}

TEST_F(ConversionBlock, RipShowsItsCountOrNothingWhenAnEdgeIsLost) {
    Rip one_edge;
    one_edge.edges.push_back(GeometryRef{});
    FeatureDef def = one_edge;
    bool relief = false;
    const auto body = [&](UiContext& ctx) {
        return convert_to_sheet_metal_section(ctx, PartContext{state}, def, nullptr, relief, 0, cache);
    };
    frame(body);
    EXPECT_TRUE(node("Rips 1 edge"));
    EXPECT_FALSE(node("Sheet Metal Setup")) << "a rip takes the part's parameters";
    std::get<Rip>(def).edges.push_back(GeometryRef{});
    frame(body);
    EXPECT_FALSE(node("Rips 2 edges"));
    EXPECT_FALSE(node("Rips 1 edge"));
    // The page's check line asks the same question and gets the kept answer.
    const int before = runs;
    EXPECT_EQ(
        cached_sheet_conversion_message(state.active_session(), def,
                                        effective_sheet_params(state.active_session().part, std::nullopt), 0, cache),
        "Rip: edge 2 no longer matches the model");
    EXPECT_EQ(runs, before);
}

TEST_F(ConversionBlock, OtherKindsAndConversionsWithoutParametersAreNotApplicable) {
    bool relief = false;
    FeatureDef kinds[] = {FeatureDef{EdgeFlange{}}, FeatureDef{ConvertToSheetMetal{}}, FeatureDef{InsertBends{}}};
    for (FeatureDef& def : kinds) {
        frame([&](UiContext& ctx) {
            return convert_to_sheet_metal_section(ctx, PartContext{state}, def, nullptr, relief, 0, cache);
        });
        EXPECT_FALSE(changed);
        EXPECT_FALSE(node("Rip gap")) << def.index();
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(ConversionBlock, InsertBendsShowsTheThicknessReadOnly) {
    FeatureDef def = InsertBends{};
    SheetParams p = params_with(1.5, 1.5);
    bool relief = false;
    frame([&](UiContext& ctx) {
        return convert_to_sheet_metal_section(ctx, PartContext{state}, def, &p, relief, 0, cache);
    });
    EXPECT_TRUE(node("1.5 mm"));
    EXPECT_TRUE(node("Rip gap"));
    EXPECT_TRUE(node("3 bends, 1 rip edge found"));
}

TEST_F(ConversionBlock, InsertBendsTakesTheMeasuredWallOncePerDefinitionAndGeneration) {
    InsertBends bends;
    FeatureDef def = bends;
    SheetParams p = params_with(1.5, 1.5);
    bool relief = false;
    const auto body = [&](UiContext& ctx) {
        return convert_to_sheet_metal_section(ctx, PartContext{state}, def, &p, relief, 0, cache);
    };
    frame(body);
    EXPECT_EQ(walls, 0) << "nothing to measure before the fixed face is picked";
    EXPECT_EQ(p.thickness_mm, 1.5);

    std::get<InsertBends>(def).fixed_face.owning_feature = FeatureId::new_id();
    frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(p.thickness_mm, 2);
    EXPECT_EQ(p.bend_radius_mm, 2) << "the radius followed the old thickness";
    EXPECT_TRUE(node("2 mm"));
    for (int i = 0; i < 3; ++i) frame(body);
    EXPECT_FALSE(changed);
    EXPECT_EQ(walls, 2) << "once for the old parameters, once for the new";
    state.active_session().rebuild_generations.advance();
    frame(body);
    EXPECT_EQ(walls, 3) << "a new rebuild";

    // Within the tolerance, or without a measurement, the parameters stay as they are.
    struct Case {
        std::expected<double, std::string> measured;
        double typed;
    };
    const Case cases[] = {{2.0 + 1e-10, 2.0}, {std::unexpected(std::string("no wall")), 1.5}};
    for (const Case& c : cases) {
        wall = c.measured;
        p.thickness_mm = c.typed;
        state.active_session().rebuild_generations.advance();
        frame(body);
        EXPECT_FALSE(changed) << c.typed;
        EXPECT_EQ(p.thickness_mm, c.typed);
    }
}

TEST(SheetMetalOptionValues, WriteOnlyWhatTheyHold) {
    const auto same = [](const JsonValueResult& written, std::string_view text) {
        return written && json::values_equal(*written, json::parse_text<json::JsonValue>(text).value());
    };
    EXPECT_TRUE(same(flange_options_to_json(FlangeOptions{}), "{}"));
    EXPECT_TRUE(same(
        flange_options_to_json(FlangeOptions{.radius_mm = 2.5, .reverse_direction = true, .relief_type = Relief::Tear}),
        R"({"radius_mm": 2.5, "reverse_direction": true, "relief_type": "Tear"})"));
    EXPECT_TRUE(
        same(hem_type_to_json(hem_type::Rolled{270, 1.5}), R"({"Rolled": {"angle_deg": 270.0, "radius_mm": 1.5}})"));
    EXPECT_TRUE(same(hem_type_to_json(hem_type::Open{}), R"("Open")"));
    EXPECT_TRUE(same(hem_position_to_json(HemPosition::BendOutside), R"("BendOutside")"));
    EXPECT_TRUE(same(sketched_bend_options_to_json(SketchedBendOptions{}),
                     R"({"fixed_side": "Right", "position": "BendOutside"})"));
    SketchedBendOptions reversed;
    reversed.fixed_side = JogFixedSide::Left;
    reversed.reverse_direction = true;
    reversed.radius_mm = 3;
    EXPECT_TRUE(
        same(sketched_bend_options_to_json(reversed),
             R"({"fixed_side": "Left", "position": "BendOutside", "reverse_direction": true, "radius_mm": 3.0})"));
}

}  // namespace
}  // namespace cad::ui
