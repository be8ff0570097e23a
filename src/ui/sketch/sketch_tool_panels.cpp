/*
 * Draws the floating panel of the active sketch tool and runs the modify operation whose button
 * was pressed. show_sketch_tool_panels chooses between the option rows and the modify panel, binds
 * the request to the stored tool settings, draws the body, and only then acts on the flags the
 * body raised. The transform panel follows the same pattern, but its flags are left for its
 * caller. The bodies that build from typed values take a mark of the refusal list before their
 * first field and hand it to the build button or the refusal lookup, so a refusal raised earlier
 * elsewhere does not count against them.
 */
#include "ui/sketch/sketch_tool_panels.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <limits>

#include "ui/kit/context.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/status_widgets.h"
#include "ui/kit/unit_field.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_modify.h"
#include "ui/state/app_state.h"
#include "ui/state/selection.h"
#include "ui/view3d/overlays.h"

namespace cad::ui {

namespace {

// Rotate keeps its angle in radians while the panel shows degrees. The factors are 180/pi and
// pi/180, so a stored 1.5708 shows as about 90.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// A typed length beyond the field's range is refused where it was typed: the tools build from the
// field, and a length the user did not type is not built.
UnitFieldOptions length_options(UnitSystem unit, double min_shown = -std::numeric_limits<double>::infinity()) {
    UnitFieldOptions o;
    o.units = unit;
    // The minimum comes in as the number the user sees and is stored in millimetres: 0.001 in a
    // unit of 25.4 mm becomes 0.0254 mm. The default of minus infinity stays infinite after the
    // multiplication, which means no lower bound.
    o.min_mm = min_shown * mm_per_unit(unit);
    o.width = 120.0f;
    o.outside = OutOfRange::Refuse;
    return o;
}

// The offset row: the magnitude in the display unit, Reverse for the side, Apply.
void offset_row(UiContext& ctx, ModifyPanelRequest& q) {
    // The signed distance is split for display and joined again below: -5 mm shows as 5 with
    // Reverse ticked. Zero counts as not reversed, since the test is strictly below zero.
    bool reverse = q.offset_distance < 0.0;
    double magnitude = std::abs(q.offset_distance);
    // The mark must be taken before the field is drawn, or a refusal by that field would not be
    // counted when the button and the Enter key are checked.
    const std::uint64_t mark = ctx.field_refusals().mark();
    const Response field = unit_field(ctx, "Offset distance", magnitude, length_options(q.unit, 0.001));
    ImGui::SameLine();
    const Response reversed = checkbox(ctx, "Reverse", reverse);
    // The setting is written only when one of the two controls was used, so merely drawing the row
    // leaves the stored distance alone. With a magnitude of 5, ticking Reverse stores -5.
    if (field.changed || reversed.changed || reversed.clicked) q.offset_distance = reverse ? -magnitude : magnitude;
    ImGui::SameLine();
    // Enter applies the offset only in the frame in which the distance field also loses focus.
    // Leaving the field by a click elsewhere, or pressing Enter while another control is in use,
    // does not apply it.
    const bool enter = ctx.input().key_pressed(Key::Enter) || ctx.input().key_pressed(Key::KeypadEnter);
    // Enter in a field that refuses what it was given builds nothing, as the button does not.
    q.apply_offset = pane_build_button(ctx, "Apply Offset", mark).clicked ||
                     (field.lost_focus && enter && !pane_fields_hold(ctx, mark));
    checkbox(ctx, "Add dimensions", q.add_dimensions);
    // ImGui reports hovering for the item submitted last, so this test has to stay directly behind
    // the checkbox it explains.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Dimension the offset distance, so it can be edited later (lines)");
}

// Shared by the fillet and chamfer rows: edits the length in place and returns true only in the
// frame its button is clicked. Unlike the offset row, Enter in the field does not apply here.
bool length_row(UiContext& ctx, std::string_view caption, double& value_mm, UnitSystem unit, std::string_view apply) {
    const std::uint64_t mark = ctx.field_refusals().mark();
    unit_field(ctx, caption, value_mm, length_options(unit));
    ImGui::SameLine();
    return pane_build_button(ctx, apply, mark).clicked;
}

// A transform row's field: its label, then the typed drag field it names.
Response transform_field(UiContext& ctx, std::string_view caption, double& value, const NumberFieldOptions& options) {
    return labelled_typed_field(ctx, caption, value, options);
}

// Transform offsets and centres are plain millimetre fields, without a unit suffix, whatever the
// display unit: the numbers match the sketch's own coordinates. A value beyond the widest length
// the program builds is refused: entities moved that far no longer solve.
void transform_length(UiContext& ctx, std::string_view caption, double& value_mm) {
    // The bounds are symmetric because an offset or a centre coordinate may be negative.
    transform_field(ctx, caption, value_mm,
                    NumberFieldOptions{.quantity = TypedQuantity::Length,
                                       .lo = -kLengthLimitMm,
                                       .hi = kLengthLimitMm,
                                       .outside = OutOfRange::Refuse,
                                       .width = 120.0f,
                                       .drag_speed = 0.25f});
}

// Both coordinates are edited in place; Rotate and Scale share this row for their fixed point.
void centre_row(UiContext& ctx, double& cx, double& cy) {
    transform_length(ctx, "Center X", cx);
    ImGui::SameLine();
    transform_length(ctx, "Center Y", cy);
}

}  // namespace

// The returned views point at string literals, which live as long as the program, so the text can
// be kept across frames. An empty result is also how show_sketch_tool_panels learns that a tool
// has no modify panel.
std::optional<ModifyToolText> modify_tool_text(SketchTool tool) {
    switch (tool) {
        case SketchTool::Offset:
            return ModifyToolText{"Offset Entities",
                                  "Click entities to select a chain, then Apply, or drag the selected chain to preview "
                                  "it and release to create."};
        case SketchTool::Mirror:
            return ModifyToolText{"Mirror Entities",
                                  "Select entities plus one construction line as the axis, then Mirror."};
        case SketchTool::Fillet:
            return ModifyToolText{"Sketch Fillet",
                                  "Click a corner, or the two lines that meet there, then Apply Fillet."};
        case SketchTool::Chamfer:
            return ModifyToolText{"Sketch Chamfer",
                                  "Click a corner, or the two lines that meet there, then Apply Chamfer."};
        default: return std::nullopt;
    }
}

void modify_panel_body(UiContext& ctx, ModifyPanelRequest& q) {
    // Each apply flag is written only when its row is drawn, so all are lowered first. Without
    // this, a request reused for another frame could repeat an operation whose row is no longer
    // shown.
    q.apply_offset = q.apply_fillet = q.apply_chamfer = q.apply_mirror = q.clear_selection = false;
    // An item without height that keeps the content at least 320 wide, whatever the length of the
    // hint or the rows shown.
    ImGui::Dummy({320.0f, 0.0f});
    label(ctx, q.text.title, kHeadingStyle);
    label(ctx, q.text.hint);
    if (q.show_offset) offset_row(ctx, q);
    if (q.show_fillet) q.apply_fillet = length_row(ctx, "Fillet radius", q.fillet_radius, q.unit, "Apply Fillet");
    if (q.show_chamfer)
        q.apply_chamfer = length_row(ctx, "Chamfer distance", q.chamfer_distance, q.unit, "Apply Chamfer");
    // The prompt and its Clear selection button come together; without a status neither is drawn
    // and clear_selection stays false.
    if (q.status) {
        status_label(ctx, *q.status, q.dark ? Color32::opaque(230, 194, 122) : Color32::opaque(122, 80, 0));
        q.clear_selection = small_button(ctx, "Clear selection").clicked;
    }
    if (q.show_mirror) q.apply_mirror = button(ctx, "Mirror").clicked;
}

void transform_panel_body(UiContext& ctx, TransformPanelRequest& q) {
    q.apply = q.cancel = false;
    label(ctx, q.copy ? "Copy entities" : "Transform entities");
    // One mark ahead of all the rows lets the single Apply button answer for every field of the
    // transform, whichever kind is drawn.
    const std::uint64_t mark = ctx.field_refusals().mark();
    // The visitor takes the alternative by reference, so the fields write straight into the
    // caller's parameters and an edit is there before Apply is pressed.
    std::visit(
        [&](auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, sketch::transform::Move>) {
                transform_length(ctx, "Delta X", t.dx);
                ImGui::SameLine();
                transform_length(ctx, "Delta Y", t.dy);
            } else if constexpr (std::is_same_v<T, sketch::transform::Rotate>) {
                centre_row(ctx, t.cx, t.cy);
                // Up to a full turn either way; a turn of more is the same turn.
                double degrees = t.angle * kDegreesPerRadian;
                // The angle is converted back only after an edit. Writing it every frame would
                // pass the stored radians through degrees and back again, and rounding could shift
                // a value nobody touched.
                if (transform_field(ctx, "Angle", degrees,
                                    NumberFieldOptions{.quantity = TypedQuantity::Angle,
                                                       .lo = -360.0,
                                                       .hi = 360.0,
                                                       .outside = OutOfRange::Refuse,
                                                       .width = 120.0f,
                                                       .drag_speed = 1.0f})
                        .changed)
                    t.angle = degrees * kRadiansPerDegree;
            } else {
                // A new kind of transform added to the variant stops the build here instead of
                // being drawn with the rows of Scale.
                static_assert(std::is_same_v<T, sketch::transform::Scale>, "every transform kind has its rows");
                centre_row(ctx, t.cx, t.cy);
                // Held at its least, and said so: a factor of 0 or below would collapse the entities.
                transform_field(ctx, "Scale factor", t.factor,
                                NumberFieldOptions{.quantity = TypedQuantity::Ratio,
                                                   .lo = 0.000001,
                                                   .hi = std::numeric_limits<double>::infinity(),
                                                   .outside = OutOfRange::Clamp,
                                                   .width = 120.0f,
                                                   .drag_speed = 0.05f});
            }
        },
        q.parameters);
    // Apply is a build button tied to the mark, so a refused field holds it back. Cancel is a
    // plain button and stays usable in that state.
    q.apply = pane_build_button(ctx, "Apply", mark).clicked;
    ImGui::SameLine();
    q.cancel = button(ctx, "Cancel").clicked;
    label(ctx, q.instruction);
    label(ctx, "Preview only until Apply; Escape cancels");
}

