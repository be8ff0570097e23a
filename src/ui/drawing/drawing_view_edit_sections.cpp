#include "ui/drawing/drawing_view_edit_sections.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <expected>
#include <string_view>

#include "drawing/drawing_layout.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_section.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/drawing/drawing_sheet_properties.h"
#include "ui/drawing/drawing_view_edit_options.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The fields kept between frames, with the tab and sheet they belong to.
struct KeptViewEditFields {
    std::uint64_t session = 0;
    std::uint64_t sheet = 0;
    ViewEditFields fields;
};

// The storage key of the kept fields; the storage also keys by type, so no widget id collides.
constexpr std::uint32_t kKeptFieldsKey = 0x76656466;

const ViewEditCandidate* candidate_for(const std::vector<ViewEditCandidate>& candidates, std::optional<ViewId> target) {
    if (!target) return nullptr;
    const auto it = std::ranges::find(candidates, *target, &ViewEditCandidate::view);
    return it == candidates.end() ? nullptr : &*it;
}

void report(DrawingContext context, const std::expected<std::string, std::string>& answer) {
    context.status_text = answer ? *answer : answer.error();
}

void wrapped_line(UiContext& ctx, std::string_view text) { wrapped_label(ctx, text); }

// How a section's heading and chooser look.
struct ChooserLook {
    std::string_view scope;  // the id scope of the whole section
    std::string_view heading;
    std::string_view id;
    std::string_view caption;
    float width = 140.0f;
    std::string_view none_text;
};

// The 6-point space, the heading and the chooser of the section's views; the view the user
// picked this frame, if any.
std::optional<ViewId> target_chooser(UiContext& ctx, const ChooserLook& look,
                                     const std::vector<ViewEditCandidate>& candidates, std::optional<ViewId> target) {
    ImGui::Dummy(ImVec2(0, 6));
    label(ctx, look.heading);
    const ViewEditCandidate* current = candidate_for(candidates, target);
    std::optional<ViewId> picked;
    if (sheet_chooser_begin(ctx, look.caption, look.id, current ? std::string_view(current->name) : look.none_text,
                            nullptr, look.width)) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // Two views may share a name; the position keeps their entries apart.
            ImGui::PushID(static_cast<int>(i));
            if (selectable(ctx, candidates[i].name, current == &candidates[i]).clicked) picked = candidates[i].view;
            ImGui::PopID();
        }
        combo_end();
    }
    return picked;
}

// One section: nothing without candidates; otherwise the chooser, whose new pick goes to
// `pick`, then `body` with the targeted candidate, if the target is still among them.
template <class Pick, class Body>
void view_edit_section(UiContext& ctx, const ChooserLook& look, const std::vector<ViewEditCandidate>& candidates,
                       const std::optional<ViewId>& target, Pick pick, Body body) {
    if (candidates.empty()) return;
    ImGui::PushID(look.scope.data(), look.scope.data() + look.scope.size());
    if (auto picked = target_chooser(ctx, look, candidates, target)) pick(*picked);
    if (const ViewEditCandidate* candidate = candidate_for(candidates, target)) body(*candidate);
    ImGui::PopID();
}

// A section that edits its target in place. The fields follow the target (kept in step before
// the chooser and reloaded on a new pick); once loaded, `body` draws them and the section's
// buttons, given the targeted view and whether it may be edited; the reason it may not, if
// any, is the line below them.
template <class Edited, class Body>
void in_place_edit_section(UiContext& ctx, DrawingModeState& dm, ViewEditFields& fields, const ChooserLook& look,
                           std::vector<ViewEditCandidate> (*candidates)(const SheetEditState&),
                           std::optional<ViewId>& target, void (*sync)(SheetEditState&, ViewEditFields&),
                           std::optional<Edited>& edited, Body body) {
    sync(dm, fields);
    view_edit_section(
        ctx, look, candidates(dm), target,
        [&](ViewId picked) {
            if (target == picked) return;
            target = picked;
            sync(dm, fields);
        },
        [&](const ViewEditCandidate& candidate) {
            if (!edited) return;
            body(*edited, find_view(dm.working.views, candidate.view), !candidate.message);
            if (candidate.message) wrapped_line(ctx, *candidate.message);
        });
}

