// Project Geometry on edges of real bodies built by the kernel:
// - each click in the view says what it did to the source being collected;
// - a face gives all of its edges, once even with one of them picked as well; lines, circles
//   and arcs become fixed entities linked to their edges; the count ends "y" or "ies";
// - edges already linked are counted, not projected again, and the session stays open;
// - one edge that cannot be projected (seen end-on, a tilted circle) refuses the whole set;
// - a source built after the sketch's consumer is refused;
// - a refusal records no undo step; the repair keeps the entity's id and its relations and
//   refuses an edge of another kind; cancelling selects the sketch again;
// - the left panel's page: it shows while the session is open, refuses Apply with the problem,
//   applies and cancels the session; undo ends a session that is open; its body counts the
//   source edges, the new and the already linked entities, and clears the selection.
#include "ui/sketch/sketch_project_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include <fmt/format.h>

#include "../geometry/fixtures.h"
#include "document/history.h"
#include "document/undo.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/edit.h"
#include "sketch_fixture.h"
#include "ui/commands/undo_redo.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/edit_target.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Runs Project Geometry sessions against four kernel bodies whose results are written into the
// session by hand. SetUp leaves a session open on a top-plane sketch, so a test only picks edges
// or faces, asks for the problem or applies, and then reads the status text, the sketch and the
// undo history. The helpers find edges and faces by their geometry, so no test relies on the order
// in which the kernel numbers them. Applying or cancelling closes the session, and a test that
// goes on must begin another one.
class ProjectGeometryTest : public test::OpenSketchTest {
protected:
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    FeatureId block, pin, dome, tilted;

    void SetUp() override {
        // The nodes carry no sketch of their own; they only give the bodies an id and a place in
        // the feature order. All four go in ahead of Cut1, because a source has to be upstream of
        // whatever consumes the sketch.
        block = insert_feature_node(state.active_session().part, "Boss1", ExtrudeBoss{});
        pin = insert_feature_node(state.active_session().part, "Boss2", ExtrudeBoss{});
        dome = insert_feature_node(state.active_session().part, "Boss3", ExtrudeBoss{});
        tilted = insert_feature_node(state.active_session().part, "Boss4", ExtrudeBoss{});
        sketch_id = test::open_sketch_on_top(state, {});
        // Cut1 is the sketch's consumer. The upstream rule has something to compare against only
        // because this feature exists.
        insert_feature_node(state.active_session().part, "Cut1", ExtrudeCut{.sketch = sketch_id});
        // A 10 x 10 x 10 block with one corner at the origin: top edges lie at z = 10 and upright
        // edges have their midpoint at z = 5. The predicates below depend on these sizes.
        record(block, extrude(cad::test::rect_contour(0, 0, 10, 10), 10));
        record(pin, extrude(cad::test::circle_contour(20, 0, 3), 5));
        // A half disc of radius 4 about (40, 0): the arc runs from (44, 0) to (36, 0) and the line
        // closes it. Its extrusion therefore has both an arc and a straight edge on top.
        const Contour half{{CurveSeg::Arc{{40, 0}, {44, 0}, {36, 0}}, CurveSeg::Line{{36, 0}, {44, 0}}}};
        record(dome, extrude(half, 5));
        // A cylinder turned 45 degrees about X: its circles are seen slanted from above.
        Matrix4 turn;
        const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
        // Only the y and z terms are written. The sign of the two sine terms does not matter to
        // the tests, since a turn of 45 degrees either way leaves the end circles equally slanted.
        turn.m[5] = c;
        turn.m[6] = s;
        turn.m[9] = -s;
        turn.m[10] = c;
        record(tilted, cad::test::ok(kernel->transform_shape(extrude(cad::test::circle_contour(60, 0, 3), 5), turn)));
        // Opened last, once the sketch, its consumer and all the bodies are in place.
        begin_convert_entities(SketchContext{state}, sketch_id);
    }

