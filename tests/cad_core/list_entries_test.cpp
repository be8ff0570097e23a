// Lists typed on one line: instance numbers cut at white space (any Unicode white space) and
// commas, with '+', leading zeros, the 32-bit limit and the first bad piece named in the error;
// feature control frame cells cut at '|', trimmed, empty cells passed over, and the error of a
// frame without cells.
#include <gtest/gtest.h>

#include "cad_core/list_entries.h"

using namespace cad;

TEST(ListEntries, InstanceNumbers) {
    using Numbers = std::vector<std::uint32_t>;
    struct Case {
        const char* text;
        std::expected<Numbers, std::string> want;
    };
    const auto bad = [](const char* piece) {
        return std::unexpected(std::string("'") + piece + "' is not an instance number");
    };
    const Case cases[] = {
        {"1, 3 5", Numbers{1, 3, 5}},
        {"2, 4", Numbers{2, 4}},
        {"2 4", Numbers{2, 4}},
        {"2,,4", Numbers{2, 4}},
        {" 2 ,4 ", Numbers{2, 4}},
        {"2 4,,7", Numbers{2, 4, 7}},
        {"+7", Numbers{7}},
        {"007", Numbers{7}},
        {"2, 2, 1", Numbers{2, 2, 1}},
        {"4294967295", Numbers{4294967295u}},
        {"", Numbers{}},
        {" , ,, \t", Numbers{}},
        {"3\u00A04\u30005\u20286", Numbers{3, 4, 5, 6}},  // no-break, ideographic and line separators
        {"1\n2\r3", Numbers{1, 2, 3}},
        {"4294967296", bad("4294967296")},
        {"99999999999999999999", bad("99999999999999999999")},
        {"1, -2", bad("-2")},
        {"1;2", bad("1;2")},
        {"+", bad("+")},
        {"-", bad("-")},
        {"++1", bad("++1")},
        {"1.5 2", bad("1.5")},
        {"x, y", bad("x")},
        {"3 \u0662", bad("\u0662")},  // only ASCII digits
        {"5 7a", bad("7a")},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_instance_numbers(c.text), c.want) << "'" << c.text << "'";
}

TEST(ListEntries, FeatureControlFrameCells) {
    using Cells = std::vector<std::string>;
    const std::expected<Cells, std::string> none =
        std::unexpected(std::string("Feature control frame: enter one or more cells separated by |"));
    struct Case {
        const char* text;
        std::expected<Cells, std::string> want;
    };
    const Case cases[] = {
        {"\u2316 | 0.1 | A", Cells{"\u2316", "0.1", "A"}},
        {" | A |  | B", Cells{"A", "B"}},
        {"A", Cells{"A"}},
        {"A|", Cells{"A"}},
        {"|a||b|", Cells{"a", "b"}},
        {"\u3000A\u00A0|B", Cells{"A", "B"}},
        {"0.1 M | A B", Cells{"0.1 M", "A B"}},
        {" | |  |", none},
        {"", none},
        {"|", none},
        {"   ", none},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_feature_control_frame(c.text), c.want) << "'" << c.text << "'";

    std::string_view rest = "x|| y";
    EXPECT_EQ(next_frame_cell(rest), "x");
    EXPECT_EQ(next_frame_cell(rest), "y");
    EXPECT_EQ(next_frame_cell(rest), std::nullopt);
    EXPECT_TRUE(rest.empty());
}
