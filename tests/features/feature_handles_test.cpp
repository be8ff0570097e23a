// The handles of a feature's dimensions: the values a drag writes back (clamps, the reversed
// extrusion, variable fillet radii, a hole's depths, dimensions a kind or its page does not have)
// and where the handles of a part rebuilt by the real kernel sit, a hole's placed by the picks.
#include "features/feature_handles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "document/history.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "features/sheet_edges.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/edit.h"
#include "support/block_feature.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;

// Every dimension, so that only the kind decides.
constexpr HandleSet kEvery = handle_set({0, 1, 2, 3, 4, 5, 6, 7});

TEST(HandleValues, AreClampedAndTheFirstDepthCarriesTheDirection) {
    struct Case {
        const char* what;
        double value;
        double distance;
        bool reversed;
    };
    // The magnitude of the value becomes the depth, held to 0.001 .. 1e6, and its sign becomes the
    // direction: -5 gives a depth of 5 reversed, -2e6 gives 1e6 reversed. Zero and NaN carry no
    // direction and end at the minimum, not reversed.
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
        // The extrusion starts with the opposite flag, so the expected one has to be written by
        // the call, both when it is set and when it is cleared.
        const auto boss = apply_handle_value(ExtrudeBoss{.distance = 10, .reverse = !c.reversed}, kEvery, 0, c.value);
        ASSERT_TRUE(boss);
        EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(*boss).distance, c.distance);
        EXPECT_EQ(std::get<ExtrudeBoss>(*boss).reverse, c.reversed);
        const auto cut = apply_handle_value(ExtrudeCut{.distance = 10}, kEvery, 0, c.value);
        ASSERT_TRUE(cut);
        EXPECT_DOUBLE_EQ(std::get<ExtrudeCut>(*cut).distance, c.distance);
    }
    // The second depth has no sign.
    const auto second = apply_handle_value(ExtrudeBoss{.distance = 10, .direction_2 = true}, kEvery, 1, -3);
    ASSERT_TRUE(second);
    // A negative value is clamped up to the minimum rather than turned into 3, and it leaves the
    // first depth and the direction as they were.
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(*second).distance_2, 0.001);
    EXPECT_FALSE(std::get<ExtrudeBoss>(*second).reverse);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(*second).distance, 10);
}

