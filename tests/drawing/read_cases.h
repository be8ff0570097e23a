#pragma once
// The table of reading cases the drawing read tests check: a reader, a text and the outcome
// expected ("ok" or the error with its position).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json/io.h"

namespace cad::test {

template <class T>
std::string outcome(std::string_view text) {
    auto v = json::parse_text<T>(text);
    return v ? std::string("ok") : v.error().to_string();
}

struct Case {
    std::function<std::string(std::string_view)> read;
    std::string text;
    std::string result;
};

inline void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.result) << c.text;
}

}  // namespace cad::test
