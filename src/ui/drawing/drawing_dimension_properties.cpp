/*
 * Draws the properties of the selected dimension and writes edits straight into its record in the
 * working copy. Each frame the block checks that the selection is still in range, measures the
 * dimension and runs the tolerance editor, which rebuilds its field values from the record and
 * stores them only after a change. A fit goes another way: the editor merely raises a flag, and
 * the block applies the typed designation once the editor has returned. The typed text lives in
 * the mode state together with the index it belongs to, so that it does not carry over to another
 * dimension. Results and failures become status text.
 */
#include "ui/drawing/drawing_dimension_properties.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_layout.h"
#include "drawing/iso_fits.h"
#include "ui/drawing/core/drawing_panel_texts.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_text_fields.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/kit/choice_lists.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Shared by the fallback of shown_precision and the checkbox's hover text, so that the field and
// the explanation name the same number.
constexpr int kDefaultDecimals = 2;

// The result is a view into the caller's text and is valid only as long as that text; a text of
// blanks alone gives an empty view.
std::string_view trim_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Does nothing while the access tree is inactive or when it has no node for `id`, so callers need
// no check of their own.
void name_last_node(UiContext& ctx, WidgetId id, std::string_view name) {
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(id) : nullptr) {
        n->label = std::string(name);
        n->has_label = true;
    }
}

// A row's caption; the widget after it carries the name, so assistive tools find one control.
void caption(std::string_view text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

}  // namespace

// ---- the tolerance editor

ToleranceKind tolerance_kind(const DimensionTolerance& tolerance) {
    // The cast relies on the variant listing its alternatives in the order of ToleranceKind's
    // numbers. Reordering either one alone would mislabel every tolerance.
    return static_cast<ToleranceKind>(tolerance.index());
}

// Fields the record has no value for keep the defaults of ToleranceWorking. A dimension without a
// tolerance that is switched to Symmetric therefore starts at 0.1, and one switched to Bilateral
// at 0.2 and -0.1.
ToleranceWorking tolerance_working(const Dimension& dimension, std::optional<double> measured) {
    ToleranceWorking w;
    w.kind = tolerance_kind(dimension.tolerance);
    if (const auto* s = std::get_if<dimension_tolerance::Symmetric>(&dimension.tolerance)) {
        w.symmetric = s->value;
    } else if (const auto* b = std::get_if<dimension_tolerance::Bilateral>(&dimension.tolerance)) {
        w.upper = b->upper;
        w.lower = b->lower;
    } else if (const auto* l = std::get_if<dimension_tolerance::Limit>(&dimension.tolerance)) {
        w.upper = l->upper;
        w.lower = l->lower;
    } else if (const auto* f = std::get_if<dimension_tolerance::Fit>(&dimension.tolerance)) {
        // The deviations are looked up for the displayed size. Without a measurement, a displayed
        // size or a valid designation, the default upper and lower values stay.
        const std::optional<double> shown = measured ? displayed_dimension_value(dimension, *measured) : std::nullopt;
        if (shown) {
            if (auto fit = iso_fit_deviations(f->designation, *shown)) {
                w.upper = fit->upper_mm;
                w.lower = fit->lower_mm;
            }
        }
    }
    return w;
}

std::string tolerance_kind_text(const DimensionTolerance& tolerance) {
    if (const auto* f = std::get_if<dimension_tolerance::Fit>(&tolerance)) return "ISO fit " + f->designation;
    switch (tolerance_kind(tolerance)) {
        case ToleranceKind::Symmetric: return "Symmetric";
        case ToleranceKind::Bilateral: return "Bilateral";
        case ToleranceKind::Limit: return "Limit";
        default: return "None";
    }
}

// Fit lands in the default branch and becomes None, because the working values carry no
// designation. Callers must not convert an untouched fit back, or it is lost.
DimensionTolerance tolerance_from_working(const ToleranceWorking& w) {
    switch (w.kind) {
        case ToleranceKind::Limit: return dimension_tolerance::Limit{w.upper, w.lower};
        case ToleranceKind::Bilateral: return dimension_tolerance::Bilateral{w.upper, w.lower};
        case ToleranceKind::Symmetric: return dimension_tolerance::Symmetric{w.symmetric};
        default: return dimension_tolerance::None{};
    }
}

// A precision of 0 has two meanings that `whole_number` tells apart: with the flag set it shows 0
// decimals, without it the default of 2. A precision of 3 shows 3 either way.
int shown_precision(const Dimension& dimension) {
    return dimension.whole_number || dimension.precision != 0 ? dimension.precision : kDefaultDecimals;
}

