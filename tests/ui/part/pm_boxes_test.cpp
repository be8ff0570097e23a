// The selection boxes of the feature pages on real bodies built by the kernel:
// - the boxes of each kind, their titles and the pick filter of the active box (End vertex for
//   Up To Vertex, with the face refused by the vertex prompt);
// - picks: a face toggled in and out of Faces to Draft with the status texts, the refusals (not
//   rebuilt, a curved edge or face where a straight or planar one is wanted, another body, the
//   roll-back of an edited Rip), the Neutral Plane moving on and clearing;
// - tangent propagation: one pick lists a whole loop of tangent edges once, a second pick of one
//   of them takes out that edge alone, and turning the option on over what the Fillet and Chamfer
//   boxes list extends it once (per-edge radii growing with them);
// - the split line's body taken from its first face;
// - per-edge radii kept one per entry through additions, removals and Clear;
// - stale entries shown as missing and replaced in place;
// - the missing-selection prompts as a table;
// - the view's pick handler offering picks to the active box first.
#include "ui/part/pm_boxes.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "features/part_harness.h"
#include "support/temp_dir.h"
#include "ui/part/feature_options.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/view3d/pointer_routing.h"

namespace cad::ui {
namespace {

using cad::test::PartHarness;

// A value of T set up by `set`, for the records whose members have no designated defaults.
template <class T, class F>
T made(F set) {
    // Value initialisation gives the setter a record with its defaults in place, so a test names
    // the members it cares about and leaves the others alone.
    T value{};
    set(value);
    return value;
}
// `radii` has three states. Without a value the fillet has one radius for its edges, an empty list
// means radii per edge with no edge listed yet, and a filled list gives one radius per entry of
// `edges`.
Fillet fillet(double radius, std::vector<GeometryRef> edges = {}, std::optional<std::vector<double>> radii = {}) {
    return made<Fillet>([&](Fillet& f) {
        f.edges = std::move(edges);
        f.radius = radius;
        f.per_edge_radii = std::move(radii);
    });
}

// Joins two sides: the harness `h` builds real bodies with the kernel, and `state` is the
// application the boxes work on. A test builds in `h`, calls publish(), opens a page with draft()
// and then picks.
class Boxes : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);
    PartHarness h;

    // Hands the harness's part and results to the application as a rebuild would.
    void publish() {
        // Both are copies. Features added to the harness later are not seen by the boxes until
        // this is called again, and a second call overwrites what a test has changed in the
        // application's part or results.
        state.active_session().part = h.doc;
        state.active_session().rebuild_result().feature_results = h.outcomes;
    }
    // Needs a built body for `id` in the harness. Of the helpers here only rounded_block() calls
    // it; the tests on plain blocks do without a mesh.
    void tessellate(const FeatureId& id) {
        auto mesh = h.kernel->tessellate(*h.outcomes.at(id).body, 0.001);
        ASSERT_TRUE(mesh.has_value());
        state.active_session().rebuild_result().meshes_by_feature[id] = std::move(*mesh);
    }
    // Opens the page of a new feature with `def` as its definition, in place of a command the user
    // would start.
    void draft(FeatureDef def) {
        part_live_tab(state.active_session().wings).set_draft();
        part_live_tab(state.active_session().wings).draft()->name = "New";
        part_live_tab(state.active_session().wings).draft()->definition = std::move(def);
    }
    // The definition of the open page, the draft first and the edit of an existing feature
    // otherwise. One of the two must be open, since the second is used without a check.
    FeatureDef& def() {
        return part_live_tab(state.active_session().wings).draft()
                   ? part_live_tab(state.active_session().wings).draft()->definition
                   : part_live_tab(state.active_session().wings).record_edit()->definition;
    }
    // A reference into the open page, so picks show in it at once. Asking for a kind the page does
    // not hold throws, and a later draft() may replace the object it refers to.
    template <class T>
    T& as() {
        return std::get<T>(def());
    }
    // The result tells whether a box took the pick, not whether it was listed. A refused pick also
    // returns true and gives its reason in the status text.
    bool pick(const SelectionItem& item) {
        return apply_picks_to_selection_boxes(PartContext{state}, std::span<const SelectionItem>(&item, 1));
    }
    const TopologyDescription& topo(const FeatureId& id) { return h.topology_of(id); }
    std::uint32_t face_up(const FeatureId& id) { return cad::test::face_with_normal(topo(id), {0, 0, 1}); }
    // Index of a straight edge after passing over `skip` others. The counter moves only for edges
    // that are lines, because && does not reach it for the rest: a `skip` of 1 gives the second
    // line, whatever curves lie between.
    std::uint32_t straight_edge(const FeatureId& id, std::uint32_t skip = 0) {
        std::uint32_t seen = 0;
        return cad::test::first_index(topo(id).edges,
                                      [&](const EdgeInfo& e) { return e.curve == CurveKind::Line && seen++ == skip; });
    }
    // A block with its four vertical edges rounded, rebuilt and tessellated: its top outline is a
    // loop of four lines and four arcs, each continuing the next tangentially.
    FeatureId rounded_block() {
        const FeatureId block = h.block({0, 0}, {20, 10}, 5);
        std::vector<GeometryRef> verticals;
        for (std::uint32_t e = 0; e < topo(block).edges.size(); ++e) {
            const EdgeInfo& info = topo(block).edges[e];
            const Vec3 a = topo(block).vertices[info.vertices.front()], b = topo(block).vertices[info.vertices.back()];
            // The block is 5 high, so the ends of a vertical edge differ by 5 in Z and those of a
            // horizontal one by 0. Any limit in between tells them apart.
            if (std::abs(a[2] - b[2]) > 1) verticals.push_back(cad::test::edge_ref(block, topo(block), e));
        }
        EXPECT_EQ(verticals.size(), 4u);
        const FeatureId rounds = h.add("Rounds", fillet(2, verticals));
        // The build has to come first: publish() copies the outcomes and tessellate() takes the
        // body from them.
        h.build(rounds);
        publish();
        tessellate(rounds);
        return rounds;
    }
    // The straight edges of the rounded block's top outline, in topology order.
    std::uint32_t top_line(const FeatureId& rounds, std::uint32_t skip) {
        // The outline lies at Z = 5, the height of the block. Four lines qualify, so `skip` may
        // run from 0 to 3. The arcs of the outline fail the line test and are not counted.
        std::uint32_t seen = 0;
        return cad::test::first_index(topo(rounds).edges, [&](const EdgeInfo& e) {
            return e.curve == CurveKind::Line && std::abs(e.midpoint[2] - 5) < 1e-9 && seen++ == skip;
        });
    }
};

