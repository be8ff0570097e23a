/*
 * Fills the command table with the records for sketch work. Each record joins a command kind to
 * its name, icon, handler, availability rule and the rows of kSketchOffers that carry the same
 * kind. The rules look only at the document session and give back either nothing or the text that
 * says why the command cannot run. The handlers are thin: they wrap the application state in a
 * SketchContext where one is wanted and pass the work to the sketch command, tool switch,
 * transform or DXF functions. Several handlers test their preconditions again before they
 * dereference the active sketch.
 */
#include "ui/sketch/sketch_command_handlers.h"

#include <algorithm>
#include <array>
#include <variant>

#include "ui/sketch/core/sketch_dxf_export.h"
#include "ui/sketch/dxf_import_command.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/app_state.h"
#include "ui/state/command_poll.h"
#include "ui/state/tab_drawing.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// Shared by the tool, transform and plain sketch rules, so the same refusal reads alike
// everywhere. It views a string literal, which lives as long as the program, so a rule may return
// it without a copy.
constexpr std::string_view kEnterSketch = "Enter a sketch to use this tool";

// clang-format off
constexpr std::array<CommandIconId, kSketchToolCount> kSketchToolIcon{
    command_icon::Select,  command_icon::Line,  command_icon::Centerline,  command_icon::MidpointLine,  command_icon::Rectangle, command_icon::CenterRectangle,  command_icon::ThreePointRectangle,  command_icon::Circle,  // Select .. ThreePointRectangle
    command_icon::Point, command_icon::Arc, command_icon::Polyline, command_icon::Spline, command_icon::SmartDimension, command_icon::Slot, command_icon::Polygon, command_icon::Trim,  // Point .. Trim
    command_icon::Extend, command_icon::Offset, command_icon::MirrorEntities, command_icon::SketchFillet, command_icon::SketchChamfer, command_icon::Ellipse, command_icon::Conic,      // Extend .. Conic
};
// clang-format on
static_assert(kSketchToolIcon[static_cast<std::size_t>(SketchTool::Dimension)] == command_icon::SmartDimension);

// ---- availability

bool in_sketch(const DocumentSession& s) { return s.editor_mode == EditorMode::Sketch; }

// Looks at the editor mode alone. A 3D sketch has a mode of its own, Sketch3d, so commands under
// this rule are refused there too, and a handler that needs the active sketch has to test for it
// separately.
std::optional<std::string_view> outside_sketch(const DocumentSession& s) {
    return reason_unless(in_sketch(s), kEnterSketch);
}

// Select, Centerline and Smart Dimension serve a drawing sheet that has views as well.
std::optional<std::string_view> sketch_tool_unavailable(const DocumentSession& s, const AppCommand& command) {
    // One record serves the whole tool set, so the tool has to come from the command and the
    // answer can differ from tool to tool within the same session.
    const SketchTool tool = command.sketch_tool();
    // The mode is tested before tab_drawing is asked, so the drawing state is read only for a
    // drawing tab. Centerline on a sheet with views is available; Line on that sheet is not, nor
    // is Centerline on a sheet without views.
    const bool on_sheet =
        (tool == SketchTool::Select || tool == SketchTool::Centerline || tool == SketchTool::Dimension) &&
        s.editor_mode == EditorMode::Drawing && tab_drawing(s).sheet_has_views;
    return reason_unless(in_sketch(s) || on_sheet, kEnterSketch);
}

// The first face among the selection items is planar in the last applied rebuild.
std::optional<std::string_view> no_planar_face_selected(const DocumentSession& s) {
    // Searches the whole selection, so an edge picked before the face does not matter. This
    // matches cmd_new_sketch_on_selected_face, which also takes the first face wherever it stands;
    // keep the two in step, or the command could be offered and then refused.
    const auto face = std::ranges::find(s.selection, SelectionKind::Face, &SelectionItem::kind);
    // The end test has to come first, because the right-hand side dereferences the iterator. The
    // plane itself is dropped here; only whether the face yields one counts.
    const bool planar = face != s.selection.end() && selected_face_plane(s, FeatureId(face->id), face->index);
    return reason_unless(planar, "Select a planar face to sketch on first");
}

