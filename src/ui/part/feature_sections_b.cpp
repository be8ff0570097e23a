/*
 * Draws the editing sections of a feature's page by visiting its definition and choosing a branch
 * by kind at compile time. Kinds named in the chain get their rows here, other kinds of the
 * Command page family are handed to their page object, and the rest get a plain notice. Rows write
 * directly into the definition, and one flag gathers whether something changed, which the caller
 * receives. Body names are looked up in the session's last rebuild, so they follow the model as
 * last built. Datum visibility goes through its own undo step and stays outside that flag.
 */
#include "ui/part/feature_sections_b.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include "cad_core/variant.h"
#include "cad_core/vec_checks.h"
#include "document/bodies.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "document/plane_summary.h"
#include "document/topology_labels.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/unit_field.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_summaries.h"
#include "ui/part/option_panes.h"
#include "ui/part/page_openers.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/pm_pattern_support.h"
#include "ui/part/reference_rows.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// Keeps the order of the ids and gives one name for each, duplicates included; an empty list gives
// an empty result.
std::vector<std::string> body_names(const DocumentSession& session, const std::vector<BodyId>& bodies) {
    std::vector<std::string> names;
    for (const BodyId& b : bodies) names.push_back(result_body_name(session.part, session.rebuild_result().bodies, b));
    return names;
}

// The chain is resolved at compile time, and its last branch asserts that only Offset is left.
// Adding a point source without a sentence of its own therefore stops the build instead of showing
// the offset text for it.
std::string point_source_line(const ReferencePointSource& source) {
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::decay_t<decltype(s)>;
            namespace rp = reference_point_source;
            if constexpr (std::is_same_v<T, rp::ArcCenter>) return "At an arc or circle centre.";
            else if constexpr (std::is_same_v<T, rp::FaceCenter>) return "At a face centroid.";
            else if constexpr (std::is_same_v<T, rp::Intersection>) return "At the intersection of two edges or axes.";
            else if constexpr (std::is_same_v<T, rp::Projection>) return "Projected orthogonally onto a face or plane.";
            else if constexpr (std::is_same_v<T, rp::AlongCurve>) return "Positioned along a curve.";
            else {
                static_assert(std::is_same_v<T, rp::Offset>, "every point source has its line");
                return "Offset in world XYZ from another point.";
            }
        },
        source);
}

}  // namespace

// The label is expected to bring its own trailing space, as in "Copies ", and id only has to be
// unique within the current scope. lo must not be negative, because the clamped result is
// converted back to an unsigned count.
bool whole_number_row(UiContext& ctx, std::string_view label_text, std::string_view id, std::uint32_t& value, int lo,
                      int hi) {
    label(ctx, label_text);
    ImGui::SameLine();
    // A stored count outside the row's range cannot be built; the row puts it back in range as it
    // shows it. A typed one is refused beside the row instead.
    const auto in_range = static_cast<std::uint32_t>(
        std::clamp(static_cast<std::int64_t>(value), static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi)));
    // The comparison has to come before value is overwritten. With the limits 2 and 200, a stored
    // 1 becomes 2 and a stored 4,000,000,000 becomes 200; the 64-bit clamp matters for the latter,
    // which does not fit a 32-bit int. Both count as a change, although the user typed nothing.
    const bool corrected = in_range != value;
    value = in_range;
    // "Instances " becomes "Instances". The test for empty stops the loop on a label made only of
    // spaces, where calling back() would be undefined.
    std::string name(label_text);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const Response r = count_text_field(ctx, fmt::format("##{}", id), value,
                                        NumberFieldOptions{.quantity = TypedQuantity::Count,
                                                           .lo = static_cast<double>(lo),
                                                           .hi = static_cast<double>(hi),
                                                           .outside = OutOfRange::Refuse,
                                                           .name = name,
                                                           .drag_speed = 0.25f});
    // Named by its label as read, without the space the label keeps before the field.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = name;
    // Reporting the correction lets the caller treat the repaired count like an edit; otherwise
    // the definition would differ from what was last built without the page knowing.
    return r.changed || corrected;
}

// The lower limit is 2, so a stored 0 or 1 is raised as soon as the row is shown, and that frame
// reports a change.
bool instances_row(UiContext& ctx, std::uint32_t& count) {
    return whole_number_row(ctx, "Instances ", "instances", count, 2, 200);
}

// Draws nothing at all when no target is set, so the page gains no empty line.
void body_target_note(UiContext& ctx, const std::optional<BodyId>& target) {
    if (target) weak_text(ctx, "Explicit body target is preserved across rebuilds and reopen.");
}

