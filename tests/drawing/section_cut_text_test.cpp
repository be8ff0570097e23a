// The status text of a section cut across one world axis: the offset as shown (Y negated back,
// never -0) and the side kept, for each axis, flipped or not.

#include "drawing/section_cut_text.h"

#include <gtest/gtest.h>

namespace cad {
namespace {

TEST(DrawingSectionUtils, CutDescriptions) {
    const struct {
        double offset;
        SectionAxis axis;
        bool flipped;
        const char* text;
    } cases[] = {
        {3, SectionAxis::Z, false, "Cuts at Z = 3 mm, keeping the +Z side"},
        {3, SectionAxis::Z, true, "Cuts at Z = 3 mm, keeping the -Z side"},
        {0.1 + 0.2, SectionAxis::X, false, "Cuts at X = 0.30000000000000004 mm, keeping the +X side"},
        {-2, SectionAxis::X, true, "Cuts at X = -2 mm, keeping the -X side"},
        {-12.5, SectionAxis::Y, false, "Cuts at Y = 12.5 mm, keeping the -Y side"},
        {-12.5, SectionAxis::Y, true, "Cuts at Y = 12.5 mm, keeping the +Y side"},
        {0, SectionAxis::Y, false, "Cuts at Y = 0 mm, keeping the -Y side"},
    };
    for (const auto& c : cases) EXPECT_EQ(section_cut_description(c.offset, c.axis, c.flipped), c.text);
}

}  // namespace
}  // namespace cad