TEST_F(Boxes, EachKindHasItsBoxesTitlesAndFilter) {
    struct Case {
        FeatureDef def;
        std::vector<SelectionBox> boxes;
        std::vector<std::string> titles;
    };
    ExtrudeBoss two_ends;
    // The title follows the kind of end: a vertex end names its box "End vertex", while the
    // surface end of the second direction gives "End face 2".
    two_ends.end = extrude_end::UpToVertex{};
    two_ends.direction_2 = true;
    two_ends.end_2 = extrude_end::OffsetFromSurface{};
    ExtrudeCut second_off;
    second_off.end_2 = extrude_end::UpToFace{};  // direction 2 is off
    using B = SelectionBox;
    const std::vector<Case> cases{
        {MiterFlange{}, {B::AlongEdges}, {"Along Edges"}},
        {ConvertToSheetMetal{}, {B::FixedFace, B::BendEdges}, {"Fixed Face", "Bend Edges"}},
        {InsertBends{}, {B::FixedFace, B::EdgesToRip}, {"Fixed Face", "Edges to Rip"}},
        {Rip{}, {B::EdgesToRip}, {"Edges to Rip"}},
        {two_ends, {B::EndFace, B::EndFace2}, {"End vertex", "End face 2"}},
        {second_off, {}, {}},
        {Fillet{}, {B::ItemsToFillet}, {"Items to Fillet"}},
        {Chamfer{}, {B::ItemsToChamfer}, {"Items to Chamfer"}},
        {Draft{}, {B::NeutralPlane, B::FacesToDraft}, {"Neutral Plane", "Faces to Draft"}},
        {Shell{}, {B::FacesToRemove}, {"Faces to Remove"}},
        {SplitLine{}, {B::FacesToSplit}, {"Faces to Split"}},
        {Loft{}, {}, {}},
    };
    // The order of the boxes is part of the check, since a page without a chosen box starts from
    // this list.
    for (const Case& c : cases) {
        EXPECT_EQ(selection_boxes_of(c.def), c.boxes) << feature_kind_name(c.def);
        std::vector<std::string> titles;
        for (SelectionBox b : c.boxes) titles.push_back(selection_box_title(c.def, b));
        EXPECT_EQ(titles, c.titles) << feature_kind_name(c.def);
    }

    // The filter comes from the box that is active when the page has just opened, before any pick.
    // A kind without boxes, such as the loft, gives no filter.
    const struct {
        FeatureDef def;
        std::optional<PickFilter> filter;
    } filters[] = {{Fillet{}, PickFilter::All},       {two_ends, PickFilter::Vertices}, {Shell{}, PickFilter::Faces},
                   {Rip{}, PickFilter::Edges},        {Draft{}, PickFilter::Faces},     {Loft{}, std::nullopt},
                   {MiterFlange{}, PickFilter::Edges}};
    for (const auto& f : filters) {
        draft(f.def);
        EXPECT_EQ(active_box_pick_filter(state.active_session(), part_live_tab(state.active_session().wings)), f.filter)
            << feature_kind_name(f.def);
    }
    // The page left open by the loop is the miter flange, which gave an edge filter a moment ago.
    // The missing filter is therefore due to the sketch mode alone.
    state.active_session().editor_mode = EditorMode::Sketch;
    EXPECT_FALSE(active_box_pick_filter(state.active_session(), part_live_tab(state.active_session().wings)))
        << "the boxes work in part mode only";
}

