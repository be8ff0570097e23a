// Component anchors from point lists, from the entities the relations use and from all of a
// component's geometry; world anchor points with the slot far ends; the box test; and the
// solver's list-building passes: frames, kicked start vectors, row owners, components leaving a
// box, relations touching components and the finite world points.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "assembly/solver_problem.h"
#include "solver_test_support.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad::solver {
namespace {

using test::component;
using test::mate_id;
using test::quat_about;
using test::set_pose;

using cad::test::kInf;
using cad::test::kNaN;

// The centroid is the plain mean, so a repeated point weighs in as often as it occurs, and the
// radius is the largest distance from it with a floor of 1. For (1, 1, 1) twice and (1, 1, 4) the
// mean z is 6 / 3 = 2, the distances are 1, 1 and 2, and the radius is 2. An empty list gives the
// origin and the floor.
TEST(SolverAnchors, AnchorOfPoints) {
    struct Case {
        std::vector<Vec3> points;
        Vec3 centroid;
        double radius;
    };
    const Case cases[] = {
        {{}, {0, 0, 0}, 1},
        {{{5, 0, 0}}, {5, 0, 0}, 1},  // distance 0 is below the floor
        {{{0, 0, 0}, {10, 0, 0}}, {5, 0, 0}, 5},
        {{{0, 0, 0}, {0, 1, 0}}, {0, 0.5, 0}, 1},
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 4}}, {1, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        const ComponentAnchor a = component_anchor(c.points);
        EXPECT_EQ(a.centroid, c.centroid) << c.points.size();
        EXPECT_EQ(a.radius, c.radius) << c.points.size();
    }
    // NaN distances are skipped; an infinite one counts.
    const std::vector<Vec3> with_nan{{0, 0, 0}, {kNaN, 0, 0}};
    // The NaN reaches the centroid's x, so both distances are NaN; with both skipped, only the
    // floor is left.
    EXPECT_EQ(component_anchor(with_nan).radius, 1);
    const std::vector<Vec3> with_inf{{0, 0, 0}, {0, kInf, 0}};
    // The centroid's y is infinite here. The first point is infinitely far from it, while the
    // second gives inf - inf, a NaN that is skipped.
    EXPECT_EQ(component_anchor(with_inf).radius, kInf);
}

// The entities sit at x = 1 to 5 in the order of the kind numbers, 0 for a point up to 4 for a
// slot, so a mixed-up kind shows as a wrong x.
TEST(SolverAnchors, EntityAnchorPointOfEveryKind) {
    SolverComponent c = component(1);
    add_point(c, {1, 0, 0});
    add_axis(c, {2, 0, 0}, {0, 0, 1});
    add_plane(c, {3, 0, 0}, {0, 0, 1});
    add_cylinder(c, {4, 0, 0}, {0, 0, 1}, 5);
    add_slot(c, {5, 0, 0}, {1, 0, 0}, 10, {0, 0, 1});
    for (std::uint32_t kind = 0; kind < 5; ++kind)
        EXPECT_EQ(entity_anchor_point(c, kind, 0), (Vec3{kind + 1.0, 0, 0})) << kind;
    // Only the slot's start counts: (1 + 2 + 3 + 4 + 5) / 5 = 3, with the farthest entities 2
    // away. Its far end at x = 15 would change both values.
    EXPECT_EQ(component_geometry_anchor(c).centroid, (Vec3{3, 0, 0}));
    EXPECT_EQ(component_geometry_anchor(c).radius, 2);
}

