#pragma once
// The scalar texts of the JSON layer: number forms, string escaping, identifier text and the
// descriptions of found values that read errors quote. Every writer and reader of the layer
// uses these, so a number or a string has one spelling everywhere.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/ids.h"

namespace cad::json {

// A finite double in the file form: the shortest digits that read back exactly, plain notation
// when the leading digit's decimal exponent is -5..15 (whole values get ".0"), otherwise
// d[.ddd]e+X / d[.ddd]e-X. The caller handles non-finite values.
void append_f64(std::string& out, double value);
// A finite float in its own shortest form; plain notation for decimal exponents -6..12.
void append_f32(std::string& out, float value);
void append_u64(std::string& out, std::uint64_t value);
void append_i64(std::string& out, std::int64_t value);

// How read errors quote a found floating value: like the file form, but the exponent carries
// no plus sign ("1.0", "-0.0", "1e21", "1.5e-7").
std::string found_float_text(double value);

// A JSON string: quotes around the text, escaping only the quote, the backslash and the bytes
// below 0x20 (short forms for \b \t \n \f \r, \u00xx for the rest). Everything else, the slash
// and non-ASCII bytes included, is copied as it stands.
void append_escaped(std::string& out, std::string_view text);

// A found string as read errors quote it: `string "..."` with the quote, backslash, tab,
// carriage return, line feed and NUL as backslash escapes and the characters that print nothing
// (controls, format characters, spaces other than the blank, separators, private use) as \u{hex}.
std::string found_string_text(std::string_view text);

// The debug forms (one-line texts that name values, never parsed): the shortest digits that read
// back, plain notation with at least one digit after the point for zero and for magnitudes from
// 1e-4 up to below 1e16, exponent notation without a plus sign otherwise ("1e-5", "1e16"), and
// "NaN", "inf", "-inf"; a 32-bit float in its own shortest digits. A text is quoted with the
// escapes of found_string_text.
void append_debug_f64(std::string& out, double value);
void append_debug_f32(std::string& out, float value);
void append_debug_quoted(std::string& out, std::string_view text);

// The 36-character lower-case hyphenated form into a fixed area, without allocation.
using cad::format_uuid;
void append_uuid(std::string& out, const UuidBytes& bytes);

// Reads an identifier in any of the four accepted shapes: 32 hex digits, the hyphenated
// 8-4-4-4-12 form, that form in braces, and that form behind "urn:uuid:"; hex digits in either
// case. A failure gives the reason that follows "UUID parsing failed: ".
std::expected<UuidBytes, std::string> parse_uuid_text(std::string_view text);

// "`A`", "`A` or `B`", "one of `A`, `B`, `C`".
std::string names_list(std::span<const std::string_view> names);
// "unknown variant `x`, expected ..." (or "..., there are no variants").
std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> names);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace cad::json
