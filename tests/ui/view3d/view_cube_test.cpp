// The view cube as painted: the backdrop only while the cube is hovered, highlighted faces,
// labels only where they fit, and the home button.
#include "ui/view3d/view_cube.h"

#include <gtest/gtest.h>

#include "support/special_values.h"
#include "support/top_view_camera.h"

namespace cad::ui {
namespace {

using cad::test::kPi;
using cad::test::looking;
using cad::test::looking_from;
const Rect kCubeView{{100, 50}, {900, 650}};

int texts_named(const RecordingPainter& painter, std::string_view label) {
    int n = 0;
    for (const auto& t : painter.all<RecordingPainter::Text>()) n += t.text == label;
    return n;
}

TEST(ViewCube, PaintsHighlightsLabelsAndTheHomeButton) {
    const Color32 hover_fill{235, 234, 245, 255};
    const Color32 overlay{213, 214, 216, 216};

    // Face-on: the Front label fits; nothing hovered, so no backdrop and a plain home button.
    RecordingPainter plain;
    paint_view_cube(plain, kCubeView, looking(StandardView::Front), {}, false);
    EXPECT_EQ(texts_named(plain, "Front"), 1);
    ASSERT_EQ(plain.all<RecordingPainter::RectFilled>().size(), 1u) << "only the home button";
    EXPECT_EQ(plain.all<RecordingPainter::RectFilled>()[0].fill, overlay);

    // A face seen almost edge-on is too small for its label.
    RecordingPainter grazing;
    paint_view_cube(grazing, kCubeView, looking_from(-kPi / 2, 0.05), {}, false);
    EXPECT_EQ(texts_named(grazing, "Front"), 1);
    EXPECT_EQ(texts_named(grazing, "Top"), 0);

    // An edge lights its two faces, draws its mark and the backdrop at 40 %.
    const Camera iso = looking(StandardView::Isometric);
    ViewCubeHover edge;
    edge.kind = ViewCubeHoverKind::Edge;
    edge.edge = 9;  // Front and Right
    edge.edge_faces = {0, 3};
    RecordingPainter lit;
    paint_view_cube(lit, kCubeView, iso, edge, false);
    int highlighted = 0;
    for (const auto& f : lit.all<RecordingPainter::ConvexFill>()) highlighted += f.fill == hover_fill;
    EXPECT_EQ(highlighted, 2);
    ASSERT_EQ(lit.all<RecordingPainter::RectFilled>().size(), 2u);
    EXPECT_EQ(lit.all<RecordingPainter::RectFilled>()[0].fill, (Color32{85, 86, 86, 86}));
    ASSERT_EQ(lit.all<RecordingPainter::Line>().size(), 4u) << "the edge mark and the house's three lines";
    EXPECT_EQ(lit.all<RecordingPainter::Line>()[0].stroke.width, 3.0f);

    // The home button alone: hovered colours, no backdrop, nothing on the cube lit.
    ViewCubeHover home;
    home.home_hovered = true;
    RecordingPainter at_home;
    paint_view_cube(at_home, kCubeView, iso, home, false);
    const auto rects = at_home.all<RecordingPainter::RectFilled>();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].fill, hover_fill);
    for (const auto& f : at_home.all<RecordingPainter::ConvexFill>()) EXPECT_NE(f.fill, hover_fill);
}

}  // namespace
}  // namespace cad::ui
