/*
 * Registers the drawing commands in the command table and decides when they can run and what the
 * user reads when they can't. A record ties a command kind to its name, icons, handler,
 * availability check, offer rows and, for tools, a test of whether the tool is on. The checks only
 * read state: an empty optional means available, anything else carries the reason. The handlers
 * hold little logic and pass the work on, some asking their gate again first. The tool record
 * serves many tools at once, so its handler and its on test depend on the two tool enumerations
 * keeping one order.
 */
#include "ui/drawing/drawing_command_handlers.h"

#include <array>
#include <expected>
#include <string>

#include "ui/drawing/core/drawing_bom_balloons.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tool_kind.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_exports.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/command_poll.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// Reasons travel as string_view, so they have to point at text that outlives the call. Literals
// like these do; a string built inside a check would leave the view dangling.
constexpr std::string_view kOpenSheetFirst = "Open a drawing sheet first";
constexpr std::string_view kOpenSheetForTool = "Open a drawing sheet to use this tool";
constexpr std::string_view kAddView = "Add a view to this sheet first";
// This and the next text stay the main reason for their tool whichever condition failed; the
// particular cause goes beside them in the second field of CommandUnavailable.
constexpr std::string_view kProjectedNeedsView = "Add a view to project from first.";
constexpr std::string_view kAuxiliaryNeedsView = "Add a view with a straight edge to project from first.";

// clang-format off
constexpr std::array<CommandIconId, kDrawingToolCount> kDrawingToolIcon{
    command_icon::Select,   command_icon::Dimension,  command_icon::Note, command_icon::DetailView, command_icon::Table, command_icon::Balloon, command_icon::SectionView,  command_icon::ProjectedView, command_icon::FlatPattern,  command_icon::AuxiliaryView, command_icon::BreakView,  // Select .. Break
    command_icon::CenterMark, command_icon::Centerline,   command_icon::AngularDimension, command_icon::BaselineDimension, command_icon::OrdinateDimension, command_icon::ChainedDimension, command_icon::FeatureControlFrame, command_icon::DatumFeature, command_icon::SurfaceFinish, command_icon::WeldSymbol, command_icon::Isometric,  // CenterMark .. ModelView
};
// clang-format on
static_assert(kDrawingToolIcon[static_cast<std::size_t>(DrawingTool::ModelView)] == command_icon::Isometric);

// ---- availability

bool in_drawing(const DocumentSession& s) { return s.editor_mode == EditorMode::Drawing; }

// A page with rows to place, or a part drawing, which makes its one-row BOM on placement.
bool sheet_can_take_bom(const DocumentSession& s) {
    // The optional is tested before its rows are read, so a sheet without a BOM falls through to
    // the part check. No BOM on a part drawing gives true; a BOM with zero rows on a drawing that
    // isn't of a part gives false.
    const std::optional<DrawingBom>& bom = drawing_mode_state(s).working.bom;
    return (bom && !bom->rows.empty()) || is_part_drawing(drawing_mode_state(s));
}
// Stricter than the check above: rows alone don't count, their source must be Assembly. A part
// drawing with no BOM yet can therefore take a BOM but no balloons.
bool sheet_has_assembly_bom_rows(const DocumentSession& s) {
    const std::optional<DrawingBom>& bom = drawing_mode_state(s).working.bom;
    return bom && bom->source == BomSource::Assembly && !bom->rows.empty();
}
// The one condition behind both the Balloon tool and Auto Balloon. Change it here and the two stay
// in step; their reason texts are chosen separately.
bool balloons_placeable(const DocumentSession& s) {
    return in_drawing(s) && open_sheet_with_views(s) && sheet_has_assembly_bom_rows(s);
}

