#pragma once
// AppCommand: every action that menus, the command manager, the palette, shortcut keys, shortcut
// bars, context menus and the test harness can start, as one small value with its payload.
//
// A command is a kind and at most one payload: an index (recent file, part template,
// configuration), a one-byte code (standard view, display mode, standard plane, sketch tool,
// drawing tool) or a component id. Equality compares the payload only for the kinds that carry
// one, so a lookup never confuses "Top" with "Front" and never tells two Undo commands apart.
// Values are built with the constexpr factories below and are cheap to copy; the registry
// (command_registry.h) keeps them in a static table. Any thread may build or compare them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/feature_refs.h"
#include "viewport/camera.h"

namespace cad::ui {

// clang-format off
// The tools of the sketch mode, in their fixed order.
enum class SketchTool : std::uint8_t {
    Select, Line, Centerline, MidpointLine, Rectangle, CenterRectangle, ThreePointRectangle, Circle,
    Point, Arc, Polyline, Spline, Dimension, Slot, Polygon, Trim, Extend, Offset, Mirror, Fillet,
    Chamfer, Ellipse, Conic,
};
inline constexpr std::size_t kSketchToolCount = 23;

// The tools of the drawing canvas, in their fixed order.
enum class DrawingTool : std::uint8_t {
    Select, Dimension, Note, Detail, Bom, Balloon, Section, Projected, FlatPattern, Auxiliary, Break,
    CenterMark, Centerline, Angular, Baseline, Ordinate, Chained, FeatureControlFrame, DatumFeature,
    SurfaceFinish, WeldSymbol, ModelView,
};
inline constexpr std::size_t kDrawingToolCount = 22;

// The command kinds; the numbers are fixed (logs and the test harness print them by name).
enum class CommandKind : std::uint8_t {
    NewDocument, NewPart, NewAssembly, NewDrawing, Open, Save, SaveAs, SaveAsTemplate,
    OpenRecent,       // index into the recent-files list
    NewFromTemplate,  // index into the part templates
    ImportStep, ImportSolidWorks, ImportReferenceMesh, ImportSketchDxf, ExportStep, ExportStl, ExportSketchDxf,
    ExportDrawingDxf, ExportSheetPdf, ExportFlatPatternDxf, ExportFlatPatternSheet, OpenDrawingSheet,
    DrawingDimension,
    DrawingTool,  // a DrawingTool
    DrawingAddSheet, DrawingStandardThreeView, DrawingFitSheetScale, DrawingAutoDimension, DrawingHoleCallouts,
    DrawingAutoBalloon, DrawingLoadSourceModel, DrawingReturnToModel, Undo, Redo, Delete, Customize, Rebuild,
    Options, DocumentProperties, OpenCommandPalette,
    StandardView,  // a StandardView
    NormalToSketch, ZoomToFit, ToggleSketches, ToggleReferencePlanes, ToggleSectionView, ToggleFlatPattern,
    DisplayMode,  // a DisplayMode
    NewSketchXY, NewSketch3d,
    NewSketchOnRefPlane,  // a standard plane (RefPlane)
    NewSketchOnSelectedFace, NewSketchOnOffsetPlane, BeginExtrude, BeginCut, BeginFillet, BeginRevolve,
    BeginRevolvedCut, BeginSweep, BeginLoft, BeginHoleWizard, BeginChamfer, BeginShell, BeginDraft, BeginSplitLine,
    BeginLinearPattern, BeginCircularPattern, BeginSketchPattern, BeginMirror, ReferenceGeometry, BeginReferenceAxis,
    CheckInterferences, InsertAssemblyComponent, NewPartComponent, BeginMate, ToolboxFastener, AsmMoveComponent,
    AsmRotateComponent, BeginComponentPattern, ShowHiddenComponents, IsolateComponents, ExitIsolate, MateToOrigin,
    EditPart, BeginExplodedView,
    OpenComponentPart,  // a ComponentId
    ReturnToAssembly, NextDocument, PreviousDocument, CloseDocument, Exit, ShowMassProperties, CreateHelix,
    ExitSketch, ToggleMeasure, OpenSheetMetalTables, BeginBaseFlange, BeginEdgeFlange, BeginMiterFlange, BeginHem,
    BeginJog, BeginSketchedBend, BeginConvertToSheetMetal, BeginInsertBends, BeginRip,
    SketchTool,  // a SketchTool
    ConvertEntities, MoveEntities, CopyEntities, RotateEntities, ScaleEntities, NewConfiguration,
    SwitchToBaseConfiguration, DeleteActiveConfiguration,
    SwitchConfiguration,  // index into the active part's configurations in name order
    MeasureClearance, ExportGlb, ExportStepAssembly, ImportStepAssembly, DrawingHoleTable,
    SwitchTab,  // index of the tab the tab strip or the keys make live
    CloseTab,   // index of the tab the tab strip closes
};
// clang-format on
inline constexpr std::size_t kCommandKindCount = 122;
static_assert(static_cast<std::size_t>(CommandKind::CloseTab) + 1 == kCommandKindCount);
static_assert(static_cast<int>(CommandKind::OpenRecent) == 8 && static_cast<int>(CommandKind::DrawingTool) == 23 &&
              static_cast<int>(CommandKind::StandardView) == 40 && static_cast<int>(CommandKind::DisplayMode) == 47 &&
              static_cast<int>(CommandKind::NewSketchOnRefPlane) == 50 &&
              static_cast<int>(CommandKind::OpenComponentPart) == 85 &&
              static_cast<int>(CommandKind::SketchTool) == 105);

// The command manager's tabs; command_tab_name gives their names.
enum class CommandTab : std::uint8_t {
    Features = 0,
    Sketch = 1,
    SheetMetal = 2,
    Assembly = 3,
    Drawing = 4,
    Annotate = 5,
    Evaluate = 6,
};

// What a kind carries besides itself.
enum class PayloadKind : std::uint8_t { None, Index, Code, Component };

constexpr PayloadKind payload_kind(CommandKind kind) {
    switch (kind) {
        case CommandKind::OpenRecent:
        case CommandKind::NewFromTemplate:
        case CommandKind::SwitchConfiguration:
        case CommandKind::SwitchTab:
        case CommandKind::CloseTab: return PayloadKind::Index;
        case CommandKind::DrawingTool:
        case CommandKind::StandardView:
        case CommandKind::DisplayMode:
        case CommandKind::NewSketchOnRefPlane:
        case CommandKind::SketchTool: return PayloadKind::Code;
        case CommandKind::OpenComponentPart: return PayloadKind::Component;
        default: return PayloadKind::None;
    }
}

struct AppCommand {
    CommandKind kind = CommandKind::NewDocument;
    std::uint64_t index = 0;  // PayloadKind::Index
    std::uint8_t code = 0;    // PayloadKind::Code: the payload enumeration's number
    ComponentId component;    // PayloadKind::Component

