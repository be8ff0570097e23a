/*
 * Runs one frame of the new-feature page and supplies small text helpers. The frame copies the
 * draft's definition, lets either the kind's page object or a small built-in block edit the copy,
 * then stores it, checks it and starts, keeps or cancels the preview. What the sections decide
 * beyond the definition travels in a FrameOutcome, read once they are done. Sections can take the
 * draft away, so the draft is looked up again after them instead of being held by reference, and a
 * closed page leaves before anything is written back.
 */
#include "ui/part/create_page.h"
#include "ui/part/part_live_tab_state.h"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "cad_core/variant.h"
#include "cad_core/vec_checks.h"
#include "document/feature_value.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_rows.h"
#include "ui/part/page_equations.h"
#include "ui/part/page_openers.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// What one frame of the page hands from the sections to the end of the frame.
struct FrameOutcome {
    // Stays empty when the sections set nothing up; the draft then keeps the sheet parameters it
    // already has.
    std::optional<SheetParams> pending;   // typed sheet parameters the page set up
    std::optional<SketchId> edit_sketch;  // the sketch "Edit Sketch" opens
    bool closed = false;                  // the page left the frame (closed, or went to a sketch)
};

// The block of a kind without a page object; false when the kind has no create page.
bool pageless_block(UiContext& ctx, PartContext context, FeatureDef& work) {
    // The visitor picks its branch at compile time by the type of the definition, so the fields
    // edited are those of the caller's working copy, in place.
    const Document& part = context.session.part;
    const UnitSystem units = part.units;
    return std::visit(
        [&](auto& d) -> bool {
            using T = std::decay_t<decltype(d)>;
            // Returning true here only means that the kind is not one to take down; nothing is
            // drawn for it.
            if constexpr (page_kind_of<T>().family != PageFamily::None) {
                // Its object draws the page (feature_pm_page_b).
            } else if constexpr (std::is_same_v<T, Rib>) {
                label(ctx, "Rib", kHeadingStyle);
                pm_length_row(ctx, "Thickness", d.thickness_mm, units);
                pm_length_row(ctx, "Height", d.height_mm, units);
                checkbox(ctx, "Flip direction", d.flip);
            } else {
                // The other kinds without a page family (feature_kind_look.h) have no create page.
                return false;
            }
            return true;
        },
        work);
}

// Whether the left panel shows the draft's page, and so its own failure line above it.
bool panel_shows_draft(const AppState& app) {
    // In assembly mode the answer is no whatever the edit target is, so the page then prints its
    // own failure line.
    if (app.active_session().editor_mode == EditorMode::Assembly) return false;
    const auto target = current_edit_target(ConstSketchContext{app});
    return target && target->kind == EditTargetKind::FeaturePage;
}

}  // namespace

// The rollback position is capped at the feature count, so the result is a valid insertion point:
// with 5 features, a rollback of 3 gives 3, a rollback of 9 gives 5, and no rollback gives 5.
std::size_t insertion_index(const Document& part) {
    return std::min(part.rollback_index.value_or(part.features.size()), part.features.size());
}