TEST_F(Boxes, UpToVertexTakesAVertexAndRefusesAFace) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    ExtrudeBoss boss;
    boss.end = extrude_end::UpToVertex{};
    draft(boss);
    // Refused, yet the pick counts as taken: it must not fall through and become an ordinary
    // selection while the page waits for a vertex.
    EXPECT_TRUE(pick(SelectionItem::face(block.bytes(), face_up(block))));
    EXPECT_EQ(state.status_text, "End vertex: Select a vertex in the graphics area");
    EXPECT_EQ(missing_selection_prompt(def()), "Up To Vertex: select a vertex");
    EXPECT_EQ(effective_pick_filter(ConstSketchContext{state}), PickFilter::Vertices)
        << "the box feeds the view's filter";

    EXPECT_TRUE(pick(SelectionItem::vertex(block.bytes(), 3)));
    EXPECT_EQ(state.status_text, "End vertex: 1 listed");
    const auto& end = std::get<extrude_end::UpToVertex>(as<ExtrudeBoss>().end);
    EXPECT_EQ(end.value.owning_feature, block);
    // Beside the feature, the reference stores where the vertex lies, as a hint.
    EXPECT_EQ(end.value.hint.point, topo(block).vertices[3]);
    EXPECT_FALSE(missing_selection_prompt(def()));
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Vertex)
        << "the box's entry is shown as the selection";
}

TEST_F(Boxes, AFacePickedTwiceIsListedThenRemoved) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    Draft d;
    // With the neutral plane given, the faces box is the first one that is still empty, so it
    // becomes active without being chosen.
    d.neutral_plane = PlaneRef(plane_ref::Reference{RefPlane::XY});
    draft(d);
    const SelectionItem top = SelectionItem::face(block.bytes(), face_up(block));
    EXPECT_EQ(active_selection_box(def(), part_tab_state(state.active_session()).active_box),
              SelectionBox::FacesToDraft)
        << "the first empty box";
    EXPECT_EQ(missing_selection_prompt(def()), "Select at least one face to draft");
    ASSERT_TRUE(pick(top));
    EXPECT_EQ(state.status_text, "Faces to Draft: 1 listed");
    // Some other face of the block. The remainder by 6, its number of faces, keeps the index in
    // range when the upward face is the last one.
    ASSERT_TRUE(pick(SelectionItem::face(block.bytes(), (face_up(block) + 1) % 6)));
    EXPECT_EQ(state.status_text, "Faces to Draft: 2 listed");
    ASSERT_TRUE(pick(top));
    EXPECT_EQ(state.status_text, "Faces to Draft: removed (1 listed)");
    ASSERT_EQ(as<Draft>().faces.size(), 1u);
    // Of the two listed faces the one picked twice has gone, so what is left must not carry its
    // index.
    EXPECT_NE(as<Draft>().faces[0].hint.index_at_creation, face_up(block));

    // A refused pick changes nothing and says why.
    const Draft before = as<Draft>();
    // A block has six faces, so index 99 names nothing in the last results. The box answers that
    // the element is not rebuilt yet.
    ASSERT_TRUE(pick(SelectionItem::face(block.bytes(), 99)));
    EXPECT_EQ(state.status_text, "Faces to Draft: that element is not rebuilt yet");
    ASSERT_TRUE(pick(SelectionItem::edge(block.bytes(), 0)));
    EXPECT_EQ(state.status_text, "Faces to Draft: Select faces in the graphics area");
    // Compares the whole definition, so a refused pick that touched the plane or the pull would be
    // noticed as well.
    EXPECT_EQ(as<Draft>(), before);
}