TEST(HandleValues, SetTheDimensionOfTheKindOrNothing) {
    const auto nan_shell = apply_handle_value(Shell{.thickness = 2}, kEvery, 7, kNaN);
    ASSERT_TRUE(nan_shell);
    EXPECT_DOUBLE_EQ(std::get<Shell>(*nan_shell).thickness, 0.001);
    const auto big_shell = apply_handle_value(Shell{.thickness = 2}, kEvery, 7, 2e6);
    EXPECT_DOUBLE_EQ(std::get<Shell>(*big_shell).thickness, 1e6);

    // With per-edge radii present the one radius handle drives them all: 3 replaces 1, 2 and 4
    // alike, and the common radius as well, so the list keeps its length.
    Fillet variable{.radius = 1, .per_edge_radii = std::vector<double>{1, 2, 4}};
    const auto fillet = apply_handle_value(variable, kEvery, 5, 3);
    ASSERT_TRUE(fillet);
    EXPECT_DOUBLE_EQ(std::get<Fillet>(*fillet).radius, 3);
    EXPECT_EQ(std::get<Fillet>(*fillet).per_edge_radii, (std::vector<double>{3, 3, 3}));

    // The numbers are slots shared between kinds: 5 is the radius of both fillets, 6 a chamfer's
    // distance, 2 a flange's length and 7 a shell's thickness. A slot that the kind lacks gives an
    // empty result.
    EXPECT_DOUBLE_EQ(std::get<FaceFillet>(*apply_handle_value(FaceFillet{.radius = 1}, kEvery, 5, 4)).radius, 4);
    EXPECT_DOUBLE_EQ(std::get<Chamfer>(*apply_handle_value(Chamfer{.distance = 1}, kEvery, 6, 0.5)).distance, 0.5);
    EXPECT_DOUBLE_EQ(std::get<EdgeFlange>(*apply_handle_value(EdgeFlange{.length_mm = 10}, kEvery, 2, 25)).length_mm,
                     25);

    // Dimensions the kind does not have.
    EXPECT_FALSE(apply_handle_value(Fillet{.radius = 1}, kEvery, 7, 3));
    EXPECT_FALSE(apply_handle_value(Shell{.thickness = 2}, kEvery, 5, 3));
    EXPECT_FALSE(apply_handle_value(ExtrudeBoss{}, kEvery, 5, 3));
    EXPECT_FALSE(apply_handle_value(Revolve{}, kEvery, 0, 3));
    // A dimension of the kind that its page does not drag.
    EXPECT_FALSE(apply_handle_value(ExtrudeBoss{.distance = 10}, handle_set({0}), 1, 3));
    // With an empty set even the shell's own slot 7 is refused: the set is a condition on top of
    // the kind's.
    EXPECT_FALSE(apply_handle_value(Shell{.thickness = 2}, 0, 7, 3));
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
    // Every row applies the value 7, and at most one number of the hole changes. An empty expected
    // kind means a refusal, either because the form has no such depth or because the depth is
    // unset, as in a counterbore or tapped hole that goes through. The tapped row changes the
    // drill depth from 12 to 7 and leaves the thread depth at 9; the call does not tie one to the
    // other.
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
        const auto applied = apply_handle_value(Hole{.kind = c.kind}, kEvery, c.parameter, 7);
        ASSERT_EQ(applied.has_value(), c.expected.has_value());
        if (applied) {
            EXPECT_EQ(std::get<Hole>(*applied).kind, *c.expected);
        }
    }
}

TEST(HandleGeometry, RotationAboutAnAxis) {
    // A positive angle turns by the right-hand rule: a quarter turn about z takes x to +y, where
    // the opposite sense would give -y.
    const Vec3 turned = rotate_about_axis({1, 0, 0}, {0, 0, 1}, std::numbers::pi / 2);
    EXPECT_NEAR(turned[0], 0, 1e-12);
    EXPECT_NEAR(turned[1], 1, 1e-12);
    EXPECT_NEAR(turned[2], 0, 1e-12);
    const Vec3 along = rotate_about_axis({0, 0, 2}, {0, 0, 1}, 1.0);
    EXPECT_NEAR(along[2], 2, 1e-12) << "a vector along the axis stays";
}

// A 10 x 10 x 10 block rebuilt by the real kernel.
class RebuiltBlock : public ::testing::Test {
protected:
    void SetUp() override {
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 10);
        for (const FeatureError& e : rebuild_part(part, kernel, feature_evaluator(), state).errors)
            ADD_FAILURE() << e.message;
        // The tests use this copy of the outcomes and do not rebuild again. They can add sketches
        // or pass other definitions, and the handles still stand on this one block.
        outcomes = state.outcomes;
    }
    // Returns a reference into the part. The tests take a copy before they change anything, so the
    // part keeps matching its rebuilt outcomes; do not hold the reference across an addition to
    // the features.
    ExtrudeBoss& boss() { return std::get<ExtrudeBoss>(find_feature(part, block)->def); }
    // The definition is handed in apart from the feature id, so a test can ask about an edited
    // version of the block or, with no id, about a definition that is not in the part. The last
    // argument is the hole's position.
    std::vector<FeatureHandle> handles_of(const std::optional<FeatureId>& feature, const FeatureDef& definition,
                                          const std::optional<Vec3>& hole) {
        return feature_drag_handles(part, outcomes, kEvery, feature, definition, hole);
    }

    Document part = new_part_document("Part1");
    OcctKernel kernel;
    RebuildState state = new_rebuild_state();
    FeatureOutcomes outcomes;
    FeatureId block;
};