    // A kind without payload. Kinds with one are built through the factories below.
    constexpr AppCommand() = default;
    constexpr AppCommand(CommandKind k) : kind(k) {}  // NOLINT: a bare kind reads as the command

    [[nodiscard]] constexpr cad::StandardView standard_view() const { return static_cast<cad::StandardView>(code); }
    [[nodiscard]] constexpr cad::DisplayMode display_mode() const { return static_cast<cad::DisplayMode>(code); }
    [[nodiscard]] constexpr RefPlane plane() const { return static_cast<RefPlane>(code); }
    [[nodiscard]] constexpr ui::SketchTool sketch_tool() const { return static_cast<ui::SketchTool>(code); }
    [[nodiscard]] constexpr ui::DrawingTool drawing_tool() const { return static_cast<ui::DrawingTool>(code); }

    // Same kind, and the same payload where the kind carries one.
    friend constexpr bool operator==(const AppCommand& a, const AppCommand& b) {
        if (a.kind != b.kind) return false;
        switch (payload_kind(a.kind)) {
            case PayloadKind::None: return true;
            case PayloadKind::Index: return a.index == b.index;
            case PayloadKind::Code: return a.code == b.code;
            case PayloadKind::Component: return a.component == b.component;
        }
        return false;
    }
};

namespace command {

constexpr AppCommand with_code(CommandKind kind, std::uint8_t code) {
    AppCommand c(kind);
    c.code = code;
    return c;
}
constexpr AppCommand with_index(CommandKind kind, std::uint64_t index) {
    AppCommand c(kind);
    c.index = index;
    return c;
}

constexpr AppCommand standard_view(cad::StandardView v) {
    return with_code(CommandKind::StandardView, static_cast<std::uint8_t>(v));
}
constexpr AppCommand display_mode(cad::DisplayMode m) {
    return with_code(CommandKind::DisplayMode, static_cast<std::uint8_t>(m));
}
constexpr AppCommand sketch_on_plane(RefPlane p) {
    return with_code(CommandKind::NewSketchOnRefPlane, static_cast<std::uint8_t>(p));
}
constexpr AppCommand sketch_tool(SketchTool t) {
    return with_code(CommandKind::SketchTool, static_cast<std::uint8_t>(t));
}
constexpr AppCommand drawing_tool(DrawingTool t) {
    return with_code(CommandKind::DrawingTool, static_cast<std::uint8_t>(t));
}
constexpr AppCommand open_recent(std::uint64_t i) { return with_index(CommandKind::OpenRecent, i); }
constexpr AppCommand new_from_template(std::uint64_t i) { return with_index(CommandKind::NewFromTemplate, i); }
constexpr AppCommand switch_configuration(std::uint64_t i) { return with_index(CommandKind::SwitchConfiguration, i); }
constexpr AppCommand switch_tab(std::uint64_t i) { return with_index(CommandKind::SwitchTab, i); }
constexpr AppCommand close_tab(std::uint64_t i) { return with_index(CommandKind::CloseTab, i); }
inline AppCommand open_component_part(ComponentId id) {
    AppCommand c(CommandKind::OpenComponentPart);
    c.component = id;
    return c;
}

}  // namespace command

// The one command a frame's menus and buttons chose: each control that is used writes over what an
// earlier one wrote, and the panel that owns the slot runs what is left once it has been drawn.
using PendingCommand = std::optional<AppCommand>;

// The kind's variant name ("ZoomToFit"), from its record (command_table.h).
std::string_view command_kind_name(CommandKind kind);
// The variant name with the payload in brackets for payload kinds: "DrawingTool(ModelView)",
// "OpenRecent(2)"; the logs and the test harness print commands this way.
std::string command_debug_text(const AppCommand& command);

}  // namespace cad::ui
