/*
 * Brings equation-driven values up to date in the document ahead of a rebuild. Globals are
 * evaluated first, with the active configuration's overrides laid over them; the results then feed
 * the sketch dimensions and after them the feature values. Only a value that really changes is
 * written and invalidates features. Failures are collected as messages and the pass goes on with
 * the next equation, so one bad text does not hold up the others. A separate read-only check
 * reports failing feature equations by feature.
 */
#include "document/pre_rebuild.h"

#include <fmt/format.h>

#include "document/history.h"
#include "document/parameters.h"
#include "sketch/solve_entry.h"

namespace cad {

std::expected<sketch::SolveReport, CadError> set_sketch_dimension_value(sketch::Sketch& sketch, ConstraintId relation,
                                                                        double value) {
    return sketch::set_dimension_value(sketch, relation, value);
}

EquationSet effective_global_texts(const Document& document) {
    // Works on a copy, so the overrides never reach the document's own globals. An override
    // replaces the text of a global of the same name and adds one that is not there; an active
    // configuration that cannot be found leaves the globals as they are.
    EquationSet texts = document.globals;
    if (document.active_config) {
        auto config = document.configurations.find(*document.active_config);
        if (config != document.configurations.end())
            for (const auto& [name, text] : config->second.global_overrides) texts.insert_or_assign(name, text);
    }
    return texts;
}

namespace {

// The active configuration's design-table cells that do not read, each named by its global and
// configuration, so the report points at the cell to mend rather than at an equation.
std::vector<std::string> unreadable_table_cells(const Document& document) {
    std::vector<std::string> out;
    if (!document.active_config) return out;
    auto config = document.configurations.find(*document.active_config);
    if (config == document.configurations.end()) return out;
    for (const auto& [global, text] : config->second.global_overrides) {
        // Only parsing is tested. A cell that reads well but fails in evaluation is not listed,
        // and the caller then falls back to the evaluation error.
        if (auto parsed = parse_equation(text); !parsed) {
            out.push_back(fmt::format("design table cell {} of configuration {}: {}", global, config->first,
                                      equation_error_display(parsed.error())));
        }
    }
    return out;
}

// An equation's text evaluated against the globals, or the display text of why it cannot be.
std::expected<double, std::string> equation_value(std::string_view text, const EquationValues& values) {
    auto expr = parse_equation(text);
    if (!expr) return std::unexpected(equation_error_display(expr.error()));
    auto value = eval_expression(*expr, values);
    if (!value) return std::unexpected(equation_error_display(value.error()));
    return *value;
}

}  // namespace

std::vector<std::string> evaluate_equations_and_sketches(Document& document) {
    return evaluate_equations_and_sketches(document, set_sketch_dimension_value);
}

// The setter is a parameter so that a caller can replace how a dimension is set and solved; the
// overload above passes the standard one.
std::vector<std::string> evaluate_equations_and_sketches(Document& document, const SetDimensionValueFn& set_value) {
    std::vector<std::string> errors;

    EquationValues values;
    // On failure values stays empty and the loops below still run, so equations that need a global
    // report their own errors after the one for the globals.
    if (auto evaluated = evaluate_equations(effective_global_texts(document))) {
        values = std::move(*evaluated);
    } else {
        errors = unreadable_table_cells(document);
        // The general error is added only when no table cell explains the failure, so the same
        // cause is not reported twice.
        if (errors.empty()) errors.push_back(equation_error_display(evaluated.error()));
    }

    for (const auto& [sketch_id, equations] : document.dimension_equations) {
        for (const auto& [relation, text] : equations) {
            auto report = [&](const std::string& message) {
                errors.push_back(sketch_id.debug() + "/" + relation.debug() + ": " + message);
            };
            const auto value = equation_value(text, values);
            if (!value) {
                report(value.error());
                continue;
            }
            auto node = document.sketches.find(sketch_id);
            if (node != document.sketches.end()) {
                const auto& constraints = node->second.sketch.constraints;
                auto current = constraints.find(relation);
                if (current != constraints.end()) {
                    // Empty when the constraint has no dimension value; the equation then goes on
                    // to the setter, as does a relation missing from the sketch, and the setter's
                    // error is what gets reported.
                    std::optional<double> old = sketch::dimension_value(current->second);
                    // Exact equality on purpose: an unchanged equation must not re-solve or
                    // invalidate anything.
                    if (old && *old == *value) continue;
                }
            } else {
                report("sketch not found");
                continue;
            }
            // Each changed dimension is solved on its own, in the map's order, so a later equation
            // of the same sketch works on the geometry the earlier ones left.
            auto solved = set_value(node->second.sketch, relation, *value);
            if (!solved) {
                report(solved.error().to_string());
                continue;
            }
            // Reached only after a successful solve, so a rejected value does not cause a rebuild.
            invalidate_features_using_sketch(document, sketch_id);
        }
    }
    // Runs last with the same values, which puts feature messages after the sketch ones.
    for (std::string& error : apply_feature_equations(document, values)) errors.push_back(std::move(error));
    return errors;
}

std::vector<std::string> apply_feature_equations(Document& document, const EquationValues& values) {
    std::vector<std::string> errors;
    for (const auto& [feature, equations] : document.feature_equations) {
        // Looked up once for each feature. When it is gone, every one of its equations still gets
        // a message, labelled by the value alone because there is no name to show.
        FeatureNode* node = find_feature(document, feature);
        for (const auto& [value, text] : equations) {
            if (!node) {
                errors.push_back(fmt::format("{}: no such feature", feature_value_label(value)));
                continue;
            }
            auto report = [&](const std::string& message) {
                errors.push_back(fmt::format("{} {}: {}", node->name, feature_value_label(value), message));
            };
            const auto result = equation_value(text, values);
            if (!result) {
                report(result.error());
                continue;
            }
            // Points into the feature's own definition, so writing through it below edits the
            // document directly.
            double* field = feature_value_field(node->def, value);
            if (!field) {
                report("the feature has no such value");
                continue;
            }
            // The equation's result may be stored in another form, so the comparison below uses
            // the converted number; comparing the raw result could mark the feature as changed on
            // every pass.
            const double stored = feature_value_from_equation(value, *result, *field);
            // Exact equality on purpose, as for dimensions: an unchanged equation marks nothing.
            if (*field == stored) continue;
            *field = stored;
            // Invalidation starts at the changed feature; a feature with two changed values simply
            // repeats the call.
            invalidate_features_from(document, feature);
        }
    }
    return errors;
}

// Evaluates the texts again without writing anything, so it can be asked at any time. It reports
// texts that do not parse or evaluate, but not a value that the feature lacks.
std::vector<FeatureMessage> failing_feature_equations(const Document& document) {
    std::vector<FeatureMessage> out;
    if (document.feature_equations.empty()) return out;
    const std::expected<EquationValues, EquationError> evaluated = evaluate_equations(effective_global_texts(document));
    // If the globals fail, the empty set still lets each equation be tried, and those that need a
    // global are listed under their feature.
    const EquationValues values = evaluated ? *evaluated : EquationValues{};
    for (const auto& [feature, equations] : document.feature_equations) {
        // A message here must belong to an existing feature, so equations of a deleted one are
        // passed over, whereas apply_feature_equations reports them.
        if (!find_feature(document, feature)) continue;
        for (const auto& [value, text] : equations)
            if (const auto result = equation_value(text, values); !result)
                out.push_back({feature, fmt::format("{}: {}", feature_value_label(value), result.error())});
    }
    return out;
}

}  // namespace cad