void expect_near(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST_F(RebuiltBlock, TheExtrudeArrowStartsAtTheProfileCentreAlongTheNormal) {
    // The profile spans 0 to 10 in x and y on the sketch plane at z 0, so its centre is 5, 5, 0.
    // The lower limit is negative because dragging through the plane is how the direction gets
    // reversed.
    auto handles = handles_of(block, boss(), std::nullopt);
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
    handles = handles_of(block, reversed, std::nullopt);
    ASSERT_EQ(handles.size(), 2u);
    expect_near(handles[0].direction, {0, 0, -1});
    // The value is signed although the arrow already points the other way. -10 is the number that
    // apply_handle_value turns back into a depth of 10 with reverse set.
    EXPECT_DOUBLE_EQ(handles[0].value, -10);
    expect_near(handles[1].direction, {0, 0, 1});  // the second side is the other one
    EXPECT_TRUE(handles[1].secondary);
    EXPECT_EQ(handles[1].parameter, 1);
    EXPECT_DOUBLE_EQ(handles[1].value, 4);

    ExtrudeBoss through = boss();
    through.end = extrude_end::ThroughAll{};
    EXPECT_TRUE(handles_of(block, through, std::nullopt).empty()) << "no depth to drag";
    ExtrudeBoss lost = boss();
    // A fresh id names no sketch of the part, so there is no profile or plane to take an origin
    // and a direction from.
    lost.sketch = SketchId::new_id();
    EXPECT_TRUE(handles_of(block, lost, std::nullopt).empty()) << "a missing sketch";
}

TEST_F(RebuiltBlock, EdgeAndFaceHandlesSitOnTheTopology) {
    const TopologyDescription& topology = *outcomes.at(block).topology;
    // A fillet of a reference that no longer resolves falls back to the first edge.
    GeometryRef stale{block, TopoKind::Edge, {}};
    Fillet fillet{.edges = {stale}, .radius = 2};
    const auto handles = handles_of(std::nullopt, fillet, std::nullopt);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].parameter, 5);
    EXPECT_DOUBLE_EQ(handles[0].value, 2);
    const EdgeInfo& first = topology.edges.front();
    expect_near(handles[0].origin, first.midpoint);
    // An edge lists its faces as indices into the same topology; the arrow follows the normal of
    // the first of them.
    expect_near(handles[0].direction, topology.faces[first.faces.front()].normal);

    const auto shell = handles_of(std::nullopt, Shell{.faces = {GeometryRef{block}}, .thickness = 1}, std::nullopt);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].parameter, 7);
    // The reference names a feature and no particular face, so the checks are confined to the slot
    // and the unit length and do not fix which face the handle stands on.
    EXPECT_NEAR(std::sqrt(dot(shell[0].direction, shell[0].direction)), 1, 1e-12);

    EXPECT_TRUE(handles_of(std::nullopt, Shell{.thickness = 1}, std::nullopt).empty()) << "no face to stand on";
    // The fillet still refers to an edge of the block, but the handles are asked for under a
    // feature id that has no outcome, and the block's topology is not used in its place.
    EXPECT_TRUE(handles_of(FeatureId::new_id(), fillet, std::nullopt).empty()) << "a feature without a result";
}

TEST_F(RebuiltBlock, OnlyTheDimensionsAskedForHaveHandles) {
    ExtrudeBoss both = boss();
    both.direction_2 = true;
    both.distance_2 = 4;
    const auto first_only = feature_drag_handles(part, outcomes, handle_set({0}), block, both, std::nullopt);
    ASSERT_EQ(first_only.size(), 1u) << "the second depth is not asked for";
    EXPECT_EQ(first_only[0].parameter, 0);
    EXPECT_TRUE(feature_drag_handles(part, outcomes, 0, block, both, std::nullopt).empty()) << "a kind without handles";
}

