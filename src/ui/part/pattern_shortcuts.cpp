/*
 * Draws the three buttons and carries out the one clicked. The row passes the click to
 * run_pattern_shortcut, which first settles any open edit, then selects the feature, and only then
 * begins the command. The feature reaches the command through the session's selection, not as an
 * argument.
 */
#include "ui/part/pattern_shortcuts.h"

#include <fmt/format.h>
#include <imgui.h>

#include "document/feature_value.h"
#include "document/history.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/state/app_state.h"

namespace cad::ui {

std::optional<PatternShortcut> pattern_shortcut_buttons(UiContext& ctx) {
    constexpr std::string_view kHover = "Open the feature page with this feature in its list";
    std::optional<PatternShortcut> clicked;
    const std::pair<PatternShortcut, const char*> buttons[] = {{PatternShortcut::Linear, "Linear Pattern\u2026"},
                                                               {PatternShortcut::Circular, "Circular Pattern\u2026"},
                                                               {PatternShortcut::Mirror, "Mirror\u2026"}};
    // Side by side while they fit: the row goes on below where a button would pass the panel's
    // edge, which the narrow side panel reaches before the third.
    bool first = true;
    for (const auto& [which, text] : buttons) {
        // The width tested is the label's plus the frame padding on both sides: a 100 wide label
        // with padding 4 needs 108. The first button has nothing to stand beside, so it skips the
        // test.
        if (!first)
            same_line_if_fits(ImGui::CalcTextSize(text, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x);
        first = false;
        const Response r = button(ctx, text);
        if (r.hovered) ImGui::SetTooltip("%s", kHover.data());
        if (r.clicked) clicked = which;
    }
    return clicked;
}

void run_pattern_shortcut(PartContext context, const FeatureId& feature, PatternShortcut shortcut) {
    if (const FeatureEdit* open = part_live_tab(context.session.wings).open_edit()) {
        const FeatureEdit& edit = *open;
        const FeatureNode* node = find_feature(context.session.part, feature);
        // Unchanged means that the edit is of this very feature, that the feature still exists,
        // and that name and definition both equal the stored ones. An open edit of another feature
        // is therefore refused even if nothing in it was altered.
        const bool unchanged = edit.feature == feature && node && node->name == edit.name &&
                               feature_defs_equal(node->def, edit.definition);
        if (!unchanged) {
            context.status_text = fmt::format("Accept or cancel the open {} edit before patterning it", edit.name);
            return;
        }
        // `edit` refers into the open page that this call cancels, so it must not be read from
        // here on.
        cancel_feature_edit(context, feature);
    }
    context.session.selection = {SelectionItem::feature(feature)};
    switch (shortcut) {
        case PatternShortcut::Linear: begin_linear_pattern(context); break;
        case PatternShortcut::Circular: begin_circular_pattern(context); break;
        case PatternShortcut::Mirror: begin_mirror(context); break;
    }
}

void pattern_shortcut_row(UiContext& ctx, PartContext context, const FeatureId& feature) {
    label(ctx, "Pattern or mirror this feature:");
    if (auto clicked = pattern_shortcut_buttons(ctx)) run_pattern_shortcut(context, feature, *clicked);
}

}  // namespace cad::ui
