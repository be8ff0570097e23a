// The handles of a feature's dimensions as the session shows them: the overlay hit test's
// priorities, a new hole's handle placed by the selection, the handle cache, the value box a handle opens in
// the display unit and a drag.
#include "ui/part/feature_handles.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/history.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// The braces give the shape, the first point or centre, the second point, the circle's radius, the
// pick radius, the priority and the id that a hit returns.
TEST(OverlayHitTest, PriorityFirstThenDistanceThenOrder) {
    using S = OverlayItem::Shape;
    // From the pointer at (50, 0) this one is 8 away and the next 1 away, both within their pick
    // radius of 10. Listing this one second below means neither distance nor order can explain its
    // win, only priority 0 against 5.
    const OverlayItem far_preferred{S::Segment, {0, 8}, {100, 8}, 0, 10, 0, 1};
    const OverlayItem near_other{S::Segment, {0, 1}, {100, 1}, 0, 10, 5, 2};
    EXPECT_EQ(overlay_hit_test(std::vector{near_other, far_preferred}, {50, 0}), 1u)
        << "the smaller priority wins although it is farther";

    // At 2 away against 8, and listed second, so it can win only by being nearer.
    const OverlayItem near_same{S::Segment, {0, 2}, {100, 2}, 0, 10, 0, 3};
    EXPECT_EQ(overlay_hit_test(std::vector{far_preferred, near_same}, {50, 0}), 3u) << "equal priority: the nearer";
    const OverlayItem twin{S::Segment, {0, 8}, {100, 8}, 0, 10, 0, 4};
    EXPECT_EQ(overlay_hit_test(std::vector{far_preferred, twin}, {50, 0}), 1u) << "a tie keeps the earlier";

    // A circle is picked on its outline; a segment near its end by its clamped projection; a
    // degenerate segment by its first end; a negative pick radius only on the item itself.
    const OverlayItem ring{S::Circle, {0, 0}, {}, 20, 3, 0, 7};
    // (0, 21) is 1 off the outline of radius 20, within the pick radius of 3. The centre is 20 off
    // it.
    EXPECT_EQ(overlay_hit_test(std::vector{ring}, {0, 21}), 7u);
    EXPECT_FALSE(overlay_hit_test(std::vector{ring}, {0, 0})) << "the centre is far from the outline";
    const OverlayItem stub{S::Segment, {0, 0}, {10, 0}, 0, 4, 0, 8};
    // (13, 0) projects beyond the end, so the distance is taken from (10, 0): 3, within 4. From
    // (15, 0) it is 5, a miss. Without the clamp both would lie on the segment's line at distance
    // 0 and hit.
    EXPECT_EQ(overlay_hit_test(std::vector{stub}, {13, 0}), 8u);
    EXPECT_FALSE(overlay_hit_test(std::vector{stub}, {15, 0}));
    // Both ends coincide, so there is no length to divide by when projecting. (6, 6) is about 1.41
    // from (5, 5), within 2.
    const OverlayItem dot{S::Segment, {5, 5}, {5, 5}, 0, 2, 0, 9};
    EXPECT_EQ(overlay_hit_test(std::vector{dot}, {6, 6}), 9u);
    const OverlayItem negative{S::Segment, {0, 0}, {10, 0}, 0, -3, 0, 10};
    // A pick radius of -3 acts as 0: distance 0 still hits and 0.5 misses. Comparing squares
    // without clamping it first would turn -3 into a reach of 3.
    EXPECT_EQ(overlay_hit_test(std::vector{negative}, {5, 0}), 10u);
    EXPECT_FALSE(overlay_hit_test(std::vector{negative}, {5, 0.5f}));
}

