// The sort orders of the sketch analyses: IEEE total order on floats (NaNs by sign at the ends,
// -0 before +0), longest vector first with ties kept, and entities by their sort point, y first.
#include "sketch/sort_orders.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sketch_test_util.h"
#include "support/special_values.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

using cad::test::kInf;
using cad::test::kNaN;

// The list is strictly ascending, so comparing every pair with i < j also checks that no value is
// less than itself, NaN included, which std::stable_sort needs from its comparator. The built-in <
// would call the two zeros equal and every NaN pair unordered.
TEST(SortOrders, TotalOrderOfFloats) {
    const std::vector<double> ascending = {-kNaN, -kInf, -1.0, -0.0, 0.0, 1e-300, 1.0, kInf, kNaN};
    for (std::size_t i = 0; i < ascending.size(); ++i)
        for (std::size_t j = 0; j < ascending.size(); ++j)
            EXPECT_EQ(total_order_less(ascending[i], ascending[j]), i < j) << i << " " << j;
}

Eigen::VectorXd vec(std::initializer_list<double> v) {
    Eigen::VectorXd out(static_cast<Eigen::Index>(v.size()));
    Eigen::Index i = 0;
    for (double x : v) out[i++] = x;
    return out;
}

TEST(SortOrders, LongerVectorFirstKeepsTies) {
    // Lengths are 3, 5, 4, 5 and 0. The vectors differ in dimension as well, so ordering by size
    // instead of length would put (0, 0, 5) first.
    std::vector<Eigen::VectorXd> v = {vec({3}), vec({3, 4}), vec({0, 4}), vec({0, 0, 5}), vec({})};
    std::stable_sort(v.begin(), v.end(), longer_vector_first);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], vec({3, 4}));  // 5, then the other 5 that came later
    EXPECT_EQ(v[1], vec({0, 0, 5}));
    EXPECT_EQ(v[2], vec({0, 4}));
    EXPECT_EQ(v[3], vec({3}));
    EXPECT_EQ(v[4].size(), 0);

    // A NaN length sorts by its sign: before everything when clear, after everything when set.
    std::vector<Eigen::VectorXd> n = {vec({1}), vec({kNaN}), vec({kInf}), vec({-kNaN})};
    std::stable_sort(n.begin(), n.end(), longer_vector_first);
    // NaN never compares equal to itself, so the two ends are identified by isnan and the sign bit
    // instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(n[0][0]) && !std::signbit(n[0][0]));
    EXPECT_EQ(n[1][0], kInf);
    EXPECT_EQ(n[2][0], 1);
    EXPECT_TRUE(std::isnan(n[3][0]) && std::signbit(n[3][0]));
}

// A line sorts by its midpoint, (0 + 4) / 2 = 2 and (0 + 2) / 2 = 1; arcs, circles and ellipses by
// their centre; a conic or spline by its first point. A spline without points falls back to the
// origin instead of reading a missing element.
TEST(SortOrders, EntitySortPointOfEveryKind) {
    struct Case {
        Entity e;
        Vec2 point;
    };
    const std::vector<Case> cases = {
        {line({0, 0}, {4, 2}), {2, 1}},
        {circle({3, 4}, 1), {3, 4}},
        {arc({5, 6}, {6, 6}, {5, 7}), {5, 6}},
        {ellipse({7, 8}, {2, 0}, 1), {7, 8}},
        {conic({1, 2}, {3, 4}, {5, 0}, 1), {1, 2}},
        {spline({{9, 9}, {1, 1}}), {9, 9}},
        {spline({}), {0, 0}},
        {text({4, 5}, 2), {4, 5}},
        {point({-1, -2}), {-1, -2}},
    };
    for (const Case& c : cases) EXPECT_EQ(entity_sort_point(c.e.geo), c.point);
}

TEST(SortOrders, EntitiesByYThenXStableForEqualPoints) {
    cad::test::SeededIds ids(3);
    const Entity low = point({2, -1}), high = point({-5, 0}), neg_zero = point({9, -0.0}), pos_zero = point({-9, 0.0});
    const Entity empty_spline = spline({}), below = point({5, -0.5}), above = point({-3, 0.5});
    const Entity ring = circle({1, 1}, 2), bow = arc({1, 1}, {2, 1}, {1, 2});
    // Returns input positions in sorted order, so {1, 0} means the second argument came first.
    // Each entry gets its own id, by which its original position is found again after sorting.
    auto order = [](std::vector<const Entity*> in) {
        std::vector<EntityEntry> entries;
        for (const Entity* e : in) entries.emplace_back(SketchEntityId::new_id(), e);
        std::vector<EntityEntry> sorted = entries;
        std::stable_sort(sorted.begin(), sorted.end(), entity_position_order);
        std::vector<std::size_t> out;
        for (const EntityEntry& s : sorted)
            out.push_back(std::ranges::find(entries, s.first, &EntityEntry::first) - entries.begin());
        return out;
    };
    // By x alone high would lead, as -5 < 2, but its y of 0 is above -1.
    EXPECT_EQ(order({&high, &low}), (std::vector<std::size_t>{1, 0}));           // y decides first
    // The x values are 9 and -9, so treating the zeros as equal would reverse this result.
    EXPECT_EQ(order({&pos_zero, &neg_zero}), (std::vector<std::size_t>{1, 0}));  // -0 before +0
    // The empty spline's fallback point (0, 0) lies between y = -0.5 and y = 0.5.
    EXPECT_EQ(order({&above, &empty_spline, &below}), (std::vector<std::size_t>{2, 1, 0}));
    // Both have their centre at (1, 1). Running the pair in both input orders shows that neither
    // the kind nor the id breaks the tie, only the input order.
    EXPECT_EQ(order({&ring, &bow}), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(order({&bow, &ring}), (std::vector<std::size_t>{0, 1}));
}

}  // namespace
}  // namespace cad::sketch
