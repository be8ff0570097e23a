#pragma once
// The part's globals as the Equations and Design Table windows list them: each global's value or
// the first failure, how many driving dimensions name a global, the names a new global may take,
// and the design table's rows (configurations), columns (the globals they replace), the problem
// that keeps a row from evaluating and the texts of its header and "Add" column. Pure functions
// over the document, on any thread.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/equations.h"

namespace cad {

// ---- the globals

// What the Equations window shows of the globals: the value of each that evaluates, and the first
// failure of the evaluation when one fails.
struct GlobalsDisplay {
    EquationValues values;
    std::optional<std::string> error;
};
GlobalsDisplay evaluate_globals_for_display(const Document& document);

// By global name: how many driving dimensions name the global in their expression. Dimensions
// whose text does not parse count for nothing.
std::map<std::string, std::size_t, std::less<>> dimension_usage_counts(const Document& document);
// "used by {} dimension(s)", or the empty text for 0.
std::string dimension_usage_text(std::size_t count);

// What the global drives, in the words of the pages, in this order: the feature values bound to
// an expression that names it ("Fillet1 Radius"), the driving dimensions whose expression names
// it ("Sketch1 Distance 25.000 mm"), and the other globals whose expression names it ("global
// H"). Texts that do not parse name nothing.
std::vector<std::string> global_users(const Document& document, std::string_view name);

// Whether "Add" may add a global of that name: once trimmed, not empty, a letter or "_" first,
// then letters, digits and "_" only, and not the name of a global of the document.
bool can_add_global(const Document& document, std::string_view typed_name);

// ---- the design table

// What the Design Table window shows: the configurations in the document's order, the globals
// that any of them replaces in name order, and the values of the globals in the base state (none
// when they do not evaluate).
struct DesignTableData {
    std::vector<std::string> configurations;
    std::vector<std::string> columns;
    EquationValues base_values;
};
// `kept_columns`: globals shown as columns whether or not a configuration replaces them.
DesignTableData design_table_data(const Document& document, const std::set<std::string>& kept_columns = {});

// What keeps the configuration's row from evaluating: "{global}: parse error: …" for the first
// cell (in name order) that does not read, else the evaluation's error with the row's cells in
// place of the base texts; none when it evaluates.
std::optional<std::string> design_table_row_problem(const Document& document, std::string_view configuration);

// The names of `globals` that are not columns yet, in name order (compared byte for byte).
std::vector<std::string> design_table_column_choices(const Document& document, const std::vector<std::string>& columns);
// "Base globals: a, b", or "Base globals: (none)".
std::string base_globals_text(const EquationValues& base_values);
// The text "Add" writes: the base value with at most 6 decimals and no trailing zeros ("-0" reads
// "0"); the global's own expression when it has no finite base value.
std::string design_table_column_text(const Document& document, const EquationValues& base_values,
                                     std::string_view global);

}  // namespace cad
