/*
 * Draws the option rows of the sheet-metal feature pages and supplies the edge counts and wall
 * thickness they show. Each section edits the definition or parameters it is given in place and
 * returns whether something changed, leaving the commit to its caller. Small helpers for button
 * rows, combos and the default radius are shared between the flange, bend and jog sections. The
 * conversion section runs its selection boxes first, then reads the solid through SheetEdgeCache,
 * which repeats the geometry work only when its key changes, because these sections are drawn
 * every frame.
 */
#include "ui/part/sheet_metal_sections.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "cad_core/format.h"
#include "document/sheet_params.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/choice_lists.h"
#include "ui/kit/context.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/page_text.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_rows.h"
#include "ui/part/option_lists.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// Lengths closer than this count as equal when deciding whether the bend radius matches the
// thickness.
constexpr double kSameLengthMm = 1e-9;

// The label is only a view, so the text behind it must outlive the call to pick_row; the callers
// here use string literals.
struct PickChoice {
    std::string_view label;
    bool selected;
};

// A wrapped row of selectable buttons; the index clicked.
std::optional<std::size_t> pick_row(UiContext& ctx, std::span<const PickChoice> items) {
    std::optional<std::size_t> clicked;
    // The content edge is relative to the window, while item rectangles are in screen coordinates,
    // so the window's position is added before the two are compared.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string text(items[i].label);
        if (i > 0) {
            // Predicts where the next button would end: the last one's right edge, the spacing,
            // the text and padding on both sides. With 200 + 8 + 60 + 2 * 4 = 276 it stays on the
            // row if the limit is 300, and starts a new row if the limit is 270.
            const float next = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x +
                               ImGui::CalcTextSize(text.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
            if (next < right) ImGui::SameLine();
        }
        const Pos2 size{ImGui::CalcTextSize(text.c_str()).x, 0};
        if (selectable(ctx, items[i].label, items[i].selected, true, size).clicked) clicked = i;
    }
    return clicked;
}

// Maps a row of buttons onto a value. Clicking the choice already in force reports no change, so
// it causes no needless edit; a value missing from the choices highlights nothing and stays as it
// is until a click.
template <typename E, std::size_t N>
bool pick_value(UiContext& ctx, E& value, const std::array<std::pair<E, std::string_view>, N>& choices) {
    std::array<PickChoice, N> items{};
    for (std::size_t i = 0; i < N; ++i) items[i] = {choices[i].second, choices[i].first == value};
    const auto clicked = pick_row(ctx, items);
    if (!clicked || choices[*clicked].first == value) return false;
    value = choices[*clicked].first;
    return true;
}

bool checkbox_with_hover(UiContext& ctx, std::string_view text, bool& value, std::string_view hover) {
    const Response r = checkbox(ctx, text, value);
    widget_hover_text(ctx, r, std::string(hover));
    return r.changed;
}

// Reduces the relief setting to on or off. Any setting other than None shows as ticked and is kept
// until the box is clicked; ticking it again then gives FromSheet, not the earlier setting.
bool corner_relief_checkbox(UiContext& ctx, FlangeRelief& relief) {
    bool on = relief != FlangeRelief::None;
    if (!checkbox(ctx, "Corner relief", on).changed) return false;
    relief = on ? FlangeRelief::FromSheet : FlangeRelief::None;
    return true;
}

bool fixed_side_row(UiContext& ctx, JogFixedSide& side) {
    static constexpr std::array<std::pair<JogFixedSide, std::string_view>, 2> kSides{{
        {JogFixedSide::Left, "Left of the line"},
        {JogFixedSide::Right, "Right of the line"},
    }};
    return pick_value(ctx, side, kSides);
}

