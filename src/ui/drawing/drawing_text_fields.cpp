/*
 * Parses and words the text entries of drawing tools, returning refusals as messages ready to
 * show.
 */
#include "ui/drawing/drawing_text_fields.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "ui/kit/length_entry.h"

namespace cad::ui {

std::expected<std::vector<std::string>, std::string> parse_frame_cells(std::string_view text) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further bar this is the text's end, so start becomes size + 1 and the loop
        // stops. "A| |B" gives A and B, since blank cells are dropped.
        const std::size_t bar = std::min(text.find('|', start), text.size());
        const std::string_view cell = trim_unicode_whitespace(text.substr(start, bar - start));
        if (!cell.empty()) cells.emplace_back(cell);
        start = bar + 1;
    }
    if (cells.empty()) return std::unexpected("Feature control frame: enter one or more cells separated by |");
    return cells;
}

std::expected<std::optional<double>, std::string> parse_optional_number(std::string_view label, std::string_view text) {
    const std::string_view trimmed = trim_unicode_whitespace(text);
    // Blank input succeeds with no number, which callers can tell apart from the error for
    // unreadable, infinite or NaN input.
    if (trimmed.empty()) return std::optional<double>{};
    const auto value = parse_decimal_number(trimmed);
    if (!value || !std::isfinite(*value)) return std::unexpected(fmt::format("{} must be a finite number", label));
    return value;
}

std::string_view precision_suffix(bool has_decimals) { return has_decimals ? " decimals" : " decimals (whole number)"; }

}  // namespace cad::ui