void detail_section(UiContext& ctx, DrawingContext context, ViewEditFields& fields) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    in_place_edit_section(
        ctx, dm, fields,
        {"detail_view_edit", "Detail view", "detail_view_edit_target", "Edit detail", 140.0f, "Choose detail view"},
        detail_edit_candidates, dm.detail_edit_target, sync_detail_edit, fields.detail,
        [&](DetailEditFields& f, const DrawingView* view, bool editable) {
            detail_view_options(ctx, f.scale, f.radius, editable);
            const bool changed = view && detail_edit_changed(*view, f);
            if (button(ctx, "Apply detail edit", editable && changed).clicked)
                report(context, apply_detail_edit(dm, fields));
        });
}

void section_section(UiContext& ctx, DrawingContext context, ViewEditFields& fields, DrawingViewCommands& commands) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    in_place_edit_section(ctx, dm, fields,
                          {"section_view_edit", "Section view", "section_view_edit_target", "Edit section", 160.0f,
                           "Choose section view"},
                          section_edit_candidates, dm.section_edit_target, sync_section_edit, fields.section,
                          [&](SectionEditFields& f, const DrawingView* view, bool editable) {
                              SectionOptionValues values{f.plane, f.offset, f.flip, f.hatch_spacing, f.label};
                              if (section_view_options(ctx, values, editable)) {
                                  f.plane = values.plane;
                                  f.offset = values.offset;
                                  f.flip = values.flip;
                                  f.hatch_spacing = values.hatch_spacing;
                                  f.label = std::move(values.label);
                              }
                              const bool changed = view && section_edit_changed(*view, f);
                              if (button(ctx, "Apply section edit", editable && changed).clicked)
                                  context.status_text = commands.refresh_section_views(context, f);
                          });
}

void broken_section(UiContext& ctx, DrawingContext context, ViewEditFields& fields) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    in_place_edit_section(
        ctx, dm, fields,
        {"broken_view_edit", "Broken view", "broken_view_edit_target", "Edit break", 140.0f, "Choose broken view"},
        broken_edit_candidates, dm.break_edit_target, sync_break_edit, fields.broken,
        [&](BreakEditFields& f, const DrawingView* view, bool editable) {
            break_line_style(ctx, f.edited.gap, f.edited.style, editable);
            const bool changed = view && break_edit_changed(*view, f);
            // The two buttons share one row.
            if (button(ctx, "Apply break edit", editable && changed).clicked)
                report(context, apply_break_edit(dm, fields));
            ImGui::SameLine();
            if (button(ctx, "Remove break", editable).clicked) report(context, remove_break_edit(dm));
        });
}

void projected_section(UiContext& ctx, DrawingContext context, ViewEditFields& fields) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    sync_projected_move(dm, fields);
    view_edit_section(
        ctx,
        {"projected_view_edit", "Projected view", "projected_view_edit_target", "Move projected view", 140.0f,
         "Choose projected view"},
        projected_edit_candidates(dm), dm.projected_move_target,
        [&](ViewId picked) { pick_projected_target(dm, fields, picked); },
        [&](const ViewEditCandidate& candidate) {
            // The candidate's note names the parent view while it exists.
            const bool parent_exists = candidate.message.has_value();
            if (parent_exists) label(ctx, fmt::format("Projected from {}", *candidate.message));
            else wrapped_line(ctx, "Parent view no longer exists");
            // The distance row: its caption, then the field it names.
            constexpr std::string_view kDistance = "Distance beyond the standard gutter";
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(kDistance.data(), kDistance.data() + kDistance.size());
            ImGui::SameLine();
            double distance = fields.projected.distance;
            if (number_field(
                    ctx, kDistance,
                    {.value = &distance, .speed = 0.5f, .min = 0, .max = 100000, .suffix = " mm", .id = "##distance"})
                    .changed &&
                dm.projected_move_target)
                fields.projected.distance = distance;
            if (button(ctx, "Apply move", parent_exists).clicked) report(context, apply_projected_move(dm, fields));
        });
}

}  // namespace

ViewEditFields& view_edit_fields(UiContext& ctx, const DocumentSession& session) {
    KeptViewEditFields& kept = ctx.storage().get_or_insert<KeptViewEditFields>(kKeptFieldsKey);
    const std::uint64_t sheet = drawing_mode_state(session).document.active_sheet;
    if (kept.session != session.id || kept.sheet != sheet) kept = {session.id, sheet, {}};
    return kept.fields;
}

void drawing_view_edit_sections(UiContext& ctx, DrawingContext context, DrawingViewCommands& commands) {
    ViewEditFields& fields = view_edit_fields(ctx, context.session);
    detail_section(ctx, context, fields);
    section_section(ctx, context, fields, commands);
    broken_section(ctx, context, fields);
    projected_section(ctx, context, fields);
}

}  // namespace cad::ui
