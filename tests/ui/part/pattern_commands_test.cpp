// The Mirror, Linear Pattern and Circular Pattern commands on a real rebuilt block with a small
// boss: how each kind of pick is routed (plane, seed, direction slot, axis) and refused, the
// openers taking the selection over, the Mirror's pick filter, what finishing commits or why it
// cannot, the full-turn refusal, the values remembered for the next pattern, the clean-up after
// deletions, and the pages in a real toolkit frame. Everything here is reached through the commands' own
// operations and the page frame, as the graphics area and the pages reach them.
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_mirror_pattern.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "document/history.h"
#include "sketch/builders.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_summaries.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Runs the Mirror, Linear Pattern and Circular Pattern commands against one part with a rebuilt
// block and boss, mostly in two ways. Some tests fill a local command state through picks and ask
// the finish operations for a definition or a refusal; others open the command on the live tab and
// work on the state kept there, in the page tests by clicking its rows. Both ways read the
// document and rebuild results the fixture sets up. A test that commits through the worker first
// drops the fixture's unbuilt nodes, then opens the command, sets values, syncs the draft, settles
// and accepts, in that order.
FeatureId add_boss(Document& part, Vec2 a, Vec2 b, double height, std::string name) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, a, b);
    const SketchId sketch = SketchId::new_id();
    // The sketch name is copied from name here; name is moved from only in the return, so this
    // must stay ahead of it.
    part.sketches.emplace(sketch, SketchNode{.name = name + "-sketch",
                                             .sketch = std::move(s),
                                             .plane = plane_ref::Reference{RefPlane::XY},
                                             .visible = false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = height;
    return insert_feature_node(part, std::move(name), std::move(boss));
}

class PatternCommands : public ::testing::Test {
protected:
    // The order matters: only the block and boss go through the rebuild, then face and edge
    // indices are read from the block's result, and last come the nodes without geometry.
    // Inserting those earlier would put them in the rebuild. A failed rebuild ends here with a
    // fatal failure, before holder is read.
    void SetUp() override {
        Document part = new_part_document("Part1");
        block = cad::test::add_block(part, {0, 0}, {40, 40}, 10);
        boss = add_boss(part, {2, 2}, {6, 6}, 15, "Boss-Extrude2");
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        holder.emplace(std::move(*rebuilt));
        // This is the topology of the block's own result, so the indices found below are valid
        // only together with the block's id, as face() and edge() pair them.
        const TopologyDescription& t = *state().active_session().rebuild_result().feature_results.at(block).topology;
        for (std::uint32_t i = 0; i < t.faces.size(); ++i)
            if (t.faces[i].normal[2] > 0.999) top_face = i;
        // Finds a straight edge parallel to X: its two end points may differ only in x. Edges with
        // fewer than two vertices are skipped because both ends are indexed below.
        for (std::uint32_t i = 0; i < t.edges.size(); ++i) {
            const EdgeInfo& e = t.edges[i];
            if (e.curve != CurveKind::Line || e.vertices.size() < 2) continue;
            const Vec3 d = cad::operator-(t.vertices[e.vertices[1]], t.vertices[e.vertices[0]]);
            if (std::abs(d[2]) < 1e-9 && std::abs(d[1]) < 1e-9) x_edge = i;
        }
        // Nodes the rebuild never saw: the commands look at kinds and names only, and the axis
        // and plane read their resolved geometry from the results given here.
        fillet = insert_feature_node(state().active_session().part, "Fillet1", Fillet{});
        plane = insert_feature_node(state().active_session().part, "Plane1", ReferencePlane{});
        axis = insert_feature_node(state().active_session().part, "Axis1", ReferenceAxis{});
        auto& results = state().active_session().rebuild_result().feature_results;
        // Indexing creates the missing result entries. The axis runs through (5, 5, 0) along +Z,
        // and later tests expect exactly these numbers back in the committed patterns.
        results[axis].axis = ReferenceAxisValue{{5, 5, 0}, {0, 0, 1}};
        results[plane].plane = Plane{{0, 0, 20}, {1, 0, 0}, {0, 1, 0}};
    }
    AppState& state() { return *holder; }
    // The tests that commit through the worker leave out the nodes that were never built.
    void drop_unbuilt_nodes() {
        // Only the feature nodes are erased here; the axis and plane results written by SetUp are
        // left in the result map.
        std::erase_if(state().active_session().part.features,
                      [&](const FeatureNode& n) { return n.id == fillet || n.id == plane || n.id == axis; });
    }
    // Refers to the live document rather than a copy, so a feature that a test erases from the
    // session is gone from the next call that is given part().
    const Document& part() { return holder->active_session().part; }
    const FeatureOutcomes& results() { return holder->active_session().rebuild_result().feature_results; }
    SelectionItem face(std::uint32_t i) { return SelectionItem::face(block.bytes(), i); }
    SelectionItem edge(std::uint32_t i) { return SelectionItem::edge(block.bytes(), i); }
    static SelectionItem std_plane(RefPlane p) { return SelectionItem::reference_plane(static_cast<std::uint8_t>(p)); }

    // The type of the state chooses the overload. A new context is built for each pick, so the
    // pick sees the session as it is at that moment, and it can also act on the session: a refused
    // face is taken out of the selection. The returned text is what the command says about the
    // pick.
    std::string pick(MirrorPm& s, const SelectionItem& item) {
        PmPickContext c = pm_pick_context(state().active_session());
        return mirror_pick(s, item, c);
    }
    std::string pick(LinearPatternPm& s, const SelectionItem& item) {
        PmPickContext c = pm_pick_context(state().active_session());
        return linear_pattern_pick(s, item, c);
    }
    std::string pick(CircularPatternPm& s, const SelectionItem& item) {
        PmPickContext c = pm_pick_context(state().active_session());
        return circular_pattern_pick(s, item, c);
    }

    // Members are destroyed in reverse order, so the app state in holder goes before the directory
    // its appdata path lies in.
    cad::test::TempDir dir;
    std::optional<AppState> holder;
    FeatureId block, boss, fillet, plane, axis;
    std::uint32_t top_face = 0, x_edge = 0;
};

// ---- the seed rule and Mirror -------------------------------------------------------------

TEST_F(PatternCommands, SeedsAreOnlyPatternableFeaturesAndNeverTwice) {
    // One list goes through all four calls, two of them under other command names. Only the first
    // may change it, which the last check proves: a duplicate, a wrong kind and an unknown id
    // leave it alone.
    std::vector<FeatureId> seeds;
    EXPECT_EQ(add_seed_feature(seeds, boss, part(), "Mirror").message, "Mirror: added Boss-Extrude2");
    const SeedPick again = add_seed_feature(seeds, boss, part(), "Mirror");
    EXPECT_FALSE(again.added);
    EXPECT_EQ(again.message, "Mirror: Boss-Extrude2 is already in the list");
    EXPECT_EQ(add_seed_feature(seeds, fillet, part(), "Linear Pattern").message,
              "Linear Pattern: Fillet1 cannot be re-applied; pick an extrude, cut, revolve or hole");
    // An id that is not in the document is refused like a wrong kind, with a placeholder where the
    // feature's name would stand.
    EXPECT_EQ(add_seed_feature(seeds, FeatureId::new_id(), part(), "Circular Pattern").message,
              "Circular Pattern: (deleted feature) cannot be re-applied; pick an extrude, cut, revolve or hole");
    EXPECT_EQ(seeds, std::vector<FeatureId>{boss});
}

TEST_F(PatternCommands, MirrorRoutesEachKindOfPick) {
    // Box 0 takes the plane and box 1 the features. A new state starts in box 0.
    MirrorPm s;
    // An axis feature is no plane, so it falls through to the seed rule and is refused there by
    // its kind, even though the plane box is active.
    EXPECT_EQ(pick(s, SelectionItem::feature(axis)),
              "Mirror: Axis1 cannot be re-applied; pick an extrude, cut, revolve or hole");
    EXPECT_EQ(s.active_box, 0) << "a seed pick without a plane keeps the plane box";
    EXPECT_EQ(pick(s, edge(x_edge)), "Mirror: pick a plane or planar face to mirror about, and the features to mirror");
    // rfind with position 0 matches only at the start of the text, which leaves the face's own
    // label open.
    EXPECT_EQ(pick(s, face(top_face)).rfind("Mirror: mirror plane Face ", 0), 0u);
    ASSERT_TRUE(s.plane);
    EXPECT_EQ(s.plane->kind, MirrorPlaneChoice::Kind::Face);
    EXPECT_EQ(s.active_box, 1);
    // With the features' box active a face is no new plane; once the plane box is active again,
    // it is.
    const std::string top_label = s.plane->face_label;
    // Picks some block face other than the top one: index 1 if the top is 0, otherwise 0.
    const SelectionItem side = face(top_face == 0 ? 1 : 0);
    // The face is put into the selection first, as a click in the view would leave it, so that the
    // refusal has something to remove.
    state().active_session().selection = {SelectionItem::feature(boss), side};
    EXPECT_EQ(pick(s, side),
              "Mirror: a face sets the mirror plane only while the Mirror Face/Plane box is active; pick the features "
              "to mirror in the tree or the list");
    EXPECT_EQ(s.plane->face_label, top_label);
    EXPECT_EQ(s.active_box, 1);
    EXPECT_EQ(state().active_session().selection.size(), 1u) << "the refused face is no longer selected, the rest is";
    s.active_box = 0;
    EXPECT_EQ(pick(s, side).rfind("Mirror: mirror plane Face ", 0), 0u);
    EXPECT_NE(s.plane->face_label, top_label);
    EXPECT_EQ(s.active_box, 1);
    // Box 1 is active again here, yet a plane feature replaces the mirror plane, and so does the
    // standard plane after it. Only faces depend on the active box.
    EXPECT_EQ(pick(s, SelectionItem::feature(plane)), "Mirror: mirror plane Plane1");
    EXPECT_EQ(pick(s, std_plane(RefPlane::XY)), "Mirror: mirror plane Top Plane");
    EXPECT_EQ(pick(s, SelectionItem::feature(block)), "Mirror: added Boss-Extrude1");
    EXPECT_EQ(pick(s, SelectionItem::feature(block)), "Mirror: Boss-Extrude1 is already in the list");
    EXPECT_EQ(s.seeds.size(), 1u);

    // The state has held two faces, a plane feature and a standard plane in turn. The last pick
    // must win and leave nothing of the others in the definition.
    auto committed = finish_mirror(s, part());
    ASSERT_TRUE(committed) << committed.error();
    const Mirror& m = std::get<Mirror>(*committed);
    EXPECT_EQ(m.plane, RefPlane::XY) << "the picked Top Plane replaced the face";
    EXPECT_FALSE(m.plane_ref);
    EXPECT_FALSE(m.plane_face);
}

TEST_F(PatternCommands, MirrorCommitsAFaceOrAPlaneFeatureOverRightPlane) {
    MirrorPm s;
    pick(s, face(top_face));
    pick(s, SelectionItem::feature(boss));
    auto about_face = finish_mirror(s, part());
    ASSERT_TRUE(about_face);
    // With a face picked, plane still holds YZ while plane_face carries the real choice, so plane
    // alone does not tell what the mirror is about.
    EXPECT_EQ(std::get<Mirror>(*about_face).plane, RefPlane::YZ);
    ASSERT_TRUE(std::get<Mirror>(*about_face).plane_face);
    // The face belongs to the block although the seed is the boss: the plane's owner and the
    // mirrored feature are independent.
    EXPECT_EQ(std::get<Mirror>(*about_face).plane_face->owning_feature, block);

    // The same state goes on with its seed kept. The plane feature must replace the face entirely,
    // or the definition would name two planes.
    pick(s, SelectionItem::feature(plane));
    auto about_plane = finish_mirror(s, part());
    ASSERT_TRUE(about_plane);
    EXPECT_EQ(std::get<Mirror>(*about_plane).plane_ref, plane);
    EXPECT_FALSE(std::get<Mirror>(*about_plane).plane_face);
}

TEST_F(PatternCommands, MirrorSaysWhatIsMissingInOrder) {
    MirrorPm s;
    EXPECT_EQ(finish_mirror(s, part()).error(), "Select the mirror face or plane");
    EXPECT_EQ(mirror_prompt(s),
              "Mirror: select the mirror face or plane (Front, Top, Right, a datum plane or a planar face)");
    // A plane feature with an id the document lacks. The empty seed list is reported first; only
    // when a seed is there does the missing plane come up.
    s.plane = MirrorPlaneChoice{.kind = MirrorPlaneChoice::Kind::PlaneFeature, .feature = FeatureId::new_id()};
    EXPECT_EQ(finish_mirror(s, part()).error(), "Select the features to mirror");
    EXPECT_EQ(mirror_prompt(s), "Mirror: select the features to mirror");
    s.seeds = {boss};
    EXPECT_EQ(finish_mirror(s, part()).error(), "The mirror plane no longer exists");
    // The prompt looks only at whether the plane and seeds are filled in. It already points to OK
    // while finish_mirror still refuses the vanished plane.
    EXPECT_EQ(mirror_prompt(s), "Mirror: check the preview, then OK");
}

TEST_F(PatternCommands, OpeningMirrorTakesTheSelectionOverSilently) {
    // One plane, one usable seed and one feature that cannot be a seed. The opener sorts them into
    // the boxes and passes over the fillet; the status then shows the prompt, not a refusal.
    state().active_session().selection = {std_plane(RefPlane::XZ), SelectionItem::feature(boss),
                                          SelectionItem::feature(fillet)};
    ASSERT_TRUE(begin_mirror(PartContext{state()})) << state().status_text;
    MirrorPm* s = open_mirror_state(part_live_tab(state().active_session().wings));
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->plane);
    EXPECT_EQ(s->plane->plane, RefPlane::XZ);
    EXPECT_EQ(s->seeds, std::vector<FeatureId>{boss});
    EXPECT_EQ(s->active_box, 1);
    EXPECT_EQ(state().status_text, "Mirror: check the preview, then OK");
    EXPECT_EQ(state().active_session().selection.size(), 3u) << "the selection itself is left alone";

    // The graphics area gives faces while the plane box takes picks, the user's choice after.
    state().pick_filter = PickFilter::Edges;
    // No value means that the command imposes no filter, so the Edges choice set just above stays
    // in force while the features box is active.
    EXPECT_EQ(pm_command_pick_filter(part_live_tab(state().active_session().wings)), std::nullopt);
    s->active_box = 0;
    EXPECT_EQ(pm_command_pick_filter(part_live_tab(state().active_session().wings)), PickFilter::Faces);
}

