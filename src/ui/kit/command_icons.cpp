// The command icon tables, the theme palettes and the icon painting steps around the vector
// shapes (ui/vector_icons.h): atlas art first for two-colour requests, the grid square, the
// atlas-only shapes, the dot of an id without shape and the Revolved Cut badge.
#include "ui/kit/command_icons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/kit/symbol_assets.h"
#include "ui/kit/vector_icons.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// clang-format off
constexpr std::array<CommandIconId, kSketchToolCount> kSketchToolIcon{
    4,  5,  6,  7,  10, 8,  9,  11,  // Select .. ThreePointRectangle
    12, 13, 14, 15, 20, 16, 17, 22,  // Point .. Trim
    23, 24, 25, 26, 27, 18, 19,      // Extend .. Conic
};
constexpr std::array<CommandIconId, kDrawingToolCount> kDrawingToolIcon{
    4,   61,  113, 122, 120, 114, 73,  134, 59,  135, 121,  // Select .. Break
    119, 6,   101, 123, 102, 124, 115, 116, 117, 118, 133,  // CenterMark .. ModelView
};
// clang-format on
static_assert(kSketchToolIcon[static_cast<std::size_t>(SketchTool::Dimension)] == 20);
static_assert(kDrawingToolIcon[static_cast<std::size_t>(DrawingTool::ModelView)] == 133);

constexpr std::array<VectorIconId, kNoVectorCommandIcon + 1> make_command_vectors() {
    std::array<VectorIconId, kNoVectorCommandIcon + 1> t{};
    // clang-format off
    constexpr std::array<VectorIconId, 103> head{
        6,  7,  6,  6,  13, 8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 74, 75,   // 0-19
        22, 23, 66, 67, 68, 69, 70, 71, 73, 72, 24, 25, 26, 30, 27, 27, 28, 29, 35, 31,   // 20-39
        32, 33, 34, 38, 39, 40, 36, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54, 51,   // 40-59
        55, 56, 57, 58, 59, 60, 61, 80, 62, 81, 82, 83, 64, 63, 65, 84, 0,  41, 85, 86,   // 60-79
        87, 38, 89, 90, 91, 92, 88, 3,  122, 124, 125, 126, 127, 2, 4,  5,  79, 76, 77, 78,  // 80-99
        95, 93, 94,                                                                       // 100-102
    };
    // clang-format on
    for (std::size_t i = 0; i < head.size(); ++i) t[i] = head[i];
    for (int i = 103; i <= 126; ++i) t[i] = static_cast<VectorIconId>(98 + (i - 103));
    for (int i = 127; i <= 134; ++i) t[i] = static_cast<VectorIconId>(128 + (i - 127));
    t[135] = 135;
    t[136] = 123;
    t[137] = 24;
    t[138] = kNoIcon;
    return t;
}
constexpr auto kCommandVector = make_command_vectors();
static_assert(kCommandVector[102] == 94 && kCommandVector[126] == 121 && kCommandVector[134] == 135);

