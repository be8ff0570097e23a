/*
 * Converts between UTF-8 and code points, and builds lower-casing, trimming and word splitting on
 * that. Those three walk a string by calling decode_utf8 repeatedly; it moves the position on by
 * at least one byte even when it fails, which is what ends their loops. Character properties and
 * non-ASCII case mapping come from ICU. The ASCII helpers work byte by byte instead and leave the
 * bytes of multi-byte characters alone.
 */
#include "cad_core/unicode.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace cad {

// Needs pos below s.size(): the lead byte is read before any bounds check.
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& pos) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(pos);
    // The high bits of the lead byte give the length: 110xxxxx is 2, 1110xxxx 3, 11110xxx 4. A
    // stray continuation byte such as 0x80 matches no pattern and gives 0.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || pos + len > s.size()) {
        ++pos;
        return std::nullopt;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        // Only the lead byte is skipped on failure, so decoding resumes at the byte that broke the
        // sequence: in C3 41 the 41 is still read as "A".
        if ((byte(pos + k) & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(pos + k) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two
    // bytes must reach. Surrogates and values past U+10FFFF are refused with them.
    static constexpr char32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += len;
    return cp;
}

std::string encode_utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 0x3 go into the lead byte, the low six 0x29 into the
        // continuation byte.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

bool is_unicode_whitespace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool is_unicode_alphabetic(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)); }
bool is_unicode_numeric(char32_t c) {
    auto type = u_charType(static_cast<UChar32>(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

LowerCaseForm unicode_lowercase(char32_t c) {
    LowerCaseForm form;
    if (c < 0x80) {
        // Search texts are mostly ASCII; they never need the library.
        form.chars[0] = (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        form.length = 1;
        return form;
    }
    UChar src[2]{};
    int32_t src_len = 0;
    UBool error = false;
    // Characters above U+FFFF take two UTF-16 units. A value that is no code point sets error, and
    // the character is then returned unchanged.
    U16_APPEND(src, src_len, 2, static_cast<UChar32>(c), error);
    UChar dest[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t dest_len = u_strToLower(dest, 8, src, src_len, "", &status);
    if (error || U_FAILURE(status)) {
        form.chars[0] = c;
        form.length = 1;
        return form;
    }
    // U16_NEXT advances i, by two units for a surrogate pair; the length test keeps the writes
    // inside the three slots of chars.
    for (int32_t i = 0; i < dest_len && form.length < form.chars.size();) {
        UChar32 out;
        U16_NEXT(dest, i, dest_len, out);
        form.chars[form.length++] = static_cast<char32_t>(out);
    }
    return form;
}

std::string unicode_lowercase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // Each invalid byte becomes a three-byte U+FFFD, so the result can outgrow the reserved
        // size.
        const LowerCaseForm lower = unicode_lowercase(decode_utf8(text, pos).value_or(U'\uFFFD'));
        for (std::uint8_t i = 0; i < lower.length; ++i) out += encode_utf8(lower.chars[i]);
    }
    return out;
}

// The result is a view into the caller's text, which must outlive it.
std::string_view trim_unicode_whitespace(std::string_view text) {
    // begin at text.size() means that no character to keep has been seen. For " a b " begin stops
    // at 1 and end moves to 4, so inner spaces stay; all-whitespace text leaves end at 0 and gives
    // an empty view.
    std::size_t begin = text.size(), end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const auto c = decode_utf8(text, pos);
        if (c && is_unicode_whitespace(*c)) continue;
        if (begin == text.size()) begin = at;
        end = pos;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

std::vector<std::string_view> unicode_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    // npos means that the scan is between words, so a run of several spaces adds no empty word.
    std::size_t start = std::string_view::npos;
    while (pos < text.size()) {
        const std::size_t at = pos;
        const auto c = decode_utf8(text, pos);
        if (c && is_unicode_whitespace(*c)) {
            if (start != std::string_view::npos) words.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = at;
        }
    }
    // A word that reaches the end of the text has no whitespace after it to close it.
    if (start != std::string_view::npos) words.push_back(text.substr(start));
    return words;
}

namespace {
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower_ascii(c);
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper_ascii(c);
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    // The size test must come first, since std::equal reads as many bytes of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

}  // namespace cad
