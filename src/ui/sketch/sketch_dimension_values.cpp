/*
 * Converts sketch dimension values to label and editor text, reads typed text back, and records an
 * accepted edit as one undo step. Enter arrives at `commit_dimension_edit`, which recognises
 * untouched text or passes it to `edit_sketch_dimension`; that parses and solves on a cloned
 * document, so a rejection leaves the live part as it was. The editor, its seed, the error and the
 * waiting label move share the tab's `DimensionUiState`. A label move waiting for the same
 * dimension joins the value's step, is recorded alone when the value did not change, or is dropped
 * on cancel.
 */
#include "ui/sketch/sketch_dimension_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "document/history.h"
#include "document/parameters.h"
#include "document/part_edits.h"
#include "document/pre_rebuild.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/solve_entry.h"
#include "ui/kit/page_text.h"
#include "ui/kit/typed_value.h"
#include "ui/kit/unit_field.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/view3d/zoom_fit.h"

namespace cad::ui {

namespace {

using cad::operator-;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr std::string_view kRejected = "Dimension input rejected: ";

// Null means a plain number, whether the sketch has no equations at all or just none for this
// dimension. The pointer leads into the document's own map, so don't keep it across an edit of
// that document.
const std::string* equation_of(const Document& document, const SketchId& sketch, const ConstraintId& dimension) {
    const auto s = document.dimension_equations.find(sketch);
    if (s == document.dimension_equations.end()) return nullptr;
    const auto e = s->second.find(dimension);
    return e == s->second.end() ? nullptr : &e->second;
}

sketch::Sketch* sketch_in(Document& document, const SketchId& id) {
    const auto it = document.sketches.find(id);
    return it == document.sketches.end() ? nullptr : &it->second.sketch;
}

// Enter that changed nothing: a label moved by re-placing the dimension still lands.
bool unchanged(SketchContext context, const SketchId& sketch, const ConstraintId& dimension) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    // A move waiting for another dimension is left alone.
    if (d.pending_label_move && d.pending_label_move->sketch == sketch && d.pending_label_move->dimension == dimension)
        commit_label_move(context);
    d.edit_error.reset();
    context.status_text = "Dimension unchanged";
    return true;
}

// Shows one text both at the editor and in the status line. The waiting label move is kept, so a
// corrected value can still take it along.
bool reject(SketchContext context, std::string_view why) {
    const std::string text = fmt::format("{}{}", kRejected, why);
    sketch_tab_state(context.session).dimensions.edit_error = text;
    context.status_text = text;
    return false;
}

}  // namespace

// The prefix goes on first, then the equation mark, then the parentheses: a driven, equation-bound
// diameter of 10 reads "(Σ Ø10)".
std::optional<std::string> format_dimension_value(const sketch::Constraint& relation, UnitSystem units,
                                                  bool has_equation, bool driven) {
    const std::optional<DimensionValueClass> kind = dimension_value_class(relation);
    const std::optional<double> value = sketch::dimension_value(relation);
    if (!kind || !value) return std::nullopt;
    std::string text;
    const std::string length = format_trimmed(mm_to_unit(*value, units), unit_decimals(units));
    switch (*kind) {
        case DimensionValueClass::Length:
        case DimensionValueClass::Offset: text = length; break;
        case DimensionValueClass::Radius: text = "R" + length; break;
        case DimensionValueClass::Diameter: text = "Ø" + length; break;
        case DimensionValueClass::Angle: text = format_trimmed(*value * kDegreesPerRadian, 3) + "°"; break;
    }
    if (has_equation) text = "Σ " + text;
    if (driven) text = "(" + text + ")";
    return text;
}

// An equation wins over the value it currently gives. Angles come without "°", because this text
// is read back by `parse_dimension_input`, which refuses the suffix.
std::string dimension_editor_text(const sketch::Constraint& relation, UnitSystem units, const std::string* equation) {
    if (equation) return "=" + *equation;
    const std::optional<DimensionValueClass> kind = dimension_value_class(relation);
    const std::optional<double> value = sketch::dimension_value(relation);
    if (!kind || !value) return {};
    if (*kind == DimensionValueClass::Angle) return format_trimmed(*value * kDegreesPerRadian, 3);
    return format_trimmed(mm_to_unit(*value, units), unit_decimals(units));
}

DimensionScope evaluate_dimension_expression(const Document& document) { return document_value_scope(document); }

