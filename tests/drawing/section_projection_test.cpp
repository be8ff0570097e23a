// The small rules of section views: the steps of a jogged cutting line must grow strictly along
// it (equal, decreasing and not-a-number positions refused).
#include "drawing/section_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cad {
namespace {

TEST(SectionSteps, OutOfOrderWhenAPositionDoesNotGrowStrictly) {
    EXPECT_FALSE(section_steps_out_of_order(std::vector<SectionStep>{}));
    EXPECT_FALSE(section_steps_out_of_order(std::vector<SectionStep>{{5, 1}}));
    EXPECT_FALSE(section_steps_out_of_order(std::vector<SectionStep>{{1, 0}, {2, 3}, {4, 0}}));
    EXPECT_TRUE(section_steps_out_of_order(std::vector<SectionStep>{{1, 0}, {1, 3}}));
    EXPECT_TRUE(section_steps_out_of_order(std::vector<SectionStep>{{2, 0}, {1, 3}}));
    EXPECT_TRUE(section_steps_out_of_order(std::vector<SectionStep>{{1, 0}, {NAN, 3}}));
}

}  // namespace
}  // namespace cad
