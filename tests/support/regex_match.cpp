/*
 * Wraps the standard regex calls and copies what they find into plain strings. Each call compiles
 * its pattern afresh, so a malformed pattern throws std::regex_error from the call itself.
 */
#include "support/regex_match.h"

#include <regex>

namespace cad::test {
namespace {

// The copies matter because an smatch holds iterators into the searched text. Pattern (a)|(b) on
// "b" gives "b", "" and "b".
std::vector<std::string> groups_of(const std::smatch& m) {
    std::vector<std::string> groups;
    groups.reserve(m.size());
    for (const auto& group : m) groups.push_back(group.str());
    return groups;
}

}  // namespace

bool regex_matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

std::optional<std::vector<std::string>> regex_groups(const std::string& text, const std::string& pattern) {
    std::smatch m;
    // The expression can be a temporary, as the match results refer to the text and not to it.
    if (!std::regex_match(text, m, std::regex(pattern))) return std::nullopt;
    return groups_of(m);
}

bool regex_found(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

std::optional<std::vector<std::string>> regex_search_groups(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return std::nullopt;
    return groups_of(m);
}

std::string regex_replaced(const std::string& text, const std::string& pattern, const std::string& format,
                           bool first_only) {
    // Replacing a by b turns "aa" into "bb", or into "ba" with first_only.
    return std::regex_replace(
        text, std::regex(pattern), format,
        first_only ? std::regex_constants::format_first_only : std::regex_constants::format_default);
}

std::vector<RegexMatch> regex_all(const std::string& text, const std::string& pattern, bool multiline) {
    // The iterator keeps a pointer to the expression, so it needs a named object that outlives the
    // loop.
    const std::regex re(pattern, multiline ? std::regex::ECMAScript | std::regex::multiline : std::regex::ECMAScript);
    std::vector<RegexMatch> out;
    // Empty matches are listed too: a* on "b" gives length 0 at positions 0 and 1.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(
            {static_cast<std::size_t>(it->position()), static_cast<std::size_t>(it->length()), groups_of(*it)});
    return out;
}

}  // namespace cad::test