TEST_F(Boxes, CurvedGeometryIsRefusedWhereStraightOrPlanarIsWanted) {
    const FeatureId disc = h.add("Disc", made<ExtrudeBoss>([&](ExtrudeBoss& e) {
                                     e.sketch = h.circle_sketch(cad::test::xy_plane(), {0, 0}, 5);
                                     e.distance = 5;
                                 }));
    h.build(disc);
    publish();
    const std::uint32_t curved_face =
        cad::test::first_index(topo(disc).faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; });
    const std::uint32_t circle =
        cad::test::first_index(topo(disc).edges, [](const EdgeInfo& e) { return e.curve == CurveKind::Circle; });
    // There are two ways to be refused. An item of the wrong kind, such as the sketch, gets the
    // box's general request, while a face or edge that is curved gets a text about its shape.
    const struct {
        FeatureDef def;
        SelectionBox box;
        SelectionItem item;
        std::string message;
    } cases[] = {
        {MiterFlange{}, SelectionBox::AlongEdges, SelectionItem::edge(disc.bytes(), circle),
         "Along Edges: select a straight edge"},
        {ConvertToSheetMetal{}, SelectionBox::FixedFace, SelectionItem::face(disc.bytes(), curved_face),
         "Fixed Face: select a planar face"},
        {Draft{}, SelectionBox::NeutralPlane, SelectionItem::face(disc.bytes(), curved_face),
         "Neutral Plane: select a plane or a planar face"},
        {Draft{}, SelectionBox::NeutralPlane, SelectionItem::sketch(SketchId::new_id()),
         "Neutral Plane: Select a plane or a planar face"},
    };
    for (const auto& c : cases) {
        draft(c.def);
        // The box is passed in, so the answer does not depend on which box is active. The target
        // must exist, and it does because a page has just been opened.
        const auto result =
            resolve_box_pick(state.active_session(), *selection_box_target(PartContext{state}), c.box, c.item);
        ASSERT_FALSE(result.has_value()) << c.message;
        EXPECT_EQ(result.error(), c.message);
    }
}

TEST_F(Boxes, TheActiveBoxShowsTheEntriesThatStillResolve) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    draft(Draft{});
    part_tab_state(state.active_session()).active_box = SelectionBox::FacesToDraft;
    ASSERT_TRUE(pick(SelectionItem::face(block.bytes(), face_up(block))));
    // A copy of the listed face with another owner. Put at the front of the list, it also shows
    // that an entry that cannot be resolved does not hide the one behind it.
    GeometryRef gone = as<Draft>().faces.at(0);
    gone.owning_feature = FeatureId::new_id();  // a feature the last rebuild did not make
    as<Draft>().faces.insert(as<Draft>().faces.begin(), gone);
    const FeatureId datum = FeatureId::new_id();
    // The part has no such datum, but a datum plane is shown by its id alone, so it still appears
    // in the selection below.
    as<Draft>().neutral_plane = PlaneRef(plane_ref::Datum{datum});

    activate_selection_box(PartContext{state}, def(), SelectionBox::FacesToDraft);
    ASSERT_EQ(state.active_session().selection.size(), 1u) << "the entry that no longer resolves is not shown";
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Face);
    EXPECT_EQ(state.active_session().selection[0].id, block.bytes());
    EXPECT_EQ(state.active_session().selection[0].index, face_up(block));
    activate_selection_box(PartContext{state}, def(), SelectionBox::NeutralPlane);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Feature) << "a datum plane shows as its feature";
    EXPECT_EQ(state.active_session().selection[0].id, datum.bytes());
}

