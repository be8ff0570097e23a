/*
 * Overwrites parts of a widget's accessibility node once the widget has been added. Every writer
 * that changes a node gets it through one gate, which gives nullptr while the table is inactive;
 * the writer then returns false. Otherwise it sets names, state and offered actions, and what it
 * does not set keeps the value the widget gave it. Nodes are found by id and created when missing,
 * so a wrong id adds a stray node instead of failing.
 */
#include "ui/kit/access_writers.h"

#include "ui/kit/widgets.h"

#include <fmt/format.h>

#include <array>

namespace cad::ui {

namespace {

// The node to write, or nullptr while the table is inactive.
AccessNode* writable(UiContext& ctx, WidgetId id) {
    // Asked before node() is called, because node() adds an entry for an id it does not know.
    if (!ctx.access().active()) return nullptr;
    // The window counts only when the node is new; an existing node keeps its own. Use the pointer
    // at once, since the next begin_frame clears the nodes.
    return &ctx.access().node(id, current_window_id());
}

}  // namespace

bool describe_labelled_combo_node(UiContext& ctx, WidgetId id, std::string_view label, std::string_view closed_text) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->role = AccessRole::ComboBox;
    n->label = std::string(label);
    // The placeholder is not a choice, so while it shows, the description is left as it was. A
    // closed text of "M6" would be written as "M6".
    if (closed_text != kChoosePlaceholder) n->description = std::string(closed_text);
    n->add_action(AccessAction::Click);
    return true;
}

bool label_reselect_edge_node(UiContext& ctx, WidgetId id, std::string_view entity_name, std::string_view entity_id) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->role = AccessRole::Button;
    // An entity named "Fillet" with id "f3" gives "Reselect edge for Fillet f3"; the id keeps
    // entities of the same name apart.
    n->label = fmt::format("Reselect edge for {} {}", entity_name, entity_id);
    n->add_action(AccessAction::Click);
    return true;
}

bool label_dimension_value_node(UiContext& ctx, WidgetId id) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->label = "Dimension value";
    // Typed into, as the user does: the value is keys in the focused field, not a text set whole.
    n->add_action(AccessAction::Focus);
    n->remove_action(AccessAction::SetValue);
    // Written outright, so a disabled mark set earlier on this node is cleared.
    n->disabled = false;
    return true;
}

// Touches the description alone: role, label and actions stay as the widget set them.
static bool describe_only(UiContext& ctx, WidgetId id, std::string_view text) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->description = std::string(text);
    return true;
}

bool describe_hover_node(UiContext& ctx, WidgetId id, std::string_view text) { return describe_only(ctx, id, text); }

bool label_assembly_configuration_node(UiContext& ctx, WidgetId id, std::optional<std::string_view> active) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->role = AccessRole::ComboBox;
    n->label = "Assembly configuration";
    // "Default" stands in only for an absent name; a name that is present is written as it is.
    n->description = std::string(active.value_or("Default"));
    n->add_action(AccessAction::Click);
    return true;
}

bool label_new_configuration_name_node(UiContext& ctx, WidgetId id) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->label = "New configuration name";
    return true;
}

bool label_named_view_name_node(UiContext& ctx, WidgetId id) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->label = "Named view name";
    n->add_action(AccessAction::Focus);
    // Unlike the dimension value and the command search, this field offers SetValue, so its text
    // can be replaced whole by one request.
    n->add_action(AccessAction::SetValue);
    return true;
}

bool label_mates_disclosure_node(UiContext& ctx, WidgetId id, bool mates_shown, std::string_view component_name) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->role = AccessRole::Button;
    // The label names what a click will do, while `expanded` tells the present state: with mates
    // shown, a component "Base" reads "Hide mates of Base" and is expanded.
    n->label = fmt::format("{} mates of {}", mates_shown ? "Hide" : "Show", component_name);
    n->expanded = mates_shown;
    n->add_action(AccessAction::Click);
    return true;
}

bool label_component_configuration_node(UiContext& ctx, WidgetId id, std::string_view component_name,
                                        std::string_view current_configuration) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->role = AccessRole::ComboBox;
    n->label = fmt::format("Configuration for {}", component_name);
    n->description = std::string(current_configuration);
    n->add_action(AccessAction::Click);
    return true;
}

bool label_command_search_node(UiContext& ctx, WidgetId id) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->label = "Command search";
    // Typed into, as the user does: the value is keys in the focused field, not a text set whole.
    n->add_action(AccessAction::Focus);
    n->remove_action(AccessAction::SetValue);
    n->disabled = false;
    return true;
}

bool label_command_button_node(UiContext& ctx, WidgetId id, std::string_view label, const Rect& rect, bool enabled) {
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->role = AccessRole::Button;
    n->label = std::string(label);
    n->bounds = AccessBounds::from(rect);
    n->add_action(AccessAction::Click);
    // This works one way only: an enabled button does not clear a disabled mark already on the
    // node, whereas the typed fields above reset it.
    if (!enabled) n->disabled = true;
    return true;
}

std::string_view heads_up_button_label(int index) {
    static constexpr std::array<std::string_view, 6> labels{"Heads-up Zoom to Fit",        "Heads-up View Orientation",
                                                            "Heads-up Display Style",      "Heads-up Section View",
                                                            "Heads-up Reference Geometry", "Heads-up Selection Filter"};
    // The literal 6 must match the size of the table, and the range check in
    // label_heads_up_button_node must follow it.
    return index >= 0 && index < 6 ? labels[static_cast<std::size_t>(index)] : std::string_view{};
}

bool label_heads_up_button_node(UiContext& ctx, WidgetId id, int index, const Rect& rect, bool state) {
    // Checked before the node is fetched, so an index outside the table leaves no empty node
    // behind.
    if (index < 0 || index > 5) return false;
    AccessNode* n = writable(ctx, id);
    if (!n) return false;
    n->role = AccessRole::Button;
    n->label = std::string(heads_up_button_label(index));
    n->bounds = AccessBounds::from(rect);
    n->add_action(AccessAction::Click);
    // Index 0, Zoom to Fit, is in neither list, so `state` is ignored for it.
    if (index == 1 || index == 2 || index == 5) n->expanded = state;
    if (index == 3 || index == 4) n->toggled = state;
    return true;
}

}  // namespace cad::ui
