// Numbered names of new documents: the largest number after the base plus one, digits only,
// leading zeros read as the number, overlong numbers ignored and the top number kept.
#include "document/document_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace cad {
namespace {

TEST(NextNumberedName, Cases) {
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    } cases[] = {
        {{"Part1", "Part3", "Part", "Part2a", "Partx"}, "Part4"},
        {{}, "Part1"},
        {{"Assembly1", "part5", "Part+9", "Part 2"}, "Part1"},
        {{"Part007"}, "Part8"},
        {{"Part99999999999999999999", "Part2"}, "Part3"},
        {{"Part18446744073709551615"}, "Part18446744073709551615"},
    };
    for (const Case& c : cases) EXPECT_EQ(next_numbered_name("Part", c.names), c.expected) << c.expected;
}

}  // namespace
}  // namespace cad