TEST_F(Boxes, TheNeutralPlaneMovesOnAndASecondPickClearsIt) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    Draft d;
    d.pull_direction = {0, 0, -1};
    // Pull and normal are opposite, so their dot product is -1. That side has to survive the
    // change of plane further down.
    d.neutral_plane_normal = {0, 0, 1};  // the pull points against the normal
    draft(d);
    part_tab_state(state.active_session()).active_box = SelectionBox::NeutralPlane;
    ASSERT_EQ(selection_box_rows(state.active_session(), *selection_box_target(PartContext{state}),
                                 SelectionBox::NeutralPlane),
              (std::vector<BoxRow>{{"Top Plane", false}}))
        << "a draft that never had a plane shows the one its normal implies";

    const SelectionItem front = SelectionItem::reference_plane(static_cast<std::uint8_t>(RefPlane::XZ));
    ASSERT_TRUE(pick(front));
    EXPECT_EQ(state.status_text, "Neutral Plane: 1 listed");
    // The plane box holds one entry, so it is finished after a pick and the next pick goes to the
    // faces.
    EXPECT_EQ(part_tab_state(state.active_session()).active_box, SelectionBox::FacesToDraft)
        << "a one-entry box moves on";
    EXPECT_EQ(as<Draft>().neutral_plane, PlaneRef(plane_ref::Reference{RefPlane::XZ}));
    const Vec3 n = as<Draft>().neutral_plane_normal;
    // The XZ plane is normal to Y. The absolute value leaves open which way the normal points, and
    // the next check relates the pull to whichever way it is.
    EXPECT_NEAR(std::abs(n[1]), 1.0, 1e-12);
    EXPECT_EQ(as<Draft>().pull_direction, cad::operator-(n)) << "the pull keeps its side of the plane";

    // The plane box has to be made active again, because the first pick moved on to the faces and
    // a second plane pick would go there.
    activate_selection_box(PartContext{state}, def(), SelectionBox::NeutralPlane);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::ReferencePlane);
    ASSERT_TRUE(pick(front));
    EXPECT_EQ(state.status_text, "Neutral Plane: removed (0 listed)");
    EXPECT_EQ(part_tab_state(state.active_session()).active_box, SelectionBox::NeutralPlane)
        << "nothing added: the box stays";
    // Both boxes are now unfilled and the plane is asked for first. A cleared plane is not the
    // same as one that was never set, which falls back to the normal.
    EXPECT_EQ(missing_selection_prompt(def()), "Select a neutral plane: a plane or a planar face");

    // A planar face becomes a plane on that face.
    ASSERT_TRUE(pick(SelectionItem::face(block.bytes(), face_up(block))));
    const auto* on_face = std::get_if<plane_ref::Face>(&as<Draft>().neutral_plane->as_variant());
    ASSERT_TRUE(on_face);
    EXPECT_EQ(on_face->value.owning_feature, block);
}

TEST_F(Boxes, AListedBodyDecidesWhichBodiesTheBoxTakes) {
    const FeatureId a = h.block({0, 0}, {10, 10}, 5, "A");
    const FeatureId b = h.block({5, 0}, {15, 10}, 5, "B");
    publish();
    // A reference to the application's results, so the changes below are seen by the boxes at once
    // and leave the harness as it was.
    auto& results = state.active_session().rebuild_result().feature_results;
    results[b].body_id = BodyId::new_id();  // B's result is another body of the part
    // An edge only B's half of the merged block has, so that it is never A's listed edge.
    const SelectionItem b_edge = SelectionItem::edge(
        b.bytes(), cad::test::first_index(topo(b).edges, [](const EdgeInfo& e) { return e.midpoint[0] > 12; }));
    draft(fillet(1));
    ASSERT_TRUE(pick(SelectionItem::edge(a.bytes(), 0)));
    // A has a body on record and B now has another one, so B's edge does not fit the edge already
    // listed.
    ASSERT_TRUE(pick(b_edge));
    EXPECT_EQ(state.status_text, "Items to Fillet: that element is on a different body");
    // One missing record is still a mismatch as long as the listed edge has a body to compare
    // with.
    results[b].body_id.reset();
    ASSERT_TRUE(pick(b_edge));
    EXPECT_EQ(state.status_text, "Items to Fillet: that element is on a different body") << "no body recorded";
    EXPECT_EQ(as<Fillet>().edges.size(), 1u);

    // With no body known for the listed edge there is nothing to compare with, and the same edge
    // that was refused twice is taken.
    results[a].body_id.reset();
    ASSERT_TRUE(pick(b_edge));
    EXPECT_EQ(state.status_text, "Items to Fillet: 2 listed") << "no listed entry records a body";
}

TEST_F(Boxes, TangentPropagationListsTheWholeLoopOnce) {
    const FeatureId rounds = rounded_block();
    // rounded_block() returns a value, so it cannot use the fatal assertions itself. A failure
    // inside it is caught here, before its indices are used.
    ASSERT_FALSE(HasFailure());

    draft(fillet(1));
    ASSERT_TRUE(pick(SelectionItem::edge(rounds.bytes(), top_line(rounds, 0))));
    EXPECT_EQ(as<Fillet>().edges.size(), 1u) << "propagation is off";
    part_tab_state(state.active_session()).tangent_propagation = true;
    // This pick brings in its whole loop of 8 edges. The line listed by the first pick belongs to
    // it and is not added again, so the total is 8 and not 9.
    ASSERT_TRUE(pick(SelectionItem::edge(rounds.bytes(), top_line(rounds, 1))));
    EXPECT_EQ(state.status_text, "Items to Fillet: 8 listed") << "four lines and four arcs, the first not twice";
    // The points of the listed edges lie at the height of the top outline, so the spread has not
    // run down the sides of the block.
    for (const GeometryRef& e : as<Fillet>().edges) EXPECT_NEAR(e.hint.point[2], 5, 1e-9);
    // A listed edge picked again is taken out alone: the rest of its loop stays listed once.
    ASSERT_TRUE(pick(SelectionItem::edge(rounds.bytes(), top_line(rounds, 2))));
    EXPECT_EQ(state.status_text, "Items to Fillet: removed (7 listed)");
}

