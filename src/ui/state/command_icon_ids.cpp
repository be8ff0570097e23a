// The command to icon id tables: one switch over the command kinds and the per-tool tables of the
// sketch and drawing modes, with the ids other code relies on pinned.
#include "ui/state/command_icon_ids.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace cad::ui {

namespace {

using K = CommandKind;

// clang-format off
constexpr std::array<CommandIconId, kSketchToolCount> kSketchToolIcon{
    4,  5,  6,  7,  10, 8,  9,  11,  // Select .. ThreePointRectangle
    12, 13, 14, 15, 20, 16, 17, 22,  // Point .. Trim
    23, 24, 25, 26, 27, 18, 19,      // Extend .. Conic
};
// Indexed by the DrawingTool's number, so the entries must stay in the enumeration's order. Some
// ids are shared with commands in the switch below, such as 61 with DrawingDimension and 73 with
// ToggleSectionView.
constexpr std::array<CommandIconId, kDrawingToolCount> kDrawingToolIcon{
    4,   61,  113, 122, 120, 114, 73,  134, 59,  135, 121,  // Select .. Break
    119, 6,   101, 123, 102, 124, 115, 116, 117, 118, 133,  // CenterMark .. ModelView
};
// clang-format on
static_assert(kSketchToolIcon[static_cast<std::size_t>(SketchTool::Dimension)] == 20);
// ModelView sits at index 21, the last place, so an entry dropped or inserted before it shifts the
// row and stops the build here.
static_assert(kDrawingToolIcon[static_cast<std::size_t>(DrawingTool::ModelView)] == 133);

}  // namespace

