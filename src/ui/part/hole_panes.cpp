/*
 * Draws the small rows from which the hole pages are built, immediate-mode style: a function
 * receives a value or a reference, draws its widgets into the current layout, and hands back an
 * edit through the reference, a flag or a return value. Nothing is kept between frames, so the
 * caller owns the data and decides what a change leads to. Larger rows are built from smaller
 * ones: the optional depth row runs the through-or-blind choice first and then, if a depth is
 * present, the length row. Text doubles as widget identity in several rows, so repeated labels
 * need an ID scope around them.
 */
#include "ui/part/hole_panes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "cad_core/vec_checks.h"
#include "features/hole_sizes.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_rows.h"
#include "ui/part/hole_lists.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr std::array<std::string_view, 5> kHoleTypeLabels{"Hole", "Counterbore", "Countersink", "Tapped", "Slot"};

ImU32 im_color(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

}  // namespace

// ---- hole type row

std::optional<std::uint8_t> hole_type_row(UiContext& ctx, std::uint8_t current) {
    // Picking the type already shown counts as no pick, so a caller can treat a returned index as
    // a real change: with current 2, a click on index 2 gives none and a click on 3 gives 3.
    const auto clicked = selectable_choice_row(ctx, "hole-type-row", kHoleTypeLabels, current);
    if (!clicked || *clicked == current) return std::nullopt;
    return static_cast<std::uint8_t>(*clicked);
}

// ---- step tabs

HoleTabPalette hole_tab_palette(bool dark) {
    using C = Color32;
    // The colours are matched to the struct by position: active fill, active text, inactive text,
    // accent, hover fill. Reordering the fields of HoleTabPalette would silently swap colours
    // here.
    if (dark)
        return {C::opaque(0x20, 0x27, 0x33), C::opaque(0xe6, 0xe9, 0xee), C::opaque(0x93, 0x9c, 0xab),
                C::opaque(0xa9, 0x8b, 0xff), C::opaque(0x2a, 0x2a, 0x3e)};
    return {C::opaque(0xff, 0xff, 0xff), C::opaque(0x11, 0x14, 0x19), C::opaque(0x55, 0x5e, 0x6b),
            C::opaque(0x5b, 0x1f, 0xd1), C::opaque(0xeb, 0xea, 0xf5)};
}

HoleTabLook hole_tab_look(bool active, bool hovered, const HoleTabPalette& palette) {
    // Active is tested first, so a tab that is both active and hovered keeps the active fill and
    // never takes the hover fill.
    if (active) return {palette.active_fill, palette.accent, palette.active_text};
    return {hovered ? std::optional(palette.hover_fill) : std::nullopt, std::nullopt, palette.inactive_text};
}

void hole_wizard_steps(UiContext& ctx, bool& positions_step, const HoleTabPalette& palette) {
    static constexpr std::array<std::string_view, 2> kTabs{"1  Type", "2  Positions"};
    ImGui::PushID("hole-wizard-steps");
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, 0);
        const std::string text(kTabs[i]);
        const bool tab_is_positions = i == 1;
        // The invisible button supplies only the hit area and the item rectangle; the visible tab
        // is painted over that rectangle further down.
        bool pressed = ImGui::InvisibleButton(text.c_str(), ImVec2(kHoleTabWidth, kHoleTabHeight));
        Response r = last_item_response(ctx, true);
        // A click requested through the accessibility tree is merged with the mouse press, so both
        // take the same path to the step change.
        pressed = pressed || ctx.access().take_request(r.id, AccessAction::Click);
        if (pressed) positions_step = tab_is_positions;
        // Worked out after the press is applied, so the tab just clicked is described and painted
        // as active in the same frame.
        const bool active = positions_step == tab_is_positions;
        describe_widget(ctx, r, [&] { return *describe_hole_wizard_step(tab_is_positions ? 1 : 0, active); });
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr)
            n->add_action(AccessAction::Click);
        // Only the painting is skipped for a clipped tab. Clicks and the accessibility description
        // are handled above, so they still work when the tab is scrolled out of view.
        if (!ImGui::IsItemVisible()) continue;
        const HoleTabLook look = hole_tab_look(active, r.hovered, palette);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImVec2 lo = ImGui::GetItemRectMin();
        const ImVec2 hi = ImGui::GetItemRectMax();
        if (look.fill) draw->AddRectFilled(lo, hi, im_color(*look.fill));
        if (look.bar) draw->AddRectFilled(ImVec2(lo.x, hi.y - 2), hi, im_color(*look.bar));
        constexpr float kTextSize = 12.5f;
        ImFont* font = ImGui::GetFont();
        const ImVec2 extent = font->CalcTextSizeA(kTextSize, 10000, 0, text.c_str());
        // Centres the text on both axes: a 40 point wide text in a tab from x = 0 to x = 92 starts
        // at (0 + 92 - 40) / 2 = 26.
        draw->AddText(font, kTextSize, ImVec2((lo.x + hi.x - extent.x) / 2, (lo.y + hi.y - extent.y) / 2),
                      im_color(look.text), text.c_str());
    }
    ImGui::PopID();
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::Separator();
}

