/*
 * Draws gauge, bend allowance and bend deduction rows as bordered tables whose columns fit their
 * contents. The two bend tables first copy their rows into one common shape, so a single routine
 * lays out both. Only the gauge table takes input: it hands a clicked gauge number back and
 * changes nothing itself, leaving the edit to the caller.
 */
#include "ui/part/sheet_table_grids.h"

#include <imgui.h>

#include <fmt/format.h>
#include <cmath>
#include <string_view>

#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

constexpr double kActiveGaugeTolerance = 1e-9;

void header_row(UiContext& ctx, std::span<const std::string_view> headers) {
    // Not a toolkit header row: the width of its labels would not count when the columns fit
    // their contents, and "Thickness (mm)" would show as "Thi" over its numbers (or "T" over
    // an empty table). The header colour is painted by hand instead.
    ImGui::TableNextRow();
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, ImGui::GetColorU32(ImGuiCol_TableHeaderBg));
    for (std::string_view h : headers) {
        ImGui::TableNextColumn();
        label(ctx, h, kHeadingStyle);
    }
}

// One row of either bend table; `value_mm` holds the allowance or the deduction, as the value
// heading tells.
struct BendCells {
    double thickness_mm, radius_mm, angle_min_deg, angle_max_deg, value_mm;
    bool per_degree;
};

void bend_grid(UiContext& ctx, const char* id, std::string_view value_header, std::span<const BendCells> rows) {
    const std::string_view headers[] = {"Thickness", "Radius", "Angle min", "Angle max", value_header, "Mode"};
    // EndTable may be called only after BeginTable returned true, so a table that is not drawn
    // leaves here with nothing to close.
    if (!ImGui::BeginTable(id, 6, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) return;
    header_row(ctx, headers);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BendCells& r = rows[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        // The braced list keeps its six temporary strings alive for the whole loop, so the
        // references stay valid; its order must match the headings.
        for (const std::string& cell :
             {bend_length_text(r.thickness_mm), bend_length_text(r.radius_mm), bend_angle_text(r.angle_min_deg),
              bend_angle_text(r.angle_max_deg), bend_length_text(r.value_mm), bend_mode_text(r.per_degree)}) {
            ImGui::TableNextColumn();
            label(ctx, cell);
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

}  // namespace

// Matches by thickness, not by gauge number: two gauges of equal thickness both read as active,
// and without sheet parameters none does. At 1.5 mm, a row of 1.5000000005 matches and one of
// 1.50000001 does not.
bool gauge_row_active(const GaugeRow& row, const std::optional<SheetParams>& params) {
    return params && std::abs(params->thickness_mm - row.thickness_mm) <= kActiveGaugeTolerance;
}

std::string gauge_thickness_text(double thickness_mm) { return fmt::format("{:.6f}", thickness_mm); }
std::string bend_length_text(double mm) { return fmt::format("{:.6f} mm", mm); }
std::string bend_angle_text(double deg) { return fmt::format("{:.3f} deg", deg); }
std::string bend_mode_text(bool per_degree) { return per_degree ? "per degree" : "total"; }

std::optional<std::uint32_t> gauge_grid(UiContext& ctx, std::span<const GaugeRow> rows,
                                        const std::optional<SheetParams>& params) {
    constexpr std::string_view kHeaders[] = {"Gauge", "Thickness (mm)", "Active"};
    if (!ImGui::BeginTable("##gauge-grid", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit))
        return std::nullopt;
    header_row(ctx, kHeaders);
    std::optional<std::uint32_t> picked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const GaugeRow& row = rows[i];
        const bool active = gauge_row_active(row, params);
        // The row index keeps the ids apart, so rows that repeat a gauge number can still be
        // clicked separately.
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The click is only remembered here, so the remaining rows are drawn and the table is
        // closed before the caller acts on it.
        if (selectable(ctx, std::to_string(row.gauge), active).clicked) picked = row.gauge;
        ImGui::TableNextColumn();
        label(ctx, gauge_thickness_text(row.thickness_mm));
        ImGui::TableNextColumn();
        label(ctx, active ? "yes" : "");
        ImGui::PopID();
    }
    ImGui::EndTable();
    return picked;
}

void bend_allowance_grid(UiContext& ctx, std::span<const BendAllowanceRow> rows) {
    std::vector<BendCells> cells;
    cells.reserve(rows.size());
    for (const BendAllowanceRow& r : rows)
        cells.push_back({r.thickness_mm, r.radius_mm, r.angle_min_deg, r.angle_max_deg, r.allowance_mm, r.per_degree});
    bend_grid(ctx, "##bend-allowance-grid", "Allowance", cells);
}

void bend_deduction_grid(UiContext& ctx, std::span<const BendDeductionRow> rows) {
    std::vector<BendCells> cells;
    cells.reserve(rows.size());
    for (const BendDeductionRow& r : rows)
        cells.push_back({r.thickness_mm, r.radius_mm, r.angle_min_deg, r.angle_max_deg, r.deduction_mm, r.per_degree});
    bend_grid(ctx, "##bend-deduction-grid", "Deduction", cells);
}

}  // namespace cad::ui
