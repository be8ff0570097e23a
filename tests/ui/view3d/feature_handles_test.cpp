// The handles of a feature's dimensions: the values a drag writes back (clamps, the reversed
// extrusion, variable fillet radii, dimensions a kind does not have), the overlay hit test's
// priorities, where the handles of a rebuilt block sit, the handle cache, and the value box a
// handle opens in the display unit.
#include "ui/part/feature_handles.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/part_mode_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "document/history.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/special_values.h"
#include "support/temp_dir.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::kNaN;

TEST(HandleValues, AreClampedAndTheFirstDepthCarriesTheDirection) {
    struct Case {
        const char* what;
        double value;
        double distance;
        bool reversed;
    };
    const Case cases[] = {
        {"dragged through the sketch plane", -5, 5, true},
        {"dragged onto the plane", 0, 0.001, false},
        {"not a number", kNaN, 0.001, false},
        {"beyond the range", 2e6, 1e6, false},
        {"beyond the range, reversed", -2e6, 1e6, true},
        {"a plain value", 12.5, 12.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto boss = apply_handle_value(ExtrudeBoss{.distance = 10, .reverse = !c.reversed}, 0, c.value);
        ASSERT_TRUE(boss);
        EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(*boss).distance, c.distance);
        EXPECT_EQ(std::get<ExtrudeBoss>(*boss).reverse, c.reversed);
        const auto cut = apply_handle_value(ExtrudeCut{.distance = 10}, 0, c.value);
        ASSERT_TRUE(cut);
        EXPECT_DOUBLE_EQ(std::get<ExtrudeCut>(*cut).distance, c.distance);
    }
    // The second depth has no sign.
    const auto second = apply_handle_value(ExtrudeBoss{.distance = 10, .direction_2 = true}, 1, -3);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(*second).distance_2, 0.001);
    EXPECT_FALSE(std::get<ExtrudeBoss>(*second).reverse);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(*second).distance, 10);
}

TEST(HandleValues, SetTheDimensionOfTheKindOrNothing) {
    const auto nan_shell = apply_handle_value(Shell{.thickness = 2}, 7, kNaN);
    ASSERT_TRUE(nan_shell);
    EXPECT_DOUBLE_EQ(std::get<Shell>(*nan_shell).thickness, 0.001);
    const auto big_shell = apply_handle_value(Shell{.thickness = 2}, 7, 2e6);
    EXPECT_DOUBLE_EQ(std::get<Shell>(*big_shell).thickness, 1e6);

    Fillet variable{.radius = 1, .per_edge_radii = std::vector<double>{1, 2, 4}};
    const auto fillet = apply_handle_value(variable, 5, 3);
    ASSERT_TRUE(fillet);
    EXPECT_DOUBLE_EQ(std::get<Fillet>(*fillet).radius, 3);
    EXPECT_EQ(std::get<Fillet>(*fillet).per_edge_radii, (std::vector<double>{3, 3, 3}));

    EXPECT_DOUBLE_EQ(std::get<FaceFillet>(*apply_handle_value(FaceFillet{.radius = 1}, 5, 4)).radius, 4);
    EXPECT_DOUBLE_EQ(std::get<Chamfer>(*apply_handle_value(Chamfer{.distance = 1}, 6, 0.5)).distance, 0.5);
    EXPECT_DOUBLE_EQ(std::get<EdgeFlange>(*apply_handle_value(EdgeFlange{.length_mm = 10}, 2, 25)).length_mm, 25);

    // Dimensions the kind does not have.
    EXPECT_FALSE(apply_handle_value(Fillet{.radius = 1}, 7, 3));
    EXPECT_FALSE(apply_handle_value(Shell{.thickness = 2}, 5, 3));
    EXPECT_FALSE(apply_handle_value(ExtrudeBoss{}, 5, 3));
    EXPECT_FALSE(apply_handle_value(Revolve{}, 0, 3));
}

