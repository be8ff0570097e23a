/*
 * Turns a dimension into words and places them on the sheet. The measured value is formatted
 * first, and that shown text is parsed back so that ISO fit deviations are looked up at the size a
 * reader sees. Tolerance lines are built separately and stacked above the value, or set beside it
 * for a fit. Paper sizes are divided by the scale s, so s must be finite and positive before it
 * reaches the placement code.
 */
#include "drawing/dimension_text.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "drawing/dimension_measure.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"

namespace cad {

using namespace sheet2d;

// The fallback to 1 keeps later divisions by the scale away from zero, negative and non-finite
// values; NaN fails the isfinite test.
double require_paper_scale(double paper_scale) {
    return std::isfinite(paper_scale) && paper_scale > 0 ? paper_scale : 1.0;
}

double effective_paper_scale(const DrawingSheetPage& page) { return require_paper_scale(page.pdf_options.scale); }

std::string format_fixed_decimals(double x, int decimals) {
    if (!std::isfinite(x)) return {};
    std::string s = format_fixed(x, decimals);
    // Drops the minus when only zeros and the point follow it: -0.004 at two decimals becomes
    // "-0.00" and leaves as "0.00", while "-0.01" keeps its sign.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    return s;
}

std::string format_dimension_number(const Dimension& dimension, double value) {
    // Precision 0 alone means "not set"; whole_number is what tells a wanted zero decimals apart
    // from it.
    if (dimension.precision > 0 || dimension.whole_number) return format_fixed_decimals(value, dimension.precision);
    std::string s = format_fixed_decimals(value, 2);
    // Zeros are stripped only behind a decimal point, so a number such as "100" could not shrink
    // to "1". 12.50 becomes "12.5", and 12.00 becomes "12." and then "12".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

// Reads the formatted text back instead of rounding the value a second time, so the result cannot
// drift from what is printed: with default precision 9.996 is shown as "10" and comes back as 10.
std::optional<double> displayed_dimension_value(const Dimension& dimension, double value) {
    if (std::holds_alternative<dimension_kind::Radial>(dimension.kind) ||
        std::holds_alternative<dimension_kind::Angular>(dimension.kind))
        return std::nullopt;
    const std::string text = format_dimension_number(dimension, value);
    if (text.empty()) return std::nullopt;
    double parsed = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be consumed, otherwise a number followed by other characters would pass
    // as a shorter one.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return parsed;
}

namespace {

// The sign is dropped here because the callers write their own in front.
std::string magnitude(double v, int p) {
    return p > 0 ? format_fixed_decimals(std::abs(v), p) : format_trimmed_number(std::abs(v));
}
std::string plain(double v, int p) { return p > 0 ? format_fixed_decimals(v, p) : format_trimmed_number(v); }
// Zero gets a "+"; signbit also sees the sign of negative zero, which a comparison with 0 would
// miss.
std::string signed_text(double v, int p) { return (std::signbit(v) ? "-" : "+") + magnitude(v, p); }

// Finds the fewest decimals that write v without loss, at most six: 0.021 gives 2.1 at k = 2 and
// 21 at k = 3, so the answer is 3. The 1e-6 slack absorbs binary rounding in the product.
int decimals_needed(double v) {
    for (int k = 0; k <= 5; ++k) {
        const double scaled = v * std::pow(10.0, k);
        if (std::abs(scaled - std::round(scaled)) <= 1e-6) return k;
    }
    return 6;
}

// A deviation that shows only zeros is written as a bare "0", without sign or decimals.
std::string deviation_text(double v, int decimals) {
    std::string s = format_fixed_decimals(std::abs(v), decimals);
    if (s.find_first_not_of("0.") == std::string::npos) return "0";
    return (v < 0 ? "-" : "+") + s;
}

}  // namespace

// The order matters to the drawing code: the upper line comes first. An empty result means that no
// tolerance lines are drawn.
std::vector<std::string> tolerance_texts(const DimensionTolerance& tolerance, std::optional<double> displayed, int p) {
    namespace t = dimension_tolerance;
    if (const auto* s = std::get_if<t::Symmetric>(&tolerance)) return {"±" + magnitude(s->value, p)};
    if (const auto* b = std::get_if<t::Bilateral>(&tolerance))
        return {signed_text(b->upper, p) + "/" + signed_text(b->lower, p)};
    if (const auto* l = std::get_if<t::Limit>(&tolerance)) return {plain(l->upper, p), plain(l->lower, p)};
    if (const auto* f = std::get_if<t::Fit>(&tolerance)) {
        if (!displayed) return {};
        auto fit = iso_fit_deviations(f->designation, *displayed);
        if (!fit) return {};
        // Both deviations share the larger decimal count, and p can only raise it: 0.021 and
        // -0.0125 with p = 0 give q = 4, so "+0.0210" stands over "-0.0125".
        const int q = std::max({decimals_needed(fit->upper_mm), decimals_needed(fit->lower_mm), p});
        return {deviation_text(fit->upper_mm, q), deviation_text(fit->lower_mm, q)};
    }
    return {};
}

std::string dimension_value_text(const Dimension& dimension, double value) {
    const std::string number = format_dimension_number(dimension, value);
    if (std::holds_alternative<dimension_kind::Radial>(dimension.kind)) return "R" + number;
    if (std::holds_alternative<dimension_kind::Diameter>(dimension.kind)) return "Ø" + number;
    if (std::holds_alternative<dimension_kind::Angular>(dimension.kind)) return number + "°";
    return number;
}

// All or nothing: the first value without a shown size or a fit ends the call, and the deviations
// gathered so far are discarded. Results keep the order of the values.
std::expected<std::vector<IsoFitDeviations>, std::string> iso_fit_for_values(std::span<const double> values,
                                                                             const Dimension& dimension,
                                                                             std::string_view designation) {
    std::vector<IsoFitDeviations> out;
    for (double v : values) {
        const auto shown = displayed_dimension_value(dimension, v);
        if (!shown) return std::unexpected(iso_fit_no_measured_value().text());
        auto fit = iso_fit_deviations(designation, *shown);
        if (!fit) return std::unexpected(fit.error().text());
        out.push_back(*fit);
    }
    return out;
}

// The dimension is changed only in the last step, so every error return leaves its tolerance as it
// was.
std::expected<std::vector<FitDeviation>, std::string> apply_iso_fit(Dimension& dimension, std::string_view designation,
                                                                    std::span<const DrawingView> views) {
    if (std::holds_alternative<dimension_kind::Radial>(dimension.kind))
        return std::unexpected("ISO fit: a radius is not a size a fit applies to; dimension the diameter");
    if (std::holds_alternative<dimension_kind::Angular>(dimension.kind))
        return std::unexpected("ISO fit: an angle is not a size a fit applies to");
    auto values = dimension_values(views, dimension);
    if (!values) return std::unexpected(values.error());
    auto fits = iso_fit_for_values(*values, dimension, designation);
    if (!fits) return std::unexpected(fits.error());
    // With no values the loop succeeds with an empty list, and front() below needs at least one
    // element.
    if (fits->empty()) return std::unexpected(iso_fit_no_measured_value().text());
    set_fit_designation(dimension, std::string(fits->front().zone) + fits->front().grade);
    return fits;
}

Point2 dimension_text_corner(Point2 a, std::size_t characters, double s, const TextPlacement& placement) {
    // Width is estimated at 0.65 of the 2.5 text height per character: four characters at scale 1
    // make 6.5, at scale 2 they make 3.25.
    const double w = static_cast<double>(characters) * 2.5 * 0.65 / s;
    const double g = 0.9 / s;
    const double h = 2.5 / s;
    switch (placement.kind) {
        case TextPlacement::Kind::Centered: return {a.x - w / 2, a.y + g};
        case TextPlacement::Kind::LeftAligned: return {a.x, a.y + g};
        case TextPlacement::Kind::Along: break;
    }
    const double len = length(placement.direction);
    const double inv = 1 / len;
    // A zero direction makes inv infinite and an infinite one makes it zero; both fall back to a
    // horizontal line.
    const Point2 u = std::isfinite(inv) && inv > 0 ? placement.direction * inv : Point2{1, 0};
    // On lines steeper than 45 degrees the text box is centred on the anchor itself.
    if (std::abs(u.y) > std::abs(u.x)) return a - Point2{w / 2, h / 2};
    // The normal is chosen so that its y is not negative, which puts the text on the upper side
    // whichever way the line runs.
    const Point2 n = u.x >= 0 ? Point2{-u.y, u.x} : Point2{u.y, -u.x};
    // The box centre moves out by the gap plus the box's half extent along n, so its nearest
    // corner or side clears the line by g. For a horizontal line this equals the Centered case:
    // 0.9 + 1.25 - 1.25 = 0.9 above the anchor at scale 1.
    return a + n * (g + (w / 2) * std::abs(u.y) + (h / 2) * std::abs(u.x)) - Point2{w / 2, h / 2};
}

void dimension_text_entities(std::vector<DrawingEntity>& out, Point2 anchor, std::string_view value_text,
                             std::optional<double> displayed, const DimensionTolerance& tolerance, int precision,
                             double s, const TextPlacement& placement) {
    std::string main(value_text);
    const bool fit = std::holds_alternative<dimension_tolerance::Fit>(tolerance);
    if (const std::optional<std::string> designation = fit_designation(tolerance)) main += " " + *designation;
    // Counted after the designation is appended, so that the placement and the fit column below
    // allow for it.
    const std::size_t characters = text_char_count(main);
    const Point2 d = dimension_text_corner(anchor, characters, s, placement);
    const auto lines = tolerance_texts(tolerance, displayed, precision);
    auto text = [](Point2 at, std::string value, double height) {
        return drawing_entity::Text{at, std::move(value), height, 0, TextRole::Auto};
    };
    out.push_back(text(d, main, 2.5));
    const std::size_t m = lines.size();
    if (!fit) {
        // The last line sits lowest, at 2.75 above the value's corner, and each earlier one 1.9
        // higher; two limits land at 4.65 and 2.75.
        for (std::size_t k = 0; k < m; ++k)
            out.push_back(text({d.x, d.y + (2.75 + 1.9 * static_cast<double>(m - 1 - k)) / s}, lines[k], 1.75));
        return;
    }
    // Fit deviations start 0.5 behind the estimated end of the value, the upper one raised by 1.35
    // and the lower one dropped by 0.6.
    const double x = d.x + static_cast<double>(characters) * 1.625 / s + 0.5 / s;
    for (std::size_t k = 0; k < m; ++k)
        out.push_back(text({x, k == 0 ? d.y + 1.35 / s : d.y - 0.6 / s}, lines[k], 1.75));
}

}  // namespace cad