TEST_F(PatternCommands, PruningDropsWhatWasDeletedButNeverAStandardPlane) {
    // The feature deleted below is the middle one of three, so the check on the list also shows
    // that pruning keeps the order of the rest.
    const FeatureId a = boss, b = add_boss(state().active_session().part, {8, 8}, {9, 9}, 12, "B"),
                    c = add_boss(state().active_session().part, {10, 10}, {11, 11}, 12, "C");
    MirrorPm s;
    s.plane = MirrorPlaneChoice{.kind = MirrorPlaneChoice::Kind::PlaneFeature, .feature = plane};
    s.seeds = {a, b, c};
    std::erase_if(state().active_session().part.features,
                  [&](const FeatureNode& n) { return n.id == b || n.id == plane; });
    prune_mirror_state(s, part());
    EXPECT_FALSE(s.plane);
    EXPECT_EQ(s.seeds, (std::vector<FeatureId>{a, c}));
    // After pruning, the plane counts as never chosen, so the refusal asks for one. Without
    // pruning the same deletion would be reported as a plane that no longer exists.
    EXPECT_EQ(finish_mirror(s, part()).error(), "Select the mirror face or plane");

    // A standard plane has no feature in the document to look up, so its unset feature id must not
    // be taken for a deleted one.
    s.plane = MirrorPlaneChoice{.kind = MirrorPlaneChoice::Kind::StandardPlane, .plane = RefPlane::YZ};
    prune_mirror_state(s, part());
    EXPECT_TRUE(s.plane);

    // The two directions are pruned separately: the first pointed at the deleted plane feature and
    // is cleared, the second is a standard plane and stays.
    LinearPatternPm linear;
    linear.direction_1 = PatternDirectionRef{.kind = PatternDirectionRef::Kind::PlaneFeature, .feature = plane};
    linear.direction_2 = PatternDirectionRef{.kind = PatternDirectionRef::Kind::StandardPlane};
    prune_linear_pattern_state(linear, part());
    EXPECT_FALSE(linear.direction_1);
    EXPECT_TRUE(linear.direction_2);
}