// reason_unless turns a yes or no into the form the table wants: empty when the condition holds,
// the given text when it doesn't.
std::optional<std::string_view> new_drawing_unavailable(ConstDrawingContext c) {
    return reason_unless(cmd_prepare_drawing(c), "Rebuild a body and open a drawing sheet first");
}
// Asks the same gate as New Drawing but words the refusal by mode.
std::optional<std::string_view> sheet_unavailable(ConstDrawingContext c) {
    if (cmd_prepare_drawing(c)) return std::nullopt;
    // The gate has already failed here, so the mode only picks the text. With a sheet on screen
    // the user is sent back to the model; in a part or assembly the missing body is named.
    return in_drawing(c.session) ? "A drawing sheet is already open; return to the model to create another"
                                 : "Rebuild a body so a drawing sheet can be created";
}
// The export handlers ask this same gate again before writing, so the greyed-out state and the
// actual run can't disagree about what is exportable.
std::optional<std::string_view> export_unavailable(ConstDrawingContext c) {
    return reason_unless(check_drawing_export(c), "Rebuild a body and open a drawing sheet first");
}
// Used by the Dimension command alone. The other annotation commands ask the same question through
// nothing_to_annotate, which answers with the shorter shared text.
std::optional<std::string_view> no_placed_view(const DocumentSession& s) {
    return reason_unless(open_sheet_with_views(s), "Open a drawing sheet with a placed view first");
}
// Needs drawing mode only, not views, because Add Sheet and Return to Model must also work on an
// empty sheet.
std::optional<std::string_view> outside_drawing(const DocumentSession& s) {
    return reason_unless(in_drawing(s), kOpenSheetFirst);
}
std::optional<std::string_view> nothing_to_annotate(const DocumentSession& s) {
    return reason_unless(open_sheet_with_views(s), kOpenSheetFirst);
}
// Two conditions must hold together: a sheet with views and the Engineering format style. A sheet
// with three views in another style is refused with the advice to switch the presentation.
std::optional<std::string_view> scale_not_fittable(const DocumentSession& s) {
    if (open_sheet_with_views(s) && drawing_mode_state(s).working.format_style == SheetFormatStyle::Engineering)
        return std::nullopt;
    // Reached only after a refusal, so this choice affects the wording and not the availability.
    return in_drawing(s) ? "Switch the sheet presentation to Engineering to fit its scale" : kOpenSheetFirst;
}
std::optional<std::string_view> nothing_to_balloon(const DocumentSession& s) {
    // Once this has failed, being in drawing mode tells the user to look at the BOM, while being
    // outside it tells them to open an assembly sheet first.
    if (balloons_placeable(s)) return std::nullopt;
    return in_drawing(s) ? "Auto Balloon needs an assembly drawing with BOM rows"
                         : "Open an assembly drawing sheet to balloon its components";
}
// Returns two texts: a reason worded by mode, and the blocker's own words for the exact cause. The
// blocker alone decides availability; the mode never does.
std::optional<CommandUnavailable> three_views_unavailable(ConstDrawingContext c) {
    const std::optional<std::string_view> blocker = standard_three_view_blocker(c);
    if (!blocker) return std::nullopt;
    // An open drawing gets the advice to add a sheet, since the command fills an empty one.
    // Elsewhere there is no sheet to fill, so the user is told to open one.
    return CommandUnavailable{
        in_drawing(c.session) ? "Standard 3 View fills an empty sheet: use Add Sheet first" : kOpenSheetFirst,
        *blocker};
}
// Drawing mode on a drawing that has a recorded source but no live model. A sheet that records no
// source says so, as the command itself does, rather than that its source is loaded: the
// command's refusal fits that case and the availability gate is what the user reads first.
std::optional<std::string_view> source_not_loadable(const DocumentSession& s) {
    // The order of the three tests decides which text is read. The mode comes first because the
    // drawing state says something about a sheet only while one is shown.
    if (!in_drawing(s)) return "Open a reopened drawing sheet first";
    // A live model ends the matter before the recorded source is looked at, so a drawing just made
    // from its model reads as loaded whether or not it records a source.
    if (drawing_mode_state(s).source_mode) return "This sheet's source model is already loaded";
    if (!drawing_mode_state(s).working.source) return kNoRecordedSheetSource;
    return std::nullopt;
}

// Projected and Auxiliary views need a live source, views of the current projection and a view to
// project from; the hover text names the first that is missing.
std::optional<CommandUnavailable> projection_unavailable(ConstDrawingContext c, std::string_view reason) {
    // The source comes first: with no live model and no views, the user reads about the model,
    // because adding a view would not be enough to make the tool work.
    if (const std::optional<std::string_view> refusal = drawing_section_source_refusal(c))
        return CommandUnavailable{reason, *refusal};
    // Views made under an older projection can't be projected from, so they are refused even when
    // the source is live and the sheet has views.
    if (!drawing_views_current_projection(c.session)) return CommandUnavailable{reason, kOlderProjectionRefusal};
    // No second text here: the reason passed in already asks for a view, which is exactly what is
    // missing.
    if (!open_sheet_with_views(c.session)) return CommandUnavailable{reason};
    return std::nullopt;
}

