/*
 * Draws the chosen page in immediate mode, where the call that draws a row also reports its click.
 * The entry point resolves the palette and passes the frame's inputs to one page function, which
 * walks its lists and draws a row per entry. Document, folder and template rows share one widget
 * that does layout, hit testing, accessibility and painting; the page decides which action its
 * click appends. That widget uses one fixed name, so each row needs an id scope of its own. No
 * changing state is kept here: the chosen sub-view and the action list belong to the caller.
 */
#include "ui/shell/home_page.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cad_core/bounded_read.h"
#include "cad_core/unicode.h"
#include "document/undo.h"
#include "ui/commands/recent_menu.h"
#include "ui/kit/context_services.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/style.h"
#include "ui/kit/widget_records.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/state/document_session.h"

namespace cad::ui {

namespace {

constexpr float kRowHeight = 22.0f;
constexpr float kRowInset = 6.0f;
constexpr float kRowTextSize = 12.5f;
constexpr float kCaptionSize = 12.5f;
constexpr std::string_view kEllipsis = "\u2026";

// Palette entries of the rows and headings.
constexpr std::size_t kRowPrimaryText = 6;
constexpr std::size_t kMutedText = 7;
constexpr std::size_t kHoverFill = 10;
constexpr std::size_t kHoverOutline = 11;

// An empty text passes too, so callers that need a visible name must test for emptiness
// themselves.
bool valid_utf8(std::string_view text) { return valid_utf8_prefix(text) == text.size(); }

// The longest prefix of `text`, cut between characters, that fits `width` with the ellipsis
// after it; the whole text when it fits as it is.
std::string fit_to_width(UiContext& ctx, std::string_view text, float width, float size) {
    if (ctx_text_width(ctx, text, size) <= width) return std::string(text);
    std::vector<std::size_t> cuts;  // the byte offsets between characters
    for (std::size_t pos = 0; pos < text.size();) {
        if (!decode_utf8(text, pos)) ++pos;  // a broken byte counts as a character of its own
        cuts.push_back(pos);
    }
    // Binary search over the number of characters kept: widths grow with the prefix.
    std::size_t lo = 0, hi = cuts.size();
    // Keeps the invariant that `lo` characters fit (or `lo` is 0) and more than `hi` do not. With
    // 5 characters of which 3 fit: mid 3 fits, so lo = 3; mid 4 does not, so hi = 3 and the loop
    // ends.
    while (lo < hi) {
        // Rounding up keeps `mid` at 1 or more, so `cuts[mid - 1]` is valid, and makes `lo = mid`
        // progress when the two bounds are neighbours.
        const std::size_t mid = (lo + hi + 1) / 2;
        std::string candidate(text.substr(0, cuts[mid - 1]));
        candidate += kEllipsis;
        if (ctx_text_width(ctx, candidate, size) <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // When not even one character fits, the ellipsis stands alone, and it may still be wider than
    // `width`.
    std::string out(text.substr(0, lo == 0 ? 0 : cuts[lo - 1]));
    out += kEllipsis;
    return out;
}

// Takes the heading style's font and replaces only its size, so captions follow the heading's
// typeface.
FontRequest strong_font(UiContext& ctx, float size) {
    FontRequest font = ctx.style().text_font(kHeadingStyle);
    font.size = size;
    return font;
}

void hover_text(const Response& r, const std::string& text) {
    // The text goes through "%s" because a path may contain percent signs, which would otherwise
    // be read as format directives.
    if (r.hovered) ImGui::SetTooltip("%s", text.c_str());
}

// Without an action list the click is dropped, so a page can be drawn for display alone.
void append(const HomePageInputs& in, HomePageAction action) {
    if (in.actions) in.actions->push_back(std::move(action));
}

void full_home(UiContext& ctx, const HomePageInputs& in, const TreePalette& palette) {
    explorer_caption_label(ctx, "New", palette[kMutedText]);
    // The row takes the list by reference, so with a null list the three buttons are not drawn at
    // all, unlike the rows below, which are drawn and lose their clicks.
    if (in.actions) new_document_row(ctx, *in.actions, in.drawing_allowed);

    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    explorer_caption_label(ctx, "Recent Documents", palette[kMutedText]);
    // Each list numbers its rows in an id scope of its own, so that row 0 of one list is never
    // row 0 of another.
    ImGui::PushID("documents");
    for (std::size_t i = 0; i < in.documents.size(); ++i) {
        const ExplorerRecentDocument& doc = in.documents[i];
        ImGui::PushID(static_cast<int>(i));
        const Response r = explorer_home_row(ctx, palette, recent_document_row_label(doc), doc.exists);
        ImGui::PopID();
        hover_text(r, doc.display);
        // The action carries the row's position, not its path, so `documents` must be in the same
        // order as the recent-files list.
        if (r.clicked && doc.exists) append(in, OpenRecentDocumentAction{i});
    }
    ImGui::PopID();
    if (in.documents.empty()) weak_label(ctx, "No recent documents");

    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    explorer_caption_label(ctx, "Recent Folders", palette[kMutedText]);
    ImGui::PushID("folders");
    for (std::size_t i = 0; i < in.folders.size(); ++i) {
        const std::string text = format_recent_entry(in.folders[i].string());
        ImGui::PushID(static_cast<int>(i));
        const Response r = explorer_home_row(ctx, palette, text, true);
        ImGui::PopID();
        hover_text(r, text);
        // The action holds its own copy of the path and stays valid after the frame's inputs are
        // dropped.
        if (r.clicked) append(in, OpenFolderAction{in.folders[i]});
    }
    ImGui::PopID();
    if (in.folders.empty()) weak_label(ctx, "No recent folders");
}

void recent_only(UiContext& ctx, const HomePageInputs& in, const TreePalette& palette) {
    for (std::size_t i = 0; i < in.documents.size(); ++i) {
        const ExplorerRecentDocument& doc = in.documents[i];
        ImGui::PushID(static_cast<int>(i));
        const Response r = explorer_home_row(ctx, palette, doc.display, doc.exists);
        ImGui::PopID();
        hover_text(r, doc.display);
        if (r.clicked && doc.exists) append(in, OpenRecentDocumentAction{i});
    }
    if (in.documents.empty()) weak_label(ctx, "No recent files");
}

void home(UiContext& ctx, const HomePageInputs& in, const TreePalette& palette) {
    // Stands in for a missing `home_view`: a click on "Recent" then switches the page for this
    // frame only, since the next one starts at 0 again.
    std::uint8_t fallback = 0;
    std::uint8_t& view = in.home_view ? *in.home_view : fallback;
    home_tab_row(ctx, view);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    // Tested after the tab row, so a click shows the new view in the same frame. Any value other
    // than 1 gives the full page.
    if (view == 1) {
        recent_only(ctx, in, palette);
    } else {
        full_home(ctx, in, palette);
    }
}

void templates(UiContext& ctx, const HomePageInputs& in, const TreePalette& palette) {
    template_section_head(ctx, palette);
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < in.templates.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const Response r = explorer_home_row(ctx, palette, template_label(in.templates[i]), true);
        ImGui::PopID();
        if (r.clicked) append(in, OpenTemplateAction{in.templates[i]});
    }
    ImGui::EndGroup();
    if (in.templates.empty()) {
        weak_label(ctx, "No part templates");
        wrapped_label(ctx, "Save a part as a template (File > Save As Template\u2026) to populate this list.");
    }
}

void history(UiContext& ctx, const HomePageInputs& in, const TreePalette& palette) {
    explorer_caption_label(ctx, "Undo History", palette[kMutedText]);
    for (std::size_t i = 0; i < in.history.size(); ++i) {
        const HistoryListItem& row = in.history[i];
        // Two edits may have the same label; the row number keeps their widget ids apart.
        ImGui::PushID(static_cast<int>(i));
        // Clicking the current row asks for the position it already has: the jump then does nothing.
        if (selectable(ctx, row.label, row.is_current).clicked) append(in, GoToHistoryAction{row.position});
        ImGui::PopID();
    }
    if (in.history.empty()) weak_label(ctx, "(no edits yet)");
}

}  // namespace

std::string recent_document_row_label(const ExplorerRecentDocument& document) {
    // The file name alone, not the whole path: the path is the row's hover text.
    const std::string name = document.path.filename().string();
    std::string out = name.empty() || !valid_utf8(name) ? std::string("Untitled") : name;
    if (!document.exists) out += " (missing)";
    return out;
}

Response explorer_home_row(UiContext& ctx, const TreePalette& palette, std::string_view label, bool primary) {
    // Dear ImGui rejects an invisible button of zero width and reads a negative one as an offset
    // from the right edge, so the width never drops below 1.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImGui::InvisibleButton("##home_row", ImVec2(width, kRowHeight));
    Response r = last_item_response(ctx, true);
    // A click requested through accessibility is merged into the response, so callers treat it
    // like a mouse click, including the check that the row is enabled.
    if (ctx.access().take_request(r.id, AccessAction::Click)) r.clicked = true;
    record_drawn_widget(ctx, r.id, r.rect);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::Button;
        n.label = std::string(label);
        n.bounds = AccessBounds::from(r.rect);
        n.disabled = !primary;
        n.add_action(AccessAction::Click);
    }
    // A row scrolled out of view has by now taken its space and reported its node; only measuring
    // and painting the text are skipped.
    if (!ImGui::IsItemVisible()) return r;

