/*
 * Turns numbers, strings and identifiers into text for JSON output and error messages, parses UUID
 * text and validates UTF-8. Floats take two steps: one helper gets the shortest round-trip digits,
 * a second lays them out in plain or exponent form, and each public writer differs in its plain
 * range and in whether a positive exponent carries a plus. Strings have two quoted forms, one with
 * JSON escapes and one for messages that also makes invisible characters visible. The append
 * functions add to the caller's string and keep no state between calls.
 */
#include "json/text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace cad::json {

namespace {

// The shortest round-trip digits of a non-negative value and the decimal exponent of the first.
struct Digits {
    // Digits without the decimal point and without a terminator, so `count` is the only length.
    // 1234.5 is held as "12345" with exponent 3.
    char digit[32];
    int count = 0;
    int exponent = 0;
};

// Needs a finite, non-negative value: a minus sign would be stored as the first digit, and "inf"
// or "nan" has no exponent to parse. The type stays a template parameter because a float has its
// own shortest digits: 0.1f gives "1", but widened to double it would give a long tail.
template <class F>
Digits shortest_digits(F magnitude) {
    char buf[64];
    // Scientific form has one digit, an optional fraction, then 'e', a sign and at least two
    // exponent digits: 1234.5 becomes "1.2345e+03".
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    Digits d;
    const char* p = buf;
    d.digit[d.count++] = *p++;
    // A single-digit value such as 5 is written "5e+00", with no point to step over.
    if (*p == '.') {
        ++p;
        while (*p != 'e') d.digit[d.count++] = *p++;
    }
    ++p;  // 'e'
    // The exponent sign is written even when positive, so one character is skipped in both cases.
    bool negative = *p == '-';
    ++p;
    int e = 0;
    while (p < res.ptr) e = e * 10 + (*p++ - '0');
    d.exponent = negative ? -e : e;
    return d;
}

// Plain form is used when the first digit's exponent lies within both bounds, inclusive. It always
// holds a point, so a whole number still reads as a float: zero gives "0.0", and negative zero
// "-0.0" because the sign is passed separately.
void lay_out(std::string& out, bool negative, const Digits& d, int lowest_plain, int highest_plain,
             bool plus_in_exponent) {
    if (negative) out.push_back('-');
    int e = d.exponent;
    if (e >= lowest_plain && e <= highest_plain) {
        if (e >= 0) {
            // All digits sit before the point: 1200 has digits "12" and exponent 3, so two zeros
            // are added and the result is "1200.0".
            if (d.count <= e + 1) {
                out.append(d.digit, d.count);
                out.append(static_cast<std::size_t>(e + 1 - d.count), '0');
                out.append(".0");
            } else {
                // The point falls inside the digits: 1234.5 with exponent 3 puts four digits
                // before it and one after.
                out.append(d.digit, e + 1);
                out.push_back('.');
                out.append(d.digit + e + 1, d.count - e - 1);
            }
        } else {
            // 0.0012 has digits "12" and exponent -3, so two zeros follow the point.
            out.append("0.");
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out.append(d.digit, d.count);
        }
        return;
    }
    out.push_back(d.digit[0]);
    // A lone digit gets no point: 1e20 is written "1e+20" or "1e20", not "1.0e20".
    if (d.count > 1) {
        out.push_back('.');
        out.append(d.digit + 1, d.count - 1);
    }
    out.push_back('e');
    if (e < 0) {
        out.push_back('-');
        // The sign is already written; the exponent must be made positive before the unsigned cast
        // below, which would wrap a negative one.
        e = -e;
    } else if (plus_in_exponent) {
        out.push_back('+');
    }
    append_u64(out, static_cast<std::uint64_t>(e));
}

constexpr char kHex[] = "0123456789abcdef";

// Returns -1 for anything but a hex digit; both letter cases are accepted.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_hex(char c) { return hex_value(c) >= 0; }

// Length of the UTF-8 sequence that starts with this byte (1 for anything malformed).
std::size_t utf8_length(unsigned char lead) {
    // Tests run from the highest range down. Continuation bytes, the overlong leads C0 and C1, and
    // F5 upwards all fall through to 1.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// The code point of a well-formed sequence of `len` bytes (its lead byte alone when len is 1).
std::uint32_t code_point(std::string_view text, std::size_t i, std::size_t len) {
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended where char is
    // signed.
    const auto byte = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + k]));
    };
    switch (len) {
        // C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
        case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        case 4: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        default: return byte(0);
    }
}