    // The bodies stand at z = 0 and grow upwards by the given height, which is what lets a test on
    // the midpoint's z tell top edges from bottom ones.
    ShapeHandle extrude(const Contour& contour, double height) {
        return cad::test::ok(kernel->extrude(cad::test::profile_of({contour}), cad::test::distance(height)));
    }
    // Stands in for a rebuild: the outcome gets the body together with the topology taken from
    // that same body, so an edge index found in the topology is valid for the shape. A second call
    // for the same feature replaces the first outcome.
    void record(const FeatureId& feature, ShapeHandle shape) {
        state.active_session().rebuild_result().feature_results[feature] = FeatureOutcome{
            .body = shape,
            .topology = std::make_shared<const TopologyDescription>(cad::test::ok(kernel->topology(shape)))};
    }
    // The feature must have been recorded before; at() throws for an id without an outcome.
    const TopologyDescription& topology(const FeatureId& f) {
        return *state.active_session().rebuild_result().feature_results.at(f).topology;
    }
    // Returns the index of the first edge that satisfies the predicate, in the form that edge()
    // below expects.
    std::uint32_t edge_where(const FeatureId& f, const std::function<bool(const EdgeInfo&)>& pred) {
        const auto& t = topology(f);
        for (std::uint32_t i = 0; i < t.edges.size(); ++i)
            if (pred(t.edges[i])) return i;
        // ADD_FAILURE marks the test as failed but does not stop it. The 0 lets the caller carry
        // on, so later failures in the same test may only follow from this one.
        ADD_FAILURE() << "no such edge";
        return 0;
    }
    std::uint32_t face_where(const FeatureId& f, const std::function<bool(const FaceInfo&)>& pred) {
        const auto& t = topology(f);
        for (std::uint32_t i = 0; i < t.faces.size(); ++i)
            if (pred(t.faces[i])) return i;
        ADD_FAILURE() << "no such face";
        return 0;
    }
    // Picks the circular edge at z = 5 of a body 5 high; the bottom circle at z = 0 fails the z >
    // 4 test.
    std::uint32_t top_circle(const FeatureId& f) {
        return edge_where(f, [](const EdgeInfo& e) { return e.curve == CurveKind::Circle && e.midpoint[2] > 4; });
    }
    // Meant for the block: an upright edge is 10 long with its midpoint at z = 5, while the edges
    // around the top and bottom have theirs at z = 10 and z = 0.
    std::uint32_t upright(const FeatureId& f) {
        return edge_where(f, [](const EdgeInfo& e) {
            return e.curve == CurveKind::Line && e.length > 9 && std::abs(e.midpoint[2] - 5) < 1e-6;
        });
    }
    // Replaces the whole selection directly, without the click handling that project_geometry_pick
    // does.
    void pick(std::vector<SelectionItem> items) { state.active_session().selection = std::move(items); }
    SelectionItem edge(const FeatureId& f, std::uint32_t i) { return SelectionItem::edge(f.bytes(), i); }
    // Looks the sketch up on each call, so the tests see its state after an apply or an undo and
    // hold no stale reference.
    sketch::Sketch& sk() { return state.active_session().part.sketches.at(sketch_id).sketch; }
    // The fixture edits the part directly and records nothing, so the count starts at 0 and each
    // step seen in a test comes from the commands it runs.
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
};

// Project Geometry says what each click did to the source it collects.
TEST_F(ProjectGeometryTest, ClickStatusTexts) {
    const SelectionItem a = SelectionItem::face(block.bytes(), 1), b = edge(block, 2);
    struct Step {
        std::vector<SelectionItem> picked;
        bool shift, ctrl, repairing;
        std::size_t selected;
        const char* status;
    };
    // The rows run in order on one selection, each starting from what the last one left. Shift
    // adds b to a, giving 2; an empty click with Ctrl keeps both; a plain empty click clears them.
    // In the last row Shift is held as well, yet the empty click still clears, because a repair
    // does not collect several sources.
    const Step steps[] = {
        {{a}, false, false, false, 1, "Project Geometry: source selected; Apply when ready"},
        {{b}, true, false, false, 2, "Project Geometry: source selected; Apply when ready"},
        {{}, false, true, false, 2, "Project Geometry: source selected; Apply when ready"},
        {{}, false, false, false, 0, "Project Geometry: selection cleared"},
        {{b}, false, false, true, 1, "Project Geometry: source selected; Apply when ready"},
        {{}, true, false, true, 0, "Reselect projected edge: selection cleared"},
    };
    for (const Step& s : steps) {
        project_geometry_pick(SketchContext{state}, s.picked, s.shift, s.ctrl, s.repairing);
        EXPECT_EQ(state.active_session().selection.size(), s.selected) << s.status;
        EXPECT_EQ(state.status_text, s.status);
    }
}

