#pragma once
// UTF-8 decoding and the Unicode character properties that text parsers need.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

// Decodes the code point at `pos` and advances `pos` past it; none for invalid UTF-8 (pos is
// then advanced by one byte).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);
std::string encode_utf8(char32_t c);

bool is_unicode_whitespace(char32_t c);  // the White_Space property
bool is_unicode_alphabetic(char32_t c);  // the Alphabetic property
bool is_unicode_numeric(char32_t c);     // general categories Nd, Nl and No

// The full lower-case mapping of one character (SpecialCasing included, no locale), which may be
// up to three characters long: U+0130 gives "i" followed by U+0307.
struct LowerCaseForm {
    std::array<char32_t, 3> chars{};
    std::uint8_t length = 0;
    friend bool operator==(const LowerCaseForm&, const LowerCaseForm&) = default;
};
LowerCaseForm unicode_lowercase(char32_t c);
// The text with every character lower-cased that way (invalid bytes become U+FFFD).
std::string unicode_lowercase(std::string_view text);

// The text without White_Space characters at either end.
std::string_view trim_unicode_whitespace(std::string_view text);

// The words between runs of White_Space characters, in order; an invalid byte belongs to a word.
std::vector<std::string_view> unicode_words(std::string_view text);

// ASCII letters only change case; every other byte stays as it is.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace cad
