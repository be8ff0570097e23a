#pragma once
// Regular-expression matches for tests (ECMAScript grammar, as std::regex). The matching is
// compiled once, in regex_match.cpp: a unit that instantiates <regex> itself pays about five
// seconds of compile for it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cad::test {

// Whether the whole of `text` matches `pattern` (std::regex_match).
bool regex_matches(const std::string& text, const std::string& pattern);

// The whole match and then each group (an unmatched group as an empty text) when the whole of
// `text` matches `pattern`; nothing otherwise.
std::optional<std::vector<std::string>> regex_groups(const std::string& text, const std::string& pattern);

// Whether `pattern` matches somewhere in `text` (std::regex_search).
bool regex_found(const std::string& text, const std::string& pattern);

// The first match of `pattern` in `text` and then its groups, as regex_groups; nothing when
// there is none.
std::optional<std::vector<std::string>> regex_search_groups(const std::string& text, const std::string& pattern);

// `text` with every match of `pattern` (or only the first) replaced by `format`, which may name
// groups as $1 (std::regex_replace).
std::string regex_replaced(const std::string& text, const std::string& pattern, const std::string& format,
                           bool first_only = false);

struct RegexMatch {
    std::size_t position = 0;
    std::size_t length = 0;
    std::vector<std::string> groups;  // the whole match first
};

// Every match of `pattern` in `text`, in order (std::sregex_iterator); with `multiline`, ^ and $
// also match at line breaks.
std::vector<RegexMatch> regex_all(const std::string& text, const std::string& pattern, bool multiline = false);

}  // namespace cad::test
