/*
 * Works out which mates the two picked sides allow and draws a button for each. Both hooks ask the
 * same function, one to learn whether there is anything to offer and one to fill the bar, so they
 * agree as long as the session is unchanged. The picks stay in the tab's state and nothing is
 * remembered here between frames.
 */
#include "ui/assembly/quick_mate_popup.h"

#include <imgui.h>

#include <optional>

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_texts.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

std::vector<MateKind> quick_mate_suggestions(const DocumentSession& session) {
    const MateEditorState& editor = assembly_tab_state(session).mate_editor;
    std::optional<MateSide> a, b;
    if (editor.open) {
        // Only sides picked in the view: an edit loaded from a mate is not offered to be replaced.
        if (!editor.pick_a || !editor.pick_b || !editor.component_a || !editor.entity_a || !editor.component_b ||
            !editor.entity_b) {
            // An open editor with a side missing ends here and does not fall back to the picks
            // collected in the view.
            return {};
        }
        a = MateSide{*editor.component_a, *editor.entity_a};
        b = MateSide{*editor.component_b, *editor.entity_b};
    } else if (assembly_tab_state(session).mate_entity_picks.size() == 2) {
        a = assembly_tab_state(session).mate_entity_picks[0];
        b = assembly_tab_state(session).mate_entity_picks[1];
    }
    if (!a || !b || a->first == b->first) return {};
    // The editor's value goes to the suggestion of the editor's own kind only.
    if (editor.open) return compatible_mate_kinds(a->second.kind, b->second.kind, kDefaultMateValue, editor.kind);
    return compatible_mate_kinds(a->second.kind, b->second.kind, kDefaultMateValue);
}

void quick_mate_popup(UiContext& ctx, AssemblyContext context, std::span<const MateKind> suggestions) {
    if (suggestions.empty()) return;
    label(ctx, "Quick mate:");
    std::optional<MateKind> clicked;
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        ImGui::SameLine();
        // The index keeps the button ids distinct even if two labels were equal.
        ImGui::PushID(static_cast<int>(i));
        if (button(ctx, mate_display_label(suggestions[i])).clicked && !clicked) clicked = suggestions[i];
        ImGui::PopID();
    }
    // Applied only after the loop, so the whole row is drawn and each PushID has met its PopID
    // before the command runs.
    if (clicked) apply_mate_with_kind(context, *clicked);
}

void install_quick_mate_hooks(AppState& app) {
    app.hooks.overlays.quick_mate_offered = [](const DocumentSession& s) { return !quick_mate_suggestions(s).empty(); };
    app.hooks.overlays.quick_mate_bar = [](UiContext& ctx, AssemblyContext s) {
        // This local owns the kinds and has to outlive the span that quick_mate_popup reads.
        const std::vector<MateKind> suggestions = quick_mate_suggestions(s.session);
        quick_mate_popup(ctx, s, suggestions);
    };
}

}  // namespace cad::ui
