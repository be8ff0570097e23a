/*
 * Builds and draws the status bar's note of what is being edited, with at most one button beside
 * it. The text follows from the active session's editor mode, and the button from whether a return
 * to the assembly is available or a profile feature is waiting for its sketch. Both are worked out
 * anew on each call, by the width function and the drawing function alike, so the two agree as
 * long as the state does not change between them.
 */
#include "ui/shell/editing_banner.h"

#include <imgui.h>

#include <array>

#include <fmt/format.h>

#include "ui/assembly/component_insert.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/status_widgets.h"
#include "ui/part/profile_commands.h"
#include "ui/state/app_command.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace {

constexpr float kPadX = 4.0f;
constexpr float kPadY = 1.0f;
constexpr float kButtonGap = 6.0f;  // between the pill and its button

// Indexed by the value of ProfileCommandKind, so the order must follow the enumerators before
// Sketch. The assertion below checks the number of captions, not their order.
constexpr std::array<std::string_view, 6> kCancelCaptions{"Cancel Boss/Base",   "Cancel Cut",
                                                          "Cancel Hole Wizard", "Cancel Base Flange",
                                                          "Cancel Revolve",     "Cancel Revolved Cut"};
static_assert(kCancelCaptions.size() == static_cast<std::size_t>(ProfileCommandKind::Sketch));

float pill_width(UiContext& ctx, std::string_view text) { return status_text_width(ctx, text) + 2.0f * kPadX; }

}  // namespace

std::string editing_banner_text(const DocumentSession& session) {
    // Gives null both when no sketch is active and when the active id is not in the map, so
    // callers test for one case.
    const auto name_of = [&](const auto& sketches) -> const auto* {
        const auto it = session.active_sketch ? sketches.find(*session.active_sketch) : sketches.end();
        return it == sketches.end() ? nullptr : &it->second;
    };
    switch (session.editor_mode) {
        case EditorMode::Part: return "Editing Part";
        case EditorMode::Sketch: {
            const SketchNode* node = name_of(session.part.sketches);
            return "Editing " + (node ? node->name : std::string());
        }
        case EditorMode::Sketch3d: {
            const Sketch3dNode* node = name_of(session.part.sketches_3d);
            // The name's place stays empty here, which leaves two spaces, and the plane is shown
            // as XY.
            if (!node) return "Editing  (XY)";
            const auto plane = static_cast<std::size_t>(node->sketch.active_plane);
            // The checked access throws for a plane value that has no name instead of reading past
            // the table.
            return fmt::format("Editing {} ({})", node->name, sketch::kActivePlaneNames.at(plane));
        }
        case EditorMode::Assembly: return "Editing Assembly";
        case EditorMode::Drawing: return "Editing Drawing";
    }
    return "Editing Part";
}

std::optional<std::string_view> profile_cancel_caption(ProfileCommandKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // Sketch and any kind after it have no caption, so they get no cancel button.
    if (index >= kCancelCaptions.size()) return std::nullopt;
    return kCancelCaptions[index];
}

std::optional<EditingBannerButton> editing_banner_button(const AppState& app) {
    using Action = EditingBannerButton::Action;
    // Going back to the assembly comes first and hides a cancel button that would also apply.
    // Without a parent name the search goes on to the cancel case.
    if (is_command_available(app, AppCommand(CommandKind::ReturnToAssembly))) {
        if (const std::optional<std::string> name = parent_assembly_name(app))
            return EditingBannerButton{Action::ReturnToAssembly, fmt::format("Back to {}", *name),
                                       "Go back to the assembly this part was opened from"};
    }
    if (app.active_session().editor_mode == EditorMode::Sketch) {
        if (const std::optional<ProfileCommandKind> kind = waiting_profile_feature(ConstPartContext{app})) {
            if (const std::optional<std::string_view> caption = profile_cancel_caption(*kind))
                return EditingBannerButton{Action::CancelProfileFeature, std::string(*caption), {}};
        }
    }
    return std::nullopt;
}

// Must add up the same parts that editing_context_banner draws: an 80-point text gives a pill of
// 88, and a 50-point button makes 88 + 6 + 50 = 144.
float editing_banner_width(UiContext& ctx, const AppState& app) {
    float width = pill_width(ctx, editing_banner_text(app.active_session()));
    if (const std::optional<EditingBannerButton> button = editing_banner_button(app))
        width += kButtonGap + status_button_width(ctx, button->caption);
    return width;
}

void editing_context_banner(UiContext& ctx, AppState& app, const StatusBarPalette& palette) {
    const std::string text = editing_banner_text(app.active_session());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const Rect pill =
        Rect::from_min_size({at.x, at.y}, {pill_width(ctx, text), ImGui::GetTextLineHeight() + 2.0f * kPadY});
    // Fill and outline go into the draw list before the label, so the text lies on top of them.
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    painter.rect_filled(pill, 1.0f, kCornerAll, palette[palette_entry::kPillFill]);
    painter.rect_stroke(pill, 1.0f, kCornerAll, Stroke{1.0f, palette[palette_entry::kAccent]});
    ImGui::SetCursorScreenPos({at.x + kPadX, at.y + kPadY});
    status_label(ctx, text, palette[palette_entry::kPrimaryText]);

    const std::optional<EditingBannerButton> button = editing_banner_button(app);
    if (!button) return;
    ImGui::SetCursorScreenPos({pill.max.x + kButtonGap, at.y});
    // The button is drawn in this call and its action runs only after a click, when nothing of the
    // banner is left to draw.
    if (!status_button(ctx, button->caption, palette[palette_entry::kPrimaryText], true, button->hover).clicked) return;
    switch (button->action) {
        case EditingBannerButton::Action::ReturnToAssembly:
            dispatch_app_command(app, AppCommand(CommandKind::ReturnToAssembly));
            break;
        case EditingBannerButton::Action::CancelProfileFeature: cancel_waiting_profile_feature(app); break;
    }
}

}  // namespace cad::ui
