// Selecting placed GD&T symbols and centre annotations into the edit fields, and rebuilding a
// symbol from them.

#include "ui/drawing/core/drawing_symbol_edit.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "cad_core/format.h"
#include "cad_core/list_entries.h"
#include "cad_core/unicode.h"
#include "drawing/drawing_annotations.h"
#include "ui/drawing/core/drawing_text_fields.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad {

namespace {

namespace da = drawing_annotation;

// Candidates this close count as equally near, so that the same click always picks the same one.
constexpr double kEquallyNear = 0.01;

std::optional<std::string> trimmed_or_none(const std::string& text) {
    // The view points into `text`, so the answer is copied out of it. Text of nothing but
    // whitespace counts as absent.
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

std::string number_or_empty(const std::optional<double>& value) {
    // Only an absent value gives empty text; a stored zero is still formatted, so the two stay
    // distinct in the field.
    return value ? format_number(*value) : std::string();
}

// The symbol's own tool, without the defaults a fresh tool fills in: the fields show the symbol.
void activate_symbol_tool(SheetEditState& state, DrawingToolKind kind) {
    // Picks gathered for the previous tool are dropped, so they cannot carry over into the
    // symbol's tool.
    clear_pending_picks(state);
    state.active_tool = kind;
}

}  // namespace

// Picking uses the same position test, so what counts as a GD&T symbol here is exactly what a
// click can select.
bool is_gdt_annotation(const DrawingAnnotation& annotation) { return gdt_symbol_position(annotation).has_value(); }

std::optional<std::size_t> pick_gdt_annotation_at(SheetEditState& state, double x, double y) {
    std::optional<std::size_t> best;
    double best_distance = 0;
    const auto& annotations = state.working.annotations.annotations;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const auto at = gdt_symbol_position(annotations[i]);
        if (!at) continue;
        const double d = std::hypot(at->x - x, at->y - y);
        // Written as a negated comparison so that a NaN distance is skipped too. A distance of
        // exactly 4 is still within reach.
        if (!(d <= kSymbolPickRadius)) continue;
        // A later symbol must be nearer by more than 0.01 to take over. After one at 2.000,
        // another at 1.995 is not below 1.990 and loses, while one at 1.980 wins. The reference
        // distance changes only with the winner.
        if (!best || d < best_distance - kEquallyNear) {
            best = i;
            best_distance = d;
        }
    }
    // Called on a miss as well, so clicking empty paper clears the selection together with the
    // frame cells and the datum letter.
    select_gdt_annotation(state, best);
    return best;
}

// Only the fields of the symbol's own kind are loaded, so surface-finish and weld fields keep
// their earlier values when another kind is selected. An index past the list stays stored, with no
// fields loaded and the tool unchanged, until apply_gdt_annotation_edit clears it.
void select_gdt_annotation(SheetEditState& state, std::optional<std::size_t> index) {
    state.selected_gdt_symbol = index;
    state.frame_cells_text.clear();
    state.datum_letter.clear();
    const auto& annotations = state.working.annotations.annotations;
    if (!index || *index >= annotations.size()) return;
    const DrawingAnnotation& annotation = annotations[*index];
    if (const auto* frame = std::get_if<da::FeatureControlFrame>(&annotation)) {
        std::string cells;
        for (std::size_t i = 0; i < frame->segments.size(); ++i) {
            // The separator goes before each cell but the first: the cells "A", "B" and "C" become
            // "A|B|C", and an empty list gives empty text.
            if (i != 0) cells += '|';
            cells += frame->segments[i];
        }
        state.frame_cells_text = std::move(cells);
        activate_symbol_tool(state, DrawingToolKind::FeatureControlFrame);
    } else if (const auto* datum = std::get_if<da::DatumFeature>(&annotation)) {
        state.datum_letter = datum->datum;
        activate_symbol_tool(state, DrawingToolKind::DatumFeature);
    } else if (const auto* finish = std::get_if<da::SurfaceFinish>(&annotation)) {
        const SurfaceFinishRequirement& r = finish->requirement;
        // The finish's symbol type has no field here, which is why applying an edit sets it to
        // Basic whatever it was before.
        state.finish_roughness = number_or_empty(r.roughness);
        state.finish_process = r.machining.value_or(std::string());
        state.finish_lay = r.lay.value_or(std::string());
        activate_symbol_tool(state, DrawingToolKind::SurfaceFinish);
    } else if (const auto* weld = std::get_if<da::WeldSymbol>(&annotation)) {
        const WeldSymbolData& w = weld->data;
        state.weld_size = number_or_empty(w.size);
        state.weld_length = number_or_empty(w.length);
        state.weld_pitch = number_or_empty(w.pitch);
        state.weld_tail = w.tail.value_or(std::string());
        state.weld_all_around = w.all_around;
        state.weld_field = w.field_weld;
        activate_symbol_tool(state, DrawingToolKind::WeldSymbol);
    }
}

