/*
 * Works out which single edit is under way in a tab, as a value of kind, id bytes and one extra
 * byte that callers can compare. Nothing is stored: current_edit_target derives the answer on each
 * call from the panel state, the open page and the selection, and the first match wins. The other
 * functions are narrower questions about the same state.
 */
#include "ui/state/edit_target.h"

#include "document/history.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/part_questions.h"

namespace cad::ui {

namespace {

EditTarget plain(EditTargetKind kind, std::uint8_t byte = 0) { return {kind, {}, byte}; }

// The byte separates commands that share a kind: Boss and Cut both give ExtrudePlanePick, with 0
// and 1. A command without a plane pick gives nullopt, and the caller goes on to its later checks.
std::optional<EditTarget> plane_pick_target(ProfileCommandKind kind) {
    using K = EditTargetKind;
    using P = ProfileCommandKind;
    switch (kind) {
        case P::Boss: return plain(K::ExtrudePlanePick, 0);
        case P::Cut: return plain(K::ExtrudePlanePick, 1);
        case P::HoleWizard: return plain(K::HoleFacePick);
        case P::BaseFlange: return plain(K::BaseFlangePlanePick);
        case P::Revolve: return plain(K::RevolvePlanePick, 0);
        case P::RevolvedCut: return plain(K::RevolvePlanePick, 1);
        case P::Sketch: return plain(K::SketchPlanePick);
    }
    return std::nullopt;
}

bool feature_exists(const DocumentSession& session, const UuidBytes& id) {
    return find_feature(session.part, FeatureId(id)) != nullptr;
}

}  // namespace

// The order is the priority: a running command or pick hides a feature edit, and an open edit page
// comes before the selection.
std::optional<EditTarget> current_edit_target(ConstSketchContext context) {
    using K = EditTargetKind;
    const PanelEditState& e = context.part_mode.panel_edit;
    if (e.project_geometry) return EditTarget{K::ProjectGeometry, e.project_geometry->sketch.bytes(), 0};
    const OpenPageFacts page = part_questions().open_page(context.session.wings);
    if (e.command_page_title || page.new_command()) return plain(K::CommandPage);
    if (page.draft()) return plain(K::FeaturePage);
    if (e.edge_flange_waiting) return plain(K::EdgeFlangePick);
    if (e.pending_sheet_metal) return plain(K::SheetMetalPick, static_cast<std::uint8_t>(*e.pending_sheet_metal));
    if (e.profile_step) {
        if (e.profile_step->waiting_for_pick()) {
            if (auto t = plane_pick_target(e.profile_step->kind)) return t;
        } else if (e.profile_step->kind == ProfileCommandKind::HoleWizard) {
            return EditTarget{K::HolePositionSketch, e.profile_step->sketch.bytes(), 0};
        }
    }
    if (page.edited && feature_exists(context.session, page.edited->bytes()))
        return EditTarget{K::FeatureEdit, page.edited->bytes(), 0};
    // A requested page counts only while its feature is the sole selected item; the size test also
    // guards front().
    const bool page_requested = e.page_requested && context.session.selection.size() == 1 &&
                                context.session.selection.front().kind == SelectionKind::Feature &&
                                context.session.selection.front().id == e.page_requested->bytes();
    // With the feature_pages hook on, several items may be selected, and the first decides.
    if ((context.edit_hooks.feature_pages || page_requested) && !context.session.selection.empty()) {
        const SelectionItem& first = context.session.selection.front();
        const bool dismissed =
            e.properties_dismissed && e.dismissed_item && *e.dismissed_item == TreeKey{TreeKeyKind::Feature, first.id};
        // A feature just accepted or dismissed can still be selected; without these tests it would
        // at once count as being edited again.
        const bool just_accepted = e.last_accepted && e.last_accepted->bytes() == first.id;
        if (first.kind == SelectionKind::Feature && feature_exists(context.session, first.id) && !just_accepted &&
            !dismissed && !part_questions().tree_holds_feature(context.session.wings, first.id))
            return EditTarget{K::FeatureEdit, first.id, 0};
    }
    return std::nullopt;
}

bool edit_target_open(ConstSketchContext context) {
    return context.session.editor_mode != EditorMode::Assembly && current_edit_target(context).has_value();
}

bool edit_target_is_active_edit(ConstPartContext context, const EditTarget& target) {
    // A FeatureEdit target can come from the selection alone, before a page is open, so it is
    // active only if the open page edits that same feature.
    if (target.kind != EditTargetKind::FeatureEdit) return true;
    const std::optional<FeatureId> edited = part_questions().open_page(context.session.wings).edited;
    return edited && edited->bytes() == target.id;
}

bool hole_positions_mode(const PartModeState& part_mode) {
    const auto& step = part_mode.panel_edit.profile_step;
    return step && step->drawing() && step->kind == ProfileCommandKind::HoleWizard;
}

bool is_sketch_plane_pick(const PanelEditState& panel) {
    return panel.profile_step && panel.profile_step->waiting_for_pick() &&
           panel.profile_step->kind == ProfileCommandKind::Sketch;
}

}  // namespace cad::ui
