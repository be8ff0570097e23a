#include "ui/part/reference_rows.h"

#include <algorithm>
#include <map>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include "cad_core/list_entries.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"

namespace cad::ui {

namespace {

// The typed texts per toolkit context and row; a context that goes away takes nothing with it
// that matters, since a text is rebuilt from its list when absent.
std::map<std::pair<const void*, ImGuiID>, std::string>& kept_texts() {
    static std::map<std::pair<const void*, ImGuiID>, std::string> texts;
    return texts;
}

}  // namespace

std::string join_instance_numbers(std::span<const std::uint32_t> numbers) {
    return fmt::format("{}", fmt::join(numbers, ", "));
}

std::string kept_skip_text(const std::optional<std::string>& kept, std::span<const std::uint32_t> skipped) {
    if (kept) {
        auto read = parse_instance_numbers(*kept);
        if (!read || std::ranges::equal(*read, skipped)) return *kept;
    }
    return join_instance_numbers(skipped);
}

bool skip_instances_field(UiContext& ctx, const FeatureId& feature, std::uint32_t count,
                          std::vector<std::uint32_t>& skipped) {
    ImGui::PushID("skip-instances");
    const ImGuiID key = ImGui::GetID(feature.to_string().c_str());
    auto& texts = kept_texts();
    const auto slot = std::make_pair(static_cast<const void*>(ImGui::GetCurrentContext()), key);
    std::optional<std::string> kept;
    if (auto it = texts.find(slot); it != texts.end()) kept = it->second;
    std::string text = kept_skip_text(kept, skipped);

    bool changed = false;
    ImGui::AlignTextToFramePadding();
    label(ctx, "Skip instances");
    ImGui::SameLine();
    const Response field = text_field(ctx, "##skip-instances-text", text, "e.g. 2, 4", 120.0f);
    // Named by its label, not by the hint it shows while empty.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(field.id) : nullptr) n->label = "Skip instances";
    if (field.hovered)
        ImGui::SetTooltip("Instance numbers to leave out, 1 to %u; instance 0 is the seed feature",
                          count == 0 ? 0u : count - 1);
    auto read = parse_instance_numbers(text);
    if (field.changed && read && !std::ranges::equal(*read, skipped)) {
        skipped = *read;
        changed = true;
    }
    // A list that does not read is refused with its reason beside the field, not silently kept,
    // and the page's Accept waits for it with that reason.
    if (!read) {
        value_error_text(ctx, read.error());
        ctx.field_refusals().note(field.id, "Skip instances", read.error(), ctx.frame_number());
    } else {
        ctx.field_refusals().clear(field.id);
    }
    texts[slot] = std::move(text);
    ImGui::PopID();
    return changed;
}

}  // namespace cad::ui
