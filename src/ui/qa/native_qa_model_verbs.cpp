// The command and modelling verbs of the test mode: command (a palette entry by its title),
// mate_entities, project_circle and rollback_bar, with the rollback bar's drag action they share
// with the feature tree.

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "document/history.h"
#include "document/undo.h"
#include "ui/commands/command_executor.h"
#include "ui/kit/context.h"
#include "ui/part/part_commands.h"
#include "ui/qa/native_qa_input_verbs.h"
#include "ui/qa/native_qa_verbs.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_summaries.h"
#include "ui/view3d/core/circle_projection.h"

namespace cad::ui {

namespace {

// Every purpose other than Open maps to Save, so a third purpose would need its own case here.
platform::DialogKind dialog_kind(FileDialogPurpose purpose) {
    return purpose == FileDialogPurpose::Open ? platform::DialogKind::Open : platform::DialogKind::Save;
}

}  // namespace

// Save is not listed although it can end up asking for a destination; qa_command_verb tests for
// that case itself. A command missing here passes the check for an armed answer and gets no
// mention of a dialog in its note.
bool command_opens_file_dialog(const AppCommand& command) {
    switch (command.kind) {
        case CommandKind::Open:
        case CommandKind::SaveAs:
        case CommandKind::SaveAsTemplate:
        case CommandKind::ImportStep:
        case CommandKind::ImportSolidWorks:
        case CommandKind::ImportReferenceMesh:
        case CommandKind::ImportSketchDxf:
        case CommandKind::ExportStep:
        case CommandKind::ExportStl:
        case CommandKind::ExportGlb:
        case CommandKind::ExportStepAssembly:
        case CommandKind::ImportStepAssembly:
        case CommandKind::ExportSketchDxf:
        case CommandKind::ExportDrawingDxf:
        case CommandKind::ExportSheetPdf:
        case CommandKind::ExportFlatPatternDxf:
        case CommandKind::ExportFlatPatternSheet:
        case CommandKind::InsertAssemblyComponent:
        case CommandKind::NewPartComponent: return true;
        default: return false;
    }
}

// Means something only for commands that command_opens_file_dialog accepts, since the default
// answers Save even for a command with no dialog. A new command that opens a file must be added to
// both switches: left out here, it would be checked against an armed Save answer instead of an
// Open one.
FileDialogPurpose command_dialog_purpose(const AppCommand& command) {
    switch (command.kind) {
        case CommandKind::Open:
        case CommandKind::ImportStep:
        case CommandKind::ImportStepAssembly:
        case CommandKind::ImportSolidWorks:
        case CommandKind::ImportReferenceMesh:
        case CommandKind::ImportSketchDxf:
        case CommandKind::InsertAssemblyComponent: return FileDialogPurpose::Open;
        default: return FileDialogPurpose::Save;
    }
}

// The title must match exactly, case included. All matches are returned, not just the first, so
// that the caller can tell an unknown title from an ambiguous one.
std::vector<PaletteEntry> palette_entries_titled(std::span<const PaletteEntry> entries, std::string_view title) {
    std::vector<PaletteEntry> out;
    for (const PaletteEntry& e : entries) {
        if (e.title == title) out.push_back(e);
    }
    return out;
}

// Follows the order of the entries and keeps repeated titles; disabled entries are listed too.
std::vector<std::string> file_dialog_command_titles(std::span<const PaletteEntry> entries) {
    std::vector<std::string> out;
    for (const PaletteEntry& e : entries) {
        if (command_opens_file_dialog(e.command)) out.push_back(e.title);
    }
    return out;
}

// Every refusal comes before the dispatch, so a refused request runs nothing. The order also
// decides which error is seen: a disabled command whose dialog has no armed answer reports the
// dialog where arming is required.
std::expected<QaStep, std::string> qa_command_verb(QaVerbContext& cx, const qa::Command& request) {
    AppState& state = cx.state;
    const std::vector<PaletteEntry> titled = palette_entries_titled(build_palette_entries(state), request.name);
    if (titled.empty()) return std::unexpected(fmt::format("no palette command is named {}", qa_quoted(request.name)));
    if (titled.size() > 1) {
        return std::unexpected(
            fmt::format("command name {} is ambiguous ({} palette rows)", qa_quoted(request.name), titled.size()));
    }
    // Both references point into the local list, so they still hold after the command has run and
    // are compared with the parked command below.
    const PaletteEntry& entry = titled.front();
    const AppCommand& command = entry.command;
    // Worked out before the command runs, because the note written afterwards must tell how things
    // stood at the start.
    const bool dialog_without_answer =
        command_opens_file_dialog(command) &&
        !file_dialog_armed(FileDialogContext{state}, dialog_kind(command_dialog_purpose(command)));
    // Where arming is not required, the command goes on and the note says that the real dialog
    // answers it.
    if (dialog_without_answer && dialogs_must_be_armed(FileDialogContext{state})) {
        return std::unexpected(fmt::format(
            "command {} opens a native file dialog; arm_file_dialog first, or use the open, save_as or export verb",
            qa_quoted(request.name)));
    }
    if (command.kind == CommandKind::Save && !active_file_below_temp_root(state.active_session())) {
        return std::unexpected(
            fmt::format("command {} would ask for a destination; use save_as with a path below the temp root first",
                        qa_quoted(request.name)));
    }
    if (!entry.available) {
        return std::unexpected(fmt::format("command {} is disabled: {}", qa_quoted(request.name),
                                           command_unavailable_reason(state, command)));
    }
    if (auto run = qa_run_app_command(state, command); !run) return std::unexpected(run.error());
    std::string note = "dispatched through dispatch_command, the palette/menu activation seam";
    // Compared by value, so a different command waiting behind the prompt does not count as this
    // one being deferred. Tested before the dialog case because a parked command has not run yet.
    if (state.parked_command && *state.parked_command == command) {
        note += "; deferred behind the unsaved-changes prompt";
    } else if (dialog_without_answer) {
        note += "; answered in the real OS file dialog";
    }
    cx.command.outcome.note = std::move(note);
    return QaStep::settle();
}

// Creates no mate itself: it checks the mode and passes the component on in the settle step.
std::expected<QaStep, std::string> qa_mate_entities_verb(QaVerbContext& cx, const qa::MateEntities& request) {
    if (cx.state.active_session().editor_mode != EditorMode::Assembly) {
        return std::unexpected(std::string("mate_entities needs Assembly mode"));
    }
    return QaStep::settle(
        {.kind = SettleThen::Kind::MateEntities, .target = 0, .expected = {}, .component = request.component});
}

// Takes the viewport's bounds as an argument and only reads the camera. A circle that cannot be
// projected returns the projection's error and leaves the outcome's data unset.
std::expected<QaStep, std::string> qa_project_circle_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                        const qa::ProjectCircle& request) {
    // Turns origin and size into edges: x 300, y 80, width 1000 and height 700 give 300, 80, 1300
    // and 780.
    const ScreenEdges edges{viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
    const auto circle =
        project_circle(cx.state.active_session().camera, edges, request.center, request.normal, request.radius, 720);
    if (!circle) return std::unexpected(circle.error());
    // The projection works in the viewport's points; each length reported in pixels is multiplied
    // by this. At 1.5 pixels per point, a centre at x 400 is reported as 600 in center_px and 400
    // in center_pt. Roundness is not scaled.
    const double p = cx.ui.input().pixels_per_point();
    using json::JsonValue;
    cx.command.outcome.data = JsonValue::object({
        {"center_px", JsonValue::object({{"x", circle->centre_x * p}, {"y", circle->centre_y * p}})},
        {"radius_px", circle->mean_radius * p},
        {"radius_px_min", circle->min_radius * p},
        {"radius_px_max", circle->max_radius * p},
        {"roundness", json::float_value(circle->roundness)},
        {"fully_visible", circle->inside},
        {"pixels_per_point", p},
        {"viewport_rect_px", JsonValue::object({{"x", viewport.x * p},
                                                {"y", viewport.y * p},
                                                {"width", viewport.width * p},
                                                {"height", viewport.height * p}})},
        {"center_pt", JsonValue::object({{"x", circle->centre_x}, {"y", circle->centre_y}})},
        {"radius_pt", circle->mean_radius},
    });
    // Nothing in the application changed, so there is nothing to settle.
    return QaStep::finish();
}

std::expected<QaStep, std::string> qa_rollback_bar_verb(QaVerbContext& cx, const qa::RollbackBar& request) {
    AppState& state = cx.state;
    if (state.active_session().editor_mode != EditorMode::Part)
        return std::unexpected(std::string("rollback_bar needs Part mode"));
    const std::size_t features = state.active_session().part.features.size();
    // An index equal to the feature count is accepted: with 5 features, 0 to 5 pass and 6 is
    // refused. A request without an index skips the test and is passed on as no index. The bar has
    // not moved yet when this refuses.
    if (request.index && *request.index > features) {
        return std::unexpected(fmt::format("rollback_bar: index {} is past the {} features", *request.index, features));
    }
    move_rollback_bar(state.active_session(),
                      request.index ? std::optional<std::size_t>(*request.index) : std::nullopt);
    cx.command.outcome.note = "AppState::set_rollback_index, the rollback bar's drag path";
    return QaStep::settle({.kind = SettleThen::Kind::Rollback, .target = 0, .expected = {}, .component = {}});
}

}  // namespace cad::ui
