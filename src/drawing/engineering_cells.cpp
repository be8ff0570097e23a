/*
 * Fits text into the boxes of an engineering sheet, estimating its width as characters times
 * height times kBlockCharWidth. fit_cell_text shrinks a text and may break it onto two lines;
 * wrap_title_region_text keeps the height and wraps up to a line limit. labeled_cell reaches the
 * first through place_fitted_text, while bottom_box calls it directly. Text that cannot be made to
 * fit comes back as an error and is not cut short.
 */
#include "drawing/engineering_cells.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "cad_core/unicode.h"
#include "drawing/drawing_geometry.h"

namespace cad {

namespace {

CadError does_not_fit(std::string_view name) {
    return CadError::other(fmt::format("engineering sheet: {} does not fit its fixed cell", name));
}

// Characters per line at height v; a double so that huge or infinite counts compare safely.
double chars_per_line(double width, double v) { return std::max(std::floor(width / (kBlockCharWidth * v)), 0.0); }

}  // namespace

void push_text(Layer& layer, double x, double y, std::string value, double height, TextRole role) {
    push_entity(layer, drawing_entity::Text{Point2{x, y}, std::move(value), height, 0.0, role});
}

namespace {

// The words greedily on lines of at most `cpl` characters; none when a word alone is longer.
std::optional<std::vector<std::string>> wrap_words(std::string_view text, double cpl) {
    std::vector<std::string> lines;
    double current = 0;
    for (std::string_view word : unicode_words(text)) {
        const auto n = static_cast<double>(text_char_count(word));
        if (n > cpl) return std::nullopt;
        // The 1 is the joining space. With cpl = 10, words of 4 and 5 share a line (4 + 1 + 5 =
        // 10) and a following word of 3 opens the next.
        if (!lines.empty() && current + 1 + n <= cpl) {
            lines.back() += ' ';
            lines.back() += word;
            current += 1 + n;
        } else {
            lines.emplace_back(word);
            current = n;
        }
    }
    return lines;
}

}  // namespace

std::expected<FittedText, CadError> fit_cell_text(std::string_view text, double width, double max_height,
                                                  std::size_t max_lines, std::string_view name) {
    const auto n = static_cast<double>(text_char_count(text));
    // For a usable width, empty text returns here, so n is at least 1 in the division below.
    if (chars_per_line(width, max_height) >= n) return FittedText{{std::string(text)}, max_height};

    const double floor_height = std::min(max_height, 1.8);
    // The height at which n characters just fill the width, rounded down to hundredths so that the
    // text does not grow past it: 2.058 becomes 2.05.
    const double m = std::floor(width / (kBlockCharWidth * n) * 100) / 100;
    const bool one_line_fits = chars_per_line(width, m) >= n;
    if (max_lines <= 1) {
        if (m >= floor_height && one_line_fits) return FittedText{{std::string(text)}, m};
        return std::unexpected(does_not_fit(name));
    }
    // One slightly smaller line is preferred to two. With a maximum of 3.5 a single line is kept
    // down to 2.975; below that, wrapping starts again from full height.
    if (m >= std::max(0.85 * max_height, floor_height) && one_line_fits) return FittedText{{std::string(text)}, m};
    // Counted in tenths so that the heights tried are 3.5, 3.4, ... and not sums of rounded steps.
    const double top_tenths = std::floor(10 * max_height);
    // For 3.5 this tries 3.5, 3.4 and so on down to 1.8 and takes the first height that needs two
    // lines or fewer. The 1e-9 keeps the floor height itself among them. Two is the limit even if
    // max_lines is larger.
    for (double k = 0;; ++k) {
        const double v = (top_tenths - k) / 10;
        if (!(v >= floor_height - 1e-9)) break;
        auto lines = wrap_words(text, chars_per_line(width, v));
        if (lines && lines->size() <= 2) return FittedText{std::move(*lines), v};
    }
    return std::unexpected(does_not_fit(name));
}

std::expected<void, CadError> place_fitted_text(Layer& layer, double x, double y, double width, double max_height,
                                                std::string_view text, std::string_view name, std::size_t max_lines) {
    // Comes before the test for empty text, so a cell without room is an error even with nothing
    // to write.
    if (!(std::isfinite(width) && width > 0))
        return std::unexpected(CadError::other(fmt::format("engineering sheet: {} cell has no usable width", name)));
    if (text.empty()) return {};
    auto fitted = fit_cell_text(text, width, max_height, max_lines, name);
    if (!fitted) return std::unexpected(fitted.error());
    const std::size_t k = fitted->lines.size();
    // y belongs to the last line and the others stack upwards: two lines at height 3.5 stand at y
    // + 4.9 and y.
    for (std::size_t i = 0; i < k; ++i)
        push_text(layer, x, y + static_cast<double>(k - 1 - i) * 1.4 * fitted->height, std::move(fitted->lines[i]),
                  fitted->height, TextRole::Auto);
    return {};
}

std::expected<void, CadError> labeled_cell(Layer& layer, double x, double y, double w, double h,
                                           std::string_view caption, std::string_view value, double value_height,
                                           std::size_t max_lines) {
    push_rectangle(layer, x, y, w, h);
    push_text(layer, x + 1.5, y + h - 2.5, std::string(caption), 1.6, TextRole::Label);
    // The caption doubles as the cell's name in errors. Box and caption stay in the layer when the
    // value does not fit.
    return place_fitted_text(layer, x + 1.5, y + 2, w - 3, value_height, value, caption, max_lines);
}

void approvals_header_cell(Layer& layer, double x, double w, std::string_view caption) {
    push_rectangle(layer, x, 55, w, 5);
    push_text(layer, x + 1.5, 56.6, std::string(caption), 1.8, TextRole::Label);
}

std::expected<void, CadError> bottom_box(Layer& layer, double x, double w, double h, std::string_view text,
                                         std::string_view name) {
    push_rectangle(layer, x, 10, w, h);
    // Repeats the width check of place_fitted_text, which is bypassed here because centring needs
    // the fitted height first.
    const double inner = w - 3;
    if (!(std::isfinite(inner) && inner > 0))
        return std::unexpected(CadError::other(fmt::format("engineering sheet: {} cell has no usable width", name)));
    if (text.empty()) return {};
    auto fitted = fit_cell_text(text, inner, 2.2, 1, name);
    if (!fitted) return std::unexpected(fitted.error());
    const double g = fitted->height;
    const auto n = static_cast<double>(text_char_count(fitted->lines.front()));
    // Centred by estimated width, but at least 1.5 from the left edge. In a box 8 high, text of
    // 2.2 stands at 10 + 2.9 = 12.9.
    push_text(layer, x + std::max((w - n * g * kBlockCharWidth) / 2, 1.5), 10 + (h - g) / 2,
              std::move(fitted->lines.front()), g, TextRole::Auto);
    return {};
}

std::expected<void, CadError> wrap_title_region_text(Layer& layer, std::string_view text, double x, double y,
                                                     double width, double height, std::string_view label,
                                                     std::size_t max_lines) {
    const std::string prefix = fmt::format("{}:", label);
    const double c = chars_per_line(width, height);
    if (!(c > static_cast<double>(prefix.size())))
        return std::unexpected(CadError::other("engineering sheet: title region is too narrow"));
    const auto overflow = [&] {
        return std::unexpected(
            CadError::other(fmt::format("engineering sheet: {} overflows the fixed title region", label)));
    };

    struct OutLine {
        std::string text;
        double chars = 0;
    };
    std::vector<OutLine> out{{prefix, static_cast<double>(text_char_count(prefix))}};
    // Text containing a line feed starts below the prefix with a new row per line, blank ones
    // included. Other text continues on the prefix's row.
    const bool by_lines = text.find('\n') != std::string_view::npos;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find('\n', start);
        std::string_view line = text.substr(start, feed == std::string_view::npos ? text.npos : feed - start);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        // A line feed at the very end adds no row, since start then equals the size and the loop
        // ends.
        start = feed == std::string_view::npos ? text.size() : feed + 1;

        if (by_lines) {
            if (out.size() >= max_lines) return overflow();
            out.emplace_back();
        }
        for (std::string_view word : unicode_words(line)) {
            const auto n = static_cast<double>(text_char_count(word));
            // The longest word accepted has c - 1 characters; one of exactly c is refused.
            if (n + 1 > c)
                return std::unexpected(
                    CadError::other(fmt::format("engineering sheet: {} does not fit the fixed title region", label)));
            const double g = out.back().chars;
            // A space is counted once the row holds something. With c = 20, a row of 12 takes a
            // word of 7 (12 + 1 + 7 = 20), while one of 8 moves to the next row.
            const double s = g > 0 ? 1 : 0;
            if (n + s + g > c) {
                if (out.size() >= max_lines) return overflow();
                out.emplace_back();
            }
            OutLine& last = out.back();
            if (last.chars > 0) {
                last.text += ' ';
                last.chars += 1;
            }
            last.text += word;
            last.chars += n;
        }
    }
    // Drawn after all the words are placed, so a failed text adds nothing to the layer. Rows run
    // down from y, the reverse of place_fitted_text.
    for (std::size_t i = 0; i < out.size(); ++i)
        push_text(layer, x, y - 1.15 * height * static_cast<double>(i), std::move(out[i].text), height, TextRole::Auto);
    return {};
}

}  // namespace cad
