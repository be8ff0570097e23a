// The flat-pattern entries: the prepared copy keeps exactly the active features (suppression,
// the rollback bar, the active configuration's values) and their bend records and leaves every
// other field alone; the document-only entry refuses a part with an active conversion, naming
// it, and otherwise hands the copy to the development; the results-aware entry hands the copy to
// the development when the part has no conversion and to the converted unfold when it has one.
#include "sheet_metal/flat_pattern_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/sheet_part.h"
#include "document/history.h"
#include "sheet_metal/flat_pattern_develop.h"
#include "sheet_metal/flat_pattern_frames.h"

namespace cad {
namespace {

BendRecord bend_of(const FeatureId& feature, std::uint32_t index) {
    GeometryRef edge = test::edge_hint(feature, {0, 0, 2}, 10);
    edge.hint.index_at_creation = index;
    return BendRecord{.feature = feature, .edge_ref = edge, .angle = 1.5, .radius = 1, .k_factor = 0.44};
}

EdgeFlange flange(double length) {
    EdgeFlange def;
    def.length_mm = length;
    return def;
}

TEST(FlatPatternSource, KeepsTheActiveFeaturesAndTheirBendsOnly) {
    Document part = new_part_document("Part");
    test::add_base_flange(part, {0, 0}, {100, 50});
    const FeatureId suppressed = insert_feature_node(part, "Edge-Flange1", flange(10));
    const FeatureId kept = insert_feature_node(part, "Edge-Flange2", flange(10));
    const FeatureId rolled_back = insert_feature_node(part, "Edge-Flange3", flange(10));
    part.features[1].suppressed = true;
    part.rollback_index = 3;
    part.bends = {bend_of(rolled_back, 0), bend_of(kept, 0), bend_of(suppressed, 0), bend_of(kept, 1)};
    // The active configuration lengthens the kept flange; an inactive one would shorten it.
    part.configurations["Long"].overrides[kept] = {param_override::EdgeFlangeLength{25}};
    part.configurations["Short"].overrides[kept] = {param_override::EdgeFlangeLength{5}};
    part.active_config = "Long";
    const Document before = part;

    const Document copy = flat_pattern_source_document(part);
    EXPECT_EQ(part, before);
    ASSERT_EQ(copy.features.size(), 2u);
    EXPECT_EQ(copy.features[0], part.features[0]);
    EXPECT_EQ(copy.features[1].id, kept);
    EXPECT_EQ(std::get<EdgeFlange>(copy.features[1].def).length_mm, 25);
    EXPECT_EQ(copy.bends, (std::vector<BendRecord>{part.bends[1], part.bends[3]}));

    // Every other field is the part's own.
    Document rest = copy;
    rest.features = part.features;
    rest.bends = part.bends;
    EXPECT_EQ(rest, part);
}

TEST(FlatPatternSource, RollbackBarBeyondTheHistoryKeepsEverything) {
    Document part = new_part_document("Part");
    test::add_base_flange(part, {0, 0}, {100, 50});
    insert_feature_node(part, "Edge-Flange1", flange(10));
    for (const std::optional<std::size_t> bar : {std::optional<std::size_t>{}, std::optional<std::size_t>{9}}) {
        part.rollback_index = bar;
        EXPECT_EQ(flat_pattern_source_document(part).features, part.features);
    }
    part.rollback_index = 0;
    EXPECT_TRUE(flat_pattern_source_document(part).features.empty());
}

TEST(FlatPatternEntry, DocumentAloneRefusesAnActiveConversion) {
    struct Case {
        const char* name;
        bool suppress_first;
        std::optional<std::size_t> rollback;
        std::string refusal;  // empty: the development decides
    };
    const Case cases[] = {
        {"active conversion named", false, std::nullopt,
         "flat pattern of 'Insert-Bends1' needs the part's rebuild results"},
        {"first active one named", true, std::nullopt,
         "flat pattern of 'Convert-Solid1' needs the part's rebuild results"},
        {"both behind the rollback bar", false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document part = new_part_document("Part");
        test::add_open_strip(part);
        insert_feature_node(part, "Insert-Bends1", InsertBends{});
        insert_feature_node(part, "Convert-Solid1", ConvertToSheetMetal{});
        part.features[1].suppressed = c.suppress_first;
        part.rollback_index = c.rollback;
        const auto flat = flat_pattern(part);
        if (!c.refusal.empty()) {
            ASSERT_FALSE(flat);
            EXPECT_EQ(flat.error(), CadError::other(c.refusal));
        } else {
            EXPECT_EQ(flat, develop_sheet_metal(flat_pattern_source_document(part), document_plane_resolver()));
        }
    }
}

TEST(FlatPatternEntry, WithoutConversionBothEntriesDevelopThePreparedCopy) {
    Document part = new_part_document("Part");
    test::add_open_strip(part);
    insert_feature_node(part, "Insert-Bends1", InsertBends{});
    part.features[1].suppressed = true;
    const auto expected = develop_sheet_metal(flat_pattern_source_document(part), document_plane_resolver());
    EXPECT_EQ(flat_pattern(part), expected);
    const FeatureOutcomes outcomes;
    const PlaneResolution planes{.outcome = plane_outcome_lookup(outcomes), .constructed = {}};
    EXPECT_EQ(flatten_single_body(part, outcomes, planes), expected);
}

TEST(FlatPatternEntry, WithRebuildResultsAConversionNeverReachesTheDevelopment) {
    const FeatureOutcomes outcomes;
    const PlaneResolution planes{.outcome = plane_outcome_lookup(outcomes), .constructed = {}};
    struct Case {
        const char* name;
        bool suppress_base;
        std::string text;
    };
    const Case cases[] = {
        // Beside an active Base Flange the development would have unfolded the strip.
        {"conversion beside a Base Flange", false,
         "flat pattern supports one sheet-metal body per part: 'Base-Flange1' and 'Insert-Bends1' both start one"},
        {"conversion alone, never rebuilt", true, "flat pattern of 'Insert-Bends1' needs a rebuilt sheet body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document part = new_part_document("Part");
        test::add_open_strip(part);
        insert_feature_node(part, "Insert-Bends1", InsertBends{});
        part.features[0].suppressed = c.suppress_base;
        const auto flat = flatten_single_body(part, outcomes, planes);
        ASSERT_FALSE(flat);
        EXPECT_EQ(flat.error(), CadError::other(c.text));
    }
}

}  // namespace
}  // namespace cad