TEST_F(PatternCommands, ADeletedMirrorPlaneLeavesTheOpenPageOnTheNextSync) {
    drop_unbuilt_nodes();
    // A datum with a real definition, 8 from the YZ plane, takes the place of the fixture's empty
    // Plane1 that was just dropped.
    const FeatureId datum =
        insert_feature_node(state().active_session().part, "Plane9",
                            ReferencePlane{plane_ref::Offset{PlaneRef(plane_ref::Reference{RefPlane::YZ}), 8}});
    state().active_session().selection = {SelectionItem::feature(datum), SelectionItem::feature(boss)};
    ASSERT_TRUE(begin_mirror(PartContext{state()}));
    ASSERT_TRUE(open_mirror_state(part_live_tab(state().active_session().wings))->plane);
    std::erase_if(state().active_session().part.features, [&](const FeatureNode& n) { return n.id == datum; });
    // Erasing the feature does not touch the open command by itself; the sync is what prunes its
    // state. Until then the page would still hold the id of a deleted plane.
    sync_pm_draft(PartContext{state()});
    EXPECT_FALSE(open_mirror_state(part_live_tab(state().active_session().wings))->plane);
    EXPECT_EQ(pm_feature_draft(ConstPartContext{state()}), "Select the mirror face or plane");
}

