#include "ui/kit/typed_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "document/document.h"
#include "document/pre_rebuild.h"
#include "ui/kit/page_text.h"

namespace cad::ui {

namespace {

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

std::expected<TypedValue, std::string> read_expression(std::string_view input, const ValueScope& scope) {
    const std::string_view expression = trimmed(input.substr(1));
    if (expression.empty()) return std::unexpected("enter an expression after '='");
    if (!scope) return std::unexpected(scope.error());
    auto parsed = parse_equation(expression);
    if (!parsed) return std::unexpected(equation_error_display(parsed.error()));
    auto value = eval_expression(*parsed, *scope);
    if (!value) return std::unexpected(equation_error_display(value.error()));
    return TypedValue{*value, std::string(expression)};
}

std::expected<TypedValue, std::string> read_number(std::string_view input, UnitSystem units, TypedQuantity quantity) {
    // The number is the longest run of digits and points after an optional sign; what follows is
    // its unit.
    std::size_t end = 0;
    if (end < input.size() && (input[end] == '+' || input[end] == '-')) ++end;
    while (end < input.size() && (std::isdigit(static_cast<unsigned char>(input[end])) || input[end] == '.')) ++end;
    std::string number(input.substr(0, end));
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || ec != std::errc{} || ptr != number.data() + number.size())
        return std::unexpected(fmt::format("'{}' is not a number", input));
    const std::string suffix = ascii_lower(trimmed(input.substr(end)));
    switch (quantity) {
        case TypedQuantity::Angle:
            if (!suffix.empty()) return std::unexpected("angles are entered in degrees; no unit suffix");
            break;
        case TypedQuantity::Count:
            if (!suffix.empty()) return std::unexpected("a count is a whole number; no unit suffix");
            break;
        case TypedQuantity::Number:
            if (!suffix.empty()) return std::unexpected("a plain number takes no unit suffix");
            break;
        case TypedQuantity::Length:
            if (suffix.empty()) {
                value *= mm_per_unit(units);
            } else if (const std::optional<double> factor = suffix_factor(suffix)) {
                value *= *factor;
            } else {
                return std::unexpected(fmt::format("unknown unit '{}'", suffix));
            }
            break;
    }
    return TypedValue{value, std::nullopt};
}

}  // namespace

ValueScope document_value_scope(const Document& document) {
    auto values = evaluate_equations(effective_global_texts(document));
    if (!values) return std::unexpected(equation_error_display(values.error()));
    return std::move(*values);
}

bool is_expression_text(std::string_view text) {
    const std::string_view input = trimmed(text);
    return !input.empty() && input.front() == '=';
}

std::expected<TypedValue, std::string> read_typed_value(std::string_view text, UnitSystem units, TypedQuantity quantity,
                                                        const ValueScope& scope) {
    const std::string_view input = trimmed(text);
    if (input.empty()) return std::unexpected("enter a value");
    auto read = input.front() == '=' ? read_expression(input, scope) : read_number(input, units, quantity);
    if (!read) return read;
    if (std::isnan(read->value)) return std::unexpected("value is not a number");
    if (!std::isfinite(read->value)) return std::unexpected("value must be finite");
    if (quantity == TypedQuantity::Count && read->value != std::floor(read->value))
        return std::unexpected(fmt::format("'{}' is not a whole number", input));
    return read;
}

std::string field_value_text(double value, const FieldRule& rule) {
    switch (rule.quantity) {
        case TypedQuantity::Length:
            return format_display_length(value, mm_per_unit(rule.units)) + std::string(unit_suffix(rule.units));
        case TypedQuantity::Angle: return format_trimmed(value, 6) + "°";
        case TypedQuantity::Count: return format_trimmed(value, 0);
        case TypedQuantity::Number: return format_trimmed(value, 6);
    }
    return format_trimmed(value, 6);
}

FieldReading read_field_value(std::string_view text, const FieldRule& rule, const ValueScope& scope) {
    FieldReading out;
    auto read = read_typed_value(text, rule.units, rule.quantity, scope);
    if (!read) {
        out.refusal = std::move(read.error());
        return out;
    }
    out.value = read->value;
    if (out.value >= rule.lo && out.value <= rule.hi) return out;
    const std::string range = fmt::format("{} is outside {} to {}", field_value_text(out.value, rule),
                                          field_value_text(rule.lo, rule), field_value_text(rule.hi, rule));
    if (rule.outside == OutOfRange::Refuse) {
        out.refusal = range;
        return out;
    }
    out.value = std::clamp(out.value, rule.lo, std::max(rule.lo, rule.hi));
    out.note = fmt::format("{}; {} is used", range, field_value_text(out.value, rule));
    return out;
}

}  // namespace cad::ui