    ImDrawList* list = ImGui::GetWindowDrawList();
    DrawListPainter painter(ctx, list);
    if (r.hovered) {
        painter.rect_filled(r.rect, 2.0f, kCornerAll, palette[kHoverFill]);
        painter.rect_stroke(r.rect, 2.0f, kCornerAll, Stroke{1.0f, palette[kHoverOutline]});
    }
    // The inset applies on both sides, but the right edge stays at least 1 point past the left
    // one. A row from 0 to 200 gives 6 to 194; one from 0 to 10 gives 6 to 7, not 6 to 4.
    const Rect inner{{r.rect.min.x + kRowInset, r.rect.min.y},
                     {std::max(r.rect.max.x - kRowInset, r.rect.min.x + kRowInset + 1.0f), r.rect.max.y}};
    const std::string shown = fit_to_width(ctx, label, inner.width(), kRowTextSize);
    // Cuts off an ellipsis that is itself too wide. Intersecting with the current clip keeps the
    // text inside the window as well.
    list->PushClipRect(ImVec2(inner.min.x, inner.min.y), ImVec2(inner.max.x, inner.max.y), true);
    painter.text({inner.min.x, inner.center().y}, TextAlign::LeftCenter, shown,
                 FontRequest{kRowTextSize, FontFamily::proportional()},
                 palette[primary ? kRowPrimaryText : kMutedText]);
    list->PopClipRect();
    return r;
}

void explorer_caption_label(UiContext& ctx, std::string_view text, Color32 color) {
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_color(color));
    label(ctx, text, strong_font(ctx, kCaptionSize));
    ImGui::PopStyleColor();
}

