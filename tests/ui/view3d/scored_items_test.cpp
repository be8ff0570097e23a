// The best-scored item: the later of equal scores, NaN above all.
#include "support/scored_items.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace cad::test {
namespace {

TEST(HighestScoredItem, LargestScoreAndTheLaterOnATie) {
    const UuidBytes a = SketchId::new_id().bytes(), b = SketchId::new_id().bytes(), c = SketchId::new_id().bytes();
    const std::vector<ScoredItem> items{{a, 2.0}, {b, 5.0}, {c, 5.0}};
    EXPECT_EQ(highest_scored_item(items, {}).id, c);
    // With no items to compare, the result is the second argument itself.
    EXPECT_EQ(highest_scored_item({}, ScoredItem{a, 1.0}).id, a);
    // NaN stands first on purpose: a plain < is false both ways between NaN and 9.0, so treating
    // that as a tie would give the later b.
    const std::vector<ScoredItem> with_nan{{a, std::numeric_limits<double>::quiet_NaN()}, {b, 9.0}};
    EXPECT_EQ(highest_scored_item(with_nan, {}).id, a) << "NaN orders above every number";
}

}  // namespace
}  // namespace cad::test
