#include "ui/part/sheet_metal_tables_window.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "cad_core/bounded_read.h"
#include "document/message_texts.h"
#include "document/part_edits.h"
#include "document/sheet_tables.h"
#include "document/undo.h"
#include "ui/kit/multiline_text_field.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/sheet_table_grids.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

constexpr std::uint32_t kErrorDark = 0xF4A097;
constexpr std::uint32_t kErrorLight = 0xA3261B;
constexpr std::uint32_t kSuccessDark = 0x86C99A;
constexpr std::uint32_t kSuccessLight = 0x24663A;
// How many error lines the window shows at once; the others scroll into view.
constexpr std::size_t kErrorRowsInView = 8;

ImVec4 rgb(std::uint32_t c) {
    return ImVec4(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(c & 0xFF) / 255.0f, 1.0f);
}

void clear_parse(SheetMetalTablesState& tables) {
    tables.error_rows = 0;
    tables.error_lines.clear();
    tables.parsed.reset();
    tables.parsing.drop();
}

void colored_label(UiContext& ctx, std::string_view text, std::uint32_t color) {
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(color));
    label(ctx, text);
    ImGui::PopStyleColor();
}

}  // namespace

SheetMetalTablesState& sheet_metal_tables_state(PartContext context) {
    return part_tab_state(context.session).sheet_metal_tables;
}

void open_sheet_metal_tables(PartContext context) {
    // The command is offered once the part has sheet parameters; the tables act on a sheet body,
    // which a part whose Base Flange is suppressed or failed does not have.
    if (context.session.editor_mode != EditorMode::Part || context.session.part.sheet_bodies.empty()) {
        context.status_text = "A sheet-metal part is required for Sheet Metal Tables";
        return;
    }
    part_tab_state(context.session).sheet_metal_tables_open = true;
}

void select_sheet_table_kind(PartContext context, SheetTableKind kind) {
    sheet_metal_tables_state(context).kind = kind;
    clear_parse(sheet_metal_tables_state(context));
}

void import_sheet_metal_tables_csv(PartContext context) {
    SheetMetalTablesState& tables = sheet_metal_tables_state(context);
    clear_parse(tables);
    tables.parsing = BackgroundJob<SheetTableParse>::start(
        "csv-parse", [kind = tables.kind, text = tables.csv_text] { return parse_sheet_table(kind, text); },
        failed_parse, context.repaint_context);
}

bool finish_sheet_table_parse(PartContext context, bool wait) {
    SheetMetalTablesState& tables = sheet_metal_tables_state(context);
    std::optional<SheetTableParse> parse = tables.parsing.take(wait);
    if (!parse) return false;
    if (parse->load_failure) {
        context.status_text = fmt::format("CSV load failed: {}", *parse->load_failure);
        return true;
    }
    if (parse->loaded_text) {
        tables.csv_text = std::move(*parse->loaded_text);
        context.status_text = fmt::format("Loaded {}", parse->loaded_from);
    }
    tables.parsed = std::move(parse->parsed);
    tables.error_rows = parse->error_rows;
    tables.error_lines = std::move(parse->error_lines);
    return true;
}

bool sheet_table_parse_running(ConstPartContext context) {
    return part_tab_state(context.session).sheet_metal_tables.parsing.active();
}

bool import_sheet_metal_table(PartContext context) {
    if (!sheet_metal_tables_state(context).parsed) return false;
    undo_import_sheet_metal_table(context.session.part_history(), context.session.part,
                                  *sheet_metal_tables_state(context).parsed);
    request_rebuild(context.session);
    // The tables change how the part unfolds: the flat sheet shown now is stale.
    drop_flat_pattern_display(context.session);
    return true;
}

void load_sheet_metal_tables_file(AppState& app) {
    platform::FileDialogRequest request;
    request.filters.push_back({"CSV", {"csv"}});
    const platform::DialogResult chosen = open_file_dialog(FileDialogContext{app}, std::move(request));
    if (!chosen) {
        app.status_text = fmt::format("CSV load failed: {}", chosen.error());
        return;
    }
    if (!chosen->has_value()) return;
    // A file of 16 MiB takes a while to read and parse: both run off the frame, and the frame
    // after (woken by them) shows the text and the outcome.
    SheetMetalTablesState& tables = sheet_metal_tables_state(PartContext{app});
    clear_parse(tables);
    tables.parsing = BackgroundJob<SheetTableParse>::start(
        "csv-load",
        [kind = tables.kind, path = **chosen] {
            auto text = read_text_file_bounded(path, kSheetTableCsvReadLimit);
            if (!text) {
                SheetTableParse failed;
                failed.load_failure = text.error().to_string();
                return failed;
            }
            SheetTableParse parse = parse_sheet_table(kind, *text);
            parse.loaded_text = std::move(*text);
            parse.loaded_from = path.string();
            return parse;
        },
        failed_parse, app.repaint_context);
    app.status_text = fmt::format("Loading {}", (*chosen)->string());
}

