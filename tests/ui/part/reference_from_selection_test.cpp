// Reference points and coordinate systems made from the selection, on a block with a round boss
// built by the real kernel: the point each one- and two-item selection makes (a circular edge's
// centre, halfway along a straight edge, a face centre, a vertex, two lines meeting, a vertex
// projected on a face in either order), the refusals with their status texts, the coordinate
// system's three items, and the creators adding one named feature in one undo step.
#include "ui/part/reference_from_selection.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "features/part_harness.h"
#include "support/temp_dir.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::PartHarness;

// Each test starts from a block, a round boss on it, an axis feature and a point feature, replaces
// the session's selection, then asks for a definition or calls a creator. The helpers read edges,
// faces and vertices from the boss's rebuilt topology, so their indices are valid only together
// with the boss's id.
class FromSelection : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);
    PartHarness h;
    FeatureId block, boss, axis, point;

    void SetUp() override {
        block = h.block({0, 0}, {40, 30}, 10, "Boss-Extrude1");
        boss = h.add("Boss-Extrude2", ExtrudeBoss{.sketch = h.circle_sketch(
                                                      cad::test::offset_plane(cad::test::xy_plane(), 10), {20, 15}, 5),
                                                  .distance = 5});
        // The build runs before the axis and the point are added. Both keep default-constructed
        // sources, since the tests need them only as features to select by id.
        h.build(boss);
        axis = h.add("Axis1", ReferenceAxis{.source = axis_source::TwoPlanes{}});
        point = h.add("Point1", ReferencePoint{.source = reference_point_source::Offset{}});
        // Assigned last, once all four features exist, so that the session knows the axis and the
        // point too.
        state.active_session().part = h.doc;
        state.active_session().rebuild_result().feature_results = h.outcomes;
    }
    const TopologyDescription& topo() { return h.topology_of(boss); }
    // Returns the first edge of the kind, so two calls with the same kind give the same edge.
    SelectionItem edge_of(CurveKind kind) {
        return SelectionItem::edge(
            boss.bytes(), cad::test::first_index(topo().edges, [&](const EdgeInfo& e) { return e.curve == kind; }));
    }
    SelectionItem face_up() {
        return SelectionItem::face(boss.bytes(), cad::test::face_with_normal(topo(), {0, 0, 1}));
    }
    SelectionItem vertex0() { return SelectionItem::vertex(boss.bytes(), 0); }
    // Reduces the result to the index of its variant alternative. 99 lies outside the indices 0 to
    // 5 expected below, so "no source" compares like any other outcome.
    std::size_t source_kind() {
        auto source = reference_point_source(state.active_session());
        return source ? source->index() : 99;
    }
};

