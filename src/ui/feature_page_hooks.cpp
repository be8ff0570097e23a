/*
 * Connects the feature pages to the edit-target hooks: checking, accepting, cancelling and drawing
 * a page according to the target's kind. A new feature is held in state.feature_draft and a change
 * to an existing one in state.feature_edit. The hooks look at these two to learn whether a page is
 * still open, before acting and again after a commit. install_feature_page_hooks puts them into
 * the state.
 */
#include "ui/feature_page_hooks.h"

#include "ui/app_state.h"
#include "ui/create_page.h"
#include "ui/edit_target.h"
#include "ui/feature_page.h"
#include "ui/feature_page_stand_ins.h"
#include "ui/plane_pages.h"

namespace cad::ui {

namespace {

// Guards against an outdated target: without the comparison, a target naming one feature could
// commit or cancel the edit of another.
bool edits(const AppState& state, const FeatureId& feature) {
    return state.feature_edit && state.feature_edit->feature == feature;
}

// Returns the text that blocks accepting, or none. A target with no matching draft or edit has
// nothing to check and passes.
std::optional<std::string> accept_check(const AppState& state, const EditTarget& target) {
    if (target.kind == EditTargetKind::FeaturePage) {
        if (!state.feature_draft) return std::nullopt;
        const FeatureDraft& draft = *state.feature_draft;
        if (auto failure = check_feature_draft(state.part, draft.definition, draft.sheet_params)) return failure;
        // Asked after the value checks pass, so a bad value is reported by its own message and not
        // as a build failure.
        if (auto error = draft_preview_error(state, draft.definition)) return "The feature fails to build: " + *error;
        return std::nullopt;
    }
    if (target.kind == EditTargetKind::FeatureEdit && edits(state, FeatureId(target.id)))
        return check_feature_edit_state(state, *state.feature_edit, state.feature_edit->sheet_working);
    return std::nullopt;
}

bool accept(AppState& state, const EditTarget& target) {
    if (target.kind == EditTargetKind::FeaturePage) {
        commit_active_pm(state);
        // The commit's outcome is read from the state: a draft that is still there means it was
        // not accepted.
        return !state.feature_draft;
    }
    if (target.kind == EditTargetKind::FeatureEdit) {
        const FeatureId feature(target.id);
        // The edit has ended or moved to another feature, so nothing is left to commit and the
        // target counts as accepted.
        if (!edits(state, feature)) return true;
        commit_feature_edit(state, feature);
        return !edits(state, feature);
    }
    return true;
}

void cancel(AppState& state, const EditTarget& target) {
    if (target.kind == EditTargetKind::FeaturePage) cancel_property_manager(state);
    else if (target.kind == EditTargetKind::FeatureEdit && edits(state, FeatureId(target.id)))
        cancel_feature_edit(state, FeatureId(target.id));
}

void page_body(UiContext& ctx, AppState& state, const EditTarget& target) {
    using K = EditTargetKind;
    switch (target.kind) {
        case K::FeaturePage: feature_pm_page_b(ctx, state); return;
        case K::FeatureEdit: feature_pm_page(ctx, state, FeatureId(target.id)); return;
        // The target's byte serves as a flag here: zero passes false, anything else true.
        case K::ExtrudePlanePick: sketch_plane_section(ctx, state, target.byte != 0); return;
        case K::BaseFlangePlanePick: sketch_plane_page(ctx, state); return;
        case K::SketchPlanePick: sketch_plane_section_b(ctx, state); return;
        case K::CommandPage:
            // The command slot and the command inside it can each be empty; the page is then left
            // blank.
            if (state.pm_command && state.pm_command->command) state.pm_command->command->page(ctx, state);
            return;
        // Kinds without a page body here. Naming them instead of using a default lets the compiler
        // point out a new kind.
        case K::ProjectGeometry:
        case K::EdgeFlangePick:
        case K::SheetMetalPick:
        case K::HoleFacePick:
        case K::HolePositionSketch:
        case K::RevolvePlanePick: return;
    }
}

}  // namespace

void install_feature_page_hooks(AppState& state) {
    EditTargetHooks& hooks = state.edit_hooks;
    hooks.accept_check = accept_check;
    hooks.accept = accept;
    hooks.cancel = cancel;
    hooks.page_body = page_body;
    hooks.edit_feature = [](AppState& s, const FeatureId& feature) { return edit_feature_from_tree(s, feature); };
    hooks.feature_pages = true;
}

}  // namespace cad::ui