// A hole's handle 3 drives the depth of its form, handle 4 a counterbore's depth; a form without
// that depth takes nothing and the bore is never touched.
TEST(HandleValues, AHolesDepthAndCounterboreDepth) {
    using namespace hole_kind;
    const hole_recess::Counterbore recess{10, 3};
    const ThreadSpec m6{HoleStandard::IsoMetric, ThreadForm::Straight, "M6x1.0", 6, 1};
    struct Case {
        const char* what;
        HoleKind kind;
        std::uint8_t parameter;
        std::optional<HoleKind> expected;
    };
    const Case cases[] = {
        {"blind depth", Blind{6, 10}, 3, Blind{6, 7}},
        {"blind has no second depth", Blind{6, 10}, 4, std::nullopt},
        {"through has no depth", Through{6}, 3, std::nullopt},
        {"counterbore depth", Counterbore{6.6, 20.0, 11, 6}, 3, Counterbore{6.6, 7.0, 11, 6}},
        {"counterbore's own depth", Counterbore{6.6, 20.0, 11, 6}, 4, Counterbore{6.6, 20.0, 11, 7}},
        {"counterbore through all", Counterbore{6.6, std::nullopt, 11, 6}, 3, std::nullopt},
        {"countersink has no second depth", Countersink{6.6, 15.0, 12, 1.57}, 4, std::nullopt},
        {"tapped drill depth", Tapped{5, m6, 9.0, 12.0, false}, 3, Tapped{5, m6, 9.0, 7.0, false}},
        {"tapped through", Tapped{5, m6, std::nullopt, std::nullopt, false}, 3, std::nullopt},
        {"slot's recess", Slot{6, 12, 0, 8.0, recess}, 4, Slot{6, 12, 0, 8.0, hole_recess::Counterbore{10, 7}}},
        {"up to next without recess", UpToNext{6, hole_recess::None{}}, 4, std::nullopt},
        {"up to next's recess", UpToNext{6, recess}, 4, UpToNext{6, hole_recess::Counterbore{10, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto applied = apply_handle_value(Hole{.kind = c.kind}, c.parameter, 7);
        ASSERT_EQ(applied.has_value(), c.expected.has_value());
        if (applied) {
            EXPECT_EQ(std::get<Hole>(*applied).kind, *c.expected);
        }
    }
}

TEST(HandleGeometry, RotationAboutAnAxis) {
    const Vec3 turned = rotate_about_axis({1, 0, 0}, {0, 0, 1}, std::numbers::pi / 2);
    EXPECT_NEAR(turned[0], 0, 1e-12);
    EXPECT_NEAR(turned[1], 1, 1e-12);
    EXPECT_NEAR(turned[2], 0, 1e-12);
    const Vec3 along = rotate_about_axis({0, 0, 2}, {0, 0, 1}, 1.0);
    EXPECT_NEAR(along[2], 2, 1e-12) << "a vector along the axis stays";
}

TEST(OverlayHitTest, PriorityFirstThenDistanceThenOrder) {
    using S = OverlayItem::Shape;
    const OverlayItem far_preferred{S::Segment, {0, 8}, {100, 8}, 0, 10, 0, 1};
    const OverlayItem near_other{S::Segment, {0, 1}, {100, 1}, 0, 10, 5, 2};
    EXPECT_EQ(overlay_hit_test(std::vector{near_other, far_preferred}, {50, 0}), 1u)
        << "the smaller priority wins although it is farther";

    const OverlayItem near_same{S::Segment, {0, 2}, {100, 2}, 0, 10, 0, 3};
    EXPECT_EQ(overlay_hit_test(std::vector{far_preferred, near_same}, {50, 0}), 3u) << "equal priority: the nearer";
    const OverlayItem twin{S::Segment, {0, 8}, {100, 8}, 0, 10, 0, 4};
    EXPECT_EQ(overlay_hit_test(std::vector{far_preferred, twin}, {50, 0}), 1u) << "a tie keeps the earlier";

    // A circle is picked on its outline; a segment near its end by its clamped projection; a
    // degenerate segment by its first end; a negative pick radius only on the item itself.
    const OverlayItem ring{S::Circle, {0, 0}, {}, 20, 3, 0, 7};
    EXPECT_EQ(overlay_hit_test(std::vector{ring}, {0, 21}), 7u);
    EXPECT_FALSE(overlay_hit_test(std::vector{ring}, {0, 0})) << "the centre is far from the outline";
    const OverlayItem stub{S::Segment, {0, 0}, {10, 0}, 0, 4, 0, 8};
    EXPECT_EQ(overlay_hit_test(std::vector{stub}, {13, 0}), 8u);
    EXPECT_FALSE(overlay_hit_test(std::vector{stub}, {15, 0}));
    const OverlayItem dot{S::Segment, {5, 5}, {5, 5}, 0, 2, 0, 9};
    EXPECT_EQ(overlay_hit_test(std::vector{dot}, {6, 6}), 9u);
    const OverlayItem negative{S::Segment, {0, 0}, {10, 0}, 0, -3, 0, 10};
    EXPECT_EQ(overlay_hit_test(std::vector{negative}, {5, 0}), 10u);
    EXPECT_FALSE(overlay_hit_test(std::vector{negative}, {5, 0.5f}));
}

// A 10 x 10 x 10 block rebuilt by the real kernel, its Extrude selected.
class BlockHandles : public ::testing::Test {
protected:
    void SetUp() override {
        Document part = new_part_document("Part1");
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 10);
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        holder.emplace(std::move(*rebuilt));
        state().active_session().selection = {SelectionItem::feature(block)};
    }
    AppState& state() { return *holder; }
    ExtrudeBoss& boss() { return std::get<ExtrudeBoss>(find_feature(state().active_session().part, block)->def); }

    cad::test::TempDir dir;
    std::optional<AppState> holder;
    FeatureId block;
};

void expect_near(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST_F(BlockHandles, TheExtrudeArrowStartsAtTheProfileCentreAlongTheNormal) {
    auto handles = feature_drag_handles(state().active_session(), block, boss(), std::nullopt);
    ASSERT_EQ(handles.size(), 1u);
    expect_near(handles[0].origin, {5, 5, 0});
    expect_near(handles[0].direction, {0, 0, 1});
    EXPECT_DOUBLE_EQ(handles[0].value, 10);
    EXPECT_EQ(handles[0].parameter, 0);
    EXPECT_DOUBLE_EQ(handles[0].min, -1e6);

    ExtrudeBoss reversed = boss();
    reversed.reverse = true;
    reversed.direction_2 = true;
    reversed.distance_2 = 4;
    handles = feature_drag_handles(state().active_session(), block, reversed, std::nullopt);
    ASSERT_EQ(handles.size(), 2u);
    expect_near(handles[0].direction, {0, 0, -1});
    EXPECT_DOUBLE_EQ(handles[0].value, -10);
    expect_near(handles[1].direction, {0, 0, 1});  // the second side is the other one
    EXPECT_TRUE(handles[1].secondary);
    EXPECT_EQ(handles[1].parameter, 1);
    EXPECT_DOUBLE_EQ(handles[1].value, 4);

    ExtrudeBoss through = boss();
    through.end = extrude_end::ThroughAll{};
    EXPECT_TRUE(feature_drag_handles(state().active_session(), block, through, std::nullopt).empty())
        << "no depth to drag";
    ExtrudeBoss lost = boss();
    lost.sketch = SketchId::new_id();
    EXPECT_TRUE(feature_drag_handles(state().active_session(), block, lost, std::nullopt).empty())
        << "a missing sketch";
}

TEST_F(BlockHandles, EdgeAndFaceHandlesSitOnTheTopology) {
    const TopologyDescription& topology = *state().active_session().rebuild_result().feature_results.at(block).topology;
    // A fillet of a reference that no longer resolves falls back to the first edge.
    GeometryRef stale{block, TopoKind::Edge, {}};
    Fillet fillet{.edges = {stale}, .radius = 2};
    const auto handles = feature_drag_handles(state().active_session(), std::nullopt, fillet, std::nullopt);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].parameter, 5);
    EXPECT_DOUBLE_EQ(handles[0].value, 2);
    const EdgeInfo& first = topology.edges.front();
    expect_near(handles[0].origin, first.midpoint);
    expect_near(handles[0].direction, topology.faces[first.faces.front()].normal);

    const auto shell = feature_drag_handles(state().active_session(), std::nullopt,
                                            Shell{.faces = {GeometryRef{block}}, .thickness = 1}, std::nullopt);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].parameter, 7);
    EXPECT_NEAR(std::sqrt(dot(shell[0].direction, shell[0].direction)), 1, 1e-12);

    EXPECT_TRUE(
        feature_drag_handles(state().active_session(), std::nullopt, Shell{.thickness = 1}, std::nullopt).empty())
        << "no face to stand on";
    EXPECT_TRUE(feature_drag_handles(state().active_session(), FeatureId::new_id(), fillet, std::nullopt).empty())
        << "a feature without a result";
}

