// The value pieces of the glTF export: unsigned lists and widened float triples, as compact text.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "json/value.h"
#include "json/value_pieces.h"

namespace cad::json {
namespace {

TEST(ValuePieces, ListsAndWidenedTriples) {
    EXPECT_EQ(to_compact_text(value_u64_list({})), "[]");
    EXPECT_EQ(to_compact_text(value_u64_list(std::vector<std::uint64_t>{0, 1, UINT64_MAX})),
              "[0,1,18446744073709551615]");
    EXPECT_EQ(to_compact_text(value_color_array(0.1f, 1.0f, -2.5f)), "[0.10000000149011612,1.0,-2.5]");
    EXPECT_EQ(to_compact_text(value_color_array(std::numeric_limits<float>::quiet_NaN(), 0.62f,
                                                std::numeric_limits<float>::infinity())),
              "[null,0.6200000047683716,null]");
}

}  // namespace
}  // namespace cad::json