TEST(SolverAnchors, MateAnchorsUseEachReferencedEntityOnce) {
    // g is fixed, so it gets no layout entry and no anchor of its own.
    SolverComponent a = component(1), b = component(2), idle = component(3), g = component(4, true);
    const auto pa = add_plane(a, {0, 0, 0}, {0, 0, 1});
    const auto pt = add_point(a, {12, 0, 0});
    add_point(a, {100, 100, 100});  // not referenced
    const auto pb = add_plane(b, {0, 0, 7}, {0, 0, 1});
    const auto gp = add_point(g, {-50, 0, 0});
    add_point(idle, {3, 3, 3});
    // The map holds copies, so the entities must be added before it is built.
    const ComponentMap components{{a.id, a}, {b.id, b}, {idle.id, idle}, {g.id, g}};
    const MateMap mates{
        {mate_id(1), mates::Distance{{MateSideKind::Plane, pa}, {MateSideKind::Plane, pb}, 1}},
        {mate_id(2), mates::Angle{{MateSideKind::Plane, pa}, {MateSideKind::Plane, pb}, 0.5}},
        {mate_id(3), mates::PointCoincident{pt, gp}},
    };
    // The set merges the plane of a that both the distance and the angle relation name.
    std::set<TypedEntityRef> entities;
    for (const auto& [id, mate] : mates) mate_entity_refs(mate, entities);
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    const std::vector<ComponentAnchor> anchors = component_mate_anchors(problem.layout, components, entities);
    ASSERT_EQ(anchors.size(), 3u);
    // The plane counts once with the point: (0 + 12) / 2; the fixed part's point is not a's.
    EXPECT_EQ(anchors[0], (ComponentAnchor{{6, 0, 0}, 6}));
    EXPECT_EQ(anchors[1], (ComponentAnchor{{0, 0, 7}, 1}));
    // idle has a point, but no relation refers to it, so it gets the default anchor: the origin
    // with radius 1.
    EXPECT_EQ(anchors[2], (ComponentAnchor{}));
}

