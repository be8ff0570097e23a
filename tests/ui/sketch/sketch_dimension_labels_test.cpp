// Where the dimension labels go when nothing stores their place: a label that would cover an
// earlier one takes the first free ring position (the eight directions around the default place
// before those around the anchor, ring 1 before ring 2); a stored label keeps its place and the
// automatic one gives way, whatever their order in the sketch; a label that would hang out of the
// view is pulled in. Radii are used because their label sits where it is put.
#include "ui/sketch/sketch_dimension_labels.h"

#include <gtest/gtest.h>

#include "sketch_fixture.h"
#include "support/fixed_ids.h"
#include "ui/sketch/sketch_tab_state.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::operator*;

// Every text 30 x 15 points; at 2 mm a point a ring step is (30 + 8) x 2 = 76 mm.
constexpr double kStep = 76.0;
const Vec2 kDefault{12, -12};

class DimensionLabelLayout : public test::SketchModeTest {
protected:
    ConstraintId radius(std::uint8_t order, Vec2 centre, double r) {
        const SketchEntityId c = add(sketch::Circle{centre, r});
        const ConstraintId d = cad::test::fixed_id<ConstraintId>(order);
        sk().constraints.emplace(d, sketch::Radius{c, r});
        return d;
    }
    std::map<ConstraintId, Vec2> positions() {
        std::map<ConstraintId, Vec2> out;
        const auto measure = [](std::string_view) { return Pos2{30, 15}; };
        for (const LaidOutLabel& l :
             layout_dimension_labels(ConstSketchContext{state}, test::kSketchView, Plane{}, id, measure))
            out.emplace(l.dimension, l.position);
        return out;
    }
};

void expect_at(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got[0], want[0], 1e-9) << what;
    EXPECT_NEAR(got[1], want[1], 1e-9) << what;
}

TEST_F(DimensionLabelLayout, ACoveredLabelTakesTheFirstFreeRingPosition) {
    const Vec2 c{-100, 40};
    const ConstraintId first = radius(1, c, 10);
    const ConstraintId second = radius(2, c, 20);
    const ConstraintId third = radius(3, c, 30);
    const auto at = positions();
    ASSERT_EQ(at.size(), 3u);
    const Vec2 base = c + kDefault;
    expect_at(at.at(first), base, "the first label takes the default place");
    expect_at(at.at(second), base + Vec2{1, -1} * kStep, "down and right of the default place, ring 1");
    // Down and right is taken now; straight down is the next direction of ring 1.
    expect_at(at.at(third), base + Vec2{0, -1} * kStep, "straight down, still ring 1");
}

TEST_F(DimensionLabelLayout, AStoredLabelKeepsItsPlaceAndTheAutomaticOneGivesWay) {
    const Vec2 c{-100, 40};
    const ConstraintId automatic = radius(1, c, 10);
    const ConstraintId stored = radius(2, c, 20);
    sk().label_offsets[stored] = kDefault;
    const auto at = positions();
    expect_at(at.at(stored), c + kDefault, "stored");
    expect_at(at.at(automatic), c + kDefault + Vec2{1, -1} * kStep, "placed around the stored label");

    // A preview (a label being dragged) counts as a stored place for the frame.
    sketch_tab_state(state.active_session()).dimensions.label_preview[id][automatic] = Vec2{-30, 30};
    const auto previewed = positions();
    expect_at(previewed.at(automatic), c + Vec2{-30, 30}, "previewed");
    expect_at(previewed.at(stored), c + kDefault, "stored");
}

TEST_F(DimensionLabelLayout, ALabelHangingOutOfTheViewIsPulledIn) {
    // The view's right edge is x = 400 mm; the default place would hang past it.
    const Vec2 c{380, 0};
    const ConstraintId d = radius(1, c, 5);
    // Ring 1 down-right and straight down still hang out; down-left is the first inside.
    expect_at(positions().at(d), c + kDefault + Vec2{-1, -1} * kStep, "down and left of the default place");
}

}  // namespace
}  // namespace cad::ui