TEST_F(ProjectGeometryTest, AFaceGivesItsEdgesOnceAndEveryKindBecomesALinkedEntity) {
    // The block's top face has its centroid at z = 10; the side faces have theirs at 5 and the
    // bottom face at 0.
    const std::uint32_t top = face_where(block, [](const FaceInfo& f) { return f.centroid[2] > 9.9; });
    const std::uint32_t one_of_them = topology(block).faces[top].edges.front();
    // The topology reports an arc with the same curve kind as a full circle. The difference shows
    // only after projection, where this edge becomes a sketch Arc and the pin's edge a Circle.
    const std::uint32_t arc =
        edge_where(dome, [](const EdgeInfo& e) { return e.curve == CurveKind::Circle && e.midpoint[2] > 4; });
    pick({SelectionItem::face(block.bytes(), top), edge(block, one_of_them), edge(pin, top_circle(pin)),
          edge(dome, arc)});
    // Four edges from the face, the pin's circle and the dome's arc make 6; the separately picked
    // block edge is already among the four.
    EXPECT_EQ(collect_picked_edges(ConstSketchContext{state}).size(), 6u);
    EXPECT_EQ(project_geometry_problem(ConstSketchContext{state}, sketch_id), std::nullopt);

    ASSERT_TRUE(apply_project_geometry(SketchContext{state}, sketch_id));
    EXPECT_EQ(state.status_text, "Projected 6 linked sketch entities");
    // All six entities go into a single undo step, so one undo takes the whole projection back.
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "project geometry");
    EXPECT_FALSE(sketch_mode(state.active_session()).project_geometry.has_value());
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection.front().kind, SelectionKind::Sketch);
    EXPECT_EQ(sk().projected_sources.size(), 6u);
    std::size_t lines = 0, circles = 0, arcs = 0;
    for (const auto& [eid, source] : sk().projected_sources) {
        const sketch::Entity& e = sk().entities.at(eid);
        EXPECT_TRUE(e.fixed);
        // Each holds_alternative adds 0 or 1, so the three counters have to add up to the six
        // sources.
        lines += std::holds_alternative<sketch::Line>(e.geo);
        circles += std::holds_alternative<sketch::Circle>(e.geo);
        arcs += std::holds_alternative<sketch::Arc>(e.geo);
    }
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(circles, 1u);
    EXPECT_EQ(arcs, 1u);

    // The same edges again: nothing new, the session stays open with the reason.
    begin_convert_entities(SketchContext{state}, sketch_id);
    // The earlier apply closed the session and left the sketch selected, so both the session and
    // the pick are set up again.
    pick({edge(pin, top_circle(pin))});
    EXPECT_FALSE(apply_project_geometry(SketchContext{state}, sketch_id));
    EXPECT_EQ(state.status_text, "Project Geometry: All selected edges are already projected");
    ASSERT_TRUE(sketch_mode(state.active_session()).project_geometry.has_value());
    // The session keeps the bare reason, while the status line puts the tool's name in front of
    // it.
    EXPECT_EQ(sketch_mode(state.active_session()).project_geometry->message,
              "All selected edges are already projected");
    // Still the one step from the first apply; the refusal added none.
    EXPECT_EQ(steps(), 1u);

    // One new edge reads in the singular.
    pick({edge(dome,
               edge_where(dome, [](const EdgeInfo& e) { return e.curve == CurveKind::Line && e.midpoint[2] > 4; }))});
    ASSERT_TRUE(apply_project_geometry(SketchContext{state}, sketch_id));
    EXPECT_EQ(state.status_text, "Projected 1 linked sketch entity");
}

