// File forms of the body, surface and reference-geometry definitions where a reading detail is
// easy to get wrong: the error texts a user reads, with their positions.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/feature_json.h"
#include "feature_samples.h"
#include "json/io.h"

namespace cad {
namespace {

using namespace cad::test;

std::string read_error_at(const std::string& text) {
    auto def = json::parse_text<FeatureDef>(text);
    EXPECT_FALSE(def.has_value()) << text;
    return def ? "" : def.error().to_string();
}

// The vectors of a move or copy are plain arrays of three numbers, not the DVec3 records of
// references and patterns, and their errors name them as such.
TEST(BodyRecords, MoveCopyVectorsAreThreeNumberArrays) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases{
        {R"({"MoveCopyBody": [[], [1, 2], [0, 0, 0], [0, 0, 1], 90]})",
         "invalid length 2, expected an array of length 3 at line 1 column 28"},
        {R"({"MoveCopyBody": [[], [0, 0, 0], 5, [0, 0, 1], 90]})",
         "invalid type: integer `5`, expected an array of length 3 at line 1 column 34"},
        {R"({"MoveCopyBody": [[], [0, 0, 0], [0, 0, 0], [0, 0, 1, 0], 90]})",
         "trailing characters at line 1 column 55"},
        {"{\"MoveCopyBody\": {\"bodies\": [],\n \"translation\": {\"x\": 1}}}",
         "invalid type: map, expected an array of length 3 at line 2 column 16"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_error_at(c.text), c.error) << c.text;

    // Written and read back, the vectors keep their three numbers.
    MoveCopyBody move{.bodies = {bid(1)}, .translation = {1, 2, 3}, .rotation_axis = {0, 0, 1}, .angle_deg = 90};
    auto back = json::parse_text<FeatureDef>(json::to_pretty_text(FeatureDef(move)).value());
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_EQ(std::get<MoveCopyBody>(*back), move);
}

}  // namespace
}  // namespace cad