// Turning the option on extends what the Fillet and Chamfer boxes already list, once; a fillet
// whose radii are given per item gives each edge it gains the shared radius.
TEST_F(Boxes, TurningTangentPropagationOnExtendsTheListedEdgesOnce) {
    const FeatureId rounds = rounded_block();
    ASSERT_FALSE(HasFailure());
    const GeometryRef seed = cad::test::edge_ref(rounds, topo(rounds), top_line(rounds, 0));
    struct Case {
        const char* name;
        FeatureDef def;
        std::optional<std::vector<double>> radii;
    };
    // Not const, because the extension changes the definitions in place. In the second case the
    // seed keeps its own radius of 5 and the seven edges gained get the shared 2.
    Case cases[] = {
        {"fillet, one radius", fillet(2, {seed}), std::nullopt},
        {"fillet, per-edge radii", fillet(2, {seed}, std::vector<double>{5}),
         std::vector<double>{5, 2, 2, 2, 2, 2, 2, 2}},
        {"chamfer", Chamfer{.edges = {seed}, .distance = 1, .angle = std::nullopt}, std::nullopt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // True means that edges were added. No page is open here: the function works on the
        // definition it is given and on the results in the session.
        EXPECT_TRUE(extend_edges_tangentially(state.active_session(), c.def));
        const SelectionBox box = selection_boxes_of(c.def).front();
        EXPECT_EQ(selection_box_items(c.def, box).size(), 8u) << "four lines and four arcs";
        if (const auto* f = std::get_if<Fillet>(&c.def)) {
            EXPECT_EQ(f->per_edge_radii, c.radii);
        }
        // Running it again must add nothing, or switching the option off and on would list the
        // loop twice.
        EXPECT_FALSE(extend_edges_tangentially(state.active_session(), c.def)) << "the loop is listed already";
        EXPECT_EQ(selection_box_items(c.def, box).size(), 8u);
    }
}

// A split line cuts the body of its first face: the body the rebuild recorded for that face's
// feature, or one named after the feature when none was recorded.
TEST_F(Boxes, TheFirstPickedFaceNamesTheSplitLinesBody) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    const BodyId recorded = BodyId::new_id();
    // The same pick with and without a recorded body. The second value is an empty optional and
    // erases the record that the first turn wrote.
    for (const std::optional<BodyId>& body : {std::optional(recorded), std::optional<BodyId>()}) {
        SCOPED_TRACE(body ? "a recorded body" : "no recorded body");
        state.active_session().rebuild_result().feature_results[block].body_id = body;
        draft(SplitLine{.body = {}, .faces = {}, .mode = split_line_mode::Silhouette{{0, 0, 1}}});
        ASSERT_TRUE(pick(SelectionItem::face(block.bytes(), face_up(block))));
        // The fallback builds the body id from the bytes of the feature's id, so it is the same
        // each time for the same feature.
        EXPECT_EQ(as<SplitLine>().body, body.value_or(BodyId(block.bytes())));
    }
}

TEST_F(Boxes, PerEdgeRadiiKeepOneValuePerEntry) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    // An empty list of radii, not a missing one: the fillet is already set to one radius per edge,
    // and the picks below have to fill it.
    draft(fillet(2, {}, std::vector<double>{}));
    // Three picks add three entries, each with the shared radius of 2 as its start value.
    for (std::uint32_t e : {0u, 1u, 2u}) ASSERT_TRUE(pick(SelectionItem::edge(block.bytes(), e)));
    EXPECT_EQ(as<Fillet>().per_edge_radii, (std::vector<double>{2, 2, 2}));
    (*as<Fillet>().per_edge_radii)[1] = 7;
    // Edge 0 is listed, so this takes it out together with the first radius. {2, 7, 2} becomes {7,
    // 2}, and the 7 stays with the edge it was given to.
    ASSERT_TRUE(pick(SelectionItem::edge(block.bytes(), 0)));
    EXPECT_EQ(as<Fillet>().per_edge_radii, (std::vector<double>{7, 2})) << "a toggled-off entry takes its radius";
    remove_box_item(def(), SelectionBox::ItemsToFillet, 5);
    EXPECT_EQ(as<Fillet>().edges.size(), 2u) << "an index beyond the list does nothing";
    // Takes the second of two entries, leaving the edge with radius 7. Edges and radii are cut at
    // the same position.
    remove_box_item(def(), SelectionBox::ItemsToFillet, 1);
    EXPECT_EQ(as<Fillet>().per_edge_radii, (std::vector<double>{7}));
    clear_selection_box(def(), SelectionBox::ItemsToFillet);
    EXPECT_TRUE(as<Fillet>().edges.empty());
    // Clearing empties the list of radii but does not remove it, so the fillet stays in per-edge
    // mode. A missing list would not compare equal here.
    EXPECT_EQ(as<Fillet>().per_edge_radii, (std::vector<double>{}));
}