// Shows one combo whose entries are drawn by the given list function, which also writes the value
// and reports the change. The id keeps the widget distinct when its visible label is empty, so it
// must be unique within the page.
template <typename E>
bool combo_row(UiContext& ctx, std::string_view id, std::string_view label_text, std::string_view preview, E& value,
               bool (*list)(UiContext&, E&)) {
    bool changed = false;
    const std::string full = fmt::format("{}##{}", label_text, id);
    // The last argument leaves the "##" part out of the measurement, since it is not displayed. A
    // 150 wide box with spacing 4 and a 120 wide label needs 274, so in a page 260 wide the label
    // goes above.
    const float label_width = ImGui::CalcTextSize(full.c_str(), nullptr, true).x;
    const bool beside =
        ImGui::CalcItemWidth() + ImGui::GetStyle().ItemInnerSpacing.x + label_width <= ImGui::GetContentRegionAvail().x;
    bool open = false;
    if (beside) {
        open = combo_begin(ctx, full, preview);
    } else {
        // Too long to stand beside the box in a narrow page ("Dimension position" would run
        // off its edge): the label goes above and the box takes the row, still named by it.
        ImGui::TextUnformatted(label_text.data(), label_text.data() + label_text.size());
        ImGui::SetNextItemWidth(-FLT_MIN);
        Response r;
        open = combo_begin(ctx, fmt::format("##{}", id), preview, &r);
        // The box's own label is now just the hidden id, so the readable name is put on its
        // accessibility node, when that tree is being built.
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr)
            n->label = std::string(label_text);
    }
    if (open) {
        changed = list(ctx, value);
        combo_end();
    }
    return changed;
}

// The thickness of an Insert Bends is the walls': measured behind the fixed face once it is set.
bool sync_measured_thickness(const DocumentSession& session, const FeatureDef& definition, SheetParams& params,
                             std::size_t position, SheetEdgeCache& cache) {
    const auto* bends = std::get_if<InsertBends>(&definition);
    if (!bends || !geometry_ref_is_set(bends->fixed_face)) return false;
    const std::optional<double> measured = cache.wall_thickness(session, definition, params, position);
    // The tolerance grows with the wall but not below 1e-9: a 4 mm wall allows 4e-9, a 0.5 mm wall
    // 1e-9. Writing the test as "not greater" also makes a measurement that is not a number leave
    // the parameters alone.
    if (!measured || !(std::abs(*measured - params.thickness_mm) > 1e-9 * std::max(*measured, 1.0))) return false;
    const double before = params.thickness_mm;
    params.thickness_mm = *measured;
    // Runs after the new thickness is stored and is told the old one. On the next frame the
    // measurement matches, so the function reports no further change.
    sheet_params_follow_thickness(params, before);
    return true;
}

}  // namespace

namespace {

// The sheet's bends take a K-factor strictly between 0 and 1 (at 0 or 1 the neutral axis lies on
// a face and the base flange fails): the box refuses the ends and what lies beyond them, rather
// than bringing a value to an end the sheet then refuses.
std::optional<std::string> k_factor_refusal(double k_factor) {
    // A value that is not a number fails both comparisons and so is refused too.
    if (k_factor > 0 && k_factor < 1) return std::nullopt;
    return fmt::format("{} is not greater than 0 and less than 1", format_trimmed(k_factor, 6));
}

}  // namespace

// Change is found by comparing the number before and after the field, so a refused entry that
// leaves the value as it was reports nothing.
bool k_factor_row(UiContext& ctx, double& k_factor) {
    const double before = k_factor;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("K-factor");
    ImGui::SameLine();
    // A fraction of the thickness, typed as one or as a percentage ("44%"); a value that is not
    // strictly between 0 and 1, and text that does not read, are refused beside it (and the pane
    // it stands in builds nothing from it).
    const Response r = number_field(ctx, "##K-factor", k_factor,
                                    NumberFieldOptions{.quantity = TypedQuantity::Ratio,
                                                       .lo = 0.0,
                                                       .hi = 1.0,
                                                       .outside = OutOfRange::Refuse,
                                                       .name = "K-factor",
                                                       .drag_speed = 0.01f,
                                                       .shown = k_factor_text,
                                                       .refuse = k_factor_refusal});
    // The visible name is separate text and the field's own label is hidden, so the accessibility
    // node is given the name here.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = "K-factor";
    return k_factor != before;
}

bool relief_kind_row(UiContext& ctx, Relief& relief) {
    static constexpr std::array<std::pair<Relief, std::string_view>, 3> kKinds{{
        {Relief::Rect, "Rect"},
        {Relief::Obround, "Obround"},
        {Relief::Tear, "Tear"},
    }};
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Relief");
    ImGui::SameLine();
    return pick_value(ctx, relief, kKinds);
}

