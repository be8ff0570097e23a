/*
 * Draws the design table and turns its clicks and typed texts into edits of the part's
 * configurations. Each frame first drops typed texts that no longer match the document, then
 * gathers the rows and columns, draws them, and last carries out a column removal that the drawing
 * only recorded. Typed text waits in the tab's state, keyed by configuration and global, and
 * reaches the document through commit_design_table_cell. The same state holds the kept columns,
 * which stay in the table even when no configuration replaces their global.
 */
#include "ui/part/design_table_window.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>

#include "cad_core/unicode.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_text.h"
#include "ui/kit/panels.h"
#include "ui/kit/widgets.h"
#include "ui/part/configuration_dropdown.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pending_text_field.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace {

// Before padding, the name column and four globals take 140 + 4 * 110 = 580 of the 680 units; a
// fifth makes 690, and the grid scrolls sideways.
constexpr float kDesignTableWidth = 680.0f;
constexpr float kNameColumnWidth = 140.0f;
constexpr float kCellWidth = 110.0f;
// Rows shown before the grid scrolls (the header counts as one).
constexpr int kVisibleRows = 12;

// Null means that the configuration is unknown or does not replace the global. Otherwise the
// pointer leads into the document itself, so it must not be kept across an edit of that cell.
const std::string* stored_cell(const Document& document, std::string_view configuration, std::string_view global) {
    const auto config = document.configurations.find(std::string(configuration));
    if (config == document.configurations.end()) return nullptr;
    const auto cell = config->second.global_overrides.find(std::string(global));
    return cell == config->second.global_overrides.end() ? nullptr : &cell->second;
}

// The header cell of a column: its name and the "x" that asks for its removal.
void column_header(UiContext& ctx, const std::string& global, std::optional<std::string>& remove) {
    // The global's name goes on the ID stack because the "x" buttons share one label and would
    // otherwise collide between columns.
    ImGui::PushID(global.c_str());
    ImGui::AlignTextToFramePadding();
    label(ctx, global);
    ImGui::SameLine();
    const Response x = small_button(ctx, "x");
    // The accessibility tree would show a bare "x" for every column, so the node is given the
    // column's name while that tree is active.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(x.id) : nullptr) n->label = "Remove column " + global;
    if (x.hovered) ImGui::SetTooltip("Remove column");
    // Only noted here; the removal waits until the window has been drawn, so the document does not
    // change under the grid.
    if (x.clicked) remove = global;
    ImGui::PopID();
}

// Draws one cell over its pending text. The text is created from the stored value the first time
// the cell is drawn and survives between frames, so a cell scrolled out of view keeps what was
// typed.
void cell(UiContext& ctx, PartContext context, const std::string& configuration, const std::string& global) {
    auto key = std::pair{configuration, global};
    auto found = part_tab_state(context.session).design_table.cells.find(key);
    if (found == part_tab_state(context.session).design_table.cells.end()) {
        const std::string* stored = stored_cell(context.session.part, configuration, global);
        const std::string text = stored ? *stored : std::string();
        // Text and base start out equal. The base stays as the record of what was stored, which
        // drop_stale_cell_texts compares with the document later.
        found =
            part_tab_state(context.session).design_table.cells.emplace(std::move(key), PendingText{text, text}).first;
    }
    // Together with the configuration pushed by the grid this makes the shared "##cell" label
    // unique. The width of -FLT_MIN stretches the field to the right edge of its column.
    ImGui::PushID(global.c_str());
    const bool commit = pending_text_field(ctx, "##cell", global + " in " + configuration, found->second, -FLT_MIN);
    ImGui::PopID();
    if (!commit) return;
    // Copied before the erase below, which destroys the entry that holds it.
    const std::string text = found->second.text;
    // The cell starts again from what is stored now, the typed text when the edit succeeded.
    part_tab_state(context.session).design_table.cells.erase(found);
    commit_design_table_cell(context, configuration, global, text);
}