// ---- Linear Pattern -----------------------------------------------------------------------

TEST_F(PatternCommands, LinearPatternOpensOnAnEdgeAndItsExtrude) {
    // The edge is no seed and the boss gives no direction, so each lands in its own box. With both
    // filled, box 2, the features' box, is active and the prompt moves on to the values.
    state().active_session().selection = {edge(x_edge), SelectionItem::feature(boss)};
    ASSERT_TRUE(begin_linear_pattern(PartContext{state()}));
    LinearPatternPm* s = open_linear_pattern_state(part_live_tab(state().active_session().wings));
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->direction_1);
    EXPECT_EQ(s->direction_1->kind, PatternDirectionRef::Kind::Edge);
    EXPECT_EQ(s->seeds, std::vector<FeatureId>{boss});
    EXPECT_EQ(s->active_box, 2);
    EXPECT_EQ(state().status_text, "Linear Pattern: set the spacing and instances, then OK");
    // These are the starting values when no earlier pattern has left any: spacing 10 and two
    // instances.
    EXPECT_EQ(s->spacing, 10.0);
    EXPECT_EQ(s->count, 2u);
}

TEST_F(PatternCommands, LinearPatternRefusesWhatGivesNoDirection) {
    LinearPatternPm s;
    const TopologyDescription& t = *results().at(block).topology;
    // Looks for a flat face whose normal runs along X in either sense, to have one valid pick
    // after the refused ones.
    std::optional<std::uint32_t> side;
    for (std::uint32_t i = 0; i < t.faces.size(); ++i)
        if (t.faces[i].surface == SurfaceKind::Plane && std::abs(t.faces[i].normal[0]) > 0.999) side = i;
    ASSERT_TRUE(side);
    struct Case {
        SelectionItem item;
        const char* said;
    };
    // The last two cases use index 999, which stands for a face and an edge the block does not
    // have. They must end in a message, not in a read past the topology lists.
    const Case cases[] = {
        {SelectionItem::vertex(block.bytes(), 0),
         "Linear Pattern: pick a straight edge, axis or plane for a direction, and the features to pattern"},
        {SelectionItem::feature(fillet),
         "Linear Pattern: Fillet1 cannot be re-applied; pick an extrude, cut, revolve or hole"},
        {face(999), "Linear Pattern: pick a planar face; its normal is the direction"},
        {edge(999), "Linear Pattern: pick a straight edge for the direction"},
    };
    // All cases share one state, so the two checks after the loop show that no refused pick left a
    // direction or a seed behind.
    for (const Case& c : cases) EXPECT_EQ(pick(s, c.item), c.said);
    EXPECT_FALSE(s.direction_1);
    EXPECT_TRUE(s.seeds.empty());
    EXPECT_EQ(pick(s, face(*side)).rfind("Linear Pattern: Direction 1 along Face ", 0), 0u);
    EXPECT_TRUE(pick(s, face(*side)).ends_with(" (normal)"));
}