void weak_text(UiContext& ctx, std::string_view text) {
    // A wrap position of 0 wraps at the right edge of the window or column. Both pushes need their
    // pops below, or the dimmed colour and the wrapping would leak into whatever is drawn next.
    ImGui::PushTextWrapPos(0);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    label(ctx, text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

// Only the name is dimmed; the label before it keeps the normal text colour. Unlike the two line
// helpers, this row sets no wrapping.
void name_row(UiContext& ctx, std::string_view label_text, std::string_view name) {
    label(ctx, label_text);
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    label(ctx, name);
    ImGui::PopStyleColor();
}

void value_error_text(UiContext& ctx, std::string_view text) {
    // ImGui takes colour channels from 0 to 1, so the 8-bit values are divided by 255: 244 becomes
    // about 0.957.
    const ImVec4 colour = ctx.dark_mode() ? ImVec4(244 / 255.f, 160 / 255.f, 151 / 255.f, 1)
                                          : ImVec4(163 / 255.f, 38 / 255.f, 27 / 255.f, 1);
    ImGui::PushTextWrapPos(0);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    label(ctx, text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

void feature_pm_page_b(UiContext& ctx, AppState& app) {
    if (!part_live_tab(app.active_session().wings).draft()) return;
    // Copied, not referenced, because the last line of the page needs the name after the sections
    // have run and may have removed the draft.
    const std::string name_at_start = part_live_tab(app.active_session().wings).draft()->name;
    FeatureDef work = part_live_tab(app.active_session().wings).draft()->definition;
    fold_legacy_extrude_flags(work);

    FrameOutcome out;
    const FeatureKindPage* kind = feature_kind_page(work);
    if (kind) {
        KindPageFrame frame(work, std::nullopt, insertion_index(app.active_session().part));
        // The sections write sheet parameters through this pointer into the outcome of this frame;
        // they reach the draft only further down, once the page is known to stay.
        frame.sheet = &out.pending;
        // Unlike the definition, the relief setting is edited directly in the draft and needs no
        // write-back.
        frame.relief = &part_live_tab(app.active_session().wings).draft()->auto_relief;
        // The equations are worked on as a copy too: offered before the sections draw, taken back
        // after them, and stored only if the draft still exists.
        std::map<std::string, std::string> equations = part_live_tab(app.active_session().wings).draft()->equations;
        offer_page_equations(ctx, work, equations);
        kind->sections(ctx, PartContext{app}, frame);
        take_page_equations(ctx, work, equations);
        if (part_live_tab(app.active_session().wings).draft())
            part_live_tab(app.active_session().wings).draft()->equations = std::move(equations);
        if (frame.hole_positions) {
            return_to_hole_positions(app, *frame.hole_positions);
            // Going back to the hole positions may end the draft. The page counts as closed
            // exactly when the draft is gone afterwards.
            frame.closed = !part_live_tab(app.active_session().wings).draft();
        }
        out.edit_sketch = frame.edit_sketch;
        out.closed = frame.closed;
    } else {
        // Without a page object and without a block there is nothing to edit, so the property
        // manager is closed and the frame ends before any check or preview.
        if (!pageless_block(ctx, PartContext{app}, work)) {
            close_property_manager(PartContext{app});
            return;
        }
    }
    if (out.closed) return;
    // Leaves before the write-back and the checks, since the page gives way to the sketch.
    if (out.edit_sketch) {
        edit_pm_profile_sketch(app, *out.edit_sketch);
        return;
    }
    if (out.pending && part_live_tab(app.active_session().wings).draft())
        part_live_tab(app.active_session().wings).draft()->sheet_params = out.pending;

    // Check and write back. A failing definition stays in the draft for the user to keep
    // editing, but has no preview.
    std::optional<std::string> failure = check_feature_draft(app.active_session().part, work, out.pending);
    // The sheet conversion is examined only for a definition that passed the draft check, so the
    // first failure found is the one reported.
    if (!failure) {
        const SheetParams params = effective_sheet_params(app.active_session().part, out.pending);
        failure = cached_sheet_conversion_message(app.active_session(), work, params,
                                                  insertion_index(app.active_session().part));
    }
    if (part_live_tab(app.active_session().wings).draft())
        part_live_tab(app.active_session().wings).draft()->definition = work;
    if (failure) {
        if (app.active_session().preview_source) cancel_feature_preview(app.active_session());
    } else {
        // An unchanged definition keeps its running preview instead of restarting it on each
        // frame. A preview aimed at an existing feature never counts as the same, even with equal
        // values.
        const bool same = app.active_session().preview_source &&
                          !app.active_session().preview_source->target.existing &&
                          feature_defs_equal(app.active_session().preview_source->definition, work);
        if (!same) preview_new_feature(PartContext{app}, work);
        // A definition can pass the checks and still fail to build. That failure is only reported;
        // the preview is not cancelled here.
        if (auto error = new_feature_preview_failure(ConstPartContext{app}, work))
            failure = "the feature fails to build: " + *error;
    }

    // Avoids showing the same failure twice, once by the panel and once by the page.
    const bool show_failure = !panel_shows_draft(app);
    // A kind whose footer returns true replaces both closing lines below.
    if (kind && kind->new_page_footer(ctx, work, show_failure)) return;
    if (failure && show_failure) weak_text(ctx, "Cannot create: " + *failure);
    weak_text(ctx, name_at_start + ": preview only until accepted");
}

}  // namespace cad::ui
