#include "ui/part/sheet_metal_tables_window.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "cad_core/bounded_read.h"
#include "document/part_edits.h"
#include "document/sheet_tables.h"
#include "ui/kit/multiline_text_field.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/message_texts.h"
#include "ui/state/requests.h"
#include "ui/state/session_summaries.h"
#include "ui/part/sheet_table_grids.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

constexpr std::uint32_t kErrorDark = 0xF4A097;
constexpr std::uint32_t kErrorLight = 0xA3261B;
constexpr std::uint32_t kSuccessDark = 0x86C99A;
constexpr std::uint32_t kSuccessLight = 0x24663A;

ImVec4 rgb(std::uint32_t c) {
    return ImVec4(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(c & 0xFF) / 255.0f, 1.0f);
}

template <class Row>
void store_read(SheetMetalTablesState& tables, CsvTableRead<Row> read) {
    if (read) {
        tables.parsed = ParsedSheetTable(std::move(*read));
        return;
    }
    // A file of millions of bad lines must not cost a label each, nor their formatting, every frame.
    const std::vector<CsvRowError>& errors = read.error();
    tables.error_rows = errors.size();
    const std::size_t shown = std::min(errors.size(), kShownSheetTableErrors);
    tables.error_lines.reserve(shown + 1);
    for (std::size_t k = 0; k < shown; ++k) tables.error_lines.push_back(errors[k].to_string());
    if (errors.size() > shown)
        tables.error_lines.push_back(
            fmt::format("\u2026 and {} more rows with errors", grouped_count(errors.size() - shown)));
}

void clear_parse(SheetMetalTablesState& tables) {
    tables.error_rows = 0;
    tables.error_lines.clear();
    tables.parsed.reset();
}

void colored_label(UiContext& ctx, std::string_view text, std::uint32_t color) {
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(color));
    label(ctx, text);
    ImGui::PopStyleColor();
}

}  // namespace

SheetMetalTablesState& sheet_metal_tables_state(AppState& state) { return state.part_mode->sheet_metal_tables; }

void open_sheet_metal_tables(AppState& state) {
    // The command is offered once the part has sheet parameters; the tables act on a sheet body,
    // which a part whose Base Flange is suppressed or failed does not have.
    if (state.editor_mode != EditorMode::Part || state.part.sheet_bodies.empty()) {
        state.status_text = "A sheet-metal part is required for Sheet Metal Tables";
        return;
    }
    state.part_mode->sheet_metal_tables_open = true;
}

void select_sheet_table_kind(AppState& state, SheetTableKind kind) {
    sheet_metal_tables_state(state).kind = kind;
    clear_parse(sheet_metal_tables_state(state));
}

void import_sheet_metal_tables_csv(AppState& state) {
    SheetMetalTablesState& tables = sheet_metal_tables_state(state);
    clear_parse(tables);
    switch (tables.kind) {
        case SheetTableKind::Gauge: store_read(tables, read_gauge_table_csv(tables.csv_text)); break;
        case SheetTableKind::BendAllowance: store_read(tables, read_bend_allowance_csv(tables.csv_text)); break;
        case SheetTableKind::BendDeduction: store_read(tables, read_bend_deduction_csv(tables.csv_text)); break;
    }
}

bool import_sheet_metal_table(AppState& state) {
    if (!sheet_metal_tables_state(state).parsed) return false;
    undo_import_sheet_metal_table(state.part_history, state.part, *sheet_metal_tables_state(state).parsed);
    request_rebuild(state);
    return true;
}

bool import_sheet_metal_table_from_text(AppState& state, SheetTableKind kind, std::string_view text) {
    sheet_metal_tables_state(state).kind = kind;
    sheet_metal_tables_state(state).csv_text = std::string(text);
    import_sheet_metal_tables_csv(state);
    return import_sheet_metal_table(state);
}