// ---- standard rows

void hole_standard_fields(UiContext& ctx, HoleStandardFields& f) {
    // This numbering differs from the index used by hole_type_row, where "Tapped" is 3; passing a
    // row index here would hide the thread series.
    const bool tapped = f.hole_kind == 4;
    bool reported = false;  // the caller compares the fields itself
    label(ctx, "Standard");
    ImGui::PushID("hole-standard-family");
    if (combo_begin(ctx, "Hole standard", hole_standard_name(f.family))) {
        hole_standard_list(ctx, f.family, tapped, reported);
        combo_end();
    }
    ImGui::PopID();

    // Each family has its own size index, and the combo edits only the one chosen here. The choice
    // follows the standard list so that a family picked this frame already shows its own sizes.
    std::uint8_t* size = &f.metric_size;
    if (f.family == HoleStandard::AnsiInch) size = &f.inch_size;
    if (f.family == HoleStandard::AnsiNpt) size = &f.pipe_size;
    const auto names = hole_size_names(f.family);
    // The clamp affects the shown text only: index 20 in a list of 12 names displays the entry at
    // 11 while the stored index stays 20. The list must not be empty, since size() - 1 would wrap
    // around.
    const std::string_view shown = f.custom ? "Custom" : names[std::min<std::size_t>(*size, names.size() - 1)];
    ImGui::PushID("hole-standard-size");
    if (combo_begin(ctx, "Hole size", shown)) {
        bool picked = false;
        hole_size_list(ctx, f.family, *size, picked);
        // Accumulates instead of assigning, so a frame without a pick does not clear a flag that
        // was already set.
        f.size_picked = f.size_picked || picked;
        combo_end();
    }
    ImGui::PopID();

    if (f.family != HoleStandard::AnsiNpt) {
        ImGui::PushID("hole-standard-fit");
        if (combo_begin(ctx, "Hole fit", fit_name(f.fit))) {
            hole_fit_list(ctx, f.fit, reported);
            combo_end();
        }
        ImGui::PopID();
    }
    if (tapped && f.family != HoleStandard::AnsiNpt) {
        ImGui::PushID("hole-thread-series");
        if (combo_begin(ctx, "Thread series", thread_series_word(f.family, f.fine))) {
            thread_series_list(ctx, f.family, metric_size_has_fine(f.metric_size), inch_size_has_unc(f.inch_size),
                               f.fine, reported);
            combo_end();
        }
        ImGui::PopID();
    }
}

// ---- recess and short choices

void hole_recess_choice(UiContext& ctx, double cb_diameter, double cb_depth, double cs_diameter, double cs_angle,
                        HoleRecess& recess) {
    static constexpr std::array<std::string_view, 3> kKinds{"None", "Counterbore", "Countersink"};
    const std::array<HoleRecess, 3> offered{hole_recess::None{}, hole_recess::Counterbore{cb_diameter, cb_depth},
                                            hole_recess::Countersink{cs_diameter, cs_angle}};
    // Equality covers the dimensions as well as the kind. If the recess is a 10 x 5 counterbore
    // and the page's values say 12 x 5, no button is selected, and clicking "Counterbore" replaces
    // it with 12 x 5.
    std::optional<std::size_t> current;
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (recess == offered[i]) current = i;
    label(ctx, "Recess");
    if (auto clicked = selectable_choice_row(ctx, "hole-recess", kKinds, current)) recess = offered[*clicked];
}

