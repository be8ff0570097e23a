// The four cut mappings on plain frames where along is x and across is y: the exclusive
// clearance bounds, the tip, the bend zone and sheet band, the shifts, the leaning-wall test and
// the overflow reasons; one set of turned frames checks that every frame takes part.

#include "sheet_metal/flat_cut_mapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// Sketch, panel and across reference all the model's xy: along = x, across = y.
const WallFrames kPlain{};
const WallCutLimits kLimits{
    .clearance = 0.5, .bend_extent = 40, .tip_distance = 20, .band_top = 2, .band_bottom = -1, .wall_floor = 0};

template <class T>
std::string error_of(const std::expected<T, CadError>& out) {
    EXPECT_FALSE(out.has_value());
    if (out) return {};
    EXPECT_EQ(out.error().kind(), CadError::Kind::Other);
    return out.error().text();
}

TEST(BendCrossingCut, SidesShiftsAndReasons) {
    const std::vector<Vec2> good{{0.5000001, 5}, {10, 19.49}, {10, 2.0000001}, {39.49, -3}};
    auto out = map_flange_wall_cut_a(good, kPlain, kLimits, 1.5, 4, 2);
    ASSERT_TRUE(out) << out.error().to_string();
    const std::vector<CrossingVertex> expected{
        {0.5000001, 6.5, 1}, {10, 20.99, 1}, {10, 3.5000001, 1}, {39.49, -(4 - -3) / 2.0, 0}};
    ASSERT_EQ(out->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*out)[i].along, expected[i].along);
        EXPECT_NEAR((*out)[i].across, expected[i].across, 1e-12);
        EXPECT_EQ((*out)[i].side, expected[i].side);
    }

    const struct {
        Vec2 vertex;
        std::string reason;
    } cases[] = {
        {{0.5, 5}, "crosses a bend end or relief clearance"},
        {{39.5, 5}, "crosses a bend end or relief clearance"},
        {{10, 19.5}, "crosses the flange tip"},
        {{10, 2}, "has a vertex or an edge parallel to the bend line inside the bend zone"},
        {{10, -1}, "has a vertex or an edge parallel to the bend line inside the bend zone"},
        {{kNaN, 5}, "mapping overflowed"},
        {{10, kInf}, "mapping overflowed"},
    };
    for (const auto& c : cases) {
        // The failing vertex decides the whole cut, whatever follows it.
        const std::vector<Vec2> cut{{10, 5}, c.vertex, {0, 0}};
        EXPECT_EQ(error_of(map_flange_wall_cut_a(cut, kPlain, kLimits, 1.5, 4, 2)),
                  "flat pattern bend-crossing cut " + c.reason);
    }
}

TEST(BendCrossingCut, EveryFrameTakesPart) {
    // P = (3 + y, x, 0); panel coordinates (2 + y, x); along = x; across = 3 + y.
    const WallFrames turned{.sketch = {.origin = {3, 0, 0}, .u = {0, 1, 0}, .v = {1, 0, 0}},
                            .panel = {.origin = {1, 0, 0}},
                            .bend = {.start = {0, 0}, .direction = {0, 1}},
                            .across = {.point = {0, 0, 0}, .direction = {1, 0, 0}}};
    const std::vector<Vec2> cut{{10, 1}, {12, -7}};
    auto out = map_flange_wall_cut_a(cut, turned, kLimits, 0, 0, 1);
    ASSERT_TRUE(out) << out.error().to_string();
    EXPECT_EQ(*out, (std::vector<CrossingVertex>{{10, 4, 1}, {12, -4, 0}}));
}

TEST(DistanceLimitedCut, AcrossValuesKeptAndTheSheetBand) {
    const std::vector<Vec2> good{{5, 10}, {5, -4}, {30, 2.5}};
    auto out = map_flange_wall_cut_b(good, kPlain, kLimits);
    ASSERT_TRUE(out) << out.error().to_string();
    EXPECT_EQ(*out, (std::vector<CrossingVertex>{{5, 10, 1}, {5, -4, 0}, {30, 2.5, 1}}));

    const std::string prefix = "flat pattern distance-limited bend-crossing cut ";
    EXPECT_EQ(error_of(map_flange_wall_cut_b(std::vector<Vec2>{{5, 10}, {5, 0}}, kPlain, kLimits)),
              prefix +
                  "has a vertex inside the sheet band; the slot must cut the full base thickness and the whole "
                  "bend");
    EXPECT_EQ(error_of(map_flange_wall_cut_b(std::vector<Vec2>{{0.4, 10}}, kPlain, kLimits)),
              prefix + "crosses a bend end or relief clearance");
    EXPECT_EQ(error_of(map_flange_wall_cut_b(std::vector<Vec2>{{5, 19.5}}, kPlain, kLimits)),
              prefix + "crosses the flange tip");
}