// Kinds with a payload work out their id from command.code; the others map straight to a fixed id.
// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// new kind left out here.
CommandIconId command_icon_id(const AppCommand& command) {
    switch (command.kind) {
        // The code is the tool's index: 12 (Dimension) gives 20. A code past the table's end falls
        // back to 4, the icon of Select, instead of reading outside the array.
        case K::SketchTool: return command.code < kSketchToolIcon.size() ? kSketchToolIcon[command.code] : 4;
        // Same rule with the drawing tools: code 21 gives 133, code 22 is past the end and gives
        // 4.
        case K::DrawingTool: return command.code < kDrawingToolIcon.size() ? kDrawingToolIcon[command.code] : 4;
        // The seven views have consecutive ids, so codes 0 to 6 give 127 to 133. Larger codes are
        // held at 6: code 9 gives 133, not 136, which belongs to CloseDocument.
        case K::StandardView: return static_cast<CommandIconId>(127 + std::min<int>(command.code, 6));
        // Codes 0 to 2 give 69 to 71, and the limit keeps a larger code off 72, the icon of
        // ZoomToFit: code 5 gives 71.
        case K::DisplayMode: return static_cast<CommandIconId>(69 + std::min<int>(command.code, 2));
        // Id 0 is a real icon; a missing one is kNoVectorCommandIcon, so callers must not test the
        // id for zero.
        case K::ToggleSketches:
        case K::NewSketchXY:
        case K::NewSketchOnRefPlane: return 0;
        case K::NewSketch3d: return 1;
        case K::NewSketchOnSelectedFace: return 2;
        case K::NewSketchOnOffsetPlane: return 3;
        // 21 is the one id from 4 to 27 that kSketchToolIcon leaves out, because this is a command
        // of its own and not a sketch tool.
        case K::ConvertEntities: return 21;
        case K::MoveEntities: return 28;
        case K::RotateEntities: return 29;
        case K::DrawingReturnToModel:
        case K::ExitSketch: return 30;
        case K::BeginExtrude: return 31;
        case K::BeginCut: return 32;
        case K::BeginFillet: return 33;
        case K::BeginRevolve: return 34;
        // This id goes by its shared constant instead of a number, so the switch follows if the
        // constant changes.
        case K::BeginRevolvedCut: return kRevolvedCutIcon;
        case K::BeginSweep: return 36;
        case K::BeginLoft: return 37;
        case K::BeginHoleWizard: return 38;
        case K::BeginChamfer: return 39;
        case K::BeginShell: return 40;
        case K::BeginDraft: return 41;
        case K::BeginSplitLine: return 42;
        case K::BeginLinearPattern: return 43;
        case K::BeginCircularPattern: return 44;
        case K::BeginSketchPattern: return 45;
        case K::BeginMirror: return 46;
        case K::ReferenceGeometry: return 47;
        case K::BeginReferenceAxis: return 48;
        case K::OpenSheetMetalTables: return 49;
        case K::BeginBaseFlange: return 50;
        case K::BeginEdgeFlange: return 51;
        case K::BeginMiterFlange: return 52;
        case K::BeginHem: return 53;
        case K::BeginJog: return 54;
        case K::BeginSketchedBend: return 55;
        case K::BeginConvertToSheetMetal: return 56;
        case K::BeginInsertBends: return 57;
        case K::BeginRip: return 58;
        // The two exports and the toggle share one icon, which also stands at index 8 of
        // kDrawingToolIcon.
        case K::ExportFlatPatternDxf:
        case K::ExportFlatPatternSheet:
        case K::ToggleFlatPattern: return 59;
        case K::NewDrawing:
        case K::OpenDrawingSheet:
        case K::DrawingAddSheet: return 60;
        case K::DrawingDimension: return 61;
        case K::DrawingAutoDimension:
        case K::ToggleMeasure: return 62;
        case K::CheckInterferences: return 63;
        // Same icon as ToggleMeasure and DrawingAutoDimension above; the cases follow the
        // commands' grouping here, not the order of the ids.
        case K::MeasureClearance: return 62;
        case K::ShowMassProperties: return 64;
        case K::CreateHelix: return 65;
        case K::DrawingStandardThreeView: return 66;
        case K::NormalToSketch: return 67;
        case K::DrawingFitSheetScale:
        case K::ZoomToFit: return 72;
        case K::ToggleSectionView: return 73;
        case K::ToggleReferencePlanes: return 74;
        case K::NewAssembly:
        case K::InsertAssemblyComponent:
        case K::ReturnToAssembly: return 75;
        case K::NewDocument:
        case K::NewPart:
        case K::NewFromTemplate:
        case K::NewPartComponent: return 76;
        case K::BeginMate: return 77;
        case K::ToolboxFastener: return 78;
        case K::AsmMoveComponent: return 79;
        case K::AsmRotateComponent: return 80;
        case K::BeginComponentPattern: return 81;
        case K::ShowHiddenComponents: return 82;
        case K::IsolateComponents:
        case K::ExitIsolate: return 83;
        case K::MateToOrigin: return 84;
        case K::EditPart: return 85;
        case K::BeginExplodedView: return 86;
        case K::Save: return 87;
        case K::SaveAs:
        case K::SaveAsTemplate: return 88;
        case K::ExportSheetPdf: return 89;
        case K::ExportDrawingDxf: return 90;
        case K::DrawingHoleCallouts: return 91;
        case K::DrawingLoadSourceModel: return 92;
        case K::Open:
        case K::OpenRecent:
        case K::OpenComponentPart: return 93;
        case K::Undo: return 94;
        case K::Redo: return 95;
        case K::Delete: return 96;
        case K::Rebuild: return 97;
        case K::Customize:
        case K::Options: return 98;
        case K::DocumentProperties: return 99;
        case K::NewConfiguration:
        case K::SwitchToBaseConfiguration:
        case K::DeleteActiveConfiguration:
        case K::SwitchConfiguration: return 100;
        // The step from 100 to 103 is no gap: 101 and 102 are used by kDrawingToolIcon, as are 113
        // and 115 to 124 further on.
        case K::ImportStep: return 103;
        case K::ImportSolidWorks: return 104;
        case K::ImportReferenceMesh: return 105;
        case K::ImportSketchDxf: return 106;
        case K::ExportStep: return 107;
        case K::ExportStl: return 108;
        case K::ExportSketchDxf: return 109;
        case K::OpenCommandPalette: return 110;
        case K::NextDocument: return 111;
        case K::PreviousDocument: return 112;
        // Matches index 5 of kDrawingToolIcon, so a change to one of the two numbers needs the
        // same change in the other.
        case K::DrawingAutoBalloon: return 114;
        case K::CopyEntities: return 125;
        case K::ScaleEntities: return 126;
        // Ids 127 to 133 come from StandardView above, and 134 and 135 from kDrawingToolIcon, so
        // the next number written out here is 136.
        case K::CloseDocument: return 136;
        case K::Exit: return 137;
    }
    // Reached when the kind's value matches none of the cases, for example a number cast to
    // CommandKind from outside the enumeration.
    return kNoVectorCommandIcon;
}

}  // namespace cad::ui
