/*
 * Builds, measures and draws the pill that names what is being edited. Width and drawing both
 * start from editing_banner_text and the same padding, so the space a caller reserves matches the
 * pill it gets. Change the text or padding for both together.
 */
#include "ui/editing_banner.h"

#include <imgui.h>

#include <fmt/format.h>

#include "ui/draw_list_painter.h"
#include "ui/status_widgets.h"

namespace cad::ui {

namespace {

// Added on both sides, so the pill is 8 wider than its text and 2 taller than a text line.
constexpr float kPadX = 4.0f;
constexpr float kPadY = 1.0f;

}  // namespace

std::string editing_banner_text(const AppState& state) {
    // Works for both sketch maps. With no active sketch it uses end() instead of dereferencing the
    // empty optional. The result is null or points into the map, so it must not outlive a change
    // to it.
    const auto name_of = [&](const auto& sketches) -> const auto* {
        const auto it = state.active_sketch ? sketches.find(*state.active_sketch) : sketches.end();
        return it == sketches.end() ? nullptr : &it->second;
    };
    switch (state.editor_mode) {
        case EditorMode::Part: return "Editing Part";
        case EditorMode::Sketch: {
            const SketchNode* node = name_of(state.part.sketches);
            return "Editing " + (node ? node->name : std::string());
        }
        case EditorMode::Sketch3d: {
            const Sketch3dNode* node = name_of(state.part.sketches_3d);
            // The two spaces are what an empty name leaves between the word and the plane.
            if (!node) return "Editing  (XY)";
            const auto plane = static_cast<std::size_t>(node->sketch.active_plane);
            return fmt::format("Editing {} ({})", node->name, sketch::kActivePlaneNames.at(plane));
        }
        case EditorMode::Assembly: return "Editing Assembly";
        case EditorMode::Drawing: return "Editing Drawing";
    }
    // Reached when the mode holds none of the listed values. Leaving out a default case lets the
    // compiler warn about a new mode.
    return "Editing Part";
}

float editing_banner_width(UiContext& ctx, const AppState& state) {
    return status_text_width(ctx, editing_banner_text(state)) + 2.0f * kPadX;
}

void editing_context_banner(UiContext& ctx, const AppState& state, const ThemePalette& palette) {
    const std::string text = editing_banner_text(state);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const Rect pill = Rect::from_min_size(
        {at.x, at.y}, {status_text_width(ctx, text) + 2.0f * kPadX, ImGui::GetTextLineHeight() + 2.0f * kPadY});
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    // Fill, border, then text: later drawing covers earlier, so the fill must come first.
    painter.rect_filled(pill, 1.0f, kCornerAll, palette[palette_entry::kPillFill]);
    painter.rect_stroke(pill, 1.0f, kCornerAll, Stroke{1.0f, palette[palette_entry::kAccent]});
    ImGui::SetCursorScreenPos({at.x + kPadX, at.y + kPadY});
    status_label(ctx, text, palette[palette_entry::kPrimaryText]);
}

}  // namespace cad::ui
