#include "ui/part/part_viewport.h"

#include <memory>
#include <vector>

#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_command.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/part/sheet_side_prompt.h"
#include "ui/part/value_entry_popup.h"
#include "ui/part/view_handles.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {

namespace {

class PartViewportMode final : public ViewportMode {
public:
    // The value box of a feature handle, as the last frame left it.
    void begin_frame(UiContext& ctx, AppState& app) override { handle_value_box(ctx, PartContext{app}); }

    void prepare_display(AppState& app) override {
        refresh_flat_pattern_display(PartContext{app});
        // A reference mesh's file is read, off the frame, the first time the mesh is shown.
        forget_unused_reference_meshes(PartContext{app});
        for (const auto& [id, ref] : app.active_session().part.reference_meshes)
            if (ref.visible) load_reference_mesh(PartContext{app}, id);
    }

    // The feature handles, after the section handle and a Ctrl-drag plane; a drag under way keeps
    // its handle wherever the pointer goes until it is released. A command waiting for its plane
    // or face (Sketch too) shows none: the selected feature's handle would take the very click on
    // the face that the command waits for.
    bool pointer_step(ViewportFrame& frame, ViewportScene& /*scene*/) override {
        AppState& state = frame.state;
        handles_ = {};
        const bool allowed =
            !frame.held && !frame.busy &&
            (part_tab_state(state.active_session()).feature_drag ||
             (!frame.over_controls && !frame.over_explorer && !profile_command_waiting(ConstPartContext{state}) &&
              !state.measure_tool_active && !state.active_session().face_menu_item));
        if (!allowed) {
            part_tab_state(state.active_session()).hovered_handle = {};
            return frame.held;
        }
        handles_ = feature_handles_step(PartContext{state}, frame.rect, frame.handles);
        return handles_.holds_pointer;
    }

    void paint(ViewportFrame& frame, Painter& painter) override {
        paint_feature_handles(frame.ctx, painter, PartContext{frame.state}, handles_);
    }

    void pointer_elsewhere(DocumentSession& session) override { part_tab_state(session).hovered_handle = {}; }

    [[nodiscard]] bool drag_under_way(const DocumentSession& session) const override {
        return part_tab_state(session).feature_drag.has_value();
    }

    [[nodiscard]] bool value_box_open(const DocumentSession& session) const override {
        return part_tab_state(session).dimension_edit.has_value();
    }

    [[nodiscard]] bool window_over_view(const DocumentSession& session) const override {
        const PartTabState& kept = part_tab_state(session);
        return kept.design_table.open || kept.sheet_metal_tables_open;
    }

    [[nodiscard]] std::shared_ptr<const BodyMesh> reference_mesh(const DocumentSession& session,
                                                                 const MeshRefId& mesh) const override {
        const auto& loaded = part_tab_state(session).reference_mesh_cache.loaded;
        const auto found = loaded.find(mesh);
        return found == loaded.end() ? nullptr : found->second;
    }

    void cancel_drags(AppState& app) override {
        if (!part_tab_state(app.active_session()).feature_drag) return;
        cancel_feature_drag(PartContext{app});
        app.status_text = "Feature drag cancelled";
    }

    std::optional<PickFilter> commanded_pick_filter(ConstViewContext view) const override {
        if (!view.part_mode) return std::nullopt;
        return cad::ui::commanded_pick_filter(view.session, *view.part_mode, view.session.wings);
    }

    bool box_takes_picks(AppState& app, std::span<const SelectionItem> items) override {
        return apply_picks_to_selection_boxes(PartContext{app}, items);
    }

    bool command_takes_picks(AppState& app, std::span<const SelectionItem> items) override {
        return apply_pm_command_picks(PartContext{app}, std::vector<SelectionItem>(items.begin(), items.end()));
    }

    void picked(AppState& app) override {
        create_profile_sketch(app);
        resume_sheet_metal_pick(PartContext{app});
    }

    void face_clicked(AppState& app, const PickHit& hit) override { sheet_metal_side_prompt(PartContext{app}, hit); }

    void add_feature(AppState& app, FeatureDef definition, std::string_view name) override {
        cad::ui::add_feature(PartContext{app}, std::move(definition), name);
    }

private:
    FeatureHandleFrame handles_;  // what the handles did this frame, for the paint that follows
};

}  // namespace

void install_part_viewport_mode() { install_viewport_mode(EditorMode::Part, std::make_unique<PartViewportMode>()); }

}  // namespace cad::ui