// Each case pairs the pin's circle, which projects on its own, with one edge that cannot. An empty
// projected_sources afterwards shows that the good edge was not kept either.
TEST_F(ProjectGeometryTest, OneEdgeThatCannotBeProjectedRefusesTheWholeSet) {
    struct Case {
        const char* name;
        std::function<SelectionItem()> bad;
        std::string reason;
    };
    // The upright edge runs along the view direction and shrinks to a point. The circle of radius
    // 3, tilted by 45 degrees, would come out about 3 x 2.12. Either end circle of that body will
    // do, as both are tilted alike.
    const std::vector<Case> cases{
        {"seen end-on", [&] { return edge(block, upright(block)); }, "the projected edge is degenerate"},
        {"tilted circle",
         [&] {
             return edge(tilted, edge_where(tilted, [](const EdgeInfo& e) { return e.curve == CurveKind::Circle; }));
         },
         "a tilted circular edge would project as an ellipse"},
    };
    for (const Case& c : cases) {
        const SelectionItem bad = c.bad();
        pick({edge(pin, top_circle(pin)), bad});
        // The message names the offending edge by its index in its own body, which is known only
        // once the topology has been searched.
        const std::string want = fmt::format("Cannot project: edge {}: {}", bad.index, c.reason);
        EXPECT_EQ(project_geometry_problem(ConstSketchContext{state}, sketch_id), want) << c.name;
        EXPECT_FALSE(apply_project_geometry(SketchContext{state}, sketch_id)) << c.name;
        EXPECT_EQ(state.status_text, "Project Geometry: " + want) << c.name;
        EXPECT_EQ(steps(), 0u) << c.name;
        EXPECT_TRUE(sk().projected_sources.empty()) << c.name;
    }
    // With nothing picked the problem is a request to select, without the "Cannot project" prefix.
    pick({});
    EXPECT_EQ(project_geometry_problem(ConstSketchContext{state}, sketch_id),
              "Select one or more model edges or faces");
}

TEST_F(ProjectGeometryTest, ASourceBuiltAfterTheSketchsConsumerIsRefused) {
    // Inserted after Cut1 in the feature order. Linking to it would make the sketch, and through
    // it Cut1, depend on a feature that comes later.
    const FeatureId late = insert_feature_node(state.active_session().part, "Boss5", ExtrudeBoss{});
    record(late, extrude(cad::test::rect_contour(0, 20, 5, 25), 3));
    // Any edge will do, since the feature's place in the order is refused whatever the edge looks
    // like.
    pick({edge(late, 0)});
    EXPECT_EQ(project_geometry_problem(ConstSketchContext{state}, sketch_id),
              "Cannot project: edge 0: the source is not upstream of every feature that consumes this sketch");
    // The same check accepts the block, which comes before Cut1.
    EXPECT_EQ(check_source_upstream(state.active_session().part, sketch_id, block), std::nullopt);
    // An edge of a feature with no rebuilt result.
    const FeatureId unbuilt = FeatureId::new_id();
    // This id has no outcome, so there is no topology to look edge 3 up in. The missing geometry
    // is reported as a problem rather than failing on the lookup.
    pick({edge(unbuilt, 3)});
    EXPECT_EQ(project_geometry_problem(ConstSketchContext{state}, sketch_id),
              "Cannot project: edge 3 has no rebuilt geometry");
}

