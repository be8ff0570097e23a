#include "ui/drawing/drawing_placement_panels.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "drawing/drawing_layout.h"
#include "ui/drawing/core/drawing_placement_choices.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/drawing/drawing_canvas_frame.h"
#include "ui/drawing/drawing_sheet_properties.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

using K = DrawingToolKind;

constexpr float kNumberWidth = 90.0f;
constexpr float kSectionNameWidth = 120.0f;
// The width a sheet chooser's box takes when the row leaves room for it.
constexpr float kChooserWidth = 140.0f;

// The next widget of the row goes on the same line.
void next() { ImGui::SameLine(); }

// The same for a widget `width` wide, which takes the line below instead when it would pass the
// rows' wrap position: the task pane's rail floats over the canvas's right edge and would hide it.
void next(float width) { same_line_if_fits(width); }

// A label of the row, centred on the height of the row's boxes.
void row_label(UiContext& ctx, std::string_view text) {
    ImGui::AlignTextToFramePadding();
    label(ctx, text);
}

// A field's caption: plain text, so that the field after it is the one control assistive
// tools find under that name.
void caption(std::string_view text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// The width of a caption and the number field it names.
float row_number_width(std::string_view name) {
    const std::string owned(name);
    return ImGui::CalcTextSize(owned.c_str()).x + ImGui::GetStyle().ItemSpacing.x + kNumberWidth;
}

// The width of a chooser's caption and its box.
float chooser_width(std::string_view caption) {
    const std::string owned(caption);
    return ImGui::CalcTextSize(owned.c_str()).x + ImGui::GetStyle().ItemSpacing.x + kChooserWidth;
}

// A caption and the number field it names; true when the value changed.
bool row_number(UiContext& ctx, std::string_view name, const NumberField& field) {
    caption(name);
    next();
    ImGui::SetNextItemWidth(kNumberWidth);
    return number_field(ctx, name, field).changed;
}

// A chooser over the views of the sheet, each shown by its name; the id of the view clicked.
std::optional<ViewId> view_chooser(UiContext& ctx, std::string_view caption, std::string_view id,
                                   std::span<const DrawingView> views, ViewId chosen) {
    std::optional<ViewId> picked;
    if (sheet_chooser_begin(ctx, caption, id, view_chooser_text(views, chosen))) {
        for (std::size_t i = 0; i < views.size(); ++i) {
            // Two views may share a name; the position keeps their entries apart.
            ImGui::PushID(static_cast<int>(i));
            if (selectable(ctx, views[i].name, views[i].id == chosen).clicked) picked = views[i].id;
            ImGui::PopID();
        }
        combo_end();
    }
    return picked;
}

void cancel_button(UiContext& ctx, std::string_view text, DrawingModeState& state) {
    if (button(ctx, text).clicked) reset_drawing_tool_state(state);
}

}  // namespace

void detail_view_editor(UiContext& ctx, std::string& status_text, DrawingModeState& state) {
    if (auto picked =
            view_chooser(ctx, "Detail parent", "detail_parent", state.working.views, state.detail_parent_view))
        choose_tool_view(state, state.detail_parent_view, *picked);
    next();
    sheet_choice_row(ctx, "Detail magnification", "detail_scale", state.detail_scale, kDetailMagnifications,
                     detail_magnification_text);
    next(button_width("Cancel detail"));
    cancel_button(ctx, "Cancel detail", state);
    if (std::holds_alternative<detail_stage::RadiusPicked>(state.detail_stage)) {
        next(button_width("Place to right"));
        if (button(ctx, "Place to right").clicked) {
            if (auto answer = place_detail_to_right(state)) status_text = std::move(*answer);
        }
    }
}

