/*
 * Draws three groups of view settings: the break line's gap and style, the detail view's scale and
 * radius, and the section view's plane, offset, flip, hatch and label. Each function copies the
 * caller's values, lets the widgets edit the copies, and writes them back and returns true only
 * when the group is enabled and something changed. The helpers above them put a caption before
 * each field, pass the disabled state to the accessibility tree and keep the toolkit's id and
 * disabled stacks balanced.
 */
#include "ui/drawing/drawing_view_edit_options.h"

#include <imgui.h>

#include <array>
#include <utility>

#include "drawing/section_cut_text.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// The order here is the order in the combo, and the first entry also supplies the label for a
// style not in the table.
constexpr std::array<std::pair<BreakStyle, std::string_view>, 2> kBreakStyles{{
    {BreakStyle::Straight, "Straight"},
    {BreakStyle::Zigzag, "Zigzag"},
}};

// Indexed by the stored plane number, which is also cast to SectionAxis below, so this order has
// to match that enum's.
constexpr std::array<std::string_view, 3> kPlanes{"XY", "YZ", "ZX"};

// A row's caption; the field after it carries the name, so assistive tools find one control.
void caption(std::string_view text) {
    // Aligns the text with the framed field that follows. SameLine leaves the cursor on this row,
    // so the caller must draw that field next.
    ImGui::AlignTextToFramePadding();
    // The end pointer is passed because a string_view need not end in a null character.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::SameLine();
}

// A group drawn greyed reports its fields as disabled too; the toolkit alone would only grey them.
void mark_disabled(UiContext& ctx, const Response& r, bool enabled) {
    // Looks the node up by the field's id, so it has to be called after the field is drawn. It
    // does nothing when accessibility is inactive.
    if (enabled || !ctx.access().active()) return;
    if (AccessNode* n = ctx.access().find(r.id)) n->disabled = true;
}

Response named_number_field(UiContext& ctx, std::string_view name, const NumberField& field, bool enabled) {
    caption(name);
    const Response r = number_field(ctx, name, field);
    mark_disabled(ctx, r, enabled);
    return r;
}

// The group's own identity, drawn greyed while it is disabled. The groups edit local copies and
// write them back only while enabled, so no request of an assistive client changes a greyed one.
class GroupScope {
public:
    // The pushed id keeps short field ids such as "##gap" apart from equal ones in other groups.
    // The object must live until the group's last widget is drawn, so it is declared first in each
    // function.
    explicit GroupScope(const char* id, bool enabled) {
        ImGui::PushID(id);
        ImGui::BeginDisabled(!enabled);
    }
    ~GroupScope() {
        // Undoes the constructor's two calls in reverse order, on every return path.
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    // A copy would run the destructor a second time and unbalance both toolkit stacks.
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;
};

}  // namespace

std::string_view break_style_label(BreakStyle style) {
    for (const auto& [value, text] : kBreakStyles)
        if (value == style) return text;
    return kBreakStyles.front().second;
}

// An out-of-range number falls back to the first plane, so 7 reads "XY".
std::string_view section_plane_label(std::uint8_t plane) { return kPlanes[plane < kPlanes.size() ? plane : 0]; }

// True in a frame where the gap or style differs from what the caller passed in; both are then
// written together.
bool break_line_style(UiContext& ctx, double& gap, BreakStyle& style, bool enabled) {
    const GroupScope group("break_line_style", enabled);
    double edited_gap = gap;
    BreakStyle edited_style = style;
    named_number_field(ctx, "Gap",
                       {.value = &edited_gap, .speed = 0.1f, .min = 0.01, .max = 1000, .suffix = " mm", .id = "##gap"},
                       enabled);
    if (labelled_combo_begin(ctx, "Break line style", "broken_view_edit_style", break_style_label(edited_style),
                             enabled)) {
        for (const auto& [value, text] : kBreakStyles)
            if (selectable(ctx, text, edited_style == value).clicked) edited_style = value;
        // Belongs inside the branch: the combo is closed only when it was opened.
        combo_end();
    }
    if (!enabled || (edited_gap == gap && edited_style == style)) return false;
    gap = edited_gap;
    style = edited_style;
    return true;
}

// Works like break_line_style. The scale is relative to the parent view, so 2 means twice the
// parent's size.
bool detail_view_options(UiContext& ctx, double& scale, double& radius, bool enabled) {
    const GroupScope group("detail_view_options", enabled);
    double edited_scale = scale;
    double edited_radius = radius;
    named_number_field(
        ctx, "Scale",
        {.value = &edited_scale, .speed = 0.05f, .min = 0.01, .max = 1000, .suffix = "x parent", .id = "##scale"},
        enabled);
    named_number_field(
        ctx, "Circle radius",
        {.value = &edited_radius, .speed = 0.1f, .min = 0.01, .max = 100000, .suffix = " mm", .id = "##radius"},
        enabled);
    if (!enabled || (edited_scale == scale && edited_radius == radius)) return false;
    scale = edited_scale;
    radius = edited_radius;
    return true;
}

// Tracks changes field by field in `changed` instead of comparing the whole struct at the end.
bool section_view_options(UiContext& ctx, SectionOptionValues& values, bool enabled) {
    const GroupScope group("section_view_options", enabled);
    SectionOptionValues edited = values;
    bool changed = false;

    // section_display_options
    if (labelled_combo_begin(ctx, "Plane", "Plane", section_plane_label(edited.plane), enabled)) {
        // Clicking the plane already chosen does not count as a change.
        for (std::uint8_t p = 0; p < kPlanes.size(); ++p)
            if (selectable(ctx, kPlanes[p], edited.plane == p).clicked && edited.plane != p) {
                edited.plane = p;
                changed = true;
            }
        combo_end();
    }
    // Taken before the field is drawn, since the field writes straight into `edited.offset`.
    const double offset = edited.offset;
    named_number_field(ctx, "Section offset (mm)",
                       {.value = &edited.offset, .speed = 0.1f, .suffix = " mm", .id = "##offset"}, enabled);
    changed = changed || edited.offset != offset;
    ImGui::SameLine();
    const Response flip = checkbox(ctx, "Flip", edited.flip, enabled);
    changed = changed || flip.changed;

    // Uses the same fallback as section_plane_label, so the description and the combo name the
    // same plane.
    const auto axis = static_cast<SectionAxis>(edited.plane < kPlanes.size() ? edited.plane : 0);
    // Built from the edited copy, so the sentence follows a change in the same frame.
    weak_label(ctx, section_cut_description(edited.offset, axis, edited.flip));

    const double hatch = edited.hatch_spacing;
    named_number_field(
        ctx, "Hatch spacing",
        {.value = &edited.hatch_spacing, .speed = 0.1f, .min = 0.05, .max = 100, .suffix = " mm", .id = "##hatch"},
        enabled);
    changed = changed || edited.hatch_spacing != hatch;

    // section_label_row
    caption("Label");
    const Response text = text_field(ctx, "##label", edited.label, {}, 160.0f);
    // The field's own name is just the hidden id "##label", so its accessibility node is given the
    // caption's text.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(text.id) : nullptr) n->label = "Label";
    mark_disabled(ctx, text, enabled);
    changed = changed || text.changed;

    if (!enabled || !changed) return false;
    // `edited` is not used after this, so its label string can be moved out.
    values = std::move(edited);
    return true;
}

}  // namespace cad::ui