// Something is selected in the active sketch and every item, a whole entity or a point of one,
// names an entity of that sketch that is not fixed.
bool sketch_selection_transformable(const DocumentSession& s) {
    // Each lookup is tested before the next depends on it. The id is looked up among the 2D
    // sketches only, while enter_3d_sketch stores an id from sketches_3d in the same active_sketch
    // field, so having an active sketch is not enough.
    if (!s.active_sketch) return false;
    const auto node = s.part.sketches.find(*s.active_sketch);
    if (node == s.part.sketches.end()) return false;
    const std::vector<SketchSelectionItem>& selection = sketch_mode(s).sketch_selection;
    // all_of is true for an empty range, so the emptiness test is what refuses an empty selection.
    // With a free line and a fixed circle selected the result is false: one fixed entity rules out
    // the whole selection.
    return !selection.empty() && std::ranges::all_of(selection, [&](const SketchSelectionItem& item) {
        // A point item counts as the entity it belongs to, so picking one end of a line tests the
        // line. std::get throws if the item holds neither type, so a new kind of selection item
        // needs a branch here.
        const PointRef* point = std::get_if<PointRef>(&item);
        const SketchEntityId& id = point ? point->entity : std::get<SketchEntityId>(item);
        // The selection holds ids, not entities, so an id may name something no longer in the
        // sketch. Such an item fails the test, and fixed is read only after the entity is found.
        const auto it = node->second.sketch.entities.find(id);
        return it != node->second.sketch.entities.end() && !it->second.fixed;
    });
}

// The mode is asked first, so that outside a sketch the user is told to enter one and not to
// select entities. Only inside a sketch does the state of the selection decide the text.
std::optional<std::string_view> nothing_to_transform(const DocumentSession& s) {
    if (!in_sketch(s)) return kEnterSketch;
    return reason_unless(sketch_selection_transformable(s), "Select transformable sketch entities first");
}

// Assembly is the one mode refused. Both sketch modes pass, so the import can be chosen while a
// sketch is open.
std::optional<std::string_view> dxf_import_unavailable(const DocumentSession& s) {
    return reason_unless(s.editor_mode != EditorMode::Assembly, "Available in part documents only");
}

// Uses the same check as the export handler, so the offer and the action follow one rule. Only
// success or failure is taken from it; the text shown is the fixed one here.
std::optional<std::string_view> dxf_export_unavailable(const DocumentSession& s) {
    return reason_unless(check_sketch_dxf_export(s).has_value(), "Enter a sketch to export it as DXF");
}

// ---- handlers

// The four transform commands act on the sketch being edited.
void begin_transform_on_active_sketch(SketchContext context, const sketch::SketchTransform& parameters, bool copy) {
    // Without an active sketch nothing happens and no status text is set; the test keeps the
    // optional from being dereferenced while empty. The editor mode is not tested here but left to
    // nothing_to_transform, the rule of all four records.
    if (context.session.active_sketch)
        begin_transform_session(SketchContext{context}, *context.session.active_sketch, parameters, copy);
}

// The tool a click in the sketch will use shows, so that a tool left on by an earlier command (the
// hole centres' Point) is not met unawares; on a sheet, the sheet's tool of the same name.
bool sketch_tool_on(const AppState& app, const AppCommand& command) {
    // A sketch and a drawing sheet each keep a current tool of their own, so the mode decides
    // which one is compared. Choosing Centerline on a sheet is therefore judged by the sheet's
    // tool, whatever tool the sketch state still holds.
    const DocumentSession& s = app.active_session();
    if (s.editor_mode == EditorMode::Sketch) return sketch_mode(s).active_tool == command.sketch_tool();
    // In part, assembly and 3D sketch modes no tool shows as on, even though the stored sketch
    // tool may still equal the command's.
    if (s.editor_mode != EditorMode::Drawing) return false;
    return tab_drawing(s).sketch_tool == command.sketch_tool();
}

