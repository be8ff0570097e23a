#include "ui/sketch/sketch_command_handlers.h"

#include "ui/sketch/dxf_import_command.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_dxf_export.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/app_state.h"
#include "ui/state/command_handler_table.h"
#include "ui/state/sketch_mode_state.h"

namespace cad::ui {

namespace {

// The four transform commands act on the sketch being edited.
void begin_transform_on_active_sketch(SketchContext state, const sketch::SketchTransform& parameters, bool copy) {
    if (state.session.active_sketch)
        begin_transform_session(SketchContext{state}, *state.session.active_sketch, parameters, copy);
}

}  // namespace

void register_sketch_command_handlers(CommandHandlerTable& table) {
    using K = CommandKind;
    table.add(K::SketchTool, [](AppState& state, const AppCommand& command) {
        set_active_sketch_tool(SketchContext{state}, command.sketch_tool());
    });
    // The sketch being edited, seen square on.
    table.add(K::NormalToSketch,
              [](AppState& state, const AppCommand&) { normal_to_active_sketch(SketchContext{state}); });
    table.add(K::ConvertEntities, [](AppState& state, const AppCommand&) {
        if (state.active_session().editor_mode == EditorMode::Sketch && state.active_session().active_sketch)
            begin_convert_entities(SketchContext{state}, *state.active_session().active_sketch);
    });

    // ---- starting and leaving sketches
    table.add(K::NewSketchXY, [](AppState& state, const AppCommand&) { cmd_new_sketch_xy(SketchContext{state}); });
    table.add(K::NewSketchOnSelectedFace,
              [](AppState& state, const AppCommand&) { cmd_new_sketch_on_selected_face(SketchContext{state}); });
    table.add(K::NewSketchOnOffsetPlane,
              [](AppState& state, const AppCommand&) { cmd_new_sketch_on_offset_plane(SketchContext{state}); });
    table.add(K::NewSketchOnRefPlane, [](AppState& state, const AppCommand& command) {
        cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Reference{command.plane()});
    });
    table.add(K::NewSketch3d, [](AppState& state, const AppCommand&) { cmd_new_3d_sketch(SketchContext{state}); });
    table.add(K::ExitSketch, [](AppState& state, const AppCommand&) { exit_sketch(state); });

    // ---- transform sessions on the active sketch's selection
    table.add(K::MoveEntities, [](AppState& state, const AppCommand&) {
        begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Move{}, false);
    });
    table.add(K::CopyEntities, [](AppState& state, const AppCommand&) {
        begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Move{}, true);
    });
    table.add(K::RotateEntities, [](AppState& state, const AppCommand&) {
        begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Rotate{}, false);
    });
    table.add(K::ScaleEntities, [](AppState& state, const AppCommand&) {
        begin_transform_on_active_sketch(SketchContext{state}, sketch::transform::Scale{}, false);
    });

    // ---- the sketch's DXF files
    table.add(K::ImportSketchDxf, [](AppState& state, const AppCommand&) { cmd_import_sketch_dxf(state); });
    table.add(K::ExportSketchDxf, [](AppState& state, const AppCommand&) {
        if (check_sketch_dxf_export(state.active_session())) cmd_export_sketch_dxf(state);
    });
}

}  // namespace cad::ui