constexpr std::array<std::uint8_t, kVectorIconCount> make_atlas_cells() {
    std::array<std::uint8_t, kVectorIconCount> t{};
    for (auto& c : t) c = kNoIcon;
    auto run = [&t](int first, int last, int first_cell) {
        for (int i = first; i <= last; ++i) t[i] = static_cast<std::uint8_t>(first_cell + (i - first));
    };
    // clang-format off
    constexpr std::array<std::pair<int, int>, 57> single{{
        {0, 175}, {2, 176}, {3, 177}, {4, 190}, {5, 191}, {6, 133}, {7, 134}, {8, 117}, {9, 118}, {13, 116},
        {14, 119}, {15, 120}, {16, 82}, {17, 7}, {22, 127}, {23, 128}, {24, 135}, {34, 61}, {35, 44}, {36, 47},
        {38, 148}, {39, 149}, {40, 150}, {41, 163}, {42, 55}, {43, 56}, {44, 161}, {59, 88}, {60, 147}, {65, 55},
        {66, 129}, {67, 1}, {68, 130}, {69, 131}, {70, 132}, {71, 0}, {72, 9}, {73, 10}, {74, 125}, {75, 126},
        {76, 192}, {77, 193}, {78, 102}, {79, 101}, {80, 68}, {81, 62}, {82, 63}, {83, 66}, {84, 162}, {85, 164},
        {86, 165}, {87, 166}, {88, 170}, {89, 167}, {90, 168}, {91, 169}, {93, 34},
    }};
    // clang-format on
    for (const auto& [id, cell] : single) t[id] = static_cast<std::uint8_t>(cell);
    run(18, 21, 121);
    run(25, 33, 138);
    run(45, 51, 154);
    t[94] = 37;
    t[95] = 77;
    run(98, 107, 89);
    run(108, 117, 106);
    t[118] = 83;
    t[119] = 84;
    t[120] = 80;
    t[121] = 81;
    run(122, 125, 178);
    t[126] = 151;
    t[127] = 152;
    run(128, 135, 182);
    return t;
}
constexpr auto kAtlasCell = make_atlas_cells();
static_assert(kAtlasCell[0] == 175 && kAtlasCell[1] == kNoIcon && kAtlasCell[34] == 61 && kAtlasCell[92] == kNoIcon &&
              kAtlasCell[135] == 189 && kAtlasCell[52] == kNoIcon && kAtlasCell[64] == kNoIcon);

constexpr bool atlas_only(VectorIconId id) {
    return id == 0 || id == 2 || id == 3 || id == 4 || id == 5 || id == 34 || (id >= 76 && id <= 79) ||
           (id >= 98 && id <= 107);
}

constexpr ThemePalette kLight{
    .strip = Color32::opaque(226, 230, 235),
    .surface = Color32::opaque(255, 255, 255),
    .separator = Color32::opaque(115, 123, 137),
    .text_strong = Color32::opaque(17, 20, 25),
    .text_muted = Color32::opaque(85, 94, 107),
    .tab_accent = Color32::opaque(91, 31, 209),
    .tab_hover = Color32::opaque(235, 234, 245),
    .text_disabled = Color32{38, 42, 48, 115},
    .icon = Color32::opaque(88, 124, 168),
    .icon_accent = Color32::opaque(205, 145, 50),
};
constexpr ThemePalette kDark{
    .strip = Color32::opaque(14, 17, 22),
    .surface = Color32::opaque(32, 39, 51),
    .separator = Color32::opaque(107, 114, 126),
    .text_strong = Color32::opaque(230, 233, 238),
    .text_muted = Color32::opaque(147, 156, 171),
    .tab_accent = Color32::opaque(169, 139, 255),
    .tab_hover = Color32::opaque(42, 42, 62),
    .text_disabled = Color32{66, 70, 77, 115},
    .icon = Color32::opaque(124, 160, 204),
    .icon_accent = Color32::opaque(240, 170, 80),
};

int atlas_theme(const UiContext& ctx) {
    return is_dark_style(ctx) ? static_cast<int>(AtlasTheme::Dark) : static_cast<int>(AtlasTheme::Light);
}

constexpr CommandIconId kRevolvedCutIcon = 35;

// The circled minus that tells Revolved Cut from Revolve.
void paint_cut_badge(Painter& painter, const Rect& rect, Color32 line, std::optional<Color32> disc) {
    const float r = 0.2f * std::min(rect.width(), rect.height());
    const Pos2 c = rect.max - Pos2{r + 0.5f, r + 0.5f};
    if (disc) painter.circle_filled(c, r, *disc);
    painter.circle_stroke(c, r, Stroke{1.0f, line});
    painter.line({c.x - 0.55f * r, c.y}, {c.x + 0.55f * r, c.y}, Stroke{1.5f, line});
}

void paint_command(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id, const IconStyle& style) {
    const VectorIconId shape = command_icon_vector(id);
    if (shape == kNoIcon) {
        painter.circle_filled(rect.center(), 0.35f * std::min(rect.width(), rect.height()), style.color);
        return;
    }
    paint_vector_icon(ctx, painter, rect, shape, style);
}

}  // namespace