// Keep this list in step with the cases of option_panel_body: show_sketch_tool_panels asks here
// first, so a tool missing from the list never reaches its rows.
bool has_option_panel(SketchTool tool) {
    return tool == SketchTool::Slot || tool == SketchTool::Polygon || tool == SketchTool::Trim ||
           tool == SketchTool::Extend;
}

std::optional<std::string> option_panel_body(UiContext& ctx, SketchTool tool, UnitSystem unit, double& slot_width,
                                             std::int32_t& polygon_sides) {
    const std::uint64_t mark = ctx.field_refusals().mark();
    // Called after the field has been drawn, so that a refusal from this frame is found. Only the
    // first one since the mark is reported, as the field's name, a colon and the reason.
    auto refusal = [&]() -> std::optional<std::string> {
        const FieldRefusal* held = ctx.field_refusals().first_since(mark);
        if (!held) return std::nullopt;
        return fmt::format("{}: {}", held->name, held->reason);
    };
    switch (tool) {
        case SketchTool::Slot:
            unit_field(ctx, "Slot width", slot_width, length_options(unit));
            label(ctx, "Click first arc center, then the second.");
            return refusal();
        case SketchTool::Polygon: {
            // Held within 3 to 64, and a count typed beyond that says what it became.
            double sides = std::clamp(polygon_sides, 3, 64);
            // The number field edits a double, so the count passes through a local value and
            // returns through the cast only when the field reports a change.
            if (labelled_typed_field(ctx, "Polygon sides", sides,
                                     NumberFieldOptions{.quantity = TypedQuantity::Count,
                                                        .lo = 3.0,
                                                        .hi = 64.0,
                                                        .outside = OutOfRange::Clamp,
                                                        .width = 120.0f,
                                                        .drag_speed = 1.0f})
                    .changed)
                polygon_sides = static_cast<std::int32_t>(sides);
            label(ctx, "Click center, then a vertex (radius).");
            return refusal();
        }
        // Trim and Extend have no field, so there is nothing that could be refused and the result
        // is empty.
        case SketchTool::Trim: label(ctx, "Click a segment span to trim it away."); return std::nullopt;
        case SketchTool::Extend: label(ctx, "Hover the end of a line or arc, click to extend it."); return std::nullopt;
        default: return std::nullopt;
    }
}

