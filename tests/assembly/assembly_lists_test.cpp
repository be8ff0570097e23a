// The assembly list operations: labels of components that share a name, the mates a solve works
// on (a mate reaching a suppressed component, directly, through its mirror plane or through a
// pattern instance of a suppressed seed, comes out suppressed while the stored mate keeps its
// flag), and the solve-side lists: marking the dragged entry, applying solved poses (the first
// pose for an id wins), poses from modified Rodrigues parameters, ids kept by their mapping,
// refreshed inner poses, and the validity flags with the problems of the failed entries.
#include "assembly/assembly_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

RelativePath path(const char* text) { return RelativePath{text}; }

TEST(AssemblyComponentLabels, NumbersSharedNamesInListOrder) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{"A", "B", "A"}, {"A<1>", "B", "A<2>"}},
        {{"", ""}, {"<1>", "<2>"}},
        {{"Bracket", "Bracket", "Bracket"}, {"Bracket<1>", "Bracket<2>", "Bracket<3>"}},
        {{"a", "A"}, {"a", "A"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        AssemblyDoc doc = new_assembly_document("Asm");
        std::vector<ComponentId> ids;
        for (const std::string& name : c.names) ids.push_back(new_component_instance(doc, name, path("p.cadpart")));
        const auto labels = component_labels(doc);
        ASSERT_EQ(labels.size(), c.labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].first, ids[i]);
            EXPECT_EQ(labels[i].second, c.labels[i]);
        }
    }
}

// Components A (suppressed), B, C; a pattern of A; mates in every way of reaching A.
struct MatesFixture {
    AssemblyDoc doc = new_assembly_document("Asm");
    ComponentId a, b, c, instance_of_a;

    MateDef mate(const ComponentId& x, const ComponentId& y, std::uint8_t tag) {
        MateDef m;
        m.id = test::fixed_id<MateId>(0x30, tag);
        m.name = "M" + std::to_string(tag);
        m.a = {x, EntityRef{MateEntityKind::Plane, "plane:x"}};
        m.b = {y, EntityRef{MateEntityKind::Axis, "axis:y"}};
        return m;
    }

    MatesFixture() {
        a = new_component_instance(doc, "A", path("a.cadpart"));
        b = new_component_instance(doc, "B", path("b.cadpart"));
        c = new_component_instance(doc, "C", path("c.cadpart"));
        doc.components[0].suppressed = true;
        const PatternId pattern = add_component_pattern(doc, "P", a, LinearPatternDef{{1, 0, 0}, 10, 3});
        instance_of_a = pack_ref_key(PatternInstanceId{pattern, 2});
        doc.mates.push_back(mate(b, c, 0));  // free
        doc.mates.push_back(mate(b, a, 1));  // reaches A on side b
        MateDef mirrored = mate(b, c, 2);    // reaches A through its mirror plane
        mirrored.mirror_plane = MateSide{a, EntityRef{MateEntityKind::Plane, "plane:m"}};
        doc.mates.push_back(mirrored);
        doc.mates.push_back(mate(instance_of_a, b, 3));       // reaches A's pattern instance
        doc.mates.push_back(mate(ASSEMBLY_ORIGIN_ID, c, 4));  // the origin is no component
        MateDef stored = mate(b, c, 5);
        stored.suppressed = true;
        doc.mates.push_back(stored);
    }
};

TEST(AssemblyEffectiveMates, MatesReachingASuppressedComponentAreSuppressed) {
    MatesFixture f;
    const AssemblyDoc before = f.doc;
    const std::vector<MateDef> mates = effective_mates(f.doc);
    ASSERT_EQ(mates.size(), 6u);
    const bool expected[] = {false, true, true, true, false, true};
    for (std::size_t i = 0; i < mates.size(); ++i) {
        EXPECT_EQ(mates[i].name, f.doc.mates[i].name);
        EXPECT_EQ(mates[i].suppressed, expected[i]) << mates[i].name;
    }
    EXPECT_EQ(f.doc, before);  // the stored mates keep their own flags

    EXPECT_EQ(mate_suppressed_component(f.doc, f.doc.mates[0]), std::nullopt);
    EXPECT_EQ(mate_suppressed_component(f.doc, f.doc.mates[1]), f.a);
    EXPECT_EQ(mate_suppressed_component(f.doc, f.doc.mates[2]), f.a);
    // The seed stands for its instance, and the seed's id is the answer.
    EXPECT_EQ(mate_suppressed_component(f.doc, f.doc.mates[3]), f.a);
    EXPECT_EQ(mate_suppressed_component(f.doc, f.doc.mates[4]), std::nullopt);
}

TEST(AssemblyEffectiveMates, FirstSuppressedSideInOrderAB) {
    MatesFixture f;
    f.doc.components[1].suppressed = true;  // B too
    EXPECT_EQ(mate_suppressed_component(f.doc, f.doc.mates[1]), f.b);
}

// What a solve keeps per component, as the solve driver's record will.
struct Entry {
    ComponentId id;
    std::vector<int> entities;
    Transform placement;
    bool fixed = false;
    friend bool operator==(const Entry&, const Entry&) = default;
};

Transform at(double x) { return Transform{kIdentityRotation, {x, 0, 0}}; }

