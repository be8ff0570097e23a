#pragma once
// A table of texts read as one described type, each with the exact outcome: "ok" or the error
// with its position.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/io.h"

namespace cad::jtest {

template <class T>
std::string outcome(std::string_view text) {
    auto v = json::parse_text<T>(text);
    return v ? std::string("ok") : v.error().to_string();
}

struct Case {
    std::string text;
    std::string result;
};

template <class T>
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(outcome<T>(c.text), c.result) << c.text;
}

}  // namespace cad::jtest
