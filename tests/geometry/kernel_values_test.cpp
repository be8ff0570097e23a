/*
 * Checks the plain values the geometry kernel hands back: the display texts of its errors, shape
 * histories, and the map from an index to a list of indices. No kernel runs here; each test builds
 * its values by hand and compares them whole. The map tests go through entries_of, which copies a
 * map into plain vectors in walking order, so that the order itself is compared as well as the
 * content.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "geometry/kernel_values.h"

namespace cad {
namespace {

TEST(KernelErrorTest, DisplayTexts) {
    EXPECT_EQ(KernelError::operation_failed("x").to_string(), "operation failed: x");
    EXPECT_EQ(KernelError::invalid_input("bad").to_string(), "invalid input: bad");
    EXPECT_EQ(KernelError::stale_handle(ShapeHandle(7)).to_string(), "stale shape handle ShapeHandle(7)");
    EXPECT_EQ(KernelError::unsupported("knit").to_string(), "unsupported by this kernel: knit");
    EXPECT_EQ(KernelError::io("no file").to_string(), "io: no file");
    // The step's name gets " failed" added and then the operation-failed prefix, so callers pass
    // the bare name.
    EXPECT_EQ(KernelError::step_failed("extrude").to_string(), "operation failed: extrude failed");
    EXPECT_EQ(KernelError::empty_result("boolean cut").text(),
              "boolean cut produced an empty result: the tool does not intersect the body, or removes it entirely");
}

TEST(KernelErrorTest, WrappedInCoreErrorKeepsDisplayText) {
    EXPECT_EQ(KernelError::stale_handle(ShapeHandle(42)).to_cad_error().to_string(),
              "geometry kernel: stale shape handle ShapeHandle(42)");
}

TEST(ShapeHistoryTest, EmptyEntryDiffersFromMissingEntry) {
    ShapeHistory with_entry;
    // Key 3 with an empty list is still an entry, so equality has to count keys and not only list
    // contents.
    with_entry.faces.emplace(3, {});
    EXPECT_NE(with_entry, ShapeHistory{});
    EXPECT_TRUE(with_entry.faces.contains(3));
}

std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> entries_of(const IndexListMap& map) {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> out;
    for (const auto& [key, list] : map) out.emplace_back(key, std::vector<std::uint32_t>(list.begin(), list.end()));
    return out;
}

// The same entries added in any order make the same map, walked in key order; a key added before
// the last one moves the lists after it without mixing them up.
TEST(IndexListMapTest, AnyInsertionOrderGivesTheSameMapInKeyOrder) {
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> sorted{
        {0, {4, 1}}, {2, {}}, {3, {7}}, {9, {2, 2, 5}}, {40, {0}}};
    // Positions in `sorted`: appending only, inserting at the front only, then a mix that adds
    // keys 3, 0, 40, 2, 9, where 2 and 9 land between keys already there.
    const std::vector<std::vector<std::size_t>> orders{{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}};
    for (const auto& order : orders) {
        IndexListMap map;
        for (std::size_t i : order) EXPECT_TRUE(map.emplace(sorted[i].first, sorted[i].second));
        EXPECT_EQ(entries_of(map), sorted);
        EXPECT_EQ(map, (IndexListMap{{0, {4, 1}}, {2, {}}, {3, {7}}, {9, {2, 2, 5}}, {40, {0}}}));
    }
}

TEST(IndexListMapTest, FindOnDenseAndSparseKeys) {
    // 9999 stands for a missing key, which keeps it apart from a key whose list is empty.
    const auto list_of = [](const IndexListMap& map, std::uint32_t key) {
        const auto it = map.find(key);
        return it == map.end() ? std::vector<std::uint32_t>{9999}
                               : std::vector<std::uint32_t>(it->second.begin(), it->second.end());
    };
    IndexListMap dense;
    for (std::uint32_t k = 0; k < 100; ++k) dense.emplace(k, std::vector<std::uint32_t>{k * 2});
    for (std::uint32_t k = 0; k < 100; ++k) {
        EXPECT_EQ(dense.find(k)->first, k);
        EXPECT_EQ(list_of(dense, k), std::vector<std::uint32_t>{k * 2});
    }
    // One past the last key, where a lookup by position would run off the end.
    EXPECT_EQ(dense.find(100), dense.end());

    const IndexListMap sparse{{1, {10}}, {5, {50}}, {6, {60, 61}}};
    EXPECT_EQ(sparse.find(0), sparse.end());
    EXPECT_EQ(sparse.find(2), sparse.end()) << "slot 2 holds key 6";
    EXPECT_EQ(list_of(sparse, 5), std::vector<std::uint32_t>{50});
    EXPECT_EQ(list_of(sparse, 6), (std::vector<std::uint32_t>{60, 61}));
    EXPECT_FALSE(sparse.contains(7));
    EXPECT_EQ(sparse.size(), 3u);
}

// emplace keeps the list a key has, also one taken from the map itself, which the insertion
// may move.
TEST(IndexListMapTest, EmplaceKeepsListsAndCopiesItsOwn) {
    IndexListMap map{{0, {8, 8}}, {2, {4}}};
    EXPECT_FALSE(map.emplace(2, std::vector<std::uint32_t>{9}));
    // The source list lies ahead of the insertion point here; the next line copies the last list
    // while appending behind it.
    EXPECT_TRUE(map.emplace(1, map.find(0)->second));
    EXPECT_TRUE(map.emplace(3, map.find(2)->second));
    EXPECT_EQ(map, (IndexListMap{{0, {8, 8}}, {1, {8, 8}}, {2, {4}}, {3, {4}}}));
}

}  // namespace
}  // namespace cad
