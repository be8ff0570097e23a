#include "ui/kit/unit_field.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/kit/context.h"
#include "ui/kit/widget_records.h"

namespace cad::ui {

namespace {

struct FieldLook {
    FieldRule rule;
    int decimals = 4;
    std::string_view suffix;
    float width = 0.0f;
    std::string_view name;
    float drag_speed = 0.0f;  // per point of dragging; 0: a field that is only typed into
    std::string (*shown)(double) = nullptr;
    std::optional<std::string> (*refuse)(double) = nullptr;
};

// Text shown as it is by a printf-style format: every '%' doubled.
std::string escaped_format_text(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

std::string edit_text_of(double value, const FieldLook& look) {
    if (look.shown) return look.shown(value);
    switch (look.rule.quantity) {
        case TypedQuantity::Length: return format_display_length(value, mm_per_unit(look.rule.units), look.decimals);
        case TypedQuantity::Angle: return format_trimmed(value, 6);
        case TypedQuantity::Count: return format_trimmed(value, 0);
        case TypedQuantity::Ratio:
        case TypedQuantity::Number: return format_trimmed(value, 6);
    }
    return format_trimmed(value, 6);
}

// What the field keeps between frames: the text while typed, and a refused text with its reason
// or the note of a value brought into range, each held while the value stays what it was then.
struct EditBuffer {
    std::string text;
    bool editing = false;
    bool typing_asked = false;  // a double click on a drag field: typed into from the next frame
    // Frames the typed field stays up while the focus it asked for arrives (a frame later).
    std::uint8_t focus_wait = 0;
    std::optional<std::string> refusal;
    std::optional<std::string> note;
    double held = 0.0;
    std::uint64_t frame = 0;
};

std::string field_name(std::string_view label, std::string_view name) {
    if (!name.empty()) return std::string(name);
    if (std::string_view shown = visible_label(label); !shown.empty()) return std::string(shown);
    const auto hashes = label.find("##");
    return std::string(hashes == std::string_view::npos ? label : label.substr(hashes + 2));
}

ValueScope scope_for(UiContext& ctx, std::string_view text) {
    if (!is_expression_text(text)) return ValueScope{};
    if (const Document* part = ctx.expression_document()) return document_value_scope(*part);
    return std::unexpected(std::string("expressions are read only while a part is open"));
}

ImVec4 colour_of(Color32 c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a == 0 ? 1.0f : c.a / 255.0f); }

Response typed_field(UiContext& ctx, std::string_view label, double& value, const FieldLook& look) {
    const std::string l(label);
    const WidgetId id = ImGui::GetID(l.c_str());
    auto& buf = ctx.storage().get_or_insert<EditBuffer>(id);
    const std::uint64_t frame = ctx.frame_number();
    // A field not drawn in the last frame comes back on a page opened again: it starts afresh.
    // One whose value changed elsewhere (a handle, an undo) shows that value.
    // (A page that keeps the value in another unit hands back what it stored, to a rounding.)
    const bool moved = std::abs(value - buf.held) > 1e-9 * std::max(1.0, std::abs(buf.held)) || std::isnan(value);
    if (buf.frame + 1 < frame || ((buf.refusal || buf.note) && moved)) {
        buf.refusal.reset();
        buf.note.reset();
    }
    buf.frame = frame;
    bool changed = false;
    FieldEquations& equations = ctx.field_equations();
    auto commit = [&](std::string_view typed) {
        // What the field shows reads back ("12 mm", "90°"), and a text that does not read is
        // refused aloud rather than ignored: the sketch's dimension editor reads the same text.
        const std::string_view text = typed;
        const ValueScope scope = scope_for(ctx, text);
        FieldReading read;
        if (look.refuse) {
            // The field's own refusal first, on the value as typed; the range then as for any field.
            FieldRule open = look.rule;
            open.lo = -std::numeric_limits<double>::infinity();
            open.hi = std::numeric_limits<double>::infinity();
            read = read_field_value(text, open, scope);
            if (!read.refusal) {
                if (std::optional<std::string> why = look.refuse(read.value)) {
                    read.refusal = std::move(why);
                    read.equation.reset();
                }
            }
        }
        if (!read.refusal) read = read_field_value(text, look.rule, scope);
        // An expression stays bound to its globals or is refused: a value no equation drives
        // would take it once and then no longer follow them.
        if (!read.refusal && read.equation && !equations.offered(&value))
            read.refusal = unbound_expression_refusal(*read.equation);
        if (read.refusal) {
            buf.refusal = std::move(read.refusal);
            buf.note.reset();
            buf.text = std::string(typed);
            buf.held = value;
            return;
        }
        buf.refusal.reset();
        buf.note = std::move(read.note);
        if (buf.note) ctx.field_refusals().note_adjusted(id, field_name(label, look.name), *buf.note, frame);
        if (read.value != value) {
            value = read.value;
            changed = true;
        }
        buf.held = value;
        // The page binds a value it offers to the equation typed, or unbinds it for a number.
        if (equations.offered(&value)) equations.typed(&value, std::move(read.equation));
    };
    // A dragged field types into a text field of an identity of its own, so that the drag's
    // release is not the end of the typing; a request may name either.
    const bool dragged_kind = look.drag_speed > 0.0f;
    ImGui::PushID("typed");
    const WidgetId typed_id = dragged_kind ? ImGui::GetID(l.c_str()) : id;
    ImGui::PopID();
    for (const WidgetId target : {id, typed_id}) {
        if (auto v = ctx.access().take_set_value_text(target)) {
            if (ImGui::GetActiveID() == target) ImGui::ClearActiveID();
            commit(*v);
            buf.editing = false;
            buf.focus_wait = 0;
        }
        if (target == typed_id) break;
    }
    if (ctx.access().take_request(id, AccessAction::Focus) || ctx.access().take_request(typed_id, AccessAction::Focus))
        ImGui::SetKeyboardFocusHere();
    // A value an equation drives shows the equation, as the sketch's dimension editor does.
    const OfferedValue* offer = equations.offered(&value);
    const std::optional<std::string> bound = offer && offer->bound ? std::optional("=" + *offer->bound) : std::nullopt;
    if (!buf.editing && !buf.refusal) buf.text = bound ? *bound : edit_text_of(value, look);
    // Never wider than what the row leaves: a field after its label would otherwise run past the
    // panel's edge.
    const float room = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    const float frame_width = std::min(look.width > 0 ? look.width : ImGui::CalcItemWidth(), room);
    ImGui::SetNextItemWidth(frame_width);
    const Visuals& visuals = ctx.style().visuals;
    // A Tab that brought the keyboard into the page lands on its first field.
    bool focus_now = false;
    if (ctx.take_first_field_focus(ImGui::GetCurrentWindow()->ID)) {
        if (buf.refusal) focus_now = true;
        else buf.typing_asked = true;
    }
    const bool typing = look.drag_speed <= 0.0f || buf.editing || buf.refusal || buf.typing_asked;
    bool enter = false;
    bool active = false;
    bool deactivated = false;
    Response r;
    if (!typing) {
        // Dragged, its range held by the toolkit; a double click turns it into the typed field,
        // so that every typed text goes through the one reader.
        // A length is dragged as it is shown, in the display unit; its speed is per shown unit.
        const double factor = look.rule.quantity == TypedQuantity::Length ? mm_per_unit(look.rule.units) : 1.0;
        double dragged = value / factor;
        // A ratio is shown to four significant digits as the text it reads back from, never in
        // the exponent form ("1e-06") that typing refuses: the number goes in as literal text.
        std::string format = look.rule.quantity == TypedQuantity::Count ? "%.0f"
                             : look.rule.quantity == TypedQuantity::Ratio
                                 ? escaped_format_text(format_significant(value, 4))
                                 : "%.3f";
        format += escaped_format_text(look.suffix);
        const double lo = look.rule.lo / factor;
        const double hi = look.rule.hi / factor;
        // The toolkit clamps only a proper range; the field clamps every drag itself.
        // A tab stop of the page's Tab order, though the toolkit types nothing into it: reached by
        // Tab, it opens for typing as a double click does.
        ImGui::PushItemFlag(ImGuiItemFlags_Inputable, true);
        const bool dragged_now =
            ImGui::DragScalar(l.c_str(), ImGuiDataType_Double, &dragged, look.drag_speed, &lo, &hi, format.c_str(),
                              ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
        ImGui::PopItemFlag();
        if (dragged_now && (dragged = std::clamp(dragged, lo, std::max(lo, hi)) * factor) != value &&
            !(look.refuse && look.refuse(dragged))) {
            value = dragged;
            changed = true;
            buf.note.reset();
            buf.held = value;
        }
        const ImGuiContext& g = *GImGui;
        const bool tabbed_to = (ImGui::GetItemStatusFlags() & ImGuiItemStatusFlags_FocusedByTabbing) != 0 ||
                               g.NavActivateInputId == id || (g.NavActivateId == id && g.ActiveId == id);
        if (tabbed_to) {
            if (g.ActiveId == id) ImGui::ClearActiveID();
            buf.typing_asked = true;
        }
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) buf.typing_asked = true;
        r = last_item_response(ctx, true, true);
    } else {
        if (buf.typing_asked) {
            ImGui::SetKeyboardFocusHere();
            buf.typing_asked = false;
            buf.text = edit_text_of(value, look);
            buf.focus_wait = 2;
        }
        if (focus_now) ImGui::SetKeyboardFocusHere();
        if (buf.refusal) {
            ImGui::PushStyleColor(ImGuiCol_Border, colour_of(visuals.error_fg_color));
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.5f);
        }
        if (dragged_kind) ImGui::PushID("typed");
        enter = ImGui::InputText(l.c_str(), &buf.text,
                                 ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
        if (dragged_kind) ImGui::PopID();
        if (buf.refusal) {
            ImGui::PopStyleVar();
            ImGui::PopStyleColor();
        }
        active = ImGui::IsItemActive();
        deactivated = ImGui::IsItemDeactivated();
        r = last_item_response(ctx, true, true);
    }
    if (typing && !active && !buf.refusal && !bound && !look.suffix.empty()) {
        // The suffix is drawn after the number rather than held in the text, so what the user
        // edits is the bare number the reader takes.
        const ImGuiStyle& style = ImGui::GetStyle();
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 at(min.x + style.FramePadding.x + ImGui::CalcTextSize(buf.text.c_str()).x,
                        min.y + style.FramePadding.y);
        const std::string suffix(look.suffix);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->PushClipRect(min, ImVec2(min.x + frame_width - style.FramePadding.x, min.y + ImGui::GetFrameHeight()),
                           true);
        draw->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), suffix.c_str());
        draw->PopClipRect();
    }
    if (enter || deactivated) {
        commit(buf.text);
        buf.editing = false;
    } else {
        if (active) buf.focus_wait = 0;
        else if (buf.focus_wait > 0) --buf.focus_wait;
        buf.editing = active || buf.focus_wait > 0;
    }
    r.changed = changed;
    record_drawn_widget(ctx, r.id, r.rect);
    // The field answers under its own identity whether it is dragged or typed into, so that what
    // its caller writes on the answer's node (a caption naming it) reaches the one node it has.
    if (r.id != id) {
        r.id = id;
        record_drawn_widget(ctx, id, r.rect);
    }
    const std::string name = field_name(label, look.name);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::TextInput;
        n.label = std::string(visible_label(label));
        n.value = buf.refusal ? buf.text : bound ? *bound : edit_text_of(value, look) + std::string(look.suffix);
        n.description =
            buf.refusal ? *buf.refusal
            : buf.note  ? *buf.note
            : bound     ? fmt::format("{} gives {} and follows the globals", *bound, field_value_text(value, look.rule))
                        : std::string();
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
    }
    // The reason stands under the field while its text does; the field's row goes on below it.
    const ImGuiID group = ImGui::GetItemID();
    if (buf.refusal || buf.note) {
        ImGui::PushStyleColor(ImGuiCol_Text, colour_of(buf.refusal ? visuals.error_fg_color : visuals.warn_fg_color));
        ImGui::PushID(static_cast<int>(group));
        wrapped_label(ctx, fmt::format("{}: {}", name, buf.refusal ? *buf.refusal : *buf.note));
        ImGui::PopID();
        ImGui::PopStyleColor();
    } else if (bound) {
        ImGui::PushID(static_cast<int>(group));
        wrapped_label(ctx, fmt::format("{}: {} gives {} and follows the globals", name, *bound,
                                       field_value_text(value, look.rule)));
        ImGui::PopID();
    }
    if (buf.refusal) ctx.field_refusals().note(id, name, *buf.refusal, frame);
    else ctx.field_refusals().clear(id);
    return r;
}

}  // namespace