// An edge flange's length handle stands at the middle of the free end of the wall the build
// makes: on the front edge of a 100 x 50 plate of thickness 2 bent at radius 1 (Bend outside,
// 90 degrees, 10 mm wall) the wall rises from z 3 to 13 at y -3 .. -1.
TEST(SheetHandles, TheEdgeFlangeLengthHandleSitsAtTheWallsTip) {
    cad::test::TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId base = cad::test::add_base_flange(part, {0, 0}, {100, 50});
    auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
    ASSERT_TRUE(rebuilt);
    EdgeFlange flange{.edge = GeometryRef{.owning_feature = base,
                                          .kind = TopoKind::Edge,
                                          .hint = TopoHint{.point = {50, 0, 2}, .measure = 100}},
                      .angle_deg = 90,
                      .length_mm = 10,
                      .position = EdgeFlangePosition::BendOutside};
    auto handles = feature_drag_handles(rebuilt->active_session(), std::nullopt, flange, std::nullopt);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].parameter, 2);
    EXPECT_DOUBLE_EQ(handles[0].value, 10);
    expect_near(handles[0].origin, {50, -2, 13});
    expect_near(handles[0].direction, {0, 0, 1});

    flange.options.reverse_direction = true;
    handles = feature_drag_handles(rebuilt->active_session(), std::nullopt, flange, std::nullopt);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_NEAR(handles[0].direction[2], -1, 1e-9) << "a reversed flange bends to the other face";

    flange.edge.hint.point = {50, 25, 7};
    EXPECT_TRUE(feature_drag_handles(rebuilt->active_session(), std::nullopt, flange, std::nullopt).empty())
        << "no such edge";
}