void projected_view_editor(UiContext& ctx, DrawingContext app, DrawingViewCommands& commands) {
    DrawingModeState& state = drawing_mode_state(app.session);
    // The Projected tool keeps no picks on its parent, so a new parent clears nothing.
    if (auto picked =
            view_chooser(ctx, "Projected parent", "projected_parent", state.working.views, state.projected_parent_view))
        state.projected_parent_view = *picked;
    next(button_width("Cancel projected view"));
    cancel_button(ctx, "Cancel projected view", state);
    next(button_width("Place to the right"));
    if (button(ctx, "Place to the right").clicked) app.status_text = place_projected_to_right(app, commands);
}

void model_view_editor(UiContext& ctx, DrawingModeState& state, std::span<const ModelViewOrientation> orientations,
                       std::string_view sheet_scale_text) {
    if (sheet_chooser_begin(ctx, "Model view orientation", "model_view_orientation",
                            model_view_orientation_label(state.model_view_orientation))) {
        for (std::size_t i = 0; i < orientations.size(); ++i) {
            // A named view may be called like a standard one; the position keeps them apart.
            ImGui::PushID(static_cast<int>(i));
            const ModelViewOrientation& choice = orientations[i];
            if (selectable(ctx, model_view_orientation_label(choice), state.model_view_orientation == choice).clicked)
                state.model_view_orientation = choice;
            ImGui::PopID();
        }
        combo_end();
    }
    next(chooser_width("Model view scale"));
    if (sheet_chooser_begin(ctx, "Model view scale", "model_view_scale",
                            model_view_scale_text(state.model_view_scale, sheet_scale_text))) {
        if (selectable(ctx, use_sheet_scale_text(sheet_scale_text), !state.model_view_scale).clicked)
            state.model_view_scale.reset();
        for (double scale : kModelViewScales)
            if (selectable(ctx, custom_scale_text(scale), state.model_view_scale == scale).clicked)
                state.model_view_scale = scale;
        combo_end();
    }
    next(checkbox_width("Auto-start projected view"));
    checkbox(ctx, "Auto-start projected view", state.auto_start_projected);
    next(button_width("Cancel model view"));
    cancel_button(ctx, "Cancel model view", state);
}

void cutting_line_prompt(UiContext& ctx, const SectionLineState& line, std::uint8_t& flip) {
    row_label(ctx, "Cutting line:");
    next(checkbox_width("Flip direction"));
    bool flipped = flip != 0;
    if (checkbox(ctx, "Flip direction", flipped).changed) flip = flipped ? 1 : 0;
    // A prompt too long for what the row leaves starts the next line and wraps there.
    const std::string prompt(cutting_line_prompt_text(line));
    next(ImGui::CalcTextSize(prompt.c_str()).x);
    row_label(ctx, prompt);
}

void section_view_editor(UiContext& ctx, DrawingContext app, DrawingViewCommands& commands) {
    DrawingModeState& state = drawing_mode_state(app.session);
    row_label(ctx, "Or cut on a reference plane:");
    next();
    sheet_choice_row(ctx, "Section plane", "Section plane", state.section_plane,
                     std::array<RefPlane, 3>{RefPlane::XY, RefPlane::YZ, RefPlane::XZ}, section_plane_text);
    next(row_number_width("Section offset (mm)"));
    row_number(ctx, "Section offset (mm)", {.value = &state.section_offset, .speed = 0.1f, .id = "##section_offset"});
    next(checkbox_width("Reverse section direction"));
    checkbox(ctx, "Reverse section direction", state.section_reverse);
    next(row_number_width("Hatch spacing (mm)"));
    row_number(ctx, "Hatch spacing (mm)",
               {.value = &state.hatch_spacing, .speed = 0.1f, .min = 0.05, .max = 100, .id = "##hatch_spacing"});
    // The caption and its field move to the next line together.
    next(ImGui::CalcTextSize("Section name").x + ImGui::GetStyle().ItemSpacing.x + kSectionNameWidth);
    caption("Section name");
    next();
    const Response name = text_field(ctx, "##section_name", state.section_label, {}, kSectionNameWidth);
    // The label before the field names it; the field shows none of its own.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(name.id) : nullptr) n->label = "Section name";
    next(button_width("Cancel section"));
    cancel_button(ctx, "Cancel section", state);
    next(button_width("Place section to right"));
    if (button(ctx, "Place section to right").clicked) app.status_text = place_section_to_right(app, commands);
}

