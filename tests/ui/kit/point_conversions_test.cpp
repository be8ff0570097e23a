// Point conversions: a tool's preview primitives turned into ones the painter owns, then painted: shapes and point
// lists in the preview stroke, texts centred on their point.
#include "ui/kit/point_conversions.h"

#include <gtest/gtest.h>

#include "sketch_fixture.h"
#include "ui/sketch/sketch_paint.h"

namespace cad::ui {
namespace {

using R = RecordingPainter;

TEST(PointConversions, PreviewPrimitivesOwnTheirCopies) {
    std::string label = "12.5";
    std::vector<Vec2> band = {{0, 0}, {4, 0}, {4, 3}};
    const std::vector<SketchPreviewPrimitive> preview = {
        {SketchPreviewPrimitive::Text{{1, 2, 11}, label}},
        {SketchPreviewPrimitive::Points{band}},
        {sketch::EntityGeo{sketch::Circle{{5, 5}, 2}}},
    };
    const std::vector<PreviewPaintPrimitive> painted = preview_primitives_for_paint(preview);
    // The tool's state changes after the hand-over; the painter's copies do not.
    label = "changed";
    band.clear();
    const std::vector<PreviewPaintPrimitive> want = {
        {PreviewPaintPrimitive::Text{{1, 2, 11}, "12.5"}},
        {PreviewPaintPrimitive::Points{{{0, 0}, {4, 0}, {4, 3}}}},
        {sketch::EntityGeo{sketch::Circle{{5, 5}, 2}}},
    };
    EXPECT_EQ(painted, want);
    EXPECT_TRUE(preview_primitives_for_paint({}).empty());
}

class PreviewPaint : public test::SketchModeTest {};

TEST_F(PreviewPaint, PointListsAndTextsInThePreviewStroke) {
    const std::vector<PreviewPaintPrimitive> preview = {
        {PreviewPaintPrimitive::Points{{{0, 20}, {40, 20}, {40, 60}}}},
        {PreviewPaintPrimitive::Points{{{0, 0}}}},  // one point joins nothing
        {PreviewPaintPrimitive::Text{{20, 40, 11}, "4"}},
        {sketch::EntityGeo{sketch::Line{{-20, 0}, {-20, 40}}}},
    };
    R painter;
    paint_preview_primitives(painter, ConstSketchContext{state}, test::kSketchView, Plane::xy(), preview);
    const Stroke stroke = preview_stroke(PreviewStyle::Geometry);
    const std::vector<R::Line> lines = painter.all<R::Line>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].a, test::sketch_pixel({0, 20}));
    EXPECT_EQ(lines[1].b, test::sketch_pixel({40, 60}));
    EXPECT_EQ(lines[2].a, test::sketch_pixel({-20, 0}));
    for (const R::Line& l : lines) EXPECT_EQ(l.stroke, stroke);
    const std::vector<R::Text> texts = painter.all<R::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pos, test::sketch_pixel({20, 40}));
    EXPECT_EQ(texts[0].align, TextAlign::Center);
    EXPECT_EQ(texts[0].font.size, 11.0f);
    EXPECT_EQ(texts[0].color, stroke.color);
}

}  // namespace
}  // namespace cad::ui