TEST_F(ProjectGeometryTest, ARepairKeepsTheEntityAndItsRelations) {
    // The top edge along y = 0. The z test drops the bottom edge below it, and the two top edges
    // running in y have their midpoint at y = 5.
    const std::uint32_t front = edge_where(block, [](const EdgeInfo& e) {
        return e.curve == CurveKind::Line && std::abs(e.midpoint[1]) < 1e-6 && e.midpoint[2] > 9;
    });
    const std::uint32_t back = edge_where(block, [](const EdgeInfo& e) {
        return e.curve == CurveKind::Line && std::abs(e.midpoint[1] - 10) < 1e-6 && e.midpoint[2] > 9;
    });
    pick({edge(block, front)});
    ASSERT_TRUE(apply_project_geometry(SketchContext{state}, sketch_id));
    // Only one edge has been projected, so the first entry is the entity under repair.
    const SketchEntityId line = sk().projected_sources.begin()->first;
    // A point constrained to the projected line gives the repair a relation that it could lose;
    // the test looks for that constraint's id afterwards.
    const SketchEntityId point = sketch::add_entity(sk(), sketch::Entity{sketch::Point{{5, 3}}});
    const ConstraintId on =
        sketch::add_constraint(sk(), sketch::PointOnLine{{point, sketch::PointRoleKind::Position}, line});

    // A repair is bound to one existing entity, unlike the open-ended session that
    // begin_convert_entities starts.
    begin_reselect_projected_edge(SketchContext{state}, sketch_id, line);
    // A circle cannot take the place of a line: the entity would change kind under the constraint
    // that refers to it.
    pick({edge(pin, top_circle(pin))});
    EXPECT_EQ(project_geometry_problem(ConstSketchContext{state}, sketch_id),
              "Cannot relink: the picked edge does not convert to the same kind of entity");
    EXPECT_FALSE(apply_project_geometry(SketchContext{state}, sketch_id));
    EXPECT_EQ(state.status_text, "Reselect edge: the picked edge does not convert to the same kind of entity");
    EXPECT_EQ(steps(), 1u);

    // No new begin is needed: the refused apply left the repair session open for another pick.
    pick({edge(block, back)});
    ASSERT_TRUE(apply_project_geometry(SketchContext{state}, sketch_id));
    EXPECT_EQ(state.status_text, "Missing projected reference repaired: relinked to the picked edge");
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "reselect projected entity edge");
    // Read under the old id, so this shows that the geometry was moved in place from y = 0 to y =
    // 10.
    const auto& moved = std::get<sketch::Line>(sk().entities.at(line).geo);
    EXPECT_NEAR(moved.start[1], 10.0, 1e-9);
    EXPECT_NEAR(moved.end[1], 10.0, 1e-9);
    EXPECT_TRUE(sk().constraints.contains(on));
    // The stored source is updated along with the geometry; its hint now lies on the back edge
    // instead of the front one.
    EXPECT_NEAR(sk().projected_sources.at(line).hint.point[1], 10.0, 1e-9);
}

TEST_F(ProjectGeometryTest, CancelClosesTheSessionAndSelectsTheSketch) {
    pick({edge(pin, top_circle(pin))});
    // A hover left over from picking has to go as well, so one is set here to be cleared.
    state.active_session().hovered = edge(pin, 0);
    cancel_project_geometry(SketchContext{state});
    EXPECT_FALSE(sketch_mode(state.active_session()).project_geometry.has_value());
    EXPECT_EQ(state.status_text, "Project Geometry cancelled");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection.front().kind, SelectionKind::Sketch);
    EXPECT_FALSE(state.active_session().hovered.has_value());
    EXPECT_EQ(steps(), 0u);
    // Without a session nothing happens.
    state.status_text = "kept";
    cancel_project_geometry(SketchContext{state});
    EXPECT_EQ(state.status_text, "kept");
}