// Edits a sheet setup in place and compares it with a copy taken at the start, so the result
// covers values the section itself adjusts as well as typed ones. With thickness_editable off, the
// thickness is shown as plain text because it is measured from the walls.
bool sheet_metal_setup_section(UiContext& ctx, SheetParams& params, bool& relief_flag, UnitSystem units,
                               bool thickness_editable) {
    const SheetParams start = params;
    const bool start_flag = relief_flag;
    label(ctx, "Sheet Metal Setup", kHeadingStyle);

    if (thickness_editable) {
        const double before = params.thickness_mm;
        if (pm_positive_length_row(ctx, "Thickness", params.thickness_mm, units))
            sheet_params_follow_thickness(params, before);
    } else {
        const std::string shown =
            fmt::format("{}{}", format_length_in_unit_precise(params.thickness_mm, units), unit_suffix(units));
        labelled_value_row(ctx, "Thickness", shown);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "The walls' thickness, measured behind the fixed face");
    }

    pm_positive_length_row(ctx, "Bend radius", params.bend_radius_mm, units);
    // Judged by the values alone, so the note also shows when a radius was typed that happens to
    // equal the thickness.
    if (std::abs(params.bend_radius_mm - params.thickness_mm) <= kSameLengthMm)
        weak_text(ctx, "Bend radius follows thickness until you set a different radius.");

    k_factor_row(ctx, params.k_factor);

    ImGui::Separator();
    checkbox(ctx, "Automatic bend relief", relief_flag);
    relief_kind_row(ctx, params.relief);
    // While the flag is on, both sizes are overwritten every frame, after the thickness row:
    // changing 2 mm to 3 mm gives a 3 by 3 relief in the same frame. Clearing the flag leaves the
    // last sizes as the starting point for the two rows.
    if (relief_flag) {
        params.relief_width_mm = params.thickness_mm;
        params.relief_depth_mm = params.thickness_mm;
        weak_text(ctx, fmt::format("Relief width and depth follow thickness ({:.3f}{}).",
                                   mm_to_unit(params.thickness_mm, units), unit_suffix(units)));
    } else {
        pm_length_row(ctx, "Relief width", params.relief_width_mm, units);
        pm_length_row(ctx, "Relief depth", params.relief_depth_mm, units);
    }
    return params != start || relief_flag != start_flag;
}

// Offers only the positions the caller lists. If the current position is not among them no button
// is highlighted, and it stays until another is clicked.
bool flange_position_row(UiContext& ctx, EdgeFlangePosition& position, std::span<const EdgeFlangePosition> offered) {
    static constexpr std::array<std::string_view, 5> kNames{"Material inside", "Material outside", "Bend outside",
                                                            "Bend from virtual sharp", "Tangent to bend"};
    label(ctx, "Flange Position", kHeadingStyle);
    std::vector<PickChoice> items;
    items.reserve(offered.size());
    // The name is looked up by the enumerator's number, so kNames must keep the enumeration's
    // order and a new position needs a name here.
    for (EdgeFlangePosition p : offered) items.push_back({kNames[static_cast<std::size_t>(p)], p == position});
    const auto clicked = pick_row(ctx, items);
    if (!clicked || offered[*clicked] == position) return false;
    position = offered[*clicked];
    return true;
}

// An absent radius means "use the sheet's". Clearing the box copies the sheet's present radius, so
// the bend keeps its size at that moment: with 1.5 the feature holds its own 1.5, and a later
// sheet radius of 2 no longer affects it. Ticking the box discards the feature's radius.
bool default_radius_toggle(UiContext& ctx, std::optional<double>& radius_mm, double default_bend_radius_mm,
                           UnitSystem units) {
    bool use_default = !radius_mm.has_value();
    bool changed = false;
    if (checkbox_with_hover(ctx, "Use default radius", use_default,
                            "Bend with the sheet's radius from the Sheet-Metal parameters")) {
        if (use_default) radius_mm.reset();
        else radius_mm = default_bend_radius_mm;
        changed = true;
    }
    // Tested after the checkbox, so the row appears or disappears in the same frame as the click.
    if (radius_mm) changed = pm_length_row(ctx, "Bend radius", *radius_mm, units) || changed;
    return changed;
}