// A 10 x 10 x 10 block rebuilt by the real kernel, its Extrude selected.
class BlockHandles : public ::testing::Test {
protected:
    // A failed assertion here ends the set-up and GoogleTest skips the test body, so no test
    // reaches state() with an empty holder.
    void SetUp() override {
        Document part = new_part_document("Part1");
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 10);
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        holder.emplace(std::move(*rebuilt));
        state().active_session().selection = {SelectionItem::feature(block)};
    }
    AppState& state() { return *holder; }
    // Looks the feature up on each call, so a write through the result changes the session's own
    // document.
    ExtrudeBoss& boss() { return std::get<ExtrudeBoss>(find_feature(state().active_session().part, block)->def); }

    // Declared before the holder and therefore destroyed after it: the state goes while its
    // appdata directory still exists.
    cad::test::TempDir dir;
    std::optional<AppState> holder;
    // An id, not a pointer, because the part is moved into the state after the block has been
    // added.
    FeatureId block;
};

void expect_near(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST_F(BlockHandles, ANewHoleIsPlacedAtASelectedPointOfItsPositionsSketch) {
    sketch::Sketch points = sketch::new_sketch();
    const SketchEntityId centre = sketch::add_entity(points, {.geo = sketch::Point{{3, 4}}});
    // The sketch plane is XY offset by 10, the height of the block's top, so the sketch point (3,
    // 4) lies at (3, 4, 10) in space.
    const SketchId positions =
        add_sketch(state().active_session().part,
                   SketchNode{"Sketch2", std::move(points),
                              plane_ref::Offset{PlaneRef{plane_ref::Reference{RefPlane::XY}}, 10}, true});
    open_property_manager(PartContext{state()}, Hole{.sketch = positions, .kind = hole_kind::Blind{6, 8}}, "Hole1");
    state().active_session().selection.clear();
    EXPECT_TRUE(feature_handles(PartContext{state()}).empty()) << "no point selected";
    state().active_session().selection = {SelectionItem::sketch_entity(positions, centre)};
    const auto& handles = feature_handles(PartContext{state()});
    ASSERT_EQ(handles.size(), 1u);
    expect_near(handles[0].origin, {3, 4, 10});
    // The handle carries the second number of Blind{6, 8}, not the first.
    EXPECT_DOUBLE_EQ(handles[0].value, 8);
}

TEST_F(BlockHandles, TheCacheFollowsTheRebuildAndTheDefinition) {
    const auto& first = feature_handles(PartContext{state()});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(part_tab_state(state().active_session()).handle_cache.valid);

    // An unchanged frame takes the cached handles as they are.
    part_tab_state(state().active_session()).handle_cache.handles[0].value = 99;
    // The planted 99 can only come back from the cache; computing again would give the block's 10.
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 99);
    // A new rebuild, or a changed definition, computes them again.
    ++state().active_session().rebuild_generations.applied;
    // Only the applied count moved and the block is still 10 long, so a return to 10 shows that
    // the count alone outdates the cache.
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 10);
    // The rebuild count stays as it is here, so the changed definition must be noticed by itself.
    boss().distance = 12;
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 12);

    // Nothing selected, or something that is no feature: no handles.
    state().active_session().selection = {SelectionItem::edge(block.bytes(), 0)};
    // The edge carries the block's own id, yet only a selected feature gives handles.
    EXPECT_TRUE(feature_handles(PartContext{state()}).empty());
    state().active_session().selection.clear();
    EXPECT_TRUE(feature_handles(PartContext{state()}).empty());
    // The open new feature's page shows its own definition.
    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = boss().sketch, .distance = 3}, "Extrude2");
    // The selection is still empty, so the handle comes from the page: 3, while the block in the
    // document is at 12.
    ASSERT_EQ(feature_handles(PartContext{state()}).size(), 1u);
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 3);
}

