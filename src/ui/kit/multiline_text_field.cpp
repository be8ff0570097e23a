#include "ui/kit/multiline_text_field.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// The toolkit draws every character of a line it shows, however far past the box's edge, so a
// line of megabytes (a pasted file of one field) would cost each frame that long. Out of editing
// the box shows each line cut to this many bytes; the text itself is never cut.
constexpr std::size_t kDrawnLineBytes = 1024;

// Whether some line may be longer than kDrawnLineBytes: a block of half that length without a
// line break. A line feed found early in each block makes the look cheap for a text of many
// short lines.
bool may_have_long_line(std::string_view text) {
    constexpr std::size_t kBlock = kDrawnLineBytes / 2;
    if (text.size() <= kDrawnLineBytes) return false;
    for (std::size_t at = 0; at + kBlock <= text.size(); at += kBlock)
        if (text.substr(at, kBlock).find('\n') == std::string_view::npos) return true;
    return false;
}

// The text the box shows out of editing, every line cut at a character boundary, and the text it
// was made from, kept until the text changes.
struct ShownLines {
    std::string source;
    std::string shown;
    // A click on the shown lines asks for editing the whole text from the next frame on; the
    // toolkit hands the focus over a frame after it was asked for.
    std::optional<std::uint64_t> focus_asked;  // the frame that asked
    bool focus_wanted = false;
};

std::string cut_lines(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.size() > kDrawnLineBytes) {
            std::size_t cut = kDrawnLineBytes;
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            out.append(line.substr(0, cut));
            out += "\u2026";
        } else {
            out.append(line);
        }
        if (last) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

Response multiline_text_field(UiContext& ctx, std::string_view id_text, std::string_view name, std::string& text,
                              int rows, float width) {
    const std::string id_string(id_text);
    const WidgetId id = ImGui::GetID(id_string.c_str());
    bool replaced = false;
    if (auto requested = ctx.access().take_set_value_text(id)) {
        // The toolkit keeps its own copy of the text while the box is being edited.
        if (ImGui::GetActiveID() == id) ImGui::ClearActiveID();
        replaced = *requested != text;
        text = std::move(*requested);
    }
    const float height = ImGui::GetTextLineHeight() * static_cast<float>(rows) + ImGui::GetStyle().FramePadding.y * 2;
    const ImVec2 size(width, height);
    bool edited = false;
    ShownLines* shown = ctx.storage().get<ShownLines>(id);
    if (ImGui::GetActiveID() == id) {
        edited = ImGui::InputTextMultiline(id_string.c_str(), &text, size);
    } else if (shown && (shown->focus_wanted || shown->focus_asked)) {
        // Editing starts on the whole text, never on the cut lines.
        if (shown->focus_wanted) {
            ImGui::SetKeyboardFocusHere();
            shown->focus_wanted = false;
            shown->focus_asked = ctx.frame_number();
        }
        edited = ImGui::InputTextMultiline(id_string.c_str(), &text, size);
        if (ImGui::GetActiveID() == id || ctx.frame_number() > *shown->focus_asked + 2) shown->focus_asked.reset();
        ctx.request_repaint();
    } else if (may_have_long_line(text)) {
        if (!shown) shown = &ctx.storage().get_or_insert<ShownLines>(id);
        if (shown->source != text) {
            shown->source = text;
            shown->shown = cut_lines(text);
        }
        ImGui::InputTextMultiline(id_string.c_str(), &shown->shown, size, ImGuiInputTextFlags_ReadOnly);
        if (ImGui::GetActiveID() == id) {
            ImGui::ClearActiveID();
            shown->focus_wanted = true;
            ctx.request_repaint();
        }
    } else {
        if (shown) ctx.storage().remove<ShownLines>(id);
        edited = ImGui::InputTextMultiline(id_string.c_str(), &text, size);
    }
    Response r = last_item_response(ctx, true, true);
    r.id = id;
    r.changed = edited || replaced;
    record_drawn_widget(ctx, id, r.rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(id, current_window_id());
        n.role = AccessRole::MultilineTextInput;
        n.label = std::string(name);
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
        n.value = text;
    }
    return r;
}

}  // namespace cad::ui