// Sets both fields together, because 0 decimals without the flag would read as the document
// default. A request for 9 is stored as 6, and one for -1 as 0 with the flag set.
void set_precision(Dimension& dimension, int decimals) {
    const int d = std::clamp(decimals, 0, 6);
    dimension.precision = static_cast<std::uint8_t>(d);
    dimension.whole_number = d == 0;
}

bool uses_document_precision(const Dimension& dimension) { return dimension.precision == 0 && !dimension.whole_number; }

void set_document_precision(Dimension& dimension, bool document_default) {
    if (document_default) {
        dimension.precision = 0;
        dimension.whole_number = false;
    } else {
        // Leaving the default writes the decimals shown so far into the record, so 2 becomes an
        // explicit 2. For a record that already has its own precision this changes nothing.
        set_precision(dimension, shown_precision(dimension));
    }
}

// Tells two obstacles apart: no measurement at all, and a measurement for which
// displayed_dimension_value gives no size.
std::string fit_info_line(const Dimension& dimension, std::optional<double> measured) {
    if (!measured) return "ISO fit needs a valid measured dimension";
    if (!displayed_dimension_value(dimension, *measured)) return "ISO fits apply to sizes, not to a radius or an angle";
    return fmt::format("Nominal {:.3f} mm; a fit prints each value's ISO deviations", *measured);
}

// Expects `apply` to be false on entry, since it is only ever raised here. `fit_text` is edited in
// place and not checked; that happens when the fit is applied.
void iso_fit_tolerance(UiContext& ctx, Dimension& dimension, std::optional<double> measured, std::size_t index,
                       std::string& fit_text, bool& apply) {
    ToleranceWorking w = tolerance_working(dimension, measured);
    // Remembered so that a choice in the list below can be told from the kind the record already
    // has.
    const ToleranceKind record_kind = w.kind;
    bool values_changed = false;

    caption("Tolerance");
    ImGui::SameLine();
    Response kind_box;
    if (combo_begin(ctx, fmt::format("##dimension-tolerance{}", index), tolerance_kind_text(dimension.tolerance),
                    &kind_box)) {
        // The list's values are the kinds' numbers; Fit is set elsewhere and shows nothing selected.
        std::int32_t kind = static_cast<std::int32_t>(w.kind);
        const auto kinds = tolerance_kind_choices();
        if (choice_list(ctx, kind, std::span<const Choice<std::int32_t>>(kinds)))
            w.kind = static_cast<ToleranceKind>(kind);
        combo_end();
    }
    name_last_node(ctx, kind_box.id, "Tolerance");

    // Tests the working kind, not the record's, so a kind chosen this frame shows its fields at
    // once. Switching from a fit to Limit fills them with the deviations tolerance_working found.
    if (w.kind == ToleranceKind::Symmetric) {
        values_changed = number_field(ctx, "Symmetric tolerance",
                                      {.value = &w.symmetric, .speed = 0.01f, .id = "##symmetric", .prefix = "± "})
                             .changed;
    } else if (w.kind == ToleranceKind::Bilateral || w.kind == ToleranceKind::Limit) {
        caption("Upper / lower");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(80.0f);
        const bool upper = number_field(ctx, "Upper", {.value = &w.upper, .speed = 0.01f, .id = "##upper"}).changed;
        ImGui::SameLine();
        ImGui::SetNextItemWidth(80.0f);
        const bool lower = number_field(ctx, "Lower", {.value = &w.lower, .speed = 0.01f, .id = "##lower"}).changed;
        values_changed = upper || lower;
    }
    // Written only on a change: storing the working values every frame would turn an ISO fit into
    // no tolerance as soon as it was shown.
    if (w.kind != record_kind || values_changed) dimension.tolerance = tolerance_from_working(w);

    // Precision: a whole number of decimals within 0 to 6.
    const int shown = shown_precision(dimension);
    double decimals = shown;
    caption("Precision");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(160.0f);
    const Response precision = number_field(ctx, "Precision",
                                            {.value = &decimals,
                                             .speed = 0.25f,
                                             .min = 0,
                                             .max = 6,
                                             .suffix = std::string(precision_suffix(shown != 0)),
                                             .id = "##precision",
                                             .number_format = "%.0f"});
    // The field edits a double, so the value is rounded first: 2.4 gives 2 and 2.6 gives 3. A drag
    // that still rounds to the shown number is ignored, which keeps a dimension on the document
    // default from becoming an explicit 2.
    const int picked = static_cast<int>(std::lround(decimals));
    if (precision.changed && picked != shown) set_precision(dimension, picked);
    ImGui::SameLine();
    // Read after the precision edit above, so the box is already unticked in the frame in which a
    // number is chosen.
    bool document_default = uses_document_precision(dimension);
    const Response check = checkbox(ctx, "Document default", document_default);
    widget_hover_text(
        ctx, check,
        fmt::format("Print at the drawing default of {} decimals, trailing zeros trimmed", kDefaultDecimals));
    if (check.changed) set_document_precision(dimension, document_default);

    caption("ISO 286 fit");
    ImGui::SameLine();
    const Response field = text_field(ctx, "##iso-fit", fit_text, "H7", 58.0f);
    name_last_node(ctx, field.id, "ISO 286 fit");
    ImGui::SameLine();
    if (button(ctx, "Apply fit").clicked) apply = true;

    // The push and the pop must stay paired around the label, or the dimmed colour would spill
    // over to later widgets.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    wrapped_label(ctx, fit_info_line(dimension, measured));
    ImGui::PopStyleColor();
}

