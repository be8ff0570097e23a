/*
 * Adapts the part wing's own functions and tab state to the interfaces that the sketch and state
 * layers call. Neither class has data members: each call finds what it needs through the app,
 * session or wing slots it is given, so one installed instance answers for whichever tab is passed
 * in. Questions about the open page and the tree read the live tab state, while the hole shape
 * comes from the wider part tab state.
 */
#include "ui/part/part_services.h"

#include <cstdint>
#include <memory>

#include "ui/part/feature_tree_hold.h"
#include "ui/part/page_command.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/part_viewport.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_part_services.h"
#include "ui/state/part_questions.h"
#include "ui/state/profile_step_end.h"

namespace cad::ui {

namespace {

class PartSketchServices final : public SketchPartServices {
public:
    bool start_feature_preview(AppState& app, ProfileCommandKind kind, const SketchId& sketch) override {
        // The qualification matters: the member hides the namespace function of the same name, and
        // with these same arguments an unqualified call would call itself without end.
        return cad::ui::start_feature_preview(app, kind, sketch);
    }
    void begin_sketched_bend_side(AppState& app, const SketchId& sketch) override {
        cad::ui::begin_sketched_bend_side(PartContext{app}, sketch);
    }
    void begin_jog_feature(AppState& app, const SketchId& sketch) override {
        cad::ui::begin_jog_feature(PartContext{app}, sketch);
    }
    void set_selected_feature(AppState& app, const TreeKey& item, const SelectionItem& selection) override {
        cad::ui::set_selected_feature(PartContext{app}, item, selection);
    }
    [[nodiscard]] std::optional<PickFilter> page_pick_filter(const DocumentSession& session,
                                                             const WingSlots& tab_wings) const override {
        const PartLiveTabState& pages = part_live_tab(tab_wings);
        // The page command's filter wins; the active selection box is asked only when the command
        // wants none.
        if (auto wanted = pm_command_pick_filter(pages)) return wanted;
        return active_box_pick_filter(session, pages);
    }
    [[nodiscard]] std::optional<HolePreviewShape> hole_position_shape(const DocumentSession& session) const override {
        const HoleWizardState& hole = part_tab_state(session).hole_wizard;
        HolePreviewShape shape{.diameter = hole.diameter, .slot_length = std::nullopt, .slot_angle = hole.slot_angle};
        // The kept slot length may be left from an earlier choice, so it is passed on only for a
        // slot. With diameter 6, length 20 and another hole type, the shape has diameter 6 and no
        // length.
        if (hole.hole_type == static_cast<std::uint8_t>(HoleWizardType::Slot)) shape.slot_length = hole.slot_length;
        return shape;
    }
};

class PartWingQuestions final : public PartQuestions {
public:
    // The names and sheet parameters are handed out as pointers into the tab's open page, so the
    // facts must not be kept past a change or closing of that page. A new command that previews a
    // draft fills both the command and draft fields; an edit fills only `edited`.
    [[nodiscard]] OpenPageFacts open_page(const WingSlots& tab_wings) const override {
        const PartLiveTabState& pages = part_live_tab(tab_wings);
        OpenPageFacts facts;
        if (const ActivePmCommand* open = pages.new_command()) facts.new_command_name = &open->feature_name;
        if (const FeatureDraft* draft = pages.draft()) {
            facts.draft_name = &draft->name;
            facts.draft_sheet_params = &draft->sheet_params;
        }
        if (const FeatureEdit* edit = pages.open_edit()) facts.edited = edit->feature;
        return facts;
    }
    [[nodiscard]] bool tree_holds_feature(const WingSlots& tab_wings, const UuidBytes& feature) const override {
        return cad::ui::tree_holds_feature(part_live_tab(tab_wings).tree, feature);
    }
    [[nodiscard]] bool tree_has_keyboard(const WingSlots& tab_wings) const override {
        return part_live_tab(tab_wings).tree.has_keyboard_focus;
    }
    void set_tree_row(WingSlots& tab_wings, const std::optional<TreeKey>& row) override {
        FeatureTreeState& tree = part_live_tab(tab_wings).tree;
        tree.current_key = row;
        // A scroll still waiting for an earlier row is dropped, so it can't pull the tree away
        // after the current row has changed.
        tree.scroll_to_key.reset();
    }
    void release_tree_keyboard(WingSlots& tab_wings) override {
        part_live_tab(tab_wings).tree.has_keyboard_focus = false;
    }
};

}  // namespace

void install_part_services() {
    install_part_questions(std::make_unique<PartWingQuestions>());
    install_part_viewport_mode();
    install_sketch_part_services(std::make_unique<PartSketchServices>());
    install_profile_step_end(end_profile_step);
}

}  // namespace cad::ui
