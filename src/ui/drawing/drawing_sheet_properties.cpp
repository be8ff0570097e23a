/*
 * Draws the sheet properties panel in immediate mode: a call of drawing_sheet_properties lays out
 * the rows from the working page and writes a clicked choice straight back into it. The paper and
 * scale tables feed the open lists, the paper's shown text and the marks on the current rows. The
 * choosers follow a begin and end protocol: sheet_chooser_begin answers whether the list is open,
 * and combo_end is called just in that case.
 */
#include "ui/drawing/drawing_sheet_properties.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>

#include "drawing/drawing_layout.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_title_block_editor.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The order matters: the entry without a format must stay first, since paper_choices cuts it off
// for engineering sheets and paper_shown_text takes its label by index, and entry 1 is the
// fallback label of sheet_format_label.
constexpr std::array<PaperChoice, 9> kPapers{{
    {std::nullopt, "Auto size"},
    {SheetFormat::A4Landscape, "A4 landscape"},
    {SheetFormat::A4Portrait, "A4 portrait"},
    {SheetFormat::A3Landscape, "A3 landscape"},
    {SheetFormat::A3Portrait, "A3 portrait"},
    {SheetFormat::AnsiALandscape, "Letter landscape"},
    {SheetFormat::AnsiAPortrait, "Letter portrait"},
    {SheetFormat::AnsiBLandscape, "Tabloid landscape"},
    {SheetFormat::AnsiBPortrait, "Tabloid portrait"},
}};

// The value is paper size over model size, so 1:2.5 is 0.4. Picking a row stores this exact value,
// which is what lets marked_scale_choice find it again by equality.
constexpr std::array<ScaleChoice, 11> kScales{{
    {"1:100", 0.01},
    {"1:50", 0.02},
    {"1:20", 0.05},
    {"1:10", 0.1},
    {"1:5", 0.2},
    {"1:2.5", 0.4},
    {"1:2", 0.5},
    {"1:1", 1},
    {"2:1", 2},
    {"5:1", 5},
    {"10:1", 10},
}};

}  // namespace

// When this answers true the caller must add the rows and then call combo_end; when false it must
// not. `response` may be null.
bool sheet_chooser_begin(UiContext& ctx, std::string_view caption, std::string_view id, std::string_view shown,
                         Response* response, float width) {
    // The caption names the chooser for assistive tools, so one control answers to it.
    ImGui::AlignTextToFramePadding();
    // The end pointer is passed because a string_view need not be null-terminated.
    ImGui::TextUnformatted(caption.data(), caption.data() + caption.size());
    // Beside the caption when the panel leaves room, narrower when it leaves less, and on a line
    // of its own when it leaves too little: never past the panel's edge.
    ImGui::SameLine();
    float room = ImGui::GetContentRegionAvail().x;
    // With a width of 200, 150 points of room narrow the chooser to 150, while 60 send it to the
    // next line. A chooser narrower than 80 moves down just when its own width does not fit.
    if (room < std::min(width, 80.0f)) {
        ImGui::NewLine();
        // Measured again, since the new line offers the panel's width without the caption.
        room = ImGui::GetContentRegionAvail().x;
    }
    // ImGui reads a zero or negative item width as something other than a plain size, so the width
    // is held at 1 or more.
    ImGui::SetNextItemWidth(std::max(1.0f, std::min(width, room)));
    Response r;
    // ImGui does not display what follows the two hashes, so the id stays unique without showing
    // beside the control.
    const bool open = combo_begin(ctx, fmt::format("##{}", id), shown, &r);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = std::string(caption);
    if (response) *response = r;
    return open;
}

// The span points into the static table and stays valid after the call. An engineering page needs
// a definite paper, so its list has eight entries, without the automatic one.
std::span<const PaperChoice> paper_choices(bool engineering) {
    const std::span<const PaperChoice> all(kPapers);
    return engineering ? all.subspan(1) : all;
}

std::string_view sheet_format_label(SheetFormat format) {
    for (const PaperChoice& c : kPapers)
        if (c.format == format) return c.label;
    return kPapers[1].label;
}

// An explicit PDF format wins in both presentations. Without one, an engineering sheet shows the
// page's own format and a legacy sheet shows the automatic entry. paper_choice_marked follows the
// same precedence, so the marked row agrees with the closed chooser; change both together.
std::string_view paper_shown_text(const DrawingSheetPage& page, bool engineering) {
    if (page.pdf_options.format) return sheet_format_label(*page.pdf_options.format);
    return engineering ? sheet_format_label(page.format) : kPapers[0].label;
}

