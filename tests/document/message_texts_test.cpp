// The per-entry message texts:
// - rebuild messages keep their order and name the features they name by identifier;
// - equation errors read "Equation: …" with names in place of identifiers, and a rebuild with only
//   an equation error gives a status line of that one entry;
// - skipped DXF entries read "what (why)", none for an import that skipped nothing, and the import
//   line joins them.
#include "document/message_texts.h"

#include <gtest/gtest.h>

#include "document/history.h"
#include "document/rebuild_texts.h"

namespace cad {
namespace {

using Skipped = std::vector<std::pair<std::string, std::string>>;

TEST(RebuildMessageTexts, IdentifiersBecomeNamesInOrder) {
    Document part = new_part_document("Part1");
    const FeatureId boss = insert_feature_node(part, "Boss-Extrude1", ExtrudeBoss{});
    const std::vector<std::string> messages{"depth of " + boss.debug() + " is zero", "no token here"};
    EXPECT_EQ(named_rebuild_messages(part, messages),
              (std::vector<std::string>{"depth of Boss-Extrude1 is zero", "no token here"}));
    EXPECT_TRUE(named_rebuild_messages(part, {}).empty());

    const std::vector<std::string> errors{"division by zero", "D1@" + boss.debug() + " is not a number"};
    EXPECT_EQ(equation_error_lines(part, errors),
              (std::vector<std::string>{"Equation: division by zero", "Equation: D1@Boss-Extrude1 is not a number"}));
}

TEST(RebuildMessageTexts, TheStatusLineJoinsFeatureThenEquationLines) {
    Document part = new_part_document("Part1");
    RebuildReport only_equation;
    only_equation.executed = 1;
    only_equation.equation_errors = {"division by zero"};
    EXPECT_EQ(worker_result_messages(part, only_equation, false), "Rebuild errors \u2014 Equation: division by zero");

    const std::vector<std::string> features{"Boss-Extrude1: profile is open", "Fillet1: radius too large"};
    const std::vector<std::string> equations{"Equation: unknown name \"w\""};
    EXPECT_EQ(rebuild_errors_line(features, equations),
              "Rebuild errors \u2014 Boss-Extrude1: profile is open | Fillet1: radius too large | Equation: unknown "
              "name \"w\"");
}

TEST(DxfImportTexts, SkippedEntriesAndTheImportLine) {
    EXPECT_TRUE(skipped_entry_texts({}).empty()) << "nothing skipped, nothing said";
    const Skipped skipped{{"SPLINE", "unsupported entity"}, {"TEXT on layer 3", "annotation"}};
    EXPECT_EQ(skipped_entry_texts(skipped),
              (std::vector<std::string>{"SPLINE (unsupported entity)", "TEXT on layer 3 (annotation)"}));
    EXPECT_EQ(dxf_sketch_import_text("Sketch2", 14, skipped),
              "Imported DXF sketch Sketch2 (14 entities; skipped 2: SPLINE (unsupported entity), TEXT on layer 3 "
              "(annotation))");

    // A long list names its first entries and counts the rest.
    const Skipped many(kNamedSkippedEntries + 1234567, {"SPLINE", "unsupported entity"});
    const std::string line = dxf_sketch_import_text("Sketch3", 5, many);
    EXPECT_TRUE(
        line.starts_with("Imported DXF sketch Sketch3 (5 entities; skipped 1234667: SPLINE (unsupported entity), "))
        << line.substr(0, 120);
    EXPECT_TRUE(line.ends_with(", SPLINE (unsupported entity), \u2026 and 1234567 more)"))
        << line.substr(line.size() - 120);
    EXPECT_LT(line.size(), 3000u);
}

}  // namespace
}  // namespace cad
