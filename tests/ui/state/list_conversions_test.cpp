// The list conversions: candidates kept for a requested kind, the kind code reordering, the
// standard plane entries and instances handed on as marked.
#include "support/list_conversions.h"

#include <gtest/gtest.h>

namespace cad::ui {
namespace {

TEST(CandidatesForKind, WhichCodesEachRequestKeeps) {
    struct Candidate {
        int name;
        std::optional<std::uint8_t> code;
    };
    // Names equal positions, so the expected lists also pin the input order; names 0 and 4 share
    // code 1, and name 3 has no code.
    const std::vector<Candidate> candidates{{0, 1}, {1, 2}, {2, 3}, {3, std::nullopt}, {4, 1}, {5, 4}};
    auto kept = [&](std::uint8_t requested) {
        std::vector<int> names;
        for (const Candidate& c : candidates_for_kind(std::span<const Candidate>(candidates), requested,
                                                      [](const Candidate& c) { return c.code; }))
            names.push_back(c.name);
        return names;
    };
    // A request is not compared with the codes directly: 0 keeps code 1, 3 keeps code 3, and 4
    // keeps codes 1 and 2 but not code 4. The candidate without a code is kept by none of them.
    EXPECT_EQ(kept(0), (std::vector<int>{0, 4}));
    EXPECT_EQ(kept(3), (std::vector<int>{2}));
    EXPECT_EQ(kept(4), (std::vector<int>{0, 1, 4}));
    // The cast prints a number; a std::uint8_t would be streamed as a character.
    for (const std::uint8_t nothing : {1, 2, 5, 6}) EXPECT_TRUE(kept(nothing).empty()) << int(nothing);
}

TEST(ConvertKindCodes, SketchModesList) {
    const std::vector<std::uint8_t> list{0, 1, 2, 10, 11, 9, 3, 4, 8, 5, 6, 7, 12};
    // Positions stay and only values change: 2 becomes 6, 6 becomes 4, 4 becomes 3 and 3 becomes
    // 2, a closed cycle, so no two codes merge.
    EXPECT_EQ(convert_kind_codes(list), (std::vector<std::uint8_t>{0, 1, 6, 10, 11, 9, 2, 3, 8, 5, 4, 7, 12}));
}

TEST(StandardPlaneEntries, FramesByCode) {
    const std::vector<std::uint8_t> codes{0, 1, 2, 7};
    const std::vector<StandardPlaneEntry> entries = standard_plane_entries(codes);
    ASSERT_EQ(entries.size(), 4u);
    // Code 7 expects the same axes as code 2, yet its entry must still report 7. For both, x cross
    // y points along negative Y.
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
    // Marking does not depend on pickable: the first instance has 0 there, is marked all the same
    // and keeps its 0.
    EXPECT_TRUE(marked[0].marked && marked[1].marked);
    EXPECT_EQ(marked[0].pickable, 0);
    EXPECT_EQ(marked[0].color, a.color);
}

}  // namespace
}  // namespace cad::ui
