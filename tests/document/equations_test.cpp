/*
 * Checks the equation language from text to value: parsing, evaluating one expression against
 * given variables, and solving sets of named equations that refer to one another. Failures are
 * mostly compared through their displayed message, which pins the wording and the name or
 * character quoted as well as the kind of error. Single expressions go through parse_equation and
 * then eval_expression, while sets are handed over as raw text to evaluate_equations, which gives
 * all values or one error, or to evaluate_each_equation, which can give both.
 */
#include <gtest/gtest.h>

#include <limits>

#include "document/equations.h"

namespace cad {
namespace {

// Success becomes "ok", so either result fits one string comparison. Nothing is evaluated here, so
// an unknown variable name still counts as "ok".
std::string parse_message(std::string_view text) {
    auto r = parse_equation(text);
    if (r) return "ok";
    return equation_error_display(r.error());
}

TEST(Equations, ParseErrors) {
    struct Row {
        const char* text;
        const char* message;
    };
    // A no-break space counts as blank. "(1+2 3" reports the missing ')' and not trailing input,
    // because the parenthesis is still open when the 3 turns up. The Unicode minus must be quoted
    // as a whole character, not as its first byte.
    const Row rows[] = {
        {"", "parse error: empty expression"},
        {" \t\n\u00a0", "parse error: empty expression"},
        {".", "parse error: invalid number '.'"},
        {"1.2.3", "parse error: unexpected trailing input"},
        {"2 3", "parse error: unexpected trailing input"},
        {"(1+2", "parse error: expected ')'"},
        {"(1+2 3", "parse error: expected ')'"},
        {"1+", "parse error: unexpected end of expression"},
        {"*2", "parse error: unexpected token Star"},
        {")", "parse error: unexpected token RParen"},
        {"4 / / 2", "parse error: unexpected token Slash"},
        {"a = b", "parse error: unexpected character '='"},
        {"2^3", "parse error: unexpected character '^'"},
        {"width \u2212 2", "parse error: unexpected character '\u2212'"},
    };
    for (const auto& r : rows) EXPECT_EQ(parse_message(r.text), r.message) << r.text;
}

TEST(Equations, Evaluation) {
    EquationValues vars{{"Width", 20}, {"l\u00e4nge_2", 3}, {"x\u00b2", 4}};
    struct Row {
        const char* text;
        double value;
    };
    // These values fix the grouping: 7-2-1 is (7-2)-1 = 4, where grouping from the right would
    // give 6, and 8/2/2 is 2, not 8.
    const Row rows[] = {{"2*-3", -6},    {"-2*-2", 4},          {"10/4", 2.5},    {"7-2-1", 4},
                        {"8/2/2", 2},    {"+-+5", -5},          {"a--b", 0},      {".5 + 5.", 5.5},
                        {"Width/2", 10}, {"l\u00e4nge_2*2", 6}, {"x\u00b2+1", 5}, {"-Width*2", -40}};
    for (const auto& r : rows) {
        auto expr = parse_equation(r.text);
        ASSERT_TRUE(expr) << r.text << ": " << equation_error_display(expr.error());
        EquationValues v = vars;
        // With a = 1 and b = -1, a--b is 1 - (-(-1)) = 0, so the second minus is read as a sign.
        v["a"] = 1;
        v["b"] = -1;
        auto got = eval_expression(*expr, v);
        ASSERT_TRUE(got) << r.text;
        EXPECT_DOUBLE_EQ(*got, r.value) << r.text;
    }
    // No exponent notation: 1e3 is the number 1 followed by the name e3.
    EXPECT_EQ(parse_message("1e3"), "parse error: unexpected trailing input");

    auto undefined = eval_expression(*parse_equation("width"), vars);
    ASSERT_FALSE(undefined);
    EXPECT_EQ(equation_error_display(undefined.error()), "undefined variable 'width'") << "names are case-sensitive";
    // The divisor is evaluated first.
    EXPECT_EQ(equation_error_display(eval_expression(*parse_equation("x/0"), {}).error()), "division by zero");
    // Both names are undefined here, so the error naming y and not x shows which side is looked up
    // first.
    EXPECT_EQ(equation_error_display(eval_expression(*parse_equation("x/y"), {}).error()), "undefined variable 'y'");
    // The divisor is negative zero, which must be caught like zero and not yield an infinity.
    EXPECT_EQ(equation_error_display(eval_expression(*parse_equation("x/-0"), {{"x", 1}}).error()), "division by zero");
}

TEST(Equations, NumbersBeyondTheDoubleRange) {
    // Too large for a double: infinity, like any overflow; too small: zero. Never a stale value.
    auto huge = evaluate_equations({{"h", std::string(400, '9')},
                                    {"t", "0." + std::string(400, '0') + "1"},
                                    {"s", "0." + std::string(310, '0') + "5"}});
    ASSERT_TRUE(huge);
    // 400 nines is about 1e400, past the largest double of about 1.8e308.
    EXPECT_EQ(huge->at("h"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(huge->at("t"), 0.0);
    // This value lies below the normal double range but is still representable as a subnormal, so
    // it must not be flushed to zero as 1e-401 is.
    EXPECT_EQ(huge->at("s"), 5e-311);
}

TEST(Equations, VariablesInOrder) {
    auto expr = parse_equation("b + a*c - b/(d)");
    ASSERT_TRUE(expr);
    // b occurs twice in the text but once in the result, and the names come out sorted, not in
    // reading order.
    EXPECT_EQ(expression_variables(*expr), (std::set<std::string>{"a", "b", "c", "d"}));
}

TEST(Equations, NamedSets) {
    // a uses b, which must be worked out first: b = 2, then a = 3.
    auto ok = evaluate_equations({{"a", "b+1"}, {"b", "2"}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (EquationValues{{"a", 3}, {"b", 2}}));
    EXPECT_TRUE(evaluate_equations({})->empty());

    struct Row {
        EquationSet set;
        const char* message;
    };
    // c is not part of the loop between a and b but is listed because it depends on it, while d is
    // independent and left out. When two equations fail, one error is reported: a's division by
    // zero, not b's unknown q.
    const Row rows[] = {
        {{{"a", "a+1"}}, "circular reference among: a"},
        {{{"a", "b"}, {"b", "a"}, {"c", "a+1"}, {"d", "5"}}, "circular reference among: a, b, c"},
        {{{"w", "h*2"}}, "undefined variable 'w references undefined global 'h''"},
        {{{"a", "1/0"}, {"b", "q"}}, "division by zero"},
        {{{"w", "  "}, {"z", "("}}, "parse error: w: empty expression"},
    };
    for (const auto& r : rows) {
        auto got = evaluate_equations(r.set);
        ASSERT_FALSE(got) << r.message;
        EXPECT_EQ(equation_error_display(got.error()), r.message);
    }
}

// Each equation on its own: a failure leaves out its equation and what is built on it, the rest
// keep their values, and the failure named is the one the whole evaluation stops at.
TEST(Equations, EachEquationKeepsTheValuesThatEvaluate) {
    struct Row {
        EquationSet set;
        EquationValues values;
        const char* message;  // nullptr: no failure
    };
    // In the second row b is dropped along with a, on which it is built, while x still gets 2.5 *
    // 2 = 5.
    const Row rows[] = {
        {{{"a", "1/0"}, {"w", "2.5"}}, {{"w", 2.5}}, "division by zero"},
        {{{"a", "1/0"}, {"b", "a+1"}, {"w", "2.5"}, {"x", "w*2"}}, {{"w", 2.5}, {"x", 5}}, "division by zero"},
        {{{"a", "("}, {"b", "a+1"}, {"c", "3"}}, {{"c", 3}}, "parse error: a: unexpected end of expression"},
        {{{"a", "b"}, {"b", "a"}, {"d", "5"}}, {{"d", 5}}, "circular reference among: a, b"},
        {{{"w", "h*2"}, {"k", "4"}}, {{"k", 4}}, "undefined variable 'w references undefined global 'h''"},
        {{{"a", "b+1"}, {"b", "2"}}, {{"a", 3}, {"b", 2}}, nullptr},
    };
    for (const auto& r : rows) {
        const EachEquation each = evaluate_each_equation(r.set);
        EXPECT_EQ(each.values, r.values) << (r.message ? r.message : "no failure");
        const auto whole = evaluate_equations(r.set);
        if (!r.message) {
            EXPECT_FALSE(each.error);
            EXPECT_TRUE(whole);
            continue;
        }
        ASSERT_TRUE(each.error) << r.message;
        EXPECT_EQ(equation_error_display(*each.error), r.message);
        ASSERT_FALSE(whole);
        // The error objects themselves are compared, so both functions must agree on the failure
        // and not just on its text.
        EXPECT_EQ(whole.error(), *each.error);
    }
}

TEST(Equations, DeepNestingIsRefusedNotOverflowed) {
    // The parentheses balance, so depth is the one reason to refuse this text. The parser has to
    // stop by itself before recursion exhausts the stack.
    std::string deep(100000, '(');
    deep += "1";
    deep += std::string(100000, ')');
    EXPECT_EQ(parse_message(deep), "parse error: expression is nested too deeply");
    // Signs nest without any parentheses, so they must count towards the depth too.
    EXPECT_EQ(parse_message(std::string(100000, '-') + "1"), "parse error: expression is nested too deeply");
    std::string fine(150, '(');
    fine += "2" + std::string(150, ')');
    EXPECT_EQ(parse_message(fine), "ok");
    // A long chain of operators makes a tall tree too.
    std::string chain = "1";
    // The leading 1 and 500 additions make 501, so a chain of this length must both parse and
    // evaluate.
    for (int i = 0; i < 500; ++i) chain += "+1";
    auto v = evaluate_equations({{"n", chain}});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->at("n"), 501);
    // The same chain grows to 1,000,500 additions and is refused, although it holds no
    // parentheses.
    for (int i = 0; i < 1000000; ++i) chain += "+1";
    EXPECT_EQ(parse_message(chain), "parse error: expression is nested too deeply");
}

}  // namespace
}  // namespace cad