TEST_F(FromSelection, OneOrTwoItemsMakeTheirPoint) {
    struct Case {
        const char* what;
        std::vector<SelectionItem> items;
        std::size_t kind;  // the ReferencePointSource alternative; 99: none
    };
    // The case with two straight edges holds this same edge twice, so it checks which alternative
    // two lines choose, not where they meet.
    const SelectionItem line = edge_of(CurveKind::Line);
    // The number of items matters as much as their type: one straight edge gives 4, two lines give
    // 2. A vertex or point feature gives 5 alone and 3 together with a face, in either order. Edge
    // 999 lies past the rebuilt topology.
    const Case cases[] = {
        {"circular edge", {edge_of(CurveKind::Circle)}, 0},
        {"face", {face_up()}, 1},
        {"two straight edges", {line, edge_of(CurveKind::Line)}, 2},
        {"straight edge and axis", {line, SelectionItem::feature(axis)}, 2},
        {"face then vertex", {face_up(), vertex0()}, 3},
        {"point feature then face", {SelectionItem::feature(point), face_up()}, 3},
        {"straight edge", {line}, 4},
        {"vertex", {vertex0()}, 5},
        {"point feature", {SelectionItem::feature(point)}, 5},
        {"axis feature alone", {SelectionItem::feature(axis)}, 99},
        {"edge not rebuilt", {SelectionItem::edge(boss.bytes(), 999)}, 99},
        {"circle and face", {edge_of(CurveKind::Circle), face_up()}, 99},
        {"three items", {vertex0(), vertex0(), vertex0()}, 99},
        {"nothing", {}, 99},
    };
    for (const Case& c : cases) {
        state.active_session().selection = c.items;
        EXPECT_EQ(source_kind(), c.kind) << c.what;
    }

    state.active_session().selection = {line};
    const auto along = std::get<reference_point_source::AlongCurve>(*reference_point_source(state.active_session()));
    // Percent holds a fraction, so 0.5 is halfway along the edge.
    EXPECT_EQ(std::get<curve_position::Percent>(along.position).value, 0.5);
    EXPECT_EQ(along.curve.kind, TopoKind::Edge);

    state.active_session().selection = {face_up(), vertex0()};
    const auto projected =
        std::get<reference_point_source::Projection>(*reference_point_source(state.active_session()));
    // The point and the plane go to their own fields whatever the pick order; std::get would throw
    // if they were swapped.
    EXPECT_EQ(std::get<point_ref::Vertex>(projected.point).value.hint.point, topo().vertices[0]);
    EXPECT_EQ(std::get<plane_ref::Face>(projected.plane).value.hint.index_at_creation, face_up().index);
}

TEST_F(FromSelection, CreatorsAddNamedFeaturesOrSayWhatToSelect) {
    state.active_session().selection = {};
    EXPECT_FALSE(create_reference_point(PartContext{state}));
    EXPECT_EQ(state.status_text, "Select a vertex, face, curve, two lines, or point plus planar face");
    // Counted after the refusal, so the + 1 below measures the successful call alone.
    const std::size_t features = state.active_session().part.features.size();

    // The next number after the highest "Point" already used.
    state.active_session().selection = {vertex0()};
    EXPECT_TRUE(create_reference_point(PartContext{state}));
    ASSERT_EQ(state.active_session().part.features.size(), features + 1);
    // Refers into the feature list, so it must not be read after the coordinate system is added
    // further down.
    const FeatureNode& made = state.active_session().part.features.back();
    EXPECT_EQ(made.name, "Point2");
    EXPECT_TRUE(std::holds_alternative<ReferencePoint>(made.def));
    ASSERT_FALSE(state.active_session().part_history().undo_entries.empty());
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add feature");
    const std::size_t steps = state.active_session().part_history().undo_entries.size();

    const SelectionItem line = edge_of(CurveKind::Line);
    // The circular edge stands where the X direction belongs and gives none, so the whole
    // selection is refused and no undo step appears.
    state.active_session().selection = {vertex0(), edge_of(CurveKind::Circle), line};
    EXPECT_FALSE(create_coordinate_system(PartContext{state}));
    EXPECT_EQ(state.status_text, "Select an origin point/vertex, then X edge/axis, then Y edge/axis");
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);

    // Mixes features with a model edge, to show that each of the three positions is converted by
    // its own item's type.
    state.active_session().selection = {SelectionItem::feature(point), line, SelectionItem::feature(axis)};
    auto system = coordinate_system_def(state.active_session());
    ASSERT_TRUE(system);
    EXPECT_EQ(std::get<point_ref::ReferencePoint>(system->origin).value, point);
    EXPECT_EQ(std::get<line_ref::Edge>(system->x_axis).value.hint.index_at_creation, line.index);
    EXPECT_EQ(std::get<line_ref::ReferenceAxis>(system->y_direction).value, axis);
    EXPECT_TRUE(create_coordinate_system(PartContext{state}));
    EXPECT_EQ(state.active_session().part.features.back().name, "Coordinate System1");
    // The count was taken after the point was made and the refused attempt added nothing, so only
    // this creation accounts for the extra step.
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
}

}  // namespace
}  // namespace cad::ui