// ---- the block

void sync_fit_designation(DrawingModeState& state, std::size_t selected) {
    // An empty target never equals an index, so the reset also happens after
    // forget_removed_dimension clears it. That matters when the next dimension moves down into the
    // same index: the number matches, but the dimension is another one.
    if (state.dimension_edit_target == selected) return;
    state.dimension_edit_target = selected;
    state.fit_designation = "H7";
}

// The index is checked again here, so the function can be called without the block. Success and
// failure both come back as text, and the caller cannot tell them apart by type.
std::string apply_fit_to_dimension(DrawingModeState& state, std::size_t index, std::string_view designation) {
    if (index >= state.working.dimensions.size()) return fmt::format("Dimension {} no longer exists", index + 1);
    auto fits = apply_iso_fit(state.working.dimensions[index], trim_blanks(designation), state.working.views);
    if (!fits) return fits.error();
    return applied_fit_text(*fits, index);
}

void drawing_dimension_block(UiContext& ctx, DrawingContext context) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    if (!dm.selected_dimension) return;
    const std::size_t shown_index = *dm.selected_dimension;
    label(ctx, fmt::format("Dimension {}", shown_index + 1), kHeadingStyle);
    if (shown_index >= dm.working.dimensions.size()) {
        // A selection left behind by an edit elsewhere.
        dm.selected_dimension.reset();
    } else {
        if (button_with_hover(ctx, "Delete dimension", true, "Delete the selected dimension (Delete key on the sheet)")
                .clicked) {
            // The dimension is the first thing delete_drawing_selection looks for, so no other
            // selected item is deleted from this button. Success empties the selection, and the
            // test below then skips the editor for this frame; after a failure the editor is still
            // drawn.
            auto deleted = delete_drawing_selection(dm);
            context.status_text = deleted ? *deleted : deleted.error();
        }
        if (dm.selected_dimension) {
            const std::size_t index = *dm.selected_dimension;
            sync_fit_designation(dm, index);
            // Edited as a copy and stored after the editor and the fit have run, so the text
            // survives to the next frame even when the fit is refused.
            std::string designation = dm.fit_designation;
            bool apply = false;
            if (index >= dm.working.dimensions.size()) {
                dm.selected_dimension.reset();
            } else {
                Dimension& dimension = dm.working.dimensions[index];
                // A failed measurement is not an error here: the editor still runs without a size,
                // and the line under the fit row says what is needed.
                auto value = dimension_value(dm.working.views, dimension);
                const std::optional<double> measured = value ? std::optional<double>(*value) : std::nullopt;
                if (section_header(ctx, fmt::format("Dimension {} properties", index + 1), false))
                    iso_fit_tolerance(ctx, dimension, measured, index, designation, apply);
                std::optional<std::string> report;
                // Runs after the editor, so a fit applied in this frame works on a record that
                // already has the frame's other edits. With the section closed the editor does not
                // run and `apply` stays false.
                if (apply) report = apply_fit_to_dimension(dm, index, designation);
                dm.fit_designation = designation;
                if (report) context.status_text = *report;
            }
        }
    }
    ImGui::Dummy(ImVec2(0, 6));
}

}  // namespace cad::ui
