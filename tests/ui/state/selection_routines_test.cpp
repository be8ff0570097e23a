// The list conversions: candidates kept for a requested kind, the kind code reordering, the
// standard plane entries, instances handed on as marked, the repeated-reference message (first
// group, later and earlier positions, the 1e-9 tolerances) and the circles a view's edges show
// (98 per cent of the circumference, the flag from marked edges at either point).
#include "ui/state/selection_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace cad::ui {
namespace {

TEST(CandidatesForKind, WhichCodesEachRequestKeeps) {
    // The name equals the position in the list, so the expected vectors check order as well as
    // membership. Candidate 3 has no code and no request below keeps it.
    struct Candidate {
        int name;
        std::optional<std::uint8_t> code;
    };
    const std::vector<Candidate> candidates{{0, 1}, {1, 2}, {2, 3}, {3, std::nullopt}, {4, 1}, {5, 4}};
    auto kept = [&](std::uint8_t requested) {
        std::vector<int> names;
        for (const Candidate& c : candidates_for_kind(std::span<const Candidate>(candidates), requested,
                                                      [](const Candidate& c) { return c.code; }))
            names.push_back(c.name);
        return names;
    };
    // A request is not simply matched with an equal code: 0 keeps code 1, 3 keeps code 3, and 4
    // keeps codes 1 and 2 but not candidate 5, whose code is 4.
    EXPECT_EQ(kept(0), (std::vector<int>{0, 4}));
    EXPECT_EQ(kept(3), (std::vector<int>{2}));
    EXPECT_EQ(kept(4), (std::vector<int>{0, 1, 4}));
    // The cast to int makes a failure print a number, since a uint8_t streams as a character.
    for (const std::uint8_t nothing : {1, 2, 5, 6}) EXPECT_TRUE(kept(nothing).empty()) << int(nothing);
}

TEST(ConvertKindCodes, SketchModesList) {
    const std::vector<std::uint8_t> list{0, 1, 2, 10, 11, 9, 3, 4, 8, 5, 6, 7, 12};
    // Each code is replaced in its own position: 2 becomes 6, 3 becomes 2, 4 becomes 3 and 6
    // becomes 4, while the others pass through. The four only trade places, so distinct codes stay
    // distinct.
    EXPECT_EQ(convert_kind_codes(list), (std::vector<std::uint8_t>{0, 1, 6, 10, 11, 9, 2, 3, 8, 5, 4, 7, 12}));
}

TEST(StandardPlaneEntries, FramesByCode) {
    // Code 7 stands for an unlisted code: it keeps its own number in the entry but gets the same
    // axes as code 2.
    const std::vector<std::uint8_t> codes{0, 1, 2, 7};
    const std::vector<StandardPlaneEntry> entries = standard_plane_entries(codes);
    // Must stop the test on a mismatch, because the loop indexes codes and axes by the entries'
    // count.
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<std::pair<Vec3, Vec3>> axes{
        {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].code, codes[i]);
        EXPECT_EQ(entries[i].frame.origin, (Vec3{0, 0, 0}));
        EXPECT_EQ(entries[i].frame.x_axis, axes[i].first) << i;
        EXPECT_EQ(entries[i].frame.y_axis, axes[i].second) << i;
        EXPECT_EQ(entries[i].extent, 200.0);
    }
}

TEST(MarkedSceneInstances, OnlyTheFlagChanges) {
    SceneInstance a;
    a.pickable = 0;
    a.color = {1, 0, 0, 1};
    const std::vector<SceneInstance> marked = marked_scene_instances({a, SceneInstance{}});
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_TRUE(marked[0].marked && marked[1].marked);
    EXPECT_EQ(marked[0].pickable, 0);
    EXPECT_EQ(marked[0].color, a.color);
}

GeometryRef face_ref(const FeatureId& owner, Vec3 point, double measure) {
    return {owner, TopoKind::Face, TopoHint{point, Vec3{0, 0, 1}, measure, 0}};
}

