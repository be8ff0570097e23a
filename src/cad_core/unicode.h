#pragma once
// UTF-8 decoding and the Unicode character properties that text parsers need.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cad {

// Decodes the code point at `pos` and advances `pos` past it; none for invalid UTF-8 (pos is
// then advanced by one byte).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);
std::string encode_utf8(char32_t c);

bool is_unicode_whitespace(char32_t c);  // the White_Space property
bool is_unicode_alphabetic(char32_t c);  // the Alphabetic property
bool is_unicode_numeric(char32_t c);     // general categories Nd, Nl and No

}  // namespace cad