// Availability of the tools that share the single DrawingTool record; the command's code tells
// which one is asked about. Each case stands for the needs of its tool, so a new tool has to be
// given a case here, or it ends at the refusal after the switch.
std::optional<CommandUnavailable> drawing_tool_unavailable(ConstDrawingContext c, const AppCommand& command) {
    const DocumentSession& s = c.session;
    const bool drawing = in_drawing(s);
    // For tools with one condition and one text. Tools that also show a precise cause build their
    // CommandUnavailable directly.
    auto unless = [](bool ok, std::string_view reason) -> std::optional<CommandUnavailable> {
        if (ok) return std::nullopt;
        return CommandUnavailable{reason};
    };
    switch (command.drawing_tool()) {
        case DrawingTool::ModelView:
            // Model View is the one view tool here that asks nothing about existing views, since
            // it can place the first view on an empty sheet. It needs only the source.
            if (const std::optional<std::string_view> refusal = drawing_section_source_refusal(c)) {
                return CommandUnavailable{drawing ? "Model View needs this drawing's live, rebuilt model"
                                                  : "Open a drawing sheet to place a Model View",
                                          *refusal};
            }
            return std::nullopt;
        case DrawingTool::Projected: return projection_unavailable(c, kProjectedNeedsView);
        case DrawingTool::Auxiliary: return projection_unavailable(c, kAuxiliaryNeedsView);
        case DrawingTool::FlatPattern:
            // Readiness covers the whole condition, so the mode isn't consulted and both texts are
            // the same inside and outside a drawing.
            if (flat_pattern_view_ready(c)) return std::nullopt;
            return CommandUnavailable{"Open a live drawing of a rebuilt sheet-metal part first",
                                      "Flat Pattern needs a live, rebuilt sheet-metal part"};
        case DrawingTool::Detail:
        // Both work on a view already on the sheet. In a drawing without views the text asks for a
        // view; outside a drawing it asks for a sheet.
        case DrawingTool::Break: return unless(open_sheet_with_views(s), drawing ? kAddView : kOpenSheetForTool);
        case DrawingTool::Bom:
            // The allowed case is settled first, and the lines below only find which need failed:
            // the mode, then the views, then the BOM. A drawing with no views and no rows is told
            // to add a view, the step that has to come first.
            if (open_sheet_with_views(s) && sheet_can_take_bom(s)) return std::nullopt;
            if (!drawing) return CommandUnavailable{"Open a drawing sheet to place a bill of materials"};
            if (!open_sheet_with_views(s)) return CommandUnavailable{kAddView};
            return CommandUnavailable{"Only a part drawing, or an assembly drawing with BOM rows, can place a BOM"};
        case DrawingTool::Balloon:
            // The sheet must already hold assembly rows, because a balloon points at a BOM item. A
            // part drawing is refused here though it may place a BOM.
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
        // The ten tools listed together need nothing but a sheet with views to annotate, whatever
        // its source or projection.
        case DrawingTool::WeldSymbol: return unless(open_sheet_with_views(s), kOpenSheetForTool);
        // Chosen on the canvas itself, never offered as commands.
        case DrawingTool::Select:
        // Refused even on an open sheet with views. Dimension has its own command,
        // K::DrawingDimension, with its own check, and does not pass through this switch.
        case DrawingTool::Dimension:
        case DrawingTool::Section:
        case DrawingTool::Centerline: return CommandUnavailable{kOpenSheetForTool};
    }
    // Every case above returns, so only a value that matches no case arrives here, and it is
    // refused rather than offered.
    return CommandUnavailable{kOpenSheetForTool};
}

// The drawing tools carry their kind in the command's code, in the same order.
static_assert(kDrawingToolCount == kDrawingToolKindCount);
// The cast is right only while both enumerations list the tools in the same order. The assertion
// above compares just the counts: two tools swapped in one enumeration would still compile and
// select each other.
DrawingToolKind drawing_tool_kind(DrawingTool tool) { return static_cast<DrawingToolKind>(tool); }

// A command's report or refusal goes to the status line either way.
void show_outcome(DrawingContext context, const std::expected<std::string, std::string>& outcome) {
    // The context is passed by value, yet its status text is the application's own, so the
    // assignment is seen by the user after the call returns.
    context.status_text = outcome ? *outcome : outcome.error();
}

// ---- on or off