FieldRule unit_field_rule(const UnitFieldOptions& o) {
    // A range wider than the widest any length may take is narrowed to it.
    const double lo = std::max(o.min_mm, -kLengthLimitMm);
    const double hi = std::max(lo, std::min(o.max_mm, kLengthLimitMm));
    return FieldRule{TypedQuantity::Length, o.units, lo, hi, o.outside};
}

Response unit_field(UiContext& ctx, std::string_view label, double& value_mm, const UnitFieldOptions& o) {
    return typed_field(ctx, label, value_mm,
                       FieldLook{unit_field_rule(o), o.decimals, unit_suffix(o.units), o.width, o.name, o.drag_speed,
                                 nullptr, o.refuse});
}

Response number_field(UiContext& ctx, std::string_view label, double& value, const NumberFieldOptions& o) {
    const FieldRule rule{o.quantity, UnitSystem::Millimeters, o.lo, std::max(o.lo, o.hi), o.outside};
    return typed_field(ctx, label, value,
                       FieldLook{rule, 6, o.quantity == TypedQuantity::Angle ? "°" : "", o.width, o.name, o.drag_speed,
                                 o.shown, o.refuse});
}

Response count_text_field(UiContext& ctx, std::string_view label, std::uint32_t& value,
                          const NumberFieldOptions& options) {
    NumberFieldOptions o = options;
    o.quantity = TypedQuantity::Count;
    double shown = static_cast<double>(value);
    Response r = number_field(ctx, label, shown, o);
    // The reader took only whole numbers within the field's range.
    const auto read = static_cast<std::uint32_t>(std::llround(std::clamp(shown, 0.0, 4294967295.0)));
    r.changed = read != value;
    value = read;
    return r;
}

}  // namespace cad::ui
