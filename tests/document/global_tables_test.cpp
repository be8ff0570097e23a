// The globals as the Equations and Design Table windows list them: the usage counts of driving
// dimensions, what a global drives in the pages' words (which Delete asks about first), the names "Add global" takes,
// the text "Add column" writes, "Base globals:" and the column chooser's names.
#include "document/global_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "part_state.h"
#include "sketch/edit.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

// Counts dimensions, not mentions in other globals: `h` is defined through `w`, yet that adds
// nothing to the count of `w`.
TEST(EquationsUsage, CountsDrivingDimensionsThatNameTheGlobal) {
    Document doc;
    const SketchId sketch = SketchId::new_id();
    const auto c = [](std::uint8_t n) { return cad::test::fixed_id<ConstraintId>(n); };
    doc.sketches[sketch].sketch.driven = {c(3)};
    doc.globals = {{"w", "10"}, {"h", "w*2"}, {"unused", "1"}};
    // `w` is counted for c(1) and c(2), which makes 2, and `h` for c(2) alone. c(3) is skipped as
    // driven and c(4) because its text has no closing bracket.
    doc.dimension_equations[sketch] = {
        {c(1), "w*2"}, {c(2), "w + h"}, {c(3), "w"} /* driven */, {c(4), "(w"} /* does not parse */};
    const auto counts = dimension_usage_counts(doc);
    EXPECT_EQ(counts.at("w"), 2u);
    EXPECT_EQ(counts.at("h"), 1u) << "only the dimensions that name it, not those of w";
    // An unused global has no entry at all rather than a zero, so a lookup has to allow for a
    // missing key.
    EXPECT_FALSE(counts.contains("unused"));
    EXPECT_EQ(dimension_usage_text(0), "");
    EXPECT_EQ(dimension_usage_text(2), "used by 2 dimension(s)");
}

TEST(EquationsUsage, AGlobalsUsersAreNamedAsThePagesNameThem) {
    Document doc = test::part_with_features({Fillet{}, Chamfer{}, Fillet{}});
    doc.globals = {{"W", "10"}, {"H", "W*2"}, {"Other", "3"}};
    doc.feature_equations[doc.features[0].id] = {{"FilletRadius", "W/2"}};
    doc.feature_equations[doc.features[1].id] = {{"ChamferDistance", "W/10 + Other"}};
    // The unparsable "(W" is passed over without spoiling its neighbour: F3 is still listed for
    // Other through its radius, but not for W.
    doc.feature_equations[doc.features[2].id] = {{"FilletRadius", "Other"}, {"Distance", "(W"} /* no parse */};
    const SketchId sketch = SketchId::new_id();
    SketchNode& node = doc.sketches[sketch];
    node.name = "Sketch1";
    const SketchEntityId a = sketch::add_entity(node.sketch, {sketch::Point{{0, 0}}});
    const SketchEntityId b = sketch::add_entity(node.sketch, {sketch::Point{{25, 0}}});
    const ConstraintId d = sketch::add_constraint(node.sketch, sketch::Distance{{a}, {b}, 25});
    const ConstraintId driven = sketch::add_constraint(node.sketch, sketch::Distance{{a}, {b}, 25});
    // The second distance measures the same two points but is driven, so its equation "W" must not
    // appear among the users.
    node.sketch.driven.insert(driven);
    doc.dimension_equations[sketch] = {{d, "W*2.5"}, {driven, "W"}};
    // The order is part of the result: features in history order, then sketch dimensions, then
    // globals. The dimension's text includes its present value, 25 with three decimals, and not
    // the outcome of "W*2.5".
    EXPECT_EQ(global_users(doc, "W"),
              (std::vector<std::string>{"F1 Radius", "F2 Distance", "Sketch1 Distance 25.000 mm", "global H"}));
    EXPECT_EQ(global_users(doc, "Other"), (std::vector<std::string>{"F2 Distance", "F3 Radius"}));
    // H depends on W but nothing depends on H, so the direction of the reference matters.
    EXPECT_TRUE(global_users(doc, "H").empty());
}

TEST(EquationsAddGlobal, NamesItAccepts) {
    Document doc;
    doc.globals = {{"w", "1"}};
    // Surrounding spaces are ignored, so " depth " is accepted while "a b" is not. Letters beyond
    // ASCII and a leading underscore are fine; a leading digit or a hyphen is not.
    const std::pair<const char*, bool> cases[] = {
        {" depth ", true}, {"_tmp", true}, {"\xC3\x84x", true} /* Äx */, {"a1", true},   {"2x", false}, {"a-b", false},
        {"", false},       {"   ", false}, {"w", false} /* exists */,    {"a b", false},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(can_add_global(doc, name), ok) << '"' << name << '"';
}

TEST(DesignTableTexts, ValuesAddWritesAndBaseGlobals) {
    Document doc;
    doc.globals = {{"w", "12.5"}, {"e", "2*w"}};
    // Rounding must not leave a minus sign on zero: both -0.0 and -1e-9 become "0". One third
    // shows the limit of six decimals, and 10.0 loses its trailing zeros.
    const EquationValues base{{"a", 12.5}, {"b", 10.0}, {"c", -0.0}, {"d", 1.0 / 3}, {"tiny", -1e-9}};
    const std::pair<const char*, const char*> cases[] = {{"a", "12.5"}, {"b", "10"}, {"c", "0"}, {"d", "0.333333"},
                                                         {"tiny", "0"}, {"e", "2*w"} /* no base value */};
    for (const auto& [global, text] : cases) EXPECT_EQ(design_table_column_text(doc, base, global), text) << global;
    // An infinite base value is treated like a missing one, so the column gets the global's own
    // expression, here "12.5".
    EXPECT_EQ(design_table_column_text(doc, {{"w", INFINITY}}, "w"), "12.5") << "no finite value: the expression";

    EXPECT_EQ(base_globals_text({}), "Base globals: (none)");
    // The names come out sorted, although `b` is given first.
    EXPECT_EQ(base_globals_text({{"b", 1}, {"a", 2}}), "Base globals: a, b");
}

TEST(DesignTableTexts, ChooserOffersWhatIsNotAColumn) {
    Document doc;
    doc.globals = {{"W", "1"}, {"w", "2"}, {"x", "3"}};
    EXPECT_EQ(design_table_column_choices(doc, {"x"}), (std::vector<std::string>{"W", "w"}))
        << "names differing in case are both offered";
    // Once each global has a column, the chooser has nothing left to offer.
    EXPECT_TRUE(design_table_column_choices(doc, {"W", "w", "x"}).empty());
}

}  // namespace
}  // namespace cad
