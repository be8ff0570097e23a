/*
 * Draws one row for each title block text and writes edits straight into the working sheet.
 * Whether a text is linked is not stored separately: it follows from the text's own prefix, tested
 * anew in each frame. Link and Override therefore only replace the string, and the row changes its
 * form the next time it is drawn. The choice between Engineering and Legacy affects captions and
 * marks, not which rows can be edited.
 */
#include "ui/drawing/drawing_title_block_editor.h"

#include <imgui.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "document/properties.h"
#include "drawing/drawing_sheets.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/multiline_text_field.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The field's text box, named by its caption for assistive tools.
void field_text_box(UiContext& ctx, const TitleBlockFieldRow& row, std::string_view caption, std::string& text,
                    bool full_width) {
    // Built from the row's key and not its caption, so the box keeps its identity when the
    // presentation changes the caption.
    const std::string id = fmt::format("##title_block_{}", row.key);
    Response r;
    if (row.multi_line) {
        r = multiline_text_field(ctx, id, caption, text, 2, full_width ? -1.0f : 0.0f);
    } else {
        if (full_width) ImGui::SetNextItemWidth(-1.0f);
        r = text_field(ctx, id, text);
        // The multi-line field is given the caption directly; the single-line one is not, so its
        // accessibility node is labelled afterwards.
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = std::string(caption);
    }
    if (!row.hover.empty()) widget_hover_text(ctx, r, std::string(row.hover));
}

}  // namespace

std::string_view title_block_caption(const TitleBlockFieldRow& row, bool engineering) {
    return engineering ? row.engineering_caption : row.legacy_caption;
}

bool legacy_sheet_prints(const TitleBlockFieldRow& row) {
    // Rows and printed lines are matched by the TitleBlock member they point to, so differing
    // captions cannot upset the test.
    return std::ranges::any_of(kLegacyTitleRows,
                               [&](const LegacyTitleRow& printed) { return printed.text == row.field; });
}

std::string legacy_unprinted_fields_note() {
    std::vector<std::string_view> captions;
    for (const TitleBlockFieldRow& row : kTitleBlockFieldRows)
        if (!legacy_sheet_prints(row)) captions.push_back(row.engineering_caption);
    std::string list;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        // The last caption is joined with "and", the others with commas: three captions A, B, C
        // read "A, B and C", and a single one stands alone.
        if (i > 0) list += i + 1 == captions.size() ? " and " : ", ";
        list += captions[i];
    }
    return fmt::format("{} print only on the Engineering presentation (Sheet presentation below).", list);
}

bool is_linked_title_text(std::string_view text) {
    return text.size() >= kPropertyReferencePrefix.size() && text.starts_with(kPropertyReferencePrefix);
}

void title_block_link_toggle(UiContext& ctx, std::string& field, std::string resolved, std::string_view caption) {
    label(ctx, resolved.empty() ? kNotSetInModel : std::string_view(resolved));
    label(ctx, "Linked");
    ImGui::SameLine();
    // A missing property overrides as an empty text, never as the placeholder shown above.
    if (small_button(ctx, fmt::format("Override {}", caption)).clicked) field = std::move(resolved);
}

void title_block_editor(UiContext& ctx, DocumentSession& session, bool engineering) {
    DrawingSheetPage& page = drawing_mode_state(session).working;
    // A copy for the frame: an override below must not change what later rows resolve against.
    const std::optional<std::map<std::string, std::string>> snapshot = page.source_properties;
    for (const TitleBlockFieldRow& row : kTitleBlockFieldRows) {
        const std::string_view caption = title_block_caption(row, engineering);
        std::string& text = page.title_block.*row.field;
        // The key is a string_view, which need not end in a null byte, so ImGui is given both its
        // ends.
        ImGui::PushID(row.key.data(), row.key.data() + row.key.size());
        label(ctx, caption);
        // Every text stays visible and editable (a linked value can be seen and overridden), and
        // one the Legacy block does not print says so beside its caption.
        if (!engineering && !legacy_sheet_prints(row)) {
            ImGui::SameLine();
            label(ctx, kEngineeringOnlyMark, kSmallStyle);
        }
        // This test comes before the prefix test: without a snapshot there is nothing to resolve a
        // link against, so even a linked text is shown as its raw characters in a plain box.
        if (!snapshot) {
            field_text_box(ctx, row, caption, text, false);
        } else if (is_linked_title_text(text)) {
            title_block_link_toggle(ctx, text, resolve_property_reference(text, *snapshot), caption);
        } else {
            field_text_box(ctx, row, caption, text, true);
            // Linking replaces whatever the field held. The link uses the row's key, not its
            // caption: the "Drawing number" row writes "$PRP:PartNo".
            if (small_button(ctx, fmt::format("Link {}", caption)).clicked)
                text = fmt::format("{}{}", kPropertyReferencePrefix, row.key);
        }
        ImGui::PopID();
    }
    if (!engineering) wrapped_label(ctx, legacy_unprinted_fields_note(), kSmallStyle);
    if (snapshot) {
        const Response footer = label(ctx, kTitleBlockFooter, kSmallStyle);
        widget_hover_text(ctx, footer, std::string(kTitleBlockFooterHover));
    }
}

}  // namespace cad::ui