void home_tab_row(UiContext& ctx, std::uint8_t& home_view) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    static constexpr std::array<std::string_view, 2> kChoices{"Home", "Recent"};
    for (std::uint8_t value = 0; value < kChoices.size(); ++value) {
        if (value > 0) ImGui::SameLine();
        // Dear ImGui shows only what precedes "##" but hashes the whole string into the id, so the
        // width below is measured from the bare word.
        const std::string id = std::string(kChoices[value]) + "##home_view";
        const Pos2 size{ctx_text_width(ctx, kChoices[value], ImGui::GetFontSize()), 0.0f};
        if (selectable(ctx, id, home_view == value, true, size).clicked) home_view = value;
    }
    ImGui::PopStyleVar();
}

void new_document_row(UiContext& ctx, std::vector<HomePageAction>& actions, bool can_make_drawing) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    if (button(ctx, "Part").clicked) actions.emplace_back(NewPartAction{});
    ImGui::SameLine();
    if (button(ctx, "Assembly").clicked) actions.emplace_back(NewAssemblyAction{});
    ImGui::SameLine();
    // The flag is tested again so that no sheet action is added when drawings are not allowed,
    // whatever the disabled button reports.
    if (button(ctx, "Drawing Sheet", can_make_drawing).clicked && can_make_drawing)
        actions.emplace_back(NewDrawingSheetAction{});
    ImGui::PopStyleVar();
}

void template_section_head(UiContext& ctx, const TreePalette& palette) {
    explorer_caption_label(ctx, "New From Template", palette[kMutedText]);
}

void home_page(UiContext& ctx, const HomePageInputs& inputs) {
    // Static, so the reference bound to it outlives the call's page functions without building a
    // palette each frame.
    static const TreePalette kNoPalette{};
    const TreePalette& palette = inputs.palette ? *inputs.palette : kNoPalette;
    switch (inputs.page) {
        case 1: return templates(ctx, inputs, palette);
        case 2: return history(ctx, inputs, palette);
        // Page 0 and any unknown number show Home.
        default: return home(ctx, inputs, palette);
    }
}

}  // namespace cad::ui