// Draws the edge flange's direction, position, radius and relief; any other kind of definition
// draws nothing and reports no change. The relief argument is only the starting type for a custom
// relief.
bool flange_relief_section(UiContext& ctx, FeatureDef& definition, double bend_radius_mm, Relief relief,
                           UnitSystem units) {
    auto* flange = std::get_if<EdgeFlange>(&definition);
    if (!flange) return false;
    bool changed = checkbox_with_hover(ctx, "Reverse direction", flange->options.reverse_direction,
                                       "Bend the flange toward the other face of the sheet");

    // A tangent flange needs a square bend; a part that already has one keeps seeing it.
    std::vector<EdgeFlangePosition> offered{EdgeFlangePosition::MaterialInside, EdgeFlangePosition::MaterialOutside,
                                            EdgeFlangePosition::BendOutside, EdgeFlangePosition::BendFromVirtualSharp};
    // The margin lets an angle that is 90 but for rounding count as square. At 89.5 degrees the
    // fifth position is left out, unless the flange already uses it.
    if (flange->angle_deg >= 89.999999 || flange->position == EdgeFlangePosition::TangentToBend)
        offered.push_back(EdgeFlangePosition::TangentToBend);
    // Here and in the sections below, the row stands before "changed" so that an earlier change
    // cannot skip drawing it.
    changed = flange_position_row(ctx, flange->position, offered) || changed;

    changed = default_radius_toggle(ctx, flange->options.radius_mm, bend_radius_mm, units) || changed;
    changed = corner_relief_checkbox(ctx, flange->relief) || changed;
    // With corner relief off the type rows are hidden, but a custom type already chosen stays in
    // the options and shows again when relief returns.
    if (flange->relief != FlangeRelief::None) {
        bool custom = flange->options.relief_type.has_value();
        if (checkbox(ctx, "Custom relief type", custom).changed) {
            // Starts from the type passed in, so ticking the box changes nothing visible until
            // another type is picked; clearing it returns to an absent type.
            if (custom) flange->options.relief_type = relief;
            else flange->options.relief_type.reset();
            changed = true;
        }
        if (flange->options.relief_type) {
            static constexpr std::array<std::pair<Relief, std::string_view>, 3> kTypes{{
                {Relief::Rect, "Rectangular"},
                {Relief::Obround, "Obround"},
                {Relief::Tear, "Tear"},
            }};
            changed = pick_value(ctx, *flange->options.relief_type, kTypes) || changed;
        }
    }
    return changed;
}

// Shares the position, radius and relief helpers with the edge flange, but offers three positions,
// without the virtual sharp and tangent ones.
bool miter_flange_options(UiContext& ctx, MiterFlange& definition, double bend_radius_mm, UnitSystem units) {
    static constexpr std::array<EdgeFlangePosition, 3> kOffered{
        EdgeFlangePosition::MaterialInside, EdgeFlangePosition::MaterialOutside, EdgeFlangePosition::BendOutside};
    bool changed = flange_position_row(ctx, definition.position, kOffered);
    changed = default_radius_toggle(ctx, definition.radius_mm, bend_radius_mm, units) || changed;
    changed = corner_relief_checkbox(ctx, definition.relief) || changed;
    return changed;
}

// Draws the bend's options in place. The fixed side can come from its buttons or from a click on
// the sheet; this section handles just the buttons. The angle row takes 0.1 to 180 degrees, so a
// flat, zero-degree bend cannot be entered.
bool sketched_bend_section(UiContext& ctx, SketchedBend& definition, std::string_view sketch_name,
                           double bend_radius_mm, UnitSystem units) {
    SketchedBendOptions& options = definition.options;
    name_row(ctx, "Bend-line sketch", sketch_name);
    label(ctx, "Fixed face", kHeadingStyle);
    bool changed = fixed_side_row(ctx, options.fixed_side);
    weak_text(ctx, "Or click the sheet on the side that stays fixed.");
    ImGui::Separator();
    changed = combo_row(ctx, "sketched_bend_position", "Bend position", bend_position_name(options.position),
                        options.position, &bend_position_list) ||
              changed;
    changed = pm_angle_row(ctx, "Bend angle", definition.angle_deg, 0.1, 180) || changed;
    changed = checkbox_with_hover(ctx, "Reverse direction", options.reverse_direction,
                                  "Bend away from the sketch plane's side of the sheet") ||
              changed;
    changed = default_radius_toggle(ctx, options.radius_mm, bend_radius_mm, units) || changed;
    changed = corner_relief_checkbox(ctx, definition.relief) || changed;
    weak_text(ctx, "The sketch must contain exactly one non-construction line across the sheet.");
    return changed;
}

