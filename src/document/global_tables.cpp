/*
 * Derives the texts and lists of the globals and design table windows from the document, without
 * changing it. Expressions are stored as text and parsed again on each call, so nothing is cached
 * between calls. Usage is found by parsing an expression and looking for the global among its
 * variables. The design table functions combine the base globals with a configuration's overrides,
 * and design_table_data supplies the columns and base values that the choice and text functions
 * take as arguments.
 */
#include "document/global_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "document/parameters.h"
#include "sketch/labels.h"

namespace cad {

GlobalsDisplay evaluate_globals_for_display(const Document& document) {
    // The section names the first failure; each row shows its own value, so that one global that
    // does not evaluate marks only itself and those built on it.
    EachEquation each = evaluate_each_equation(document.globals);
    std::optional<std::string> error;
    // Values that did evaluate are returned beside the error, so a set error does not mean an
    // empty table.
    if (each.error) error = equation_error_display(*each.error);
    return {std::move(each.values), std::move(error)};
}

std::map<std::string, std::size_t, std::less<>> dimension_usage_counts(const Document& document) {
    std::map<std::string, std::size_t, std::less<>> counts;
    for (const auto& [sketch_id, equations] : document.dimension_equations) {
        const auto node = document.sketches.find(sketch_id);
        // The sketch lookup may fail, so the end test must come before node is dereferenced.
        for (const auto& [relation, text] : equations) {
            // A driven dimension reports its value; the expression does not drive it.
            if (node != document.sketches.end() && node->second.sketch.driven.contains(relation)) continue;
            const auto expr = parse_equation(text);
            if (!expr) continue;
            // Names are counted as written, without checking that such a global exists. With the
            // texts "w * 2" and "w + h", w ends at 2 and h at 1.
            for (const std::string& name : expression_variables(*expr)) ++counts[name];
        }
    }
    return counts;
}

std::vector<std::string> global_users(const Document& document, std::string_view name) {
    // A text that does not parse gives false, so it is passed over rather than reported.
    const auto names_it = [&](std::string_view text) {
        const auto expr = parse_equation(text);
        return expr && expression_variables(*expr).contains(std::string(name));
    };
    std::vector<std::string> out;
    for (const FeatureNode& node : document.features) {
        const auto equations = document.feature_equations.find(node.id);
        if (equations == document.feature_equations.end()) continue;
        for (const auto& [value, text] : equations->second)
            if (names_it(text)) out.push_back(fmt::format("{} {}", node.name, feature_value_label(value)));
    }
    for (const auto& [sketch_id, equations] : document.dimension_equations) {
        const auto node = document.sketches.find(sketch_id);
        if (node == document.sketches.end()) continue;
        const sketch::Sketch& sketch = node->second.sketch;
        for (const auto& [relation, text] : equations) {
            const auto c = sketch.constraints.find(relation);
            // The cheap tests come first: a relation missing from the sketch or a driven one is
            // skipped before its text is parsed, and c is known to be valid when the label is
            // built.
            if (c == sketch.constraints.end() || sketch.driven.contains(relation) || !names_it(text)) continue;
            out.push_back(fmt::format("{} {}", node->second.name,
                                      sketch::relation_display_label(c->second, sketch, {}, document.units)));
        }
    }
    // The global itself is left out, so an expression that names its own global does not list it
    // as a user.
    for (const auto& [other, text] : document.globals)
        if (other != name && names_it(text)) out.push_back("global " + other);
    return out;
}

std::string dimension_usage_text(std::size_t count) {
    return count == 0 ? std::string() : fmt::format("used by {} dimension(s)", count);
}

bool can_add_global(const Document& document, std::string_view typed_name) {
    const std::string_view name = trim_unicode_whitespace(typed_name);
    // The trimmed name is compared, so " w " is refused when w exists.
    if (name.empty() || document.globals.contains(std::string(name))) return false;
    std::size_t pos = 0;
    bool first = true;
    while (pos < name.size()) {
        // decode_utf8 moves pos past the character it reads, which is what ends the loop; bytes
        // that do not decode refuse the whole name.
        const std::optional<char32_t> c = decode_utf8(name, pos);
        if (!c) return false;
        const bool letter = *c == U'_' || is_unicode_alphabetic(*c);
        // A numeric character is accepted after the first position only: "w2" passes, "2w" fails
        // at its first character, and "_" alone passes.
        if (!(letter || (!first && is_unicode_numeric(*c)))) return false;
        first = false;
    }
    return true;
}

DesignTableData design_table_data(const Document& document, const std::set<std::string>& kept_columns) {
    DesignTableData data;
    // The set merges a global replaced by several configurations into one column and yields the
    // columns in name order.
    std::set<std::string> columns;
    data.configurations.reserve(document.configurations.size());
    for (const auto& [name, configuration] : document.configurations) {
        data.configurations.push_back(name);
        for (const auto& [global, text] : configuration.global_overrides) columns.insert(global);
    }
    // A kept column whose global has since gone from the document is dropped, while overridden
    // names enter above without that check.
    for (const std::string& global : kept_columns)
        if (document.globals.contains(global)) columns.insert(global);
    data.columns.assign(columns.begin(), columns.end());
    // When evaluation fails, base_values stays empty and the rows and columns are still returned.
    if (auto values = evaluate_equations(document.globals)) data.base_values = std::move(*values);
    return data;
}

std::optional<std::string> design_table_row_problem(const Document& document, std::string_view configuration) {
    const auto config = document.configurations.find(std::string(configuration));
    // An unknown configuration gives the same empty answer as a row that evaluates.
    if (config == document.configurations.end()) return std::nullopt;
    // The overrides go into a copy, so the document's base texts stay as they are.
    EquationSet texts = document.globals;
    for (const auto& [global, text] : config->second.global_overrides) {
        // Parsing each cell before evaluating lets the message name the cell at fault; the first
        // bad one ends the check.
        if (auto parsed = parse_equation(text); !parsed)
            return fmt::format("{}: {}", global, equation_error_display(parsed.error()));
        texts.insert_or_assign(global, text);
    }
    // The whole set is evaluated, so a base global that the row does not replace can also be the
    // cause of the problem.
    if (auto values = evaluate_equations(texts); !values) return equation_error_display(values.error());
    return std::nullopt;
}

std::vector<std::string> design_table_column_choices(const Document& document,
                                                     const std::vector<std::string>& columns) {
    std::vector<std::string> out;
    for (const auto& [name, text] : document.globals)
        if (std::ranges::find(columns, name) == columns.end()) out.push_back(name);
    return out;
}

// Names only, as the window's layout lists them; a "name = value" list would contradict that layout.
std::string base_globals_text(const EquationValues& base_values) {
    if (base_values.empty()) return "Base globals: (none)";
    std::string names;
    for (const auto& [name, value] : base_values) names += (names.empty() ? "" : ", ") + name;
    return "Base globals: " + names;
}

std::string design_table_column_text(const Document& document, const EquationValues& base_values,
                                     std::string_view global) {
    // A missing or non-finite value falls through to the expression below, and a name that is not
    // a global gives the empty text.
    if (const auto value = base_values.find(std::string(global));
        value != base_values.end() && std::isfinite(value->second))
        return format_number_trimmed(value->second, 6);
    const auto expression = document.globals.find(std::string(global));
    return expression == document.globals.end() ? std::string() : expression->second;
}

}  // namespace cad
