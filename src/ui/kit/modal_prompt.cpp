/*
 * Keeps a titled popup open and centred from frame to frame and takes the frame's key presses once
 * its content is drawn, with the toolkit's popup stack as the only record of what is open.
 */
#include "ui/kit/modal_prompt.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <variant>
#include <vector>

#include "ui/kit/panels.h"

namespace cad::ui {

bool begin_modal_prompt(UiContext& ctx, const char* title, bool* open) {
    if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(
            title, open,
            ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
        return false;
    name_window_for_access(ctx, title);
    return true;
}

void end_modal_prompt(UiContext& ctx) {
    ImGui::EndPopup();
    // The presses are copied out first, so that take_key does not run while the input's events are
    // being walked.
    std::vector<KeyEvent> presses;
    for (const InputEvent& event : ctx.input().events())
        if (const auto* key = std::get_if<KeyEvent>(&event); key && key->pressed) presses.push_back(*key);
    for (const KeyEvent& key : presses) ctx.take_key(key.modifiers, key.key);
}

// The toolkit keeps a modal open until it is closed.
void forget_modal_prompt(const char* title) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // The id mixes the title with the current id stack, so this finds the prompt only at the stack
    // level where it was begun.
    const ImGuiID id = ImGui::GetID(title);
    for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
        if (g.OpenPopupStack[level].PopupId != id) continue;
        ImGui::ClosePopupToLevel(level, true);
        return;
    }
}

}  // namespace cad::ui