void through_blind_choice(UiContext& ctx, std::string_view text, bool& through) {
    static constexpr std::array<std::string_view, 2> kChoices{"Through", "Blind"};
    // Plain text: the row's label also names the length field that may follow it.
    ImGui::AlignTextToFramePadding();
    // The end pointer is passed because a string_view need not be null-terminated.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::SameLine();
    if (auto clicked = selectable_choice_row(ctx, text, kChoices, through ? 0 : 1)) through = *clicked == 0;
}

void up_down_mid_choice(UiContext& ctx, bool& changed, std::uint8_t& direction) {
    static constexpr std::array<std::string_view, 3> kChoices{"Up", "Down", "Mid"};
    // Clicking the direction already set leaves `changed` alone, so the caller sees no edit.
    if (auto clicked = selectable_choice_row(ctx, "up-down-mid", kChoices, direction);
        clicked && *clicked != direction) {
        direction = static_cast<std::uint8_t>(*clicked);
        changed = true;
    }
}

void hole_positions_prompt(UiContext& ctx, AppState& app) {
    if (button(ctx, "Place Centers").clicked) {
        set_active_sketch_tool(SketchContext{app}, SketchTool::Point);
        app.status_text = "Hole positions: click to place centers";
    }
    ImGui::SameLine();
    if (button(ctx, "Smart Dimension").clicked) {
        set_active_sketch_tool(SketchContext{app}, SketchTool::Dimension);
        app.status_text = "Smart Dimension: select a center and the Origin, then place the dimension";
    }
}

// ---- lengths

bool length_field_row(UiContext& ctx, std::string_view text, double& length_mm, UnitSystem units, LengthRange range) {
    // Positive leaves the switch and shares the final return, which keeps a return on every path
    // through the function.
    switch (range) {
        case LengthRange::NonNegative: return pm_length_row(ctx, text, length_mm, units);
        case LengthRange::Signed: return pm_signed_length_row(ctx, text, length_mm, units);
        case LengthRange::Positive: break;
    }
    return pm_positive_length_row(ctx, text, length_mm, units);
}

bool optional_depth_row(UiContext& ctx, std::optional<double>& depth, bool zero_allowed, UnitSystem units,
                        std::string_view text) {
    bool changed = false;
    bool through = !depth.has_value();
    // The scope keeps two of these rows on one page apart, such as a thread depth and a drill
    // depth.
    ImGui::PushID(std::string(text).c_str());
    through_blind_choice(ctx, text, through);
    // The choice row edits a local copy, and a mismatch with the depth's presence reveals a flip.
    // Going to through discards the number: a 12 mm depth switched to "Through" and back to
    // "Blind" returns as 5 mm.
    if (through != !depth.has_value()) {
        if (through) depth.reset();
        else depth = 5.0;
        changed = true;
    }
    // Tested after the flip, so the length field appears or vanishes in the same frame as the
    // click.
    if (depth)
        changed |=
            length_field_row(ctx, text, *depth, units, zero_allowed ? LengthRange::NonNegative : LengthRange::Positive);
    ImGui::PopID();
    return changed;
}

bool radian_angle_field(UiContext& ctx, std::string_view id, std::string_view prefix, double& radians, double lo_deg,
                        double hi_deg) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Equal or reversed limits mean no limits: 1 and 179 clamp the angle, while 0 and 0 leave it
    // free.
    const bool bounded = lo_deg < hi_deg;
    double degrees = radians * kRadToDeg;
    // The prefix may carry trailing spaces for layout; the accessible name drops them, so "Angle "
    // is announced as "Angle".
    std::string name(prefix);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    label(ctx, prefix);
    ImGui::SameLine();
    // Typed in degrees, or with its unit ("0.5 rad"); a bounded angle beyond its range is brought
    // to the nearer end with a note saying so.
    const Response r = number_field(ctx, fmt::format("##{}", id), degrees,
                                    NumberFieldOptions{.quantity = TypedQuantity::Angle,
                                                       .lo = bounded ? lo_deg : -inf,
                                                       .hi = bounded ? hi_deg : inf,
                                                       .outside = OutOfRange::Clamp,
                                                       .name = name,
                                                       .drag_speed = 0.5f});
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = name;
    const bool edited = r.changed;
    // Without an edit the radians are left untouched. Converting to degrees and back can change
    // the last bits, which would otherwise make an idle field report changes.
    if (!edited) return false;
    const double stored = degrees * kDegToRad;
    if (stored == radians) return false;
    radians = stored;
    return true;
}

}  // namespace cad::ui