TEST_F(Boxes, EditingARipRefusesPicksOnItsOwnResult) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    // Added after the block and not built. The history order is what matters: the rip receives the
    // block's body, so the block may be picked on and the rip's own result may not.
    const FeatureId rip = h.add("Rip1", Rip{});
    publish();
    part_live_tab(state.active_session().wings).set_record_edit();
    // This id ties the page to its place in the history, from which the box knows whose results
    // come at or after the edited feature.
    part_live_tab(state.active_session().wings).record_edit()->feature = rip;
    part_live_tab(state.active_session().wings).record_edit()->name = "Rip1";
    part_live_tab(state.active_session().wings).record_edit()->definition = Rip{};
    ASSERT_TRUE(pick(SelectionItem::edge(rip.bytes(), 0)));
    EXPECT_EQ(state.status_text,
              "Edges to Rip: the model shows Rip1's result; roll back above Rip1 to pick on the body it receives");
    ASSERT_TRUE(pick(SelectionItem::edge(block.bytes(), straight_edge(block))));
    EXPECT_EQ(state.status_text, "Edges to Rip: 1 listed");

    // The rip was added last, so it is the one removed. Its edit is still open but has no place in
    // the history, and the pick is left to others instead of being refused with a text.
    state.active_session().part.features.pop_back();
    EXPECT_FALSE(pick(SelectionItem::edge(block.bytes(), 1))) << "the edited feature left the history";
}

TEST_F(Boxes, AStaleEntryIsShownMissingAndReplacedInPlace) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    GeometryRef gone = cad::test::face_ref(block, topo(block), 0);
    gone.owning_feature = FeatureId::new_id();
    // The good entry comes first and the stale one second, so a replacement in place can be told
    // from a new list or an added entry.
    draft(made<Shell>([&](Shell& sh) { sh.faces = {cad::test::face_ref(block, topo(block), 1), gone}; }));
    const BoxTarget target = *selection_box_target(PartContext{state});
    // Each row names its face as the status line does: its number on the body and its feature.
    const std::string name = find_feature(state.active_session().part, block)->name;
    // The rows count from 1 while the references count from 0: index 1 reads "Face 2". A missing
    // entry keeps its number, but its feature can no longer be named.
    EXPECT_EQ(selection_box_rows(state.active_session(), target, SelectionBox::FacesToRemove),
              (std::vector<BoxRow>{{"Face 2 of " + name, false}, {"Face 1 of (deleted feature)", true}}));
    // A new face while one entry is stale fills that entry's slot. The list keeps its length of 2
    // and the good entry stays in front.
    ASSERT_TRUE(pick(SelectionItem::face(block.bytes(), 4)));
    ASSERT_EQ(as<Shell>().faces.size(), 2u);
    EXPECT_EQ(as<Shell>().faces[1].hint.index_at_creation, 4u) << "the stale entry's place";

    // The chamfer box takes faces as well as edges. A face stands for the edges around it, and its
    // row says so.
    draft(made<Chamfer>([&](Chamfer& c) {
        c.edges = {cad::test::face_ref(block, topo(block), 1), cad::test::edge_ref(block, topo(block), 0)};
    }));
    EXPECT_EQ(selection_box_rows(state.active_session(), *selection_box_target(PartContext{state}),
                                 SelectionBox::ItemsToChamfer),
              (std::vector<BoxRow>{{"Face 2 of " + name + " (all edges)", false}, {"Edge 1 of " + name, false}}));
}

