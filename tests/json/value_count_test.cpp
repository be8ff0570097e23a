// The bound on a text's values that readers of outside files check before they build a tree:
// exact for JSON without empty containers, never below the true count, blind to commas and
// brackets inside strings (escaped quotes included), and some number for a text that is not JSON.

#include <gtest/gtest.h>

#include <string_view>

#include "json/reader.h"
#include "json/value_count.h"

namespace cad::json {
namespace {

// The values of a tree: itself and everything below it (keys not counted).
std::uint64_t values_in(const JsonValue& v) {
    std::uint64_t n = 1;
    if (v.is_structured())
        for (const auto& child : v) n += values_in(child);
    return n;
}

TEST(JsonValueCount, BoundsTheValuesOfTheTree) {
    const struct {
        std::string_view text;
        std::uint64_t bound;
    } cases[] = {
        {"0", 1},
        {" \"a,[{\" ", 1},
        {"[1,2,3]", 4},
        {R"({"a":1,"b":[true,null],"c":{"d":"x"}})", 7},
        {R"(["\",[\\",1])", 3},
        {"[[],{}]", 5},
        {R"({"k\\":[1]})", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_value_count_bound(c.text), c.bound) << c.text;
        auto tree = parse_json_value(c.text);
        ASSERT_TRUE(tree) << c.text;
        EXPECT_LE(values_in(*tree), c.bound) << c.text;
    }
    // Not JSON: still a number, and the reader says what is wrong.
    EXPECT_EQ(json_value_count_bound(""), 1u);
    EXPECT_EQ(json_value_count_bound("[1,\"unterminated, ,"), 3u);
    EXPECT_EQ(json_value_count_bound("\"\\"), 1u);
}

}  // namespace
}  // namespace cad::json