TEST_F(BlockHandles, AHoleHasHandlesOnlyAtAPlacement) {
    const Hole blind{.sketch = boss().sketch, .kind = hole_kind::Blind{6, 8}};
    EXPECT_TRUE(feature_drag_handles(state().active_session(), std::nullopt, blind, std::nullopt).empty());
    EXPECT_FALSE(hole_placement(state().active_session(), block, boss().sketch, state().active_session().selection))
        << "only the feature is selected";

    // A counterbore's depth (3, drawn as the hole's) and its recess depth (4) rise along the axis,
    // the normal of the positions sketch's plane.
    const Hole counterbore{.sketch = boss().sketch, .kind = hole_kind::Counterbore{6, 8.0, 11, 3}};
    const auto handles = feature_drag_handles(state().active_session(), std::nullopt, counterbore, Vec3{5, 5, 10});
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0].parameter, 3);
    EXPECT_TRUE(handles[0].display);
    EXPECT_FALSE(handles[0].secondary);
    EXPECT_DOUBLE_EQ(handles[0].value, 8);
    EXPECT_EQ(handles[1].parameter, 4);
    EXPECT_TRUE(handles[1].secondary);
    EXPECT_DOUBLE_EQ(handles[1].value, 3);
    for (const auto& h : handles) {
        expect_near(h.origin, {5, 5, 10});
        expect_near(h.direction, {0, 0, 1});
    }
    EXPECT_EQ(feature_drag_handles(state().active_session(), std::nullopt, blind, Vec3{5, 5, 10}).size(), 1u)
        << "a single depth";
    const Hole through{.sketch = boss().sketch, .kind = hole_kind::Through{6}};
    EXPECT_TRUE(feature_drag_handles(state().active_session(), std::nullopt, through, Vec3{5, 5, 10}).empty())
        << "no depth to drag";
    // Without a positions sketch to give the plane the axis is +Z.
    const Hole unplaced{.sketch = SketchId::new_id(), .kind = hole_kind::Blind{6, 8}};
    const auto lone = feature_drag_handles(state().active_session(), std::nullopt, unplaced, Vec3{1, 2, 3});
    ASSERT_EQ(lone.size(), 1u);
    expect_near(lone[0].direction, {0, 0, 1});

    // A face of the block's own result selected after the feature places a handle of the block's
    // own "hole" (the block stands in for a hole feature here: what counts is whose result it is).
    state().active_session().selection.push_back(SelectionItem::face(block.bytes(), 0));
    const auto at = hole_placement(state().active_session(), block, boss().sketch, state().active_session().selection);
    ASSERT_TRUE(at);
    expect_near(*at, state().active_session().rebuild_result().feature_results.at(block).topology->faces[0].centroid);
    EXPECT_FALSE(hole_placement(state().active_session(), FeatureId::new_id(), SketchId::new_id(),
                                state().active_session().selection));
}

