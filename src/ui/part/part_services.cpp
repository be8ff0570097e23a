#include "ui/part/part_services.h"

#include <cstdint>
#include <memory>

#include "ui/part/part_commands.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/part_viewport.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_part_services.h"
#include "ui/state/profile_step_end.h"

namespace cad::ui {

namespace {

class PartSketchServices final : public SketchPartServices {
public:
    bool start_feature_preview(AppState& state, ProfileCommandKind kind, const SketchId& sketch) override {
        return cad::ui::start_feature_preview(state, kind, sketch);
    }
    void begin_sketched_bend_side(AppState& state, const SketchId& sketch) override {
        cad::ui::begin_sketched_bend_side(PartContext{state}, sketch);
    }
    void begin_jog_feature(AppState& state, const SketchId& sketch) override {
        cad::ui::begin_jog_feature(PartContext{state}, sketch);
    }
    void set_selected_feature(AppState& state, const TreeKey& item, const SelectionItem& selection) override {
        cad::ui::set_selected_feature(PartContext{state}, item, selection);
    }
    [[nodiscard]] std::optional<PickFilter> box_pick_filter(const DocumentSession& session,
                                                            const PartModeState& part_mode) const override {
        return active_box_pick_filter(session, part_mode);
    }
    [[nodiscard]] std::optional<HolePreviewShape> hole_position_shape(const DocumentSession& session) const override {
        const HoleWizardState& hole = part_tab_state(session).hole_wizard;
        HolePreviewShape shape{.diameter = hole.diameter, .slot_length = std::nullopt, .slot_angle = hole.slot_angle};
        if (hole.hole_type == static_cast<std::uint8_t>(HoleWizardType::Slot)) shape.slot_length = hole.slot_length;
        return shape;
    }
};

}  // namespace

void install_part_services() {
    install_part_viewport_mode();
    install_sketch_part_services(std::make_unique<PartSketchServices>());
    install_profile_step_end(end_profile_step);
}

}  // namespace cad::ui
