#include "ui/drawing/drawing_command_handlers.h"

#include <expected>
#include <string>

#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_exports.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/app_state.h"
#include "ui/state/command_handler_table.h"
#include "ui/state/drawing_tool_kind.h"

namespace cad::ui {

namespace {

// The drawing tools carry their kind in the command's code, in the same order.
static_assert(kDrawingToolCount == kDrawingToolKindCount);
DrawingToolKind drawing_tool_kind(DrawingTool tool) { return static_cast<DrawingToolKind>(tool); }

// A command's report or refusal goes to the status line either way.
void show_outcome(DrawingContext state, const std::expected<std::string, std::string>& outcome) {
    state.status_text = outcome ? *outcome : outcome.error();
}

}  // namespace

void register_drawing_command_handlers(CommandHandlerTable& table) {
    using K = CommandKind;
    // ---- making a drawing
    const CommandHandler start_drawing = [](AppState& state, const AppCommand&) {
        if (cmd_prepare_drawing(ConstDrawingContext{state})) start_model_drawing(state);
    };
    table.add(K::NewDrawing, start_drawing);
    table.add(K::OpenDrawingSheet, start_drawing);

    // ---- exports: the gates decide whether the commands do anything at all
    table.add(K::ExportDrawingDxf, [](AppState& state, const AppCommand&) {
        if (check_drawing_export(ConstDrawingContext{state})) cmd_export_drawing_dxf(state);
    });
    table.add(K::ExportSheetPdf, [](AppState& state, const AppCommand&) {
        if (check_drawing_export(ConstDrawingContext{state})) cmd_export_sheet_pdf(state);
    });

    // ---- the sheets, views, dimensions and tools
    table.add(K::DrawingDimension,
              [](AppState& state, const AppCommand&) { cmd_drawing_dimension(DrawingContext{state}); });
    table.add(K::DrawingTool, [](AppState& state, const AppCommand& command) {
        cmd_choose_drawing_tool(DrawingContext{state}, drawing_tool_kind(command.drawing_tool()));
    });
    table.add(K::DrawingReturnToModel,
              [](AppState& state, const AppCommand&) { cmd_drawing_return_to_model(DrawingContext{state}); });
    table.add(K::DrawingAddSheet,
              [](AppState& state, const AppCommand&) { cmd_drawing_add_sheet(DrawingContext{state}); });
    table.add(K::DrawingFitSheetScale,
              [](AppState& state, const AppCommand&) { cmd_drawing_fit_sheet_scale(DrawingContext{state}); });
    table.add(K::DrawingAutoDimension,
              [](AppState& state, const AppCommand&) { cmd_drawing_auto_dimension(DrawingContext{state}); });
    table.add(K::DrawingAutoBalloon,
              [](AppState& state, const AppCommand&) { cmd_drawing_auto_balloon(DrawingContext{state}); });
    table.add(K::DrawingHoleCallouts,
              [](AppState& state, const AppCommand&) { cmd_drawing_hole_callouts(DrawingContext{state}); });
    table.add(K::DrawingStandardThreeView, [](AppState& state, const AppCommand&) {
        show_outcome(DrawingContext{state}, cmd_drawing_standard_three_view(DrawingContext{state}));
    });
    table.add(K::DrawingLoadSourceModel, [](AppState& state, const AppCommand&) {
        show_outcome(DrawingContext{state}, cmd_drawing_load_source_model(state));
    });
}

}  // namespace cad::ui
