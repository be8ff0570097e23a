#pragma once
// The two error values of the JSON layer: a read error with its line and column, and a write
// error (a plain message, no position).

#include <cstdint>
#include <string>

namespace cad::json {

struct JsonReadError {
    std::string message;
    // Line counted from 1; column counted in bytes from the start of the line, 0 meaning just
    // after a line feed. Line 0: no position yet (only inside the reader).
    std::uint64_t line = 0;
    std::uint64_t column = 0;

    // "{message} at line {line} column {column}", or the message alone without a position.
    std::string to_string() const;
    friend bool operator==(const JsonReadError&, const JsonReadError&) = default;
};

struct JsonWriteError {
    std::string message;
    const std::string& to_string() const { return message; }
    friend bool operator==(const JsonWriteError&, const JsonWriteError&) = default;
};

}  // namespace cad::json