// The tool a click on the sheet uses now, when the tab shows a drawing.
std::optional<DrawingToolKind> sheet_tool(const DocumentSession& s) {
    // Outside a drawing the answer is empty, and an empty optional equals no tool kind. The on
    // tests below therefore read false there without checking the mode themselves.
    if (s.editor_mode != EditorMode::Drawing) return std::nullopt;
    return drawing_mode_state(s).active_tool;
}
// Dimension is chosen by its own command kind, so it can't share drawing_tool_on, which reads a
// tool from the command.
bool dimension_tool_on(const AppState& app, const AppCommand&) {
    return sheet_tool(app.active_session()) == DrawingToolKind::Dimension;
}
// The two enumerations share their numbering.
bool drawing_tool_on(const AppState& app, const AppCommand& command) {
    // At most one tool command reads as on at a time, since the sheet has a single active tool and
    // the command's kind must equal it.
    return sheet_tool(app.active_session()) == drawing_tool_kind(command.drawing_tool());
}

// The rows by which this wing's commands are offered by name: title, search words, group,
// command manager tab and, where a menu shows another label, that label.
// clang-format off
constexpr std::array<CommandSpec, 32> kDrawingOffers{{
    {K::NewDrawing, "New Drawing", {"new", "drawing", "sheet"}, "File", std::nullopt, std::nullopt},
    {K::OpenDrawingSheet, "Open Drawing Sheet", {"drawing", "sheet", "hlr", "views"}, "Sheet", std::nullopt, CommandTab::Drawing, "Drawing Sheet"},
    {K::DrawingAddSheet, "Add Sheet", {"drawing", "sheet", "add", "new", "page"}, "Sheet", std::nullopt, CommandTab::Drawing},
    {K::DrawingFitSheetScale, "Fit sheet scale", {"drawing", "sheet", "scale", "fit", "engineering"}, "Sheet", std::nullopt, CommandTab::Drawing},
    {K::DrawingStandardThreeView, "Standard 3 View", {"drawing", "view", "standard", "three", "3", "front", "top", "right", "model"}, "Views", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::ModelView), "Model View", {"drawing", "view", "model", "orientation", "back", "left", "bottom", "isometric", "dimetric", "trimetric", "named", "current"}, "Views", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::Projected), "Projected View", {"drawing", "view", "projected", "aligned", "auxiliary"}, "Views", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::FlatPattern), "Flat Pattern View", {"drawing", "view", "flat", "pattern", "sheet", "metal"}, "Views", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::Auxiliary), "Auxiliary View", {"drawing", "view", "auxiliary", "inclined", "true size", "edge"}, "Views", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::Detail), "Detail View", {"drawing", "view", "detail", "zoom", "bubble"}, "Views", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::Break), "Break View", {"drawing", "view", "break", "gap", "zigzag"}, "Views", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::Bom), "Place BOM", {"drawing", "bom", "bill", "materials", "table", "place"}, "Tables", std::nullopt, CommandTab::Drawing},
    {command::drawing_tool(DrawingTool::Angular), "Angular", {"tool", "drawing", "dimension", "angular", "angle"}, "Dimensions", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::Baseline), "Baseline", {"tool", "drawing", "dimension", "baseline", "set"}, "Dimensions", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::Ordinate), "Ordinate", {"tool", "drawing", "dimension", "ordinate", "set"}, "Dimensions", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::Chained), "Chained", {"tool", "drawing", "dimension", "chained", "chain", "set"}, "Dimensions", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::Note), "Note", {"tool", "drawing", "note", "text", "annotation"}, "Symbols", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::Balloon), "Balloon", {"tool", "drawing", "balloon", "bom", "item", "leader"}, "Symbols", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::FeatureControlFrame), "Feature Control Frame", {"tool", "drawing", "gdt", "gd&t", "control", "frame"}, "Symbols", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::DatumFeature), "Datum Letter", {"tool", "drawing", "datum", "letter", "gdt", "gd&t"}, "Symbols", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::SurfaceFinish), "Surface Finish", {"tool", "drawing", "surface", "finish", "roughness", "ra"}, "Symbols", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::WeldSymbol), "Weld Symbol", {"tool", "drawing", "weld", "symbol", "fillet", "field"}, "Symbols", std::nullopt, CommandTab::Annotate},
    {command::drawing_tool(DrawingTool::CenterMark), "Center Mark", {"tool", "drawing", "center", "mark", "hole", "cross"}, "Centers", std::nullopt, CommandTab::Annotate},
    {K::DrawingLoadSourceModel, "Load source model", {"drawing", "source", "model", "load", "snapshot", "live"}, "Views", std::nullopt, CommandTab::Drawing},
    {K::ExportSheetPdf, "Export PDF", {"export", "sheet", "drawing", "pdf"}, "Output", std::nullopt, CommandTab::Drawing, "Export Sheet as PDF\u2026"},
    {K::ExportDrawingDxf, "Export DXF", {"export", "drawing", "dxf", "hidden", "lines", "sheet"}, "Output", std::nullopt, CommandTab::Drawing, "Export Drawing DXF\u2026"},
    {K::DrawingReturnToModel, "Return to model", {"drawing", "return", "model", "exit", "back"}, "Output", std::nullopt, CommandTab::Drawing},
    {K::DrawingDimension, "Dimension", {"tool", "drawing", "sheet", "dimension", "linear", "radial"}, "Dimensions", std::nullopt, CommandTab::Annotate},
    {K::DrawingAutoDimension, "Auto Dimension", {"drawing", "dimension", "auto", "automatic", "overall"}, "Dimensions", std::nullopt, CommandTab::Annotate},
    {K::DrawingHoleCallouts, "Hole Callouts", {"drawing", "hole", "callout", "wizard", "thread"}, "Dimensions", std::nullopt, CommandTab::Annotate},
    {K::DrawingAutoBalloon, "Auto Balloon", {"drawing", "balloon", "auto", "bom", "item", "components"}, "Symbols", std::nullopt, CommandTab::Annotate},
    {K::DrawingHoleTable, "Hole Table", {"drawing", "hole", "table", "tag", "position", "size"}, "Tables", std::nullopt, CommandTab::Drawing},
}};
// clang-format on

}  // namespace

