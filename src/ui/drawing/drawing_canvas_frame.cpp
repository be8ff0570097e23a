#include "ui/drawing/drawing_canvas_frame.h"

#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/drawing_properties_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/section_cut_text.h"
#include "drawing/view_components.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_annotation_editor.h"
#include "ui/drawing/drawing_bom_panels.h"
#include "ui/drawing/drawing_canvas_pointer.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_placement_panels.h"
#include "ui/drawing/drawing_revision_table.h"
#include "ui/drawing/drawing_sheet_canvas.h"
#include "ui/drawing/drawing_sheet_view.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/modal_prompt.h"
#include "ui/kit/panels.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/delete_targets.h"
#include "ui/state/open_prompt.h"

namespace cad::ui {

namespace {

using K = DrawingToolKind;

constexpr float kReservePixels = 44.0f;
constexpr float kMinReservePoints = 32.0f;

// The rows above the sheet, top to bottom: the update banner and the BOM rows, the annotation
// editor and the centre marks, the active view tool's panel, the revision table.
void canvas_rows_within(UiContext& ctx, AppState& app) {
    source_and_bom_rows(ctx, app);
    // Update views may have moved the drawing beneath its part's tab and closed the tab it came
    // from: the rows below read the drawing the live tab holds now.
    if (app.active_session().editor_mode != EditorMode::Drawing) return;
    DrawingModeState& mode = drawing_mode_state(app.active_session());
    annotation_editor(ctx, app.status_text, mode);
    center_marks_rows(ctx, app.status_text, mode);
    view_tool_rows(ctx, DrawingContext{app}, live_drawing_view_commands());
    revision_table_section(ctx, app.active_session());
}

// The rows wrap short of the canvas's right edge, where the task pane's rail floats over them:
// a control past it would be hidden, and one past the window's edge out of reach.
void canvas_rows(UiContext& ctx, AppState& app) {
    const float avail = ImGui::GetContentRegionAvail().x;
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() +
                           canvas_width(avail, canvas_reserve_width(ctx.input().pixels_per_point(), avail)));
    canvas_rows_within(ctx, app);
    ImGui::PopTextWrapPos();
}

// The canvas area: allocated, registered for the test mode, its keys read, then the sheet and
// the pointer.
void canvas_area(UiContext& ctx, AppState& app) {
    DrawingModeState& mode = drawing_mode_state(app.active_session());
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float reserve = canvas_reserve_width(ctx.input().pixels_per_point(), avail.x);
    const float width = canvas_width(avail.x, reserve);
    const float height = std::max(avail.y, 0.0f);
    // A canvas without area has nothing to show or to be clicked.
    if (width < 1.0f || height < 1.0f) return;

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(
        "drawing_canvas", ImVec2(width, height),
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
    const Rect rect{{origin.x, origin.y}, {origin.x + width, origin.y + height}};
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    const bool active = ImGui::IsItemActive();
    const bool focused = ImGui::IsItemFocused() || active;
    // The test mode finds the canvas by this node and checks that its clicks land on it.
    const Response item = last_item_response(ctx, true);
    record_drawn_widget(ctx, item.id, rect);
    describe_widget(ctx, item, [] { return describe_area_image(kDrawingCanvasName); });

    const InputState& in = ctx.input();
    const bool grabbing = apply_canvas_navigation(mode, rect, canvas_navigation_input(in, hovered, active));
    if (grabbing) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);

    const CanvasKeyActions keys = canvas_key_actions(
        mode, CanvasKeyFacts{.pointer_over_canvas = hovered,
                             .canvas_has_focus = focused,
                             .text_field_owns_keyboard = ImGui::GetIO().WantTextInput,
                             .delete_confirmation_pending = app.active_session().pending_delete().has_value(),
                             .escape_pressed = in.key_pressed(Key::Escape),
                             .delete_pressed = in.key_pressed(Key::Delete)});
    if (keys.cancel_tool) {
        // Taken, so that the frame's own Escape does not cancel a second time.
        ctx.take_key(Modifiers{}, Key::Escape);
        // A projection under way is stopped first; the tool stays for the next click.
        if (!drop_drawing_projection(DrawingContext{app})) cancel_drawing_tool(mode, app.status_text);
    }
    if (keys.delete_selection) {
        ctx.take_key(Modifiers{}, Key::Delete);
        dispatch_app_command(app, CommandKind::Delete);
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(origin, ImVec2(rect.max.x, rect.max.y), true);
    {
        DrawListPainter painter(ctx, list);
        // One cache serves every tab: it composes again whenever the drawing it is asked about is
        // not the one it holds, so panning never recomposes and a tab switch always does.
        SheetCanvasCache& cache = ctx.storage().get_or_insert<SheetCanvasCache>(item.id);
        const CanvasSheetPicture& picture = cache.picture(mode);
        const SheetPalette palette = sheet_palette(app.theme == ThemeMode::dark);
        const CanvasView view{Point2{mode.canvas_pan_x, mode.canvas_pan_y}, mode.canvas_zoom};
        const std::optional<SheetViewTransform> transform =
            paint_sheet_canvas(painter, rect, picture, view, palette, sheet_fonts_available(ctx.fonts()));
        // The pointer only where the sheet could be shown: a failed picture takes no clicks.
        if (transform)
            drawing_canvas_pointer_ui(ctx, DrawingContext{app}, item, *transform, painter,
                                      live_drawing_view_commands());
        paint_canvas_message(painter, rect, picture, palette);
    }
    list->PopClipRect();
}

constexpr const char* kReturnPromptTitle = "Save drawing changes?";

// A modal prompt: while it asks, nothing under it (menus, panels, the tree) takes the pointer or
// the keys, so the documents it is about cannot change under the question.
std::optional<ReturnPromptAnswer> unsaved_drawing_prompt(UiContext& ctx) {
    std::optional<ReturnPromptAnswer> answer;
    if (begin_modal_prompt(ctx, kReturnPromptTitle)) {
        label(ctx, kReturnPromptTitle, kHeadingStyle);
        label(ctx, "The model is kept separately. Save this drawing before returning?");
        if (button(ctx, "Save drawing").clicked) answer = ReturnPromptAnswer::Save;
        ImGui::SameLine();
        if (button(ctx, "Discard drawing changes").clicked) answer = ReturnPromptAnswer::Discard;
        ImGui::SameLine();
        if (button(ctx, "Keep editing drawing").clicked) answer = ReturnPromptAnswer::KeepEditing;
        end_modal_prompt(ctx);
    }
    return answer;
}

}  // namespace

float canvas_reserve_width(float pixels_per_point, float panel_width) {
    float factor = std::isfinite(pixels_per_point) ? std::max(pixels_per_point, 0.25f) : 1.0f;
    float points = kReservePixels / factor;
    // A quotient rounded down would leave the strip a fraction of a pixel short.
    if (points * factor < kReservePixels) points = std::nextafter(points, std::numeric_limits<float>::infinity());
    points = std::max(points, kMinReservePoints);
    return std::min(points, std::max(panel_width, 0.0f));
}

float canvas_width(float available_width, float reserve) { return std::max(available_width - reserve, 0.0f); }

CanvasKeyActions canvas_key_actions(const DrawingModeState& mode, const CanvasKeyFacts& facts) {
    CanvasKeyActions out;
    if (mode.return_prompt_open || facts.text_field_owns_keyboard) return out;
    out.cancel_tool = facts.escape_pressed && (facts.pointer_over_canvas || facts.canvas_has_focus);
    const bool selected = mode.selected_dimension || mode.selected_gdt_symbol || mode.center_edit_target ||
                          mode.selected_note || mode.selected_view;
    out.delete_selection =
        facts.delete_pressed && facts.pointer_over_canvas && !facts.delete_confirmation_pending && selected;
    return out;
}

void cancel_drawing_tool(DrawingModeState& mode, std::string& status_text) {
    set_drawing_tool(mode, DrawingToolKind::Select);
    status_text = "Drawing tool canceled";
}

std::optional<std::string> stale_banner_text(const DrawingModeState& mode, std::uint64_t part_revision,
                                             std::uint64_t assembly_revision) {
    if (!drawing_sheet_has_views(mode)) return std::nullopt;
    if (live_part_source(mode) || live_assembly_source(mode)) {
        const bool part = live_part_source(mode);
        if (!mode.live_source_link) return std::nullopt;
        const std::uint64_t current = part ? part_revision : assembly_revision;
        if (mode.live_source_link->edit_revision == current) return std::nullopt;
        return part ? "The part has changed since these views were made."
                    : "The assembly has changed since these views were made.";
    }
    if (mode.working.source_stale) return "The saved model changed after this sheet was made.";
    return std::nullopt;
}

std::string_view detail_stage_prompt(const DetailStage& stage) {
    if (std::holds_alternative<detail_stage::CentrePicked>(stage))
        return "Click to set the circle radius; it must include an edge.";
    if (std::holds_alternative<detail_stage::RadiusPicked>(stage))
        return "Click the enlarged view center, or use Place to right.";
    return "Click the detail center inside the selected parent view.";
}

std::string_view break_prompt(const DrawingModeState& mode) {
    return mode.break_first_edge ? "Click the other edge of the break interval."
                                 : "Click one edge of the break interval.";
}

std::string section_prompt(const DrawingModeState& mode) {
    // The plane byte and the axis share their numbering; an unknown plane reads as XY.
    const SectionAxis axis =
        mode.section_plane <= RefPlane::XZ ? static_cast<SectionAxis>(mode.section_plane) : SectionAxis::Z;
    return section_cut_description(mode.section_offset, axis, mode.section_reverse) +
           ". Click blank paper to place this cut, or place it to the right. Offset is measured along the reference "
           "plane normal.";
}

std::string_view balloon_prompt(const DrawingModeState& mode, bool has_component_edges) {
    if (mode.balloon_pending) return "Click where the balloon goes. Esc cancels.";
    if (has_component_edges)
        return "Click an edge of a component: the balloon takes its item number. Select or Esc finishes.";
    return "Choose an item, then click its edge on the sheet and where the balloon goes. Select or Esc finishes.";
}

bool views_have_component_edges(const DrawingModeState& mode) { return view_edges_have_components(mode.working.views); }

void drawing_canvas(UiContext& ctx, AppState& app, const Rect& region) {
    ImGui::SetCursorScreenPos(ImVec2(region.min.x, region.min.y));
    ImGui::PushID("drawing_mode");
    ImGui::BeginGroup();
    canvas_rows(ctx, app);
    canvas_area(ctx, app);
    ImGui::EndGroup();
    ImGui::PopID();
}

void drawing_mode_frame(UiContext& ctx, AppState& app, const Rect& region) {
    DrawingDocument before = collect_drawing_sheets(drawing_mode_state(app.active_session()));
    drawing_canvas(ctx, app, region);
    // Whatever the rows, the tools and the pointer changed in this frame is one undo step; a
    // frame that left the mode (Return to Model) has no drawing left to record against.
    if (app.active_session().editor_mode == EditorMode::Drawing)
        record_sheets_undo(drawing_mode_state(app.active_session()), std::move(before));
    // Shown only while no prompt of the window stands before it: two modal prompts would close
    // each other every frame.
    if (open_prompt_title(app) == std::optional<std::string_view>(kReturnPromptTitle)) {
        if (auto answer = unsaved_drawing_prompt(ctx)) {
            answer_return_to_model_prompt(app, *answer);
            if (app.active_session().editor_mode != EditorMode::Drawing ||
                !drawing_mode_state(app.active_session()).return_prompt_open)
                forget_modal_prompt(kReturnPromptTitle);
        }
    } else {
        forget_modal_prompt(kReturnPromptTitle);
    }
}

void drawing_properties_area(UiContext& ctx, DrawingContext context, const Rect& region) {
    // Inside the panel's padding, as the part's Properties panel: the panel clips what lies in
    // its padding, which would cut the first letter off every line.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 size(std::max(std::min(avail.x, region.width()), 64.0f),
                      std::max(std::min(avail.y, region.height()), 64.0f));
    // Its identity is fixed, so the scroll position survives from frame to frame.
    const auto body = properties_panel_closure(context);
    if (ImGui::BeginChild("drawing_properties_area", size, false, ImGuiWindowFlags_AlwaysVerticalScrollbar)) body(ctx);
    ImGui::EndChild();
}

}  // namespace cad::ui