// An edge flange's length handle stands at the middle of the free end of the wall the build
// makes: on the front edge of a 100 x 50 plate of thickness 2 bent at radius 1 (Bend outside,
// 90 degrees, 10 mm wall) the wall rises from z 3 to 13 at y -3 .. -1.
TEST(SheetHandles, TheEdgeFlangeLengthHandleSitsAtTheWallsTip) {
    Document part = new_part_document("Part1");
    const FeatureId base = cad::test::add_base_flange(part, {0, 0}, {100, 50});
    OcctKernel kernel;
    RebuildState state = new_rebuild_state();
    for (const FeatureError& e : rebuild_part(part, kernel, feature_evaluator(), state).errors)
        ADD_FAILURE() << e.message;
    // The hint describes the edge by its midpoint and length: 50, 0, 2 is the middle of the 100
    // long front edge on the plate's upper side.
    EdgeFlange flange{.edge = GeometryRef{.owning_feature = base,
                                          .kind = TopoKind::Edge,
                                          .hint = TopoHint{.point = {50, 0, 2}, .measure = 100}},
                      .angle_deg = 90,
                      .length_mm = 10,
                      .position = EdgeFlangePosition::BendOutside};
    auto handles = feature_drag_handles(part, state.outcomes, kEvery, std::nullopt, flange, std::nullopt);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].parameter, 2);
    EXPECT_DOUBLE_EQ(handles[0].value, 10);
    // The wall starts at z 2 + 1 = 3, where the bend ends, and is 10 long, which puts its tip at
    // 13. Across, it runs from y -1 (the radius) to -3 (radius and thickness), with -2 in the
    // middle; x 50 is half the edge.
    expect_near(handles[0].origin, {50, -2, 13});
    expect_near(handles[0].direction, {0, 0, 1});

    flange.options.reverse_direction = true;
    handles = feature_drag_handles(part, state.outcomes, kEvery, std::nullopt, flange, std::nullopt);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_NEAR(handles[0].direction[2], -1, 1e-9) << "a reversed flange bends to the other face";

    // This point lies in the air, 5 above the plate's upper face. Unlike the fillet above, which
    // takes the first edge when its reference is lost, a flange without its edge gets no handle.
    flange.edge.hint.point = {50, 25, 7};
    EXPECT_TRUE(feature_drag_handles(part, state.outcomes, kEvery, std::nullopt, flange, std::nullopt).empty())
        << "no such edge";
}

TEST_F(RebuiltBlock, AHoleHasHandlesOnlyAtAPlacement) {
    // The block's own profile sketch serves as the positions sketch; what the test takes from it
    // is the XY plane, whose normal gives the axis.
    const Hole blind{.sketch = boss().sketch, .kind = hole_kind::Blind{6, 8}};
    EXPECT_TRUE(handles_of(std::nullopt, blind, std::nullopt).empty());

    // A counterbore's depth (3, drawn as the hole's) and its recess depth (4) rise along the axis,
    // the normal of the positions sketch's plane.
    const Hole counterbore{.sketch = boss().sketch, .kind = hole_kind::Counterbore{6, 8.0, 11, 3}};
    const auto handles = handles_of(std::nullopt, counterbore, Vec3{5, 5, 10});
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
    EXPECT_EQ(handles_of(std::nullopt, blind, Vec3{5, 5, 10}).size(), 1u) << "a single depth";
    const Hole through{.sketch = boss().sketch, .kind = hole_kind::Through{6}};
    EXPECT_TRUE(handles_of(std::nullopt, through, Vec3{5, 5, 10}).empty()) << "no depth to drag";
    // Without a positions sketch to give the plane the axis is +Z.
    const Hole unplaced{.sketch = SketchId::new_id(), .kind = hole_kind::Blind{6, 8}};
    const auto lone = handles_of(std::nullopt, unplaced, Vec3{1, 2, 3});
    ASSERT_EQ(lone.size(), 1u);
    expect_near(lone[0].direction, {0, 0, 1});
}

