// File forms of the sheet-metal, extrusion, hole, pattern and finishing feature records where
// they are easy to get wrong: members a writer leaves out while they hold their reading default,
// in the file text and in the value twin alike, and older spellings that must still read.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/feature_json.h"
#include "feature_json_checks.h"
#include "feature_samples.h"
#include "json/io.h"

namespace cad {
namespace {

using namespace cad::test;
using Keys = std::vector<std::string>;

// The keys of a linear pattern's second direction, as the file text and as the value twin hold them.
Keys file_keys_of_direction_2(const LinearPattern& pattern) {
    auto doc = nlohmann::ordered_json::parse(text_of(pattern));
    Keys keys;
    for (auto& [k, v] : doc["LinearPattern"]["direction_2"].items()) keys.push_back(k);
    return keys;
}
Keys value_keys_of_direction_2(const LinearPattern& pattern) {
    auto value = json::to_value(FeatureDef(pattern));
    EXPECT_TRUE(value.has_value());
    Keys keys;
    for (auto& [k, v] : (*value)["LinearPattern"]["direction_2"].items()) keys.push_back(k);
    return keys;
}

// A second direction names its reference axis only when it has one, so a pattern without one
// writes three members there; a file that holds "axis_ref": null still reads as no axis.
TEST(FeatureRecords, SecondDirectionWritesItsAxisOnlyWhenPresent) {
    LinearPattern pattern{.feature = fid(1),
                          .direction = {1, 0, 0},
                          .count = 2,
                          .spacing = 10,
                          .direction_2 = PatternDirection2{{0, 1, 0}, 3, 5, std::nullopt}};
    EXPECT_EQ(file_keys_of_direction_2(pattern), (Keys{"direction", "count", "spacing"}));
    EXPECT_EQ(value_keys_of_direction_2(pattern), (Keys{"count", "direction", "spacing"}));
    EXPECT_TRUE(read_def(text_of(pattern)) == FeatureDef(pattern));

    LinearPattern with_axis = pattern;
    with_axis.direction_2->axis_ref = fid(7);
    EXPECT_EQ(file_keys_of_direction_2(with_axis), (Keys{"direction", "count", "spacing", "axis_ref"}));
    EXPECT_EQ(value_keys_of_direction_2(with_axis), (Keys{"axis_ref", "count", "direction", "spacing"}));
    EXPECT_TRUE(read_def(text_of(with_axis)) == FeatureDef(with_axis));

    const std::string older = R"({"LinearPattern": {"feature": )" + id_text(fid(1)) +
                              R"(, "direction": [1, 0, 0], "count": 2, "spacing": 10, "direction_2": )"
                              R"({"direction": [0, 1, 0], "count": 3, "spacing": 5, "axis_ref": null}}})";
    EXPECT_TRUE(read_def(older) == FeatureDef(pattern));
}

}  // namespace
}  // namespace cad