void break_jog_row(UiContext& ctx, double& at, double& offset, std::size_t index,
                   std::optional<std::size_t>& remove_request) {
    row_number(ctx, "at", {.value = &at, .speed = 0.5f, .id = "##jog_at"});
    next();
    row_number(ctx, "offset", {.value = &offset, .speed = 0.5f, .id = "##jog_offset"});
    next();
    if (button(ctx, "x").clicked) remove_request = index;
}

void section_jogs_editor(UiContext& ctx, std::vector<Point2>& jogs) {
    row_label(ctx, "Jogs:");
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < jogs.size(); ++i) {
        next();
        ImGui::PushID(static_cast<int>(i));
        break_jog_row(ctx, jogs[i].x, jogs[i].y, i, remove);
        ImGui::PopID();
    }
    // Removed after the rows, so that no row is drawn from a list changing under it.
    if (remove && *remove < jogs.size()) jogs.erase(jogs.begin() + static_cast<std::ptrdiff_t>(*remove));
    next();
    if (button(ctx, "Add jog").clicked) add_section_jog(jogs);
}

void break_view_editor(UiContext& ctx, DrawingModeState& state) {
    if (auto picked = view_chooser(ctx, "Break view", "break_view_id", state.working.views, state.break_view))
        choose_tool_view(state, state.break_view, *picked);
    next(chooser_width("Break axis"));
    sheet_choice_row(ctx, "Break axis", "break_axis", state.break_axis,
                     std::array{BreakAxis::Horizontal, BreakAxis::Vertical}, break_axis_text);
    next(row_number_width("Gap (mm)"));
    row_number(ctx, "Gap (mm)",
               {.value = &state.break_gap, .speed = 0.1f, .min = 0.01, .max = 1000, .id = "##break_gap"});
    next(chooser_width("Break line style"));
    sheet_choice_row(ctx, "Break line style", "break_style", state.break_style,
                     std::array{BreakStyle::Straight, BreakStyle::Zigzag}, break_style_text);
    next(button_width("Cancel break"));
    cancel_button(ctx, "Cancel break", state);
}

void view_tool_rows(UiContext& ctx, DrawingContext context, DrawingViewCommands& commands) {
    DrawingModeState& mode = drawing_mode_state(context.session);
    // The prompts follow the tool the frame began with: a Cancel in the row ends the tool, and
    // its panel goes from the next frame.
    switch (mode.active_tool) {
        case K::Detail:
            detail_view_editor(ctx, context.status_text, mode);
            label(ctx, detail_stage_prompt(mode.detail_stage));
            break;
        case K::Projected:
            projected_view_editor(ctx, context, commands);
            label(ctx,
                  "Move near a side of the parent view on the sheet (or a corner, for isometric), then click to place "
                  "the projected view. Keep clicking to place more; Esc finishes.");
            break;
        case K::ModelView: {
            const std::vector<ModelViewOrientation> orientations = model_view_orientation_choices(context.session);
            model_view_editor(ctx, mode, orientations, format_scale_label(mode.working.pdf_options.scale));
            label(ctx, "Choose the orientation and scale, then click the sheet where the view goes.");
            break;
        }
        case K::Section:
            cutting_line_prompt(ctx, mode.section_line_state, mode.section_flip);
            section_view_editor(ctx, context, commands);
            section_jogs_editor(ctx, mode.section_jogs);
            label(ctx, section_prompt(mode));
            // Wrapped by the rows' wrap position rather than at the window's edge under the rail.
            weak_label(ctx,
                       "Reference-plane section snapshot; its cutting line is drawn on a view that sees the plane "
                       "edge-on. Add jogs above for a stepped cut through this plane.",
                       false);
            break;
        case K::Break:
            break_view_editor(ctx, mode);
            label(ctx, break_prompt(mode));
            break;
        default: break;
    }
}

}  // namespace cad::ui
