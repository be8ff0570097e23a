/*
 * Draws the property sections for the sketch selection afresh each frame and writes what the user
 * asked for into the request object. sketch_selection_sections reads the live sketch and the
 * selection, works out which sections fit, and passes each one the request field it may fill. A
 * field is written only on a click or a finished edit, so an untouched one keeps what the caller
 * put there. The conic weight is the one value that lives across frames: while its box is being
 * edited it is held in the UI storage, and the sketch keeps its old weight until the request is
 * applied.
 */
#include "ui/sketch/sketch_selection_sections.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/typed_value.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

void muted(UiContext& ctx, std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    wrapped_label(ctx, text);
    ImGui::PopStyleColor();
}

// Icon buttons that wrap onto a new line when the next would not fit.
template <class OnButton>
void wrapping_buttons(const std::vector<RelationCommand>& commands, OnButton&& on_button) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // Taken before the first button is drawn, because the cursor moves with each one.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string name(relation_command_name(commands[i]));
        // The width has to be known before the button is drawn, so this sum must match what the
        // button takes up. With inner spacing 4, a 60 wide name and padding 4 it is 16 + 4 + 60 +
        // 8 = 88; if the last button ends at 200 and item spacing is 8, the next stays on the line
        // when the right edge is at least 296.
        const float width =
            16.0f + style.ItemInnerSpacing.x + ImGui::CalcTextSize(name.c_str()).x + 2 * style.FramePadding.x;
        if (i > 0) {
            // Reads the rectangle of the last item, so `on_button` must leave its button as the
            // last item submitted.
            const float next = ImGui::GetItemRectMax().x + style.ItemSpacing.x;
            if (next + width <= right) ImGui::SameLine();
        }
        on_button(commands[i]);
    }
}

}  // namespace

// Walks the fixed order and not the input, so the buttons keep their places whatever order
// `applicable` has, and a duplicate in it shows once.
std::vector<RelationCommand> offered_relation_commands(const std::vector<RelationCommand>& applicable) {
    std::vector<RelationCommand> out;
    for (RelationCommand c : kSelectionRelationsOrder)
        if (std::ranges::find(applicable, c) != applicable.end()) out.push_back(c);
    return out;
}

std::vector<RelationCommand> other_relation_commands(const std::vector<RelationCommand>& applicable) {
    std::vector<RelationCommand> out;
    for (RelationCommand c : kSelectionRelationsOrder)
        if (std::ranges::find(applicable, c) == applicable.end()) out.push_back(c);
    return out;
}

