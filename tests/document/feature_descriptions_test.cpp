// The descriptions of the feature records are sound, and the file spellings of their variant
// types are the name tables the rest of the program shows. Apart from feature_json_test.cpp
// because checking every description is a large instantiation of its own.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "support/description_check.h"

namespace cad {
namespace {

TEST(FeatureJson, DescriptionsAreSound) {
    std::vector<std::vector<std::string>> all{
        json::description_problems<FeatureDef>(),        json::description_problems<HemType>(),
        json::description_problems<FlangeOptions>(),     json::description_problems<SketchedBendOptions>(),
        json::description_problems<OpenProfileFlange>(), json::description_problems<ThreadSpec>(),
        json::description_problems<HoleWizardSpec>(),    json::description_problems<HoleKind>(),
        json::description_problems<HoleRecess>(),        json::description_problems<ExtrudeStart>(),
        json::description_problems<ExtrudeEnd>(),        json::description_problems<RevolveDirection>(),
        json::description_problems<SplitLineMode>(),     json::description_problems<WeldmentProfile>(),
        json::description_problems<WrapFeature>(),       json::description_problems<PatternDirection2>(),
        json::description_problems<TablePatternRow>(),
    };
    for (const auto& problems : all) EXPECT_EQ(problems, std::vector<std::string>{});
}

// The file spellings of the variant types are the names the rest of the program shows.
template <class V>
void expect_spellings_match_names() {
    std::vector<std::string_view> spellings;
    std::apply([&](const auto&... alt) { (spellings.push_back(alt.spelling), ...); }, json::description_of<V>.alts);
    std::vector<std::string_view> names(TypeNames<V>::names.begin(), TypeNames<V>::names.end());
    EXPECT_EQ(spellings, names) << TypeNames<V>::type_name;
}

TEST(FeatureJson, SpellingsAreTheNameTables) {
    expect_spellings_match_names<FeatureDef>();
    expect_spellings_match_names<HemType>();
    expect_spellings_match_names<HoleKind>();
    expect_spellings_match_names<HoleRecess>();
    expect_spellings_match_names<ExtrudeStart>();
    expect_spellings_match_names<ExtrudeEnd>();
    expect_spellings_match_names<RevolveDirection>();
    expect_spellings_match_names<SplitLineMode>();
}

}  // namespace
}  // namespace cad
