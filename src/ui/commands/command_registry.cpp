// The registry's rows, their compile-time checks and the lookups by command and by title.
#include "ui/commands/command_registry.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// clang-format off
constexpr std::array<CommandSpec, kCommandRowCount> kRows{{
    {K::NewDocument, "New Document", {"new", "document", "file"}, "File", std::nullopt, std::nullopt},  // 1
    {K::NewPart, "New Part", {"new", "part", "file"}, "File", std::nullopt, std::nullopt},  // 2
    {K::NewDrawing, "New Drawing", {"new", "drawing", "sheet"}, "File", std::nullopt, std::nullopt},  // 3
    {K::ReturnToAssembly, "Back to Assembly", {"back", "return", "assembly", "reopen", "breadcrumb"}, "File", std::nullopt, std::nullopt},  // 4
    {K::NextDocument, "Next Document", {"next", "document", "tab", "switch", "window"}, "Window", std::nullopt, std::nullopt},  // 5
    {K::PreviousDocument, "Previous Document", {"previous", "prior", "document", "tab", "switch", "window"}, "Window", std::nullopt, std::nullopt},  // 6
    {K::Rebuild, "Rebuild", {"rebuild", "regenerate", "refresh"}, "Edit", std::nullopt, std::nullopt},  // 7
    {K::Options, "Options", {"options", "preferences", "settings"}, "File", std::nullopt, std::nullopt},  // 8
    {K::DocumentProperties, "Document Properties", {"document", "properties", "units", "material", "details"}, "File", std::nullopt, std::nullopt},  // 9
    {K::OpenCommandPalette, "Command Palette", {"commands", "search", "palette"}, "View", std::nullopt, std::nullopt},  // 10
    {K::NewAssembly, "New Assembly", {"new", "assembly", "asm", "file"}, "File", std::nullopt, std::nullopt},  // 11
    {K::Open, "Open", {"open", "file", "load"}, "File", std::nullopt, std::nullopt},  // 12
    {K::Save, "Save", {"save", "file", "ctrl+s"}, "File", std::nullopt, std::nullopt},  // 13
    {K::SaveAs, "Save As", {"save", "as", "file", "copy"}, "File", std::nullopt, std::nullopt},  // 14
    {K::SaveAsTemplate, "Save As Template", {"save", "template", "part", "cadpart"}, "File", std::nullopt, std::nullopt},  // 15
    {K::CloseDocument, "Close Document", {"close", "document", "tab", "file"}, "File", std::nullopt, std::nullopt},  // 16
    {K::Exit, "Exit", {"exit", "quit", "close", "application", "window"}, "File", std::nullopt, std::nullopt},  // 17
    {K::ImportStep, "Import STEP", {"import", "step", "open"}, "File", std::nullopt, std::nullopt},  // 18
    {K::ImportSolidWorks, "Import SolidWorks", {"import", "solidworks", "sldprt", "sldasm", "step", "convert"}, "File", std::nullopt, std::nullopt},  // 19
    {K::ImportReferenceMesh, "Import Reference Mesh", {"import", "reference", "mesh", "stl", "obj"}, "File", std::nullopt, std::nullopt},  // 20
    {K::ImportSketchDxf, "Import DXF as Sketch", {"import", "dxf", "sketch", "2d"}, "File", std::nullopt, std::nullopt},  // 21
    {K::ExportStep, "Export STEP", {"export", "step"}, "File", std::nullopt, std::nullopt},  // 22
    {K::ExportStl, "Export STL", {"export", "stl"}, "File", std::nullopt, std::nullopt},  // 23
    {K::ExportSketchDxf, "Export Sketch as DXF", {"export", "sketch", "dxf", "drawing"}, "File", std::nullopt, std::nullopt},  // 24
    {K::ExportFlatPatternDxf, "Export Flat Pattern DXF", {"export", "flat", "pattern", "sheet", "metal", "dxf"}, "File", std::nullopt, std::nullopt},  // 25
    {K::ExportFlatPatternSheet, "Export Flat Pattern Sheet", {"export", "flat", "pattern", "sheet", "metal", "dxf", "pdf"}, "File", std::nullopt, std::nullopt},  // 26
    {K::Undo, "Undo", {"edit", "undo", "ctrl+z"}, "Edit", std::nullopt, std::nullopt},  // 27
    {K::Redo, "Redo", {"edit", "redo", "ctrl+y"}, "Edit", std::nullopt, std::nullopt},  // 28
    {K::Delete, "Delete", {"edit", "delete", "remove", "erase"}, "Edit", std::nullopt, std::nullopt},  // 29
    {K::Customize, "Customize", {"tools", "customize", "shortcut", "bar", "s menu", "s key"}, "Tools", std::nullopt, std::nullopt},  // 30
    {command::standard_view(StandardView::Front), "Front", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},  // 31
    {command::standard_view(StandardView::Back), "Back", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},  // 32
    {command::standard_view(StandardView::Left), "Left", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},  // 33
    {command::standard_view(StandardView::Right), "Right", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},  // 34
    {command::standard_view(StandardView::Top), "Top", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},  // 35
    {command::standard_view(StandardView::Bottom), "Bottom", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},  // 36
    {command::standard_view(StandardView::Isometric), "Isometric", {"view", "standard", "camera"}, "View", std::nullopt, std::nullopt},  // 37
    {K::ZoomToFit, "Zoom to Fit", {"view", "zoom", "fit", "camera"}, "View", std::nullopt, std::nullopt},  // 38
    {K::ToggleSketches, "Sketches", {"view", "sketch", "sketches", "toggle", "hide", "show"}, "View", std::nullopt, std::nullopt},  // 39
    {K::ToggleReferencePlanes, "Reference Planes", {"view", "planes", "toggle", "reference"}, "View", std::nullopt, std::nullopt},  // 40
    {K::ToggleSectionView, "Section View", {"view", "section", "clip", "cut", "plane", "drawing"}, "Section View", std::nullopt, CommandTab::Evaluate},  // 41
    {K::ToggleFlatPattern, "Flat Pattern", {"flat", "pattern", "unfold", "sheet", "metal"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 42
    {command::display_mode(DisplayMode::Shaded), "Shaded", {"view", "display", "shaded"}, "View", std::nullopt, std::nullopt},  // 43
    {command::display_mode(DisplayMode::ShadedWithEdges), "Shaded with Edges", {"view", "display", "shaded", "edges"}, "View", std::nullopt, std::nullopt},  // 44
    {command::display_mode(DisplayMode::Wireframe), "Wireframe", {"view", "display", "wireframe"}, "View", std::nullopt, std::nullopt},  // 45
    {K::NewSketchXY, "Sketch", {"sketch", "new", "xy", "plane"}, "Sketch", std::nullopt, CommandTab::Sketch},  // 46
    {K::NewSketch3d, "3D Sketch", {"sketch", "3d", "point", "line", "plane"}, "Sketch", std::nullopt, CommandTab::Sketch},  // 47
    {K::NewSketchOnSelectedFace, "New Sketch on Selected Face", {"sketch", "new", "face", "plane"}, "Sketch", std::nullopt, std::nullopt},  // 48
    {K::NewSketchOnOffsetPlane, "New Sketch on Offset Plane", {"sketch", "new", "offset", "plane"}, "Sketch", std::nullopt, std::nullopt},  // 49
    {K::BeginExtrude, "Extrude", {"feature", "boss", "extrude"}, "Boss/Base", "boss", CommandTab::Features},  // 50
    {K::BeginRevolve, "Revolve", {"feature", "boss", "revolve"}, "Boss/Base", "boss", CommandTab::Features},  // 51
    {K::BeginSweep, "Sweep", {"feature", "boss", "sweep"}, "Boss/Base", "boss", CommandTab::Features},  // 52
    {K::BeginLoft, "Loft", {"feature", "boss", "loft"}, "Boss/Base", "boss", CommandTab::Features},  // 53
    {K::BeginCut, "Cut", {"feature", "extrude", "remove", "cut"}, "Cut", "cut", CommandTab::Features},  // 54
    {K::BeginRevolvedCut, "Revolved Cut", {"feature", "revolve", "groove", "remove", "cut"}, "Cut", "cut", CommandTab::Features},  // 55
    {K::BeginHoleWizard, "Hole Wizard", {"feature", "hole", "drill", "wizard"}, "Cut", std::nullopt, CommandTab::Features},  // 56
    {K::BeginFillet, "Fillet", {"feature", "round", "fillet", "edge"}, "Modify", std::nullopt, CommandTab::Features},  // 57
    {K::BeginChamfer, "Chamfer", {"feature", "bevel", "chamfer", "edge"}, "Modify", std::nullopt, CommandTab::Features},  // 58
    {K::BeginShell, "Shell", {"feature", "hollow", "shell", "face"}, "Modify", std::nullopt, CommandTab::Features},  // 59
    {K::BeginDraft, "Draft", {"feature", "taper", "draft", "face"}, "Modify", std::nullopt, CommandTab::Features},  // 60
    {K::BeginSplitLine, "Split Line", {"feature", "split", "face", "projection", "intersection", "silhouette"}, "Modify", std::nullopt, CommandTab::Features},  // 61
    {K::BeginLinearPattern, "Linear Pattern", {"feature", "pattern", "linear", "array"}, "Pattern", std::nullopt, CommandTab::Features},  // 62
    {K::BeginCircularPattern, "Circular Pattern", {"feature", "pattern", "circular", "array"}, "Pattern", std::nullopt, CommandTab::Features},  // 63
    {K::BeginSketchPattern, "Sketch Pattern", {"feature", "pattern", "sketch", "driven"}, "Pattern", std::nullopt, CommandTab::Features},  // 64
    {K::BeginMirror, "Mirror", {"feature", "mirror", "reflect"}, "Pattern", std::nullopt, CommandTab::Features},  // 65
    {K::ReferenceGeometry, "Plane", {"feature", "reference", "geometry", "datum", "plane", "offset", "angle", "three point", "mid plane", "parallel"}, "Reference", std::nullopt, CommandTab::Features},  // 66
    {K::BeginReferenceAxis, "Axis", {"feature", "reference", "geometry", "datum", "axis", "two planes", "two points", "cylinder"}, "Reference", std::nullopt, CommandTab::Features},  // 67
    {K::CreateHelix, "Helix/Spiral", {"helix", "spiral", "curve", "coil", "spring", "thread"}, "Curves", std::nullopt, CommandTab::Features},  // 68
    {K::ToggleMeasure, "Measure", {"tools", "measure", "inspect"}, "Measure", std::nullopt, CommandTab::Evaluate},  // 69
    {K::CheckInterferences, "Interference Detection", {"evaluate", "interference", "assembly", "clash"}, "Interference Detection", std::nullopt, CommandTab::Evaluate},  // 70
    {K::InsertAssemblyComponent, "Insert Component", {"assembly", "insert", "add", "part", "component"}, "Assemble", std::nullopt, CommandTab::Assembly},  // 71
    {K::NewPartComponent, "Insert New Part", {"assembly", "new", "part", "create", "blank", "component"}, "Assemble", std::nullopt, CommandTab::Assembly},  // 72
    {K::BeginMate, "Mate", {"assembly", "mate", "constrain", "align"}, "Assemble", std::nullopt, CommandTab::Assembly},  // 73
    {K::ToolboxFastener, "Toolbox Fastener", {"assembly", "toolbox", "fastener", "bolt", "screw"}, "Assemble", std::nullopt, CommandTab::Assembly},  // 74
    {K::AsmMoveComponent, "Move Component", {"assembly", "move", "component", "translate", "gizmo"}, "Component", std::nullopt, CommandTab::Assembly},  // 75
    {K::AsmRotateComponent, "Rotate Component", {"assembly", "rotate", "component", "gizmo"}, "Component", std::nullopt, CommandTab::Assembly},  // 76
    {K::BeginComponentPattern, "Component Pattern", {"assembly", "pattern", "linear", "circular", "component"}, "Component", std::nullopt, CommandTab::Assembly},  // 77
    {K::MateToOrigin, "Mate to Origin", {"assembly", "origin", "mate", "planes", "anchor", "component"}, "Component", std::nullopt, CommandTab::Assembly},  // 78
    {K::EditPart, "Edit Part", {"assembly", "edit", "part", "component", "in context", "in-context", "edit component"}, "Component", std::nullopt, CommandTab::Assembly},  // 79
    {K::ShowHiddenComponents, "Show Hidden Components", {"assembly", "show", "hidden", "unhide", "visibility"}, "Visibility", std::nullopt, CommandTab::Assembly},  // 80
    {K::IsolateComponents, "Isolate", {"assembly", "isolate", "focus", "only", "selection"}, "Visibility", std::nullopt, CommandTab::Assembly},  // 81
    {K::ExitIsolate, "Exit Isolate", {"assembly", "isolate", "exit", "restore", "show", "all"}, "Visibility", std::nullopt, CommandTab::Assembly},  // 82
    {K::BeginExplodedView, "Exploded View", {"assembly", "explode", "exploded", "view"}, "Exploded", std::nullopt, CommandTab::Assembly},  // 83
    {K::ShowMassProperties, "Mass Properties", {"evaluate", "mass", "volume", "properties"}, "Mass Properties", std::nullopt, CommandTab::Evaluate},  // 84
    {K::BeginBaseFlange, "Base Flange", {"sheet", "metal", "base", "flange", "start"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 85
    {K::BeginEdgeFlange, "Edge Flange", {"sheet", "metal", "edge", "flange", "bend"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 86
    {K::BeginMiterFlange, "Miter Flange", {"sheet", "metal", "miter", "flange", "chain"}, "Sheet Metal", std::nullopt, CommandTab::SheetMetal},  // 87
    {K::BeginHem, "Hem", {"sheet", "metal", "hem", "fold", "180"}, "Bends", std::nullopt, CommandTab::SheetMetal},  // 88
    {K::BeginJog, "Jog", {"sheet", "metal", "jog", "offset", "step"}, "Bends", std::nullopt, CommandTab::SheetMetal},  // 89
    {K::BeginSketchedBend, "Sketched Bend", {"sheet", "metal", "sketched", "bend", "line"}, "Bends", std::nullopt, CommandTab::SheetMetal},  // 90
    {K::BeginConvertToSheetMetal, "Convert to Sheet Metal", {"sheet", "metal", "convert", "solid", "block", "bend", "rip"}, "Convert", std::nullopt, CommandTab::SheetMetal},  // 91
    {K::BeginRip, "Rip", {"sheet", "metal", "rip", "gap", "corner", "edge", "open"}, "Convert", std::nullopt, CommandTab::SheetMetal},  // 92
    {K::BeginInsertBends, "Insert Bends", {"sheet", "metal", "insert", "bends", "shell", "thin", "solid"}, "Convert", std::nullopt, CommandTab::SheetMetal},  // 93
    {K::OpenSheetMetalTables, "Sheet Metal Tables", {"sheet", "metal", "gauge", "allowance", "deduction", "csv", "table"}, "Tables", std::nullopt, CommandTab::SheetMetal},  // 94
    {command::sketch_tool(SketchTool::Select), "Select", {"tool", "select", "drawing"}, "Draw", std::nullopt, CommandTab::Sketch},  // 95
    {command::sketch_tool(SketchTool::Line), "Line", {"tool", "sketch", "line"}, "Draw", std::nullopt, CommandTab::Sketch},  // 96
    {command::sketch_tool(SketchTool::Centerline), "Centerline", {"tool", "sketch", "centerline", "construction", "axis", "mirror", "drawing"}, "Draw", std::nullopt, CommandTab::Sketch},  // 97
    {command::sketch_tool(SketchTool::MidpointLine), "Midpoint Line", {"tool", "sketch", "midpoint", "line", "symmetric", "center", "both sides"}, "Draw", std::nullopt, CommandTab::Sketch},  // 98
    {command::sketch_tool(SketchTool::Rectangle), "Rect", {"tool", "sketch", "rectangle"}, "Draw", std::nullopt, CommandTab::Sketch},  // 99
    {command::sketch_tool(SketchTool::Circle), "Circle", {"tool", "sketch", "circle"}, "Draw", std::nullopt, CommandTab::Sketch},  // 100
    {command::sketch_tool(SketchTool::Point), "Point", {"tool", "sketch", "point"}, "Draw", std::nullopt, CommandTab::Sketch},  // 101
    {command::sketch_tool(SketchTool::Arc), "Arc", {"tool", "sketch", "arc"}, "Draw", std::nullopt, CommandTab::Sketch},  // 102
    {command::sketch_tool(SketchTool::Polyline), "Polyline", {"tool", "sketch", "polyline"}, "Draw", std::nullopt, CommandTab::Sketch},  // 103
    {command::sketch_tool(SketchTool::Spline), "Spline", {"tool", "sketch", "bspline", "through-points"}, "Draw", std::nullopt, CommandTab::Sketch},  // 104
    {command::sketch_tool(SketchTool::Dimension), "Smart Dimension", {"tool", "sketch", "dimension", "smart", "drawing"}, "Dimension", std::nullopt, CommandTab::Sketch},  // 105
    {K::OpenDrawingSheet, "Open Drawing Sheet", {"drawing", "sheet", "hlr", "views"}, "Sheet", std::nullopt, CommandTab::Drawing},  // 106
    {K::DrawingAddSheet, "Add Sheet", {"drawing", "sheet", "add", "new", "page"}, "Sheet", std::nullopt, CommandTab::Drawing},  // 107
    {K::DrawingFitSheetScale, "Fit sheet scale", {"drawing", "sheet", "scale", "fit", "engineering"}, "Sheet", std::nullopt, CommandTab::Drawing},  // 108
    {K::DrawingStandardThreeView, "Standard 3 View", {"drawing", "view", "standard", "three", "3", "front", "top", "right", "model"}, "Views", std::nullopt, CommandTab::Drawing},  // 109
    {command::drawing_tool(DrawingTool::ModelView), "Model View", {"drawing", "view", "model", "orientation", "back", "left", "bottom", "isometric", "dimetric", "trimetric", "named", "current"}, "Views", std::nullopt, CommandTab::Drawing},  // 110
    {command::drawing_tool(DrawingTool::Projected), "Projected View", {"drawing", "view", "projected", "aligned", "auxiliary"}, "Views", std::nullopt, CommandTab::Drawing},  // 111
    {command::drawing_tool(DrawingTool::FlatPattern), "Flat Pattern View", {"drawing", "view", "flat", "pattern", "sheet", "metal"}, "Views", std::nullopt, CommandTab::Drawing},  // 112
    {command::drawing_tool(DrawingTool::Auxiliary), "Auxiliary View", {"drawing", "view", "auxiliary", "inclined", "true size", "edge"}, "Views", std::nullopt, CommandTab::Drawing},  // 113
    {command::drawing_tool(DrawingTool::Detail), "Detail View", {"drawing", "view", "detail", "zoom", "bubble"}, "Views", std::nullopt, CommandTab::Drawing},  // 114
    {command::drawing_tool(DrawingTool::Break), "Break View", {"drawing", "view", "break", "gap", "zigzag"}, "Views", std::nullopt, CommandTab::Drawing},  // 115
    {K::DrawingLoadSourceModel, "Load source model", {"drawing", "source", "model", "load", "snapshot", "live"}, "Views", std::nullopt, CommandTab::Drawing},  // 116
    {command::drawing_tool(DrawingTool::Bom), "Place BOM", {"drawing", "bom", "bill", "materials", "table", "place"}, "Tables", std::nullopt, CommandTab::Drawing},  // 117
    {K::ExportSheetPdf, "Export PDF", {"export", "sheet", "drawing", "pdf"}, "Output", std::nullopt, CommandTab::Drawing},  // 118
    {K::ExportDrawingDxf, "Export DXF", {"export", "drawing", "dxf", "hidden", "lines", "sheet"}, "Output", std::nullopt, CommandTab::Drawing},  // 119
    {K::DrawingReturnToModel, "Return to model", {"drawing", "return", "model", "exit", "back"}, "Output", std::nullopt, CommandTab::Drawing},  // 120
    {K::DrawingDimension, "Dimension", {"tool", "drawing", "sheet", "dimension", "linear", "radial"}, "Dimensions", std::nullopt, CommandTab::Annotate},  // 121
    {command::drawing_tool(DrawingTool::Angular), "Angular", {"tool", "drawing", "dimension", "angular", "angle"}, "Dimensions", std::nullopt, CommandTab::Annotate},  // 122
    {command::drawing_tool(DrawingTool::Baseline), "Baseline", {"tool", "drawing", "dimension", "baseline", "set"}, "Dimensions", std::nullopt, CommandTab::Annotate},  // 123
    {command::drawing_tool(DrawingTool::Ordinate), "Ordinate", {"tool", "drawing", "dimension", "ordinate", "set"}, "Dimensions", std::nullopt, CommandTab::Annotate},  // 124
    {command::drawing_tool(DrawingTool::Chained), "Chained", {"tool", "drawing", "dimension", "chained", "chain", "set"}, "Dimensions", std::nullopt, CommandTab::Annotate},  // 125
    {K::DrawingAutoDimension, "Auto Dimension", {"drawing", "dimension", "auto", "automatic", "overall"}, "Dimensions", std::nullopt, CommandTab::Annotate},  // 126
    {K::DrawingHoleCallouts, "Hole Callouts", {"drawing", "hole", "callout", "wizard", "thread"}, "Dimensions", std::nullopt, CommandTab::Annotate},  // 127
    {command::drawing_tool(DrawingTool::Note), "Note", {"tool", "drawing", "note", "text", "annotation"}, "Symbols", std::nullopt, CommandTab::Annotate},  // 128
    {command::drawing_tool(DrawingTool::Balloon), "Balloon", {"tool", "drawing", "balloon", "bom", "item", "leader"}, "Symbols", std::nullopt, CommandTab::Annotate},  // 129
    {K::DrawingAutoBalloon, "Auto Balloon", {"drawing", "balloon", "auto", "bom", "item", "components"}, "Symbols", std::nullopt, CommandTab::Annotate},  // 130
    {command::drawing_tool(DrawingTool::FeatureControlFrame), "Feature Control Frame", {"tool", "drawing", "gdt", "gd&t", "control", "frame"}, "Symbols", std::nullopt, CommandTab::Annotate},  // 131
    {command::drawing_tool(DrawingTool::DatumFeature), "Datum Letter", {"tool", "drawing", "datum", "letter", "gdt", "gd&t"}, "Symbols", std::nullopt, CommandTab::Annotate},  // 132
    {command::drawing_tool(DrawingTool::SurfaceFinish), "Surface Finish", {"tool", "drawing", "surface", "finish", "roughness", "ra"}, "Symbols", std::nullopt, CommandTab::Annotate},  // 133
    {command::drawing_tool(DrawingTool::WeldSymbol), "Weld Symbol", {"tool", "drawing", "weld", "symbol", "fillet", "field"}, "Symbols", std::nullopt, CommandTab::Annotate},  // 134
    {command::drawing_tool(DrawingTool::CenterMark), "Center Mark", {"tool", "drawing", "center", "mark", "hole", "cross"}, "Centers", std::nullopt, CommandTab::Annotate},  // 135
    {command::sketch_tool(SketchTool::Slot), "Slot", {"tool", "sketch", "slot"}, "Draw", std::nullopt, CommandTab::Sketch},  // 136
    {command::sketch_tool(SketchTool::Polygon), "Polygon", {"tool", "sketch", "polygon"}, "Draw", std::nullopt, CommandTab::Sketch},  // 137
    {command::sketch_tool(SketchTool::Ellipse), "Ellipse", {"tool", "sketch", "ellipse", "oval"}, "Draw", std::nullopt, CommandTab::Sketch},  // 138
    {command::sketch_tool(SketchTool::Conic), "Conic", {"tool", "sketch", "conic", "bezier", "parabola"}, "Draw", std::nullopt, CommandTab::Sketch},  // 139
    {K::ConvertEntities, "Convert Entities", {"tool", "sketch", "convert", "project"}, "Tools", std::nullopt, CommandTab::Sketch},  // 140
    {command::sketch_tool(SketchTool::Trim), "Trim", {"tool", "sketch", "trim", "delete", "span"}, "Tools", std::nullopt, CommandTab::Sketch},  // 141
    {command::sketch_tool(SketchTool::Extend), "Extend Entities", {"tool", "sketch", "extend", "grow", "intersection"}, "Tools", std::nullopt, CommandTab::Sketch},  // 142
    {command::sketch_tool(SketchTool::Offset), "Offset Entities", {"tool", "sketch", "offset", "chain"}, "Tools", std::nullopt, CommandTab::Sketch},  // 143
    {command::sketch_tool(SketchTool::Mirror), "Mirror Entities", {"tool", "sketch", "mirror", "reflect", "axis"}, "Tools", std::nullopt, CommandTab::Sketch},  // 144
    {command::sketch_tool(SketchTool::Fillet), "Sketch Fillet", {"tool", "sketch", "fillet", "round", "corner"}, "Tools", std::nullopt, CommandTab::Sketch},  // 145
    {command::sketch_tool(SketchTool::Chamfer), "Sketch Chamfer", {"tool", "sketch", "chamfer", "bevel", "corner"}, "Tools", std::nullopt, CommandTab::Sketch},  // 146
    {command::sketch_tool(SketchTool::CenterRectangle), "Center Rectangle", {"tool", "sketch", "rectangle", "center", "rect"}, "Draw", std::nullopt, CommandTab::Sketch},  // 147
    {command::sketch_tool(SketchTool::ThreePointRectangle), "3 Point Rectangle", {"tool", "sketch", "rectangle", "rotated", "corner", "rect"}, "Draw", std::nullopt, CommandTab::Sketch},  // 148
    {K::MoveEntities, "Move Entities", {"tool", "sketch", "move", "transform"}, "Tools", std::nullopt, CommandTab::Sketch},  // 149
    {K::CopyEntities, "Copy Entities", {"tool", "sketch", "copy", "duplicate"}, "Tools", std::nullopt, CommandTab::Sketch},  // 150
    {K::RotateEntities, "Rotate Entities", {"tool", "sketch", "rotate", "transform"}, "Tools", std::nullopt, CommandTab::Sketch},  // 151
    {K::ScaleEntities, "Scale Entities", {"tool", "sketch", "scale", "transform"}, "Tools", std::nullopt, CommandTab::Sketch},  // 152
    {K::ExitSketch, "Exit Sketch", {"sketch", "exit", "done", "finish"}, "Sketch", std::nullopt, CommandTab::Sketch},  // 153
    {K::NormalToSketch, "Normal To", {"sketch", "view", "normal", "plane", "orthographic"}, "View", std::nullopt, CommandTab::Sketch},  // 154
    {K::NewConfiguration, "New Configuration", {"config", "configuration", "new", "create"}, "Configurations", std::nullopt, std::nullopt},  // 155
    {K::SwitchToBaseConfiguration, "Switch to Default Configuration", {"config", "configuration", "switch", "default", "base"}, "Configurations", std::nullopt, std::nullopt},  // 156
    {K::DeleteActiveConfiguration, "Delete Active Configuration", {"config", "configuration", "delete", "remove"}, "Configurations", std::nullopt, std::nullopt},  // 157
    // One row beyond the menus' list: the palette's way to the assembly panel's Measure Clearance button.
    {K::MeasureClearance, "Measure Clearance", {"evaluate", "clearance", "distance", "gap", "assembly"}, "Interference Detection", std::nullopt, std::nullopt},  // 158
    {K::ExportGlb, "Export GLB", {"export", "glb", "gltf", "mesh"}, "File", std::nullopt, std::nullopt},  // 159
    {K::ExportStepAssembly, "Export STEP Assembly", {"export", "step", "assembly", "manifest", "json", "parts"}, "File", std::nullopt, std::nullopt},  // 160
    {K::ImportStepAssembly, "Import STEP Assembly", {"import", "step", "assembly", "manifest", "json", "parts"}, "File", std::nullopt, std::nullopt},  // 161
    {K::DrawingHoleTable, "Hole Table", {"drawing", "hole", "table", "tag", "position", "size"}, "Tables", std::nullopt, CommandTab::Drawing},  // 162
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

static_assert(kRows.size() == 162);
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
