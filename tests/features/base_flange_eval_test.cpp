#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "file_io/rebuilt_part.h"
#include "support/sheet_part.h"
#include "document/rebuild.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

TEST(BaseFlangeEval, ClosedProfileIsExtrudedByTheThicknessInEachDirection) {
    for (FlangeDirection direction : {FlangeDirection::Up, FlangeDirection::Down, FlangeDirection::Mid}) {
        auto kernel = new_occt_kernel();
        Document part;
        test::add_base_flange(part, {0, 0}, {100, 50}, direction);
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), 10000.0, 1e-6);
        auto box = kernel->conservative_bounds(rebuilt.state.body_shapes.front());
        ASSERT_TRUE(box.has_value());
        const double bottom = direction == FlangeDirection::Up ? 0 : direction == FlangeDirection::Down ? -2 : -1;
        EXPECT_NEAR(box->min[2], bottom, 1e-3);
    }
}

TEST(BaseFlangeEval, SheetParametersAreRequiredAndChecked) {
    struct Case {
        std::optional<SheetParams> params;
        const char* message;
    };
    const Case cases[] = {
        {std::nullopt, "base flange requires sheet params; use Set Sheet Params first"},
        {test::sheet_params(0), "Sheet thickness must be finite and greater than zero"},
        {test::sheet_params(2, 0), "Bend radius must be finite and greater than zero"},
        {test::sheet_params(2, 1, 0), "K-factor must be finite, greater than 0, and less than 1"},
        {test::sheet_params(2, 1, 1), "K-factor must be finite, greater than 0, and less than 1"},
    };
    for (const Case& c : cases) {
        auto kernel = new_occt_kernel();
        Document part;
        test::add_base_flange(part, {0, 0}, {10, 10});
        part.sheet_params = c.params;
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_EQ(rebuilt.report.errors.size(), 1u);
        EXPECT_THAT(rebuilt.report.errors.front().message, ::testing::EndsWith(std::string(" failed: ") + c.message));
    }
}

}  // namespace
}  // namespace cad