TEST(SolverAnchors, GeometryAnchorsAndWorldPoints) {
    SolverComponent slotted = component(1);
    add_slot(slotted, {0, 0, 0}, {1, 0, 0}, 20, {0, 0, 1});
    // Anchors are in the component's own coordinates, so this translation shows in the world
    // points only.
    slotted.translation = {1, 2, 3};
    EXPECT_EQ(component_geometry_anchor(slotted), (ComponentAnchor{}));
    EXPECT_EQ(component_world_anchor_points(slotted), (std::vector<Vec3>{{1, 2, 3}, {21, 2, 3}}));

    SolverComponent empty = component(2);
    empty.translation = {-4, 5, 6};
    // Without entities the translation stands in as the one world point, so the list is not empty.
    EXPECT_EQ(component_world_anchor_points(empty), (std::vector<Vec3>{{-4, 5, 6}}));

    // Every list in order, turned and moved; the slot's far end after every entity.
    SolverComponent full = component(3);
    // The entities are added in the reverse of the expected order, which shows that the result
    // goes by kind and not by insertion.
    add_slot(full, {0, 1, 0}, {0, 1, 0}, 2, {0, 0, 1});
    add_cylinder(full, {0, 0, 4}, {0, 0, 1}, 1);
    add_plane(full, {0, 0, 3}, {0, 0, 1});
    add_axis(full, {0, 0, 2}, {0, 0, 1});
    add_point(full, {0, 0, 1});
    // A quarter turn about x takes (x, y, z) to (x, -z, y): the point (0, 0, 1) lands at (10, -1,
    // 0) and the slot's far end (0, 3, 0) at (10, 0, 3).
    set_pose(full, quat_about({1, 0, 0}, kPi / 2), {10, 0, 0});
    const std::vector<Vec3> world = component_world_anchor_points(full);
    const std::vector<Vec3> expected{{10, -1, 0}, {10, -2, 0}, {10, -3, 0}, {10, -4, 0}, {10, 0, 1}, {10, 0, 3}};
    ASSERT_EQ(world.size(), expected.size());
    for (std::size_t i = 0; i < world.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(world[i][k], expected[i][k], 1e-12) << i;

    SolverComponent far = component(4);
    add_point(far, {10, 0, 0});
    add_point(far, {30, 0, 0});
    const ComponentMap components{{slotted.id, slotted}, {far.id, far}, {full.id, full}};
    const std::vector<LayoutEntry> entries{{slotted.id, 0}, {far.id, 6}, {full.id, 12}};
    // The component named in the last argument keeps its radius but has its centroid put at its
    // own origin. The points of far at 10 and 30 have the mean 20 and so the radius 10; measured
    // from the origin it would be 30.
    const std::vector<ComponentAnchor> anchors = component_geometry_anchors(entries, components, far.id);
    EXPECT_EQ(anchors[0], (ComponentAnchor{}));
    EXPECT_EQ(anchors[1], (ComponentAnchor{{0, 0, 0}, 10}));
    EXPECT_EQ(anchors[2], component_geometry_anchor(full));
}

TEST(SolverAnchors, OutsideTheClosedBox) {
    SolverComponent c = component(1);
    add_point(c, {0, 0, 0});
    add_slot(c, {0, 0, 0}, {1, 0, 0}, 10, {0, 0, 1});
    ComponentMap components{{c.id, c}};
    EXPECT_FALSE(component_outside_box(components, {0, 0, 0}, {10, 0, 0}, c.id));    // on the faces
    EXPECT_TRUE(component_outside_box(components, {0, 0, 0}, {9.999, 0, 0}, c.id));  // the slot's far end
    // The test has no tolerance: z = 0 lies below a lower face at 1e-9.
    EXPECT_TRUE(component_outside_box(components, {0, 0, 1e-9}, {10, 1, 1}, c.id));
    components.at(c.id).translation = {0, kNaN, 0};
    // Comparisons with NaN are false, so a plain "below or above" test would let this point
    // through even though it has no place in any box.
    EXPECT_TRUE(component_outside_box(components, {-kInf, -kInf, -kInf}, {kInf, kInf, kInf}, c.id));
    components.at(c.id).translation = {0, kInf, 0};
    // An infinite coordinate counts as outside too, although it equals the infinite face.
    EXPECT_TRUE(component_outside_box(components, {-kInf, -kInf, -kInf}, {kInf, kInf, kInf}, c.id));
}

TEST(SolverCollections, FramesStopAtTheShorterList) {
    const ParameterVector x = ParameterVector::Zero(12);
    const std::vector<LayoutEntry> layout{{component(1).id, 0}, {component(2).id, 6}};
    const std::vector<ComponentAnchor> one{{{1, 2, 3}, 2}};
    const std::vector<ComponentFrame> frames = component_frames(layout, one, x, 100);
    ASSERT_EQ(frames.size(), 1u);
    // The scale is the anchor's radius times the factor: 2 × 100.
    EXPECT_EQ(frames[0].rotation_scale, 200);
    EXPECT_EQ(component_frames(layout, std::vector<ComponentAnchor>(3), x, 1).size(), 2u);
    EXPECT_EQ(component_frames(layout, std::vector<ComponentAnchor>(3), x, 1)[1].column, 6u);
}

TEST(SolverCollections, RetryStartsTakeTheIthKickOfEveryGroup) {
    SolverComponent a = component(1), b = component(2);
    a.translation = {1, 0, 0};
    const ComponentMap components{{a.id, a}, {b.id, b}};
    const MateMap mates;
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    const auto kick = [&](const SolverComponent& c, double angle) {
        return RotationKick{c.id, {0, 1, 0}, {0, 0, 1}, angle};
    };
    // The groups differ in length on purpose: start i takes kick i of a group, and a group that
    // has run out repeats its last kick.
    const std::vector<std::vector<RotationKick>> groups{{kick(a, 0.1), kick(a, 0.2)},
                                                        {kick(b, 1), kick(b, 2), kick(b, 3), kick(b, 4)}};
    const std::vector<ParameterVector> starts = retry_start_vectors(problem, groups, 0, 4);
    ASSERT_EQ(starts.size(), 4u);
    const std::pair<int, int> used[] = {{0, 0}, {1, 1}, {1, 2}, {1, 3}};
    for (std::size_t i = 0; i < 4; ++i) {
        // The kicks of all groups are applied to one vector, each start beginning afresh from the
        // unkicked parameters. The comparison below is exact, so the order of the groups matters.
        ParameterVector x = initial_parameters(problem);
        rotate_component_about_axis(problem, x, groups[0][used[i].first]);
        rotate_component_about_axis(problem, x, groups[1][used[i].second]);
        EXPECT_EQ(starts[i], x) << i;
    }
    // The range picks starts by their own index, so a later batch continues where an earlier one
    // stopped.
    EXPECT_EQ(retry_start_vectors(problem, groups, 2, 3)[0], starts[2]);
    EXPECT_TRUE(retry_start_vectors(problem, groups, 3, 3).empty());
    const std::vector<ParameterVector> plain = retry_start_vectors(problem, {}, 1, 3);
    // With no groups the range 1 to 3 still gives two starts, both unkicked.
    EXPECT_EQ(plain, std::vector<ParameterVector>(2, initial_parameters(problem)));
}

TEST(SolverCollections, RowOwnersMateKeysAndLeavingComponents) {
    const std::vector<MateId> owners{mate_id(1), mate_id(1), mate_id(2), mate_id(3)};
    EXPECT_TRUE(select_row_owners(owners, std::vector<std::uint64_t>{}).empty());
    // Rows are looked up one by one, so the order asked for and the repeats are kept.
    EXPECT_EQ(select_row_owners(owners, std::vector<std::uint64_t>{3, 0, 3}),
              (std::vector<MateId>{mate_id(3), mate_id(1), mate_id(3)}));

    SolverComponent a = component(1), b = component(2), c = component(3);
    const auto pa = add_point(a, {0, 0, 0});
    const auto pc = add_point(c, {0, 0, 0});
    const MateMap mates{{mate_id(1), mates::Lock{a.id, b.id, kIdentityRotation, {}}},
                        {mate_id(2), mates::PointCoincident{pa, pc}},
                        {mate_id(3), mates::Distance{{MateSideKind::Point, pc}, {MateSideKind::Point, pc}, 1}}};
    const std::vector<ids::ComponentId> only_a{a.id}, only_b{b.id}, only_c{c.id}, none;
    // A relation is selected when either of its ends is on a listed component, and the keys come
    // in map order.
    EXPECT_EQ(select_mate_keys(mates, only_a), (std::vector<MateId>{mate_id(1), mate_id(2)}));
    EXPECT_EQ(select_mate_keys(mates, only_b), (std::vector<MateId>{mate_id(1)}));
    EXPECT_EQ(select_mate_keys(mates, only_c), (std::vector<MateId>{mate_id(2), mate_id(3)}));
    EXPECT_TRUE(select_mate_keys(mates, none).empty());

    b.translation = {kNaN, 0, 0};
    c.translation = {50, 0, 0};
    const ComponentMap components{{a.id, a}, {b.id, b}, {c.id, c}};
    const std::vector<LayoutEntry> entries{{c.id, 0}, {b.id, 6}, {a.id, 12}};
    // b has no entities, so its NaN translation is the point that is tested.
    EXPECT_EQ(components_leaving_bounds(entries, components, {-kInf, -kInf, -kInf}, {kInf, kInf, kInf}), only_b);
    // The result follows the layout entries, c before b, and not the order of the map.
    EXPECT_EQ(components_leaving_bounds(entries, components, {-10, -10, -10}, {10, 10, 10}),
              (std::vector<ids::ComponentId>{c.id, b.id}));

    // The finite world points in map order; b's NaN point is dropped.
    EXPECT_EQ(finite_world_points(components), (std::vector<Vec3>{{0, 0, 0}, {50, 0, 0}}));
    SolverComponent bare = component(9);
    bare.translation = {1, 2, 3};
    EXPECT_EQ(finite_world_points({{bare.id, bare}}), (std::vector<Vec3>{{1, 2, 3}}));
}

}  // namespace
}  // namespace cad::solver
