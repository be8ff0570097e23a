#pragma once
// The values of sketch dimensions as the user sees and types them: the label text, the reading
// of typed numbers, units and "=expressions", the editor that opens on a dimension and the edit
// that one Enter records. Lengths stay millimetres and angles radians inside, also for values
// bound to an expression. What kind of value a dimension carries and which values it takes are the
// sketch module's (sketch/dimension_values.h). UI thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/document.h"
#include "document/equations.h"
#include "sketch/dimension_values.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// The label text: the value in the unit ("R" and "Ø" prefixes, angles in degrees), "Σ " for a
// value bound to an expression, in parentheses when driven. None for a geometric relation.
std::optional<std::string> format_dimension_value(const sketch::Constraint& relation, UnitSystem units,
                                                  bool has_equation, bool driven);
// What the editor opens with: "=" and the bound expression, else the value in the unit (angles
// in degrees); empty for a relation that carries no value.
std::string dimension_editor_text(const sketch::Constraint& relation, UnitSystem units, const std::string* equation);

struct ParsedDimensionInput {
    double value = 0.0;                   // millimetres or radians
    std::optional<std::string> equation;  // the trimmed text after "="
    friend bool operator==(const ParsedDimensionInput&, const ParsedDimensionInput&) = default;
};
using DimensionScope = std::expected<EquationValues, std::string>;
// The values of the document's globals, with the active configuration's replacements.
DimensionScope evaluate_dimension_expression(const Document& document);
// Reads typed text; the error is the text shown after "Dimension input rejected: ".
std::expected<ParsedDimensionInput, std::string> parse_dimension_input(std::string_view text, UnitSystem units,
                                                                       DimensionValueClass kind,
                                                                       const DimensionScope& scope);

// The top-left corner that keeps a box of `size` at least 4 points inside `view`.
Pos2 clamp_editor_position(const Rect& view, Pos2 wanted, Pos2 size);

void open_dimension_editor(SketchContext context, const SketchId& sketch, const ConstraintId& dimension);
// Enter in the editor; whether it may close.
bool commit_dimension_edit(SketchContext context, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text);
// Whether the edit was accepted or changed nothing (true) or rejected (false, nothing recorded).
bool edit_sketch_dimension(SketchContext context, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text);
// Records the waiting label move, if any, as its own step.
void commit_label_move(SketchContext context);
// Drops the waiting label move and its preview.
void drop_label_move(SketchContext context);
// Ends the editor, the label press and drag and the waiting label move, putting previewed labels
// back; what cancelling sketch mode's interactions does to dimensions.
void end_dimension_interactions(SketchContext context);
// Closes the editor without an edit: "Dimension input cancelled".
void cancel_dimension_editor(SketchContext context);

}  // namespace cad::ui