TEST_F(PatternCommands, LinearPatternDirectionTwoAndItsRefusals) {
    LinearPatternPm s;
    s.seeds = {boss};
    // The Top Plane's normal is the direction, which comes out as (0, 0, 1) in the commit below.
    EXPECT_EQ(pick(s, std_plane(RefPlane::XY)), "Linear Pattern: Direction 1 along Top Plane");
    s.direction_2_enabled = true;
    s.active_box = 1;
    EXPECT_EQ(finish_linear_pattern(s, part(), results()).error(),
              "Select the Direction 2 reference, or turn Direction 2 off");
    EXPECT_EQ(linear_pattern_prompt(s), "Linear Pattern: select Direction 2");
    // The pick accepts a reference parallel to Direction 1. Only finishing compares the two
    // directions, so a user can still change either one.
    EXPECT_EQ(pick(s, std_plane(RefPlane::XY)), "Linear Pattern: Direction 2 along Top Plane");
    EXPECT_EQ(finish_linear_pattern(s, part(), results()).error(),
              "Direction 2 is parallel to Direction 1; pick a reference that crosses it");
    EXPECT_EQ(pick(s, std_plane(RefPlane::XZ)), "Linear Pattern: Direction 2 along Front Plane");
    auto committed = finish_linear_pattern(s, part(), results());
    ASSERT_TRUE(committed) << committed.error();
    const LinearPattern& p = std::get<LinearPattern>(*committed);
    EXPECT_EQ(p.direction, (Vec3{0, 0, 1}));
    ASSERT_TRUE(p.direction_2);
    // The Front Plane's normal points along -Y here, so this sign is expected without any reversal
    // being set.
    EXPECT_EQ(p.direction_2->direction, (Vec3{0, -1, 0}));

    // Switched off, Direction 2 is kept but not committed.
    s.direction_2_enabled = false;
    auto without = finish_linear_pattern(s, part(), results());
    ASSERT_TRUE(without);
    EXPECT_FALSE(std::get<LinearPattern>(*without).direction_2);
    EXPECT_TRUE(s.direction_2);
}

TEST_F(PatternCommands, AReversedDirectionOneDropsItsAxisButAReversedDirectionTwoKeepsIt) {
    LinearPatternPm s;
    s.seeds = {boss};
    // The fixture's Axis1 has a result along +Z, so a reversed direction must come out as (0, 0,
    // -1).
    const PatternDirectionRef along_axis{.kind = PatternDirectionRef::Kind::AxisFeature, .feature = axis};
    s.direction_1 = along_axis;
    auto plain = finish_linear_pattern(s, part(), results());
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::get<LinearPattern>(*plain).axis_ref, axis);

    s.reverse = true;
    auto reversed = finish_linear_pattern(s, part(), results());
    ASSERT_TRUE(reversed);
    EXPECT_EQ(std::get<LinearPattern>(*reversed).direction, (Vec3{0, 0, -1}));
    // The reversed Direction 1 is committed as a plain vector, with no link to the axis feature
    // left in the definition.
    EXPECT_FALSE(std::get<LinearPattern>(*reversed).axis_ref);

    s.reverse = false;
    // Direction 1 moves to the YZ plane, whose normal is along X. Left on the same axis it would
    // be parallel to Direction 2 and the finish would refuse.
    s.direction_1 = PatternDirectionRef{.kind = PatternDirectionRef::Kind::StandardPlane, .plane = RefPlane::YZ};
    s.direction_2_enabled = true;
    s.direction_2 = along_axis;
    s.reverse_2 = true;
    auto second = finish_linear_pattern(s, part(), results());
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(std::get<LinearPattern>(*second).direction_2->direction, (Vec3{0, 0, -1}));
    // Unlike Direction 1, the committed second direction holds both the flipped vector and the
    // axis reference. Code reading the definition cannot assume that a reference implies the
    // unreversed direction.
    EXPECT_EQ(std::get<LinearPattern>(*second).direction_2->axis_ref, axis);
}

TEST_F(PatternCommands, WithTheFeaturesBoxActiveAnAxisFillsAnEmptyDirectionTwoThenReplacesDirectionOne) {
    // Axis2 has no result entry at all. Routing a pick goes by the feature's kind, so it is
    // accepted here and would only matter when finishing.
    const FeatureId other_axis = insert_feature_node(state().active_session().part, "Axis2", ReferenceAxis{});
    LinearPatternPm s;
    pick(s, std_plane(RefPlane::YZ));
    pick(s, SelectionItem::feature(boss));
    ASSERT_EQ(s.active_box, 2);
    // Direction 2 is switched on but still empty, which makes it the first place for an axis
    // picked while the features box is active.
    s.direction_2_enabled = true;
    EXPECT_EQ(pick(s, SelectionItem::feature(axis)), "Linear Pattern: Direction 2 along Axis1");
    // Set again so that the second axis also starts from the features box, this time with both
    // directions filled.
    s.active_box = 2;
    EXPECT_EQ(pick(s, SelectionItem::feature(other_axis)), "Linear Pattern: Direction 1 along Axis2");
    EXPECT_EQ(s.direction_2->feature, axis);
}