TEST_F(BlockHandles, ANewHoleIsPlacedAtASelectedPointOfItsPositionsSketch) {
    sketch::Sketch points = sketch::new_sketch();
    const SketchEntityId centre = sketch::add_entity(points, {.geo = sketch::Point{{3, 4}}});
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
    EXPECT_DOUBLE_EQ(handles[0].value, 8);
}

TEST_F(BlockHandles, TheCacheFollowsTheRebuildAndTheDefinition) {
    const auto& first = feature_handles(PartContext{state()});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(part_tab_state(state().active_session()).handle_cache.valid);

    // An unchanged frame takes the cached handles as they are.
    part_tab_state(state().active_session()).handle_cache.handles[0].value = 99;
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 99);
    // A new rebuild, or a changed definition, computes them again.
    ++state().active_session().rebuild_generations.applied;
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 10);
    boss().distance = 12;
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 12);

    // Nothing selected, or something that is no feature: no handles.
    state().active_session().selection = {SelectionItem::edge(block.bytes(), 0)};
    EXPECT_TRUE(feature_handles(PartContext{state()}).empty());
    state().active_session().selection.clear();
    EXPECT_TRUE(feature_handles(PartContext{state()}).empty());
    // The open new feature's page shows its own definition.
    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = boss().sketch, .distance = 3}, "Extrude2");
    ASSERT_EQ(feature_handles(PartContext{state()}).size(), 1u);
    EXPECT_DOUBLE_EQ(feature_handles(PartContext{state()})[0].value, 3);
}

TEST_F(BlockHandles, TheValueBoxOpensInTheDisplayUnitOnAFeatureOnly) {
    state().active_session().part.units = UnitSystem::Inches;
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

    part_tab_state(state().active_session()).dimension_edit.reset();
    state().active_session().selection = {SelectionItem::edge(block.bytes(), 0), SelectionItem::feature(block)};
    open_handle_value_entry(PartContext{state()}, 0, 10, 0, 0);
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit) << "an edge first";

    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = boss().sketch, .distance = 3}, "Extrude2");
    open_handle_value_entry(PartContext{state()}, 0, 3, 0, 0);
    ASSERT_TRUE(part_tab_state(state().active_session()).dimension_edit);
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit->target) << "the page's definition";
}

// Dragging: every move from the start, the sign through the plane, cancel puts the page back.
TEST_F(BlockHandles, ADragMovesFromItsStartAndCancelRestoresThePage) {
    // Start at (100, 100), the handle pointing right at 4 points per millimetre, value 10.
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {100, 100, 1, 0, 10, 4}));
    drag_feature_handle(PartContext{state()}, 140, 130);  // +40 points along the handle: +10 mm
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance,
                     20);
    drag_feature_handle(PartContext{state()}, 40, 100);  // -60 points: -5 mm, through the sketch plane
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance, 5);
    EXPECT_TRUE(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).reverse);
    EXPECT_TRUE(state().active_session().preview_source) << "previewed while dragging";
    drag_feature_handle(PartContext{state()}, 100, 100);
    EXPECT_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working), boss())
        << "back at the start exactly";
    cancel_feature_drag(PartContext{state()});
    EXPECT_FALSE(part_tab_state(state().active_session()).feature_drag);
    EXPECT_FALSE(state().active_session().preview_source);
    EXPECT_DOUBLE_EQ(boss().distance, 10);

    // A degenerate direction keeps the start value.
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {100, 100, 0, 0, 10, 4}));
    drag_feature_handle(PartContext{state()}, 300, 300);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance,
                     10);
    cancel_feature_drag(PartContext{state()});

    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = boss().sketch, .distance = 3}, "Extrude2");
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {0, 0, 0, -1, 3, 2}));
    drag_feature_handle(PartContext{state()}, 0, -10);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(state().part_mode->draft()->definition).distance, 8) << "the page follows";
    cancel_feature_drag(PartContext{state()});
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(state().part_mode->draft()->definition).distance, 3);
    ASSERT_TRUE(state().active_session().preview_source) << "previewed again as it was";
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(state().active_session().preview_source->definition).distance, 3);
}

}  // namespace
}  // namespace cad::ui