TEST_F(RebuiltBlock, AHoleIsPlacedByTheFirstPickOfItsOwn) {
    // The block stands in for a hole feature here: what counts is whose result a pick is on.
    const TopologyDescription& topology = *outcomes.at(block).topology;
    sketch::Sketch drawn = sketch::new_sketch();
    const SketchEntityId point = sketch::add_entity(drawn, {.geo = sketch::Point{{3, 4}}});
    const SketchEntityId circle = sketch::add_entity(drawn, {.geo = sketch::Circle{{-2, 1}, 1}});
    const SketchEntityId line = sketch::add_entity(drawn, {.geo = sketch::Line{{0, 0}, {1, 0}}});
    // The plane lies 10 above XY, so a point drawn at 3, 4 has to come out at z 10; reading the
    // sketch coordinates without the plane would give z 0. The sketch is added after the rebuild,
    // so its points are found through the part, while faces, edges and vertices are found through
    // the outcomes. The entity ids are taken before the sketch is moved in.
    const SketchId positions =
        add_sketch(part, SketchNode{"Sketch2", std::move(drawn),
                                    plane_ref::Offset{PlaneRef{plane_ref::Reference{RefPlane::XY}}, 10}, true});
    using K = ModelPick::Kind;
    // A pick of a face, edge or vertex carries the bytes of the feature that owns it and an index
    // into that feature's topology list.
    const auto element = [&](K kind, std::uint32_t index, const FeatureId& owner) {
        return ModelPick{kind, owner.bytes(), {}, index, 0};
    };
    // For a sketch entity the owner bytes are the sketch's and the entity is named by its own id,
    // so the index stays 0.
    const auto entity = [&](const SketchEntityId& e, const SketchId& sketch) {
        return ModelPick{K::SketchEntity, sketch.bytes(), e.bytes(), 0, 0};
    };
    const FeatureId stranger = FeatureId::new_id();
    struct Case {
        const char* what;
        std::vector<ModelPick> picks;
        std::optional<Vec3> at;
    };
    // The picks are tried in order, and one that gives no point is passed over, not treated as an
    // error: the line yields to the circle after it. In the row with two faces, 999 is past the
    // six faces of the block and the other face belongs to a different feature, so nothing is
    // left.
    const Case cases[] = {
        {"nothing picked", {}, std::nullopt},
        {"a face: its centroid", {element(K::Face, 2, block)}, topology.faces[2].centroid},
        {"an edge: its midpoint", {element(K::Edge, 3, block)}, topology.edges[3].midpoint},
        {"a vertex", {element(K::Vertex, 1, block)}, topology.vertices[1]},
        {"an element beyond the result, then another feature's",
         {element(K::Face, 999, block), element(K::Face, 0, stranger)},
         std::nullopt},
        {"a point of the positions sketch, on its plane", {entity(point, positions)}, Vec3{3, 4, 10}},
        {"a line is skipped for the circle's centre",
         {entity(line, positions), entity(circle, positions)},
         Vec3{-2, 1, 10}},
        {"a point of another sketch", {entity(point, boss().sketch)}, std::nullopt},
        {"the first that places it wins", {entity(point, positions), element(K::Face, 2, block)}, Vec3{3, 4, 10}},
        {"a standard plane places nothing", {ModelPick{K::ReferencePlane, {}, {}, 0, 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Vec3> at = hole_handle_placement(part, outcomes, block, positions, c.picks);
        ASSERT_EQ(at.has_value(), c.at.has_value());
        if (at) expect_near(*at, *c.at);
    }
    // The pick is a real face of the block, but the question is about another feature, so the
    // owner does not match.
    EXPECT_FALSE(hole_handle_placement(part, outcomes, FeatureId::new_id(), SketchId::new_id(),
                                       std::vector{element(K::Face, 0, block)}))
        << "a pick on some other feature's result";
}

}  // namespace
}  // namespace cad