// The grid: "Configuration" and one header cell per column, then one row per configuration.
// Only the rows and columns in view are drawn.
void design_table_grid(UiContext& ctx, PartContext context, const DesignTableData& data,
                       std::optional<std::string>& remove) {
    // Two more than the globals, for the configuration names in front and the stretching column at
    // the end: 3 globals make 5 columns.
    const int columns = static_cast<int>(data.columns.size()) + 2;
    const float row_height = ImGui::GetFrameHeightWithSpacing();
    // With 4 configurations the grid is 5 rows high, header included; with 30 it stops at 12 and
    // scrolls.
    const int rows_shown = std::min(static_cast<int>(data.configurations.size()) + 1, kVisibleRows);
    const ImVec2 size(0.0f, row_height * static_cast<float>(rows_shown) + ImGui::GetStyle().ScrollbarSize + 4.0f);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit;
    // EndTable may be called only when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("design_table_grid", columns, flags, size)) return;
    // Keeps the name column and the header row in place while the rest scrolls.
    ImGui::TableSetupScrollFreeze(1, 1);
    ImGui::TableSetupColumn("configuration", ImGuiTableColumnFlags_WidthFixed, kNameColumnWidth);
    for (const std::string& global : data.columns)
        ImGui::TableSetupColumn(global.c_str(), ImGuiTableColumnFlags_WidthFixed, kCellWidth);
    // Takes the leftover width and holds the problem text of a row, if there is one.
    ImGui::TableSetupColumn("##end", ImGuiTableColumnFlags_WidthStretch);

    ImGui::TableNextRow();
    // TableNextColumn moves on even when it returns false for a column out of view, so skipping
    // the contents does not shift the later cells.
    if (ImGui::TableNextColumn()) {
        ImGui::AlignTextToFramePadding();
        label(ctx, "Configuration");
    }
    for (const std::string& global : data.columns)
        if (ImGui::TableNextColumn()) column_header(ctx, global, remove);

    // The clipper works out the visible rows from this fixed height, so each row has to stay one
    // framed line high; taller contents would upset the scrolling.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(data.configurations.size()), row_height);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const std::string& configuration = data.configurations[static_cast<std::size_t>(row)];
            ImGui::PushID(configuration.c_str());
            ImGui::TableNextRow();
            if (ImGui::TableNextColumn()) {
                ImGui::AlignTextToFramePadding();
                label(ctx, configuration);
            }
            for (const std::string& global : data.columns)
                if (ImGui::TableNextColumn()) cell(ctx, context, configuration, global);
            // The loop above has advanced once per global, so the next column is the one at the
            // end. It is entered only when the row has a problem.
            if (const auto problem = design_table_row_problem(context.session.part, configuration);
                problem && ImGui::TableNextColumn()) {
                ImGui::AlignTextToFramePadding();
                coloured_label(ctx, *problem, 220, 60, 60);
            }
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

// The choice lives in the tab's state, because it has to last from the frame where it is picked to
// the frame where "Add" is clicked.
void add_column_row(UiContext& ctx, PartContext context, const DesignTableData& data) {
    std::string& pick = part_tab_state(context.session).design_table.pick;
    // The caption before the combo box is an item of its own: the width is pushed, not set.
    ImGui::PushItemWidth(200.0f);
    if (labelled_combo_begin(ctx, "Add column:", "design_table_add_column", pick.empty() ? "Select global" : pick)) {
        for (const std::string& name : design_table_column_choices(context.session.part, data.columns))
            if (selectable(ctx, name, name == pick).clicked) pick = name;
        combo_end();
    }
    ImGui::PopItemWidth();
    ImGui::SameLine();
    const bool is_column = std::ranges::find(data.columns, pick) != data.columns.end();
    // A choice left from a global that is gone (an undo, another tab) adds nothing.
    const bool is_global = context.session.part.globals.contains(pick);
    if (button(ctx, "Add", is_global && !is_column).clicked) {
        // Takes the name out and empties the choice in one step, so the combo box shows its
        // placeholder again and the add works on its own copy.
        const std::string global = std::exchange(pick, {});
        add_design_table_column(context, global, data.base_values);
    }
}

void design_table_body(UiContext& ctx, PartContext context, const DesignTableData& data,
                       std::optional<std::string>& remove) {
    // The grid needs at least one row and one column; otherwise a hint names what is lacking. The
    // controls below are drawn in all three cases, so an empty table can be filled from here.
    if (!data.configurations.empty() && !data.columns.empty()) {
        design_table_grid(ctx, context, data, remove);
    } else if (!data.configurations.empty()) {
        label(ctx, "No global-variable columns yet \u2014 add one below.");
    } else {
        label(ctx, "No configurations yet \u2014 create one below to start a design table row.");
    }
    spaced_separator();
    label(ctx, base_globals_text(data.base_values));
    spaced_separator();
    add_column_row(ctx, context, data);
    spaced_separator();
    // Drawn before the button that sets the open flag, so a click shows the editor from the next
    // frame on.
    configuration_popups(ctx, context);
    if (button(ctx, "+ New configuration").clicked) {
        part_live_tab(context.session.wings).tree.new_configuration_open = true;
        part_live_tab(context.session.wings).tree.new_configuration_name.clear();
    }
    spaced_separator();
    if (button(ctx, "Close").clicked) part_tab_state(context.session).design_table.open = false;
}

}  // namespace