// Differs from the sketched bend in having no radius or relief of its own and in limiting the
// angle to 0.1 to 90 degrees. The position list is the one the sketched bend uses.
bool sketched_jog_section(UiContext& ctx, SketchedJog& definition, std::string_view sketch_name, UnitSystem units) {
    name_row(ctx, "Jog line sketch", sketch_name);
    label(ctx, "Fixed side", kHeadingStyle);
    bool changed = fixed_side_row(ctx, definition.fixed_side);
    weak_text(ctx, "Or click the sheet on the side that stays fixed.");
    ImGui::Separator();
    label(ctx, "Jog Offset", kHeadingStyle);
    changed = pm_length_row(ctx, "Offset", definition.offset_mm, units) || changed;
    changed = combo_row(ctx, "jog_offset_measure", "Dimension position", offset_measure_name(definition.offset_measure),
                        definition.offset_measure, &jog_offset_measure_list) ||
              changed;
    changed = checkbox(ctx, "Reverse direction", definition.reverse_direction).changed || changed;
    changed = checkbox_with_hover(ctx, "Fix projected length", definition.fix_projected_length,
                                  "Keep the jogged panel's far end where it was; the flat blank grows by what the "
                                  "jog develops. Clear it to keep the flat length instead.") ||
              changed;
    ImGui::Separator();
    label(ctx, "Jog Position", kHeadingStyle);
    changed = combo_row(ctx, "jog_position", "Position", bend_position_name(definition.position), definition.position,
                        &bend_position_list) ||
              changed;
    changed = pm_angle_row(ctx, "Jog angle", definition.angle_deg, 0.1, 90) || changed;
    weak_text(ctx, "Bend radius and K-factor come from Sheet Metal parameters.");
    return changed;
}

// Names everything an answer is taken to depend on. The part is represented by its address, its
// feature count and the rebuild counters rather than by its contents, which keeps the comparison
// cheap; a change in the part shows up here only when one of those moves.
SheetEdgeCache::Key SheetEdgeCache::key_of(const DocumentSession& session, const FeatureDef& definition,
                                           const SheetParams& params, std::size_t position) {
    return Key{definition,
               params,
               position,
               &session.part,
               session.part.features.size(),
               session.rebuild_generations.requested,
               session.rebuild_generations.applied};
}

// A cache given its own services uses them; otherwise it falls back to the application's shared
// ones.
const FeatureCheckServices& SheetEdgeCache::services() const {
    return services_ ? *services_ : feature_check_services();
}

// Keeps one answer, so the returned reference shows different contents after a call with another
// key. Asking in turn about two definitions recomputes each time.
const SheetEdgeAnswer& SheetEdgeCache::answer(const DocumentSession& session, const FeatureDef& definition,
                                              const SheetParams& params, std::size_t position) {
    Key key = key_of(session, definition, params, position);
    if (key_ != key) {
        answer_ = sheet_edge_candidates(session.part, definition, params, position, services());
        // Stored after the answer, so the key never claims a result that was not finished.
        key_ = std::move(key);
    }
    return answer_;
}

// Has its own key beside the one for the edge answer, so each can be refreshed without discarding
// the other.
std::optional<double> SheetEdgeCache::wall_thickness(const DocumentSession& session, const FeatureDef& definition,
                                                     const SheetParams& params, std::size_t position) {
    Key key = key_of(session, definition, params, position);
    if (wall_key_ != key) {
        // Cleared first, so a missing service or a failed measurement leaves no thickness from an
        // earlier key. The key is stored in those cases too, which means a failure is remembered
        // and not retried every frame.
        wall_.reset();
        if (const auto& measure = services().preview_convert_to_sheet_metal) {
            if (auto measured = measure(session.part, position, definition, params)) wall_ = *measured;
        }
        wall_key_ = std::move(key);
    }
    return wall_;
}

// One instance for the whole program, created on first use, so pages that pass it on share its
// single stored answer.
SheetEdgeCache& sheet_edge_cache() {
    static SheetEdgeCache cache;
    return cache;
}

// Reads the same cached answer as the edge line, so asking for the message with the same inputs
// costs no second computation. Any answer other than a failure gives no message.
CheckMessage cached_sheet_conversion_message(const DocumentSession& session, const FeatureDef& definition,
                                             const SheetParams& params, std::size_t position, SheetEdgeCache& cache) {
    const auto* failure = std::get_if<SheetEdgeFailure>(&cache.answer(session, definition, params, position));
    if (!failure) return std::nullopt;
    return fmt::format("{}: {}", feature_def_label(definition), failure->message);
}