// Characters that show nothing, or not themselves, when printed: controls, format characters,
// spaces other than the plain one, line and paragraph separators, private use and the
// noncharacters of the Basic Multilingual Plane. Unassigned code points and combining marks are
// printed as they are: telling those apart needs the whole Unicode character table.
bool prints_nothing(std::uint32_t cp) {
    struct Range {
        std::uint32_t first, last;
    };
    // Must stay sorted and free of overlaps: the loop below stops at the first range that starts
    // beyond the code point, so an entry out of order could be missed.
    static constexpr Range kRanges[] = {
        {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},    {0x061C, 0x061C},
        {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},    {0x1680, 0x1680},
        {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},    {0x2066, 0x206F},
        {0x3000, 0x3000},   {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},    {0xFFF9, 0xFFFB},
        {0xFFFE, 0xFFFF},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},  {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF},
    };
    for (const Range& r : kRanges) {
        if (cp < r.first) return false;
        if (cp <= r.last) return true;
    }
    return false;
}

}  // namespace

void append_u64(std::string& out, std::uint64_t value) {
    // The largest value, 18446744073709551615, has exactly 20 digits; to_chars adds no terminator.
    char buf[20];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void append_i64(std::string& out, std::int64_t value) {
    char buf[21];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

// Needs a finite value. Exponents -5 to 15 print plainly: 1e-5 gives "0.00001", 1e-6 gives "1e-6"
// and 1e16 gives "1e+16".
void append_f64(std::string& out, double value) {
    lay_out(out, std::signbit(value), shortest_digits(std::fabs(value)), -5, 15, true);
}

// Single precision has its own plain range: 1e12 gives "1000000000000.0" and 1e13 gives "1e+13".
void append_f32(std::string& out, float value) {
    lay_out(out, std::signbit(value), shortest_digits(std::fabs(value)), -6, 12, true);
}

// Has the plain range of append_f64 but no plus in the exponent: 1e20 reads "1e20" here and
// "1e+20" there.
std::string found_float_text(double value) {
    std::string s;
    lay_out(s, std::signbit(value), shortest_digits(std::fabs(value)), -5, 15, false);
    return s;
}

// Copies stretches of ordinary bytes in one piece and breaks them only at a byte that needs an
// escape. Bytes from 0x7F up pass through unchanged, so the output is UTF-8 only if the input is.
void append_escaped(std::string& out, std::string_view text) {
    out.push_back('"');
    // Start of the bytes not yet copied; each escape flushes up to itself and moves this past it.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case 0x08: out.append("\\b"); break;
            case 0x09: out.append("\\t"); break;
            case 0x0A: out.append("\\n"); break;
            case 0x0C: out.append("\\f"); break;
            case 0x0D: out.append("\\r"); break;
            default: {
                char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(esc, 6);
            }
        }
    }
    // Flushes what follows the last escape, or the whole text when nothing was escaped.
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

std::string found_string_text(std::string_view text) {
    std::string out = "string ";
    append_debug_quoted(out, text);
    return out;
}

void append_debug_quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = utf8_length(c);
        // A sequence cut off by the end of the text is taken as a single byte, which also keeps
        // the reads below within the text.
        if (i + len > text.size()) len = 1;
        // A lead byte without its continuation bytes stands alone, so no byte after it is lost.
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 1;
        const std::uint32_t cp = code_point(text, i, len);
        // Each `continue` in these cases goes on with the outer loop, so they advance `i`
        // themselves and skip the step at the bottom.
        switch (c) {
            case '"':
                out.append("\\\"");
                ++i;
                continue;
            case '\\':
                out.append("\\\\");
                ++i;
                continue;
            case '\t':
                out.append("\\t");
                ++i;
                continue;
            case '\r':
                out.append("\\r");
                ++i;
                continue;
            case '\n':
                out.append("\\n");
                ++i;
                continue;
            case 0:
                out.append("\\0");
                ++i;
                continue;
            default: break;
        }
        if (prints_nothing(cp)) {
            out.append("\\u{");
            // Six hex digits are the most a four-byte sequence can need.
            char buf[8];
            auto res = std::to_chars(buf, buf + sizeof buf, cp, 16);
            out.append(buf, res.ptr);
            out.push_back('}');
        } else {
            out.append(text.data() + i, len);
        }
        i += len;
    }
    out.push_back('"');
}