TEST(DuplicateReferenceMessage, FirstGroupWithARepeat) {
    const FeatureId f = FeatureId::new_id(), g = FeatureId::new_id();
    const GeometryRef a = face_ref(f, {0, 0, 0}, 10), b = face_ref(f, {5, 0, 0}, 10);
    // Point and measure are each off by 5e-10, within the 1e-9 tolerance, so this still counts as
    // a repeat of a.
    GeometryRef a_again = face_ref(f, {5e-10, 0, 0}, 10 + 5e-10);
    a_again.hint.index_at_creation = 7;  // not part of the comparison
    GeometryRef a_as_edge = a;
    a_as_edge.kind = TopoKind::Edge;

    struct Case {
        std::vector<ReferenceGroup> groups;
        std::optional<std::string> message;
        const char* what;
    };
    // Positions in the message count from 1 within one group, and the noun comes from the group's
    // label, not from the reference's kind. In a, b, b, a the scan stops at the earliest later
    // position, 3, which repeats 2, before 4 is compared with 1.
    const std::vector<Case> cases{
        {{{{a, b, a_again}, "Face", ""}}, "Face 3 is the same as Face 1; remove the duplicate", "later then earlier"},
        {{{{a, b}, "Edge", ""}, {{b, a, b}, "Face", " in face set 2"}},
         "Face 3 is the same as Face 1 in face set 2; remove the duplicate",
         "the first group with a repeat"},
        {{{{a, b, b, a}, "Edge", ""}}, "Edge 3 is the same as Edge 2; remove the duplicate", "the first later one"},
        {{{{a, face_ref(g, {0, 0, 0}, 10), a_as_edge}, "Face", ""}}, std::nullopt, "another owner or kind"},
        {{{{a, face_ref(f, {2e-9, 0, 0}, 10), face_ref(f, {0, 0, 0}, 10 + 2e-9)}, "Face", ""}},
         std::nullopt,
         "beyond 1e-9"},
        {{}, std::nullopt, "no groups"},
    };
    for (const Case& c : cases) EXPECT_EQ(duplicate_reference_message(c.groups), c.message) << c.what;
}

// An arc of the circle about the origin from `from` to `to` (radians) as a polyline.
ViewEdge arc(double radius, double from, double to, bool marked = false) {
    ViewEdge e{.points = {}, .marked = marked};
    // With 400 steps a full turn at radius 10 strays from the true circle by about 3e-4, under the
    // 1e-3 passed to visible_circles, and the chords lose only about 0.001 per cent of the length.
    constexpr int kSteps = 400;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = from + (to - from) * i / kSteps;
        e.points.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    return e;
}

TEST(VisibleCircles, CoverageAndMarks) {
    constexpr double kTurn = 2 * std::numbers::pi;
    const ViewCircle circle{{0, 0}, 10, {10, 0}, {-10, 0}};
    auto run = [&](std::vector<ViewEdge> edges) { return visible_circles(std::span(&circle, 1), edges, 1e-3); };

    EXPECT_TRUE(run({arc(10, 0, 0.97 * kTurn)}).empty()) << "97 per cent is too little";
    // The two arcs add up to 0.5 + 0.485 = 0.985 of a turn, just past the limit.
    const auto kept = run({arc(10, 0, 0.5 * kTurn), arc(10, 0.5 * kTurn, 0.985 * kTurn), arc(20, 0, kTurn)});
    ASSERT_EQ(kept.size(), 1u) << "98 per cent from two edges; another circle's edge does not count";
    EXPECT_EQ(kept[0], (VisibleCircle{circle, 1}));

    EXPECT_EQ(run({arc(10, 0, 0.5 * kTurn, true), arc(10, 0.5 * kTurn, kTurn)})[0].flag, 0)
        << "a marked edge through the first point";
    // The marked arc runs from 0.1 to about 3.77 radians, so it passes (-10, 0) at pi but misses
    // (10, 0) at 0. Both arcs together still close the turn, which keeps the circle in the result
    // and makes [0] valid.
    EXPECT_EQ(run({arc(10, 0.1, 0.6 * kTurn, true), arc(10, 0.6 * kTurn, kTurn + 0.1)})[0].flag, 0)
        << "a marked edge through the second point";
    // Here the marked arc ends at about 2.51 radians, short of pi, so the unmarked arc covers both
    // points.
    EXPECT_EQ(run({arc(10, 0.1, 0.4 * kTurn, true), arc(10, 0.4 * kTurn, kTurn + 0.1)})[0].flag, 1)
        << "a marked edge at neither point";
}

}  // namespace
}  // namespace cad::ui
