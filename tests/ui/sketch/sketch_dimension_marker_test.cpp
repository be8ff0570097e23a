// The marker a dimension preview paints: an outline when all of it shows, else a disc of at least
// 4 points, always the cross.
#include "ui/sketch/sketch_dimension_marker.h"

#include <gtest/gtest.h>

#include "sketch_fixture.h"

namespace cad::ui {
namespace {

// Calls the marker's paint function directly, with no frame or input, and reads back the commands
// the painter recorded. Commands pile up in the painter until it is cleared, so a test either
// clears between calls or looks at the last match.
class DimensionMarker : public test::SketchModeTest {
protected:
    RecordingPainter painter;
    // Copies out the recorded commands of one kind, in the order they were painted.
    template <class C>
    std::vector<C> all() const {
        std::vector<C> out;
        for (const auto& c : painter.commands())
            if (const C* x = std::get_if<C>(&c)) out.push_back(*x);
        return out;
    }
};

TEST_F(DimensionMarker, AnOutlineWhenItShowsElseADiscOfAtLeastFourPoints) {
    const Color32 colour = Color32::opaque(255, 170, 40);
    const std::vector<Vec2> square = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    dimension_label_paint(ConstSketchContext{state}, test::kSketchView, Plane{}, {10, 10}, colour, 40, square, 5.0,
                          painter);
    // The fill takes the colour with 40 as its alpha. With an outline given, the 5.0 passed beside
    // it draws no disc.
    ASSERT_EQ(all<RecordingPainter::ConvexFill>().size(), 1u);
    EXPECT_EQ(all<RecordingPainter::ConvexFill>()[0].fill, Color32::from_straight(255, 170, 40, 40));
    EXPECT_EQ(all<RecordingPainter::Path>().size(), 1u);
    EXPECT_TRUE(all<RecordingPainter::CircleFilled>().empty());
    EXPECT_EQ(all<RecordingPainter::Line>().size(), 2u) << "the cross";

    painter.clear();
    // 0.01 mm is 0.005 points at this scale, far below the minimum, so the radius comes out as
    // exactly 4.
    dimension_label_paint(ConstSketchContext{state}, test::kSketchView, Plane{}, {10, 10}, colour, 40, std::nullopt,
                          0.01, painter);
    ASSERT_EQ(all<RecordingPainter::CircleFilled>().size(), 1u);
    EXPECT_EQ(all<RecordingPainter::CircleFilled>()[0].radius, 4.0f);
    EXPECT_EQ(all<RecordingPainter::CircleFilled>()[0].center, test::sketch_pixel({10, 10}));
    dimension_label_paint(ConstSketchContext{state}, test::kSketchView, Plane{}, {10, 10}, colour, 40, std::nullopt,
                          20.0, painter);
    // The painter was not cleared before this call, so the last stroke is the one that counts.
    EXPECT_NEAR(all<RecordingPainter::CircleStroke>().back().radius, 10.0f, 1e-3) << "20 mm at 2 mm a point";
}

}  // namespace
}  // namespace cad::ui
