// Why a command is unavailable: one short sentence per command, chosen from the command and a
// few facts of the state, and the longer hover texts of some drawing commands.
#include <string>

#include "ui/commands/command_availability.h"
#include "ui/commands/command_predicates.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/state/mode_facts.h"

namespace cad::ui {

namespace {

using K = CommandKind;
using Mode = EditorMode;

// Each sentence named here is returned from at least two places below, so one constant keeps the
// wording the same wherever it shows. They are views of string literals, which live as long as the
// program, so a caller may hold the returned view without copying it.
constexpr std::string_view kEnterSketch = "Enter a sketch to use this tool";
constexpr std::string_view kAssemblyOnly = "Available in Assembly mode only";
constexpr std::string_view kSheetMetalOnly = "Available for sheet-metal parts only";
constexpr std::string_view kExit3dSketch = "Exit the 3D sketch first";
constexpr std::string_view kFlatPatternShown = "Turn off Flat Pattern to work on the folded part";
constexpr std::string_view kOpenSheetFirst = "Open a drawing sheet first";
constexpr std::string_view kOpenSheetForTool = "Open a drawing sheet to use this tool";
constexpr std::string_view kAddView = "Add a view to this sheet first";
constexpr std::string_view kWaitForRebuild = "Wait for the current rebuild to finish";
constexpr std::string_view kProjectedNeedsView = "Add a view to project from first.";
constexpr std::string_view kAuxiliaryNeedsView = "Add a view with a straight edge to project from first.";

// The flat-pattern commands: what stands between the user and the unfolded sheet.
std::string_view flat_pattern_reason(const DocumentSession& s) {
    // The tests go from what blocks the user most to what blocks least. A plain part gets the
    // sheet-metal sentence whether or not a sketch is open, because leaving the sketch would not
    // help. With sheet_params set, Sketch mode falls past that test and is told to exit the
    // sketch.
    const Mode mode = s.editor_mode;
    if (mode == Mode::Sketch3d) return kExit3dSketch;
    if (mode == Mode::Assembly || ((mode == Mode::Part || mode == Mode::Sketch) && !s.part.sheet_params)) {
        return kSheetMetalOnly;
    }
    // sheet_params is not looked at for a drawing: the user goes back to the part first, and the
    // tests above then apply to the part.
    if (mode == Mode::Drawing) return "Return to the sheet-metal part first";
    if (mode == Mode::Sketch) return "Exit the sketch first";
    // Here the part is a sheet-metal one in Part mode, so what is missing is a current sheet body.
    // A rebuild already on its way needs only patience; otherwise the user has to act.
    return rebuild_in_flight(s) ? kWaitForRebuild : "Finish the feature edit and rebuild the sheet body first";
}

// Flanges and bends; the part-or-sketch tests run in a fixed order.
std::string_view flange_or_bend_reason(const DocumentSession& s, K kind) {
    // Only the first obstacle is named, so the order decides the text: the mode, then the missing
    // Base Flange, then the shown flat pattern, then the origin of the sheet body, and last the
    // edge pick. A part in flat pattern with a sketch open is therefore told to turn off Flat
    // Pattern before anything about the sketch.
    const Mode mode = s.editor_mode;
    if (mode == Mode::Sketch3d) return kExit3dSketch;
    if (mode == Mode::Assembly) return kSheetMetalOnly;
    if (mode == Mode::Drawing) return "Return to the sheet-metal part first";
    // The tests below speak of a folded sheet body, which means nothing until the part has sheet
    // parameters, so this one has to come before them.
    if (!s.part.sheet_params) {
        // No Base Flange page exists yet, so the part-mode case is always the plain one.
        return mode == Mode::Sketch ? "Exit the sketch and create a Base Flange first" : "Create a Base Flange first";
    }
    if (flat_pattern_shown(s)) return kFlatPatternShown;
    if (sheet_body_pending(s)) return "Not available yet on a part made by Convert to Sheet Metal or Insert Bends";
    // These three kinds start from an edge of the body, which cannot be picked inside a sketch.
    // The other two kinds sent here, BeginJog and BeginSketchedBend, skip that sentence: in Sketch
    // mode BeginHem answers with the edge text, while BeginJog goes on to the rebuild text.
    const bool picks_edge = kind == K::BeginEdgeFlange || kind == K::BeginMiterFlange || kind == K::BeginHem;
    if (picks_edge && mode == Mode::Sketch) return "Exit the sketch to pick an edge on the sheet body";
    return "Rebuild the sheet body first";
}

// Serves convert, insert bends and rip, which share one set of obstacles. The switch has no
// default, so a compiler that warns about unhandled enumerators can point here when a mode is
// added; Part is the one case that goes on to the tests below.
std::string_view convert_reason(const DocumentSession& s) {
    switch (s.editor_mode) {
        case Mode::Sketch:
        case Mode::Sketch3d: return "Exit the sketch first";
        case Mode::Assembly: return "Available in part documents only";
        case Mode::Drawing: return "Return to the part first";
        case Mode::Part: break;
    }
    if (flat_pattern_shown(s)) return kFlatPatternShown;
    // These commands turn a plain solid into sheet metal, so the two answers are opposites:
    // without sheet_params the part still lacks a solid to start from, and with them there is
    // nothing left to convert.
    if (!s.part.sheet_params) return "Build a solid body first";
    return "The part is already sheet metal";
}

// Outside Assembly mode the kind does not matter, since no component could be selected or
// inserted. Inside it, each sentence names the missing selection, component or state.
std::string_view assembly_reason(const DocumentSession& s, K kind) {
    if (s.editor_mode != Mode::Assembly) return kAssemblyOnly;
    switch (kind) {
        case K::BeginMate: return "Insert at least two components to mate";
        case K::BeginComponentPattern: return "Select the seed component first";
        case K::ShowHiddenComponents: return "No hidden components";
        case K::IsolateComponents: return "Select the components to isolate first";
        case K::ExitIsolate: return "No isolate active";
        case K::MateToOrigin: return "Select the component to mate to the assembly origin first";
        // Reached by moving, rotating and exploding components, which need no more than something
        // to act on.
        default: return "Insert a component first";
    }
}

// Tools whose text differs by mode separate two situations: no sheet is open, or a sheet is open
// but lacks something. Projected, Auxiliary and FlatPattern give one text in both.
std::string_view drawing_tool_reason(const DocumentSession& s, DrawingTool tool) {
    const bool drawing = s.editor_mode == Mode::Drawing;
    switch (tool) {
        case DrawingTool::Detail:
        case DrawingTool::Break: return drawing ? kAddView : kOpenSheetForTool;
        case DrawingTool::Bom:
            // Three steps in order: open a sheet, put a view on it, and only then the kind of
            // drawing. An assembly drawing whose sheet is still empty hears about the view first,
            // not about BOM rows.
            if (!drawing) return "Open a drawing sheet to place a bill of materials";
            if (!open_sheet_with_views(s)) return kAddView;
            return "Only a part drawing, or an assembly drawing with BOM rows, can place a BOM";
        case DrawingTool::Balloon:
            return drawing ? "Only an assembly drawing with BOM rows can place balloons"
                           : "Open an assembly drawing sheet to use this tool";
        case DrawingTool::Projected: return kProjectedNeedsView;
        case DrawingTool::FlatPattern: return "Open a live drawing of a rebuilt sheet-metal part first";
        case DrawingTool::Auxiliary: return kAuxiliaryNeedsView;
        case DrawingTool::ModelView:
            return drawing ? "Model View needs this drawing's live, rebuilt model"
                           : "Open a drawing sheet to place a Model View";
        default: return kOpenSheetForTool;
    }
}

}  // namespace

// Picks a sentence and does not decide whether the command can run: Undo gives its text even when
// there is something to undo. Ask only after the command's own availability rule has refused it. A
// new kind without a case gets the general sentence at the end, so add a case when a better hint
// exists.
std::string_view command_unavailable_reason(const AppState& s, const AppCommand& command) {
    // Worked out once because many drawing commands choose between two texts: with a sheet open,
    // what that sheet lacks; without one, how to get a sheet.
    const bool drawing = s.active_session().editor_mode == Mode::Drawing;
    switch (command.kind) {
        case K::NewDrawing:
        case K::ExportDrawingDxf:
        case K::ExportSheetPdf: return "Rebuild a body and open a drawing sheet first";
        case K::SaveAs:
            return "Save As is not available while editing a part in context: Save writes the part; Exit Edit Part "
                   "to save the assembly under a new name";
        case K::ImportSketchDxf: return "Available in part documents only";
        case K::ExportStl: return "Rebuild a body to have a mesh to export";
        case K::ExportSketchDxf: return "Enter a sketch to export it as DXF";
        case K::ExportFlatPatternDxf:
        case K::ExportFlatPatternSheet:
        case K::ToggleFlatPattern:
        // The answer depends on the session alone, so the exports, the toggle and the tables all
        // give the same text in the same state.
        case K::OpenSheetMetalTables: return flat_pattern_reason(s.active_session());
        case K::OpenDrawingSheet:
            return drawing ? "A drawing sheet is already open; return to the model to create another"
                           : "Rebuild a body so a drawing sheet can be created";
        case K::DrawingDimension: return "Open a drawing sheet with a placed view first";
        case K::DrawingTool: return drawing_tool_reason(s.active_session(), command.drawing_tool());
        case K::DrawingAddSheet:
        case K::DrawingAutoDimension:
        case K::DrawingHoleCallouts:
        case K::DrawingReturnToModel: return kOpenSheetFirst;
        case K::DrawingStandardThreeView:
            return drawing ? "Standard 3 View fills an empty sheet: use Add Sheet first" : kOpenSheetFirst;
        case K::DrawingFitSheetScale:
            return drawing ? "Switch the sheet presentation to Engineering to fit its scale" : kOpenSheetFirst;
        case K::DrawingAutoBalloon:
            return drawing ? "Auto Balloon needs an assembly drawing with BOM rows"
                           : "Open an assembly drawing sheet to balloon its components";
        case K::DrawingLoadSourceModel:
            return drawing ? "This sheet's source model is already loaded" : "Open a reopened drawing sheet first";
        case K::Undo: return "Nothing to undo yet";
        case K::Redo: return "Nothing to redo yet";
        // The fact function answers none when Delete can run, so the fallback shows only if the
        // reason is asked for at that moment. It takes the whole application state, unlike most
        // helpers here, which take the active session.
        case K::Delete: return delete_unavailable_reason(s).value_or("Select something to delete first");
        case K::Customize: return "Customize the S key's shortcut bars from Tools";
        case K::Rebuild:
            // A rebuild is refused for one of two reasons: one is already requested and not
            // applied, or an assembly edit is open. The first is a fact that can be read here, so
            // the second is what remains.
            return rebuild_in_flight(s.active_session())
                       ? kWaitForRebuild
                       : "Finish or cancel the active assembly edit before rebuilding";
        case K::NormalToSketch:
        case K::ExitSketch:
        case K::SketchTool:
        case K::ConvertEntities: return kEnterSketch;
        case K::NewSketchOnSelectedFace: return "Select a planar face to sketch on first";
        case K::CheckInterferences:
        case K::MeasureClearance:
        case K::InsertAssemblyComponent:
        case K::NewPartComponent:
        // These commands give the same sentence whatever the state, while the group below asks for
        // the mode first and then names what the assembly lacks.
        case K::ToolboxFastener: return kAssemblyOnly;
        case K::BeginMate:
        case K::AsmMoveComponent:
        case K::AsmRotateComponent:
        case K::BeginExplodedView:
        case K::BeginComponentPattern:
        case K::ShowHiddenComponents:
        case K::IsolateComponents:
        case K::ExitIsolate:
        case K::MateToOrigin: return assembly_reason(s.active_session(), command.kind);
        // The same pattern as Delete: the fact function names the exact obstacle, and the fallback
        // covers only its answer of none.
        case K::EditPart:
            return edit_part_unavailable_reason(s.active_session())
                .value_or("Select one part in the assembly to edit it in context");
        case K::ReturnToAssembly: return "Available after opening a part from an assembly";
        case K::NextDocument:
        case K::PreviousDocument: return "Open a second document to switch between them";
        case K::CloseDocument:
        case K::Exit: return "Answer the open Save Changes prompt first";
        case K::CreateHelix: return "Return to part editing to create a helix";
        case K::BeginEdgeFlange:
        case K::BeginMiterFlange:
        case K::BeginHem:
        case K::BeginJog:
        case K::BeginSketchedBend: return flange_or_bend_reason(s.active_session(), command.kind);
        case K::BeginConvertToSheetMetal:
        case K::BeginInsertBends:
        case K::BeginRip: return convert_reason(s.active_session());
        case K::MoveEntities:
        case K::CopyEntities:
        case K::RotateEntities:
        case K::ScaleEntities:
            // In a sketch the tools are there and only the selection is missing. The test is for
            // Mode::Sketch alone, so a 3D sketch gets the text about entering a sketch.
            return s.active_session().editor_mode == Mode::Sketch ? "Select transformable sketch entities first"
                                                                  : kEnterSketch;
        case K::SwitchToBaseConfiguration:
        case K::DeleteActiveConfiguration: return "No active configuration to switch from or delete";
        default: return "Not available in the current context";
    }
}

// Looks for a more exact refusal first and ends in the short sentence of
// command_unavailable_reason when none applies. It returns an owned string, so the text does not
// depend on the optionals it was copied from.
std::string unavailable_hover_text(const AppState& s, const AppCommand& command) {
    const bool drawing = s.active_session().editor_mode == Mode::Drawing;
    // ToggleSectionView counts only while a drawing is open, since the source checks concern a
    // drawing's model; elsewhere it gets the short sentence. Model View is matched by the whole
    // command, payload included, because all drawing tools share one kind.
    const bool section_cmd =
        (command.kind == K::ToggleSectionView && drawing) || command == command::drawing_tool(DrawingTool::ModelView);
    if (section_cmd) {
        if (auto refusal = drawing_section_source_refusal(ConstDrawingContext{s})) return std::string(*refusal);
    }
    if (command.kind == K::DrawingStandardThreeView) {
        if (auto refusal = standard_three_view_blocker(ConstDrawingContext{s})) return std::string(*refusal);
    }
    const bool projected = command == command::drawing_tool(DrawingTool::Projected);
    // Projected and Auxiliary views both derive from a view already placed, so the checks run from
    // the model, to the projection of the existing views, to whether the sheet has views at all.
    // Asking for a view first would mislead when the source model already refuses.
    if (projected || command == command::drawing_tool(DrawingTool::Auxiliary)) {
        if (auto refusal = drawing_section_source_refusal(ConstDrawingContext{s})) return std::string(*refusal);
        if (!drawing_views_current_projection(s.active_session())) return std::string(kOlderProjectionRefusal);
        if (!open_sheet_with_views(s.active_session()))
            return std::string(projected ? kProjectedNeedsView : kAuxiliaryNeedsView);
    }
    // Asks the predicate itself, so this text appears only while the tool is really refused;
    // otherwise the short sentence below is used.
    if (command == command::drawing_tool(DrawingTool::FlatPattern) &&
        !can_place_flat_pattern_view(ConstDrawingContext{s})) {
        return "Flat Pattern needs a live, rebuilt sheet-metal part";
    }
    return std::string(command_unavailable_reason(s, command));
}

}  // namespace cad::ui
