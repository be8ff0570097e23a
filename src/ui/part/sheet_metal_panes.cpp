/*
 * Draws the selection panes for sheet parameters, edge flanges and surface trims, and turns their
 * button clicks into part edits or opened pages. Rows edit a working copy or settings kept in the
 * part's tab state, so half-finished input survives from frame to frame without touching the part.
 * Sheet parameters reach the part through an undo step followed by a rebuild request. A trim
 * travels by value instead: the section finds the surface body, the pane returns a definition on
 * the click, and the caller passes it to add_trim_surface.
 */
#include "ui/part/sheet_metal_panes.h"
#include "document/sketch_facts.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/part_context.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "document/bodies.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/sheet_params.h"
#include "document/undo.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_rows.h"
#include "ui/part/reference_from_selection.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// An offset this small leaves the plane where it is; the trim then names the plane itself.
constexpr double kZeroOffsetMm = 1e-12;

constexpr std::array<std::string_view, 3> kTrimPlaneLabels{"XY", "YZ", "XZ"};

// Stores the working values when they change the part; true when it did.
bool set_sheet_params(DocumentSession& session, const SheetParams& working) {
    // A part without parameters compares unequal to any working value, so setting the untouched
    // defaults on such a part still stores them. Equal values add no undo step and no rebuild.
    if (session.part.sheet_params == working) return false;
    undo_set_sheet_params(session.part_history(), session.part, working);
    request_rebuild(session);
    return true;
}

}  // namespace

SheetParams working_sheet_params(const PendingSheetParams& pending, const std::optional<SheetParams>& part) {
    // Typed values are dropped as soon as the part's parameters differ from those remembered with
    // them, for example after an undo, so the rows don't show numbers typed against an older
    // state.
    if (pending.working && pending.remembered == part) return *pending.working;
    return part.value_or(default_sheet_params());
}

bool relief_size_rows(UiContext& ctx, SheetParams& params, UnitSystem units) {
    bool changed = pm_positive_length_row(ctx, "Relief width", params.relief_width_mm, units);
    // The row call stands left of the "or" so that it is drawn even when the width has just
    // changed; the other way round, the depth row would vanish for that frame.
    changed = pm_positive_length_row(ctx, "Relief depth", params.relief_depth_mm, units) || changed;
    return changed;
}

void sheet_params_pane(UiContext& ctx, PartContext context, const SketchId& sketch) {
    const UnitSystem units = context.session.part.units;
    SheetParams working =
        working_sheet_params(part_tab_state(context.session).pending_sheet_params, context.session.part.sheet_params);

    // The mark is taken before the first row, so the button at the end can tell refusals raised by
    // this pane's fields from earlier ones.
    const std::uint64_t mark = ctx.field_refusals().mark();
    // The row overwrites the thickness in place, and the follow step needs the old value as well
    // as the new one.
    const double thickness_before = working.thickness_mm;
    if (pm_positive_length_row(ctx, "Sheet thickness", working.thickness_mm, units))
        sheet_params_follow_thickness(working, thickness_before);
    pm_positive_length_row(ctx, "Bend radius", working.bend_radius_mm, units);
    k_factor_row(ctx, working.k_factor);
    relief_kind_row(ctx, working.relief);
    relief_size_rows(ctx, working, units);

    // Saved each frame, edited or not, together with the part's value that the next frame compares
    // against. It must come before the button, whose success clears it again.
    part_tab_state(context.session).pending_sheet_params = {.working = working,
                                                            .remembered = context.session.part.sheet_params};

    // The parameters are set only as the fields read them; one that refuses its text keeps the
    // button unavailable with its reason.
    if (pane_build_button(ctx, "Set Sheet Params", mark).clicked && set_sheet_params(context.session, working))
        part_tab_state(context.session).pending_sheet_params = {};

    const bool suits = sketch_suits_base_flange(context.session.part, sketch);
    const std::string_view hover = suits ? "Start a sheet-metal body from this sketch"
                                         : "Select a sketch with a closed profile, or one open chain of lines and arcs";
    if (button_with_hover(ctx, "Base Flange", suits, hover).clicked) base_flange_prompt(context, sketch);
}

