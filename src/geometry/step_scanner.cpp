// The STEP scanner (step_scanner.h): the tokenizer, the readings of numbers and parameters, and
// the scan of a DATA section into instances.
#include "geometry/step_scanner.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace cad {

namespace {

// ---------------------------------------------------------------------------------------------
// Characters.

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only `a` is folded to lower case, so `b` must already be lower case: "INF" matches "inf", but
// nothing would match "Inf".
bool equals_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers in words.

// Digits only, an optional leading "+", no overflow.
std::optional<std::uint32_t> parse_instance_number(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    // A lone "+" ends up empty here and is refused; a "-" fails the digit test below.
    if (word.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : word) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps value below 2^32 before the next multiplication, so the
        // 64-bit sum cannot wrap however long the word is. 4294967295 is accepted, 4294967296 is
        // not.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Reads a whole word as a signed 64-bit integer, or gives none. parse_step_param then tries
// parse_real, so "12." and an integer too large for 64 bits, such as 9223372036854775808, become
// reals.
std::optional<std::int64_t> parse_integer(std::string_view word) {
    bool negative = false;
    if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
        negative = word.front() == '-';
        word.remove_prefix(1);
    }
    if (word.empty()) return std::nullopt;
    for (char c : word)
        if (!is_digit(c)) return std::nullopt;
    // Parse the magnitude as unsigned so that the most negative value fits.
    std::uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude);
    if (ec != std::errc() || ptr != word.data() + word.size()) return std::nullopt;
    constexpr std::uint64_t max_positive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > max_positive) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > max_positive + 1) return std::nullopt;
    // The magnitude 9223372036854775808 has no positive int64_t counterpart to negate, so the
    // minimum is returned directly.
    if (magnitude == max_positive + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

// A decimal number: optional sign, digits with an optional fraction or a fraction alone ("1." and
// ".5"), optional exponent; or inf, infinity, nan in any case. Out-of-range magnitudes become an
// infinity or zero, as a correctly rounded reading would give.
std::optional<double> parse_real(std::string_view word) {
    bool negative = false;
    std::string_view body = word;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (equals_ignore_case(body, "inf") || equals_ignore_case(body, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (equals_ignore_case(body, "nan"))
        return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();

    // The word is checked by hand before from_chars sees it, which fixes the accepted grammar and
    // leaves the digit counts and the exponent at hand for the out-of-range case.
    std::size_t i = 0;
    const std::size_t n = body.size();
    std::size_t int_digits = 0;
    while (i < n && is_digit(body[i])) ++i, ++int_digits;
    std::size_t frac_digits = 0;
    if (i < n && body[i] == '.') {
        ++i;
        while (i < n && is_digit(body[i])) ++i, ++frac_digits;
    }
    // At least one digit is needed on either side of the point: ".", "+" and ".E5" are refused.
    if (int_digits == 0 && frac_digits == 0) return std::nullopt;
    const std::size_t mantissa_end = i;
    std::int64_t exponent = 0;
    if (i < n && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < n && (body[i] == '+' || body[i] == '-')) {
            exp_negative = body[i] == '-';
            ++i;
        }
        if (i == n) return std::nullopt;
        for (; i < n; ++i) {
            if (!is_digit(body[i])) return std::nullopt;
            // The exponent stops growing once it reaches 1'000'000'000, so it stays below 10^10
            // and cannot overflow, while the remaining characters are still checked to be digits.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
        }
        if (exp_negative) exponent = -exponent;
    }
    // Past this test the word is a complete decimal number with at least one digit, so
    // word.front() below is valid and "1.5mm" has been refused.
    if (i != n) return std::nullopt;

    // from_chars takes no leading "+", and reads in the C locale whatever the process's locale.
    const char* first = word.front() == '+' ? word.data() + 1 : word.data();
    const char* last = word.data() + word.size();
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc() && ptr == last) return value;
    if (ec != std::errc::result_out_of_range) return std::nullopt;

    // Out of range: the order of magnitude decides between overflow and underflow.
    std::string_view mantissa = body.substr(0, mantissa_end);
    std::int64_t position = 0;  // decimal order of the first non-zero digit
    bool found = false;
    // The first digit of "123.4" has order 2, as three digits stand before the point. With no
    // integer digits the count starts at -1, the order of the first fraction digit.
    std::int64_t order_of_digit = static_cast<std::int64_t>(int_digits) - 1;
    for (char c : mantissa) {
        if (c == '.') continue;
        if (c != '0') {
            position = order_of_digit;
            found = true;
            break;
        }
        // Zeros are stepped over, each lowering the order by one: for "0.05" it goes 0, -1, -2,
        // and position becomes -2 at the "5".
        --order_of_digit;
    }
    // Only values already known to be out of range get here, so the sign of the sum is enough:
    // "1E400" gives 0 + 400 and infinity, "0.001E-400" gives -3 - 400 and zero. The negation below
    // keeps the sign even on a zero.
    const double magnitude = (found && position + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------------------------
// Parameter lists.

// tokens[pos] is an OpenParen: parses the elements at `item_depth` up to the matching CloseParen
// and leaves pos after it. An empty list and a trailing comma are accepted.
bool parse_param_list(std::span<const StepToken> tokens, std::size_t& pos, int item_depth,
                      std::vector<StepParam>& out) {
    // Counting the elements first spares the vector its growth steps, the scanner's largest cost.
    std::size_t commas = 0;
    // Nesting 1 is the list's own level, so commas of inner lists do not count: "(1,(2,3),4)" has
    // two commas and gets room for three elements. Without a matching parenthesis the count runs
    // to the last token, and the parse below returns false.
    int nesting = 0;
    for (std::size_t j = pos; j < tokens.size(); ++j) {
        const StepTokenKind kind = tokens[j].kind;
        if (kind == StepTokenKind::OpenParen) {
            ++nesting;
        } else if (kind == StepTokenKind::CloseParen) {
            if (--nesting == 0) break;
        } else if (kind == StepTokenKind::Comma && nesting == 1) {
            ++commas;
        }
    }
    out.reserve(out.size() + commas + 1);
    ++pos;  // the OpenParen
    while (true) {
        if (pos >= tokens.size()) return false;
        // This accepts both "()" and the end of "(1,)", since the loop comes back here after a
        // comma. "(,1)" and "(1,,2)" fail instead, because parse_step_param refuses a comma as a
        // value.
        if (tokens[pos].kind == StepTokenKind::CloseParen) {
            ++pos;
            return true;
        }
        auto param = parse_step_param(tokens, pos, item_depth);
        // On failure, pos and the elements already in `out` are left as they are; the callers in
        // this file give up the whole result.
        if (!param) return false;
        out.push_back(std::move(*param));
        if (pos >= tokens.size()) return false;
        if (tokens[pos].kind == StepTokenKind::Comma) {
            ++pos;
            continue;
        }
        if (tokens[pos].kind == StepTokenKind::CloseParen) {
            ++pos;
            return true;
        }
        return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tokens.

std::optional<StepToken> StepTokenizer::next() {
    // Tokens hold views into body_, so the text behind it must outlive them. Once stopped_ is set,
    // each further call returns none.
    const std::size_t n = body_.size();
    while (!stopped_ && pos_ < n) {
        const char c = body_[pos_];
        if (is_step_space(c)) {
            ++pos_;
            continue;
        }
        if (c == '/' && pos_ + 1 < n && body_[pos_ + 1] == '*') {
            const std::size_t close = body_.find("*/", pos_ + 2);
            if (close == std::string_view::npos) break;
            pos_ = close + 2;
            continue;
        }
        StepToken token;
        // Offsets count from the start of body_, not of the file; scan_step_data_section adds
        // data_start to them.
        token.offset = pos_;
        token.length = 1;
        switch (c) {
            case '#': token.kind = StepTokenKind::Hash; break;
            case '=': token.kind = StepTokenKind::Equals; break;
            case '(': token.kind = StepTokenKind::OpenParen; break;
            case ')': token.kind = StepTokenKind::CloseParen; break;
            case ',': token.kind = StepTokenKind::Comma; break;
            case ';': token.kind = StepTokenKind::Semicolon; break;
            case '\'': {
                token.kind = StepTokenKind::Text;
                std::size_t i = pos_ + 1;
                while (true) {
                    const std::size_t quote = body_.find('\'', i);
                    if (quote == std::string_view::npos) {
                        // A string open at the end of the body: tokens end here.
                        stopped_ = true;
                        return std::nullopt;
                    }
                    // Two quotes in a row stand for one inside the string, so the search goes on
                    // after the pair. The pair stays in chars and is reduced only by
                    // StepToken::text().
                    if (quote + 1 < n && body_[quote + 1] == '\'') {
                        i = quote + 2;
                        continue;
                    }
                    token.chars = body_.substr(pos_ + 1, quote - pos_ - 1);
                    // length counts both enclosing quotes while chars leaves them out: 'ab' has
                    // length 4 and two chars.
                    token.length = quote + 1 - pos_;
                    pos_ = quote + 1;
                    return token;
                }
            }
            // Any other character starts a word, even a lone "/" or ".", and is taken without a
            // test, so each call moves forward by at least one character.
            default: {
                token.kind = StepTokenKind::Word;
                std::size_t i = pos_ + 1;
                while (i < n) {
                    const char w = body_[i];
                    // The cast keeps bytes above 127 from becoming negative indices where char is
                    // signed.
                    if (kStepWordStops[static_cast<unsigned char>(w)]) break;
                    if (w == '/' && i + 1 < n && body_[i + 1] == '*') break;
                    ++i;
                }
                token.length = i - pos_;
                token.chars = body_.substr(pos_, i - pos_);
                pos_ = i;
                return token;
            }
        }
        ++pos_;
        return token;
    }
    stopped_ = true;
    return std::nullopt;
}

// Returns the string's content with each doubled quote made single, so the raw it''s becomes it's.
// The copy is made on request, which lets the tokenizer work without allocating for strings.
std::string StepToken::text() const {
    std::string content;
    content.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        content.push_back(chars[i]);
        // Skipping the second quote of a pair keeps it from starting another pair: four quotes in
        // a row give two.
        if (chars[i] == '\'' && i + 1 < chars.size() && chars[i + 1] == '\'') ++i;
    }
    return content;
}

// ---------------------------------------------------------------------------------------------
// Parameters.

std::optional<StepParam> parse_step_param(std::span<const StepToken> tokens, std::size_t& pos, int depth) {
    // Every nested list or typed value comes back through here with depth one higher, so this test
    // bounds the recursion. The elements of an instance's own list have depth 0.
    if (depth > kStepMaxParamDepth) return std::nullopt;
    if (pos >= tokens.size()) return std::nullopt;
    const StepToken& token = tokens[pos];
    switch (token.kind) {
        case StepTokenKind::Hash: {
            // "#" and its number are separate tokens, so blanks or a comment may stand between
            // them.
            if (pos + 1 >= tokens.size() || tokens[pos + 1].kind != StepTokenKind::Word) return std::nullopt;
            auto id = parse_instance_number(tokens[pos + 1].chars);
            if (!id) return std::nullopt;
            pos += 2;
            return StepParam{StepRef{*id}};
        }
        case StepTokenKind::OpenParen: {
            StepList list;
            if (!parse_param_list(tokens, pos, depth + 1, list.items)) return std::nullopt;
            return StepParam{std::move(list)};
        }
        case StepTokenKind::Text: ++pos; return StepParam{StepText{token.text()}};
        case StepTokenKind::Word: {
            const std::string_view word = token.chars;
            // A word directly followed by a list is a typed value: in LENGTH_MEASURE(2.5) pos
            // moves on to the parenthesis, where parse_param_list expects it. This test must
            // precede the plain readings of the word.
            if (pos + 1 < tokens.size() && tokens[pos + 1].kind == StepTokenKind::OpenParen) {
                StepTyped typed{std::string(word), {}};
                ++pos;
                if (!parse_param_list(tokens, pos, depth + 1, typed.params)) return std::nullopt;
                return StepParam{std::move(typed)};
            }
            ++pos;
            // The size test keeps a single "." from counting as both dots, which would make the
            // length passed to substr wrap. ".T." gives "T", while ".5" has no closing dot and
            // goes on to the numbers.
            if (word.size() >= 2 && word.front() == '.' && word.back() == '.')
                return StepParam{StepEnum{std::string(word.substr(1, word.size() - 2))}};
            // Integers come first because parse_real would accept "5" as well; "5." fails here and
            // becomes a real. Whatever is neither, such as "$" or "*", is kept as raw text.
            if (auto integer = parse_integer(word)) return StepParam{StepInteger{*integer}};
            if (auto real = parse_real(word)) return StepParam{StepReal{*real}};
            return StepParam{StepRaw{std::string(word)}};
        }
        case StepTokenKind::Equals:
        case StepTokenKind::CloseParen:
        case StepTokenKind::Comma:
        case StepTokenKind::Semicolon: return std::nullopt;
    }
    return std::nullopt;
}

// Collects only the references standing directly in the list, in order and with duplicates; those
// inside nested lists or typed values are left to collect_param_refs.
std::vector<std::uint32_t> list_refs(std::span<const StepParam> params) {
    std::vector<std::uint32_t> ids;
    for (const StepParam& p : params)
        if (const auto* r = p.get<StepRef>()) ids.push_back(r->id);
    return ids;
}

// Appends to `out` without clearing it, depth first, so references keep their written order and
// repeats remain.
void collect_param_refs(const StepParam& param, std::vector<std::uint32_t>& out) {
    if (const auto* r = param.get<StepRef>()) {
        out.push_back(r->id);
    } else if (const auto* list = param.get<StepList>()) {
        for (const StepParam& p : list->items) collect_param_refs(p, out);
    } else if (const auto* typed = param.get<StepTyped>()) {
        for (const StepParam& p : typed->params) collect_param_refs(p, out);
    }
}

// ---------------------------------------------------------------------------------------------
// The scanner.

std::optional<StepDataSection> scan_step_data_section(std::string text) {
    const std::string_view all = text;
    // The section runs from the first "DATA;" to the last "ENDSEC;". Where a file has several DATA
    // sections, the keywords between them fall inside body and are passed over by the loop below.
    const std::size_t data_end = all.rfind("ENDSEC;");
    if (data_end == std::string_view::npos) return std::nullopt;
    const std::size_t data_keyword = all.substr(0, data_end).find("DATA;");
    if (data_keyword == std::string_view::npos) return std::nullopt;
    const std::size_t data_start = data_keyword + 5;
    const std::string_view body = all.substr(data_start, data_end - data_start);

    std::vector<StepEntity> entities;
    // Typical files hold one instance per 40 to 60 bytes; the bound keeps a file of a few huge
    // instances from reserving far more than it needs.
    entities.reserve(std::min<std::size_t>(body.size() / 48 + 1, std::size_t{1} << 20));
    StepTokenizer tokenizer(body);
    // The tokens of one instance's parameter list, reused from instance to instance.
    std::vector<StepToken> params;

    while (auto token = tokenizer.next()) {
        if (token->kind != StepTokenKind::Hash) continue;  // anything between instances is passed over
        StepEntity entity;
        // start and end are offsets into the whole text, so that they stay usable with
        // section.text.
        entity.start = data_start + token->offset;

        auto number = tokenizer.next();
        if (!number || number->kind != StepTokenKind::Word) return std::nullopt;
        auto id = parse_instance_number(number->chars);
        if (!id) return std::nullopt;
        entity.id = *id;
        auto equals = tokenizer.next();
        if (!equals || equals->kind != StepTokenKind::Equals) return std::nullopt;

        auto head = tokenizer.next();
        if (!head) return std::nullopt;
        if (head->kind == StepTokenKind::Word) {
            entity.name = std::string(head->chars);
            // The parameter list runs to the first ";" (a ";" can stand only at the end of an
            // instance, so one inside the list is an error the parse reports).
            params.clear();
            bool terminated = false;
            while (auto t = tokenizer.next()) {
                const bool semicolon = t->kind == StepTokenKind::Semicolon;
                params.push_back(std::move(*t));
                if (semicolon) {
                    terminated = true;
                    break;
                }
            }
            // A terminated list holds at least the ";", so params.front() is evaluated only when
            // there is an element.
            if (!terminated || params.front().kind != StepTokenKind::OpenParen) return std::nullopt;
            std::size_t pos = 0;
            if (!parse_param_list(params, pos, 0, entity.params)) return std::nullopt;
            // The last token is the ";", and pos must have stopped on it. "#1=A(2);" leaves four
            // tokens and pos 3, which fits; "#1=A(2)3;" leaves five and is refused.
            if (pos != params.size() - 1) return std::nullopt;  // something between ")" and ";"
            entity.end = data_start + params.back().offset + 1;
        } else if (head->kind == StepTokenKind::OpenParen) {
            // A complex instance: its parts are not needed, only its number and extent.
            entity.name = std::string(kStepCompositeName);
            // The opening parenthesis has already been read as head, hence the start at 1.
            // Parentheses within strings belong to Text tokens and do not disturb the count.
            int depth = 1;
            while (depth > 0) {
                auto t = tokenizer.next();
                if (!t) return std::nullopt;
                if (t->kind == StepTokenKind::OpenParen) ++depth;
                else if (t->kind == StepTokenKind::CloseParen) --depth;
            }
            auto semicolon = tokenizer.next();
            if (!semicolon || semicolon->kind != StepTokenKind::Semicolon) return std::nullopt;
            entity.end = data_start + semicolon->offset + 1;
        } else {
            return std::nullopt;
        }
        entities.push_back(std::move(entity));
    }

    StepDataSection section;
    section.entities = std::move(entities);
    // `all`, `body` and the tokens are views of text and may dangle once it is moved, so nothing
    // after this may use them. The offsets remain valid because the characters do not change.
    section.text = std::move(text);
    section.data_start = data_start;
    section.data_end = data_end;
    return section;
}

}  // namespace cad
