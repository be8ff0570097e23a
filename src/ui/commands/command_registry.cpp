// The registry's rows, their compile-time checks and the lookups by command and by title.
#include "ui/commands/command_registry.h"

#include <type_traits>

#include "ui/commands/command_predicates.h"
#include "ui/state/mode_facts.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// A row's predicate from one that reads less than the application: the active tab, or a wing's
// context, made here from the state.
template <class Predicate>
struct PredicateInput;
template <class Input>
struct PredicateInput<bool (*)(Input)> {
    using type = std::remove_cvref_t<Input>;
};

template <auto predicate>
bool from_state(const AppState& state) {
    using Input = PredicateInput<decltype(predicate)>::type;
    if constexpr (std::is_same_v<Input, AppState>) {
        return predicate(state);
    } else if constexpr (std::is_same_v<Input, DocumentSession>) {
        return predicate(state.active_session());
    } else {
        return predicate(Input{state});
    }
}

// clang-format off
constexpr std::array<CommandSpec, kCommandRowCount> kRows{{
    {K::NewDocument, "New Document", {"new", "document", "file"}, always_available, "File", std::nullopt, std::nullopt},  // 1
    {K::NewPart, "New Part", {"new", "part", "file"}, always_available, "File", std::nullopt, std::nullopt},  // 2
    {K::NewDrawing, "New Drawing", {"new", "drawing", "sheet"}, from_state<can_open_drawing>, "File", std::nullopt, std::nullopt},  // 3
    {K::ReturnToAssembly, "Back to Assembly", {"back", "return", "assembly", "reopen", "breadcrumb"}, can_return_to_assembly, "File", std::nullopt, std::nullopt},  // 4
    {K::NextDocument, "Next Document", {"next", "document", "tab", "switch", "window"}, has_several_documents, "Window", std::nullopt, std::nullopt},  // 5
    {K::PreviousDocument, "Previous Document", {"previous", "prior", "document", "tab", "switch", "window"}, has_several_documents, "Window", std::nullopt, std::nullopt},  // 6
    {K::Rebuild, "Rebuild", {"rebuild", "regenerate", "refresh"}, from_state<can_rebuild>, "Edit", std::nullopt, std::nullopt},  // 7
    {K::Options, "Options", {"options", "preferences", "settings"}, always_available, "File", std::nullopt, std::nullopt},  // 8
    {K::DocumentProperties, "Document Properties", {"document", "properties", "units", "material", "details"}, always_available, "File", std::nullopt, std::nullopt},  // 9
    {K::OpenCommandPalette, "Command Palette", {"commands", "search", "palette"}, always_available, "View", std::nullopt, std::nullopt},  // 10
    {K::NewAssembly, "New Assembly", {"new", "assembly", "asm", "file"}, always_available, "File", std::nullopt, std::nullopt},  // 11
    {K::Open, "Open", {"open", "file", "load"}, always_available, "File", std::nullopt, std::nullopt},  // 12
    {K::Save, "Save", {"save", "file", "ctrl+s"}, always_available, "File", std::nullopt, std::nullopt},  // 13
    {K::SaveAs, "Save As", {"save", "as", "file", "copy"}, from_state<can_save_as>, "File", std::nullopt, std::nullopt},  // 14
    {K::SaveAsTemplate, "Save As Template", {"save", "template", "part", "cadpart"}, from_state<can_save_as_template>, "File", std::nullopt, std::nullopt},  // 15
    {K::CloseDocument, "Close Document", {"close", "document", "tab", "file"}, can_close_document, "File", std::nullopt, std::nullopt},  // 16
    {K::Exit, "Exit", {"exit", "quit", "close", "application", "window"}, can_close_document, "File", std::nullopt, std::nullopt},  // 17
    {K::ImportStep, "Import STEP", {"import", "step", "open"}, always_available, "File", std::nullopt, std::nullopt},  // 18
    {K::ImportSolidWorks, "Import SolidWorks", {"import", "solidworks", "sldprt", "sldasm", "step", "convert"}, always_available, "File", std::nullopt, std::nullopt},  // 19
    {K::ImportReferenceMesh, "Import Reference Mesh", {"import", "reference", "mesh", "stl", "obj"}, always_available, "File", std::nullopt, std::nullopt},  // 20
    {K::ImportSketchDxf, "Import DXF as Sketch", {"import", "dxf", "sketch", "2d"}, from_state<can_import_sketch_dxf>, "File", std::nullopt, std::nullopt},  // 21
    {K::ExportStep, "Export STEP", {"export", "step"}, always_available, "File", std::nullopt, std::nullopt},  // 22
    {K::ExportStl, "Export STL", {"export", "stl"}, from_state<can_export_stl>, "File", std::nullopt, std::nullopt},  // 23
    {K::ExportSketchDxf, "Export Sketch as DXF", {"export", "sketch", "dxf", "drawing"}, from_state<can_export_sketch_dxf>, "File", std::nullopt, std::nullopt},  // 24
    {K::ExportFlatPatternDxf, "Export Flat Pattern DXF", {"export", "flat", "pattern", "sheet", "metal", "dxf"}, from_state<can_show_flat_pattern>, "File", std::nullopt, std::nullopt},  // 25
    {K::ExportFlatPatternSheet, "Export Flat Pattern Sheet", {"export", "flat", "pattern", "sheet", "metal", "dxf", "pdf"}, from_state<can_show_flat_pattern>, "File", std::nullopt, std::nullopt},  // 26
    {K::Undo, "Undo", {"edit", "undo", "ctrl+z"}, from_state<can_undo>, "Edit", std::nullopt, std::nullopt},  // 27
    {K::Redo, "Redo", {"edit", "redo", "ctrl+y"}, from_state<can_redo>, "Edit", std::nullopt, std::nullopt},  // 28
    {K::Delete, "Delete", {"edit", "delete", "remove", "erase"}, can_delete_selection, "Edit", std::nullopt, std::nullopt},  // 29
    {K::Customize, "Customize", {"tools", "customize", "shortcut", "bar", "s menu", "s key"}, always_available, "Tools", std::nullopt, std::nullopt},  // 30
    {command::standard_view(StandardView::Front), "Front", {"view", "standard", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 31
    {command::standard_view(StandardView::Back), "Back", {"view", "standard", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 32
    {command::standard_view(StandardView::Left), "Left", {"view", "standard", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 33
    {command::standard_view(StandardView::Right), "Right", {"view", "standard", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 34
    {command::standard_view(StandardView::Top), "Top", {"view", "standard", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 35
    {command::standard_view(StandardView::Bottom), "Bottom", {"view", "standard", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 36
    {command::standard_view(StandardView::Isometric), "Isometric", {"view", "standard", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 37
    {K::ZoomToFit, "Zoom to Fit", {"view", "zoom", "fit", "camera"}, always_available, "View", std::nullopt, std::nullopt},  // 38
    {K::ToggleSketches, "Sketches", {"view", "sketch", "sketches", "toggle", "hide", "show"}, always_available, "View", std::nullopt, std::nullopt},  // 39
    {K::ToggleReferencePlanes, "Reference Planes", {"view", "planes", "toggle", "reference"}, always_available, "View", std::nullopt, std::nullopt},  // 40
    {K::ToggleSectionView, "Section View", {"view", "section", "clip", "cut", "plane", "drawing"}, from_state<can_toggle_section_view>, "Section View", std::nullopt, CommandTab::Evaluate},  // 41
    {K::ToggleFlatPattern, "Flat Pattern", {"flat", "pattern", "unfold", "sheet", "metal"}, from_state<can_show_flat_pattern>, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 42
    {command::display_mode(DisplayMode::Shaded), "Shaded", {"view", "display", "shaded"}, always_available, "View", std::nullopt, std::nullopt},  // 43
    {command::display_mode(DisplayMode::ShadedWithEdges), "Shaded with Edges", {"view", "display", "shaded", "edges"}, always_available, "View", std::nullopt, std::nullopt},  // 44
    {command::display_mode(DisplayMode::Wireframe), "Wireframe", {"view", "display", "wireframe"}, always_available, "View", std::nullopt, std::nullopt},  // 45
    {K::NewSketchXY, "Sketch", {"sketch", "new", "xy", "plane"}, always_available, "Sketch", std::nullopt, CommandTab::Sketch},  // 46
    {K::NewSketch3d, "3D Sketch", {"sketch", "3d", "point", "line", "plane"}, always_available, "Sketch", std::nullopt, CommandTab::Sketch},  // 47
    {K::NewSketchOnSelectedFace, "New Sketch on Selected Face", {"sketch", "new", "face", "plane"}, from_state<can_sketch_on_selected_face>, "Sketch", std::nullopt, std::nullopt},  // 48
    {K::NewSketchOnOffsetPlane, "New Sketch on Offset Plane", {"sketch", "new", "offset", "plane"}, always_available, "Sketch", std::nullopt, std::nullopt},  // 49
    {K::BeginExtrude, "Extrude", {"feature", "boss", "extrude"}, always_available, "Boss/Base", "boss", CommandTab::Features},  // 50
    {K::BeginRevolve, "Revolve", {"feature", "boss", "revolve"}, always_available, "Boss/Base", "boss", CommandTab::Features},  // 51
    {K::BeginSweep, "Sweep", {"feature", "boss", "sweep"}, always_available, "Boss/Base", "boss", CommandTab::Features},  // 52
    {K::BeginLoft, "Loft", {"feature", "boss", "loft"}, always_available, "Boss/Base", "boss", CommandTab::Features},  // 53
    {K::BeginCut, "Cut", {"feature", "extrude", "remove", "cut"}, always_available, "Cut", "cut", CommandTab::Features},  // 54
    {K::BeginRevolvedCut, "Revolved Cut", {"feature", "revolve", "groove", "remove", "cut"}, always_available, "Cut", "cut", CommandTab::Features},  // 55
    {K::BeginHoleWizard, "Hole Wizard", {"feature", "hole", "drill", "wizard"}, always_available, "Cut", std::nullopt, CommandTab::Features},  // 56
    {K::BeginFillet, "Fillet", {"feature", "round", "fillet", "edge"}, always_available, "Modify", std::nullopt, CommandTab::Features},  // 57
    {K::BeginChamfer, "Chamfer", {"feature", "bevel", "chamfer", "edge"}, always_available, "Modify", std::nullopt, CommandTab::Features},  // 58
    {K::BeginShell, "Shell", {"feature", "hollow", "shell", "face"}, always_available, "Modify", std::nullopt, CommandTab::Features},  // 59
    {K::BeginDraft, "Draft", {"feature", "taper", "draft", "face"}, always_available, "Modify", std::nullopt, CommandTab::Features},  // 60
    {K::BeginSplitLine, "Split Line", {"feature", "split", "face", "projection", "intersection", "silhouette"}, always_available, "Modify", std::nullopt, CommandTab::Features},  // 61
    {K::BeginLinearPattern, "Linear Pattern", {"feature", "pattern", "linear", "array"}, always_available, "Pattern", std::nullopt, CommandTab::Features},  // 62
    {K::BeginCircularPattern, "Circular Pattern", {"feature", "pattern", "circular", "array"}, always_available, "Pattern", std::nullopt, CommandTab::Features},  // 63
    {K::BeginSketchPattern, "Sketch Pattern", {"feature", "pattern", "sketch", "driven"}, always_available, "Pattern", std::nullopt, CommandTab::Features},  // 64
    {K::BeginMirror, "Mirror", {"feature", "mirror", "reflect"}, always_available, "Pattern", std::nullopt, CommandTab::Features},  // 65
    {K::ReferenceGeometry, "Plane", {"feature", "reference", "geometry", "datum", "plane", "offset", "angle", "three point", "mid plane", "parallel"}, always_available, "Reference", std::nullopt, CommandTab::Features},  // 66
    {K::BeginReferenceAxis, "Axis", {"feature", "reference", "geometry", "datum", "axis", "two planes", "two points", "cylinder"}, always_available, "Reference", std::nullopt, CommandTab::Features},  // 67
    {K::CreateHelix, "Helix/Spiral", {"helix", "spiral", "curve", "coil", "spring", "thread"}, in_part_mode, "Curves", std::nullopt, CommandTab::Features},  // 68
    {K::ToggleMeasure, "Measure", {"tools", "measure", "inspect"}, always_available, "Measure", std::nullopt, CommandTab::Evaluate},  // 69
    {K::CheckInterferences, "Interference Detection", {"evaluate", "interference", "assembly", "clash"}, in_assembly_mode, "Interference Detection", std::nullopt, CommandTab::Evaluate},  // 70
    {K::InsertAssemblyComponent, "Insert Component", {"assembly", "insert", "add", "part", "component"}, in_assembly_mode, "Assemble", std::nullopt, CommandTab::Assembly},  // 71
    {K::NewPartComponent, "Insert New Part", {"assembly", "new", "part", "create", "blank", "component"}, in_assembly_mode, "Assemble", std::nullopt, CommandTab::Assembly},  // 72
    {K::BeginMate, "Mate", {"assembly", "mate", "constrain", "align"}, from_state<can_add_mate>, "Assemble", std::nullopt, CommandTab::Assembly},  // 73
    {K::ToolboxFastener, "Toolbox Fastener", {"assembly", "toolbox", "fastener", "bolt", "screw"}, in_assembly_mode, "Assemble", std::nullopt, CommandTab::Assembly},  // 74
    {K::AsmMoveComponent, "Move Component", {"assembly", "move", "component", "translate", "gizmo"}, from_state<can_move_component>, "Component", std::nullopt, CommandTab::Assembly},  // 75
    {K::AsmRotateComponent, "Rotate Component", {"assembly", "rotate", "component", "gizmo"}, from_state<can_move_component>, "Component", std::nullopt, CommandTab::Assembly},  // 76
    {K::BeginComponentPattern, "Component Pattern", {"assembly", "pattern", "linear", "circular", "component"}, from_state<has_component_selection>, "Component", std::nullopt, CommandTab::Assembly},  // 77
    {K::MateToOrigin, "Mate to Origin", {"assembly", "origin", "mate", "planes", "anchor", "component"}, from_state<has_component_selection>, "Component", std::nullopt, CommandTab::Assembly},  // 78
    {K::EditPart, "Edit Part", {"assembly", "edit", "part", "component", "in context", "in-context", "edit component"}, from_state<can_edit_part_in_context>, "Component", std::nullopt, CommandTab::Assembly},  // 79
    {K::ShowHiddenComponents, "Show Hidden Components", {"assembly", "show", "hidden", "unhide", "visibility"}, from_state<has_hidden_components>, "Visibility", std::nullopt, CommandTab::Assembly},  // 80
    {K::IsolateComponents, "Isolate", {"assembly", "isolate", "focus", "only", "selection"}, from_state<has_component_selection>, "Visibility", std::nullopt, CommandTab::Assembly},  // 81
    {K::ExitIsolate, "Exit Isolate", {"assembly", "isolate", "exit", "restore", "show", "all"}, from_state<can_exit_isolate>, "Visibility", std::nullopt, CommandTab::Assembly},  // 82
    {K::BeginExplodedView, "Exploded View", {"assembly", "explode", "exploded", "view"}, from_state<can_move_component>, "Exploded", std::nullopt, CommandTab::Assembly},  // 83
    {K::ShowMassProperties, "Mass Properties", {"evaluate", "mass", "volume", "properties"}, always_available, "Mass Properties", std::nullopt, CommandTab::Evaluate},  // 84
    {K::BeginBaseFlange, "Base Flange", {"sheet", "metal", "base", "flange", "start"}, always_available, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 85
    {K::BeginEdgeFlange, "Edge Flange", {"sheet", "metal", "edge", "flange", "bend"}, from_state<can_add_flange>, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 86
    {K::BeginMiterFlange, "Miter Flange", {"sheet", "metal", "miter", "flange", "chain"}, from_state<can_add_flange>, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 87
    {K::BeginHem, "Hem", {"sheet", "metal", "hem", "fold", "180"}, from_state<can_add_flange>, "Bends", std::nullopt, CommandTab::SheetMetal},  // 88
    {K::BeginJog, "Jog", {"sheet", "metal", "jog", "offset", "step"}, from_state<can_add_bend>, "Bends", std::nullopt, CommandTab::SheetMetal},  // 89
    {K::BeginSketchedBend, "Sketched Bend", {"sheet", "metal", "sketched", "bend", "line"}, from_state<can_add_bend>, "Bends", std::nullopt, CommandTab::SheetMetal},  // 90
    {K::BeginConvertToSheetMetal, "Convert to Sheet Metal", {"sheet", "metal", "convert", "solid", "block", "bend", "rip"}, from_state<can_convert_to_sheet_metal>, "Convert", std::nullopt, CommandTab::SheetMetal},  // 91
    {K::BeginRip, "Rip", {"sheet", "metal", "rip", "gap", "corner", "edge", "open"}, from_state<can_convert_to_sheet_metal>, "Convert", std::nullopt, CommandTab::SheetMetal},  // 92
    {K::BeginInsertBends, "Insert Bends", {"sheet", "metal", "insert", "bends", "shell", "thin", "solid"}, from_state<can_convert_to_sheet_metal>, "Convert", std::nullopt, CommandTab::SheetMetal},  // 93
    {K::OpenSheetMetalTables, "Sheet Metal Tables", {"sheet", "metal", "gauge", "allowance", "deduction", "csv", "table"}, can_open_sheet_metal_tables, "Tables", std::nullopt, CommandTab::SheetMetal},  // 94
    {command::sketch_tool(SketchTool::Select), "Select", {"tool", "select", "drawing"}, from_state<can_use_select_tool>, "Draw", std::nullopt, CommandTab::Sketch},  // 95
    {command::sketch_tool(SketchTool::Line), "Line", {"tool", "sketch", "line"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 96
    {command::sketch_tool(SketchTool::Centerline), "Centerline", {"tool", "sketch", "centerline", "construction", "axis", "mirror", "drawing"}, from_state<can_use_select_tool>, "Draw", std::nullopt, CommandTab::Sketch},  // 97
    {command::sketch_tool(SketchTool::MidpointLine), "Midpoint Line", {"tool", "sketch", "midpoint", "line", "symmetric", "center", "both sides"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 98
    {command::sketch_tool(SketchTool::Rectangle), "Rect", {"tool", "sketch", "rectangle"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 99
    {command::sketch_tool(SketchTool::Circle), "Circle", {"tool", "sketch", "circle"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 100
    {command::sketch_tool(SketchTool::Point), "Point", {"tool", "sketch", "point"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 101
    {command::sketch_tool(SketchTool::Arc), "Arc", {"tool", "sketch", "arc"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 102
    {command::sketch_tool(SketchTool::Polyline), "Polyline", {"tool", "sketch", "polyline"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 103
    {command::sketch_tool(SketchTool::Spline), "Spline", {"tool", "sketch", "bspline", "through-points"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 104
    {command::sketch_tool(SketchTool::Dimension), "Smart Dimension", {"tool", "sketch", "dimension", "smart", "drawing"}, from_state<can_use_select_tool>, "Dimension", std::nullopt, CommandTab::Sketch},  // 105
    {K::OpenDrawingSheet, "Open Drawing Sheet", {"drawing", "sheet", "hlr", "views"}, from_state<can_open_drawing>, "Sheet", std::nullopt, CommandTab::Drawing},  // 106
    {K::DrawingAddSheet, "Add Sheet", {"drawing", "sheet", "add", "new", "page"}, in_drawing_mode, "Sheet", std::nullopt, CommandTab::Drawing},  // 107
    {K::DrawingFitSheetScale, "Fit sheet scale", {"drawing", "sheet", "scale", "fit", "engineering"}, from_state<can_fit_sheet_scale>, "Sheet", std::nullopt, CommandTab::Drawing},  // 108
    {K::DrawingStandardThreeView, "Standard 3 View", {"drawing", "view", "standard", "three", "3", "front", "top", "right", "model"}, from_state<can_place_standard_views>, "Views", std::nullopt, CommandTab::Drawing},  // 109
    {command::drawing_tool(DrawingTool::ModelView), "Model View", {"drawing", "view", "model", "orientation", "back", "left", "bottom", "isometric", "dimetric", "trimetric", "named", "current"}, from_state<can_place_model_view>, "Views", std::nullopt, CommandTab::Drawing},  // 110
    {command::drawing_tool(DrawingTool::Projected), "Projected View", {"drawing", "view", "projected", "aligned", "auxiliary"}, from_state<can_project_view>, "Views", std::nullopt, CommandTab::Drawing},  // 111
    {command::drawing_tool(DrawingTool::FlatPattern), "Flat Pattern View", {"drawing", "view", "flat", "pattern", "sheet", "metal"}, from_state<can_place_flat_pattern_view>, "Views", std::nullopt, CommandTab::Drawing},  // 112
    {command::drawing_tool(DrawingTool::Auxiliary), "Auxiliary View", {"drawing", "view", "auxiliary", "inclined", "true size", "edge"}, from_state<can_project_view>, "Views", std::nullopt, CommandTab::Drawing},  // 113
    {command::drawing_tool(DrawingTool::Detail), "Detail View", {"drawing", "view", "detail", "zoom", "bubble"}, from_state<can_detail_or_break_view>, "Views", std::nullopt, CommandTab::Drawing},  // 114
    {command::drawing_tool(DrawingTool::Break), "Break View", {"drawing", "view", "break", "gap", "zigzag"}, from_state<can_detail_or_break_view>, "Views", std::nullopt, CommandTab::Drawing},  // 115
    {K::DrawingLoadSourceModel, "Load source model", {"drawing", "source", "model", "load", "snapshot", "live"}, from_state<can_load_source_model>, "Views", std::nullopt, CommandTab::Drawing},  // 116
    {command::drawing_tool(DrawingTool::Bom), "Place BOM", {"drawing", "bom", "bill", "materials", "table", "place"}, from_state<can_place_bom>, "Tables", std::nullopt, CommandTab::Drawing},  // 117
    {K::ExportSheetPdf, "Export PDF", {"export", "sheet", "drawing", "pdf"}, from_state<can_export_drawing>, "Output", std::nullopt, CommandTab::Drawing},  // 118
    {K::ExportDrawingDxf, "Export DXF", {"export", "drawing", "dxf", "hidden", "lines", "sheet"}, from_state<can_export_drawing>, "Output", std::nullopt, CommandTab::Drawing},  // 119
    {K::DrawingReturnToModel, "Return to model", {"drawing", "return", "model", "exit", "back"}, in_drawing_mode, "Output", std::nullopt, CommandTab::Drawing},  // 120
    {K::DrawingDimension, "Dimension", {"tool", "drawing", "sheet", "dimension", "linear", "radial"}, from_state<can_annotate_drawing>, "Dimensions", std::nullopt, CommandTab::Annotate},  // 121
    {command::drawing_tool(DrawingTool::Angular), "Angular", {"tool", "drawing", "dimension", "angular", "angle"}, from_state<can_annotate_drawing>, "Dimensions", std::nullopt, CommandTab::Annotate},  // 122
    {command::drawing_tool(DrawingTool::Baseline), "Baseline", {"tool", "drawing", "dimension", "baseline", "set"}, from_state<can_annotate_drawing>, "Dimensions", std::nullopt, CommandTab::Annotate},  // 123
    {command::drawing_tool(DrawingTool::Ordinate), "Ordinate", {"tool", "drawing", "dimension", "ordinate", "set"}, from_state<can_annotate_drawing>, "Dimensions", std::nullopt, CommandTab::Annotate},  // 124
    {command::drawing_tool(DrawingTool::Chained), "Chained", {"tool", "drawing", "dimension", "chained", "chain", "set"}, from_state<can_annotate_drawing>, "Dimensions", std::nullopt, CommandTab::Annotate},  // 125
    {K::DrawingAutoDimension, "Auto Dimension", {"drawing", "dimension", "auto", "automatic", "overall"}, from_state<can_annotate_drawing>, "Dimensions", std::nullopt, CommandTab::Annotate},  // 126
    {K::DrawingHoleCallouts, "Hole Callouts", {"drawing", "hole", "callout", "wizard", "thread"}, from_state<can_annotate_drawing>, "Dimensions", std::nullopt, CommandTab::Annotate},  // 127
    {command::drawing_tool(DrawingTool::Note), "Note", {"tool", "drawing", "note", "text", "annotation"}, from_state<can_annotate_drawing>, "Symbols", std::nullopt, CommandTab::Annotate},  // 128
    {command::drawing_tool(DrawingTool::Balloon), "Balloon", {"tool", "drawing", "balloon", "bom", "item", "leader"}, from_state<can_place_balloons>, "Symbols", std::nullopt, CommandTab::Annotate},  // 129
    {K::DrawingAutoBalloon, "Auto Balloon", {"drawing", "balloon", "auto", "bom", "item", "components"}, from_state<can_place_balloons>, "Symbols", std::nullopt, CommandTab::Annotate},  // 130
    {command::drawing_tool(DrawingTool::FeatureControlFrame), "Feature Control Frame", {"tool", "drawing", "gdt", "gd&t", "control", "frame"}, from_state<can_annotate_drawing>, "Symbols", std::nullopt, CommandTab::Annotate},  // 131
    {command::drawing_tool(DrawingTool::DatumFeature), "Datum Letter", {"tool", "drawing", "datum", "letter", "gdt", "gd&t"}, from_state<can_annotate_drawing>, "Symbols", std::nullopt, CommandTab::Annotate},  // 132
    {command::drawing_tool(DrawingTool::SurfaceFinish), "Surface Finish", {"tool", "drawing", "surface", "finish", "roughness", "ra"}, from_state<can_annotate_drawing>, "Symbols", std::nullopt, CommandTab::Annotate},  // 133
    {command::drawing_tool(DrawingTool::WeldSymbol), "Weld Symbol", {"tool", "drawing", "weld", "symbol", "fillet", "field"}, from_state<can_annotate_drawing>, "Symbols", std::nullopt, CommandTab::Annotate},  // 134
    {command::drawing_tool(DrawingTool::CenterMark), "Center Mark", {"tool", "drawing", "center", "mark", "hole", "cross"}, from_state<can_annotate_drawing>, "Centers", std::nullopt, CommandTab::Annotate},  // 135
    {command::sketch_tool(SketchTool::Slot), "Slot", {"tool", "sketch", "slot"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 136
    {command::sketch_tool(SketchTool::Polygon), "Polygon", {"tool", "sketch", "polygon"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 137
    {command::sketch_tool(SketchTool::Ellipse), "Ellipse", {"tool", "sketch", "ellipse", "oval"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 138
    {command::sketch_tool(SketchTool::Conic), "Conic", {"tool", "sketch", "conic", "bezier", "parabola"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 139
    {K::ConvertEntities, "Convert Entities", {"tool", "sketch", "convert", "project"}, in_sketch_mode, "Tools", std::nullopt, CommandTab::Sketch},  // 140
    {command::sketch_tool(SketchTool::Trim), "Trim", {"tool", "sketch", "trim", "delete", "span"}, in_sketch_mode, "Tools", std::nullopt, CommandTab::Sketch},  // 141
    {command::sketch_tool(SketchTool::Extend), "Extend Entities", {"tool", "sketch", "extend", "grow", "intersection"}, in_sketch_mode, "Tools", std::nullopt, CommandTab::Sketch},  // 142
    {command::sketch_tool(SketchTool::Offset), "Offset Entities", {"tool", "sketch", "offset", "chain"}, in_sketch_mode, "Tools", std::nullopt, CommandTab::Sketch},  // 143
    {command::sketch_tool(SketchTool::Mirror), "Mirror Entities", {"tool", "sketch", "mirror", "reflect", "axis"}, in_sketch_mode, "Tools", std::nullopt, CommandTab::Sketch},  // 144
    {command::sketch_tool(SketchTool::Fillet), "Sketch Fillet", {"tool", "sketch", "fillet", "round", "corner"}, in_sketch_mode, "Tools", std::nullopt, CommandTab::Sketch},  // 145
    {command::sketch_tool(SketchTool::Chamfer), "Sketch Chamfer", {"tool", "sketch", "chamfer", "bevel", "corner"}, in_sketch_mode, "Tools", std::nullopt, CommandTab::Sketch},  // 146
    {command::sketch_tool(SketchTool::CenterRectangle), "Center Rectangle", {"tool", "sketch", "rectangle", "center", "rect"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 147
    {command::sketch_tool(SketchTool::ThreePointRectangle), "3 Point Rectangle", {"tool", "sketch", "rectangle", "rotated", "corner", "rect"}, in_sketch_mode, "Draw", std::nullopt, CommandTab::Sketch},  // 148
    {K::MoveEntities, "Move Entities", {"tool", "sketch", "move", "transform"}, from_state<can_transform_sketch_entities>, "Tools", std::nullopt, CommandTab::Sketch},  // 149
    {K::CopyEntities, "Copy Entities", {"tool", "sketch", "copy", "duplicate"}, from_state<can_transform_sketch_entities>, "Tools", std::nullopt, CommandTab::Sketch},  // 150
    {K::RotateEntities, "Rotate Entities", {"tool", "sketch", "rotate", "transform"}, from_state<can_transform_sketch_entities>, "Tools", std::nullopt, CommandTab::Sketch},  // 151
    {K::ScaleEntities, "Scale Entities", {"tool", "sketch", "scale", "transform"}, from_state<can_transform_sketch_entities>, "Tools", std::nullopt, CommandTab::Sketch},  // 152
    {K::ExitSketch, "Exit Sketch", {"sketch", "exit", "done", "finish"}, in_sketch_mode, "Sketch", std::nullopt, CommandTab::Sketch},  // 153
    {K::NormalToSketch, "Normal To", {"sketch", "view", "normal", "plane", "orthographic"}, in_sketch_mode, "View", std::nullopt, CommandTab::Sketch},  // 154
    {K::NewConfiguration, "New Configuration", {"config", "configuration", "new", "create"}, always_available, "Configurations", std::nullopt, std::nullopt},  // 155
    {K::SwitchToBaseConfiguration, "Switch to Default Configuration", {"config", "configuration", "switch", "default", "base"}, from_state<has_active_configuration>, "Configurations", std::nullopt, std::nullopt},  // 156
    {K::DeleteActiveConfiguration, "Delete Active Configuration", {"config", "configuration", "delete", "remove"}, from_state<has_active_configuration>, "Configurations", std::nullopt, std::nullopt},  // 157
    {K::MeasureClearance, "Measure Clearance", {"evaluate", "clearance", "distance", "gap", "assembly"}, in_assembly_mode, "Interference Detection", std::nullopt, std::nullopt},  // 158
}};
// clang-format on

// ---- compile-time checks

constexpr bool titles_differ() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        for (std::size_t j = i + 1; j < kRows.size(); ++j) {
            if (kRows[i].title == kRows[j].title) return false;
        }
    }
    return true;
}

constexpr bool commands_differ() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        for (std::size_t j = i + 1; j < kRows.size(); ++j) {
            if (kRows[i].command == kRows[j].command) return false;
        }
    }
    return true;
}

constexpr std::size_t rows_of_kind(CommandKind kind) {
    std::size_t n = 0;
    for (const CommandSpec& row : kRows) n += row.command.kind == kind ? 1 : 0;
    return n;
}

// The commands whose entries come from lists (recent files, templates, configurations) or that
// only other panels issue.
constexpr bool exempt_from_registry(CommandKind kind) {
    return kind == K::OpenRecent || kind == K::NewFromTemplate || kind == K::SwitchConfiguration ||
           kind == K::NewSketchOnRefPlane || kind == K::OpenComponentPart;
}

// Every command but the exempt ones has its row: one per kind without payload, one per value of
// the view, display-mode and sketch-tool payloads; drawing tools have rows only for some tools.
constexpr bool every_command_has_one_row() {
    for (std::size_t k = 0; k < kCommandKindCount; ++k) {
        const auto kind = static_cast<CommandKind>(k);
        const std::size_t n = rows_of_kind(kind);
        std::size_t expected = 1;
        if (exempt_from_registry(kind)) expected = 0;
        if (kind == K::StandardView) expected = 7;
        if (kind == K::DisplayMode) expected = 3;
        if (kind == K::SketchTool) expected = kSketchToolCount;
        if (kind == K::DrawingTool) {
            if (n == 0 || n > kDrawingToolCount) return false;
            continue;
        }
        if (n != expected) return false;
    }
    return true;
}

constexpr bool payloads_in_range() {
    for (const CommandSpec& row : kRows) {
        const std::uint8_t code = row.command.code;
        switch (row.command.kind) {
            case K::StandardView:
                if (code > static_cast<std::uint8_t>(StandardView::Isometric)) return false;
                break;
            case K::DisplayMode:
                if (code > static_cast<std::uint8_t>(DisplayMode::Wireframe)) return false;
                break;
            case K::SketchTool:
                if (code >= kSketchToolCount) return false;
                break;
            case K::DrawingTool:
                if (code >= kDrawingToolCount) return false;
                break;
            default: break;
        }
    }
    return true;
}

static_assert(kRows.size() == 158);
static_assert(titles_differ(), "two registry rows share a title");
static_assert(commands_differ(), "two registry rows start the same command");
static_assert(every_command_has_one_row(), "a command lacks its registry row or has a row it must not have");
static_assert(payloads_in_range());
static_assert(rows_of_kind(K::DrawingTool) == 18);

}  // namespace

std::span<const CommandSpec, kCommandRowCount> command_registry() { return kRows; }

const CommandSpec* find_registry_row(const AppCommand& command) {
    for (const CommandSpec& row : kRows) {
        if (row.command == command) return &row;
    }
    return nullptr;
}

std::optional<std::string_view> command_title(const AppCommand& command) {
    if (const CommandSpec* row = find_registry_row(command)) return row->title;
    return std::nullopt;
}

std::optional<AppCommand> command_for_title(std::string_view title) {
    for (const CommandSpec& row : kRows) {
        if (row.title == title) return row.command;
    }
    return std::nullopt;
}

}  // namespace cad::ui