const ThemePalette& theme_palette(bool dark) { return dark ? kDark : kLight; }

CommandIconId command_icon_id(const AppCommand& command) {
    switch (command.kind) {
        case K::SketchTool: return command.code < kSketchToolIcon.size() ? kSketchToolIcon[command.code] : 4;
        case K::DrawingTool: return command.code < kDrawingToolIcon.size() ? kDrawingToolIcon[command.code] : 4;
        case K::StandardView: return static_cast<CommandIconId>(127 + std::min<int>(command.code, 6));
        case K::DisplayMode: return static_cast<CommandIconId>(69 + std::min<int>(command.code, 2));
        case K::ToggleSketches:
        case K::NewSketchXY:
        case K::NewSketchOnRefPlane: return 0;
        case K::NewSketch3d: return 1;
        case K::NewSketchOnSelectedFace: return 2;
        case K::NewSketchOnOffsetPlane: return 3;
        case K::ConvertEntities: return 21;
        case K::MoveEntities: return 28;
        case K::RotateEntities: return 29;
        case K::DrawingReturnToModel:
        case K::ExitSketch: return 30;
        case K::BeginExtrude: return 31;
        case K::BeginCut: return 32;
        case K::BeginFillet: return 33;
        case K::BeginRevolve: return 34;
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
        case K::DrawingAutoBalloon: return 114;
        case K::CopyEntities: return 125;
        case K::ScaleEntities: return 126;
        case K::CloseDocument: return 136;
        case K::Exit: return 137;
    }
    return kNoVectorCommandIcon;
}

VectorIconId command_icon_vector(CommandIconId id) { return id < kCommandVector.size() ? kCommandVector[id] : kNoIcon; }

std::uint8_t vector_icon_atlas_cell(VectorIconId id) { return id < kAtlasCell.size() ? kAtlasCell[id] : kNoIcon; }

bool vector_icon_is_atlas_only(VectorIconId id) { return atlas_only(id); }

bool paint_vector_icon(UiContext& ctx, Painter& painter, const Rect& rect, VectorIconId id, const IconStyle& style) {
    if (style.tile) painter.rect_filled(rect, 4.0f, kCornerAll, *style.tile);
    const std::uint8_t cell = vector_icon_atlas_cell(id);
    if (style.accent != style.color && cell != kNoIcon &&
        paint_symbol_icon(ctx, painter, rect, cell, atlas_theme(ctx), Color32::opaque(255, 255, 255))) {
        return true;
    }
    // The 24 x 24 grid in the centred square of the shorter side (the width when a side is NaN).
    const float side =
        std::isnan(rect.width()) || std::isnan(rect.height()) ? rect.width() : std::min(rect.width(), rect.height());
    const float unit = side / 24.0f;
    const Pos2 origin = rect.min + (rect.size() - Pos2{side, side}) * 0.5f;
    if (atlas_only(id)) {
        if (cell == kNoIcon) return false;
        const std::uint8_t a = style.color.a;
        const Rect square = Rect::from_min_size(origin, {side, side});
        return paint_symbol_icon(ctx, painter, square, cell, atlas_theme(ctx), Color32{a, a, a, a});
    }
    return paint_vector_shape(painter, IconGrid{origin, unit}, id, style);
}

void paint_command_icon(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id, Color32 color) {
    paint_command(ctx, painter, rect, id,
                  IconStyle{.color = color, .accent = color, .stroke_width = 2.0f, .tile = std::nullopt});
    if (id == kRevolvedCutIcon) paint_cut_badge(painter, rect, color, std::nullopt);
}

void paint_command_icon_small(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id,
                              const ThemePalette& palette) {
    paint_command(
        ctx, painter, rect, id,
        IconStyle{.color = palette.icon, .accent = palette.icon_accent, .stroke_width = 2.0f, .tile = std::nullopt});
    if (id == kRevolvedCutIcon) paint_cut_badge(painter, rect, palette.surface, palette.icon_accent);
}

}  // namespace cad::ui