// The panel's page is derived from the open session: current_edit_target yields a target while
// there is one and nothing after it ends. Accept and cancel through the panel must have the same
// effects as the direct calls.
TEST_F(ProjectGeometryTest, ThePageAppliesAndCancelsTheSession) {
    const auto target = current_edit_target(ConstSketchContext{state});
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, EditTargetKind::ProjectGeometry);
    EXPECT_EQ(edit_target_accept_check(state, *target), "Select one or more model edges or faces");

    pick({edge(pin, top_circle(pin))});
    EXPECT_EQ(edit_target_accept_check(state, *target), std::nullopt);
    // Accepting the page runs the projection, with the same status text as apply_project_geometry.
    handle_panel_action(state, *target);
    EXPECT_EQ(state.status_text, "Projected 1 linked sketch entity");
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state})) << "the page closed with the session";

    begin_convert_entities(SketchContext{state}, sketch_id);
    cancel_edit_target(state, *current_edit_target(ConstSketchContext{state}));
    EXPECT_FALSE(sketch_mode(state.active_session()).project_geometry.has_value());
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state}));
    EXPECT_EQ(state.status_text, "Project Geometry cancelled");

    // Undo first ends the session that was opened since, and only that; the next one takes the
    // projection back.
    begin_convert_entities(SketchContext{state}, sketch_id);
    // At this point the newest history entry is the projection, yet the open session is ended
    // first and the entity stays.
    cmd_undo(state);
    EXPECT_FALSE(sketch_mode(state.active_session()).project_geometry.has_value());
    EXPECT_FALSE(current_edit_target(ConstSketchContext{state}));
    EXPECT_FALSE(sk().projected_sources.empty());
    cmd_undo(state);
    EXPECT_TRUE(sk().projected_sources.empty());
}

TEST_F(ProjectGeometryTest, ThePageBodyCountsWhatApplyWouldDo) {
    TestUi ui;
    install_fonts(ui.ctx());
    // Draws the page body for one frame and returns its count labels in display order. The target
    // is read afresh each time and dereferenced unchecked, so a session must be open when this is
    // called.
    const auto shown = [&] {
        const EditTarget target = *current_edit_target(ConstSketchContext{state});
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("page");
            edit_target_page_body(ctx, state, target);
            ImGui::End();
        });
        std::vector<std::string> labels;
        // Only labels with these three beginnings are compared, so other widgets on the page do
        // not affect the result.
        for (const AccessNode& n : ui.access().nodes())
            if (n.label.starts_with("Selected ") || n.label.starts_with("New ") || n.label.starts_with("Already "))
                labels.push_back(n.label);
        return labels;
    };
    const std::uint32_t top = face_where(block, [](const FaceInfo& f) { return f.centroid[2] > 9.9; });
    pick({SelectionItem::face(block.bytes(), top)});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Selected source edges: 4", "New linked entities: 4"}))
        << "a face counts with its four edges";

    // The pin's circle is projected first, so that the next selection mixes a linked edge with new
    // ones.
    pick({edge(pin, top_circle(pin))});
    ASSERT_TRUE(apply_project_geometry(SketchContext{state}, sketch_id));
    begin_convert_entities(SketchContext{state}, sketch_id);
    pick({edge(pin, top_circle(pin)), SelectionItem::face(block.bytes(), top)});
    // One circle and four face edges make 5 sources; 1 is linked already, which leaves 4 new. The
    // "Already projected" line is absent above, where that count is 0.
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Selected source edges: 5", "New linked entities: 4", "Already projected: 1"}));

    ASSERT_TRUE(ui.request_click("Clear selection"));
    // This frame delivers the requested click to the button; the labels it returns are not needed.
    shown();
    EXPECT_TRUE(state.active_session().selection.empty());

    // Reselecting a broken link asks for exactly one model item.
    cancel_project_geometry(SketchContext{state});
    begin_reselect_projected_edge(SketchContext{state}, sketch_id, sk().projected_sources.begin()->first);
    // Two items are too many for a repair, so the page reads "none" rather than a count of 2.
    pick({edge(pin, top_circle(pin)), edge(block, 0)});
    EXPECT_EQ(shown(), std::vector<std::string>{"Selected model item: none"});
    pick({edge(block, 0)});
    EXPECT_EQ(shown(), std::vector<std::string>{"Selected model item: 1"});
}

}  // namespace
}  // namespace cad::ui