// Call it once per table. The handlers capture nothing and get the application at each run, so
// nothing here has to outlive the call. The checks go in as template arguments of poll_from, which
// is why they are plain functions.
void register_drawing_commands(CommandTable& table) {
    // ---- making a drawing
    const CommandHandler start_drawing = [](AppState& app, const AppCommand&) {
        // Asks the gate again at run time, so a run that didn't poll first, or whose state changed
        // since, does nothing.
        if (cmd_prepare_drawing(ConstDrawingContext{app})) start_model_drawing(app);
    };
    // New Drawing and Open Drawing Sheet share one handler and one gate; they differ in the reason
    // text and in the offer rows. The null argument sits where a tool passes its on test: these
    // are actions and have no on state.
    table.add({K::NewDrawing,
               "NewDrawing",
               {command_icon::DrawingSheet},
               start_drawing,
               poll_from<new_drawing_unavailable>,
               offers_of(kDrawingOffers, K::NewDrawing),
               nullptr,
               {.changes_tab = true}});
    table.add({K::OpenDrawingSheet,
               "OpenDrawingSheet",
               {command_icon::DrawingSheet},
               start_drawing,
               poll_from<sheet_unavailable>,
               offers_of(kDrawingOffers, K::OpenDrawingSheet),
               nullptr,
               {.changes_tab = true}});

    // ---- exports: the gates decide whether the commands do anything at all
    table.add({K::ExportDrawingDxf,
               "ExportDrawingDxf",
               {command_icon::ExportDxf},
               [](AppState& app, const AppCommand&) {
                   // Unlike the sheet commands, the refusal is silent here, as the reason was
                   // already given by the availability check.
                   if (check_drawing_export(ConstDrawingContext{app})) cmd_export_drawing_dxf(app);
               },
               poll_from<export_unavailable>,
               offers_of(kDrawingOffers, K::ExportDrawingDxf)});
    table.add({K::ExportSheetPdf,
               "ExportSheetPdf",
               {command_icon::ExportPdf},
               [](AppState& app, const AppCommand&) {
                   // Same gate as the DXF export: what can be exported in one format can be
                   // exported in the other.
                   if (check_drawing_export(ConstDrawingContext{app})) cmd_export_sheet_pdf(app);
               },
               poll_from<export_unavailable>,
               offers_of(kDrawingOffers, K::ExportSheetPdf)});

    // ---- the sheets, views, dimensions and tools
    table.add({K::DrawingDimension,
               "DrawingDimension",
               {command_icon::Dimension},
               [](AppState& app, const AppCommand&) { cmd_drawing_dimension(DrawingContext{app}); },
               poll_from<no_placed_view>,
               offers_of(kDrawingOffers, K::DrawingDimension),
               dimension_tool_on});
    // One record for a whole family of tools, with an icon array indexed by tool. Eighteen rows of
    // the offers table name a tool, the same eighteen that drawing_tool_unavailable can allow. A
    // newly offered tool needs an icon, a case in that switch and a row.
    table.add({K::DrawingTool,
               "DrawingTool",
               {command_icon::Select, kDrawingToolIcon},
               [](AppState& app, const AppCommand& command) {
                   // The chosen function checks only the mode and the views. Finer needs, such as
                   // assembly rows for Balloon, are enforced by the availability check alone.
                   cmd_choose_drawing_tool(DrawingContext{app}, drawing_tool_kind(command.drawing_tool()));
               },
               poll_from<drawing_tool_unavailable>,
               offers_of(kDrawingOffers, K::DrawingTool),
               drawing_tool_on});
    // Available for any open drawing, saved or not. Whether unsaved work must be asked about is
    // settled in the command, which may open a prompt instead of leaving.
    table.add({K::DrawingReturnToModel,
               "DrawingReturnToModel",
               {command_icon::ReturnArrow},
               [](AppState& app, const AppCommand&) { cmd_drawing_return_to_model(DrawingContext{app}); },
               poll_from<outside_drawing>,
               offers_of(kDrawingOffers, K::DrawingReturnToModel),
               nullptr,
               {.changes_tab = true}});
    table.add({K::DrawingAddSheet,
               "DrawingAddSheet",
               {command_icon::DrawingSheet},
               [](AppState& app, const AppCommand&) { cmd_drawing_add_sheet(DrawingContext{app}); },
               poll_from<outside_drawing>,
               offers_of(kDrawingOffers, K::DrawingAddSheet)});
    // The Engineering style is required by the check; the command itself tests just the mode and
    // the views.
    table.add({K::DrawingFitSheetScale,
               "DrawingFitSheetScale",
               {command_icon::ZoomToFit},
               [](AppState& app, const AppCommand&) { cmd_drawing_fit_sheet_scale(DrawingContext{app}); },
               poll_from<scale_not_fittable>,
               offers_of(kDrawingOffers, K::DrawingFitSheetScale)});
    table.add({K::DrawingAutoDimension,
               "DrawingAutoDimension",
               {command_icon::Measure},
               [](AppState& app, const AppCommand&) { cmd_drawing_auto_dimension(DrawingContext{app}); },
               poll_from<nothing_to_annotate>,
               offers_of(kDrawingOffers, K::DrawingAutoDimension)});
    // Uses the same condition as the Balloon tool, so a sheet offers both or neither.
    table.add({K::DrawingAutoBalloon,
               "DrawingAutoBalloon",
               {command_icon::Balloon},
               [](AppState& app, const AppCommand&) { cmd_drawing_auto_balloon(DrawingContext{app}); },
               poll_from<nothing_to_balloon>,
               offers_of(kDrawingOffers, K::DrawingAutoBalloon)});
    table.add({K::DrawingHoleCallouts,
               "DrawingHoleCallouts",
               {command_icon::HoleCallouts},
               [](AppState& app, const AppCommand&) { cmd_drawing_hole_callouts(DrawingContext{app}); },
               poll_from<nothing_to_annotate>,
               offers_of(kDrawingOffers, K::DrawingHoleCallouts)});
    table.add({K::DrawingHoleTable,
               "DrawingHoleTable",
               {command_icon::Table},
               [](AppState& app, const AppCommand&) { cmd_drawing_hole_table(DrawingContext{app}); },
               poll_from<nothing_to_annotate>,
               offers_of(kDrawingOffers, K::DrawingHoleTable)});
    table.add({K::DrawingStandardThreeView,
               "DrawingStandardThreeView",
               {command_icon::StandardThreeView},
               [](AppState& app, const AppCommand&) {
                   // This command returns its outcome instead of writing the status line, so
                   // success text and refusal both pass through show_outcome. Without it the user
                   // would see no answer.
                   show_outcome(DrawingContext{app}, cmd_drawing_standard_three_view(DrawingContext{app}));
               },
               poll_from<three_views_unavailable>,
               offers_of(kDrawingOffers, K::DrawingStandardThreeView)});
    // Meant for a reopened drawing: the check lets it run only while no live model is attached and
    // a source is recorded.
    table.add({K::DrawingLoadSourceModel,
               "DrawingLoadSourceModel",
               {command_icon::LoadSourceModel},
               [](AppState& app, const AppCommand&) {
                   show_outcome(DrawingContext{app}, cmd_drawing_load_source_model(app));
               },
               poll_from<source_not_loadable>,
               offers_of(kDrawingOffers, K::DrawingLoadSourceModel),
               nullptr,
               {.changes_tab = true}});
}

}  // namespace cad::ui
