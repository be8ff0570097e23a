// ASCII case folding: only the 26 letters change, other bytes (UTF-8 included) stay put.

#include <gtest/gtest.h>

#include "cad_core/unicode.h"

namespace cad {
namespace {

TEST(AsciiCase, LettersOnly) {
    EXPECT_EQ(ascii_lower("IsoMetric-3 \xc3\x89"), "isometric-3 \xc3\x89");
    EXPECT_EQ(ascii_upper("Section a-a \xc3\xa9"), "SECTION A-A \xc3\xa9");
    EXPECT_TRUE(ascii_iequals("ISO", "iso"));
    EXPECT_TRUE(ascii_iequals("", ""));
    EXPECT_FALSE(ascii_iequals("iso", "isometric"));
    EXPECT_FALSE(ascii_iequals("\xc3\x89", "\xc3\xa9"));  // É and é are not ASCII letters
}

}  // namespace
}  // namespace cad