void relation_context_menu(UiContext& ctx, const std::vector<RelationCommand>& applicable,
                           const std::function<std::string(RelationCommand)>& unavailable,
                           std::optional<RelationCommand>& clicked) {
    if (!section_header(ctx, "Add Relations", true)) return;
    // Pushed only after the header's early return, so each push meets its pop. The nested "other"
    // scope keeps the disabled buttons' ids apart from those of the enabled ones.
    ImGui::PushID("add_relations");
    if (applicable.empty()) muted(ctx, "No relation applies to this selection.");
    wrapping_buttons(applicable, [&](RelationCommand c) {
        const Response r = relation_icon_button(ctx, static_cast<int>(c), true);
        if (r.hovered) ImGui::SetTooltip("%s", std::string(relation_requirement_text(c)).c_str());
        if (r.clicked) clicked = c;
    });
    const std::vector<RelationCommand> others = other_relation_commands(applicable);
    if (!others.empty() && section_tree_node(ctx, "Other relations", false)) {
        muted(ctx, "Not for this selection; hover one to see what it needs.");
        ImGui::PushID("other");
        wrapping_buttons(others, [&](RelationCommand c) {
            (void)relation_icon_button(ctx, static_cast<int>(c), false);
            // A disabled item doesn't count as hovered by default; without the flag the text
            // saying what the command needs would never show.
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip("%s", unavailable(c).c_str());
        });
        ImGui::PopID();
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void revolve_axis_menu(UiContext& ctx, const std::optional<SketchEntityId>& line,
                       const std::optional<SketchEntityId>& axis,
                       std::optional<std::optional<SketchEntityId>>& request) {
    label(ctx, "Revolve axis");
    if (line) {
        const bool marked = axis == line;
        const Response r = button(ctx, marked ? "Unmark as Axis" : "Mark as Axis");
        if (r.hovered) ImGui::SetTooltip("This construction line becomes the revolve axis");
        // The outer optional says whether anything was asked, the inner one which axis. Unmarking
        // therefore yields a set request that holds no line, which differs from no request at all.
        if (r.clicked) request = marked ? std::nullopt : line;
    }
    // Offered whenever an axis is set, also with no line selected, so it can be cleared without
    // finding the line first.
    if (axis && button(ctx, "Clear Axis").clicked) request = std::optional<SketchEntityId>{};
}

void conic_weight_field(UiContext& ctx, const SketchEntityId& conic, double weight,
                        std::optional<std::pair<SketchEntityId, double>>& request, std::optional<std::string>& note) {
    struct Held {
        double value = 0.0;
        std::optional<double> typed_below;  // the typed weight the floor replaced, in the last frame
    };
    // The conic's id is part of the key, so a value held for one conic isn't taken up by another
    // that gets selected.
    const std::string key = "conic_weight_drag" + conic.to_string();
    const WidgetId memory = ImHashStr(key.c_str());
    const Response named = label(ctx, "Conic weight");
    ImGui::SameLine();
    static constexpr double kMin = 1e-6;
    static constexpr double kMax = std::numeric_limits<double>::max();
    // A weight typed below the floor is taken as the floor, and the status line says so: the
    // user never reads "updated" for a weight other than the one typed.
    const auto floor_note = [&](double typed) {
        return fmt::format("Conic weight: {} is below {}; {} is used", format_number(typed), format_number(kMin),
                           format_number(kMin));
    };
    // A value sent by the test mode or an assistive client is typed in one go, outside any drag,
    // and read as every ratio box reads it; what does not read is said, and nothing is set.
    std::optional<double> sent;
    // The id is computed from the same label and in the same id scope as the box below; if either
    // changes, sent values no longer reach this field.
    if (auto text = ctx.access().take_set_value_text(ImGui::GetID("##conic_weight"))) {
        static constexpr FieldRule kRule{TypedQuantity::Ratio, UnitSystem::Millimeters, kMin,
                                         std::numeric_limits<double>::infinity(), OutOfRange::Clamp};
        const FieldReading read = read_field_value(*text, kRule, ValueScope{});
        if (read.refusal) {
            note = "Conic weight: " + *read.refusal;
        } else {
            if (read.note) note = "Conic weight: " + *read.note;
            sent = read.value;
        }
    }
    const Held* held = ctx.storage().get<Held>(memory);
    // A sent value comes first, then the one being edited, then the sketch's. During an edit
    // `weight` stays at its old value, so without the held one each frame would start again from
    // there.
    double value = sent ? *sent : held ? held->value : weight;
    ImGui::SetNextItemWidth(-1.0f);
    // Not clamped by the toolkit: a typed entry below the floor must be seen to be noted. A drag
    // stays within the bounds all the same.
    ImGui::DragScalar("##conic_weight", ImGuiDataType_Double, &value, 0.05f, &kMin, &kMax, "%.4g");
    std::optional<double> typed_below;
    // Written as a negation so that NaN is caught too, as every comparison with NaN is false. The
    // next line then raises a low value to the floor, while NaN falls back to the held or current
    // weight.
    if (!sent && !(value >= kMin)) typed_below = value;
    value = std::isfinite(value) ? std::max(value, kMin) : held ? held->value : weight;
    // Must directly follow the box, since it describes the last item drawn.
    Response r = last_item_response(ctx, true);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::SpinButton;
        n.has_label = false;
        n.labelled_by.push_back(named.id);
        n.value = format_number(value);
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Focus);
        n.add_action(AccessAction::SetValue);
        n.focused = r.has_focus;
    }
    if (sent) {
        // A sent value is complete, so it is reported in this frame. Dropping the held value keeps
        // an interrupted drag from being reported later as a second edit.
        if (*sent != weight) request = std::pair{conic, *sent};
        ctx.storage().remove<Held>(memory);
        return;
    }
    // Nothing is reported while the box is active, so a long drag gives one request and not one
    // per frame.
    if (ImGui::IsItemActive()) {
        ctx.storage().insert(memory, Held{value, typed_below});
        return;
    }
    // The edit is over: report it once, and only when it changed the weight. `value` started from
    // the held one and carries a typed entry that Enter committed in this very frame.
    if (held) {
        // The typed value may have been seen one frame earlier. Typing -3 over 0.5 stores {1e-06,
        // -3} while the box is active; in the next frame the value starts at 1e-06 and looks
        // valid, so -3 comes from the held entry for the note, and 1e-06 is requested.
        if (!typed_below) typed_below = held->typed_below;
        if (typed_below)
            note = std::isfinite(*typed_below) ? floor_note(*typed_below) : "Conic weight: value must be finite";
        if (value != weight) request = std::pair{conic, value};
    }
    ctx.storage().remove<Held>(memory);
}

void sketch_selection_sections(UiContext& ctx, SketchContext context, const SketchId& sketch,
                               RelationsPanelRequests& rq) {
    const sketch::Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    const auto& selection = sketch_mode(context).sketch_selection;
    if (!selection.empty()) {
        const auto applicable = offered_relation_commands(applicable_relation_commands(*live, selection));
        relation_context_menu(
            ctx, applicable, [&](RelationCommand c) { return relation_unavailable_text(*live, selection, c); },
            rq.add_relation);
    }
    std::optional<SketchEntityId> line;
    const sketch::Conic* conic = nullptr;
    SketchEntityId conic_id;
    // The axis and weight sections need exactly one selected item that is a whole entity; a
    // selected point doesn't count. The lookup uses find because an id missing from the sketch
    // should just offer nothing.
    if (selection.size() == 1)
        if (const auto* id = std::get_if<SketchEntityId>(&selection[0]))
            if (auto it = live->entities.find(*id); it != live->entities.end()) {
                if (it->second.construction && std::holds_alternative<sketch::Line>(it->second.geo)) line = *id;
                // Points into the live sketch, which holds for this call because the sections only
                // fill in requests and don't edit the sketch.
                conic = std::get_if<sketch::Conic>(&it->second.geo);
                conic_id = *id;
            }
    // An axis already set brings up the section even with an empty selection, so that it can be
    // cleared.
    if (line || live->revolve_axis) revolve_axis_menu(ctx, line, live->revolve_axis, rq.revolve_axis);
    if (conic) conic_weight_field(ctx, conic_id, conic->weight, rq.conic_weight, rq.conic_weight_note);
}

}  // namespace cad::ui