std::expected<SurfaceFinishRequirement, std::string> surface_finish_from_fields(const SheetEditState& state) {
    // Two layers are in play: the outer result fails when the text does not read, and the inner
    // optional is empty when no number was given. Only the first is an error, so the dereference
    // further down passes the optional on as it is.
    auto roughness = parse_optional_number("roughness", state.finish_roughness);
    if (!roughness) return std::unexpected(std::move(roughness.error()));
    SurfaceFinishRequirement r;
    r.symbol = SurfaceFinishSymbol::Basic;
    r.roughness = *roughness;
    r.machining = trimmed_or_none(state.finish_process);
    r.lay = trimmed_or_none(state.finish_lay);
    return r;
}

std::expected<WeldSymbolData, std::string> weld_symbol_from_fields(const SheetEditState& state) {
    // Each number is checked before the next is read, so when several are wrong the message names
    // the first one.
    auto size = parse_optional_number("weld size", state.weld_size);
    if (!size) return std::unexpected(std::move(size.error()));
    auto length = parse_optional_number("weld length", state.weld_length);
    if (!length) return std::unexpected(std::move(length.error()));
    auto pitch = parse_optional_number("weld pitch", state.weld_pitch);
    if (!pitch) return std::unexpected(std::move(pitch.error()));
    WeldSymbolData w;
    w.symbol = WeldSymbolType::Fillet;
    w.size = *size;
    w.length = *length;
    w.pitch = *pitch;
    w.tail = trimmed_or_none(state.weld_tail);
    w.all_around = state.weld_all_around;
    w.field_weld = state.weld_field;
    return w;
}

// The kind of the annotation in the list, not the active tool, decides which fields are read. Each
// branch replaces just the content member, which is how position and anchor survive. The reason
// for a refusal is dropped; the caller learns only that nothing changed.
bool apply_gdt_annotation_edit(SheetEditState& state) {
    if (!state.selected_gdt_symbol) return false;
    auto& annotations = state.working.annotations.annotations;
    const std::size_t index = *state.selected_gdt_symbol;
    // The selection is a plain index, and the list may have become shorter since it was made.
    if (index >= annotations.size()) {
        state.selected_gdt_symbol.reset();
        return false;
    }
    DrawingAnnotation& annotation = annotations[index];
    // The content is built in full before anything is replaced, so a refusal changes nothing.
    if (auto* frame = std::get_if<da::FeatureControlFrame>(&annotation)) {
        auto cells = parse_feature_control_frame(state.frame_cells_text);
        if (!cells) return false;
        frame->segments = std::move(*cells);
        return true;
    }
    if (auto* datum = std::get_if<da::DatumFeature>(&annotation)) {
        // A datum cannot go without its letter, so blank text is a refusal here, whereas a blank
        // lay or tail simply becomes absent.
        auto letter = trimmed_or_none(state.datum_letter);
        if (!letter) return false;
        datum->datum = std::move(*letter);
        return true;
    }
    if (auto* finish = std::get_if<da::SurfaceFinish>(&annotation)) {
        auto requirement = surface_finish_from_fields(state);
        if (!requirement) return false;
        finish->requirement = std::move(*requirement);
        return true;
    }
    if (auto* weld = std::get_if<da::WeldSymbol>(&annotation)) {
        auto data = weld_symbol_from_fields(state);
        if (!data) return false;
        weld->data = std::move(*data);
        return true;
    }
    return false;
}

// The target is set first and stands only if one of the two branches below returns. An index past
// the list, or one naming another kind of annotation, falls through to the reset at the end, with
// the buffers already back at their defaults.
void select_center_annotation(SheetEditState& state, std::optional<std::size_t> index) {
    state.center_edit_target = index;
    state.center_mark_size_text.clear();
    state.center_mark_suppressed = false;
    if (!index) return;
    const auto& annotations = state.working.annotations.annotations;
    if (*index < annotations.size()) {
        if (const auto* mark = std::get_if<da::CenterMark>(&annotations[*index])) {
            state.center_mark_size_text = format_number(mark->size);
            state.center_mark_suppressed = mark->suppressed;
            return;
        }
        // A centerline loads no size, so the size text stays empty as cleared above.
        if (const auto* line = std::get_if<da::Centerline>(&annotations[*index])) {
            state.center_mark_suppressed = line->suppressed;
            return;
        }
    }
    state.center_edit_target.reset();
}

}  // namespace cad