// For an angle, a typed 90 becomes about 1.5708, while an expression yielding 1.5708 is kept as it
// is.
std::expected<ParsedDimensionInput, std::string> parse_dimension_input(std::string_view text, UnitSystem units,
                                                                       DimensionValueClass kind,
                                                                       const DimensionScope& scope) {
    const bool angle = kind == DimensionValueClass::Angle;
    // The dimension's own editor takes an angle in bare degrees and says so for a suffix.
    auto read = read_typed_value(text, units, angle ? TypedQuantity::Angle : TypedQuantity::Length, scope,
                                 AngleSuffixes::Refused);
    if (!read) return std::unexpected(std::move(read.error()));
    ParsedDimensionInput out{read->value, std::move(read->equation)};
    // Expressions yield millimetres and radians as they stand: the rebuild's equation pass sets
    // them so, and stored files rely on it. A typed angle is in degrees.
    if (angle && !out.equation) out.value *= kRadiansPerDegree;
    // Checked after the conversion, so the limits apply in millimetres or radians to numbers and
    // expressions alike.
    if (auto error = dimension_range_error(out.value, kind))
        return std::expected<ParsedDimensionInput, std::string>(std::unexpect, std::move(*error));
    return out;
}

Pos2 clamp_editor_position(const Rect& view, Pos2 wanted, Pos2 size) {
    const float left = view.min.x + 4.0f;
    const float top = view.min.y + 4.0f;
    // In a view from 0 to 100, a box 30 wide may start between 4 and 66, so a wanted 90 becomes
    // 66. For a box 120 wide the upper limit would be -24; the inner max raises it to 4, since
    // std::clamp needs its limits in order, and the box then overflows on the far side.
    return {std::clamp(wanted.x, left, std::max(left, view.max.x - 4.0f - size.x)),
            std::clamp(wanted.y, top, std::max(top, view.max.y - 4.0f - size.y))};
}

void open_dimension_editor(SketchContext context, const SketchId& sketch, const ConstraintId& dimension) {
    std::string text;
    if (const sketch::Sketch* s = find_part_sketch(context, sketch)) {
        const auto it = s->constraints.find(dimension);
        if (it != s->constraints.end())
            text = dimension_editor_text(it->second, context.session.part.units,
                                         equation_of(context.session.part, sketch, dimension));
    }
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    d.editor = DimensionEditor{dimension, text};
    // A missing sketch or relation still opens the editor, but empty and without a seed, so Enter
    // there goes through the full edit and its checks.
    if (text.empty()) {
        d.seed.reset();
    } else {
        d.seed = DimensionEditorSeed{text, dimension, true, true};
    }
}

bool commit_dimension_edit(SketchContext context, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text) {
    // Taken out at the first Enter: after a rejection, a second Enter with the same text is parsed
    // like any other input.
    const std::optional<DimensionEditorSeed> seed =
        std::exchange(sketch_tab_state(context.session).dimensions.seed, std::nullopt);
    // Untouched text must not be parsed, because it is rounded. An angle of 1/3 radian opens as
    // "19.099", which would read back as about 0.33334 and change the sketch without the user
    // typing anything.
    if (seed && seed->dimension == dimension && seed->replace && seed->text == text)
        return unchanged(context, sketch, dimension);
    return edit_sketch_dimension(context, sketch, dimension, text);
}

