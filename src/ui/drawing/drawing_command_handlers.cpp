#include "ui/drawing/drawing_command_handlers.h"

#include <array>
#include <expected>
#include <string>

#include "ui/drawing/drawing_bom_balloons.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_exports.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/command_poll.h"
#include "ui/state/drawing_tool_kind.h"

namespace cad::ui {

namespace {

using K = CommandKind;

constexpr std::string_view kOpenSheetFirst = "Open a drawing sheet first";
constexpr std::string_view kOpenSheetForTool = "Open a drawing sheet to use this tool";
constexpr std::string_view kAddView = "Add a view to this sheet first";
constexpr std::string_view kProjectedNeedsView = "Add a view to project from first.";
constexpr std::string_view kAuxiliaryNeedsView = "Add a view with a straight edge to project from first.";

// clang-format off
constexpr std::array<CommandIconId, kDrawingToolCount> kDrawingToolIcon{
    4,   61,  113, 122, 120, 114, 73,  134, 59,  135, 121,  // Select .. Break
    119, 6,   101, 123, 102, 124, 115, 116, 117, 118, 133,  // CenterMark .. ModelView
};
// clang-format on
static_assert(kDrawingToolIcon[static_cast<std::size_t>(DrawingTool::ModelView)] == 133);

// ---- availability

bool in_drawing(const DocumentSession& s) { return s.editor_mode == EditorMode::Drawing; }

// A page with rows to place, or a part drawing, which makes its one-row BOM on placement.
bool sheet_can_take_bom(const DocumentSession& s) {
    const std::optional<DrawingBom>& bom = s.drawing_mode->working.bom;
    return (bom && !bom->rows.empty()) || is_part_drawing(*s.drawing_mode);
}
bool sheet_has_assembly_bom_rows(const DocumentSession& s) {
    const std::optional<DrawingBom>& bom = s.drawing_mode->working.bom;
    return bom && bom->source == BomSource::Assembly && !bom->rows.empty();
}
bool balloons_placeable(const DocumentSession& s) {
    return in_drawing(s) && open_sheet_with_views(s) && sheet_has_assembly_bom_rows(s);
}

std::optional<std::string_view> new_drawing_unavailable(ConstDrawingContext c) {
    return reason_unless(cmd_prepare_drawing(c), "Rebuild a body and open a drawing sheet first");
}
std::optional<std::string_view> sheet_unavailable(ConstDrawingContext c) {
    if (cmd_prepare_drawing(c)) return std::nullopt;
    return in_drawing(c.session) ? "A drawing sheet is already open; return to the model to create another"
                                 : "Rebuild a body so a drawing sheet can be created";
}
std::optional<std::string_view> export_unavailable(ConstDrawingContext c) {
    return reason_unless(check_drawing_export(c), "Rebuild a body and open a drawing sheet first");
}
std::optional<std::string_view> no_placed_view(const DocumentSession& s) {
    return reason_unless(open_sheet_with_views(s), "Open a drawing sheet with a placed view first");
}
std::optional<std::string_view> outside_drawing(const DocumentSession& s) {
    return reason_unless(in_drawing(s), kOpenSheetFirst);
}
std::optional<std::string_view> nothing_to_annotate(const DocumentSession& s) {
    return reason_unless(open_sheet_with_views(s), kOpenSheetFirst);
}
std::optional<std::string_view> scale_not_fittable(const DocumentSession& s) {
    if (open_sheet_with_views(s) && s.drawing_mode->working.format_style == SheetFormatStyle::Engineering)
        return std::nullopt;
    return in_drawing(s) ? "Switch the sheet presentation to Engineering to fit its scale" : kOpenSheetFirst;
}
std::optional<std::string_view> nothing_to_balloon(const DocumentSession& s) {
    if (balloons_placeable(s)) return std::nullopt;
    return in_drawing(s) ? "Auto Balloon needs an assembly drawing with BOM rows"
                         : "Open an assembly drawing sheet to balloon its components";
}
std::optional<CommandUnavailable> three_views_unavailable(ConstDrawingContext c) {
    const std::optional<std::string_view> blocker = standard_three_view_blocker(c);
    if (!blocker) return std::nullopt;
    return CommandUnavailable{
        in_drawing(c.session) ? "Standard 3 View fills an empty sheet: use Add Sheet first" : kOpenSheetFirst,
        *blocker};
}
// Drawing mode on a drawing that has a recorded source but no live model.
std::optional<std::string_view> source_not_loadable(const DocumentSession& s) {
    const bool snapshot = !s.drawing_mode->source_mode && s.drawing_mode->working.source.has_value();
    if (in_drawing(s) && snapshot) return std::nullopt;
    return in_drawing(s) ? "This sheet's source model is already loaded" : "Open a reopened drawing sheet first";
}

// Projected and Auxiliary views need a live source, views of the current projection and a view to
// project from; the hover text names the first that is missing.
std::optional<CommandUnavailable> projection_unavailable(ConstDrawingContext c, std::string_view reason) {
    if (const std::optional<std::string_view> refusal = drawing_section_source_refusal(c))
        return CommandUnavailable{reason, *refusal};
    if (!drawing_views_current_projection(c.session)) return CommandUnavailable{reason, kOlderProjectionRefusal};
    if (!open_sheet_with_views(c.session)) return CommandUnavailable{reason};
    return std::nullopt;
}

std::optional<CommandUnavailable> drawing_tool_unavailable(ConstDrawingContext c, const AppCommand& command) {
    const DocumentSession& s = c.session;
    const bool drawing = in_drawing(s);
    auto unless = [](bool ok, std::string_view reason) -> std::optional<CommandUnavailable> {
        if (ok) return std::nullopt;
        return CommandUnavailable{reason};
    };
    switch (command.drawing_tool()) {
        case DrawingTool::ModelView:
            if (const std::optional<std::string_view> refusal = drawing_section_source_refusal(c)) {
                return CommandUnavailable{drawing ? "Model View needs this drawing's live, rebuilt model"
                                                  : "Open a drawing sheet to place a Model View",
                                          *refusal};
            }
            return std::nullopt;
        case DrawingTool::Projected: return projection_unavailable(c, kProjectedNeedsView);
        case DrawingTool::Auxiliary: return projection_unavailable(c, kAuxiliaryNeedsView);
        case DrawingTool::FlatPattern:
            if (flat_pattern_view_ready(c)) return std::nullopt;
            return CommandUnavailable{"Open a live drawing of a rebuilt sheet-metal part first",
                                      "Flat Pattern needs a live, rebuilt sheet-metal part"};
        case DrawingTool::Detail:
        case DrawingTool::Break: return unless(open_sheet_with_views(s), drawing ? kAddView : kOpenSheetForTool);
        case DrawingTool::Bom:
            if (open_sheet_with_views(s) && sheet_can_take_bom(s)) return std::nullopt;
            if (!drawing) return CommandUnavailable{"Open a drawing sheet to place a bill of materials"};
            if (!open_sheet_with_views(s)) return CommandUnavailable{kAddView};
            return CommandUnavailable{"Only a part drawing, or an assembly drawing with BOM rows, can place a BOM"};
        case DrawingTool::Balloon:
            return unless(balloons_placeable(s), drawing ? "Only an assembly drawing with BOM rows can place balloons"
                                                         : "Open an assembly drawing sheet to use this tool");
        case DrawingTool::Note:
        case DrawingTool::CenterMark:
        case DrawingTool::Angular:
        case DrawingTool::Baseline:
        case DrawingTool::Ordinate:
        case DrawingTool::Chained:
        case DrawingTool::FeatureControlFrame:
        case DrawingTool::DatumFeature:
        case DrawingTool::SurfaceFinish:
        case DrawingTool::WeldSymbol: return unless(open_sheet_with_views(s), kOpenSheetForTool);
        // Chosen on the canvas itself, never offered as commands.
        case DrawingTool::Select:
        case DrawingTool::Dimension:
        case DrawingTool::Section:
        case DrawingTool::Centerline: return CommandUnavailable{kOpenSheetForTool};
    }
    return CommandUnavailable{kOpenSheetForTool};
}

// The drawing tools carry their kind in the command's code, in the same order.
static_assert(kDrawingToolCount == kDrawingToolKindCount);
DrawingToolKind drawing_tool_kind(DrawingTool tool) { return static_cast<DrawingToolKind>(tool); }

// A command's report or refusal goes to the status line either way.
void show_outcome(DrawingContext state, const std::expected<std::string, std::string>& outcome) {
    state.status_text = outcome ? *outcome : outcome.error();
}

}  // namespace

void register_drawing_commands(CommandTable& table) {
    // ---- making a drawing
    const CommandHandler start_drawing = [](AppState& state, const AppCommand&) {
        if (cmd_prepare_drawing(ConstDrawingContext{state})) start_model_drawing(state);
    };
    table.add({K::NewDrawing, "NewDrawing", {60}, start_drawing, poll_from<new_drawing_unavailable>});
    table.add({K::OpenDrawingSheet, "OpenDrawingSheet", {60}, start_drawing, poll_from<sheet_unavailable>});

    // ---- exports: the gates decide whether the commands do anything at all
    table.add({K::ExportDrawingDxf,
               "ExportDrawingDxf",
               {90},
               [](AppState& state, const AppCommand&) {
                   if (check_drawing_export(ConstDrawingContext{state})) cmd_export_drawing_dxf(state);
               },
               poll_from<export_unavailable>});
    table.add({K::ExportSheetPdf,
               "ExportSheetPdf",
               {89},
               [](AppState& state, const AppCommand&) {
                   if (check_drawing_export(ConstDrawingContext{state})) cmd_export_sheet_pdf(state);
               },
               poll_from<export_unavailable>});

    // ---- the sheets, views, dimensions and tools
    table.add({K::DrawingDimension,
               "DrawingDimension",
               {61},
               [](AppState& state, const AppCommand&) { cmd_drawing_dimension(DrawingContext{state}); },
               poll_from<no_placed_view>});
    table.add({K::DrawingTool,
               "DrawingTool",
               {4, kDrawingToolIcon},
               [](AppState& state, const AppCommand& command) {
                   cmd_choose_drawing_tool(DrawingContext{state}, drawing_tool_kind(command.drawing_tool()));
               },
               poll_from<drawing_tool_unavailable>});
    table.add({K::DrawingReturnToModel,
               "DrawingReturnToModel",
               {30},
               [](AppState& state, const AppCommand&) { cmd_drawing_return_to_model(DrawingContext{state}); },
               poll_from<outside_drawing>});
    table.add({K::DrawingAddSheet,
               "DrawingAddSheet",
               {60},
               [](AppState& state, const AppCommand&) { cmd_drawing_add_sheet(DrawingContext{state}); },
               poll_from<outside_drawing>});
    table.add({K::DrawingFitSheetScale,
               "DrawingFitSheetScale",
               {72},
               [](AppState& state, const AppCommand&) { cmd_drawing_fit_sheet_scale(DrawingContext{state}); },
               poll_from<scale_not_fittable>});
    table.add({K::DrawingAutoDimension,
               "DrawingAutoDimension",
               {62},
               [](AppState& state, const AppCommand&) { cmd_drawing_auto_dimension(DrawingContext{state}); },
               poll_from<nothing_to_annotate>});
    table.add({K::DrawingAutoBalloon,
               "DrawingAutoBalloon",
               {114},
               [](AppState& state, const AppCommand&) { cmd_drawing_auto_balloon(DrawingContext{state}); },
               poll_from<nothing_to_balloon>});
    table.add({K::DrawingHoleCallouts,
               "DrawingHoleCallouts",
               {91},
               [](AppState& state, const AppCommand&) { cmd_drawing_hole_callouts(DrawingContext{state}); },
               poll_from<nothing_to_annotate>});
    table.add({K::DrawingHoleTable,
               "DrawingHoleTable",
               {120},
               [](AppState& state, const AppCommand&) { cmd_drawing_hole_table(DrawingContext{state}); },
               poll_from<nothing_to_annotate>});
    table.add({K::DrawingStandardThreeView,
               "DrawingStandardThreeView",
               {66},
               [](AppState& state, const AppCommand&) {
                   show_outcome(DrawingContext{state}, cmd_drawing_standard_three_view(DrawingContext{state}));
               },
               poll_from<three_views_unavailable>});
    table.add({K::DrawingLoadSourceModel,
               "DrawingLoadSourceModel",
               {92},
               [](AppState& state, const AppCommand&) {
                   show_outcome(DrawingContext{state}, cmd_drawing_load_source_model(state));
               },
               poll_from<source_not_loadable>});
}

}  // namespace cad::ui
