#include "ui/drawing/drawing_revision_table.h"

#include <imgui.h>

#include <fmt/format.h>

#include <array>
#include <string>
#include <string_view>

#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The columns of a revision row: the member, its field width, and the word that names its field
// for assistive tools (the fields show no caption of their own).
struct RevisionColumn {
    std::string RevisionRowBuffers::*buffer;
    std::string RevisionRow::*row;
    float width;
    std::string_view name;
};
constexpr std::array<RevisionColumn, 4> kColumns{{
    {&RevisionRowBuffers::revision, &RevisionRow::rev, 34.0f, "rev"},
    {&RevisionRowBuffers::description, &RevisionRow::description, 140.0f, "description"},
    {&RevisionRowBuffers::date, &RevisionRow::date, 90.0f, "date"},
    {&RevisionRowBuffers::approved, &RevisionRow::approved, 100.0f, "approved"},
}};

// A field without a caption, named `name` in the accessibility table; answers whether it changed.
bool column_field(UiContext& ctx, std::string_view name, std::string& text, float width) {
    const Response r = text_field(ctx, fmt::format("##{}", name), text, {}, width);
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = std::string(name);
    return r.changed;
}

}  // namespace

void remove_revision_row(std::vector<RevisionRow>& rows, std::size_t index) {
    if (index < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
}

void append_revision_row(std::vector<RevisionRow>& rows, RevisionRowBuffers& buffer) {
    rows.push_back(RevisionRow{buffer.revision, buffer.description, buffer.date, buffer.approved});
    buffer = RevisionRowBuffers{};
}

bool revision_row_line(UiContext& ctx, std::size_t number, RevisionRow& row) {
    ImGui::PushID(static_cast<int>(number));
    ImGui::AlignTextToFramePadding();
    label(ctx, fmt::format("{}.", number));
    RevisionRow edited = row;
    bool changed = false;
    for (const RevisionColumn& c : kColumns) {
        ImGui::SameLine();
        changed |= column_field(ctx, fmt::format("{} {}", c.name, number), edited.*c.row, c.width);
    }
    if (changed) row = std::move(edited);
    ImGui::SameLine();
    const Response remove = button(ctx, "Delete");
    // Every row has its "Delete"; the row number tells them apart.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(remove.id) : nullptr)
        n->label = fmt::format("Delete revision {}", number);
    ImGui::PopID();
    return remove.clicked;
}

bool revision_add_line(UiContext& ctx, RevisionRowBuffers& buffer) {
    ImGui::PushID("revision_add_line");
    bool first = true;
    for (const RevisionColumn& c : kColumns) {
        if (!first) ImGui::SameLine();
        first = false;
        column_field(ctx, fmt::format("new {}", c.name), buffer.*c.buffer, c.width);
    }
    ImGui::SameLine();
    const bool add = button(ctx, "Add").clicked;
    ImGui::PopID();
    return add;
}

void revision_table_editor(UiContext& ctx, std::vector<RevisionRow>& rows, RevisionRowBuffers& buffer) {
    label(ctx, "Rows are chronological and saved with this drawing.");
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (revision_row_line(ctx, i + 1, rows[i])) remove = i;
    // After the last line, so that the lines drawn this frame all belonged to the same list.
    if (remove) remove_revision_row(rows, *remove);
    ImGui::Separator();
    label(ctx, "Add row");
    if (revision_add_line(ctx, buffer)) append_revision_row(rows, buffer);
}

void revision_table_section(UiContext& ctx, DocumentSession& session) {
    if (!section_header(ctx, "Revision table", false)) return;
    DrawingModeState& mode = drawing_mode_state(session);
    revision_table_editor(ctx, mode.working.revision_table, mode.new_revision);
}

}  // namespace cad::ui