namespace {

// Handles NaN and the infinities itself, as the digit helper cannot parse them. The plain range
// starts one place higher than in append_f64: 0.0001 stays plain, but 0.00001 becomes "1e-5".
template <class F>
void append_debug_float(std::string& out, F value) {
    if (std::isnan(value)) {
        out.append("NaN");
    } else if (std::isinf(value)) {
        out.append(value < 0 ? "-inf" : "inf");
    } else {
        lay_out(out, std::signbit(value), shortest_digits(std::fabs(value)), -4, 15, false);
    }
}

}  // namespace

void append_debug_f64(std::string& out, double value) { append_debug_float(out, value); }
void append_debug_f32(std::string& out, float value) { append_debug_float(out, value); }

void append_uuid(std::string& out, const UuidBytes& bytes) {
    char buf[36];
    format_uuid(bytes, buf);
    out.append(buf, 36);
}

// Tries the accepted shapes first and decodes at once; only a text that fails them goes on to find
// its error. The errors are ranked: impossible length, then first bad character, then number of
// groups, then the first group of wrong length.
std::expected<UuidBytes, std::string> parse_uuid_text(std::string_view text) {
    const std::size_t n = text.size();
    // Every identifier of a part file passes here, so the accepted shapes decode in place.
    auto from_hex = [](std::string_view digits) {
        // Relies on the caller having checked the digits and their count: 32 of them fill the 16
        // bytes exactly.
        UuidBytes b{};
        std::size_t k = 0;
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            // Every group has an even number of digits, so a hyphen only falls between two pairs,
            // never inside one.
            if (digits[i] == '-') ++i;
            b[k++] = static_cast<std::uint8_t>(hex_value(digits[i]) << 4 | hex_value(digits[i + 1]));
        }
        return b;
    };
    auto hyphenated_ok = [](std::string_view p) {
        if (p.size() != 36) return false;
        for (std::size_t i = 0; i < 36; ++i) {
            bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash_place ? p[i] != '-' : !is_hex(p[i])) return false;
        }
        return true;
    };

    // A hyphenated attempt: 36 bytes, or 38 in braces, or 45 behind the lower-case prefix.
    bool attempt = false;
    std::string_view part = text;
    if (n == 36) {
        attempt = true;
    } else if (n == 38 && text.front() == '{' && text.back() == '}') {
        attempt = true;
        part = text.substr(1, 36);
    } else if (n == 45 && text.starts_with("urn:uuid:")) {
        attempt = true;
        part = text.substr(9);
    }
    // Not counted as an attempt: 31 or 32 characters without hyphens are judged as bare digits,
    // and a failure here goes on to the error search.
    if (n == 32) {
        bool all_hex = true;
        for (char c : text) all_hex = all_hex && is_hex(c);
        if (all_hex) return from_hex(text);
    }
    if (attempt && hyphenated_ok(part)) return from_hex(part);

    // Counts the whole text, braces or prefix included, and comes before any look at the
    // characters.
    if (n == 0 || n > 45) return std::unexpected("invalid length: found " + std::to_string(n));

    // Offsets count from the inner text of an attempt, from the whole text otherwise.
    std::size_t offset_base = 0;
    bool set_aside = false;
    if (!attempt) {
        if (n >= 2 && text.front() == '{' && text.back() == '}') {
            part = text.substr(1, n - 2);
            offset_base = 1;
            set_aside = true;
        } else if (text.starts_with("urn:uuid:")) {
            part = text.substr(9);
            offset_base = 9;
            set_aside = true;
        }
    }
    std::size_t dashes = 0;
    for (std::size_t i = 0; i < part.size();) {
        char c = part[i];
        if (c == '-') {
            ++dashes;
            ++i;
            continue;
        }
        if (is_hex(c)) {
            ++i;
            continue;
        }
        // Quotes the whole multi-byte character, not just its first byte, or a single byte if the
        // sequence is cut off.
        std::size_t len = utf8_length(static_cast<unsigned char>(c));
        if (i + len > part.size()) len = 1;
        return std::unexpected("invalid character: found `" + std::string(part.substr(i, len)) + "` at " +
                               std::to_string(i + offset_base));
    }
    // Bare hex digits are a simple identifier of the wrong length; at the hyphenated form's
    // length, in braces or behind the prefix they are a hyphenated one missing its groups.
    if (dashes == 0 && !attempt && !set_aside) return std::unexpected("invalid length: found " + std::to_string(n));
    // Groups are one more than hyphens: "a-b" reports 2. Past this check there are exactly four
    // hyphens.
    if (dashes != 4) return std::unexpected("invalid group count: expected 5, found " + std::to_string(dashes + 1));
    // Hyphen positions in the correct form. They can be compared directly because the loop stops
    // at the first wrong group, so all earlier groups had the right length.
    static constexpr std::size_t kEnds[4] = {8, 13, 18, 23};
    static constexpr std::size_t kLengths[4] = {8, 4, 4, 4};
    std::size_t start = 0;
    std::size_t group = 0;
    for (std::size_t i = 0; i < part.size() && group < 4; ++i) {
        if (part[i] != '-') continue;
        if (i != kEnds[group]) {
            // Groups are numbered from 0: a first hyphen at 7 reports group 0, expected 8, found
            // 7.
            return std::unexpected("invalid group length in group " + std::to_string(group) + ": expected " +
                                   std::to_string(kLengths[group]) + ", found " + std::to_string(i - start));
        }
        start = i + 1;
        ++group;
    }
    // The first four groups were right, so `start` is 24 and the fault is in the last one: a
    // 35-byte text reports 11.
    return std::unexpected("invalid group length in group 4: expected 12, found " +
                           std::to_string(part.size() - start));
}

