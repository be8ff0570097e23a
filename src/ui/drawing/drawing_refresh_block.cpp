/*
 * Draws the refresh buttons, runs the chosen command and turns its answer into the status line. A
 * command can fail at once, finish at once or leave work under way whose outcome arrives in a
 * later frame. Both paths use the same report function: refresh_status words the immediate answer,
 * and the wrap scope held around the call words the later one.
 */
#include "ui/drawing/drawing_refresh_block.h"

#include <imgui.h>

#include <fmt/format.h>

#include <variant>

#include "file_io/file_kind.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

void wrapped_line(UiContext& ctx, std::string_view text) { wrapped_label(ctx, text); }

}  // namespace

std::optional<std::string> drawing_refresh_unavailable_reason(EditorMode mode,
                                                              const std::optional<DrawingSource>& source) {
    if (mode != EditorMode::Drawing) return "Open a drawing first.";
    // Tested before the part rule, which would otherwise refuse an assembly with the text about a
    // missing part source.
    if (source && std::holds_alternative<drawing_source::Assembly>(*source))
        return "Assembly refresh is not supported yet. Create a drawing from the rebuilt assembly.";
    const auto* part = source ? std::get_if<drawing_source::Part>(&*source) : nullptr;
    // A missing source leaves the pointer null and is refused before the path is read. A path
    // ending in ".CADPART" passes, one ending in ".step" does not.
    if (!part || !has_extension_ignore_case(part->path, "cadpart"))
        return "This sheet needs a saved native part source. Save the part and create a drawing from it.";
    return std::nullopt;
}

std::optional<std::string> drawing_refresh_unavailable_reason(const DocumentSession& session) {
    return drawing_refresh_unavailable_reason(session.editor_mode, drawing_mode_state(session).working.source);
}

std::string new_sheet_refresh_report(const std::expected<void, std::string>& outcome) {
    if (outcome) return "Refreshed saved source to a new sheet; original sheet retained";
    return fmt::format("Drawing refresh failed: {}", outcome.error());
}

std::string same_sheet_refresh_report(const std::expected<void, std::string>& outcome) {
    if (outcome) return "Refreshed saved part on this sheet";
    // The reason lands in mid-sentence and the format adds the full stop: "file missing" reads
    // "Same-sheet refresh unavailable: file missing. Refresh the part to a new sheet."
    return fmt::format("Same-sheet refresh unavailable: {}. Refresh the part to a new sheet.", outcome.error());
}

namespace {

using RefreshReport = std::string (*)(const std::expected<void, std::string>&);

// A refresh's outcome, taken in a later frame, as the status line words it.
std::string reported(RefreshReport report, const ProjectionAnswer& answer) {
    // Only success or failure counts here; a value carried by a successful answer is dropped, and
    // the empty braces stand for a successful outcome.
    if (answer) return report({});
    return report(std::unexpected(answer.error()));
}

// The status line once a refresh command answered: what runs while it is under way, else its report.
std::string refresh_status(RefreshReport report, const SourceRefreshAnswer& answer) {
    // The answer has three cases: an error, a text for work still under way, and a value without
    // text, which means the refresh is done. Only the second returns here; the third becomes a
    // default, successful answer below.
    if (answer && *answer) return **answer;
    return reported(report, answer ? ProjectionAnswer() : std::unexpected(answer.error()));
}

}  // namespace

void drawing_refresh_block(UiContext& ctx, DrawingContext context, DrawingViewCommands& commands) {
    ImGui::Dummy(ImVec2(0, 6));
    label(ctx, "Refresh from saved source");
    // A reference into the working copy, which a refresh may change, so the code after the buttons
    // uses only the flag and the reason taken from it here.
    const std::optional<DrawingSource>& source = drawing_mode_state(context.session).working.source;
    const bool assembly = source && std::holds_alternative<drawing_source::Assembly>(*source);
    // An assembly source never asks for the part rule's reason.
    const std::optional<std::string> reason =
        assembly ? std::nullopt : drawing_refresh_unavailable_reason(context.session);

    const Response to_new =
        button_with_hover(ctx, assembly ? "Refresh assembly to new sheet" : "Refresh part to new sheet", !reason,
                          kRefreshToNewSheetHover);
    if (to_new.clicked) {
        // A named local, so that it is still in force while the command below runs. The lambda
        // hands back a failure as an ordinary value too, since the sentence already says that the
        // refresh failed.
        const ProjectionWrapScope wording(
            [](ProjectionAnswer answer) -> ProjectionAnswer { return reported(new_sheet_refresh_report, answer); });
        context.status_text =
            refresh_status(new_sheet_refresh_report, assembly ? commands.refresh_assembly_to_new_sheet(context)
                                                              : commands.refresh_part_to_new_sheet(context));
    }
    if (reason) wrapped_line(ctx, *reason);

    if (assembly) {
        // Zero wraps at the right edge of the window; the pop has to come before the return below
        // to keep ImGui's stack balanced.
        ImGui::PushTextWrapPos(0.0f);
        const Response note = label(ctx, kAssemblyRefreshNote);
        ImGui::PopTextWrapPos();
        widget_hover_text(ctx, note, std::string(kAssemblyRefreshNoteHover));
        return;
    }
    if (button_with_hover(ctx, "Refresh part on this sheet", !reason, kRefreshOnThisSheetHover).clicked) {
        const ProjectionWrapScope wording(
            [](ProjectionAnswer answer) -> ProjectionAnswer { return reported(same_sheet_refresh_report, answer); });
        context.status_text = refresh_status(same_sheet_refresh_report, commands.refresh_drawing_sheet(context));
    }
}

}  // namespace cad::ui
