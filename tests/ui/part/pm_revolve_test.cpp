// The Revolve and Revolved Cut command:
// - the axis it picks for a new profile, said on the status line: the marked revolve axis even
//   when it crosses (OK then refuses it), none for a crossing centerline without a mark;
// - a new profile keeps an axis the user chose and replaces one the command chose;
// - sketch lines: a plain line of the profile serves, a line of another sketch is refused once a
//   profile is set and dropped when the profile arrives after it;
// - the refusals of picks that cannot be an axis, and of axes that do not lie in the profile's
//   plane (a real model edge and a reference axis);
// - the finished definition (directions, reverse, merge, axis reference) and its refusals;
// - pruning references that went away;
// - the opener: 3D sketch mode, a selected sketch, a selected plane, nothing selected, another
//   command open, the tree's current sketch with nothing selected; a profile drawn for the
//   command goes away again on Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app_fixture.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "ui/part/feature_commit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_revolve.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

namespace choice = revolve_axis_choice;

// With construction set the line is offered and described as a centerline; without it, it is a
// plain line that can still be picked as the axis. The returned id is what an axis choice stores
// together with its sketch.
SketchEntityId add_line(sketch::Sketch& s, Vec2 a, Vec2 b, bool construction) {
    return sketch::add_entity(s, sketch::Entity{sketch::Line{a, b}, construction, false});
}