// One name gives `a`, two give `a` or `b`, more give one of `a`, `b`, `c`. An empty list would
// leave "one of " with nothing after it.
std::string names_list(std::span<const std::string_view> names) {
    std::string s;
    auto quoted = [&](std::string_view name) {
        s.push_back('`');
        s.append(name);
        s.push_back('`');
    };
    if (names.size() == 1) {
        quoted(names[0]);
    } else if (names.size() == 2) {
        quoted(names[0]);
        s.append(" or ");
        quoted(names[1]);
    } else {
        s.append("one of ");
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) s.append(", ");
            quoted(names[i]);
        }
    }
    return s;
}

std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> names) {
    std::string s = "unknown variant `";
    s.append(name);
    // Keeps an empty list away from names_list and closes the quote around the name in its own
    // wording.
    if (names.empty()) {
        s.append("`, there are no variants");
    } else {
        s.append("`, expected ");
        s.append(names_list(names));
    }
    return s;
}

// Strict check: rejects stray or absent continuation bytes, overlong forms, surrogates and values
// above 0x10FFFF. An empty text is valid.
bool is_valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // Starting at C2 rules out two-byte overlong forms, so the range check after the loop
        // covers only the longer ones.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the continuation bytes are read, as the sequence may run past the end.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        // The lead byte alone cannot show these: E0 80 80 decodes to 0, ED A0 80 to the surrogate
        // 0xD800, and F4 90 80 80 to 0x110000.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace cad::json
