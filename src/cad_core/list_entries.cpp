/*
 * Splits one typed line into values in a single pass. Both parsers cut the text into views of the
 * caller's characters, skip empty pieces and copy the results out. The number parser stops at the
 * first bad piece and names it; the cell parser fails only when no cell is left after trimming.
 */
#include "cad_core/list_entries.h"

#include <fmt/format.h>

#include "cad_core/unicode.h"

namespace cad {

namespace {

std::optional<std::uint32_t> instance_number(std::string_view piece) {
    // Only one sign is dropped: "+5" gives 5, while "+" and "++5" are refused.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit arithmetic cannot overflow however long the piece is.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::expected<std::vector<std::uint32_t>, std::string> parse_instance_numbers(std::string_view text) {
    std::vector<std::uint32_t> numbers;
    std::size_t pos = 0;
    std::size_t piece_start = 0;
    const auto take = [&](std::size_t piece_end) -> bool {
        const std::string_view piece = text.substr(piece_start, piece_end - piece_start);
        if (piece.empty()) return true;
        const auto n = instance_number(piece);
        if (!n) return false;
        numbers.push_back(*n);
        return true;
    };
    while (pos < text.size()) {
        // Decoding moves pos past the character, so its start is kept as the end of the piece
        // before it.
        const std::size_t at = pos;
        const auto c = decode_utf8(text, pos);
        if (c && (*c == U',' || is_unicode_whitespace(*c))) {
            if (!take(at))
                return std::unexpected(
                    fmt::format("'{}' is not an instance number", text.substr(piece_start, at - piece_start)));
            piece_start = pos;
        }
    }
    // No separator follows the last piece, so it is taken here; in "2 4,,7" this adds the 7.
    if (!take(text.size()))
        return std::unexpected(fmt::format("'{}' is not an instance number", text.substr(piece_start)));
    return numbers;
}

std::optional<std::string_view> next_frame_cell(std::string_view& rest) {
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        const std::string_view piece = rest.substr(0, bar);
        // Without the npos case, npos + 1 would wrap to 0 and the last piece would be returned
        // again without end.
        rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
        const std::string_view cell = trim_unicode_whitespace(piece);
        if (!cell.empty()) return cell;
    }
    return std::nullopt;
}

std::expected<std::vector<std::string>, std::string> parse_feature_control_frame(std::string_view text) {
    std::vector<std::string> cells;
    while (const auto cell = next_frame_cell(text)) cells.emplace_back(*cell);
    if (cells.empty())
        return std::unexpected(std::string("Feature control frame: enter one or more cells separated by |"));
    return cells;
}

}  // namespace cad