TEST_F(BlockHandles, TheValueBoxOpensInTheDisplayUnitOnAFeatureOnly) {
    state().active_session().part.units = UnitSystem::Inches;
    // The value is handed over in millimetres whatever the display unit: 25.4 mm is shown as 1
    // inch.
    open_handle_value_entry(PartContext{state()}, 0, 25.4, 120, 80);
    ASSERT_TRUE(part_tab_state(state().active_session()).dimension_edit);
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->initial_text, "1");
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->text, "1");
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->target, block);
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->x, 120);
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->y, 80);

    state().active_session().part.units = UnitSystem::Millimeters;
    open_handle_value_entry(PartContext{state()}, 5, 2.125, 0, 0);
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->text, "2.125") << "replaces the open box";
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->dimension, 5);

    // Closed first, so that an absent box below means the call opened none.
    part_tab_state(state().active_session()).dimension_edit.reset();
    // The feature is selected too, but second; the first item decides.
    state().active_session().selection = {SelectionItem::edge(block.bytes(), 0), SelectionItem::feature(block)};
    open_handle_value_entry(PartContext{state()}, 0, 10, 0, 0);
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit) << "an edge first";

    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = boss().sketch, .distance = 3}, "Extrude2");
    open_handle_value_entry(PartContext{state()}, 0, 3, 0, 0);
    ASSERT_TRUE(part_tab_state(state().active_session()).dimension_edit);
    // The edge is still selected first, yet the open page gets its box. An empty target marks the
    // value as the page's, not that of a feature in the tree.
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit->target) << "the page's definition";
}

// Dragging: every move from the start, the sign through the plane, cancel puts the page back.
TEST_F(BlockHandles, ADragMovesFromItsStartAndCancelRestoresThePage) {
    // Start at (100, 100), the handle pointing right at 4 points per millimetre, value 10.
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {100, 100, 1, 0, 10, 4}));
    // Only the part of the move along the handle counts: the 30 points across it are dropped, and
    // 40 / 4 = 10 mm brings 10 to 20.
    drag_feature_handle(PartContext{state()}, 140, 130);  // +40 points along the handle: +10 mm
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance,
                     20);
    drag_feature_handle(PartContext{state()}, 40, 100);  // -60 points: -5 mm, through the sketch plane
    // 10 - 15 = -5 is kept as a positive distance of 5 with the direction turned over in the
    // reverse flag.
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance, 5);
    EXPECT_TRUE(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).reverse);
    EXPECT_TRUE(state().active_session().preview_source) << "previewed while dragging";
    drag_feature_handle(PartContext{state()}, 100, 100);
    // The whole definition is compared, so the reverse flag set by the previous move must be
    // cleared again too.
    EXPECT_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working), boss())
        << "back at the start exactly";
    cancel_feature_drag(PartContext{state()});
    EXPECT_FALSE(part_tab_state(state().active_session()).feature_drag);
    EXPECT_FALSE(state().active_session().preview_source);
    // The moves went to the drag's working copy, so the document's extrude still has its 10.
    EXPECT_DOUBLE_EQ(boss().distance, 10);

    // A degenerate direction keeps the start value.
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {100, 100, 0, 0, 10, 4}));
    // With direction (0, 0) there is nothing to measure the move along, so 200 points each way
    // change nothing.
    drag_feature_handle(PartContext{state()}, 300, 300);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance,
                     10);
    cancel_feature_drag(PartContext{state()});

    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = boss().sketch, .distance = 3}, "Extrude2");
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {0, 0, 0, -1, 3, 2}));
    // The handle points towards negative y, so a move of -10 is +10 along it; at 2 points per
    // millimetre that is +5 mm, and 3 becomes 8.
    drag_feature_handle(PartContext{state()}, 0, -10);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_live_tab(state().active_session().wings).draft()->definition).distance,
                     8)
        << "the page follows";
    // With a page open the drag has written into the page's draft, so cancelling must put the 3
    // back there.
    cancel_feature_drag(PartContext{state()});
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_live_tab(state().active_session().wings).draft()->definition).distance,
                     3);
    // Unlike the drag on the selected feature, cancelling leaves a preview in place, because the
    // page is still open; it must show the restored 3, not the dragged 8.
    ASSERT_TRUE(state().active_session().preview_source) << "previewed again as it was";
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(state().active_session().preview_source->definition).distance, 3);
}

}  // namespace
}  // namespace cad::ui
