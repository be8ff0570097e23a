// The sheet-metal tables' CSV texts (gauges, bend allowances, bend deductions) and the table
// pattern's offsets. The first input byte picks the reader, so that one target covers the four.
// A table reader that keeps only the first few row errors agrees with one that keeps them all:
// the same rows, or the same count of bad rows with the first of them.

#include <algorithm>
#include <limits>

#include "document/sheet_tables.h"
#include "fuzz_support.h"

namespace {

template <class Check>
bool agree(std::string_view text, Check check) {
    const auto all = check(text, std::numeric_limits<std::size_t>::max());
    const auto sample = check(text, 3);
    KORVEX_FUZZ_CHECK(all.has_value() == sample.has_value());
    if (all) {
        KORVEX_FUZZ_CHECK(*all == *sample);
        return true;
    }
    KORVEX_FUZZ_CHECK(all.error().rows > 0);
    KORVEX_FUZZ_CHECK(all.error().first.size() == all.error().rows);
    KORVEX_FUZZ_CHECK(sample.error().rows == all.error().rows);
    const std::size_t kept = std::min<std::size_t>(3, all.error().rows);
    KORVEX_FUZZ_CHECK(sample.error().first.size() == kept);
    KORVEX_FUZZ_CHECK(std::equal(sample.error().first.begin(), sample.error().first.end(), all.error().first.begin()));
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    const std::string_view text = cad::fuzz::as_text(data + 1, size - 1);
    bool taken = false;
    switch (data[0] % 4) {
        case 0: taken = agree(text, cad::check_gauge_table_csv); break;
        case 1: taken = agree(text, cad::check_bend_allowance_csv); break;
        case 2: taken = agree(text, cad::check_bend_deduction_csv); break;
        default: taken = cad::parse_table_pattern_csv(text).has_value(); break;
    }
    return taken ? 0 : -1;
}
