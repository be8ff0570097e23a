// The texts of the feature tree's sheet-metal rows: the Sheet-Metal row's summary of the part's
// parameters (their defaults without any) in the display unit, and a bend row's angle and radius.
#include "document/history_rows.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>

#include "document/members.h"
#include "document/sheet_params.h"

namespace cad {
namespace {

TEST(SheetMetalRows, SummaryAndBendTexts) {
    EXPECT_EQ(sheet_metal_summary_text(std::nullopt, UnitSystem::Millimeters),
              "Thickness 1 mm, bend radius 1 mm, K-factor 0.44, rectangular relief 1 mm x 1 mm");
    const SheetParams p{.thickness_mm = 2.54,
                        .bend_radius_mm = 25.4,
                        .k_factor = 0.5,
                        .relief = Relief::Tear,
                        .relief_width_mm = 12.7,
                        .relief_depth_mm = 0.254};
    EXPECT_EQ(sheet_metal_summary_text(p, UnitSystem::Inches),
              "Thickness 0.1 in, bend radius 1 in, K-factor 0.5, tear relief 0.5 in x 0.01 in");
    BendRecord bend{};
    bend.angle = std::numbers::pi / 2;
    bend.radius = 1;
    EXPECT_EQ(bend_row_text(0, bend), "Bend1 \u2014 90.0\u00b0 R1.00");
}

}  // namespace
}  // namespace cad
