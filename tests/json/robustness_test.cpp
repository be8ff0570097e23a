// Damaged texts never crash the reader or hand back a half-built value: every mutation of a
// valid file either reads or fails with a positioned error.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures.h"
#include "json/io.h"

namespace cad::json {
namespace {

using namespace cad::jtest;

TEST(Robustness, MutatedTextsReadOrFailWithAPosition) {
    Sample s;
    s.name = "n\u00e9";
    UuidBytes a{};
    a[3] = 9;
    s.visibility[BodyId(a)] = true;
    s.origins[4] = {1.5, -2.0};
    s.cells[Orientation::Top] = 3.0;
    s.refs.resize(2);
    s.refs[1].hint.direction = Vec3{1.0, 0.0, 0.0};
    s.label = "x";
    s.series = Series::Fine;
    const std::string text = to_pretty_text(s).value();
    const char alphabet[] = "{}[]\",:\\ntfu0-1e.E+ \n\x01\xc3";
    std::uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(seed >> 33);
    };
    int failures = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string t = text;
        int edits = 1 + static_cast<int>(next() % 3);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = next() % t.size();
            switch (next() % 3) {
                case 0: t[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
                case 1: t.erase(at, 1 + next() % 4); break;
                default: t.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
            }
            if (t.empty()) t = "{";
        }
        if (round % 7 == 0) t.resize(next() % t.size());
        auto got = parse_text<Sample>(t);
        if (!got) {
            ++failures;
            EXPECT_GE(got.error().line, 1u) << t;
            EXPECT_NE(got.error().to_string().find(" at line "), std::string::npos);
        }
        auto generic = parse_json_value(t);
        if (generic) {
            // Whatever reads as a tree writes again and reads back the same.
            auto again = parse_json_value(to_compact_text(*generic));
            ASSERT_TRUE(again) << to_compact_text(*generic);
            EXPECT_EQ(to_compact_text(*again), to_compact_text(*generic));
        }
    }
    EXPECT_GT(failures, 3000);
}

}  // namespace
}  // namespace cad::json
