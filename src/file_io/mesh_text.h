#pragma once
// Line and token steps shared by the text mesh readers.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace cad::mesh_text {

// Calls `line(number, text)` for each line: split at line feeds, a carriage return before the
// line feed dropped, numbered from 1. Stops at the first false.
template <class F>
bool for_each_line(std::string_view text, F&& line) {
    std::size_t number = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = text.find('\n', pos);
        const bool last = end == std::string_view::npos;
        std::string_view l = text.substr(pos, last ? std::string_view::npos : end - pos);
        if (!last && !l.empty() && l.back() == '\r') l.remove_suffix(1);
        ++number;
        if (!line(number, l)) return false;
        if (last) break;
        pos = end + 1;
    }
    return true;
}

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// White-space separated tokens, taken one at a time so that a line of millions of tokens
// costs nothing beyond the ones a reader looks at.
class Tokens {
public:
    explicit Tokens(std::string_view line) : line_(line) {}
    std::optional<std::string_view> next() {
        while (pos_ < line_.size() && is_space(line_[pos_])) ++pos_;
        if (pos_ == line_.size()) return std::nullopt;
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !is_space(line_[pos_])) ++pos_;
        return line_.substr(start, pos_ - start);
    }

private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

// The first `limit` tokens at most, into `out` (cleared first).
inline void split_tokens(std::string_view line, std::vector<std::string_view>& out, std::size_t limit) {
    out.clear();
    Tokens tokens(line);
    while (out.size() < limit) {
        auto token = tokens.next();
        if (!token) break;
        out.push_back(*token);
    }
}

// A whole token as a number; a leading "+" is allowed. Nothing else may follow.
template <class T>
std::optional<T> parse_float(std::string_view token) {
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
        if (!token.empty() && (token.front() == '-' || token.front() == '+')) return std::nullopt;
    }
    if (token.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

}  // namespace cad::mesh_text
