// A part file holding every kind of feature: saved, opened and saved again gives the same bytes
// and an equal document.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "../document/feature_samples.h"
#include "file_io/part_file.h"

namespace cad {
namespace {

TEST(FeatureHistoryFile, PartWithEveryKindOfFeatureReopensUnchanged) {
    Document doc = new_part_document("Every kind");
    auto samples = test::feature_samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        FeatureNode node;
        node.id = test::fid(static_cast<std::uint8_t>(100 + i));
        node.name = std::string(feature_def_label(samples[i]));
        node.def = samples[i];
        node.suppressed = i % 5 == 0;
        doc.features.push_back(node);
    }
    auto text = serialize_part_file(doc);
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    auto opened = parse_part_file_text(*text);
    ASSERT_TRUE(opened.has_value()) << opened.error().to_string();
    EXPECT_TRUE(opened->document == doc);
    auto again = serialize_part_file(opened->document);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *text);
}

}  // namespace
}  // namespace cad
