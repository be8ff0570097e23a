#include "ui/view3d/measure_panel.h"

#include "ui/kit/input_hash.h"

#include <imgui.h>

#include <optional>

#include <fmt/format.h>

#include "document/mass_report.h"
#include "document/part_measure.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/text_lines.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/core/measure_state.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {

namespace {

// Measure reads the picks of the part's bodies and features; the rest measures nothing.
MeasurePick measure_pick(const SelectionItem& item) {
    using K = MeasurePick::Kind;
    switch (item.kind) {
        case SelectionKind::Body: return {K::Body, item.id, 0};
        case SelectionKind::Face: return {K::Face, item.id, item.index};
        case SelectionKind::Edge: return {K::Edge, item.id, item.index};
        case SelectionKind::Vertex: return {K::Vertex, item.id, item.index};
        case SelectionKind::Feature: return {K::Feature, item.id, 0};
        case SelectionKind::Sketch:
        case SelectionKind::SketchEntity:
        case SelectionKind::ReferencePlane:
        case SelectionKind::None: break;
    }
    return {};
}

MeasureReport part_report(ConstViewContext context) {
    const PartRebuildResult& result = context.session.rebuild_result();
    std::vector<MeasurePick> picks;
    picks.reserve(context.session.selection.size());
    for (const SelectionItem& item : context.session.selection) picks.push_back(measure_pick(item));
    std::vector<std::optional<FeatureId>> owners;
    owners.reserve(result.bodies.size());
    for (const BodyEntry& body : result.bodies) {
        const auto owner = result.body_owners.find(body.key);
        owners.push_back(owner == result.body_owners.end() ? std::nullopt : std::optional(owner->second));
    }
    return part_measure_report(PartMeasureInputs{context.session.part, result.bodies, result.shapes,
                                                 result.feature_results, owners, context.services.kernel.get()},
                               picks);
}

}  // namespace

// ---- the rows ---------------------------------------------------------------------------------

void measure_value_copy_row(const MeasureRow& row, UiContext& ctx) {
    ImGui::PushID(row.label.c_str());
    label(ctx, row.label);
    ImGui::SameLine();
    const std::string hover = fmt::format("Copy {}", row.label);
    const Response copy = button(ctx, "Copy");
    widget_hover_text(ctx, copy, hover, hover);
    if (copy.clicked) ImGui::SetClipboardText((row.value + row.unit).c_str());
    ImGui::PopID();
}

void measure_value_row(const MeasureRow& row, UiContext& ctx) {
    measure_value_copy_row(row, ctx);
    // Broken at spaces with the suffix kept on the last number's line, and still read whole.
    const std::string text = text_broken_at_spaces(row.value, ImGui::GetContentRegionAvail().x, row.unit);
    const Response shown = label(ctx, text);
    const std::string whole = row.value + row.unit;
    if (AccessNode* n = text != whole && ctx.access().active() ? ctx.access().find(shown.id) : nullptr)
        n->label = whole;
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
}

// ---- the report and the panel ------------------------------------------------------------------

MeasureReport measure_panel(ConstViewContext context) {
    // A mode that measures its own model reports it (the assembly: its mass properties).
    if (auto report = viewport_mode(context.session.editor_mode).measure_report(context)) return std::move(*report);
    return part_report(context);
}

std::uint64_t measure_input_hash(ConstViewContext context) {
    InputHash h;
    h.value(static_cast<std::uint8_t>(context.session.editor_mode));
    if (context.session.editor_mode == EditorMode::Assembly)
        h.value(viewport_mode(context.session.editor_mode).measure_input_hash(context.session));
    h.value(context.session.selection.size());
    for (const SelectionItem& item : context.session.selection) {
        h.value(static_cast<std::uint8_t>(item.kind));
        h.bytes(item.id.data(), item.id.size());
        h.bytes(item.entity.data(), item.entity.size());
        h.value(item.index);
        h.value(item.plane);
        h.separator();
    }
    h.value(static_cast<std::uint8_t>(context.session.part.units));
    const PartRebuildResult& result = context.session.rebuild_result();
    h.value(result.bodies.size());
    for (const BodyEntry& body : result.bodies) {
        h.bytes(body.body.bytes().data(), body.body.bytes().size());
        h.value(body.shape.raw());
        h.value(body_density_g_cm3(context.session.part, body.body));
    }
    // Every feature result: its shape, and the point or origin a reference feature reports (a
    // reference point can move while every body keeps its shape). The map's order is not stable
    // between copies, so each entry is hashed alone and the entries are summed.
    std::uint64_t results = 0;
    for (const auto& [id, outcome] : result.feature_results) {
        const Vec3* point = outcome.point ? &*outcome.point : outcome.frame ? &outcome.frame->origin : nullptr;
        if (!outcome.body && !point) continue;
        InputHash entry;
        entry.bytes(id.bytes().data(), id.bytes().size());
        entry.value(outcome.body ? outcome.body->raw() : 0);
        if (point) entry.bytes(point->data(), sizeof(double) * 3);
        results += entry.result();
    }
    h.value(results);
    return h.result();
}

void assembly_measure_panel(UiContext& ctx, ViewContext context) {
    const std::uint64_t hash = measure_input_hash(context);
    MeasureCache& cache = view3d_app_state(context).measure;
    if (!cache.valid || cache.hash != hash) {
        cache.report = measure_panel(context);
        cache.hash = hash;
        cache.valid = true;
    }
    const MeasureReport& report = cache.report;
    label(ctx, "Measure", kHeadingStyle);
    // The panel is narrow beside the view: its sentences go on below rather than past its edge.
    if (report.message) wrapped_label(ctx, *report.message);
    if (!report.message && report.rows.empty()) wrapped_label(ctx, kMeasureHint);
    for (const MeasureRow& row : report.rows) measure_value_row(row, ctx);
}

}  // namespace cad::ui