bool select_sheet_metal_gauge(PartContext context, std::uint32_t gauge) {
    // The undo step is recorded before the edit runs, so an unknown gauge is refused here: it
    // would otherwise leave an empty step and count the part as changed.
    const bool known =
        std::ranges::any_of(context.session.part.gauge_table, [&](const GaugeRow& r) { return r.gauge == gauge; });
    if (!known || !undo_select_sheet_metal_gauge(context.session.part_history(), context.session.part, gauge)) {
        context.status_text = fmt::format("gauge {} is not in the gauge table", gauge);
        return false;
    }
    request_rebuild(context.session);
    return true;
}

void sheet_metal_tables_pane(UiContext& ctx, AppState& app, bool& load_requested, bool& close_requested) {
    if (!can_open_sheet_metal_tables(app)) {
        label(ctx, "Sheet Metal Tables is available for sheet-metal parts only.");
        return;
    }
    SheetMetalTablesState& tables = sheet_metal_tables_state(PartContext{app});
    // In the order of SheetTableKind.
    constexpr std::array<std::string_view, 3> kKinds{"Gauge", "Bend allowance", "Bend deduction"};
    if (auto clicked = selectable_choice_row(ctx, "sheet-table-kind", kKinds, static_cast<std::size_t>(tables.kind)))
        select_sheet_table_kind(PartContext{app}, static_cast<SheetTableKind>(*clicked));
    label(ctx, "Paste CSV text, or load a CSV file for the selected table:");
    // Seven rows high, as wide as the window. A parse of the text before an edit no longer stands
    // for it: its result, and a parse still running, go with the edit.
    if (multiline_text_field(ctx, "##sheet-table-csv", "CSV text", tables.csv_text, 7, -1.0f).changed)
        clear_parse(tables);

    if (button(ctx, "Load .csv...").clicked) load_requested = true;
    ImGui::SameLine();
    if (button(ctx, "Parse").clicked) import_sheet_metal_tables_csv(PartContext{app});
    ImGui::SameLine();
    if (button(ctx, "Apply to document", tables.parsed.has_value()).clicked) import_sheet_metal_table(PartContext{app});
    ImGui::SameLine();
    if (button(ctx, "Close").clicked) close_requested = true;

    const bool dark = is_dark_style(ctx);
    if (sheet_table_parse_running(ConstPartContext{app})) label(ctx, "Reading the CSV text\u2026");
    if (!tables.error_lines.empty()) {
        // The rows' lines scroll in a box a few rows high: a hundred of them would grow the
        // window, placed when it opened, past the screen's edge with the tables below them. The
        // count of the rows not listed stays in view under the box.
        const std::uint32_t colour = dark ? kErrorDark : kErrorLight;
        const std::size_t listed = std::min(tables.error_lines.size(), kShownSheetTableErrors);
        const std::size_t rows = std::min(listed, kErrorRowsInView);
        const float height =
            static_cast<float>(rows) * ImGui::GetTextLineHeightWithSpacing() + ImGui::GetStyle().WindowPadding.y * 2.0f;
        ImGui::BeginChild("##sheet-table-errors", ImVec2(0.0f, height), true);
        for (std::size_t k = 0; k < listed; ++k) colored_label(ctx, tables.error_lines[k], colour);
        ImGui::EndChild();
        if (tables.error_lines.size() > listed) colored_label(ctx, tables.error_lines.back(), colour);
    }
    if (tables.parsed && tables.error_rows == 0)
        colored_label(ctx, "CSV parsed successfully; apply to commit it.", dark ? kSuccessDark : kSuccessLight);

    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    label(ctx, "Loaded tables", kHeadingStyle);
    switch (tables.kind) {
        case SheetTableKind::Gauge: {
            label(ctx, "Active gauge is indicated by the filled row; clicking a row applies its thickness.");
            const std::vector<GaugeRow> rows = app.active_session().part.gauge_table;
            if (auto picked = gauge_grid(ctx, rows, app.active_session().part.sheet_params))
                select_sheet_metal_gauge(PartContext{app}, *picked);
            break;
        }
        case SheetTableKind::BendAllowance:
            bend_allowance_grid(ctx, app.active_session().part.bend_allowance_table);
            break;
        case SheetTableKind::BendDeduction:
            bend_deduction_grid(ctx, app.active_session().part.bend_deduction_table);
            break;
    }
}

}  // namespace cad::ui
