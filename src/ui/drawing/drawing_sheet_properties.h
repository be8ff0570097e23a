#pragma once
// The sheet block of the drawing properties panel: presentation style, projection convention,
// paper and sheet scale of the active sheet, and the printing note at the panel's foot. Each
// chooser writes its field of the working copy directly; the panel's frame turns the changes of a
// frame into one undo step. The choices and texts are plain functions; the drawing functions are
// the thin last step. UI thread only.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "drawing/drawing_ir.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// One entry of the paper chooser: no format stands for the automatic paper size.
struct PaperChoice {
    std::optional<SheetFormat> format;
    std::string_view label;
};

// The paper list in display order; the automatic size is left out on engineering sheets, whose
// paper is always a real format.
std::span<const PaperChoice> paper_choices(bool engineering);
std::string_view sheet_format_label(SheetFormat format);
// What the paper chooser shows: the printed paper, else the sheet's own format (engineering) or
// "Auto size" (legacy).
std::string_view paper_shown_text(const DrawingSheetPage& page, bool engineering);
// A picked paper becomes both the printed paper and the sheet's format; the automatic size only
// clears the printed paper.
void apply_paper_choice(DrawingSheetPage& page, std::optional<SheetFormat> format);
// Whether a paper entry is the one the chooser marks.
bool paper_choice_marked(const DrawingSheetPage& page, bool engineering, const PaperChoice& choice);

struct ScaleChoice {
    std::string_view label;
    double value = 1;
};
std::span<const ScaleChoice> scale_choices();
// The entry of the scale list holding exactly that scale; none for a scale not in the list.
std::optional<std::size_t> marked_scale_choice(double scale);

std::string_view format_style_label(SheetFormatStyle style);
std::string_view projection_label(ProjectionConvention convention);
std::string_view paper_caption(bool engineering);
std::string_view scale_caption(bool engineering);
inline constexpr std::string_view kProjectionHover =
    "Controls the title-block symbol/wording, the standard four-view layout, and where a projected view lands. "
    "Same-sheet refresh re-derives the standard layout for the new convention; existing projected child views "
    "keep their placement until re-projected.";
inline constexpr std::string_view kPrintNote = "Print at Actual size (100%). Views are a snapshot.";
std::string_view print_note_hover(bool engineering);

// A caption and then a chooser (140 points unless told) with the fixed identifier `id`, named by
// the caption for assistive tools; true while its list is open (then call combo_end).
bool sheet_chooser_begin(UiContext& ctx, std::string_view caption, std::string_view id, std::string_view shown,
                         Response* response = nullptr, float width = 140.0f);

// A sheet chooser whose entries are `choices`, each shown as `text` names it: it shows and marks
// `value`, and a click sets it.
template <class T, class Text>
void sheet_choice_row(UiContext& ctx, std::string_view caption, std::string_view id, T& value,
                      std::type_identity_t<std::span<const T>> choices, Text text, Response* response = nullptr) {
    if (!sheet_chooser_begin(ctx, caption, id, text(value), response)) return;
    for (const T& choice : choices)
        if (selectable(ctx, text(choice), value == choice).clicked) value = choice;
    combo_end();
}

// The title row, the title block, presentation, projection, paper and scale choosers, drawn with
// the engineering flag read when the panel's frame began.
void drawing_sheet_properties(UiContext& ctx, DocumentSession& session, bool engineering);
// The foot of the panel: the wrapped printing note with its hover text between two 6-point spaces.
void drawing_print_note(UiContext& ctx, bool engineering);

}  // namespace cad::ui