TEST(AssemblySolveLists, MarkingAndApplyingPoses) {
    const ComponentId p = test::fixed_id<ComponentId>(1), q = test::fixed_id<ComponentId>(2);
    const std::vector<Entry> entries{{p, {7}, at(1), false}, {q, {8, 9}, at(2), true}};

    const auto marked = mark_solver_component<Entry>(entries, p);
    EXPECT_TRUE(marked[0].fixed);
    EXPECT_TRUE(marked[1].fixed);
    EXPECT_EQ(marked[1].entities, (std::vector<int>{8, 9}));
    EXPECT_EQ(mark_solver_component<Entry>(entries, test::fixed_id<ComponentId>(3)), entries);
    EXPECT_EQ(mark_solver_component<Entry>(entries, std::nullopt), entries);

    const std::vector<SolvedPose> poses{{q, at(20)}, {q, at(30)}, {test::fixed_id<ComponentId>(3), at(40)}};
    const auto applied = apply_solved_poses<Entry>(entries, poses);
    EXPECT_EQ(applied[0], entries[0]);
    EXPECT_EQ(applied[1].placement, at(20));  // the first of two poses for one id
    EXPECT_EQ(applied[1].fixed, true);
    EXPECT_EQ(applied[1].entities, entries[1].entities);
}

// The solver's own record of a component.
struct SolverRecord {
    Vec3 translation;
    Vec3 rotation;  // modified Rodrigues parameters
};

TEST(AssemblySolveLists, SolvedPosesFromRodriguesParameters) {
    const ComponentId p = test::fixed_id<ComponentId>(1), q = test::fixed_id<ComponentId>(2);
    const std::vector<Entry> entries{{q, {}, {}, false}, {p, {}, {}, false}};
    const std::unordered_map<ComponentId, int> solver_ids{{p, 10}, {q, 20}};
    const std::map<int, SolverRecord> records{{10, {{1, 2, 3}, {0, 0, 0}}}, {20, {{4, 5, 6}, {1, 0, 0}}}};
    const auto poses = solved_poses<Entry>(entries, solver_ids, records);
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_EQ(poses[0].id, q);
    EXPECT_EQ(poses[0].pose.translation, (Vec3{4, 5, 6}));
    EXPECT_EQ(poses[0].pose.rotation, (Quat{1, 0, 0, 0}));  // a half turn about x
    EXPECT_EQ(poses[1].pose, (Transform{{0, 0, 0, 1}, {1, 2, 3}}));

    // A quarter turn about z: tan(π/8) along z.
    const Quat quarter = quaternion_from_rodrigues({0, 0, std::tan(std::acos(-1.0) / 8)});
    EXPECT_NEAR(quarter[2], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(quarter[3], std::sqrt(0.5), 1e-15);
}

TEST(AssemblySolveLists, IdsMappedIntoAList) {
    const std::vector<int> ids{1, 2, 3, 4};
    const std::unordered_map<int, char> map{{1, 'a'}, {2, 'b'}, {4, 'a'}};
    const std::vector<char> members{'a', 'c'};
    EXPECT_EQ((ids_mapped_into<int, char>(ids, map, members)), (std::vector<int>{1, 4}));
    EXPECT_TRUE((ids_mapped_into<int, char>(ids, map, {})).empty());
}

// A flexible sub-assembly as the solve sees it: its instance and its inner components.
struct Flexible {
    ComponentId component;
    std::vector<int> mates;
    std::vector<Entry> parts;
};

TEST(AssemblySolveLists, RefreshesInnerPosesOfKnownEntries) {
    const ComponentId known = test::fixed_id<ComponentId>(1), unknown = test::fixed_id<ComponentId>(2);
    const ComponentId inner = test::fixed_id<ComponentId>(5), other = test::fixed_id<ComponentId>(6);
    const std::vector<Flexible> entries{{known, {1}, {{inner, {}, at(1), false}, {other, {}, at(2), false}}},
                                        {unknown, {2}, {{inner, {}, at(3), false}}}};
    const std::unordered_map<ComponentId, int> keys{{known, 0}};
    const std::map<ComponentId, Transform> poses{{inner, at(50)}};
    const auto refreshed = refresh_item_poses<Flexible>(entries, &Flexible::component, &Flexible::parts, keys, poses);
    EXPECT_EQ(refreshed[0].parts[0].placement, at(50));
    EXPECT_EQ(refreshed[0].parts[1].placement, at(2));
    EXPECT_EQ(refreshed[1].parts[0].placement, at(3));  // not a key: unchanged
    EXPECT_EQ(refreshed[0].mates, entries[0].mates);
}

TEST(AssemblySolveLists, PlacementValidityKeepsProblemsInEntryOrder) {
    struct Body {
        int id;
        bool placement_ok, bounds_ok;
    };
    struct Problem {
        std::string text;
        int id;
        bool placement;
    };
    const std::vector<Body> bodies{{1, true, true}, {2, false, true}, {3, true, false}, {4, true, true}};
    const auto result = placement_validity<Body>(bodies, [](const Body& body) -> std::optional<Problem> {
        if (!body.bounds_ok) return Problem{"world bounds are not finite or are inverted", body.id, false};
        if (!body.placement_ok) return Problem{"placement is not a finite, invertible affine transform", body.id, true};
        return std::nullopt;
    });
    EXPECT_EQ(result.valid, (std::vector<bool>{true, false, false, true}));
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0].id, 2);
    EXPECT_TRUE(result.problems[0].placement);
    EXPECT_EQ(result.problems[1].id, 3);
    EXPECT_FALSE(result.problems[1].placement);
}

}  // namespace
}  // namespace cad