TEST_F(PatternCommands, AnUnresolvedReferenceStaysWithItsReasonAsTheNote) {
    // The node exists but has no entry in the results, so its name can be shown while its geometry
    // cannot be resolved.
    const FeatureId broken = insert_feature_node(state().active_session().part, "Axis9", ReferenceAxis{});
    const std::optional<PatternDirectionRef> ref =
        PatternDirectionRef{.kind = PatternDirectionRef::Kind::AxisFeature, .feature = broken};
    // The row stays in the list with the reason beside it, and finishing gives the same text, so
    // the page and the refusal agree.
    const std::vector<ListEntry> entries = direction_reference_row(ref, part(), results());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].label, "Axis9");
    EXPECT_EQ(entries[0].note, "Axis9 has no resolved axis");
    LinearPatternPm s;
    s.seeds = {boss};
    s.direction_1 = ref;
    EXPECT_EQ(finish_linear_pattern(s, part(), results()).error(), "Axis9 has no resolved axis");
    // A zero vector has no direction to take, so it is refused instead of being committed as a
    // pattern that goes nowhere.
    s.direction_1 = PatternDirectionRef{.kind = PatternDirectionRef::Kind::Edge, .vector = {0, 0, 0}};
    EXPECT_EQ(finish_linear_pattern(s, part(), results()).error(), "the direction reference has no direction");
}

TEST_F(PatternCommands, OkRemembersTheLinearValuesForTheNextPattern) {
    // The commit goes through a real rebuild, which the fixture's empty fillet, plane and axis
    // nodes are not made for.
    drop_unbuilt_nodes();
    state().active_session().selection = {edge(x_edge), SelectionItem::feature(boss)};
    ASSERT_TRUE(begin_linear_pattern(PartContext{state()}));
    LinearPatternPm* s = open_linear_pattern_state(part_live_tab(state().active_session().wings));
    // The values are written straight into the open state. The sync then brings the draft up to
    // date, and settling lets the worker finish before the pattern is accepted.
    s->count = 3;
    s->spacing = 12;
    sync_pm_draft(PartContext{state()});
    ASSERT_TRUE(cad::test::settle(state()));
    ASSERT_TRUE(accept_property_manager(PartContext{state()})) << state().status_text;
    EXPECT_EQ(state().status_text, "LinearPattern1 created");
    // The accepted feature is appended, so it is the last one in the document.
    const LinearPattern& made = std::get<LinearPattern>(state().active_session().part.features.back().def);
    EXPECT_EQ(made.count, 3u);
    EXPECT_EQ(made.feature, boss);

    // Cleared so that the second opening takes nothing over and shows the remembered values alone.
    state().active_session().selection.clear();
    ASSERT_TRUE(begin_linear_pattern(PartContext{state()}));
    // Fetched again because the earlier pointer led to the state of the command that has been
    // accepted.
    s = open_linear_pattern_state(part_live_tab(state().active_session().wings));
    EXPECT_EQ(s->count, 3u);
    EXPECT_EQ(s->spacing, 12.0);
    // The count of 3 is not carried over to the second direction, which opens at 2, but the
    // spacing of 12 is used for both.
    EXPECT_EQ(s->count_2, 2u);
    EXPECT_EQ(s->spacing_2, 12.0);
}

// ---- Circular Pattern ---------------------------------------------------------------------

TEST_F(PatternCommands, CircularPatternStartsAtAFullTurnOfFourEquallySpaced) {
    ASSERT_TRUE(begin_circular_pattern(PartContext{state()}));
    CircularPatternPm* s = open_circular_pattern_state(part_live_tab(state().active_session().wings));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->angle, 360.0);
    EXPECT_EQ(s->count, 4u);
    EXPECT_TRUE(s->equal_spacing);
    EXPECT_EQ(state().status_text,
              "Circular Pattern: select the pattern axis (an axis, cylindrical face, or circular or straight edge)");
}

TEST_F(PatternCommands, CircularSpacingByStepIsCommittedAsItsTotalAndAFullTurnIsRefused) {
    CircularPatternPm s;
    s.seeds = {boss};
    // Axis number 2 is the Z axis through the origin, as the committed origin and direction show.
    s.axis = CircularAxisChoice{.kind = CircularAxisChoice::Kind::OriginAxis, .axis = 2};
    s.equal_spacing = false;
    s.angle = 90;
    auto accepted = finish_circular_pattern(s, part(), results());
    ASSERT_TRUE(accepted) << accepted.error();
    const CircularPattern& p = std::get<CircularPattern>(*accepted);
    // With four instances 90 degrees apart there are three steps, so the total is 3 x 90 = 270
    // degrees, committed in radians.
    EXPECT_NEAR(p.total_angle, 270.0 * std::numbers::pi / 180.0, 1e-12);
    EXPECT_EQ(p.axis_origin, (Vec3{0, 0, 0}));
    EXPECT_EQ(p.axis_dir, (Vec3{0, 0, 1}));
    EXPECT_FALSE(p.axis_ref);

    // Three steps of 120 degrees make 360, which would put the fourth instance back on the seed.
    s.angle = 120;
    EXPECT_EQ(finish_circular_pattern(s, part(), results()).error(),
              "4 instances 120 degrees apart reach a full turn (360 degrees) and overlap the seed; lower the angle or "
              "the count, or use Equal spacing");
    // With equal spacing the same 120 is the total angle shared by the instances, so nothing
    // reaches the seed and the state is accepted.
    s.equal_spacing = true;
    EXPECT_TRUE(finish_circular_pattern(s, part(), results()));
}

