#pragma once
// The value tree: nlohmann-json holds it (numbers kept apart as unsigned, negative and float;
// objects as a map ordered by the bytes of the keys), but its text comes from here: the compact
// text hashed by fingerprints and the pretty form of a tree written to files.

#include <cmath>
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "json/error.h"

namespace cad::json {

using JsonValue = nlohmann::json;

// A float for the tree: null when it is not finite.
inline JsonValue float_value(double v) { return std::isfinite(v) ? JsonValue(v) : JsonValue(nullptr); }

// Compact text: no whitespace, members in key order, the file's number and string forms; a
// non-finite float (never put there by this layer) is "null". Never fails.
void append_compact(std::string& out, const JsonValue& value);
std::string to_compact_text(const JsonValue& value);

class PrettyJsonWriter;
// The file form of a tree (objects in key order); fails only on nesting deeper than a reader
// accepts.
bool write_pretty_value(PrettyJsonWriter& w, const JsonValue& value);
std::expected<std::string, JsonWriteError> to_pretty_text(const JsonValue& value);

}  // namespace cad::json