// The mode decides which kind of answer is expected: "rip" wants a plain number, any other mode
// wants bend and rip counts. One rip reads "Rips 1 edge"; 4 bends and 1 rip read "4 bends, 1 rip
// edge found". An answer of another kind, such as a failure, gives no text.
std::optional<std::string> bend_rip_text(const SheetEdgeAnswer& answer, std::string_view mode) {
    if (mode == "rip") {
        const auto* rips = std::get_if<std::size_t>(&answer);
        if (!rips) return std::nullopt;
        return fmt::format("Rips {} {}", *rips, *rips == 1 ? "edge" : "edges");
    }
    const auto* counts = std::get_if<SheetEdgeCounts>(&answer);
    if (!counts) return std::nullopt;
    return fmt::format("{} {}, {} {} found", counts->bend_edges, counts->bend_edges == 1 ? "bend" : "bends",
                       counts->rip_edges, counts->rip_edges == 1 ? "rip edge" : "rip edges");
}

void bend_rip_labels(UiContext& ctx, const SheetEdgeAnswer& answer, std::string_view mode) {
    if (auto text = bend_rip_text(answer, mode)) weak_text(ctx, *text);
}

// Chooses the page contents by the definition's kind. Converting and inserting bends need sheet
// parameters and draw nothing when they are null; a rip works without them. Any other kind reports
// no change.
bool convert_to_sheet_metal_section(UiContext& ctx, PartContext context, FeatureDef& definition, SheetParams* params,
                                    bool& relief_flag, std::size_t history_index, SheetEdgeCache& cache) {
    const UnitSystem units = context.session.part.units;
    const auto target = selection_box_target(context);
    // The boxes receive the definition's address, so a pick writes into the same object that the
    // rows below read in this frame.
    const BoxTarget boxes{&definition, target ? target->edited : std::nullopt};
    bool changed = false;
    const auto box = [&](SelectionBox which) {
        changed = selection_box_section(ctx, context, boxes, which) || changed;
    };
    // The edge line reads the definition after this frame's edits.
    const auto edge_line = [&](const SheetParams& used, std::string_view mode) {
        bend_rip_labels(ctx, cache.answer(context.session, definition, used, history_index), mode);
    };

    if (std::holds_alternative<ConvertToSheetMetal>(definition)) {
        if (!params) return false;
        box(SelectionBox::FixedFace);
        changed = sheet_metal_setup_section(ctx, *params, relief_flag, units, true) || changed;
        // The box may have replaced the alternative's value but never its kind.
        auto& convert = std::get<ConvertToSheetMetal>(definition);
        changed = checkbox_with_hover(ctx, "Reverse thickness", convert.reverse_thickness,
                                      "Put the sheet outside the solid's faces instead of inside them") ||
                  changed;
        ImGui::Separator();
        box(SelectionBox::BendEdges);
        edge_line(*params, "convert");
        changed = pm_length_row(ctx, "Rip gap", std::get<ConvertToSheetMetal>(definition).rip_gap_mm, units) || changed;
        weak_text(ctx, "Faces across the bend edges become flanges; edges where two flanges meet open into rips.");
        return changed;
    }
    if (std::holds_alternative<InsertBends>(definition)) {
        if (!params) return false;
        box(SelectionBox::FixedFace);
        // Must follow the fixed face box and precede the setup: a face picked in this frame is
        // then measured at once, and the read-only thickness and automatic relief show the result.
        // With 2 mm in the parameters and a 1.5 mm wall, the setup already displays 1.5.
        changed = sync_measured_thickness(context.session, definition, *params, history_index, cache) || changed;
        changed = sheet_metal_setup_section(ctx, *params, relief_flag, units, false) || changed;
        ImGui::Separator();
        box(SelectionBox::EdgesToRip);
        changed = pm_length_row(ctx, "Rip gap", std::get<InsertBends>(definition).rip_gap_mm, units) || changed;
        edge_line(*params, "insert");
        weak_text(ctx,
                  "Every sharp edge between walls becomes a bend; the Edges to Rip, and the edges of a Rip "
                  "feature before this one, open the corners.");
        return changed;
    }
    if (std::holds_alternative<Rip>(definition)) {
        box(SelectionBox::EdgesToRip);
        changed = pm_length_row(ctx, "Rip gap", std::get<Rip>(definition).gap_mm, units) || changed;
        // A rip carries no sheet parameters of its own, so the part's effective ones serve for the
        // edge count.
        edge_line(effective_sheet_params(context.session.part, std::nullopt), "rip");
        weak_text(ctx,
                  "Each edge opens into a gap this wide, halfway between its two walls, so Insert Bends can "
                  "unfold the part.");
        return changed;
    }
    return false;
}

}  // namespace cad::ui