TEST_F(PatternCommands, CircularPatternRoutesAxisPicks) {
    CircularPatternPm s;
    // A plane can be neither an axis nor a seed, so it gets the general message; the flat face
    // after it is told which geometry does give an axis.
    EXPECT_EQ(pick(s, std_plane(RefPlane::XY)),
              "Circular Pattern: pick an axis, cylindrical face or circular edge for the axis, and the features to "
              "pattern");
    EXPECT_EQ(pick(s, face(top_face)),
              "Circular Pattern: pick a cylindrical face, a circular or straight edge, or an axis");
    EXPECT_FALSE(s.axis);
    EXPECT_EQ(pick(s, edge(x_edge)).rfind("Circular Pattern: axis Edge ", 0), 0u);
    ASSERT_TRUE(s.axis);
    EXPECT_EQ(s.axis->kind, CircularAxisChoice::Kind::Geometric);
    // The absolute value is taken because the edge may run in either sense along X.
    EXPECT_NEAR(std::abs(s.axis->direction[0]), 1.0, 1e-9) << "along the straight edge";
    EXPECT_EQ(pick(s, SelectionItem::feature(boss)), "Circular Pattern: added Boss-Extrude2");
    EXPECT_EQ(s.active_box, 1);

    // The features box is active by now, yet an axis feature still replaces the axis, since it
    // could never be a seed.
    EXPECT_EQ(pick(s, SelectionItem::feature(axis)), "Circular Pattern: axis Axis1");
    auto along = finish_circular_pattern(s, part(), results());
    ASSERT_TRUE(along);
    EXPECT_EQ(std::get<CircularPattern>(*along).axis_ref, axis);
    EXPECT_EQ(std::get<CircularPattern>(*along).axis_origin, (Vec3{5, 5, 0}));
    s.reverse = true;
    auto reversed = finish_circular_pattern(s, part(), results());
    ASSERT_TRUE(reversed);
    EXPECT_EQ(std::get<CircularPattern>(*reversed).axis_dir, (Vec3{0, 0, -1}));
    // As with Direction 1 of the linear pattern, reversing drops the reference and leaves only the
    // flipped vector.
    EXPECT_FALSE(std::get<CircularPattern>(*reversed).axis_ref);
}

TEST_F(PatternCommands, ACircularPatternOfFourAtThirtyDegreesApartLeavesNinetyForTheNext) {
    drop_unbuilt_nodes();
    state().active_session().selection = {SelectionItem::feature(boss)};
    ASSERT_TRUE(begin_circular_pattern(PartContext{state()}));
    CircularPatternPm* s = open_circular_pattern_state(part_live_tab(state().active_session().wings));
    // About the block's middle the copies of the boss stay on the block.
    s->axis = CircularAxisChoice{
        .kind = CircularAxisChoice::Kind::Geometric, .label = "Edge", .origin = {10, 10, 0}, .direction = {0, 0, 1}};
    s->equal_spacing = false;
    s->angle = 30;
    s->count = 4;
    sync_pm_draft(PartContext{state()});
    ASSERT_TRUE(cad::test::settle(state()));
    ASSERT_TRUE(accept_property_manager(PartContext{state()})) << state().status_text;
    // The total is remembered, not the step: 3 steps x 30 degrees = 90. The next pattern opens
    // with equal spacing, where the angle means the total, so a remembered 30 would give a
    // different pattern.
    EXPECT_EQ(state().active_session().tool_memory.circular_pattern_angle_deg, 90.0);
    EXPECT_EQ(state().active_session().tool_memory.circular_pattern_count, 4u);

    state().active_session().selection.clear();
    ASSERT_TRUE(begin_circular_pattern(PartContext{state()}));
    s = open_circular_pattern_state(part_live_tab(state().active_session().wings));
    EXPECT_EQ(s->angle, 90.0);
    EXPECT_TRUE(s->equal_spacing);
}

// ---- the quick Fillet and Chamfer ---------------------------------------------------------

TEST_F(PatternCommands, QuickFilletAndChamferTakeTheRebuiltEdgesOfTheSelection) {
    // A selection without a single edge only sets the status; no draft is opened.
    const std::vector<SelectionItem> faces{face(top_face)};
    fillet_chamfer_from_selection(PartContext{state()}, faces, false);
    EXPECT_EQ(state().status_text, "No valid edges selected");
    EXPECT_FALSE(part_live_tab(state().active_session().wings).draft());

    // One real edge, one index the block does not have and one face: the command must keep the
    // first and drop the others without giving up.
    const std::vector<SelectionItem> picked{edge(x_edge), edge(9999), face(top_face)};
    fillet_chamfer_from_selection(PartContext{state()}, picked, false);
    ASSERT_TRUE(part_live_tab(state().active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state().active_session().wings).draft()->name, "Fillet2") << "Fillet1 is taken";
    const Fillet& f = std::get<Fillet>(part_live_tab(state().active_session().wings).draft()->definition);
    ASSERT_EQ(f.edges.size(), 1u) << "an edge the rebuild does not have is dropped";
    EXPECT_EQ(f.edges[0].hint.index_at_creation, x_edge);
    EXPECT_EQ(f.radius, 3.0);
    EXPECT_FALSE(f.per_edge_radii);
    // Closes the fillet's draft, so that the draft checked below can only come from the chamfer
    // call.
    close_property_manager(PartContext{state()});

    // The last argument chooses the chamfer instead of the fillet for the same picks.
    fillet_chamfer_from_selection(PartContext{state()}, picked, true);
    ASSERT_TRUE(part_live_tab(state().active_session().wings).draft());
    const Chamfer& c = std::get<Chamfer>(part_live_tab(state().active_session().wings).draft()->definition);
    EXPECT_EQ(c.distance, 1.0);
    EXPECT_FALSE(c.angle);
}