TEST_F(Boxes, APlaneEntryIsMissingOnlyWhenItsFaceIsGone) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    GeometryRef face = cad::test::face_ref(block, topo(block), 1);
    GeometryRef lost = face;
    lost.owning_feature = FeatureId::new_id();
    const PlaneRef top = plane_ref::Reference{RefPlane::XY};
    // Only a plane that is itself a face can be marked missing. An offset from the same lost face
    // is not, so the mark does not look into the planes a plane is built on.
    const struct {
        PlaneRef plane;
        BoxRow row;
    } cases[] = {
        {plane_ref::Face{face}, {"Face 1 (planar)", false}},
        {plane_ref::Face{lost}, {"Face 1 (planar)", true}},
        {plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Face{lost})), 5.0},
         {"Face 1 (planar) offset 5 mm", false}},
        {plane_ref::MidPlane{Box<PlaneRef>(top), Box<PlaneRef>(top)}, {"Mid plane", false}},
    };
    for (const auto& c : cases) {
        Draft d;
        d.neutral_plane = c.plane;
        draft(d);
        EXPECT_EQ(selection_box_rows(state.active_session(), *selection_box_target(PartContext{state}),
                                     SelectionBox::NeutralPlane),
                  std::vector<BoxRow>{c.row})
            << c.row.label;
    }
}

TEST_F(Boxes, ThePickHandlerOffersPicksToTheActiveBoxFirst) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    publish();
    const SelectionItem face = SelectionItem::face(block.bytes(), 2);
    // Without a page no box can take the pick. The handler returns false and leaves the item to
    // the ordinary selection, but has already set the status text.
    EXPECT_FALSE(apply_pm_pick(state, std::span(&face, 1), false, false)) << "no page: the selection takes it";
    EXPECT_EQ(state.status_text, "Face selected");

    draft(made<Shell>([](Shell& sh) { sh.thickness = 1; }));
    // The very same item again. The open page is the one difference, and now the pick ends in the
    // box.
    EXPECT_TRUE(apply_pm_pick(state, std::span(&face, 1), false, false));
    EXPECT_EQ(state.status_text, "Faces to Remove: 1 listed");
    EXPECT_EQ(as<Shell>().faces.size(), 1u);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].index, 2u);
    // An empty pick is handed back even with a box waiting, so the view can treat it in its own
    // way.
    EXPECT_FALSE(apply_pm_pick(state, {}, false, false)) << "a click on nothing is the view's";
}

TEST(BoxTexts, MissingSelectionPromptsByKind) {
    ExtrudeCut offset_second;
    // A blind end needs no pick, so the request has to come from the second direction.
    offset_second.end = extrude_end::Blind{};
    offset_second.direction_2 = true;
    offset_second.end_2 = extrude_end::OffsetFromSurface{};
    ExtrudeBoss up_to_face;
    up_to_face.end = extrude_end::UpToFace{};
    Draft cleared;
    // A plane on a face reference without content stands for a cleared plane, and the prompt asks
    // for a plane. A default Draft has no plane at all and is asked for faces straight away.
    cleared.neutral_plane = PlaneRef(plane_ref::Face{GeometryRef{}});
    ConvertToSheetMetal fixed;
    // An owner is enough for the fixed face to count as chosen. The prompts follow the order of
    // the boxes, so the bend edges are asked for next.
    fixed.fixed_face.owning_feature = FeatureId::new_id();
    const struct {
        FeatureDef def;
        std::optional<std::string> prompt;
    } cases[] = {
        {MiterFlange{}, "Select at least one straight edge to flange"},
        {ConvertToSheetMetal{}, "Select the fixed face: a planar face of the solid that stays put"},
        {fixed, "Select the bend edges: edges of the fixed face, or of the faces that bend from it"},
        {InsertBends{}, "Select the fixed face: a planar face of the thin-walled part that stays put"},
        {Rip{}, "Select at least one edge to rip"},
        {up_to_face, "Up To Surface: select a planar face"},
        {offset_second, "Offset From Surface: select a planar face"},
        {ExtrudeBoss{}, std::nullopt},
        {cleared, "Select a neutral plane: a plane or a planar face"},
        {Draft{}, "Select at least one face to draft"},
        {SplitLine{}, "Select a sketch to project"},
        {made<SplitLine>([](SplitLine& l) { l.mode = split_line_mode::Silhouette{}; }),
         "Select at least one face to split"},
        {Shell{}, std::nullopt},
    };
    // A kind without a prompt lacks nothing that has to be picked. The default Shell is one, so an
    // empty list of faces to remove is allowed there.
    for (const auto& c : cases) {
        EXPECT_EQ(missing_selection_prompt(c.def), c.prompt) << feature_kind_name(c.def);
        if (c.prompt) {
            // The prompts have to be recognised as such from their text alone, including those
            // that put the kind of end before the request.
            EXPECT_TRUE(is_selection_prompt(*c.prompt)) << *c.prompt;
        }
    }
    // Begins with the same letters as a prompt but reports a result, so a plain comparison with
    // "Select" would not do.
    EXPECT_FALSE(is_selection_prompt("Selected 2 faces"));
}

}  // namespace
}  // namespace cad::ui