// The rows by which this wing's commands are offered by name: title, search words, group,
// command manager tab and, where a menu shows another label, that label.
// clang-format off
constexpr std::array<CommandSpec, 36> kSketchOffers{{
    {K::ImportSketchDxf, "Import DXF as Sketch", {"import", "dxf", "sketch", "2d"}, "File", std::nullopt, std::nullopt, "Import DXF as Sketch\u2026"},
    {K::ExportSketchDxf, "Export Sketch as DXF", {"export", "sketch", "dxf", "drawing"}, "File", std::nullopt, std::nullopt, "Export Sketch as DXF\u2026"},
    {K::NewSketchXY, "Sketch", {"sketch", "new", "xy", "plane"}, "Sketch", std::nullopt, CommandTab::Sketch},
    {K::NewSketch3d, "3D Sketch", {"sketch", "3d", "point", "line", "plane"}, "Sketch", std::nullopt, CommandTab::Sketch, "New 3D Sketch"},
    {K::NewSketchOnSelectedFace, "New Sketch on Selected Face", {"sketch", "new", "face", "plane"}, "Sketch", std::nullopt, std::nullopt},
    {K::NewSketchOnOffsetPlane, "New Sketch on Offset Plane", {"sketch", "new", "offset", "plane"}, "Sketch", std::nullopt, std::nullopt, "New Sketch on Offset Plane\u2026"},
    {command::sketch_tool(SketchTool::Select), "Select", {"tool", "select", "drawing"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Line), "Line", {"tool", "sketch", "line"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Centerline), "Centerline", {"tool", "sketch", "centerline", "construction", "axis", "mirror", "drawing"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::MidpointLine), "Midpoint Line", {"tool", "sketch", "midpoint", "line", "symmetric", "center", "both sides"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Rectangle), "Rect", {"tool", "sketch", "rectangle"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Circle), "Circle", {"tool", "sketch", "circle"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Point), "Point", {"tool", "sketch", "point"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Arc), "Arc", {"tool", "sketch", "arc"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Polyline), "Polyline", {"tool", "sketch", "polyline"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Spline), "Spline", {"tool", "sketch", "bspline", "through-points"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Dimension), "Smart Dimension", {"tool", "sketch", "dimension", "smart", "drawing"}, "Dimension", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Slot), "Slot", {"tool", "sketch", "slot"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Polygon), "Polygon", {"tool", "sketch", "polygon"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Ellipse), "Ellipse", {"tool", "sketch", "ellipse", "oval"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Conic), "Conic", {"tool", "sketch", "conic", "bezier", "parabola"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Trim), "Trim", {"tool", "sketch", "trim", "delete", "span"}, "Tools", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Extend), "Extend Entities", {"tool", "sketch", "extend", "grow", "intersection"}, "Tools", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Offset), "Offset Entities", {"tool", "sketch", "offset", "chain"}, "Tools", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Mirror), "Mirror Entities", {"tool", "sketch", "mirror", "reflect", "axis"}, "Tools", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Fillet), "Sketch Fillet", {"tool", "sketch", "fillet", "round", "corner"}, "Tools", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::Chamfer), "Sketch Chamfer", {"tool", "sketch", "chamfer", "bevel", "corner"}, "Tools", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::CenterRectangle), "Center Rectangle", {"tool", "sketch", "rectangle", "center", "rect"}, "Draw", std::nullopt, CommandTab::Sketch},
    {command::sketch_tool(SketchTool::ThreePointRectangle), "3 Point Rectangle", {"tool", "sketch", "rectangle", "rotated", "corner", "rect"}, "Draw", std::nullopt, CommandTab::Sketch},
    {K::ConvertEntities, "Convert Entities", {"tool", "sketch", "convert", "project"}, "Tools", std::nullopt, CommandTab::Sketch},
    {K::MoveEntities, "Move Entities", {"tool", "sketch", "move", "transform"}, "Tools", std::nullopt, CommandTab::Sketch},
    {K::CopyEntities, "Copy Entities", {"tool", "sketch", "copy", "duplicate"}, "Tools", std::nullopt, CommandTab::Sketch},
    {K::RotateEntities, "Rotate Entities", {"tool", "sketch", "rotate", "transform"}, "Tools", std::nullopt, CommandTab::Sketch},
    {K::ScaleEntities, "Scale Entities", {"tool", "sketch", "scale", "transform"}, "Tools", std::nullopt, CommandTab::Sketch},
    {K::ExitSketch, "Exit Sketch", {"sketch", "exit", "done", "finish"}, "Sketch", std::nullopt, CommandTab::Sketch},
    {K::NormalToSketch, "Normal To", {"sketch", "view", "normal", "plane", "orthographic"}, "View", std::nullopt, CommandTab::Sketch},
}};
// clang-format on

}  // namespace

