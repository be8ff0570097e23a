#include "ui/kit/dialog_rows.h"

#include <imgui.h>

#include <fmt/format.h>

#include "ui/kit/access_writers.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

void spaced_separator(float spacing) {
    ImGui::Dummy(ImVec2(0.0f, spacing / 2.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, spacing / 2.0f));
}

void weak_label(UiContext& ctx, std::string_view text, bool wrap) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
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
    fit_next_field_to_row();
    Response r;
    const bool open = combo_begin(ctx, fmt::format("##{}", id), preview, &r, enabled);
    describe_labelled_combo_node(ctx, r.id, label, preview);
    return open;
}

}  // namespace cad::ui