// Most tests work on loose RevolvePm values passed to the command's functions, without opening a
// command. The fixture's state then serves as the part and the rebuild results those functions
// look things up in.
class RevolveCommandTest : public ::testing::Test {
protected:
    // A sketch on the front plane holding the rectangle (5, 0)-(15, 10), so x = 0 and x = 20 lie
    // beside it and x = 10 runs through it.
    SketchId profile_sketch(std::string name, const std::function<void(sketch::Sketch&)>& extra = {}) {
        sketch::Sketch s = sketch::new_sketch();
        rectangle = sketch::add_corner_rectangle(s, {5, 0}, {15, 10});
        // Runs before the sketch is moved into the part, so a test can add lines and set the
        // revolve axis mark while it still holds the sketch. The ids it collects remain good
        // afterwards.
        if (extra) extra(s);
        return add_sketch(state.active_session().part,
                          SketchNode{std::move(name), std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    }
    // Built anew for each call, because tests erase sketches, delete features and write rebuild
    // results between calls.
    PmPickContext context() { return pm_pick_context(state.active_session()); }
    // A state as it is before the first pick, also used as the baseline that refused picks are
    // compared with.
    RevolvePm fresh(bool cut = false) {
        RevolvePm pm;
        pm.cut = cut;
        return pm;
    }
    // A reference axis whose last rebuild left it along the model's Z axis, in the front plane.
    FeatureId z_axis() {
        // No rebuild runs here. The outcome is written by hand under the feature's id, since an
        // axis is resolved from the rebuild results and the node alone would count as unresolved.
        const FeatureId axis = insert_feature_node(state.active_session().part, "Axis1", ReferenceAxis{});
        FeatureOutcome outcome;
        outcome.axis = ReferenceAxisValue{{0, 0, 0}, {0, 0, 1}};
        state.active_session().rebuild_result().feature_results[axis] = outcome;
        return axis;
    }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    std::vector<SketchEntityId> rectangle;  // of the last profile sketch
};

TEST_F(RevolveCommandTest, TheAxisItPicksForANewProfile) {
    SketchEntityId marked, outside, crossing;
    const SketchId a = profile_sketch("Marked", [&](sketch::Sketch& s) {
        // x = 10 lies between the rectangle's sides at 5 and 15, so this line crosses the profile,
        // while the one at x = 0 would be a valid axis. The mark has to win against that better
        // candidate, or the test would prove nothing about it.
        marked = add_line(s, {10, -5}, {10, 15}, true);
        outside = add_line(s, {0, -40}, {0, 40}, true);
        s.revolve_axis = marked;
    });
    const SketchId b = profile_sketch("Unmarked", [&](sketch::Sketch& s) {
        crossing = add_line(s, {10, -50}, {10, 50}, true);
    });
    RevolvePm pm = fresh();
    auto said = set_revolve_profile(pm, a, context());
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "Revolve: profile Marked; axis pre-selected: Centerline: vertical line at x = 10 mm");
    EXPECT_EQ(pm.axis, RevolveAxisChoice(choice::SketchLine{a, marked})) << "the mark wins even though it crosses";
    EXPECT_TRUE(pm.axis_preselected);
    EXPECT_FALSE(pm.axis_box_active);
    // OK refuses the crossing axis through the feature checks.
    ASSERT_TRUE(open_revolve_for_sketch(PartContext{state}, a, false));
    // A draft that cannot be built comes back as the refusal text, so the crossing axis is let in
    // by the pre-selection and stopped at this later step.
    EXPECT_EQ(pm_feature_draft(ConstPartContext{state}),
              "The axis of revolution crosses the profile; pick an axis on or outside the profile's edge");
    // Closes the command that was opened in the live tab; the rest of the test goes back to a
    // loose state.
    cancel_property_manager(PartContext{state});

    pm = fresh();
    said = set_revolve_profile(pm, b, context());
    EXPECT_EQ(*said, "Revolve: profile Unmarked; now select the axis of revolution");
    EXPECT_FALSE(pm.axis) << "a crossing centerline is never chosen without a mark";
    // The axis box takes the next pick when no axis was found; after a successful pre-selection,
    // as above, it stays inactive.
    EXPECT_TRUE(pm.axis_box_active);

    (void)outside;
    (void)crossing;
}

TEST_F(RevolveCommandTest, ANewProfileKeepsTheUsersAxisAndReplacesTheCommandsOwn) {
    SketchEntityId first_line, second_line;
    const SketchId first = profile_sketch("First", [&](sketch::Sketch& s) {
        first_line = add_line(s, {0, 0}, {0, 9}, true);
    });
    const SketchId second = profile_sketch("Second", [&](sketch::Sketch& s) {
        second_line = add_line(s, {20, 0}, {20, 9}, true);
    });
    const FeatureId axis = z_axis();

    RevolvePm pm = fresh();
    // First has a single centerline, at x = 0 and so beside the rectangle, which makes it the
    // pre-selection. Second has its own at x = 20, on the other side.
    set_revolve_profile(pm, first, context());
    ASSERT_TRUE(pm.axis_preselected);
    set_revolve_profile(pm, second, context());
    EXPECT_EQ(pm.axis, RevolveAxisChoice(choice::SketchLine{second, second_line})) << "the pre-selection follows";

    // Applying an axis clears axis_preselected, and that flag is what later decides whether a new
    // profile may replace the axis.
    ASSERT_TRUE(apply_revolve_axis(pm, choice::ReferenceAxis{axis}, context()));
    EXPECT_FALSE(pm.axis_preselected);
    const auto said = set_revolve_profile(pm, first, context());
    // The text names no axis because the command chose none this time.
    EXPECT_EQ(*said, "Revolve: profile First");
    EXPECT_EQ(pm.axis, RevolveAxisChoice(choice::ReferenceAxis{axis})) << "the user's choice stays";

    // A user-chosen line of the profile stays with its own sketch and goes with another.
    ASSERT_TRUE(apply_revolve_axis(pm, choice::SketchLine{first, first_line}, context()));
    // Setting the same profile again must neither drop the line nor turn the user's choice back
    // into a pre-selection.
    set_revolve_profile(pm, first, context());
    EXPECT_EQ(pm.axis, RevolveAxisChoice(choice::SketchLine{first, first_line}));
    EXPECT_FALSE(pm.axis_preselected);
    // The line belongs to First, so it cannot serve Second even though the user chose it. It is
    // dropped and the pre-selection runs again, finding the centerline at x = 20.
    set_revolve_profile(pm, second, context());
    EXPECT_EQ(pm.axis, RevolveAxisChoice(choice::SketchLine{second, second_line}));
    EXPECT_TRUE(pm.axis_preselected);
}

TEST_F(RevolveCommandTest, SketchLinesAsTheAxis) {
    SketchEntityId edge_line, other_line;
    const SketchId profile = profile_sketch("Profile");
    // Valid because Profile is the last sketch made through profile_sketch; the other sketch is
    // built by hand below and leaves the stored ids alone.
    edge_line = rectangle.front();  // a side of the rectangle
    sketch::Sketch s = sketch::new_sketch();
    other_line = add_line(s, {0, 0}, {0, 5}, true);
    const SketchId other = add_sketch(state.active_session().part,
                                      SketchNode{"Other", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});

    RevolvePm pm = fresh();
    set_revolve_profile(pm, profile, context());
    auto said = revolve_pick(pm, SelectionItem::sketch_entity(profile, edge_line), context());
    ASSERT_TRUE(said) << said.error();
    // Only the beginning is compared, since the rest describes whichever side of the rectangle
    // comes first.
    EXPECT_TRUE(said->starts_with("Revolve: axis of revolution Line: ")) << *said;
    EXPECT_EQ(pm.axis, RevolveAxisChoice(choice::SketchLine{profile, edge_line})) << "a plain line serves";

    said = revolve_pick(pm, SelectionItem::sketch_entity(other, other_line), context());
    // Comparing with std::unexpected checks in one step that the pick failed and that it gave this
    // reason.
    EXPECT_EQ(said, std::unexpected(std::string(
                        "Revolve: that line belongs to another sketch; pick a line of the profile sketch")));
    EXPECT_EQ(pm.axis, RevolveAxisChoice(choice::SketchLine{profile, edge_line})) << "a refusal changes nothing";

    // No profile is set yet, so there is nothing the line could conflict with and it is accepted.
    // Once the profile arrives from a different sketch the line no longer fits and must go.
    RevolvePm early = fresh(true);
    said = revolve_pick(early, SelectionItem::sketch_entity(other, other_line), context());
    // The same kind of centerline is named by where it lies: on x = 0 it is called the sketch Y
    // axis, while one at x = 10 is given by its position.
    EXPECT_EQ(said, "Revolved Cut: axis of revolution Centerline: sketch Y axis (vertical through origin)");
    revolve_pick(early, SelectionItem::sketch(profile), context());
    EXPECT_FALSE(early.axis) << "the other sketch's line goes when the profile comes";
}

TEST_F(RevolveCommandTest, PicksThatCannotBeAnAxis) {
    const SketchId profile = profile_sketch("Profile");
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId dot = sketch::add_entity(s, sketch::Entity{sketch::Point{{1, 1}}, false, false});
    const SketchId points = add_sketch(state.active_session().part,
                                       SketchNode{"Points", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    ExtrudeBoss boss;
    boss.sketch = profile;
    // The feature is inserted but never rebuilt, so it has a name for the messages and no topology
    // in which edge 0 could be found.
    const FeatureId extrude = insert_feature_node(state.active_session().part, "Extrude1", boss);
    const FeatureId gone = FeatureId::new_id();
    struct Case {
        SelectionItem item;
        const char* text;
    };
    // The entries differ in what the item is and in whether it still exists. A feature that is
    // present is refused by its name and an unknown one as "(deleted feature)"; a face fits
    // neither box, so its text explains both.
    const Case cases[] = {
        {SelectionItem::sketch_entity(points, dot), "Revolve: the axis must be a straight line"},
        {SelectionItem::sketch_entity(points, SketchEntityId::new_id()), "Revolve: the axis must be a straight line"},
        {SelectionItem::edge(extrude.bytes(), 0), "Revolve: pick a straight edge for the axis of revolution"},
        {SelectionItem::feature(extrude),
         "Revolve: Extrude1 is not an axis; pick a centerline, straight edge or reference axis"},
        {SelectionItem::feature(gone),
         "Revolve: (deleted feature) is not an axis; pick a centerline, straight edge or reference axis"},
        {SelectionItem::face(extrude.bytes(), 0),
         "Revolve: pick a sketch for the profile, or a centerline, straight edge or reference axis for the axis"},
        {SelectionItem::sketch(SketchId::new_id()), "Revolve: that sketch no longer exists"},
    };
    for (const Case& c : cases) {
        // Each case gets its own state, so a pick that wrongly succeeded cannot affect the next
        // one. Comparing the whole state afterwards also catches changes to fields other than the
        // axis.
        RevolvePm pm = fresh();
        EXPECT_EQ(revolve_pick(pm, c.item, context()), std::unexpected(std::string(c.text)));
        EXPECT_EQ(pm, fresh()) << c.text << ": a refused pick changes nothing";
    }
}

TEST_F(RevolveCommandTest, AReferenceAxisMustLieInTheProfilePlane) {
    const SketchId profile = profile_sketch("Profile");
    const FeatureId in_plane = z_axis();
    // The front plane is y = 0. This axis has the same direction as the first one but passes
    // through y = 5, so a check of the direction alone would let it through.
    const FeatureId beside = insert_feature_node(state.active_session().part, "Axis2", ReferenceAxis{});
    FeatureOutcome outcome;
    outcome.axis = ReferenceAxisValue{{0, 5, 0}, {0, 0, 1}};  // parallel, 5 behind the plane
    state.active_session().rebuild_result().feature_results[beside] = outcome;
    // Gets no outcome on purpose, which stands for an axis whose rebuild failed.
    const FeatureId unbuilt = insert_feature_node(state.active_session().part, "Axis3", ReferenceAxis{});

    RevolvePm pm = fresh();
    set_revolve_profile(pm, profile, context());
    EXPECT_EQ(revolve_pick(pm, SelectionItem::feature(beside), context()),
              std::unexpected(
                  std::string("Revolve: the axis does not lie in the profile's sketch plane; pick one in that plane")));
    EXPECT_EQ(revolve_pick(pm, SelectionItem::feature(unbuilt), context()),
              std::unexpected(std::string("Revolve: Axis3 has no resolved axis (it may have failed to rebuild)")));
    // The two refusals before this left the state usable, so the same RevolvePm now accepts a good
    // axis.
    EXPECT_EQ(revolve_pick(pm, SelectionItem::feature(in_plane), context()), "Revolve: axis of revolution Axis1");
    // Turns the model-space axis into the profile sketch's own two coordinates: on the front plane
    // a model point (x, 0, z) becomes (x, z), so the direction (0, 0, 1) comes out as (0, 1).
    const auto axis = resolve_revolve_axis(*pm.axis, profile, state.active_session().part,
                                           state.active_session().rebuild_result().feature_results);
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->origin, (Vec2{0, 0}));
    EXPECT_EQ(axis->direction, (Vec2{0, 1})) << "the model Z axis is the front plane's vertical";
    const auto built = finish_revolve(pm, context());
    ASSERT_TRUE(built);
    // The definition keeps the feature's id beside the resolved numbers, which ties the revolve to
    // the axis it came from.
    EXPECT_EQ(built->axis_ref, in_plane);
}

// Stands outside the fixture because it needs edges from a real rebuild, not an outcome written by
// hand.
TEST(RevolveModelEdges, AStraightEdgeOfARealBodyInAndOutOfTheProfilePlane) {
    cad::test::TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId block = cad::test::add_block(part, {0, 0}, {20, 10}, 5);
    sketch::Sketch s = sketch::new_sketch();
    // On the front plane the second coordinate is the model's height, so this rectangle spans
    // heights 10 to 20 and stays clear of the edge at height 0 that will be its axis.
    sketch::add_corner_rectangle(s, {0, 10}, {10, 20});
    const SketchId profile =
        add_sketch(part, SketchNode{"Profile", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    // The part is moved into the rebuilt state; the ids taken before the move still name the same
    // block and sketch there.
    auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(rebuilt);
    AppState& state = *rebuilt;
    const TopologyDescription& topology = *state.active_session().rebuild_result().feature_results.at(block).topology;
    std::optional<std::uint32_t> bottom_front, top_back, curved;
    // Edges are found by their midpoints, so the test does not depend on the order in which the
    // rebuild lists them. For the 20 by 10 by 5 block the front bottom edge has its midpoint at
    // (10, 0, 0) and the back top edge at (10, 10, 5); other edges differ from these in y or z.
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        const Vec3 m = topology.edges[i].midpoint;
        if (std::abs(m[1]) < 1e-9 && std::abs(m[2]) < 1e-9) bottom_front = i;  // along X in the front plane
        if (std::abs(m[1] - 10) < 1e-9 && std::abs(m[2] - 5) < 1e-9) top_back = i;
    }
    // Both indices are dereferenced below, so a search that found nothing has to stop the test
    // here.
    ASSERT_TRUE(bottom_front && top_back);
    (void)curved;

    RevolvePm pm;
    const PmPickContext context = pm_pick_context(state.active_session());
    set_revolve_profile(pm, profile, context);
    EXPECT_EQ(revolve_pick(pm, SelectionItem::edge(block.bytes(), *top_back), context),
              std::unexpected(
                  std::string("Revolve: the axis does not lie in the profile's sketch plane; pick one in that plane")));
    const auto said = revolve_pick(pm, SelectionItem::edge(block.bytes(), *bottom_front), context);
    ASSERT_TRUE(said) << said.error();
    // The text counts edges from 1 while the index counts from 0, hence the added one.
    EXPECT_EQ(*said, "Revolve: axis of revolution Edge " + std::to_string(*bottom_front + 1) + " of Boss-Extrude1");
    const auto built = finish_revolve(pm, context);
    ASSERT_TRUE(built) << built.error();
    EXPECT_NEAR(built->axis_origin[1], 0, 1e-9) << "the edge runs along the sketch's horizontal through 0";
    // An edge may run either way along X, so the sign is left out of the comparison. For the same
    // reason no position along the edge is checked, just its height of 0.
    EXPECT_NEAR(std::abs(built->axis_dir[0]), 1, 1e-9);
    EXPECT_NEAR(built->axis_dir[1], 0, 1e-9);
    // A model edge is not a reference axis feature, so the definition holds the resolved line and
    // no reference.
    EXPECT_FALSE(built->axis_ref);
}

TEST_F(RevolveCommandTest, TheFinishedDefinition) {
    SketchEntityId axis_line;
    const SketchId profile = profile_sketch("Profile", [&](sketch::Sketch& s) {
        axis_line = add_line(s, {0, 0}, {0, 10}, true);
    });
    // Each case changes a few fields of an otherwise equal state and lists the expected parts of
    // the definition. The axis line runs from (0, 0) to (0, 10) and its direction is not
    // normalised, so dir_y is 10, or -10 when reversed.
    struct Case {
        const char* what;
        std::function<void(RevolvePm&)> set;
        double dir_y;
        RevolveDirection direction;
        bool merge, cut;
    };
    // The page works in degrees and the definition in radians: an angle of 270 is stored as 270 *
    // pi / 180, about 4.712.
    const double rad = std::numbers::pi / 180;
    const Case cases[] = {
        {"defaults", [](RevolvePm&) {}, 10, revolve_direction::OneDirection{}, true, false},
        {"reversed", [](RevolvePm& p) { p.reverse = true; }, -10, revolve_direction::OneDirection{}, true, false},
        {"mid-plane ignores reverse",
         [](RevolvePm& p) {
             // Reverse and the second direction are both set, and neither may show in the result:
             // dir_y stays 10 and the direction is still MidPlane.
             p.reverse = true;
             p.end_condition = 1;
             p.direction_2 = true;
         },
         10, revolve_direction::MidPlane{}, true, false},
        {"two directions", [](RevolvePm& p) { p.direction_2 = true; }, 10, revolve_direction::TwoDirections{90 * rad},
         true, false},
        {"a new body", [](RevolvePm& p) { p.merge_result = false; }, 10, revolve_direction::OneDirection{}, false,
         false},
        {"a cut always merges",
         [](RevolvePm& p) {
             // The cleared merge flag must not reach the definition, because a cut has no separate
             // body to leave behind.
             p.cut = true;
             p.merge_result = false;
         },
         10, revolve_direction::OneDirection{}, true, true},
    };
    for (const Case& c : cases) {
        RevolvePm pm = fresh();
        set_revolve_profile(pm, profile, context());
        // Set before the case's own changes, so that a case could override it.
        pm.angle = 270;
        c.set(pm);
        const auto built = finish_revolve(pm, context());
        ASSERT_TRUE(built) << c.what << ": " << built.error();
        EXPECT_EQ(built->sketch, profile) << c.what;
        EXPECT_EQ(built->axis_origin, (Vec2{0, 0})) << c.what;
        EXPECT_EQ(built->axis_dir, (Vec2{0, c.dir_y})) << c.what;
        EXPECT_DOUBLE_EQ(built->angle, 270 * rad) << c.what;
        EXPECT_EQ(built->direction, c.direction) << c.what;
        EXPECT_EQ(built->merge_result, c.merge) << c.what;
        EXPECT_EQ(built->cut, c.cut) << c.what;
    }
    (void)axis_line;
}

// Walks through the checks in the order they are made, mending one obstacle at a time: no profile,
// a deleted one, an open one, no axis, an axis without a result. Each message can appear only once
// the earlier obstacles are gone.
TEST_F(RevolveCommandTest, WhatStandsInTheWayOfFinishing) {
    const SketchId profile = profile_sketch("Profile");
    sketch::Sketch open = sketch::new_sketch();
    add_line(open, {0, 0}, {5, 5}, false);
    const SketchId unclosed = add_sketch(state.active_session().part,
                                         SketchNode{"Open", std::move(open), plane_ref::Reference{RefPlane::XZ}, true});

    RevolvePm pm = fresh();
    EXPECT_EQ(finish_revolve(pm, context()).error(), "Select a sketch profile to revolve");
    EXPECT_EQ(revolve_prompt(pm), "Revolve: select the sketch to revolve");
    // Written straight into the field, because a pick of a deleted sketch is refused and would
    // never set it.
    pm.profile = SketchId::new_id();
    EXPECT_EQ(finish_revolve(pm, context()).error(), "The profile sketch no longer exists");
    pm.profile = unclosed;
    EXPECT_EQ(finish_revolve(pm, context()).error(),
              "'Open' has no closed contour; close the profile with Edit Sketch");
    pm.profile = profile;
    EXPECT_EQ(finish_revolve(pm, context()).error(),
              "Select the axis of revolution: a centerline, line, straight edge or reference axis");
    // The prompt follows the first thing still to be chosen, so it has moved on from the sketch to
    // the axis.
    EXPECT_EQ(revolve_prompt(pm),
              "Revolve: select the axis of revolution (a centerline, line, straight edge or reference axis)");
    pm.axis = choice::ReferenceAxis{FeatureId::new_id()};
    EXPECT_EQ(finish_revolve(pm, context()).error(),
              "(deleted feature) has no resolved axis (it may have failed to rebuild)");
    // One of the sketch's own axes needs no line, edge or feature to resolve, so the profile and
    // this choice are enough to finish.
    pm.axis = choice::SketchAxis{true};
    EXPECT_TRUE(finish_revolve(pm, context()));
    EXPECT_EQ(revolve_prompt(pm), "Revolve: check the axis and angle, then OK");
}

TEST_F(RevolveCommandTest, PruningDropsWhatWentAway) {
    SketchEntityId line;
    const SketchId profile = profile_sketch("Profile", [&](sketch::Sketch& s) {
        line = add_line(s, {0, 0}, {0, 9}, true);
    });
    const FeatureId axis = z_axis();

    RevolvePm pm = fresh();
    set_revolve_profile(pm, profile, context());
    ASSERT_TRUE(pm.axis_preselected);
    // Takes the sketch out behind the command's back. Until the state is pruned it still holds ids
    // that lead nowhere.
    state.active_session().part.sketches.erase(profile);
    prune_revolve_state(pm, context());
    EXPECT_FALSE(pm.profile);
    EXPECT_FALSE(pm.axis) << "a pre-selected axis goes with its profile";

    // Entered as a user's choice and with no profile set: such an axis stays for as long as its
    // own feature exists, and goes after the deletion below.
    pm.axis = choice::ReferenceAxis{axis};
    pm.axis_preselected = false;
    prune_revolve_state(pm, context());
    EXPECT_TRUE(pm.axis);
    delete_feature(state.active_session().part, axis);
    prune_revolve_state(pm, context());
    EXPECT_FALSE(pm.axis);

    pm.axis = choice::SketchAxis{false};
    prune_revolve_state(pm, context());
    EXPECT_TRUE(pm.axis) << "the sketch's own axes always stay";
    // The edge belongs to the feature deleted above, so the choice goes whatever its index.
    pm.axis = choice::Edge{axis, 3};
    prune_revolve_state(pm, context());
    EXPECT_FALSE(pm.axis);
    (void)line;
}

TEST_F(RevolveCommandTest, StartingTheCommand) {
    SketchEntityId line;
    const SketchId profile = profile_sketch("Profile", [&](sketch::Sketch& s) {
        line = add_line(s, {0, 0}, {0, 9}, true);
    });

    // Set by hand, since the refusal depends on the mode alone. No command may be left behind by
    // it, and the mode is put back for the remaining steps.
    state.active_session().editor_mode = EditorMode::Sketch3d;
    EXPECT_FALSE(begin_revolve(state, true));
    EXPECT_EQ(state.status_text, "Revolved Cut: exit the 3D sketch first");
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
    state.active_session().editor_mode = EditorMode::Part;

    // The unknown feature comes first to show that the opener looks past it for a sketch.
    state.active_session().selection = {SelectionItem::feature(FeatureId::new_id()), SelectionItem::sketch(profile)};
    ASSERT_TRUE(begin_revolve(state, false));
    // Points into the live tab's command, so it is good only until that command is closed; it is
    // fetched again after the next opening.
    RevolvePm* pm = open_revolve_state(part_live_tab(state.active_session().wings));
    ASSERT_TRUE(pm);
    EXPECT_EQ(pm->profile, profile);
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "Revolve1");
    EXPECT_EQ(state.status_text,
              "Revolve: profile Profile; axis pre-selected: Centerline: sketch Y axis (vertical through origin)");

    // The text starts with the command being refused and then names the one that is open, which is
    // why both titles appear.
    EXPECT_FALSE(begin_revolve(state, true));
    EXPECT_EQ(state.status_text, "Revolved Cut: finish or cancel the active Revolve before starting another feature");
    cancel_property_manager(PartContext{state});
    EXPECT_EQ(state.status_text, "Revolve cancelled");

    state.active_session().selection.clear();
    // The call succeeds although no command is open afterwards: it starts the profile step, which
    // waits for a plane, face or sketch.
    ASSERT_TRUE(begin_revolve(state, true));
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command())
        << "nothing to revolve yet: the command waits for a plane";
    ASSERT_TRUE(state.active_session().part_mode->panel_edit.profile_step);
    EXPECT_TRUE(state.active_session().part_mode->panel_edit.profile_step->waiting_for_pick());
    EXPECT_EQ(state.status_text, "Revolved Cut: select a plane, face or sketch");
    // At this stage there is a pending profile step and no open command, so this is the cancel
    // that applies rather than cancel_property_manager.
    cancel_profile_feature(state);

    // With nothing selected, the sketch the tree made current is the profile.
    part_live_tab(state.active_session().wings).tree.current_key = TreeKey::sketch(profile);
    ASSERT_TRUE(begin_revolve(state, true));
    pm = open_revolve_state(part_live_tab(state.active_session().wings));
    ASSERT_TRUE(pm) << state.status_text;
    EXPECT_EQ(pm->profile, profile);
    cancel_property_manager(PartContext{state});
    // ... but a selection without a sketch still asks for a plane.
    state.active_session().selection = {SelectionItem::feature(FeatureId::new_id())};
    // The tree's current sketch is still set from the step above, so this also shows that it is
    // consulted when the selection is empty and not when the selection merely lacks a sketch.
    ASSERT_TRUE(begin_revolve(state, true));
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
    cancel_profile_feature(state);
    (void)line;
}

TEST_F(RevolveCommandTest, AProfileDrawnForTheCommandGoesAgainOnCancel) {
    // Taken before the command starts, so that the comparison at the end covers the sketch it
    // adds.
    const std::size_t sketches = state.active_session().part.sketches.size();
    state.active_session().selection = {SelectionItem::reference_plane(2)};
    ASSERT_TRUE(begin_revolve(state, false));
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch)
        << "a selected plane gets a new profile sketch at once";
    const SketchId drawn = *state.active_session().active_sketch;
    // Refers to the sketch inside the part, so the entities added next are part of the document at
    // once. It is not used after the sketch is left.
    sketch::Sketch& s = state.active_session().part.sketches.at(drawn).sketch;
    sketch::add_corner_rectangle(s, {5, 0}, {15, 10});
    // Lies at x = 0, beside the rectangle that starts at 5, so it can be pre-selected as the axis
    // when the command opens.
    add_line(s, {0, 0}, {0, 10}, true);
    // Leaving the sketch is what continues the command: it opens with the drawn sketch as its
    // profile, without a further pick.
    exit_sketch(state);
    RevolvePm* pm = open_revolve_state(part_live_tab(state.active_session().wings));
    ASSERT_TRUE(pm) << state.status_text;
    EXPECT_EQ(pm->profile, drawn);
    EXPECT_TRUE(pm->axis_preselected);
    // Checked before the cancel because the command is gone afterwards.
    ASSERT_TRUE(part_live_tab(state.active_session().wings).command()->origin);
    cancel_property_manager(PartContext{state});
    EXPECT_EQ(state.active_session().part.sketches.size(), sketches) << "the sketch made for the command is gone";
}

}  // namespace
}  // namespace cad::ui