void load_sheet_metal_tables_file(AppState& state) {
    platform::FileDialogRequest request;
    request.filters.push_back({"CSV", {"csv"}});
    const platform::DialogResult chosen = open_file_dialog(state, std::move(request));
    if (!chosen) {
        state.status_text = fmt::format("CSV load failed: {}", chosen.error());
        return;
    }
    if (!chosen->has_value()) return;
    const std::filesystem::path& path = **chosen;
    auto text = read_text_file_bounded(path, kSheetTableCsvReadLimit);
    if (!text) {
        state.status_text = fmt::format("CSV load failed: {}", text.error().to_string());
        return;
    }
    sheet_metal_tables_state(state).csv_text = std::move(*text);
    import_sheet_metal_tables_csv(state);
    state.status_text = fmt::format("Loaded {}", path.string());
}

bool select_sheet_metal_gauge(AppState& state, std::uint32_t gauge) {
    // The undo step is recorded before the edit runs, so an unknown gauge is refused here: it
    // would otherwise leave an empty step and count the part as changed.
    const bool known = std::ranges::any_of(state.part.gauge_table, [&](const GaugeRow& r) { return r.gauge == gauge; });
    if (!known || !undo_select_sheet_metal_gauge(state.part_history, state.part, gauge)) {
        state.status_text = fmt::format("gauge {} is not in the gauge table", gauge);
        return false;
    }
    request_rebuild(state);
    return true;
}

void sheet_metal_tables_pane(UiContext& ctx, AppState& state, bool& load_requested, bool& close_requested) {
    if (!can_open_sheet_metal_tables(state)) {
        label(ctx, "Sheet Metal Tables is available for sheet-metal parts only.");
        return;
    }
    SheetMetalTablesState& tables = sheet_metal_tables_state(state);
    constexpr std::pair<SheetTableKind, std::string_view> kKinds[] = {
        {SheetTableKind::Gauge, "Gauge"},
        {SheetTableKind::BendAllowance, "Bend allowance"},
        {SheetTableKind::BendDeduction, "Bend deduction"},
    };
    bool first = true;
    for (const auto& [kind, name] : kKinds) {
        if (!first) ImGui::SameLine();
        first = false;
        const float width =
            ImGui::CalcTextSize(name.data(), name.data() + name.size()).x + ImGui::GetStyle().FramePadding.x * 2;
        if (selectable(ctx, name, tables.kind == kind, true, Pos2{width, 0.0f}).clicked)
            select_sheet_table_kind(state, kind);
    }
    label(ctx, "Paste CSV text, or load a CSV file for the selected table:");
    // Seven rows high, as wide as the window.
    multiline_text_field(ctx, "##sheet-table-csv", "CSV text", tables.csv_text, 7, -1.0f);

    if (button(ctx, "Load .csv...").clicked) load_requested = true;
    ImGui::SameLine();
    if (button(ctx, "Parse").clicked) import_sheet_metal_tables_csv(state);
    ImGui::SameLine();
    if (button(ctx, "Apply to document", tables.parsed.has_value()).clicked) import_sheet_metal_table(state);
    ImGui::SameLine();
    if (button(ctx, "Close").clicked) close_requested = true;

    const bool dark = is_dark_style(ctx);
    for (const std::string& line : tables.error_lines) colored_label(ctx, line, dark ? kErrorDark : kErrorLight);
    if (tables.parsed && tables.error_rows == 0)
        colored_label(ctx, "CSV parsed successfully; apply to commit it.", dark ? kSuccessDark : kSuccessLight);

    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    label(ctx, "Loaded tables", kHeadingStyle);
    switch (tables.kind) {
        case SheetTableKind::Gauge: {
            label(ctx, "Active gauge is indicated by the filled row; clicking a row applies its thickness.");
            const std::vector<GaugeRow> rows = state.part.gauge_table;
            if (auto picked = gauge_grid(ctx, rows, state.part.sheet_params)) select_sheet_metal_gauge(state, *picked);
            break;
        }
        case SheetTableKind::BendAllowance: bend_allowance_grid(ctx, state.part.bend_allowance_table); break;
        case SheetTableKind::BendDeduction: bend_deduction_grid(ctx, state.part.bend_deduction_table); break;
    }
}

}  // namespace cad::ui