// Screen y grows downwards, so the distance is taken off the lower edge: with the bottom at 800,
// 120 above it gives y = 680.
Pos2 tool_panel_anchor(const Rect& view, float above_bottom) { return {view.min.x + 8.0f, view.max.y - above_bottom}; }

void show_sketch_tool_panels(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& id) {
    SketchModeState& m = sketch_mode(context);
    // Cleared before any early return, so a refusal from Slot or Polygon does not outlive the
    // switch to a tool without that field.
    m.option_refusal.reset();
    if (has_option_panel(sketch_mode(context.session).active_tool)) {
        show_floating_overlay(ctx, {"##sketch_option_panel", tool_panel_anchor(view, 120.0f), {0.0f, 1.0f}},
                              OverlayFrame::Popup, [&](UiContext& c) {
                                  m.option_refusal =
                                      option_panel_body(c, sketch_mode(context.session).active_tool,
                                                        context.session.part.units, m.slot_width, m.polygon_sides);
                              });
        // A tool has either option rows or a modify panel; after the option rows nothing below
        // applies.
        return;
    }
    const std::optional<ModifyToolText> text = modify_tool_text(sketch_mode(context.session).active_tool);
    const sketch::Sketch* sketch = find_part_sketch(context, id);
    if (!text || !sketch) return;
    const ModifySelection facts = modify_selection(*sketch, m.sketch_selection);
    const SketchTool tool = sketch_mode(context.session).active_tool;
    // The initialisers follow the member order of the request. The distances and the dimension
    // switch bind to the mode state by reference, so an edit in the panel persists although the
    // request itself lives for one frame.
    ModifyPanelRequest q{*text,           context.session.part.units, m.offset_distance, m.offset_add_dimensions,
                         m.fillet_radius, m.chamfer_distance};
    // Any selected entity brings up the offset row, but applying further down also needs a chain
    // that can be offset. Fillet and Chamfer need a resolved corner before their length row
    // appears; until then the hint tells what to pick.
    q.show_offset = tool == SketchTool::Offset && !facts.entities.empty();
    q.show_fillet = tool == SketchTool::Fillet && facts.corner;
    q.show_chamfer = tool == SketchTool::Chamfer && facts.corner;
    q.show_mirror = tool == SketchTool::Mirror && mirror_enabled(facts);
    if (tool == SketchTool::Fillet || tool == SketchTool::Chamfer) q.status = facts.hint;
    q.dark = context.theme == ThemeMode::dark;
    show_floating_overlay(ctx, {"##sketch_modify_panel", tool_panel_anchor(view, 8.0f), {0.0f, 1.0f}},
                          OverlayFrame::Popup, [&](UiContext& c) { modify_panel_body(c, q); });
    // The flags are handled only after the overlay is finished, so the selection and the sketch do
    // not change while the panel is being drawn from them.
    if (q.clear_selection) {
        m.sketch_selection.clear();
        deselect_sketch_items(context, id);
    }
    // The entity list is built from the sketch pointer before the edit starts. The operations
    // after it are given the id and not the pointer, which an edit might leave out of date.
    if (q.apply_offset && !facts.offset_chain.empty())
        apply_offset(context, id, offset_entity_list(*sketch, m.sketch_selection));
    if (q.apply_fillet) apply_fillet(context, id);
    if (q.apply_chamfer) apply_chamfer(context, id);
    if (q.apply_mirror) apply_mirror(context, id);
}

}  // namespace cad::ui
