#include "document/sheet_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "cad_core/units.h"
#include "document/sheet_params.h"

namespace cad {

namespace {

// ---- lines and fields

struct Line {
    std::uint32_t number = 0;
    std::string_view text;  // trimmed
};

// Unicode white space off both ends. Table texts are nearly always ASCII, so the library's
// character tables are asked only when an end is not.
std::string_view trim(std::string_view text) {
    auto ascii_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && ascii_space(text.back())) text.remove_suffix(1);
    if (!text.empty() &&
        (static_cast<unsigned char>(text.front()) >= 0x80 || static_cast<unsigned char>(text.back()) >= 0x80))
        return trim_unicode_whitespace(text);
    return text;
}

// The lines of a text one at a time, numbered from 1; a carriage return before a line feed is
// dropped, a final line feed makes no extra line. Blank lines come too (as empty text) so that the
// numbers count them. Nothing is kept of the lines read: a text of millions of short lines costs
// no list of them.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    bool next(Line& line) {
        if (start_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', start_);
        const bool last = end == std::string_view::npos;
        if (last) end = text_.size();
        std::string_view piece = text_.substr(start_, end - start_);
        if (!last && piece.ends_with('\r')) piece.remove_suffix(1);
        line = {++number_, trim(piece)};
        start_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t start_ = 0;
    std::uint32_t number_ = 0;
};

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        out.push_back(trim(line.substr(start, end - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal ignoring ASCII letter case; `lower` is already lower case.
bool equals_lowered(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::ranges::equal(text, lower, [](char a, char b) { return lower_ascii(a) == b; });
}

bool contains_lowered(std::string_view text, std::string_view lower) {
    return std::ranges::search(text, lower, [](char a, char b) { return lower_ascii(a) == b; }).begin() != text.end() ||
           lower.empty();
}

bool is_header(std::span<const std::string_view> fields, std::string_view marker) {
    if (fields.size() < 2) return false;
    const std::string_view first = fields[0];
    if (!equals_lowered(first, "gauge") && !equals_lowered(first, "gauge_number") &&
        !equals_lowered(first, "thickness") && !equals_lowered(first, "thickness_mm"))
        return false;
    return contains_lowered(fields[1], marker);
}

// ---- numbers

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number written as the whole text: sign, digits with an optional point (digits on at
// least one side of it), optional exponent; or inf, infinity, nan in any case. A value too large
// for a double reads as infinite, one too small as zero.
std::optional<double> parse_number(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::string_view body = text.substr(i);
    if (equals_lowered(body, "inf") || equals_lowered(body, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (equals_lowered(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

    std::size_t j = 0;
    std::size_t digits = 0;
    std::size_t integer_digits = 0;
    while (j < body.size() && is_digit(body[j])) ++j, ++digits, ++integer_digits;
    if (j < body.size() && body[j] == '.') {
        ++j;
        while (j < body.size() && is_digit(body[j])) ++j, ++digits;
    }
    if (digits == 0) return std::nullopt;
    long long exponent = 0;  // saturated: only its size relative to the digits matters
    if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
        ++j;
        bool exponent_negative = false;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) exponent_negative = body[j++] == '-';
        std::size_t exponent_digits = 0;
        while (j < body.size() && is_digit(body[j])) {
            exponent = std::min(exponent * 10 + (body[j] - '0'), 1'000'000'000LL);
            ++j, ++exponent_digits;
        }
        if (exponent_digits == 0) return std::nullopt;
        if (exponent_negative) exponent = -exponent;
    }
    if (j != body.size()) return std::nullopt;

    // from_chars is given the digits without the sign, and a bare point gets its missing zero so
    // that no library reading of ".5" or "5." is relied on.
    const std::size_t point = body.find('.');
    const bool bare_point =
        point != std::string_view::npos && (point == 0 || point + 1 == body.size() || !is_digit(body[point + 1]));
    std::string canonical;
    std::string_view digits_text = body;
    if (bare_point) {
        canonical.reserve(body.size() + 2);
        if (point == 0) canonical += '0';
        canonical.append(body.substr(0, point + 1));
        if (point + 1 == body.size() || !is_digit(body[point + 1])) canonical += '0';
        canonical.append(body.substr(point + 1));
        digits_text = canonical;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(digits_text.data(), digits_text.data() + digits_text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small: the decimal order of the leading non-zero digit says which.
        long long leading = 0;  // position of the first non-zero digit among all digits
        for (char c : body) {
            if (c == 'e' || c == 'E') break;
            if (c == '.') continue;
            if (c != '0') break;
            ++leading;
        }
        const long long order = static_cast<long long>(integer_digits) - leading - 1 + exponent;
        value = order >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc{} || end != digits_text.data() + digits_text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// A failed field check: the row's one error.
using FieldCheck = std::expected<double, std::string>;

FieldCheck finite_number(std::string_view field, std::string_view column) {
    const auto value = parse_number(field);
    if (!value) return std::unexpected(fmt::format("{} '{}' is not a number", column, field));
    if (!std::isfinite(*value)) return std::unexpected(fmt::format("{} must be finite", column));
    return *value;
}

// A length column (thickness, radius, allowance, deduction): a row beyond the longest length the
// program builds is refused here, rather than taken into the sheet and failing every feature.
FieldCheck length_number(std::string_view field, std::string_view column) {
    auto value = finite_number(field, column);
    if (value && std::abs(*value) > kLargestLengthMm)
        return std::unexpected(
            fmt::format("{} must be between -{:.0f} and {:.0f}", column, kLargestLengthMm, kLargestLengthMm));
    return value;
}

FieldCheck positive_number(std::string_view field, std::string_view column) {
    auto value = finite_number(field, column);
    if (value && !(*value > 0)) return std::unexpected(fmt::format("{} must be positive", column));
    if (value && *value > kLargestLengthMm)
        return std::unexpected(fmt::format("{} must be at most {:.0f}", column, kLargestLengthMm));
    return value;
}

// Digits only, optionally after a "+", within 32 bits.
std::optional<std::uint32_t> parse_gauge_number(std::string_view field) {
    if (field.starts_with('+')) field.remove_prefix(1);
    if (field.empty() || !std::ranges::all_of(field, is_digit)) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return value;
}

// ---- rows

std::expected<GaugeRow, std::string> gauge_row(std::span<const std::string_view> fields) {
    if (fields.size() != 2) return std::unexpected(std::string("expected gauge,thickness_mm"));
    const auto gauge = parse_gauge_number(fields[0]);
    if (!gauge) return std::unexpected(fmt::format("gauge '{}' is not an unsigned integer", fields[0]));
    const auto thickness = positive_number(fields[1], "thickness_mm");
    if (!thickness) return std::unexpected(thickness.error());
    if (*thickness < kThinnestSheetMm)
        return std::unexpected(fmt::format("thickness_mm {} is below {} mm, the thinnest sheet the part takes",
                                           format_number(*thickness), format_number(kThinnestSheetMm)));
    return GaugeRow{*gauge, *thickness};
}

// The common form of an allowance and a deduction row.
struct BendTableRow {
    double thickness_mm = 0;
    double radius_mm = 0;
    double angle_min_deg = 0;
    double angle_max_deg = 0;
    double value = 0;
    bool per_degree = false;
};

bool is_per_degree_word(std::string_view field) {
    return equals_lowered(field, "per_degree") || equals_lowered(field, "per-degree");
}

// `value_column` names the last column; `positive_value`: an allowance (positive) rather than a
// deduction (any finite value).
std::expected<BendTableRow, std::string> bend_table_row(std::span<const std::string_view> fields,
                                                        std::string_view value_column, bool positive_value) {
    const std::size_t count = fields.size();
    if (count < 4 || count > 6) {
        return std::unexpected(
            fmt::format("expected thickness_mm,radius_mm,angle_min_deg,angle_max_deg,{}", value_column));
    }
    BendTableRow row;
    const auto thickness = positive_number(fields[0], "thickness_mm");
    if (!thickness) return std::unexpected(thickness.error());
    row.thickness_mm = *thickness;
    const auto radius = positive_number(fields[1], "radius_mm");
    if (!radius) return std::unexpected(radius.error());
    row.radius_mm = *radius;

    std::size_t value_field = 4;
    bool check_range = true;
    if (count == 6) {
        const std::string mode = ascii_lower(fields[5]);
        if (mode == "range" || mode == "total") row.per_degree = false;
        else if (mode == "per_degree" || mode == "per-degree") row.per_degree = true;
        else return std::unexpected(fmt::format("unknown angle mode '{}'", mode));
    }
    if (count == 4 && is_per_degree_word(fields[2])) {
        row.per_degree = true;
        check_range = false;
        value_field = 3;
    } else if (count == 4) {
        const auto angle = finite_number(fields[2], "angle_deg");
        if (!angle) return std::unexpected(angle.error());
        row.angle_min_deg = row.angle_max_deg = *angle;
        value_field = 3;
    } else if (count == 5 && is_per_degree_word(fields[4])) {
        // The angle column must still read as a number, though a per-degree row covers every angle.
        const auto angle = finite_number(fields[2], "angle_deg");
        if (!angle) return std::unexpected(angle.error());
        row.per_degree = true;
        check_range = false;
        value_field = 3;
    } else {
        const auto low = finite_number(fields[2], "angle_min_deg");
        if (!low) return std::unexpected(low.error());
        const auto high = finite_number(fields[3], "angle_max_deg");
        if (!high) return std::unexpected(high.error());
        row.angle_min_deg = *low;
        row.angle_max_deg = *high;
    }
    if (!check_range) {
        row.angle_min_deg = 0;
        row.angle_max_deg = 360;
    } else if (row.angle_min_deg < 0 || row.angle_max_deg > 360 || row.angle_min_deg > row.angle_max_deg) {
        return std::unexpected(std::string("angle range must be within 0..=360 degrees"));
    }
    const auto value = positive_value ? positive_number(fields[value_field], value_column)
                                      : length_number(fields[value_field], value_column);
    if (!value) return std::unexpected(value.error());
    row.value = *value;
    return row;
}

// Reads every data line of a table text with `parse_row`, skipping blank and header lines; the
// texts of the first `kept` row errors are kept, the others only counted.
template <class Row, class ParseRow>
CsvTableCheck<Row> check_table(std::string_view text, std::string_view marker, ParseRow parse_row, std::size_t kept) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<Row> rows;
    CsvRowErrorSample errors;
    TextLines lines(text);
    for (Line line; lines.next(line);) {
        if (line.text.empty()) continue;
        const std::vector<std::string_view> fields = split_fields(line.text);
        if (is_header(fields, marker)) continue;
        auto row = [&] {
            if constexpr (std::is_invocable_v<ParseRow&, std::span<const std::string_view>, std::size_t>)
                return parse_row(std::span<const std::string_view>(fields), line.number);
            else return parse_row(fields);
        }();
        if (row) {
            if (errors.rows == 0) rows.push_back(std::move(*row));
        } else {
            if (errors.first.size() < kept) errors.first.push_back({std::move(row.error()), line.number});
            ++errors.rows;
        }
    }
    if (errors.rows > 0) return std::unexpected(std::move(errors));
    return rows;
}

}  // namespace

std::string CsvRowError::to_string() const { return fmt::format("CSV row {}: {}", line, message); }

namespace {

std::expected<BendAllowanceRow, std::string> allowance_row(std::span<const std::string_view> fields) {
    auto row = bend_table_row(fields, "allowance_mm", true);
    if (!row) return std::unexpected(std::move(row.error()));
    return BendAllowanceRow{row->thickness_mm,  row->radius_mm, row->angle_min_deg,
                            row->angle_max_deg, row->value,     row->per_degree};
}

std::expected<BendDeductionRow, std::string> deduction_row(std::span<const std::string_view> fields) {
    auto row = bend_table_row(fields, "deduction_mm", false);
    if (!row) return std::unexpected(std::move(row.error()));
    return BendDeductionRow{row->thickness_mm,  row->radius_mm, row->angle_min_deg,
                            row->angle_max_deg, row->value,     row->per_degree};
}

}  // namespace

CsvTableCheck<GaugeRow> check_gauge_table_csv(std::string_view text, std::size_t kept) {
    // A gauge names one thickness: a second row of the same gauge is refused where it stands, as
    // picking that gauge would otherwise set whichever row came first.
    std::map<std::uint32_t, std::size_t> seen;
    const auto row_once = [&](std::span<const std::string_view> fields,
                              std::size_t line) -> std::expected<GaugeRow, std::string> {
        auto row = gauge_row(fields);
        if (!row) return row;
        const auto [first, fresh] = seen.emplace(row->gauge, line);
        if (!fresh)
            return std::unexpected(
                fmt::format("gauge {} is listed twice (first on row {})", row->gauge, first->second));
        return row;
    };
    return check_table<GaugeRow>(text, "thickness", row_once, kept);
}

CsvTableCheck<BendAllowanceRow> check_bend_allowance_csv(std::string_view text, std::size_t kept) {
    return check_table<BendAllowanceRow>(text, "radius", allowance_row, kept);
}

CsvTableCheck<BendDeductionRow> check_bend_deduction_csv(std::string_view text, std::size_t kept) {
    return check_table<BendDeductionRow>(text, "radius", deduction_row, kept);
}

std::expected<void, CadError> select_gauge(Document& document, std::uint32_t gauge) {
    auto row = std::ranges::find(document.gauge_table, gauge, &GaugeRow::gauge);
    if (row == document.gauge_table.end()) {
        return std::unexpected(CadError::other(fmt::format("gauge {} is not in the gauge table", gauge)));
    }
    if (!document.sheet_params) {
        document.sheet_params = SheetParams{.thickness_mm = 1.0,
                                            .bend_radius_mm = 1.0,
                                            .k_factor = 0.44,
                                            .relief = Relief::Rect,
                                            .relief_width_mm = 1.0,
                                            .relief_depth_mm = 1.0};
    }
    const double previous = document.sheet_params->thickness_mm;
    document.sheet_params->thickness_mm = row->thickness_mm;
    sheet_params_follow_thickness(*document.sheet_params, previous);
    return {};
}

std::expected<std::vector<Vec3>, std::string> parse_table_pattern_csv(std::string_view text) {
    std::vector<Vec3> offsets;
    TextLines lines(text);
    for (Line line; lines.next(line);) {
        if (line.text.empty() || line.text.starts_with('#')) continue;
        const std::vector<std::string_view> fields = split_fields(line.text);
        const bool any_number =
            std::ranges::any_of(fields, [](std::string_view f) { return parse_number(f).has_value(); });
        if (!any_number) {
            if (line.number == 1) continue;  // the header
            return std::unexpected(fmt::format("table pattern CSV row {} is not numeric", line.number));
        }
        if (fields.size() != 2 && fields.size() != 3)
            return std::unexpected(fmt::format("table pattern CSV row {} needs x,y[,z]", line.number));
        Vec3 offset{0, 0, 0};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto value = parse_number(fields[i]);
            // An infinite or undefined offset would place an instance nowhere.
            if (!value || !std::isfinite(*value))
                return std::unexpected(fmt::format("table pattern CSV row {} has a non-number", line.number));
            offset[i] = *value;
        }
        offsets.push_back(offset);
    }
    if (offsets.empty()) return std::unexpected(std::string("table pattern CSV has no rows"));
    return offsets;
}

namespace {

// One line for a row error: a message that quotes a huge field is cut, at a
// character boundary.
std::string row_error_line(const CsvRowError& error) {
    std::string text = error.to_string();
    if (text.size() <= kSheetTableErrorLineBytes) return text;
    std::size_t cut = kSheetTableErrorLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "\u2026";
}

// The lines for a read: the rows, or the first errors' lines and their count. A file of
// millions of bad lines costs neither a text each nor their formatting, on any thread.
template <class Row>
void store_check(SheetTableParse& parse, CsvTableCheck<Row> read) {
    if (read) {
        parse.parsed = ParsedSheetTable(std::move(*read));
        return;
    }
    const CsvRowErrorSample& errors = read.error();
    parse.error_rows = errors.rows;
    parse.error_lines.reserve(errors.first.size() + 1);
    for (const CsvRowError& error : errors.first) parse.error_lines.push_back(row_error_line(error));
    if (errors.rows > errors.first.size())
        parse.error_lines.push_back(
            fmt::format("\u2026 and {} more rows with errors", grouped_count(errors.rows - errors.first.size())));
}

}  // namespace

SheetTableParse parse_sheet_table(SheetTableKind kind, std::string_view text) {
    SheetTableParse parse;
    switch (kind) {
        case SheetTableKind::Gauge: store_check(parse, check_gauge_table_csv(text, kShownSheetTableErrors)); break;
        case SheetTableKind::BendAllowance:
            store_check(parse, check_bend_allowance_csv(text, kShownSheetTableErrors));
            break;
        case SheetTableKind::BendDeduction:
            store_check(parse, check_bend_deduction_csv(text, kShownSheetTableErrors));
            break;
    }
    return parse;
}

SheetTableParse failed_parse(const std::string& why) {
    SheetTableParse parse;
    parse.error_rows = 1;
    parse.error_lines.push_back("CSV parse failed: " + why);
    return parse;
}

}  // namespace cad
