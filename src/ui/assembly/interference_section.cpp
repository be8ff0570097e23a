/*
 * Shows the two assembly checks in the panel in two steps: a view of plain values is built from
 * the session, then drawn with ImGui. Clicks are only noted while the section is drawn and carried
 * out after its last widget, so one frame shows one consistent state. The stored check is tied to
 * the assembly by its revision: once the assembly has been edited, its rows and the hint
 * disappear, while its report line stays.
 */
#include "ui/assembly/interference_section.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "cad_core/format.h"
#include "document/undo.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/interference_commands.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr std::string_view kResultHover = "Select these components";

// An unfinished check stays amber even when it found overlaps. Only a complete one may turn green,
// with no results, or red, with at least one.
ReportTone interference_tone(const InterferenceCheck& check) {
    if (!check.complete) return ReportTone::Warning;
    return check.results.empty() ? ReportTone::Success : ReportTone::Error;
}

// The results are worth pointing at only while they describe the assembly as it stands.
bool results_name_current_components(const DocumentSession& session) {
    // The revision is compared before any result is looked at, because ids from an older check may
    // name components that have since gone.
    const InterferenceCheck& check = assembly_tab_state(session).interference;
    if (check.instance_table.empty() || check.revision != session.assembly_history().current_revision) return false;
    // One result that still names a component is enough for the hint.
    for (std::size_t i = 0; i < check.results.size(); ++i) {
        if (!interference_result_components(session, i).empty()) return true;
    }
    return false;
}

// The tone is passed on as its number, so the values 1 to 3 of ReportTone must stay in step with
// the status colours.
void report_line(UiContext& ctx, const ReportLine& line) {
    sketch_status_label(ctx, line.text, 255, static_cast<std::uint8_t>(line.tone));
}

}  // namespace

std::string interference_volume_text(double volume_mm3, UnitSystem units) {
    return format_fixed(mm3_to_unit3(volume_mm3, units), 3) + std::string(unit_suffix(units)) + "\u00b3";
}

InterferenceSectionView interference_section_view(const DocumentSession& session) {
    InterferenceSectionView view;
    const std::vector<ComponentId> selected = selected_component_ids(session);
    view.can_measure = selected.size() == 2;
    // A text without a stored result means the clearance could not be measured, hence amber.
    if (assembly_tab_state(session).clearance_text) {
        view.clearance =
            ReportLine{*assembly_tab_state(session).clearance_text,
                       assembly_tab_state(session).clearance_result ? ReportTone::Success : ReportTone::Warning};
    }
    const InterferenceCheck& check = assembly_tab_state(session).interference;
    if (check.report) view.interference = ReportLine{*check.report, interference_tone(check)};
    view.show_result_hint = results_name_current_components(session);

    // Hits of a check made before the assembly last changed are not listed as if they held.
    if (check.revision != session.assembly_history().current_revision) return view;
    const std::set<ComponentId> chosen(selected.begin(), selected.end());
    view.rows.reserve(check.results.size());
    for (std::size_t i = 0; i < check.results.size(); ++i) {
        const Interference& result = check.results[i];
        InterferenceRow row;
        row.text = fmt::format("{} \u2194 {}: {}", component_pattern_label(session, result.a),
                               component_pattern_label(session, result.b),
                               interference_volume_text(result.volume_mm3, session.part.units));
        row.components = interference_result_components(session, i);
        // all_of is true for an empty list, so a row without components must be ruled out first.
        // With A and B in the row, a selection of A, B and C marks it, and A alone does not.
        row.selected = !row.components.empty() &&
                       std::ranges::all_of(row.components, [&](const ComponentId& id) { return chosen.contains(id); });
        view.rows.push_back(std::move(row));
    }
    return view;
}

void interference_section(UiContext& ctx, AssemblyContext context) {
    const InterferenceSectionView view = interference_section_view(context.session);
    ImGui::PushID("interference_section");
    label(ctx, "Interference Check", kHeadingStyle);
    const bool check = button(ctx, "Check Interferences").clicked;
    const bool measure = button(ctx, "Measure Clearance", view.can_measure).clicked;
    if (!view.can_measure) {
        // Wrapped: the panel's scroll bar leaves it narrower than the sentence.
        wrapped_label(ctx, "Select exactly two components to measure clearance.", kSmallStyle);
    }
    if (view.clearance) report_line(ctx, *view.clearance);
    if (view.interference) report_line(ctx, *view.interference);
    if (view.show_result_hint)
        weak_label(ctx, "Interfering components show red in the viewport. Click a result to select it.");
    std::optional<std::size_t> clicked;
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const InterferenceRow& row = view.rows[i];
        // Two rows can carry the same text, so the index keeps their widget ids apart.
        ImGui::PushID(static_cast<int>(i));
        const Response r = selectable(ctx, row.text, row.selected, !row.components.empty());
        // A row that names no component is drawn disabled, and would show no hover text without
        // this flag.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(kResultHover);
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr)
            n->description = std::string(kResultHover);
        if (r.clicked) clicked = i;
        ImGui::PopID();
    }
    ImGui::PopID();

    if (check) cmd_check_interferences(context);
    if (measure) {
        // The view holds only whether two components are selected, so the ids are read again here.
        const std::vector<ComponentId> selected = selected_component_ids(context.session);
        measure_clearance(context, selected);
    }
    // A row's index equals its result's index, since the view adds one row for each result in
    // order.
    if (clicked) select_interference_result(context, *clicked);
}

}  // namespace cad::ui
