/*
 * Reads JSON text by moving one position, pos_, over the input. One family of methods builds
 * values (strings, numbers, whole trees), another skips values while checking their syntax, and
 * the container helpers step between members and elements. Failure is a false return, with the
 * first error kept in the reader and later ones ignored. Syntax errors get their line and column
 * at once; data errors may get theirs later from fix_position, so that call must come before
 * take_error and before pos_ moves on.
 */
#include "json/reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "json/text.h"

namespace cad::json {

std::string JsonReadError::to_string() const {
    if (line == 0) return message;
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

JsonReader::JsonReader(std::string_view input, bool utf8_in_strings) : in_(input), check_utf8_(utf8_in_strings) {}

// Requires a recorded error, since the optional is dereferenced unchecked. The reader holds none
// afterwards.
JsonReadError JsonReader::take_error() {
    JsonReadError e = std::move(*error_);
    error_.reset();
    return e;
}

void JsonReader::position_after(std::size_t consumed, std::uint64_t& line, std::uint64_t& column) const {
    consumed = std::min(consumed, in_.size());
    // A position names the last byte taken. A line feed belongs to the line it ends (a raw one
    // inside a string is reported where the user sees it), except at the end of the text, where
    // the position lies after it, at column 0 of the next line.
    const bool names_line_feed = consumed > 0 && consumed < in_.size() && in_[consumed - 1] == '\n';
    // Leaving the line feed out of the counted head keeps the position on the line it ends; its
    // own column is added back at the end.
    std::string_view head = in_.substr(0, names_line_feed ? consumed - 1 : consumed);
    line = 1 + static_cast<std::uint64_t>(std::count(head.begin(), head.end(), '\n'));
    std::size_t nl = head.rfind('\n');
    column = nl == std::string_view::npos ? head.size() : head.size() - nl - 1;
    if (names_line_feed) ++column;
}

// The first error wins, so an outer caller may report again without hiding the cause. Lines are
// counted only here, on failure, so reading good text pays nothing for positions.
bool JsonReader::fail_at(std::size_t consumed, std::string message) {
    if (error_) return false;
    JsonReadError e{std::move(message)};
    position_after(consumed, e.line, e.column);
    error_ = std::move(e);
    return false;
}

// Blames the byte at pos_, which has not been consumed: counting one more byte makes the position
// name it. The clamp covers a position already at the end of the text.
bool JsonReader::fail_at_next(std::string message) {
    return fail_at(std::min(in_.size(), pos_ + 1), std::move(message));
}
bool JsonReader::fail_here(std::string message) { return fail_at(pos_, std::move(message)); }
bool JsonReader::fail_eof(std::string_view what) { return fail_at(in_.size(), std::string(what)); }

// Records a message without a position, because the text is fine and only its meaning is wrong.
// fix_position supplies the place.
bool JsonReader::fail_data(std::string message) {
    if (!error_) error_ = JsonReadError{std::move(message)};
    return false;
}

// Fills in only a missing position, so calling it again, or after a syntax error, changes nothing.
void JsonReader::fix_position() {
    if (error_ && error_->line == 0) position_after(pos_, error_->line, error_->column);
}

// Matches the rest of a literal whose first letter the caller has taken, such as "rue" after "t".
// The wrong byte is consumed before the failure, so the position names it: "trxe" fails at column
// 3. What follows the literal is left to the caller's next check.
bool JsonReader::expect_ident(std::string_view rest) {
    for (char want : rest) {
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a value");
        char c = in_[pos_++];
        if (c != want) return fail_here("expected ident");
    }
    return true;
}

// peek_skip_ws gives a negative number at the end of the text and otherwise leaves pos_ on the
// byte it returns, so the single step below consumes the colon.
bool JsonReader::expect_colon() {
    int c = peek_skip_ws();
    if (c < 0) return fail_eof("EOF while parsing an object");
    if (c != ':') return fail_at_next("expected `:`");
    ++pos_;
    return true;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9. read_string has already joined
// surrogate pairs and refused lone halves, so no surrogate arrives here.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// Expects pos_ on the opening quote. Without escapes the result is a slice of the input and
// nothing is copied; with escapes it points into scratch_, which the next escaped string
// overwrites. A caller that needs the text after another read must copy it first.
bool JsonReader::read_string(std::string_view& out) {
    ++pos_;  // opening quote
    const std::size_t start = pos_;
    bool escaped = false;
    // Start of the plain bytes not yet copied to scratch_; it matters only once an escape has been
    // met.
    std::size_t run = start;
    auto hex4 = [&](std::uint32_t& unit) {
        if (in_.size() - pos_ < 4) {
            pos_ = in_.size();
            return fail_eof("EOF while parsing a string");
        }
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            int d = hex_digit(in_[pos_ + k]);
            if (d < 0) {
                pos_ += 4;
                return fail_here("invalid escape");
            }
            unit = unit << 4 | static_cast<std::uint32_t>(d);
        }
        pos_ += 4;
        return true;
    };
    while (true) {
        // Fast scan of the plain bytes.
        while (pos_ < in_.size()) {
            // The unsigned cast matters: where char is signed, bytes from 0x80 up would be
            // negative and be taken for control characters, and UTF-8 text would be refused.
            unsigned char c = static_cast<unsigned char>(in_[pos_]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++pos_;
        }
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a string");
        char c = in_[pos_];
        if (c == '"') {
            std::string_view text;
            if (!escaped) {
                text = in_.substr(start, pos_ - start);
            } else {
                // Adds the plain bytes between the last escape and the closing quote.
                scratch_.append(in_.data() + run, pos_ - run);
                text = scratch_;
            }
            ++pos_;
            // Runs on the decoded text with the closing quote already consumed, so a bad byte is
            // reported at the end of the string and not at the byte itself.
            if (check_utf8_ && !is_valid_utf8(text)) return fail_here("invalid unicode code point");
            out = text;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            // Consumed first so that the position names the control character.
            ++pos_;
            return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
        }
        // A backslash: decode into the scratch buffer from here on.
        if (!escaped) {
            scratch_.clear();
            escaped = true;
        }
        // Saves the plain bytes before this backslash. At the first escape run is still the start
        // of the string, so the whole prefix is copied.
        scratch_.append(in_.data() + run, pos_ - run);
        ++pos_;
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a string");
        char e = in_[pos_++];
        switch (e) {
            case '"': scratch_.push_back('"'); break;
            case '\\': scratch_.push_back('\\'); break;
            case '/': scratch_.push_back('/'); break;
            case 'b': scratch_.push_back('\b'); break;
            case 'f': scratch_.push_back('\f'); break;
            case 'n': scratch_.push_back('\n'); break;
            case 'r': scratch_.push_back('\r'); break;
            case 't': scratch_.push_back('\t'); break;
            case 'u': {
                std::uint32_t unit = 0;
                if (!hex4(unit)) return false;
                // A low half may stand only directly after a high half, where the branch below
                // consumes it; met here it has no partner.
                if (unit >= 0xDC00 && unit <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
                // A high half is no character alone: a backslash, a "u" and a low half must follow
                // without a gap.
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (pos_ >= in_.size()) return fail_eof("EOF while parsing a string");
                    if (in_[pos_] != '\\') return fail_at_next("unexpected end of hex escape");
                    ++pos_;
                    if (pos_ >= in_.size()) return fail_eof("EOF while parsing a string");
                    if (in_[pos_] != 'u') {
                        ++pos_;
                        return fail_here("unexpected end of hex escape");
                    }
                    ++pos_;
                    std::uint32_t low = 0;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
                    // Each half carries ten bits above the 0x10000 base. D83D and DE00 give
                    // 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(scratch_, unit);
                break;
            }
            default: return fail_here("invalid escape");
        }
        run = pos_;
    }
}

// Expects pos_ on a minus or a digit. One pass checks the grammar and gathers the integer part,
// then the kind is chosen: Unsigned or Negative when the text is an integer that fits 64 bits,
// otherwise Float, converted from the original characters. With single set, f32 is filled for each
// kind.
bool JsonReader::read_number(Number& out, bool single) {
    const std::size_t start = pos_;
    bool negative = false;
    if (in_[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    auto digit_at = [&](std::size_t i) { return i < in_.size() && in_[i] >= '0' && in_[i] <= '9'; };
    if (pos_ >= in_.size()) return fail_eof("EOF while parsing a value");
    if (!digit_at(pos_)) return fail_at_next("invalid number");
    // Integer part; accumulate while it fits 64 bits.
    std::uint64_t mantissa = 0;
    bool overflow = false;
    if (in_[pos_] == '0') {
        ++pos_;
        // A zero must be the whole integer part, so "01" fails at the 1.
        if (digit_at(pos_)) return fail_at_next("invalid number");
    } else {
        while (digit_at(pos_)) {
            unsigned d = static_cast<unsigned>(in_[pos_] - '0');
            // Tests before multiplying, so the sum never wraps. At 1844674407370955161 a further 5
            // fits exactly (UINT64_MAX), while a 6 sets overflow. The flag stays set and sends the
            // number to the Float path, which ignores mantissa.
            if (mantissa > (UINT64_MAX - d) / 10) overflow = true;
            else mantissa = mantissa * 10 + d;
            ++pos_;
        }
    }
    const std::size_t int_end = pos_;
    bool is_float = false;
    if (pos_ < in_.size() && in_[pos_] == '.') {
        is_float = true;
        ++pos_;
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a value");
        if (!digit_at(pos_)) return fail_at_next("invalid number");
        while (digit_at(pos_)) ++pos_;
    }
    const std::size_t frac_end = pos_;
    // The exponent, saturated: a value with a huge exponent is out of range or zero.
    long long exponent = 0;
    if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
        is_float = true;
        ++pos_;
        bool eneg = false;
        if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) {
            eneg = in_[pos_] == '-';
            ++pos_;
        }
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a value");
        if (!digit_at(pos_)) return fail_at_next("invalid number");
        while (digit_at(pos_)) {
            // Growth stops once the value reaches 100000000, so it stays below 1000000000 however
            // many digits follow, and the sums with it below cannot overflow.
            if (exponent < 100000000) exponent = exponent * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (eneg) exponent = -exponent;
    }
    if (!is_float && !overflow) {
        if (!negative) {
            out.kind = Number::Kind::Unsigned;
            out.u = mantissa;
            if (single) out.f32 = static_cast<float>(mantissa);
            return true;
        }
        // Zero is left out so that "-0" reaches the Float path and keeps its sign as -0.0. The
        // limit is 2^63, one more than INT64_MAX; a larger magnitude also becomes a Float.
        if (mantissa != 0 && mantissa <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
            out.kind = Number::Kind::Negative;
            // 2^63 has no positive int64_t form to negate, so that one value is named directly.
            out.i = mantissa == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN
                                                                          : -static_cast<std::int64_t>(mantissa);
            if (single) out.f32 = static_cast<float>(out.i);
            return true;
        }
    }
    out.kind = Number::Kind::Float;
    // The decimal exponent of the first significant digit decides overflow against underflow.
    long long lead = 0;
    {
        // Finds the first nonzero digit, passing over the minus, leading zeros and the point.
        // "123.4e2" gives 3 - 0 - 1 + 2 = 4, as in 1.234e4; "0.05" gives -2, as in 5e-2.
        std::size_t i = start + (negative ? 1 : 0);
        std::size_t first_nz = std::string_view::npos;
        for (std::size_t k = i; k < frac_end; ++k) {
            char c = in_[k];
            if (c >= '1' && c <= '9') {
                first_nz = k;
                break;
            }
        }
        if (first_nz == std::string_view::npos) {
            // Far below the limit tested further down, so a zero stays zero whatever its exponent:
            // "0e999" is not out of range.
            lead = LLONG_MIN / 2;  // zero
        } else if (first_nz < int_end) {
            lead = static_cast<long long>(int_end - first_nz) - 1 + exponent;
        } else {
            lead = -static_cast<long long>(first_nz - int_end) + exponent;
        }
    }
    const char* first = in_.data() + start;
    const char* last = in_.data() + pos_;
    auto out_of_range = [&] { return fail_here("number out of range"); };
    // Beyond 400 either way lies outside the range of both float and double, so the result is
    // settled without a conversion. An excess is an error, while a tiny value becomes a signed
    // zero.
    if (lead > 400) return out_of_range();
    if (lead < -400) {
        if (single) out.f32 = negative ? -0.0f : 0.0f;
        else out.f = negative ? -0.0 : 0.0;
        return true;
    }
    if (single) {
        float v = 0;
        // Converting the text straight to float rounds once; passing through double could round
        // twice and give a neighbouring float.
        auto res = std::from_chars(first, last, v);
        if (res.ec == std::errc::result_out_of_range) {
            // from_chars gives the same error code for too large and too small and leaves v unset,
            // so lead tells them apart: as a float, "1e39" is refused and "1e-60" becomes 0.
            if (lead >= 0) return out_of_range();
            v = negative ? -0.0f : 0.0f;
        }
        out.f32 = v;
        out.f = v;
    } else {
        double v = 0;
        auto res = std::from_chars(first, last, v);
        if (res.ec == std::errc::result_out_of_range) {
            if (lead >= 0) return out_of_range();
            v = negative ? -0.0 : 0.0;
        }
        out.f = v;
    }
    return true;
}

// The caller starts first at true and passes it to each call. A false return is an error; the end
// of the object is true with has false. With has true, pos_ is on the key's opening quote, ready
// for read_string. The closing brace stays unconsumed for end_map.
bool JsonReader::map_has_next_key(bool& first, bool& has) {
    int c = peek_skip_ws();
    if (c < 0) return fail_eof("EOF while parsing an object");
    if (c == '}') {
        has = false;
        return true;
    }
    if (first) {
        first = false;
        if (c != '"') return fail_at_next("key must be a string");
        has = true;
        return true;
    }
    if (c != ',') return fail_at_next("expected `,` or `}`");
    ++pos_;
    c = peek_skip_ws();
    if (c < 0) return fail_eof("EOF while parsing a value");
    // Tested before the quote check so that this common slip gets its own message.
    if (c == '}') return fail_at_next("trailing comma");
    if (c != '"') return fail_at_next("key must be a string");
    has = true;
    return true;
}

// The list counterpart of map_has_next_key: with has true, pos_ is on the first byte of the
// element, whose syntax is left to the value reader. The closing bracket waits for end_seq.
bool JsonReader::seq_has_next(bool& first, bool& has) {
    int c = peek_skip_ws();
    if (c < 0) return fail_eof("EOF while parsing a list");
    if (c == ']') {
        has = false;
        return true;
    }
    if (first) {
        first = false;
        has = true;
        return true;
    }
    if (c != ',') return fail_at_next("expected `,` or `]`");
    ++pos_;
    c = peek_skip_ws();
    if (c < 0) return fail_eof("EOF while parsing a value");
    if (c == ']') return fail_at_next("trailing comma");
    has = true;
    return true;
}

// Consumes the brace that map_has_next_key left in place. The failing branches matter to a caller
// that stops before has turns false.
bool JsonReader::end_map() {
    int c = peek_skip_ws();
    if (c == '}') {
        ++pos_;
        return true;
    }
    if (c == ',') return fail_at_next("trailing comma");
    if (c < 0) return fail_eof("EOF while parsing an object");
    return fail_at_next("trailing characters");
}

bool JsonReader::end_seq() {
    int c = peek_skip_ws();
    if (c == ']') {
        ++pos_;
        return true;
    }
    // A caller that wants a fixed number of elements can stop early. After two elements of
    // "[1,2,3]" the comma is followed by a 3, hence trailing characters; only a comma right before
    // the bracket is a trailing comma.
    if (c == ',') {
        ++pos_;
        if (peek_skip_ws() == ']') return fail_at_next("trailing comma");
        return fail_at_next("trailing characters");
    }
    if (c < 0) return fail_eof("EOF while parsing a list");
    return fail_at_next("trailing characters");
}

// Runs with an error already recorded and adds none. Stepping over the closing bracket only
// affects the place fix_position will give to an error that still lacks one.
void JsonReader::end_after_failure(char bracket) {
    if (peek_skip_ws() == static_cast<unsigned char>(bracket)) ++pos_;
}

// Follows the escape and control character rules of read_string but decodes nothing, so surrogate
// pairing and UTF-8 are not examined in skipped text.
bool JsonReader::skip_string() {
    ++pos_;
    while (true) {
        while (pos_ < in_.size()) {
            unsigned char c = static_cast<unsigned char>(in_[pos_]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++pos_;
        }
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a string");
        // Taken before it is judged, so that fail_here names this byte.
        char c = in_[pos_++];
        if (c == '"') return true;
        if (static_cast<unsigned char>(c) < 0x20)
            return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a string");
        char e = in_[pos_++];
        switch (e) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't': break;
            case 'u':
                if (in_.size() - pos_ < 4) {
                    pos_ = in_.size();
                    return fail_eof("EOF while parsing a string");
                }
                for (int k = 0; k < 4; ++k) {
                    if (hex_digit(in_[pos_ + k]) < 0) {
                        pos_ += 4;
                        return fail_here("invalid escape");
                    }
                }
                pos_ += 4;
                break;
            default: return fail_here("invalid escape");
        }
    }
}

// Accepts the same grammar as read_number but computes no value, so there is no range error:
// "1e999" is skipped without complaint. Expects pos_ on a minus or a digit.
bool JsonReader::skip_number() {
    auto digit_at = [&](std::size_t i) { return i < in_.size() && in_[i] >= '0' && in_[i] <= '9'; };
    if (in_[pos_] == '-') ++pos_;
    if (pos_ >= in_.size()) return fail_eof("EOF while parsing a value");
    if (!digit_at(pos_)) return fail_at_next("invalid number");
    if (in_[pos_] == '0') {
        ++pos_;
        if (digit_at(pos_)) return fail_at_next("invalid number");
    } else {
        while (digit_at(pos_)) ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == '.') {
        ++pos_;
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a value");
        if (!digit_at(pos_)) return fail_at_next("invalid number");
        while (digit_at(pos_)) ++pos_;
    }
    if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) ++pos_;
        if (pos_ >= in_.size()) return fail_eof("EOF while parsing a value");
        if (!digit_at(pos_)) return fail_at_next("invalid number");
        while (digit_at(pos_)) ++pos_;
    }
    return true;
}

bool JsonReader::skip_value() {
    // One byte per open bracket, in a buffer the reader keeps for the whole pass; no recursion,
    // so any depth is skipped, and no nesting budget is spent: the budget bounds the recursion of
    // the readers that build values, and a skipped value builds nothing. The version probe skips
    // a whole document, and a member this build does not know may nest as deep as its writer
    // liked. The part file loader and the evaluator's part reader are this one reader, so both
    // skip alike.
    //
    // The syntax errors here are the skipper's own words: a comma before "]" reads "expected
    // value", one before "}" "key must be a string", not "trailing comma". The version probe of a
    // part or assembly file skips the document before the document is read, so these are the
    // words a user sees for such a fault anywhere inside one.
    std::string& stack = skip_stack_;
    // Clearing is needed because a failed skip returns with brackets still on the stack. For
    // [1,{"a":2}] the stack goes "[", "[{", "[" and then empty, which ends the skip.
    stack.clear();
    while (true) {
        // A value is due.
        int c = peek_skip_ws();
        if (c < 0) return fail_eof("EOF while parsing a value");
        bool scalar_done = true;
        switch (c) {
            case '"':
                if (!skip_string()) return false;
                break;
            case 't':
                ++pos_;
                if (!expect_ident("rue")) return false;
                break;
            case 'f':
                ++pos_;
                if (!expect_ident("alse")) return false;
                break;
            case 'n':
                ++pos_;
                if (!expect_ident("ull")) return false;
                break;
            case '[': {
                ++pos_;
                int n = peek_skip_ws();
                // An empty container is a finished value and is never pushed; otherwise the peeked
                // byte stays unconsumed for the next turn of the loop.
                if (n == ']') {
                    ++pos_;
                } else if (n < 0) {
                    return fail_eof("EOF while parsing a list");
                } else {
                    stack.push_back('[');
                    scalar_done = false;
                }
                break;
            }
            case '{': {
                ++pos_;
                int n = peek_skip_ws();
                if (n == '}') {
                    ++pos_;
                } else if (n < 0) {
                    return fail_eof("EOF while parsing an object");
                } else {
                    if (n != '"') return fail_at_next("key must be a string");
                    // Key and colon are consumed before the push, so the top of the loop can
                    // expect a value whether it is inside a list or an object.
                    if (!skip_string() || !expect_colon()) return false;
                    stack.push_back('{');
                    scalar_done = false;
                }
                break;
            }
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    if (!skip_number()) return false;
                } else {
                    return fail_at_next("expected value");
                }
        }
        // A container just opened still owes its first value, so closing brackets are not looked
        // for yet.
        if (!scalar_done) continue;
        // After a value: close containers or step to the next element or member.
        bool need_value = false;
        // One value may end several containers, as the 1 in "[[1]]" does, so this runs until a
        // comma calls for another value or nothing is open.
        while (!stack.empty() && !need_value) {
            int n = peek_skip_ws();
            if (stack.back() == '[') {
                if (n < 0) return fail_eof("EOF while parsing a list");
                if (n == ']') {
                    ++pos_;
                    stack.pop_back();
                } else if (n == ',') {
                    ++pos_;
                    need_value = true;
                } else {
                    return fail_at_next("expected `,` or `]`");
                }
            } else {
                if (n < 0) return fail_eof("EOF while parsing an object");
                if (n == '}') {
                    ++pos_;
                    stack.pop_back();
                } else if (n == ',') {
                    ++pos_;
                    int k = peek_skip_ws();
                    if (k < 0) return fail_eof("EOF while parsing a value");
                    if (k != '"') return fail_at_next("key must be a string");
                    if (!skip_string() || !expect_colon()) return false;
                    need_value = true;
                } else {
                    return fail_at_next("expected `,` or `}`");
                }
            }
        }
        // With nothing open the value is complete, and pos_ stands right behind its last byte.
        if (stack.empty()) return true;
    }
}

// The position is fixed at once, so it reflects how far the caller has read: just behind the
// offending value if it was consumed.
bool JsonReader::invalid_type_found(std::string_view found, std::string_view expected) {
    std::string m = "invalid type: ";
    m.append(found);
    m.append(", expected ");
    m.append(expected);
    fail_data(std::move(m));
    fix_position();
    return false;
}

bool JsonReader::invalid_value_found(std::string_view found, std::string_view expected) {
    std::string m = "invalid value: ";
    m.append(found);
    m.append(", expected ");
    m.append(expected);
    fail_data(std::move(m));
    fix_position();
    return false;
}

// Consumes a scalar to quote it in the message, as in "invalid type: integer `5`, expected a map".
// If that scalar is itself malformed, its syntax error is reported instead. Lists and objects are
// only named and stay unread. Every path returns false.
bool JsonReader::invalid_type(std::string_view expected) {
    int c = peek_skip_ws();
    if (c < 0) return fail_eof("EOF while parsing a value");
    std::string found;
    switch (c) {
        case 'n':
            ++pos_;
            if (!expect_ident("ull")) return false;
            found = "null";
            break;
        case 't':
            ++pos_;
            if (!expect_ident("rue")) return false;
            found = "boolean `true`";
            break;
        case 'f':
            ++pos_;
            if (!expect_ident("alse")) return false;
            found = "boolean `false`";
            break;
        case '"': {
            std::string_view s;
            if (!read_string(s)) return false;
            found = found_string_text(s);
            break;
        }
        case '[': found = "sequence"; break;
        case '{': found = "map"; break;
        default: {
            if (c != '-' && (c < '0' || c > '9')) return fail_at_next("expected value");
            Number n;
            if (!read_number(n)) return false;
            if (n.kind == Number::Kind::Unsigned) {
                found = "integer `" + std::to_string(n.u) + "`";
            } else if (n.kind == Number::Kind::Negative) {
                found = "integer `" + std::to_string(n.i) + "`";
            } else {
                found = "floating point `" + found_float_text(n.f) + "`";
            }
        }
    }
    return invalid_type_found(found, expected);
}

bool JsonReader::read_value(JsonValue& out) { return read_value_inner(out); }

// Recurses once per nested container, so each level must pass enter, unlike in skip_value. On
// failure out may already hold part of a value, and callers use it only after true.
bool JsonReader::read_value_inner(JsonValue& out) {
    int c = peek_skip_ws();
    if (c < 0) return fail_eof("EOF while parsing a value");
    switch (c) {
        case 'n':
            ++pos_;
            out = nullptr;
            return expect_ident("ull");
        case 't':
            ++pos_;
            out = true;
            return expect_ident("rue");
        case 'f':
            ++pos_;
            out = false;
            return expect_ident("alse");
        case '"': {
            std::string_view s;
            if (!read_string(s)) return false;
            out = std::string(s);
            return true;
        }
        case '[': {
            // Called before the bracket is consumed. Once it succeeds, leave runs exactly once,
            // after the loop, whether or not the elements were read without error.
            if (!enter()) return false;
            ++pos_;
            out = JsonValue::array();
            bool first = true, has = false;
            bool ok = true;
            // The loop ends in two ways: has turned false with ok still true, which is the closing
            // bracket, or ok turned false through the list syntax or an element.
            while (ok && (ok = seq_has_next(first, has)) && has) {
                JsonValue element;
                if ((ok = read_value_inner(element))) out.push_back(std::move(element));
            }
            leave();
            if (!ok) {
                end_after_failure(']');
                return false;
            }
            return end_seq();
        }
        case '{': {
            if (!enter()) return false;
            ++pos_;
            out = JsonValue::object();
            bool first = true, has = false;
            bool ok = true;
            while (ok && (ok = map_has_next_key(first, has)) && has) {
                std::string_view k;
                if (!(ok = read_string(k))) break;
                // Copied before the value is read, because a string inside the value may overwrite
                // scratch_, where k can point.
                std::string key(k);
                if (!(ok = expect_colon())) break;
                JsonValue v;
                // Assigning through the key means a repeated key keeps its last value:
                // {"a":1,"a":2} yields 2.
                if ((ok = read_value_inner(v))) out[key] = std::move(v);
            }
            leave();
            if (!ok) {
                end_after_failure('}');
                return false;
            }
            return end_map();
        }
        default: {
            if (c != '-' && (c < '0' || c > '9')) return fail_at_next("expected value");
            Number n;
            if (!read_number(n)) return false;
            // The three kinds stay apart in the tree: 1 is stored unsigned, -1 signed and 1.0 as a
            // double.
            if (n.kind == Number::Kind::Unsigned) out = n.u;
            else if (n.kind == Number::Kind::Negative) out = n.i;
            else out = n.f;
            return true;
        }
    }
}

// Call after the root value. The error names the first leftover byte, so "1 2" fails at column 3.
bool expect_end(JsonReader& r) {
    if (r.peek_skip_ws() >= 0) return r.fail_at_next("trailing characters");
    return true;
}

namespace {

// Shared body of the three entry points below: bytes turns on the UTF-8 check of strings, and
// object_only demands an object at the root.
std::expected<JsonValue, JsonReadError> parse_generic(std::string_view text, bool bytes, bool object_only) {
    JsonReader r(text, bytes);
    JsonValue v;
    bool ok;
    if (object_only && r.peek_skip_ws() != '{') {
        // Always false, so ok carries the failure on. An empty text lands here too and is reported
        // as an unexpected end.
        ok = r.invalid_type("a map");
    } else {
        ok = r.read_value(v);
    }
    if (ok) ok = expect_end(r);
    if (!ok) {
        r.fix_position();
        return std::unexpected(r.take_error());
    }
    return v;
}

}  // namespace

// Strings are taken as they are, so the caller vouches for valid UTF-8; parse_json_value_bytes is
// the choice for input of unknown encoding.
std::expected<JsonValue, JsonReadError> parse_json_value(std::string_view text) {
    return parse_generic(text, false, false);
}
std::expected<JsonValue, JsonReadError> parse_json_value_bytes(std::string_view bytes) {
    return parse_generic(bytes, true, false);
}
std::expected<JsonValue, JsonReadError> parse_json_object(std::string_view text) {
    return parse_generic(text, false, true);
}

}  // namespace cad::json
