// Panel faces and walls of a thin-walled solid.
#include "document/convert_sheet_panels.h"

#include <gtest/gtest.h>

#include "support/thin_walled.h"

namespace cad {
namespace {

// Checks the shelled box fixture and its lookup helpers without running any conversion, so a
// failure here points at the test support code.
TEST(ThinWalledFixture, ShelledOpenBoxHasOuterInnerAndRimFaces) {
    const test::ThinWalledBody box = test::shelled_open_box();
    // Bottom and four walls give five outer and five inner faces, and the rim around the opening
    // is one more: 5 + 5 + 1 = 11.
    EXPECT_EQ(box.topology.faces.size(), 11u);
    const std::uint32_t outer_bottom = test::outer_face(box.topology, {0, 0, -1});
    EXPECT_EQ(test::face_with_normal(box.topology, {0, 0, -1}, {0, 0, 0}), outer_bottom);
    EXPECT_NE(test::face_with_normal(box.topology, {0, 0, 1}, {0, 0, 1}), test::kNoTopoId);
    EXPECT_NE(test::edge_at(box.topology, {50, 0, 0}), test::kNoTopoId);
}

}  // namespace
}  // namespace cad
