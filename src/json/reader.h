#pragma once
// The pull reader over one whole text: whitespace, tokens, the member and element steps of
// objects and arrays, skipping, the nesting budget and positioned errors. Record, variant and
// value readers (json/codec.h) are built on these steps; a reader returns false on failure and
// leaves the one error in the JsonReader.
//
// Positions: a syntax error names the offending byte (the last byte when the text ends early);
// a data error is raised without a position and receives the position of the last byte taken
// when it leaves the innermost value or record (fix_position).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/error.h"
#include "json/value.h"

namespace cad::json {

// A number as the grammar read it: an unsigned integer that fits 64 bits, a negative integer
// that fits 64 bits (not -0), or a float (fraction, exponent, -0 or too large an integer).
struct Number {
    enum class Kind : std::uint8_t { Unsigned, Negative, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0.0;
    float f32 = 0.0f;  // set instead of f when read in single precision
};

class JsonReader {
public:
    // At most this many arrays and objects are open at once while reading.
    static constexpr int kMaxOpen = 127;

    // `utf8_in_strings`: check that every string holds UTF-8 (for byte input that nobody
    // checked before); texts from files were checked whole already.
    explicit JsonReader(std::string_view input, bool utf8_in_strings = false);

    // ---- bytes ----
    std::size_t position() const { return pos_; }
    bool at_end() const { return pos_ >= in_.size(); }
    // Skips the four whitespace bytes and returns the next byte, or -1 at the end.
    int peek_skip_ws() {
        while (pos_ < in_.size()) {
            char c = in_[pos_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
            ++pos_;
        }
        return -1;
    }
    int peek() const { return pos_ < in_.size() ? static_cast<unsigned char>(in_[pos_]) : -1; }
    void bump() { ++pos_; }

    // ---- errors (each returns false so that readers can `return r.fail...`) ----
    bool failed() const { return error_.has_value(); }
    const JsonReadError& error() const { return *error_; }
    JsonReadError take_error();
    // At the next byte (or at the last byte at the end of the text).
    bool fail_at_next(std::string message);
    // At the last byte taken.
    bool fail_here(std::string message);
    // Without a position; fix_position gives it one on the way out.
    bool fail_data(std::string message);
    // An unpositioned error receives the position of the last byte taken.
    void fix_position();
    // "EOF while parsing a value" and friends at the end of the text.
    bool fail_eof(std::string_view what);

    // ---- nesting budget ----
    // Takes one unit before an opening bracket; "recursion limit exceeded" at the bracket.
    bool enter() {
        if (--budget_ == 0) {
            ++budget_;
            return fail_at_next("recursion limit exceeded");
        }
        return true;
    }
    void leave() { ++budget_; }

    // ---- tokens ----
    // With the reader on the opening quote: reads the string, escapes decoded. The view points
    // into the input or into the scratch buffer and lives until the next string read.
    bool read_string(std::string_view& out);
    // With the reader on '-' or a digit. `single`: convert straight to a 32-bit float.
    bool read_number(Number& out, bool single = false);
    // Takes the rest of a literal after its first letter ("rue", "alse", "ull").
    bool expect_ident(std::string_view rest);
    // Skips whitespace and takes the colon after a key.
    bool expect_colon();

    // ---- objects and arrays (after the opening bracket was taken) ----
    // Steps to the next member: false with `has` false at '}', or `has` true before a key's
    // quote. `first` tracks the comma rule and is updated.
    bool map_has_next_key(bool& first, bool& has);
    bool seq_has_next(bool& first, bool& has);
    // Closing checks: take the '}' or ']' or fail ("trailing comma", "trailing characters").
    bool end_map();
    bool end_seq();
    // The closing check after a failure inside the container: skips whitespace and takes the
    // bracket when it is there, without raising anything.
    void end_after_failure(char bracket);

    // ---- numbers written as null ----
    // A document file holds null where its writer met a number that was not finite. Once this is
    // called, a null where a number is required reads as the member's default (the value already
    // there, or the member's stated default) and is counted; otherwise it is the wrong-kind error
    // ("invalid type: null, expected f64").
    void read_null_numbers_as_defaults() { null_numbers_as_defaults_ = true; }
    bool null_numbers_as_defaults() const { return null_numbers_as_defaults_; }
    void count_null_number() { ++null_numbers_; }
    std::size_t null_numbers_read() const { return null_numbers_; }

    // Skips one value of any kind and depth, checking its syntax; uses no nesting budget.
    bool skip_value();

    // The wrong-kind error "invalid type: {found}, expected {expected}": a string, number or
    // literal in front of the reader is read to describe it (its syntax errors come first), an
    // array or object is described without being read.
    bool invalid_type(std::string_view expected);
    bool invalid_type_found(std::string_view found, std::string_view expected);
    bool invalid_value_found(std::string_view found, std::string_view expected);
    // Reads one value of any kind into a tree.
    bool read_value(JsonValue& out);

    // Line and column of the last of the first `consumed` bytes (a line feed on the line it
    // ends, but column 0 of the next line at the end of the text).
    void position_after(std::size_t consumed, std::uint64_t& line, std::uint64_t& column) const;

private:
    bool fail_at(std::size_t consumed, std::string message);
    bool skip_string();
    bool skip_number();
    bool read_value_inner(JsonValue& out);

    std::string_view in_;
    std::size_t pos_ = 0;
    int budget_ = kMaxOpen + 1;
    bool check_utf8_;
    bool null_numbers_as_defaults_ = false;
    std::size_t null_numbers_ = 0;
    std::string scratch_;
    std::string skip_stack_;
    std::optional<JsonReadError> error_;
};

// The end-of-input check of an entry point: only whitespace may follow the root value.
bool expect_end(JsonReader& r);

// Entry points for generic values: a whole text (or bytes, whose strings are checked to be
// UTF-8) holding one value, and a text whose root must be an object ("a map").
std::expected<JsonValue, JsonReadError> parse_json_value(std::string_view text);
std::expected<JsonValue, JsonReadError> parse_json_value_bytes(std::string_view bytes);
std::expected<JsonValue, JsonReadError> parse_json_object(std::string_view text);

}  // namespace cad::json