TEST(HemJogWallCut, FlatPointsCarriedValuesAndReasons) {
    // a = x - 1, w = y - 3; flat = (1 + a, 1 + w + 3).
    const HemJogWall wall{.flat_origin = {1, 1}, .across_offset = 2, .flat_shift = 3};
    const std::vector<CarriedVertex> cut{{{11, 8}, 7}, {{2, 3.1}, -1}};
    auto out = map_flange_wall_cut_c(cut, {}, {}, wall, kLimits, "Cut1", "Hem1");
    ASSERT_TRUE(out) << out.error().to_string();
    ASSERT_EQ(out->size(), 2u);
    EXPECT_EQ((*out)[0], (CarriedVertex{{11, 9}, 7}));
    EXPECT_EQ((*out)[1].carried, -1);
    EXPECT_NEAR((*out)[1].point[0], 2, 1e-12);
    EXPECT_NEAR((*out)[1].point[1], 4.1, 1e-12);

    const std::string clearance =
        "flat pattern cut 'Cut1' on 'Hem1' crosses a bend tangent, panel end, tip, or relief "
        "clearance";
    for (const Vec2 bad : {Vec2{1.5, 8}, Vec2{40.5, 8}, Vec2{11, 3}, Vec2{11, 22.5}, Vec2{kNaN, 8}}) {
        EXPECT_EQ(error_of(map_flange_wall_cut_c(std::vector<CarriedVertex>{{bad, 0}}, {}, {}, wall, kLimits, "Cut1",
                                                 "Hem1")),
                  clearance)
            << bad[0] << "," << bad[1];
    }
    HemJogWall endless = wall;
    endless.flat_shift = kInf;
    EXPECT_EQ(error_of(map_flange_wall_cut_c(cut, {}, {}, endless, kLimits, "Cut1", "Hem1")),
              "flat pattern cut 'Cut1' on 'Hem1' mapping overflowed");
}

TEST(EdgeFlangeWallCut, FlatPointsAndTheLeaningWall) {
    const Vec2 e{0, 1};
    const std::vector<CarriedVertex> cut{{{10, 5}, 2}, {{10, 8}, 3}};
    // Upright walls (|lean| up to 1e-9) are never tested for the base panel.
    for (double lean : {0.0, 1e-9, -1e-9}) {
        const LeaningWall upright{.lean = lean, .scale = 1, .depth = 2};
        auto out = map_flange_wall_cut_d(cut, kPlain, kLimits, upright, e, 3, 1);
        ASSERT_TRUE(out) << out.error().to_string();
        EXPECT_EQ(*out, (std::vector<CarriedVertex>{{{10, 7}, 2}, {{10, 10}, 3}}));
    }
    // Lean 1: base positions x - y and x - (2 + y); the second vertex reaches 0, within the clearance.
    const LeaningWall leaning{.lean = 1, .scale = 1, .depth = 2};
    auto first_only = map_flange_wall_cut_d(std::span(cut).first(1), kPlain, kLimits, leaning, e, 3, 1);
    ASSERT_TRUE(first_only) << first_only.error().to_string();
    EXPECT_EQ(error_of(map_flange_wall_cut_d(cut, kPlain, kLimits, leaning, e, 3, 1)),
              "flat pattern flange-wall cut through the leaning wall also pierces the base panel");

    const std::string clearance = "flat pattern flange-wall cut crosses a tangent, end, tip, or relief clearance";
    for (const Vec2 bad : {Vec2{0.5, 5}, Vec2{39.5, 5}, Vec2{10, 0}, Vec2{10, 19.5}}) {
        EXPECT_EQ(error_of(map_flange_wall_cut_d(std::vector<CarriedVertex>{{bad, 0}}, kPlain, kLimits, {}, e, 0, 0)),
                  clearance);
    }
    // A non-finite placement fails as a clearance crossing even where along and across would not.
    WallFrames lost = kPlain;
    lost.sketch.origin = {0, 0, kNaN};
    EXPECT_EQ(error_of(map_flange_wall_cut_d(cut, lost, kLimits, {}, e, 0, 0)), clearance);
    EXPECT_EQ(error_of(map_flange_wall_cut_d(cut, kPlain, kLimits, {}, e, kInf, 0)),
              "flat pattern flange-wall cut mapping overflowed");
}

}  // namespace
}  // namespace cad