// ---- the pages in a toolkit frame ---------------------------------------------------------

class PatternPages : public PatternCommands {
protected:
    void SetUp() override {
        PatternCommands::SetUp();
        install_fonts(ui.ctx());
    }
    // Draws the page once in a window of fixed place and size, with no saved settings, so that the
    // layout does not depend on earlier runs.
    void draw() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(480, 790));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
            show_pm_command_page(ctx, PartContext{state()});
            ImGui::End();
        });
    }
    // Takes two frames: the first builds the widgets the label is looked up among, the second
    // carries the requested click out. An assertion that fails here leaves only this helper, and
    // the test goes on.
    void click(std::string_view label) {
        draw();
        ASSERT_TRUE(ui.request_click(label)) << label;
        draw();
    }
    // Answers from the last frame drawn, so a state change shows only after another draw().
    bool shown(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }
    // Types into the field that the label names, as the test mode does.
    void set_field(std::string_view label, std::string text) {
        draw();
        const AccessNode* name = ui.access().find_by_label(label);
        ASSERT_TRUE(name) << label;
        // The field is found through the label: the label's id is searched for in the labelled_by
        // list of the nodes.
        const WidgetId named = name->id;
        for (const AccessNode& n : ui.access().nodes()) {
            if (std::ranges::find(n.labelled_by, named) == n.labelled_by.end()) continue;
            ui.access().push_request({n.id, AccessAction::SetValue, std::move(text)});
            draw();
            // Must return straight after the draw: the frame may rebuild the nodes this loop walks
            // over, and text has already been moved into the request.
            return;
        }
        FAIL() << "no field is labelled " << label;
    }
    TestUi ui;
};

TEST_F(PatternPages, MirrorPageListsPlanesThenOnlyPatternableFeatures) {
    ASSERT_TRUE(begin_mirror(PartContext{state()}));
    draw();
    EXPECT_TRUE(shown("Front Plane"));
    EXPECT_TRUE(shown("Plane1"));
    click("Top Plane");
    MirrorPm* s = open_mirror_state(part_live_tab(state().active_session().wings));
    ASSERT_TRUE(s->plane);
    EXPECT_EQ(s->plane->plane, RefPlane::XY);
    EXPECT_EQ(state().status_text, "Mirror: mirror plane Top Plane");
    EXPECT_EQ(s->active_box, 1);
    // The click changed the active box during its last frame, so one more frame is drawn before
    // asking which lists are shown.
    draw();
    EXPECT_FALSE(shown("Front Plane")) << "the plane list shows only while its box is active";
    EXPECT_TRUE(shown("Boss-Extrude2"));
    // The list leaves the fillet out from the start, so the seed rule's refusal is not needed here
    // as it is for picks from the tree.
    EXPECT_FALSE(shown("Fillet1"));
    click("Boss-Extrude2");
    EXPECT_EQ(s->seeds, std::vector<FeatureId>{boss});
    EXPECT_EQ(state().status_text, "Mirror: added Boss-Extrude2");
}

TEST_F(PatternPages, CircularPageSetsAnOriginAxisAtOnce) {
    ASSERT_TRUE(begin_circular_pattern(PartContext{state()}));
    click("Origin Z axis");
    CircularPatternPm* s = open_circular_pattern_state(part_live_tab(state().active_session().wings));
    ASSERT_TRUE(s->axis);
    EXPECT_EQ(s->axis->kind, CircularAxisChoice::Kind::OriginAxis);
    EXPECT_EQ(state().status_text, "Circular Pattern: axis Origin Z axis");
    // With the axis set the page leads on to the features box by itself.
    EXPECT_EQ(s->active_box, 1);
}

TEST_F(PatternPages, LinearPageLeadsFromBoxToBoxThroughDirectionTwo) {
    ASSERT_TRUE(begin_linear_pattern(PartContext{state()}));
    click("Top Plane");
    LinearPatternPm* s = open_linear_pattern_state(part_live_tab(state().active_session().wings));
    // Direction 2 is still off, so filling Direction 1 skips box 1 and goes straight to the
    // features.
    EXPECT_EQ(s->active_box, 2);
    click("Boss-Extrude2");
    click("Direction 2");
    EXPECT_TRUE(s->direction_2_enabled);
    EXPECT_EQ(s->active_box, 1);
    // Rows of the second direction carry a suffix, which keeps them apart from the same planes
    // listed for Direction 1.
    click("Front Plane (Direction 2)");
    ASSERT_TRUE(s->direction_2);
    EXPECT_EQ(s->direction_2->plane, RefPlane::XZ);
    EXPECT_EQ(state().status_text, "Linear Pattern: Direction 2 along Front Plane");
    // The same label switches Direction 2 off again, as it is a toggle.
    click("Direction 2");
    EXPECT_FALSE(s->direction_2_enabled);
    EXPECT_TRUE(s->direction_2) << "switching it off keeps the reference";
    // The number fields take a typed value, as the test mode and assistive clients set them.
    set_field("Number of Instances", "5");
    EXPECT_EQ(s->count, 5u);
    set_field("Number of Instances", "9000");
    EXPECT_EQ(s->count, 500u) << "held within the field's range";
}

}  // namespace
}  // namespace cad::ui