// Edits definition in place and returns true in a frame in which a row changed it. The visitor
// holds a reference into the variant, so a branch may alter the fields of d but must not assign
// another kind to definition while it runs.
bool feature_page_sections_b(UiContext& ctx, AppState& app, const FeatureId& feature, FeatureDef& definition) {
    const Document& part = app.active_session().part;
    const UnitSystem units = part.units;
    // Rows are collected with |=, which always evaluates its right side. A || with c on the left
    // would stop drawing the later rows once an earlier one had changed.
    bool c = false;
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, ImportedBody>) {
                label(ctx, "Imported STEP Body", kHeadingStyle);
                // This row reports through c, which it takes as an argument, unlike the rows that
                // return a bool. The path row below gets only a temporary string, so it cannot
                // alter the stored path.
                imported_label_row(ctx, d.label, c);
                imported_path_row(ctx, d.path.string());
                weak_text(ctx, "Re-read from disk on every rebuild.");
            } else if constexpr (std::is_same_v<T, Combine>) {
                label(ctx, "Combine", kHeadingStyle);
                // The buttons write straight into d.op and their call gives no result used here,
                // so a change is found by comparing with the value from before. Clicking the
                // current operation therefore does not count as an edit.
                const CombineOp before = d.op;
                ImGui::PushID("edit-combine-op");
                combine_operation_buttons(ctx, d.op);
                ImGui::PopID();
                c |= d.op != before;
                // Target and tools are shown by name only; in this section the operation is the
                // one thing that can be edited.
                name_row(ctx, "Target",
                         result_body_name(part, app.active_session().rebuild_result().bodies, d.target_body));
                combine_tools_row(ctx, body_names(app.active_session(), d.tool_bodies));
                weak_text(ctx,
                          "Tool bodies are consumed: their geometry merges into the target and they disappear "
                          "from the Bodies list.");
            } else if constexpr (std::is_same_v<T, SplitBody>) {
                label(ctx, "Split", kHeadingStyle);
                // The split branch never touches c: body and plane are only displayed, and a split
                // cannot be changed from here.
                name_row(ctx, "Body", result_body_name(part, app.active_session().rebuild_result().bodies, d.body));
                // A datum plane goes by its name; the others as the pane writes them.
                if (const auto* datum = std::get_if<plane_ref::Datum>(&d.plane.as_variant()))
                    name_row(ctx, "Plane",
                             feature_name_or_placeholder(part, datum->value, MissingItem::DeletedFeature));
                else split_plane_row(ctx, d.plane, units);
                weak_text(ctx, "The positive side keeps the body's identity; the other side becomes a new body.");
            } else if constexpr (std::is_same_v<T, OffsetSurface>) {
                label(ctx, "Offset Surface", kHeadingStyle);
                // The distance may be negative as well as positive, so the signed row is needed;
                // the plain length row would refuse a typed negative value.
                c |= pm_signed_length_row(ctx, "Signed distance", d.distance, units);
                weak_text(ctx, "The selected planar face is persistent across rebuilds.");
            } else if constexpr (std::is_same_v<T, TrimSurface>) {
                label(ctx, "Trim Surface", kHeadingStyle);
                // A read-only view is enough for naming the plane. The offset case below asks
                // d.plane itself for a mutable pointer instead, because its distance row has to
                // write into the definition.
                const PlaneRef::Variant& v = d.plane.as_variant();
                if (const auto* datum = std::get_if<plane_ref::Datum>(&v)) {
                    label(ctx, fmt::format("Tool plane: {}", feature_name_or_placeholder(part, datum->value,
                                                                                         MissingItem::DeletedFeature)));
                } else if (std::holds_alternative<plane_ref::Face>(v)) {
                    label(ctx, "Tool plane: (face)");
                } else if (auto* offset = std::get_if<plane_ref::Offset>(&d.plane)) {
                    // Only a base that is a datum is named, as in "Tool plane: Plane1 offset" for
                    // a datum called Plane1. Another kind of base gives the text without a name,
                    // but the distance stays editable in both cases.
                    const auto* base = std::get_if<plane_ref::Datum>(&offset->base->as_variant());
                    label(ctx, base ? fmt::format(
                                          "Tool plane: {} offset",
                                          feature_name_or_placeholder(part, base->value, MissingItem::DeletedFeature))
                                    : std::string("Tool plane: offset"));
                    c |= pm_signed_length_row(ctx, "Plane offset", offset->distance, units);
                } else {
                    label(ctx, fmt::format("Tool plane: {}", plane_definition_summary(d.plane)));
                }
                c |= checkbox(ctx, "Keep the plane-normal side", d.keep_positive).changed;
            } else if constexpr (std::is_same_v<T, MoveCopyBody>) {
                label(ctx, "Move/Copy Body", kHeadingStyle);
                label(ctx, fmt::format("{} selected body/bodies", d.bodies.size()));
                label(ctx, "Translation", kHeadingStyle);
                // The heading above already shows the words, so the row leaves its label out. The
                // text is still passed because it forms the field names and ids; with an empty
                // label the three vector rows here would collide.
                c |= pm_vector_row(ctx, "Translation", d.translation, units, true, false);
                label(ctx, "Rotation origin", kHeadingStyle);
                c |= pm_vector_row(ctx, "Rotation origin", d.rotation_origin, units, true, false);
                label(ctx, "Rotation axis", kHeadingStyle);
                // The axis is a direction and not a length, so no unit is given and its components
                // are shown as plain numbers, unconverted.
                c |= pm_vector_row(ctx, "Rotation axis", d.rotation_axis, std::nullopt, true, false);
                // Shown with "°" as every other angle field of the pages, not a " deg" of its own.
                c |= pm_angle_row(ctx, "Angle", d.angle_deg, -360.0, 360.0);
                if (whole_number_row(ctx, "Copies ", "copies", d.copies, 0, 100)) {
                    // One id is kept per copy and body. Going from 3 copies of 2 bodies to 2
                    // copies gives keep = 4, so the last two of six ids are dropped and the first
                    // four stay as they were. Raising the count adds no ids here. This also runs
                    // when the row has just corrected a stored count, for example from 250 to 100.
                    const std::size_t keep = static_cast<std::size_t>(d.copies) * d.bodies.size();
                    if (d.copy_body_ids.size() > keep) d.copy_body_ids.resize(keep);
                    c = true;
                }
                weak_text(ctx, "Copies repeat the complete translation and rotation transform.");
            } else if constexpr (std::is_same_v<T, DeleteKeepBody>) {
                // The heading reads the flag before the check box below can flip it, so after a
                // click it switches between the two titles one frame later.
                label(ctx, d.keep ? "Keep Body" : "Delete Body", kHeadingStyle);
                c |= checkbox(ctx, "Keep selected bodies; delete the rest", d.keep).changed;
                label(ctx, fmt::format("{} selected body/bodies", d.bodies.size()));
            } else if constexpr (std::is_same_v<T, Rib>) {
                label(ctx, "Rib", kHeadingStyle);
                c |= pm_length_row(ctx, "Thickness", d.thickness_mm, units);
                c |= pm_length_row(ctx, "Height", d.height_mm, units);
                c |= checkbox(ctx, "Flip direction", d.flip).changed;
            } else if constexpr (std::is_same_v<T, ReferencePoint>) {
                label(ctx, "Reference Point", kHeadingStyle);
                weak_text(ctx, point_source_line(d.source));
                // Only an offset point holds numbers that can be edited here; with another source
                // the page shows just its sentence and the visibility switch. The three components
                // are signed, since they may point either way along the world axes.
                if (auto* offset = std::get_if<reference_point_source::Offset>(&d.source)) {
                    c |= pm_signed_length_row(ctx, "Offset X", offset->offset[0], units);
                    c |= pm_signed_length_row(ctx, "Offset Y", offset->offset[1], units);
                    c |= pm_signed_length_row(ctx, "Offset Z", offset->offset[2], units);
                }
                // The toggle writes to the session and not to d, so it is not added to c; the same
                // holds for the coordinate system below.
                datum_visible_toggle(ctx, app.active_session(), feature);
            } else if constexpr (std::is_same_v<T, CoordinateSystem>) {
                label(ctx, "Coordinate System", kHeadingStyle);
                weak_text(ctx,
                          "Origin plus X and Y direction references; axes are rebuilt orthonormal and "
                          "right-handed.");
                // Visibility is the only thing that can be changed in this branch, so it leaves c
                // as it is.
                datum_visible_toggle(ctx, app.active_session(), feature);
            } else if constexpr (page_kind_of<T>().family == PageFamily::Command) {
                // The kind's page object draws its Edit Feature sections.
                KindPageFrame frame(definition, feature,
                                    history_position(app.active_session(), feature).value_or(part.features.size()));
                kind_page(KindTag<T>{}).sections(ctx, PartContext{app}, frame);
                // The page object only leaves its wish for a sketch in the frame, and the command
                // runs once the sections are drawn. frame.changed is likewise read after the call,
                // because sections is what may set it.
                if (frame.sketch_on_plane) new_sketch_on_feature_plane(SketchContext{app}, *frame.sketch_on_plane);
                c |= frame.changed;
            } else {
                // The kind's row of looks decides the rest: a kind of another page family has its
                // sections drawn by the feature page itself, and one without a page has no
                // editable parameters. A new kind is decided by its row, not by a list here.
                label(ctx, std::string(feature_def_label(definition)), kHeadingStyle);
                weak_text(ctx, "No editable parameters yet.");
            }
        },
        definition);
    return c;
}

}  // namespace cad::ui
