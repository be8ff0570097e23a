/*
 * Draws the typed fields of the assembly forms with Dear ImGui. A captioned field is built in
 * three steps: the caption is drawn, the field is sized and read, and the field's accessibility
 * node is then tied to the caption's id. Lengths, other numbers and whole counts go to different
 * kit widgets, while the sizing rule and the caption handling stay the same.
 */
#include "ui/assembly/assembly_fields.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/kit/accessibility.h"
#include "ui/kit/context.h"
#include "ui/kit/unit_field.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

// Narrower than this a field shows too little of its number to be read.
constexpr float kNarrowestField = 80.0f;

// Both branches clamp, so a typed value beyond `lo` or `hi` ends at the bound; counts have a
// reader of their own that refuses instead.
Response read_typed_field(UiContext& ctx, std::string_view id, std::string_view name, double& value,
                          const AssemblyField& field) {
    // Never wider than the row leaves: a field after its caption would otherwise run past the
    // panel's edge.
    const float room = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    // With 90 left, a width of 120 gives 90, a width of 60 stays 60 and a width of 0 takes all 90.
    // The floor of 1 on the room matters because ImGui reads zero or negative item widths as
    // special layout requests.
    ImGui::SetNextItemWidth(field.width > 0 ? std::min(field.width, room) : room);
    if (field.quantity == TypedQuantity::Length) {
        return unit_field(ctx, id, value,
                          UnitFieldOptions{.units = field.units,
                                           .decimals = 6,
                                           .min_mm = field.lo,
                                           .max_mm = field.hi,
                                           .outside = OutOfRange::Clamp,
                                           .name = name,
                                           .drag_speed = field.drag_speed,
                                           .refuse = field.refuse});
    }
    // Units are not passed on here: they matter to lengths alone.
    return number_field(ctx, id, value,
                        NumberFieldOptions{.quantity = field.quantity,
                                           .lo = field.lo,
                                           .hi = field.hi,
                                           .outside = OutOfRange::Clamp,
                                           .name = name,
                                           .drag_speed = field.drag_speed,
                                           .refuse = field.refuse});
}

// Must run after the field is drawn, since it looks the node up by the response's id. The node's
// own label is switched off so the caption names it. Nothing happens when accessibility is
// inactive or the node is absent.
void name_by_label(UiContext& ctx, const Response& field, std::uint32_t by) {
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(field.id) : nullptr) {
        n->has_label = false;
        n->labelled_by.push_back(by);
    }
}

// The caption, and the field's line: beside it while the row leaves a readable field.
Response field_caption(UiContext& ctx, std::string_view text, const AssemblyField& field) {
    const Response named = label(ctx, text);
    // A field without a fixed width asks for at least kNarrowestField: with 70 left beside the
    // caption it moves to the next line.
    same_line_if_fits(field.width > 0 ? field.width : kNarrowestField);
    return named;
}

}  // namespace

Response assembly_field(UiContext& ctx, std::string_view text, double& value, const AssemblyField& field) {
    const Response named = field_caption(ctx, text, field);
    // The id is made from the caption, with ImGui's ## prefix for text that isn't shown. Two
    // fields with the same caption in one form therefore get the same id text and need separate id
    // scopes.
    const Response r = read_typed_field(ctx, fmt::format("##{}", text), text, value, field);
    name_by_label(ctx, r, named.id);
    return r;
}

Response assembly_field_named(UiContext& ctx, std::string_view name, double& value, const AssemblyField& field,
                              std::optional<std::uint32_t> labelled_by) {
    const Response r = read_typed_field(ctx, fmt::format("##{}", name), name, value, field);
    // Without a labelling widget the name is written straight into the node, as no caption exists
    // to point to.
    if (labelled_by) name_by_label(ctx, r, *labelled_by);
    else if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = std::string(name);
    return r;
}

// The quantity and units in `field` are ignored, as the reader is always given a count.
Response assembly_count_field(UiContext& ctx, std::string_view text, std::uint32_t& value, const AssemblyField& field) {
    const Response named = field_caption(ctx, text, field);
    const float room = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ImGui::SetNextItemWidth(field.width > 0 ? std::min(field.width, room) : room);
    const Response r = count_text_field(ctx, fmt::format("##{}", text), value,
                                        NumberFieldOptions{.quantity = TypedQuantity::Count,
                                                           .lo = field.lo,
                                                           .hi = field.hi,
                                                           .outside = OutOfRange::Refuse,
                                                           .name = text,
                                                           .drag_speed = field.drag_speed,
                                                           .refuse = field.refuse});
    name_by_label(ctx, r, named.id);
    return r;
}

std::optional<std::string> field_refusal_since(const UiContext& ctx, std::uint64_t mark) {
    const FieldRefusal* refused = ctx.field_refusals().first_since(mark);
    // Only the first refusal is reported, so fixing it may bring up the next one.
    if (!refused) return std::nullopt;
    return fmt::format("{}: {}", refused->name, refused->reason);
}

}  // namespace cad::ui