void edge_flange_pane(UiContext& ctx, PartContext context, const std::optional<SelectionItem>& edge) {
    std::optional<GeometryRef> ref = edge ? geometry_ref_for_item(context.session, *edge) : std::nullopt;
    const std::string_view hover =
        ref ? "Create a flange on this linear edge of a sheet body" : "Select a linear edge on a sheet body";
    // Moving out of the reference relies on the button being enabled only when there is one. The
    // hover text is chosen earlier, while the reference is still intact.
    if (button_with_hover(ctx, "Edge Flange", ref.has_value(), hover).clicked)
        open_edge_flange(context, std::move(*ref));
}

bool trim_plane_row(UiContext& ctx, std::uint8_t& plane) {
    const std::uint8_t before = plane;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Plane");
    ImGui::PushID("trim-plane");
    for (std::uint8_t i = 0; i < kTrimPlaneLabels.size(); ++i) {
        ImGui::SameLine();
        // The label is a view, so its end is passed along with its start when it is measured.
        const std::string_view text = kTrimPlaneLabels[i];
        const Pos2 size{ImGui::CalcTextSize(text.data(), text.data() + text.size()).x, 0};
        if (selectable(ctx, text, plane == i, true, size).clicked) plane = i;
    }
    ImGui::PopID();
    return plane != before;
}

TrimSurface trim_surface_definition(const BodyId& body, std::uint8_t plane, double offset_mm, bool keep_positive) {
    // An index above 2 is brought down to 2, the last label of the row, before the cast: 7 gives
    // the same plane as 2. The cast relies on the plane enumeration following the order of the
    // labels.
    PlaneRef standard = plane_ref::Reference{static_cast<RefPlane>(std::min<std::uint8_t>(plane, 2))};
    // The absolute value lets an offset to either side count. With 5 the result is an offset of 5
    // mm whose base is the standard plane; with 0 it is that plane itself.
    if (std::abs(offset_mm) > kZeroOffsetMm)
        standard = plane_ref::Offset{.base = Box<PlaneRef>(std::move(standard)), .distance = offset_mm};
    return TrimSurface{.body = body, .plane = std::move(standard), .keep_positive = keep_positive};
}

std::optional<TrimSurface> trim_surface_pane(UiContext& ctx, PartContext context, const BodyId& body) {
    // A reference into the tab state, so the rows write straight into what the next frame will
    // show; the returned definition is built from copies of these settings.
    TrimPaneSettings& trim = part_tab_state(context.session).trim_pane;
    trim_plane_row(ctx, trim.plane);
    const std::uint64_t mark = ctx.field_refusals().mark();
    pm_length_row(ctx, "Plane offset", trim.offset_mm, context.session.part.units);
    checkbox(ctx, "Keep the plane-normal side", trim.keep_positive);
    if (!pane_build_button(ctx, "Create Trim Surface", mark).clicked) return std::nullopt;
    return trim_surface_definition(body, trim.plane, trim.offset_mm, trim.keep_positive);
}

std::optional<TrimSurface> trim_surface_section(UiContext& ctx, PartContext context, const FeatureId& feature) {
    const auto found = context.session.rebuild_result().feature_results.find(feature);
    // The section needs a rebuild result for the feature, a body in that result, and that body
    // being a surface. Each missing piece ends it before the separator, so nothing is drawn.
    if (found == context.session.rebuild_result().feature_results.end()) return std::nullopt;
    const std::optional<BodyId> body = found->second.body_id;
    if (!body || !is_surface_body(context.session.part, *body)) return std::nullopt;
    ImGui::Separator();
    if (!section_header(ctx, "Trim Surface", false)) return std::nullopt;
    ImGui::Indent();
    std::optional<TrimSurface> trim = trim_surface_pane(ctx, context, *body);
    ImGui::Unindent();
    return trim;
}

void add_trim_surface(PartContext context, TrimSurface trim) {
    add_feature(context, std::move(trim), next_feature_name(context.session.part, "TrimSurface"));
}

}  // namespace cad::ui
