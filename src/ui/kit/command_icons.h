#pragma once
// The icons of commands and painting them. An icon passes through three numbers: the command icon
// id that a command gets (several commands share one; which command gets which id is a table of
// the state floor, ui/state/command_icon_ids.h), the vector icon id of the shape in the program's
// icon set, and the cell of the symbol atlas that holds its colour art. Buttons, menu rows, the
// palette and the shortcut bars paint commands through paint_command_icon and
// paint_command_icon_small; other panels paint shapes directly with paint_vector_icon.
//
// The tables are constant and the painters keep no state: any frame on the user-interface thread
// may call them. Only the atlas texture (ui/symbol_assets.h) may still be loading; until it is
// ready two-colour icons fall back to their vector drawing and atlas-only icons draw nothing.

#include <cstdint>
#include <optional>

#include "ui/kit/painter.h"

namespace cad::ui {

class UiContext;

using CommandIconId = std::uint8_t;
using VectorIconId = std::uint8_t;

// The command icon ids by what they show, in their numbering; a command's record names its icon
// here. Several commands share one where they show the same thing (Part for New Document, New
// Part and Insert New Part).
namespace command_icon {
// clang-format off
enum Name : CommandIconId {
    Sketch = 0, Sketch3d, SketchOnFace, SketchOnOffsetPlane, Select, Line, Centerline, MidpointLine, CenterRectangle,
    ThreePointRectangle, Rectangle, Circle, Point, Arc, Polyline, Spline, Slot, Polygon, Ellipse, Conic,
    SmartDimension, ConvertEntities, Trim, Extend, Offset, MirrorEntities, SketchFillet, SketchChamfer, MoveEntities,
    RotateEntities, ReturnArrow, Extrude, Cut, Fillet, Revolve, RevolvedCut, Sweep, Loft, HoleWizard, Chamfer, Shell,
    Draft, SplitLine, LinearPattern, CircularPattern, SketchPattern, Mirror, Plane, Axis, SheetMetalTables, BaseFlange,
    EdgeFlange, MiterFlange, Hem, Jog, SketchedBend, ConvertToSheetMetal, InsertBends, Rip, FlatPattern, DrawingSheet,
    Dimension, Measure, Interference, MassProperties, Helix, StandardThreeView, NormalTo, DisplayStyle, Shaded,
    ShadedWithEdges, Wireframe, ZoomToFit, SectionView, ReferencePlanes, Assembly, Part, Mate, ToolboxFastener,
    MoveComponent, RotateComponent, ComponentPattern, ShowHidden, Isolate, MateToOrigin, EditPart, ExplodedView, Save,
    SaveAs, ExportPdf, ExportDxf, HoleCallouts, LoadSourceModel, Open, Undo, Redo, Delete, Rebuild, Options,
    DocumentProperties, Configurations, AngularDimension, OrdinateDimension, ImportStep, ImportSolidWorks, ImportMesh,
    ImportDxf, ExportStep, ExportMesh, ExportSketchDxf, CommandPalette, NextDocument, PreviousDocument, Note, Balloon,
    FeatureControlFrame, DatumFeature, SurfaceFinish, WeldSymbol, CenterMark, Table, BreakView, DetailView,
    BaselineDimension, ChainedDimension, CopyEntities, ScaleEntities, Front, Back, Left, Right, Top, Bottom, Isometric,
    ProjectedView, AuxiliaryView, Close, ExitProgram, NoShape,
};
// clang-format on
}  // namespace command_icon

inline constexpr CommandIconId kLastCommandIconId = command_icon::ExitProgram;  // commands give 0 to 137
inline constexpr CommandIconId kNoVectorCommandIcon = command_icon::NoShape;    // a valid id that draws only a dot
inline constexpr VectorIconId kVectorIconCount = 136;
inline constexpr std::uint8_t kNoIcon = 255;  // "none" in both lookup tables
// Revolved Cut shares Revolve's shape; the command icon painters add a badge to this id.
inline constexpr CommandIconId kRevolvedCutIcon = command_icon::RevolvedCut;
static_assert(kLastCommandIconId == 137 && kNoVectorCommandIcon == 138 && kRevolvedCutIcon == 35 &&
              command_icon::Extrude == 31 && command_icon::StandardThreeView == 66 && command_icon::Front == 127);

// The request of one icon drawing. Colours are premultiplied.
struct IconStyle {
    Color32 color;
    // The highlighted elements (dots, arrows, the edited edge); equal to `color` for one-colour
    // icons, which never come from the atlas when the shape has a vector drawing.
    Color32 accent;
    // Base stroke width in units of the 24 x 24 icon grid; 2 everywhere in the program.
    float stroke_width = 2.0f;
    // A plate behind the icon, corner radius 4.
    std::optional<Color32> tile;
};

// The colour set of a theme, as the command manager and the icons read it.
struct IconPalette {
    Color32 strip, surface, separator, text_strong, text_muted, tab_accent, tab_hover, text_disabled;
    Color32 icon, icon_accent;
};
const IconPalette& theme_palette(bool dark);

// The shape of a command icon id; kNoIcon for 138 and above.
VectorIconId command_icon_vector(CommandIconId id);
// The atlas cell of a shape; kNoIcon when it has none or the id is out of range.
std::uint8_t vector_icon_atlas_cell(VectorIconId id);
// True for the shapes that exist only as atlas art.
bool vector_icon_is_atlas_only(VectorIconId id);

// Paints a shape into `rect` (centred square of its shorter side); true when something was drawn.
bool paint_vector_icon(UiContext& ctx, Painter& painter, const Rect& rect, VectorIconId id, const IconStyle& style);
// A command's icon in one colour.
void paint_command_icon(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id, Color32 color);
// A command's icon in the theme's icon colours, so that shapes with atlas art show it.
void paint_command_icon_small(UiContext& ctx, Painter& painter, const Rect& rect, CommandIconId id,
                              const IconPalette& palette);

}  // namespace cad::ui
