// The assembly identifiers: byte order decides where the first half ties, the short text stops
// before the first hyphen, pattern instances are keyed by pattern and index, and the solver's
// component id is a type of its own.

#include "assembly/ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <type_traits>

#include "json/text.h"
#include "support/fixed_ids.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using test::fixed_id;

static_assert(!std::is_same_v<ids::ComponentId, ComponentId>);
static_assert(!std::is_same_v<MateId, PatternId>);
static_assert(!std::is_convertible_v<MateId, PatternId>);

TEST(AssemblyIds, OrderFollowsTheBytesInOrder) {
    // Equal first halves: the last eight bytes decide.
    const auto low = fixed_id<MateId>(0x7f, 0x01), high = fixed_id<MateId>(0x7f, 0x02);
    EXPECT_LT(low, high);
    UuidBytes b = low.bytes();
    b[8] = 0x01;  // the first byte of the second half outweighs the last one
    EXPECT_LT(high, MateId(b));
    // A first half decides regardless of the second.
    EXPECT_LT(fixed_id<PatternId>(0x01, 0xff), fixed_id<PatternId>(0x02, 0x00));
    // Above 0x7f: compared as unsigned bytes.
    EXPECT_LT(fixed_id<MateId>(0x7f), fixed_id<MateId>(0x80));

    const std::set<MateId> sorted{fixed_id<MateId>(3), fixed_id<MateId>(1), fixed_id<MateId>(2)};
    EXPECT_EQ(*sorted.begin(), fixed_id<MateId>(1));
}

TEST(AssemblyIds, ShortTextForms) {
    const auto mate = MateId(*json::parse_uuid_text("3f2a9c1e-0000-4000-8000-000000000001"));
    EXPECT_EQ(mate.debug(), "MateId(3f2a9c1e)");
    const auto pattern = PatternId(*json::parse_uuid_text("0badcafe-1111-4222-8333-444444444444"));
    EXPECT_EQ(pattern.debug(), "PatternId(0badcafe)");
    EXPECT_EQ(ids::ComponentId(pattern.bytes()).debug(), "ComponentId(0badcafe)");
    EXPECT_EQ((PatternInstanceId{pattern, 7}).debug(), "PatternInstanceId { pattern: PatternId(0badcafe), index: 7 }");
    EXPECT_EQ(mate.to_string(), "3f2a9c1e-0000-4000-8000-000000000001");
}

TEST(AssemblyIds, PatternInstancesKeyByPatternThenIndex) {
    const auto p = fixed_id<PatternId>(5), q = fixed_id<PatternId>(6);
    std::map<PatternInstanceId, int> seen;
    seen[{p, 0}] = 0;
    seen[{p, 1}] = 1;
    seen[{q, 0}] = 2;
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NE((PatternInstanceId{p, 0}), (PatternInstanceId{p, 1}));
    EXPECT_LT((PatternInstanceId{p, 4000000000u}), (PatternInstanceId{q, 0}));
}

TEST(AssemblyIds, FreshIdsAreRandomVersion4) {
    const MateId a = new_mate_id(), b = new_mate_id();
    EXPECT_NE(a, b);
    for (const auto& bytes : {a.bytes(), new_pattern_id().bytes(), ids::new_component_id().bytes()}) {
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
    }
    test::SeededIds seeded;
    EXPECT_EQ(new_mate_id().bytes(), test::SeededIds::nth(1, 0));
}

}  // namespace
}  // namespace cad
