#pragma once
// Helpers of the file-form tests: a value's file text, its compact value text, a read of one
// value and the error text a refused read gives.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/io.h"
#include "json/value.h"

namespace cad::test {

template <class T>
std::string pretty(const T& value) {
    auto text = json::to_pretty_text(value);
    EXPECT_TRUE(text) << (text ? "" : text.error().message);
    return text ? *text : std::string();
}

template <class T>
std::string compact(const T& value) {
    auto v = json::to_value(value);
    EXPECT_TRUE(v) << (v ? "" : v.error().message);
    return v ? json::to_compact_text(*v) : std::string();
}

template <class T>
T read_ok(std::string_view text) {
    auto v = json::parse_text<T>(text);
    EXPECT_TRUE(v) << text << "\n-> " << (v ? "" : v.error().to_string());
    return v ? *v : T{};
}

// The message of the refusal, without its position.
template <class T>
std::string read_error(std::string_view text) {
    auto v = json::parse_text<T>(text);
    EXPECT_FALSE(v) << "read: " << text;
    return v ? std::string() : v.error().message;
}

// Written, then read back.
template <class T>
T round_trip(const T& value) {
    return read_ok<T>(pretty(value));
}

}  // namespace cad::test