// The records are filled by position: kind, name, icon, handler, availability rule, offers, the
// test for showing as on, then flags. A record that needs flags but no such test must pass nullptr
// in between, as NormalToSketch does. A null rule means this record gives no reason of its own for
// refusing.
void register_sketch_commands(CommandTable& table) {
    // The icon comes from a table indexed by the tool's enum value, so its order must follow
    // SketchTool. Counting from Select at 0, SmartDimension stands at 12, and the static assertion
    // checks that one position; after moving another tool in the enum, compare the rest by hand.
    table.add({K::SketchTool,
               "SketchTool",
               {command_icon::Select, kSketchToolIcon},
               [](AppState& app, const AppCommand& command) {
                   // Also reached from a drawing sheet for the three tools that the availability
                   // rule admits there, so the tool switch is called in both modes and not only
                   // inside a sketch.
                   set_active_sketch_tool(SketchContext{app}, command.sketch_tool());
               },
               poll_from<sketch_tool_unavailable>,
               offers_of(kSketchOffers, K::SketchTool),
               sketch_tool_on});
    // The sketch being edited, seen square on.
    table.add({K::NormalToSketch,
               "NormalToSketch",
               {command_icon::NormalTo},
               [](AppState& app, const AppCommand&) { normal_to_active_sketch(SketchContext{app}); },
               poll_from<outside_sketch>,
               offers_of(kSketchOffers, K::NormalToSketch),
               nullptr,
               {.leaves_sketch_pick = true}});
    table.add({K::ConvertEntities,
               "ConvertEntities",
               {command_icon::ConvertEntities},
               [](AppState& app, const AppCommand&) {
                   // Both halves are needed. active_sketch is also set while a 3D sketch is
                   // edited, so it does not prove a 2D sketch is open, and the mode alone does not
                   // prove that the optional holds an id.
                   if (app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch)
                       begin_convert_entities(SketchContext{app}, *app.active_session().active_sketch);
               },
               poll_from<outside_sketch>,
               offers_of(kSketchOffers, K::ConvertEntities)});

    // ---- starting and leaving sketches
    table.add({K::NewSketchXY,
               "NewSketchXY",
               {command_icon::Sketch},
               [](AppState& app, const AppCommand&) { cmd_new_sketch_xy(SketchContext{app}); },
               nullptr,
               offers_of(kSketchOffers, K::NewSketchXY),
               nullptr,
               {.leaves_sketch_pick = true}});
    // The rule and the command both accept a face at any place in the selection. NewSketchXY
    // differs: it judges the first selected item only, and waits for a pick when that item names
    // no plane.
    table.add({K::NewSketchOnSelectedFace,
               "NewSketchOnSelectedFace",
               {command_icon::SketchOnFace},
               [](AppState& app, const AppCommand&) { cmd_new_sketch_on_selected_face(SketchContext{app}); },
               poll_from<no_planar_face_selected>,
               offers_of(kSketchOffers, K::NewSketchOnSelectedFace)});
    // There is no rule here, yet the command can still refuse: the handler passes through
    // sketch_command_blocked_reason, which leaves its reason in the status line. NewSketchXY and
    // NewSketch3d work the same way.
    table.add({K::NewSketchOnOffsetPlane,
               "NewSketchOnOffsetPlane",
               {command_icon::SketchOnOffsetPlane},
               [](AppState& app, const AppCommand&) { cmd_new_sketch_on_offset_plane(SketchContext{app}); },
               nullptr,
               offers_of(kSketchOffers, K::NewSketchOnOffsetPlane)});
    // The plane travels inside the command, and no row of kSketchOffers supplies one, so the
    // offers list is empty. The nullptr after it only holds the place of the missing test for
    // showing as on.
    table.add({K::NewSketchOnRefPlane,
               "NewSketchOnRefPlane",
               {command_icon::Sketch},
               [](AppState& app, const AppCommand& command) {
                   // The selection is not consulted, unlike in NewSketchXY, so a selected face has
                   // no influence. The returned id is dropped; if the sketch cannot start, the
                   // status line says why.
                   cmd_new_sketch_on_ref_plane(SketchContext{app}, plane_ref::Reference{command.plane()});
               },
               nullptr,
               {},
               nullptr,
               {.exempt_from_availability = true}});
    table.add({K::NewSketch3d,
               "NewSketch3d",
               {command_icon::Sketch3d},
               [](AppState& app, const AppCommand&) { cmd_new_3d_sketch(SketchContext{app}); },
               nullptr,
               offers_of(kSketchOffers, K::NewSketch3d)});
    // outside_sketch requires the 2D sketch mode, so this command is refused while a 3D sketch is
    // being edited.
    table.add({K::ExitSketch,
               "ExitSketch",
               {command_icon::ReturnArrow},
               [](AppState& app, const AppCommand&) { exit_sketch(app); },
               poll_from<outside_sketch>,
               offers_of(kSketchOffers, K::ExitSketch)});

    // ---- transform sessions on the active sketch's selection
    table.add({K::MoveEntities,
               "MoveEntities",
               {command_icon::MoveEntities},
               [](AppState& app, const AppCommand&) {
                   // The session begins with default parameters; the sketch is identified by the
                   // active id and not by anything in the command.
                   begin_transform_on_active_sketch(SketchContext{app}, sketch::transform::Move{}, false);
               },
               poll_from<nothing_to_transform>,
               offers_of(kSketchOffers, K::MoveEntities)});
    table.add({K::CopyEntities,
               "CopyEntities",
               {command_icon::CopyEntities},
               [](AppState& app, const AppCommand&) {
                   // Copy uses the same Move parameters as MoveEntities. The final true is the
                   // only difference between the two commands, so changing it would turn one into
                   // the other.
                   begin_transform_on_active_sketch(SketchContext{app}, sketch::transform::Move{}, true);
               },
               poll_from<nothing_to_transform>,
               offers_of(kSketchOffers, K::CopyEntities)});
    table.add({K::RotateEntities,
               "RotateEntities",
               {command_icon::RotateEntities},
               [](AppState& app, const AppCommand&) {
                   // Shares the selection rule with move, copy and scale, so a fixed entity in the
                   // selection makes rotation unavailable as well.
                   begin_transform_on_active_sketch(SketchContext{app}, sketch::transform::Rotate{}, false);
               },
               poll_from<nothing_to_transform>,
               offers_of(kSketchOffers, K::RotateEntities)});
    table.add({K::ScaleEntities,
               "ScaleEntities",
               {command_icon::ScaleEntities},
               [](AppState& app, const AppCommand&) {
                   begin_transform_on_active_sketch(SketchContext{app}, sketch::transform::Scale{}, false);
               },
               poll_from<nothing_to_transform>,
               offers_of(kSketchOffers, K::ScaleEntities)});

    // ---- the sketch's DXF files
    table.add({K::ImportSketchDxf,
               "ImportSketchDxf",
               {command_icon::ImportDxf},
               [](AppState& app, const AppCommand&) { cmd_import_sketch_dxf(app); },
               poll_from<dxf_import_unavailable>,
               offers_of(kSketchOffers, K::ImportSketchDxf)});
    table.add({K::ExportSketchDxf,
               "ExportSketchDxf",
               {command_icon::ExportSketchDxf},
               [](AppState& app, const AppCommand&) {
                   // The check is repeated when the command runs, so the export is not started on
                   // the strength of an earlier answer from the rule. If it fails here, the
                   // command does nothing.
                   if (check_sketch_dxf_export(app.active_session())) cmd_export_sketch_dxf(app);
               },
               poll_from<dxf_export_unavailable>,
               offers_of(kSketchOffers, K::ExportSketchDxf)});
}

}  // namespace cad::ui
