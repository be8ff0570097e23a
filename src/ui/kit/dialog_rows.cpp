/*
 * Builds dialog rows from toolkit items and ties them to the accessibility table. The labelled
 * combo draws its text straight through the toolkit and names the box's node with it, while
 * typed_combo_choice later matches text that an assistive tool sent to that same node.
 */
#include "ui/kit/dialog_rows.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "ui/kit/access_writers.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

// The default 6 puts 3 points on each side, on top of the toolkit's own item spacing.
void spaced_separator(float spacing) {
    ImGui::Dummy(ImVec2(0.0f, spacing / 2.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, spacing / 2.0f));
}

void weak_label(UiContext& ctx, std::string_view text, bool wrap) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // Position 0 means the right edge of the window's content.
    if (wrap) ImGui::PushTextWrapPos(0.0f);
    label(ctx, text);
    if (wrap) ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

bool labelled_combo_begin(UiContext& ctx, std::string_view label, std::string_view id, std::string_view preview,
                          bool enabled) {
    // The text is the combo box's name rather than a node of its own, so that an assistive tool
    // finds one control under that name.
    ImGui::BeginDisabled(!enabled);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
    ImGui::EndDisabled();
    ImGui::SameLine();
    // The closed text is read whole: "60 minutes" cut to "60 minu" names another setting.
    const ImGuiStyle& style = ImGui::GetStyle();
    // Text, padding on both sides and a square arrow button: a text of 80 with padding 4 and frame
    // height 20 asks for 108.
    fit_next_field_to_row(ImGui::CalcTextSize(preview.data(), preview.data() + preview.size()).x +
                          2 * style.FramePadding.x + ImGui::GetFrameHeight());
    Response r;
    const bool open = combo_begin(ctx, fmt::format("##{}", id), preview, &r, enabled);
    describe_labelled_combo_node(ctx, r.id, label, preview);
    return open;
}

namespace {

// Makes texts comparable: "  Blind " becomes "blind". The unsigned char casts matter because the
// character functions are undefined for negative values.
std::string folded(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<std::size_t> typed_combo_choice(UiContext& ctx, WidgetId id, std::span<const std::string_view> choices) {
    if (!ctx.access().active()) return std::nullopt;
    if (AccessNode* n = ctx.access().find(id)) n->add_action(AccessAction::SetValue);
    // Taking consumes the text, so a value that names no choice is dropped rather than tried again
    // next frame.
    const std::optional<std::string> typed = ctx.access().take_set_value_text(id);
    if (!typed) return std::nullopt;
    const std::string wanted = folded(*typed);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (folded(choices[i]) == wanted) return i;
    return std::nullopt;
}

}  // namespace cad::ui
