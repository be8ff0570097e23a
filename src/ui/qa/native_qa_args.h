#pragma once
// The readers of a test command's arguments: the allowed-key check shared by the command file and
// every verb, and one reader per argument kind, each answering the value or the one error text a
// driver sees ("{verb}: missing required arg '{name}'", ...). Used by the command-file parser;
// pure functions over a JSON object, on the calling thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "json/value.h"
#include "ui/qa/native_qa_request.h"

namespace cad::ui {

// A text as the parser's errors quote it: double quotes around it, the quote, backslash, tab,
// carriage return, line feed and NUL as backslash escapes, other control characters as \u{hex}.
std::string qa_quoted(std::string_view text);

// Passes an empty object; with no allowed keys the first key fails "{name}: takes no args, got
// {key}"; otherwise the first key (in byte order) not on the list fails "{name}: unexpected arg
// {key} (allowed: {a, b})".
std::expected<void, std::string> qa_check_allowed_args(std::string_view name, const json::JsonValue& args,
                                                       std::span<const std::string_view> allowed);

// The argument, or null when the key is absent (a present null is a value).
const json::JsonValue* qa_arg(const json::JsonValue& args, std::string_view name);

// A string, stored unchanged.
std::expected<std::string, std::string> qa_required_string_arg(std::string_view verb, const json::JsonValue& args,
                                                               std::string_view name);
// A string that is not empty or white space only ("{}: arg '{}' must not be empty"); untrimmed.
std::expected<std::string, std::string> qa_required_text_arg(std::string_view verb, const json::JsonValue& args,
                                                             std::string_view name);
// Any JSON number as a 64-bit float; "{}: arg '{}' must be a finite number" otherwise.
std::expected<double, std::string> qa_required_number_arg(std::string_view verb, const json::JsonValue& args,
                                                          std::string_view name);
// An array of exactly three finite numbers.
std::expected<QaPoint, std::string> qa_required_triple_arg(std::string_view verb, const json::JsonValue& args,
                                                           std::string_view name);
// Absent or null is false.
std::expected<bool, std::string> qa_optional_bool_arg(std::string_view verb, const json::JsonValue& args,
                                                      std::string_view name);
// The value of 'index' (absent counts as not an integer): a non-negative integer.
std::expected<std::uint64_t, std::string> qa_index_arg(std::string_view verb, const json::JsonValue* value);
// A required text that is an absolute path. On this platform absolute means starting with "/".
// A text holding a NUL is refused first: "{verb}: arg '{name}' must not hold a NUL character".
std::expected<std::filesystem::path, std::string> qa_absolute_path_arg(std::string_view verb,
                                                                       const json::JsonValue& args,
                                                                       std::string_view name);
// A required number within 0..=1 ("{verb}: {name} must be within 0..=1").
std::expected<double, std::string> qa_fraction_arg(std::string_view verb, const json::JsonValue& args,
                                                   std::string_view name);
// A required number within 100..=16384 window points, stored as a 32-bit float.
std::expected<float, std::string> qa_window_size_arg(std::string_view verb, const json::JsonValue& args,
                                                     std::string_view name);
// The required numbers "x", "y" and "z", read in that order; the first failure wins.
std::expected<QaPoint, std::string> qa_vector_args(std::string_view verb, const json::JsonValue& args);

}  // namespace cad::ui
