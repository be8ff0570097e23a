#include "json/value_count.h"

namespace cad::json {

std::uint64_t json_value_count_bound(std::string_view text) {
    std::uint64_t count = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == ',' || c == '[' || c == '{') {
            ++count;
        } else if (c == '"') {
            // To the closing quote: a backslash takes the byte after it along.
            while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
            at += 1;
        }
    }
    return count;
}

}  // namespace cad::json
