// A table pattern whose instances come from its CSV text, rebuilt through the rebuild engine on
// the real kernel: one pocket per row, the first row the seed's own; a text that does not read
// fails the feature with the reader's message while the features before it still build.

#include <gtest/gtest.h>

#include "../file_io/rebuilt_part.h"
#include "part_harness.h"

namespace cad {
namespace {

using namespace test;

struct TablePatternRebuild : ::testing::Test {
    PartHarness h;
    FeatureId seed;

    void SetUp() override {
        h.add("Boss", ExtrudeBoss{.sketch = h.rect_sketch(xy_plane(), {0, 0}, {100, 50}), .distance = 10});
        // A 4 × 4 pocket 2 deep at (10, 10).
        seed = h.add("Pocket", ExtrudeCut{.sketch = h.rect_sketch(offset_plane(xy_plane(), 10), {8, 8}, {12, 12}),
                                          .distance = 2,
                                          .reverse = true});
    }
};

TEST_F(TablePatternRebuild, CsvRowsBecomeInstances) {
    const FeatureId pattern = h.add(
        "TablePattern", TablePattern{.feature = seed, .csv = "x,y,z\r\n# the seed first\n0,0\n20,0,0\n\n60,30\n"});
    Rebuilt rebuilt = rebuild(h.doc, *h.kernel);
    EXPECT_TRUE(rebuilt.report.errors.empty());
    ASSERT_TRUE(rebuilt.state.outcomes.contains(pattern));
    // One instance per row, the first being the seed itself: three 4 × 4 × 2 pockets out of the
    // 100 × 50 × 10 block.
    EXPECT_NEAR(total_volume(*h.kernel, rebuilt.state), 50000 - 3 * 32, 1e-6);
}

TEST_F(TablePatternRebuild, AnUnreadableTextFailsThePatternOnly) {
    const FeatureId pattern = h.add("TablePattern", TablePattern{.feature = seed, .csv = "20,0\n40,nan\n"});
    Rebuilt rebuilt = rebuild(h.doc, *h.kernel);
    ASSERT_EQ(rebuilt.report.errors.size(), 1u);
    EXPECT_EQ(rebuilt.report.errors[0].feature, pattern);
    EXPECT_NE(rebuilt.report.errors[0].message.find("table pattern CSV row 2 has a non-number"), std::string::npos)
        << rebuilt.report.errors[0].message;
    EXPECT_NEAR(total_volume(*h.kernel, rebuilt.state), 50000 - 32, 1e-6);
}

}  // namespace
}  // namespace cad