bool edit_sketch_dimension(SketchContext context, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text) {
    // Everything up to `undo_edit_dimension` works on this clone; `edited` and `relation` point
    // into it, so the rejections below need no cleanup of the part.
    Document copy = clone_part_document(context.session.part);
    sketch::Sketch* edited = sketch_in(copy, sketch);
    if (!edited) return reject(context, "sketch or dimension not found");
    const auto relation = edited->constraints.find(dimension);
    if (relation == edited->constraints.end()) return reject(context, "sketch or dimension not found");
    const std::optional<DimensionValueClass> kind = dimension_value_class(relation->second);
    if (!kind) return reject(context, "constraint is not dimensional");

    const auto parsed = parse_dimension_input(text, copy.units, *kind, evaluate_dimension_expression(copy));
    if (!parsed) return reject(context, parsed.error());
    // Measured before the solve, which changes `edited` in place.
    const std::optional<double> extent_before = sketch_extent(*edited);

    const auto solved = sketch::set_dimension_value(*edited, dimension, parsed->value);
    if (!solved) return reject(context, solved.error().text());
    // In words, like the accepted edit's line, rather than the solver's name ("Inconsistent solve").
    if (std::holds_alternative<sketch::OverConstrained>(solved->state) ||
        std::holds_alternative<sketch::Inconsistent>(solved->state))
        return reject(context, "with this value " + solve_status_sentence(solved->state));

    const sketch::Sketch* current = find_part_sketch(context, sketch);
    const std::string* bound = equation_of(context.session.part, sketch, dimension);
    std::optional<double> old_value;
    if (current) {
        const auto it = current->constraints.find(dimension);
        if (it != current->constraints.end()) old_value = sketch::dimension_value(it->second);
    }
    // The binding counts as well as the value. If "=w" gives 20 and the user types 20, the value
    // is equal but the edit goes on, to turn the bound dimension into a plain number.
    const bool same_binding = parsed->equation ? bound && *bound == *parsed->equation : bound == nullptr;
    if (old_value && *old_value == parsed->value && same_binding) return unchanged(context, sketch, dimension);

    if (parsed->equation) {
        set_sketch_dimension_text(copy, sketch, dimension, *parsed->equation);
    } else {
        // An equation left in place would let the rebuild's equation pass set the dimension back
        // to the expression's value.
        remove_dimension_equation(copy, sketch, dimension);
    }
    // Done on the clone, so the invalidation belongs to the same step as the new value.
    invalidate_features_using_sketch(copy, sketch);
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    if (d.pending_label_move && d.pending_label_move->sketch == sketch &&
        d.pending_label_move->dimension == dimension) {
        // Taken out of the state so that it cannot be recorded a second time; the offset goes into
        // the clone and lands in the value's own undo step.
        const PendingLabelMove move = *std::exchange(d.pending_label_move, std::nullopt);
        if (auto p = d.label_preview.find(sketch); p != d.label_preview.end()) p->second.erase(dimension);
        edited->label_offsets.insert_or_assign(dimension, move.new_offset);
    }
    // Read while `edited` is still valid: the clone it points into is moved away below.
    const std::optional<double> extent_after = sketch_extent(*edited);
    const sketch::ConstraintState status = solved->state;
    // `current` and `bound` point into the live part and must not be used after this call.
    undo_edit_dimension(context.session.part_history(), context.session.part, std::move(copy));

    // The view follows a sketch that grew or shrank a lot, so that it stays in sight.
    if (extent_before && extent_after) {
        // An extent going from 100 to 150 gives 1.5 and moves a camera at 200 to 300; going to 120
        // gives 1.2 and leaves it. A zero extent before the edit gives infinity or NaN, which the
        // finite check skips, and the distance never goes below 1.
        const double ratio = *extent_after / *extent_before;
        if (std::isfinite(ratio) && (ratio < 0.75 || ratio > 1.3333333333333333))
            context.session.camera.distance = std::max(context.session.camera.distance * ratio, 1.0);
    }
    // What grew past the view's edge is framed again.
    keep_sketch_in_view(context.session, sketch, context.viewport_aspect);
    d.edit_error.reset();
    request_rebuild(context.session);
    // The solve state in words, not as the solver's record ("UnderConstrained { dof: 3 }"), which
    // a user cannot read.
    context.status_text = fmt::format("Dimension updated; {}", solve_status_sentence(status));
    return true;
}

void commit_label_move(SketchContext context) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    // Taken first, so the move is used up even when its sketch no longer exists and nothing is
    // recorded.
    const std::optional<PendingLabelMove> move = std::exchange(d.pending_label_move, std::nullopt);
    if (!move) return;
    if (auto p = d.label_preview.find(move->sketch); p != d.label_preview.end()) p->second.erase(move->dimension);
    if (!find_part_sketch(context, move->sketch)) return;
    undo_move_dimension_label(context.session.part_history(), context.session.part, move->sketch, move->dimension,
                              move->new_offset);
}

void drop_label_move(SketchContext context) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    const std::optional<PendingLabelMove> move = std::exchange(d.pending_label_move, std::nullopt);
    if (!move) return;
    // Only the preview entry is removed; the document is not touched, so no undo step arises.
    if (auto p = d.label_preview.find(move->sketch); p != d.label_preview.end()) p->second.erase(move->dimension);
}

void end_dimension_interactions(SketchContext context) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    d.label_press.reset();
    // A label drag has its own preview entry, apart from the waiting move's, so each is removed
    // separately.
    if (const std::optional<LabelDrag> drag = std::exchange(d.label_drag, std::nullopt))
        if (auto p = d.label_preview.find(drag->sketch); p != d.label_preview.end()) p->second.erase(drag->dimension);
    drop_label_move(context);
    d.editor.reset();
    d.seed.reset();
    d.edit_error.reset();
}

// Unlike `end_dimension_interactions`, this leaves a label press or drag alone and reports in the
// status line.
void cancel_dimension_editor(SketchContext context) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    d.editor.reset();
    d.seed.reset();
    d.edit_error.reset();
    drop_label_move(context);
    context.status_text = "Dimension input cancelled";
}

}  // namespace cad::ui
