/*
 * Edits global variables and dimension equations on small documents and checks what changes
 * besides the edited entry. Changing a global marks the features dirty and queues them for
 * rebuild, whereas removing a dimension equation leaves the features alone. The last test follows
 * a global through the equations of other globals to the dimensions that depend on it.
 */
#include <gtest/gtest.h>

#include "document/equations.h"
#include "document/parameters.h"
#include "part_state.h"
#include "support/global_dimension_reach.h"

namespace cad {
namespace {

using test::DimensionKey;
using test::dimensions_affected_by_global;
using test::id_n;
using test::part_with_features;
using test::queued;
using test::statuses;

// The state after a global changes in a part with three features: each one dirty and queued, in
// feature order.
const std::vector<std::string> kAllDirty{"Dirty", "Dirty", "Dirty"};
const std::vector<std::size_t> kAllQueued{1, 2, 3};

TEST(Globals, DeleteRemovesTheNameEverywhereAndInvalidatesAll) {
    Document doc = part_with_features({ExtrudeBoss{}, Fillet{}, Shell{}});
    // An earlier failure must not survive the change, so one feature starts out with an error
    // instead of the normal status.
    doc.features[1].status = feature_status::Error{"fillet failed"};
    doc.globals = {{"w", "10"}, {"h", "w*2"}};
    doc.configurations["A"].global_overrides = {{"w", "7"}, {"h", "1"}};
    doc.configurations["B"].global_overrides = {{"w", "8"}};

    delete_global(doc, "w");
    EXPECT_EQ(doc.globals, (EquationSet{{"h", "w*2"}})) << "users of the name are not rewritten";
    EXPECT_EQ(doc.configurations["A"].global_overrides, (EquationSet{{"h", "1"}}));
    EXPECT_TRUE(doc.configurations["B"].global_overrides.empty());
    EXPECT_EQ(statuses(doc), kAllDirty) << "an error text is dropped too";
    EXPECT_EQ(queued(doc), kAllQueued);
    // Because h still reads w*2, the deletion shows up as an error at the next evaluation, not at
    // the moment of deleting.
    auto next = evaluate_equations(doc.globals);
    ASSERT_FALSE(next);
    EXPECT_EQ(equation_error_display(next.error()), "undefined variable 'h references undefined global 'w''");

    // A name that no global has: the overrides still go and every feature is still invalidated.
    Document missing = part_with_features({ExtrudeBoss{}, Fillet{}, Shell{}});
    missing.configurations["A"].global_overrides = {{"ghost", "1"}, {"w", "2"}};
    delete_global(missing, "ghost");
    EXPECT_EQ(missing.configurations["A"].global_overrides, (EquationSet{{"w", "2"}}));
    EXPECT_EQ(statuses(missing), kAllDirty);
    EXPECT_EQ(queued(missing), kAllQueued);
}

TEST(Globals, SetStoresTheTextUnparsedAndInvalidatesAll) {
    Document doc = part_with_features({ExtrudeBoss{}, Fillet{}, Shell{}});
    set_global(doc, "w", "10");
    // Setting an existing name replaces its text. Neither the unbalanced parenthesis nor the name
    // with spaces below is turned away at this point.
    set_global(doc, "w", "(oops");
    set_global(doc, "not a name", "1");
    EXPECT_EQ(doc.globals, (EquationSet{{"not a name", "1"}, {"w", "(oops"}}));
    EXPECT_EQ(statuses(doc), kAllDirty);
    EXPECT_EQ(queued(doc), kAllQueued);
}

TEST(DimensionEquations, LookupAndRemoval) {
    const SketchId s1 = id_n<SketchId>(1), s2 = id_n<SketchId>(2);
    const ConstraintId c1 = id_n<ConstraintId>(1), c2 = id_n<ConstraintId>(2);
    Document doc = part_with_features({ExtrudeBoss{}});
    doc.dimension_equations[s1] = {{c1, "w"}, {c2, "h"}};
    doc.dimension_equations[s2] = {{c1, "3"}};

    EXPECT_TRUE(has_dimension_equation(doc, s1, c2));
    EXPECT_FALSE(has_dimension_equation(doc, s2, c2)) << "the sketch's entry lacks the relation";
    EXPECT_FALSE(has_dimension_equation(doc, id_n<SketchId>(9), c1)) << "no entry for the sketch";

    remove_dimension_equation(doc, s1, c1);
    EXPECT_EQ(doc.dimension_equations.at(s1), (std::map<ConstraintId, std::string>{{c2, "h"}}));
    // The sketch s2 has an equation for c1 but not for c2, so its entry must stay, and the size
    // check below still counts two sketches.
    remove_dimension_equation(doc, s2, c2);                 // absent relation: nothing
    remove_dimension_equation(doc, id_n<SketchId>(9), c1);  // absent sketch: nothing
    EXPECT_EQ(doc.dimension_equations.size(), 2u);
    remove_dimension_equation(doc, s2, c1);
    EXPECT_FALSE(doc.dimension_equations.contains(s2)) << "no sketch is left with an empty map";
    EXPECT_EQ(test::statuses(doc), std::vector<std::string>{"Ok"}) << "nothing is invalidated";
    EXPECT_TRUE(doc.features_to_rebuild.empty());
}

TEST(DimensionEquations, AffectedByGlobal) {
    const SketchId s1 = id_n<SketchId>(1), s2 = id_n<SketchId>(2);
    auto c = [](std::uint8_t n) { return id_n<ConstraintId>(n); };
    Document doc = new_part_document("part");
    doc.globals = {{"a", "b+1"}, {"b", "2"}, {"c", "7"}, {"broken", "b+"}, {"x", "broken*2"}};
    // Listed in (sketch, relation) order whatever the order of insertion.
    doc.dimension_equations[s2] = {{c(1), "a*2"}, {c(2), "c"}, {c(3), "broken"}, {c(4), "1/("}};
    doc.dimension_equations[s1] = {{c(5), "b"}, {c(6), "z+1"}};

    using Keys = std::vector<DimensionKey>;
    // The global a is b+1, so it joins b in the set. That reaches c(5), which uses b directly, and
    // c(1) in s2, which uses a. The text of broken mentions b too, but it does not parse, so c(3)
    // stays out.
    EXPECT_EQ(dimensions_affected_by_global(doc, "b"), (Keys{{s1, c(5)}, {s2, c(1)}}))
        << "a global whose text does not parse never joins the set, nor does its user";
    EXPECT_EQ(dimensions_affected_by_global(doc, "z"), (Keys{{s1, c(6)}})) << "a name used only by a dimension";
    EXPECT_EQ(dimensions_affected_by_global(doc, "c"), (Keys{{s2, c(2)}}));
    EXPECT_EQ(dimensions_affected_by_global(doc, "broken"), (Keys{{s2, c(3)}}))
        << "the name itself is followed even when its own text does not parse";
    EXPECT_TRUE(dimensions_affected_by_global(doc, "nobody").empty());

    // A chain that runs against name order still reaches the first global: b -> c -> a.
    Document chain = new_part_document("part");
    // Here c uses b and a uses c. A single pass in name order would look at a before c had joined
    // the set and miss it, so the search has to repeat until nothing new is added.
    chain.globals = {{"a", "c+1"}, {"b", "3"}, {"c", "b*2"}};
    chain.dimension_equations[s1] = {{c(1), "a"}, {c(2), "7"}};
    EXPECT_EQ(dimensions_affected_by_global(chain, "b"), (Keys{{s1, c(1)}}));

    // Configuration replacements are not followed.
    chain.configurations["A"].global_overrides = {{"q", "b"}};
    chain.dimension_equations[s1][c(3)] = "q";
    // Within configuration A, q stands for b, yet the new dimension on q is not reported, because
    // the search reads just the document's own globals.
    EXPECT_EQ(dimensions_affected_by_global(chain, "b"), (Keys{{s1, c(1)}}));
}

}  // namespace
}  // namespace cad
