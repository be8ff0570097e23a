// Centre annotation and note edits on the working copy.

#include "ui/drawing/drawing_annotation_edits.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "cad_core/unicode.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/kit/length_entry.h"

namespace cad::ui {

namespace {

namespace da = drawing_annotation;

// The size text as a number. Beside the plain decimal syntax this takes "inf", "infinity" and
// "nan" (any case, optional sign) and decimals beyond the range of a double, so that such a
// size is refused as not finite and positive rather than as not a number.
std::optional<double> read_size_text(std::string_view text) {
    const std::string_view trimmed = trim_unicode_whitespace(text);
    // Plain decimals leave here. What follows only decides which refusal other text gets, since
    // none of it yields a finite number.
    if (auto value = parse_decimal_number(trimmed)) return value;
    std::string_view body = trimmed;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    const std::string word = ascii_lower(body);
    if (word == "inf" || word == "infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (word == "nan") return std::numeric_limits<double>::quiet_NaN();
    // A decimal that overflows or underflows: refused by its magnitude, not its syntax.
    if (!body.empty() && body.front() != '-' && body.front() != '+') {
        double ignored = 0;
        const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), ignored);
        // The end check demands that the whole text is the number: "1e999" becomes NaN and is
        // refused by magnitude, while "1e999x" stops at the x and is refused as not a number. On
        // this error from_chars leaves its output unchanged, so that value is never used.
        if (ec == std::errc::result_out_of_range && end == body.data() + body.size())
            return std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
}

bool is_center_annotation(const DrawingAnnotation& annotation) {
    return std::holds_alternative<da::CenterMark>(annotation) || std::holds_alternative<da::Centerline>(annotation);
}

}  // namespace

std::expected<void, std::string> apply_center_annotation_edit(DrawingModeState& state) {
    if (!state.center_edit_target) return std::unexpected(std::string("Choose a center mark or centerline to edit"));
    // The snapshot has to be taken before any field changes. It is recorded only on the success
    // paths, so a refused edit adds no undo step.
    DrawingDocument before = collect_drawing_sheets(state);
    auto& annotations = state.working.annotations.annotations;
    const std::size_t index = *state.center_edit_target;
    // The target is a position in the list, not a lasting identity, so it is checked on each use:
    // with 3 annotations, index 3 is refused.
    if (index >= annotations.size()) return std::unexpected(std::string("Center annotation no longer exists"));
    DrawingAnnotation& annotation = annotations[index];
    if (auto* mark = std::get_if<da::CenterMark>(&annotation)) {
        const auto size = read_size_text(state.center_mark_size_text);
        if (!size) return std::unexpected(std::string("Center mark size must be a number"));
        if (!std::isfinite(*size) || !(*size > 0))
            return std::unexpected(std::string("Center mark size must be finite and positive"));
        // Nothing is written until the size has passed both checks, so a bad size leaves the
        // suppressed flag unapplied too.
        mark->size = *size;
        mark->suppressed = state.center_mark_suppressed;
        record_sheets_undo(state, std::move(before));
        return {};
    }
    if (auto* line = std::get_if<da::Centerline>(&annotation)) {
        line->suppressed = state.center_mark_suppressed;
        record_sheets_undo(state, std::move(before));
        return {};
    }
    // Reached when the index is in range but names another kind, such as a note.
    return std::unexpected(std::string("Choose a center mark or centerline to edit"));
}

std::expected<std::string, std::string> delete_center_annotation(DrawingModeState& state) {
    if (!state.center_edit_target) return std::unexpected(std::string("Choose a center mark or centerline to delete"));
    const std::size_t index = *state.center_edit_target;
    const auto& annotations = state.working.annotations.annotations;
    // The bounds test must come first, as the kind test indexes the list. Unlike Apply, another
    // kind at this index is answered as a missing annotation.
    if (index >= annotations.size() || !is_center_annotation(annotations[index]))
        return std::unexpected(std::string("Center annotation no longer exists"));
    // Read before the removal, after which this index names the following entry or none.
    const bool mark = std::holds_alternative<da::CenterMark>(annotations[index]);
    if (auto removed = delete_annotation(state, index); !removed) return std::unexpected(removed.error());
    // The target and its buffers are cleared only after a successful removal; a failure keeps the
    // typed size.
    state.center_edit_target.reset();
    state.center_mark_size_text.clear();
    state.center_mark_suppressed = false;
    return std::string(mark ? "Center mark" : "Centerline");
}

bool delete_selected_note(DrawingModeState& state) {
    const std::optional<std::size_t> selected = state.selected_note;
    // Cleared before the checks, so a stale selection is dropped even when the answer is false.
    state.selected_note.reset();
    auto& annotations = state.working.annotations.annotations;
    if (!selected || *selected >= annotations.size() || !std::holds_alternative<da::Note>(annotations[*selected]))
        return false;
    annotations.erase(annotations.begin() + static_cast<std::ptrdiff_t>(*selected));
    // Takes the index the note had before the erase. Later entries have moved down by one: after
    // removing 2, the old 3 is at 2.
    forget_removed_annotation(state, *selected);
    reset_drawing_tool_state(state);
    return true;
}

}  // namespace cad::ui
