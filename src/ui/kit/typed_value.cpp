#include "ui/kit/typed_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "document/document.h"
#include "document/pre_rebuild.h"
#include "ui/kit/page_text.h"

namespace cad::ui {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<double> suffix_factor(std::string_view suffix) {
    if (suffix == "mm") return 1.0;
    if (suffix == "cm") return 10.0;
    if (suffix == "m") return 1000.0;
    if (suffix == "in" || suffix == "\"") return 25.4;
    return std::nullopt;
}

std::optional<double> degrees_per_angle_unit(std::string_view suffix) {
    if (suffix == "deg" || suffix == "°") return 1.0;
    if (suffix == "rad") return kDegreesPerRadian;
    return std::nullopt;
}

// "e300" after "1": the number was written with an exponent, which no field reads (the digits
// and the point are the whole number syntax). One syntax for every field keeps a text meaning the
// same wherever it is typed: were "1e-3" a K-factor, the same text in a length field would be 1
// with an unknown unit.
bool exponent_like(std::string_view suffix) {
    if (suffix.size() < 2 || suffix.front() != 'e') return false;
    suffix.remove_prefix(1);
    if (suffix.front() == '+' || suffix.front() == '-') suffix.remove_prefix(1);
    return !suffix.empty() && std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What follows the number is more of a number, not a unit: an exponent ("1e300"), a decimal
// comma ("1,5"), arithmetic ("10+5", "2*3"; an expression starts with "="), digits after a space
// ("1 000"). The text is then no number the fields read, whatever the field: said so, rather
// than named as an unknown unit.
bool number_like(std::string_view suffix) {
    if (suffix.empty()) return false;
    if (exponent_like(suffix)) return true;
    const char c = suffix.front();
    return std::string_view(",+-*/^()").find(c) != std::string_view::npos || (c >= '0' && c <= '9') || c == '.';
}

// Why a text does not read; a count's text that is no whole number says so with its field's range.
struct Unread {
    std::string text;
    bool not_whole = false;
};

std::expected<TypedValue, Unread> read_expression(std::string_view input, const ValueScope& scope) {
    const std::string_view expression = trimmed(input.substr(1));
    if (expression.empty()) return std::unexpected(Unread{"enter an expression after '='"});
    if (!scope) return std::unexpected(Unread{scope.error()});
    auto parsed = parse_equation(expression);
    if (!parsed) return std::unexpected(Unread{equation_error_display(parsed.error())});
    auto value = eval_expression(*parsed, *scope);
    if (!value) return std::unexpected(Unread{equation_error_display(value.error())});
    return TypedValue{*value, std::string(expression)};
}

// The digits of a number as a double. A number too large for a double is infinite (it is a
// number, only not a finite one); one too small for it is zero.
std::optional<double> decimal_value(std::string_view number) {
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ptr != number.data() + number.size()) return std::nullopt;
    if (ec == std::errc{}) return value;
    if (ec != std::errc::result_out_of_range) return std::nullopt;
    const bool negative = number.front() == '-';
    std::string_view digits = number.substr(negative ? 1 : 0);
    // A nonzero digit before the point makes the number at least 1, so out of range is too large.
    const std::string_view whole = digits.substr(0, digits.find('.'));
    const bool large = whole.find_first_not_of('0') != std::string_view::npos;
    const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

std::expected<TypedValue, Unread> read_number(std::string_view input, UnitSystem units, TypedQuantity quantity,
                                              AngleSuffixes angles) {
    // The number is the longest run of digits and points after an optional sign; what follows is
    // its unit.
    std::size_t end = 0;
    if (end < input.size() && (input[end] == '+' || input[end] == '-')) ++end;
    while (end < input.size() && (std::isdigit(static_cast<unsigned char>(input[end])) || input[end] == '.')) ++end;
    std::string number(input.substr(0, end));
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    const std::optional<double> read = number.empty() ? std::nullopt : decimal_value(number);
    if (!read) return std::unexpected(Unread{fmt::format("'{}' is not a number", input)});
    double value = *read;
    const std::string suffix = ascii_lower(trimmed(input.substr(end)));
    if (number_like(suffix))
        return std::unexpected(Unread{
            fmt::format("'{}' is not {}", input, quantity == TypedQuantity::Count ? "a whole number" : "a number"),
            quantity == TypedQuantity::Count});
    switch (quantity) {
        case TypedQuantity::Angle:
            if (suffix.empty()) break;
            if (angles == AngleSuffixes::Refused)
                return std::unexpected(Unread{"angles are entered in degrees; no unit suffix"});
            if (const std::optional<double> factor = degrees_per_angle_unit(suffix)) {
                value *= *factor;
            } else {
                return std::unexpected(Unread{fmt::format("unknown angle unit '{}'", suffix)});
            }
            break;
        case TypedQuantity::Count:
            if (!suffix.empty()) return std::unexpected(Unread{"a count is a whole number; no unit suffix"});
            break;
        case TypedQuantity::Ratio:
            if (suffix == "%") value /= 100.0;
            else if (!suffix.empty())
                return std::unexpected(Unread{"a ratio is a plain number or a percentage; no unit suffix"});
            break;
        case TypedQuantity::Number:
            if (!suffix.empty()) return std::unexpected(Unread{"a plain number takes no unit suffix"});
            break;
        case TypedQuantity::Length:
            if (suffix.empty()) {
                value *= mm_per_unit(units);
            } else if (const std::optional<double> factor = suffix_factor(suffix)) {
                value *= *factor;
            } else {
                return std::unexpected(Unread{fmt::format("unknown unit '{}'", suffix)});
            }
            break;
    }
    return TypedValue{value, std::nullopt};
}

std::expected<TypedValue, Unread> read_text(std::string_view text, UnitSystem units, TypedQuantity quantity,
                                            const ValueScope& scope, AngleSuffixes angles) {
    const std::string_view input = trimmed(text);
    if (input.empty()) return std::unexpected(Unread{"enter a value"});
    auto read = input.front() == '=' ? read_expression(input, scope) : read_number(input, units, quantity, angles);
    if (!read) return read;
    if (std::isnan(read->value)) return std::unexpected(Unread{"value is not a number"});
    if (!std::isfinite(read->value)) return std::unexpected(Unread{"value must be finite"});
    if (quantity == TypedQuantity::Count && read->value != std::floor(read->value))
        return std::unexpected(Unread{fmt::format("'{}' is not a whole number", input), true});
    return read;
}

}  // namespace

ValueScope document_value_scope(const Document& document) {
    auto values = evaluate_equations(effective_global_texts(document));
    if (!values) return std::unexpected(equation_error_display(values.error()));
    return std::move(*values);
}

std::string unbound_expression_refusal(std::string_view equation) {
    return fmt::format("={} cannot follow the globals in this field; type a number", equation);
}

bool is_expression_text(std::string_view text) {
    const std::string_view input = trimmed(text);
    return !input.empty() && input.front() == '=';
}

std::expected<TypedValue, std::string> read_typed_value(std::string_view text, UnitSystem units, TypedQuantity quantity,
                                                        const ValueScope& scope, AngleSuffixes angles) {
    auto read = read_text(text, units, quantity, scope, angles);
    if (!read) return std::unexpected(std::move(read.error().text));
    return std::move(*read);
}

std::string field_value_text(double value, const FieldRule& rule) {
    switch (rule.quantity) {
        case TypedQuantity::Length:
            return format_display_length(value, mm_per_unit(rule.units)) + std::string(unit_suffix(rule.units));
        case TypedQuantity::Angle: return format_trimmed(value, 6) + "°";
        case TypedQuantity::Count: return format_trimmed(value, 0);
        case TypedQuantity::Ratio:
        case TypedQuantity::Number: return format_trimmed(value, 6);
    }
    return format_trimmed(value, 6);
}

FieldReading read_field_value(std::string_view text, const FieldRule& rule, const ValueScope& scope) {
    FieldReading out;
    auto read = read_text(text, rule.units, rule.quantity, scope, AngleSuffixes::Read);
    if (!read) {
        out.refusal = std::move(read.error().text);
        if (read.error().not_whole)
            *out.refusal +=
                fmt::format(" from {} to {}", field_value_text(rule.lo, rule), field_value_text(rule.hi, rule));
        return out;
    }
    out.value = read->value;
    out.equation = std::move(read->equation);
    if (out.value >= rule.lo && out.value <= rule.hi) return out;
    // An open end is no bound to name: "0 is below 0.000001".
    const std::string shown = field_value_text(out.value, rule);
    std::string range;
    if (!std::isfinite(rule.hi)) range = fmt::format("{} is below {}", shown, field_value_text(rule.lo, rule));
    else if (!std::isfinite(rule.lo)) range = fmt::format("{} is above {}", shown, field_value_text(rule.hi, rule));
    else
        range = fmt::format("{} is outside {} to {}", shown, field_value_text(rule.lo, rule),
                            field_value_text(rule.hi, rule));
    if (rule.outside == OutOfRange::Refuse) {
        out.refusal = range;
        out.equation.reset();
        return out;
    }
    out.value = std::clamp(out.value, rule.lo, std::max(rule.lo, rule.hi));
    out.note = fmt::format("{}; {} is used", range, field_value_text(out.value, rule));
    return out;
}

}  // namespace cad::ui