// Choosing the automatic size clears the PDF format but leaves page.format alone. After A3
// landscape and then Auto size, the engineering presentation therefore still shows A3 landscape.
void apply_paper_choice(DrawingSheetPage& page, std::optional<SheetFormat> format) {
    page.pdf_options.format = format;
    if (format) page.format = *format;
}

bool paper_choice_marked(const DrawingSheetPage& page, bool engineering, const PaperChoice& choice) {
    if (page.pdf_options.format) return choice.format == page.pdf_options.format;
    return engineering ? choice.format == page.format : !choice.format;
}

std::span<const ScaleChoice> scale_choices() { return kScales; }

// A scale that is not in the table, such as 0.3, marks no row; the chooser still shows its text,
// which comes from the scale itself.
std::optional<std::size_t> marked_scale_choice(double scale) {
    for (std::size_t i = 0; i < kScales.size(); ++i)
        if (kScales[i].value == scale) return i;
    return std::nullopt;
}

std::string_view format_style_label(SheetFormatStyle style) {
    return style == SheetFormatStyle::Engineering ? "Engineering" : "Legacy";
}

std::string_view projection_label(ProjectionConvention convention) {
    return convention == ProjectionConvention::FirstAngle ? "First angle" : "Third angle";
}

std::string_view paper_caption(bool engineering) { return engineering ? "Sheet paper" : "PDF paper"; }
std::string_view scale_caption(bool engineering) { return engineering ? "Sheet scale" : "PDF scale"; }

std::string_view print_note_hover(bool engineering) {
    if (engineering)
        return "Sheet scale applies to PDF and DXF paper geometry, not dimension values or text height. Print at "
               "Actual size (100%). This is a snapshot drawing: source edits do not change these views until you "
               "refresh from the saved source.";
    return "PDF scale changes geometry, not dimension values or text height. Print at Actual size (100%). DXF "
           "remains in model units. This is a snapshot drawing: source edits do not change these views until you "
           "refresh from the saved source.";
}

void drawing_sheet_properties(UiContext& ctx, DocumentSession& session, bool engineering) {
    // A reference into the session's state, so the controls below edit the working drawing in
    // place.
    DrawingSheetPage& page = drawing_mode_state(session).working;
    label(ctx, "Sheet properties", kHeadingStyle);

    if (section_header(ctx, "Title block", false)) title_block_editor(ctx, session, engineering);

    // `engineering` is fixed for the whole call, so switching the presentation here leaves the
    // captions and paper list below unchanged until a later call passes the new value.
    sheet_choice_row(ctx, "Sheet presentation", "drawing_format_style", page.format_style,
                     std::array{SheetFormatStyle::Legacy, SheetFormatStyle::Engineering}, format_style_label);

    Response projection;
    sheet_choice_row(ctx, "Projection", "drawing_projection_convention", page.projection_convention,
                     std::array{ProjectionConvention::ThirdAngle, ProjectionConvention::FirstAngle}, projection_label,
                     &projection);
    widget_hover_text(ctx, projection, std::string(kProjectionHover));

    if (sheet_chooser_begin(ctx, paper_caption(engineering), "drawing_pdf_paper",
                            paper_shown_text(page, engineering))) {
        for (const PaperChoice& choice : paper_choices(engineering))
            if (selectable(ctx, choice.label, paper_choice_marked(page, engineering, choice)).clicked)
                apply_paper_choice(page, choice.format);
        combo_end();
    }

    const std::string scale_text = format_scale_label(page.pdf_options.scale);
    if (sheet_chooser_begin(ctx, scale_caption(engineering), "drawing_pdf_scale", scale_text)) {
        // Found before the loop, so a click on a row does not move the mark within the same frame.
        // An empty result equals no index.
        const std::optional<std::size_t> marked = marked_scale_choice(page.pdf_options.scale);
        for (std::size_t i = 0; i < scale_choices().size(); ++i)
            if (selectable(ctx, scale_choices()[i].label, marked == i).clicked)
                page.pdf_options.scale = scale_choices()[i].value;
        combo_end();
    }
}

void drawing_print_note(UiContext& ctx, bool engineering) {
    ImGui::Dummy(ImVec2(0, 6));
    // A wrap position of 0 wraps at the right edge of the window's content, and the push must be
    // paired with the pop below or the wrapping would leak into later text.
    ImGui::PushTextWrapPos(0.0f);
    const Response note = label(ctx, kPrintNote);
    ImGui::PopTextWrapPos();
    widget_hover_text(ctx, note, std::string(print_note_hover(engineering)));
    ImGui::Dummy(ImVec2(0, 6));
}

}  // namespace cad::ui