// The text is worked out once, so all the configurations filled here receive the same one. With
// three configurations of which one already replaces the global, two cells are written and the
// third is left alone.
void add_design_table_column(PartContext context, std::string_view global, const EquationValues& base_values) {
    const std::string text = design_table_column_text(context.session.part, base_values, global);
    // The names are gathered first because the edits change the configurations that this loop
    // walks through.
    std::vector<std::string> targets;
    for (const auto& [name, configuration] : context.session.part.configurations)
        if (!configuration.global_overrides.contains(std::string(global))) targets.push_back(name);
    for (const std::string& configuration : targets) edit_design_table_cell(context, configuration, global, text);
    // Marked as kept so that the column remains when there was nothing to write or its cells are
    // emptied later.
    part_tab_state(context.session).design_table.kept_columns.insert(std::string(global));
}

void remove_design_table_column(PartContext context, std::string_view global) {
    // Copies the names before clearing, so that no edit happens while the document's
    // configurations are being walked.
    std::vector<std::string> configurations;
    for (const auto& [name, configuration] : context.session.part.configurations) configurations.push_back(name);
    for (const std::string& configuration : configurations) {
        // The pending text goes too; otherwise something typed but not committed could reappear if
        // the column were added again.
        part_tab_state(context.session).design_table.cells.erase(std::pair{configuration, std::string(global)});
        clear_table_cell_in_ui(context, configuration, global);
    }
    // Without this the column would remain in the table, empty, because kept columns are passed in
    // when the table's data is gathered.
    part_tab_state(context.session).design_table.kept_columns.erase(std::string(global));
}

void commit_design_table_cell(PartContext context, std::string_view configuration, std::string_view global,
                              const std::string& text) {
    // Trimming serves only this test; the text passed on below still has its surrounding white
    // space.
    if (trim_unicode_whitespace(text).empty()) {
        // An emptied cell keeps its column: only the column's "x" takes it away.
        part_tab_state(context.session).design_table.kept_columns.insert(std::string(global));
        clear_table_cell_in_ui(context, configuration, global);
    } else {
        edit_design_table_cell(context, configuration, global, text);
    }
}

void drop_stale_cell_texts(PartContext context) {
    DesignTableState& table = part_tab_state(context.session).design_table;
    // Another session may have configurations and globals of the same names, so nothing typed for
    // the former one is carried over, kept columns included.
    if (table.session != context.session.id) {
        table.cells.clear();
        table.pick.clear();
        table.kept_columns.clear();
        table.session = context.session.id;
        return;
    }
    std::erase_if(table.cells, [&](const auto& entry) {
        const auto& [configuration, global] = entry.first;
        if (!context.session.part.configurations.contains(configuration)) return true;
        const std::string* stored = stored_cell(context.session.part, configuration, global);
        // A missing replacement compares as empty text. A cell typed over "10" is dropped once an
        // undo makes the stored text "8", while one typed over an empty cell stays as long as
        // nothing is stored there.
        return (stored ? std::string_view(*stored) : std::string_view()) != entry.second.base;
    });
}

void design_table_window(UiContext& ctx, PartContext context) {
    // Read before anything is drawn, because a field may let go of the keyboard while handling
    // Escape. Read afterwards, the same key press could also close the window.
    const bool typing = text_field_holds_keyboard();
    const bool escape = ctx.input().key_pressed(Key::Escape);
    drop_stale_cell_texts(context);
    // Gathered after the stale state is dropped, so the kept columns of another session do not
    // show up for a frame.
    const DesignTableData data =
        design_table_data(context.session.part, part_tab_state(context.session).design_table.kept_columns);

    bool open = true;
    std::optional<std::string> remove;
    if (begin_chrome_window(ctx, "Design Table", kDesignTableWidth, open))
        design_table_body(ctx, context, data, remove);
    // Called whether or not the window's contents were drawn, to pair with the begin call.
    end_chrome_window();

    if (remove) remove_design_table_column(context, *remove);
    // Closes on the window's own close control, or on Escape when no text field held the keyboard
    // at the start of the frame.
    if (!open || (escape && !typing)) part_tab_state(context.session).design_table.open = false;
}

}  // namespace cad::ui
