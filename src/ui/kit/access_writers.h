#pragma once
// Writers that put extra properties straight into a widget's accessibility node: fixed names by
// which assistive tools and the test mode address widgets, the current choice of a combo box,
// the reason a button is disabled. Each is called right after its widget was added, with the
// widget's id, and returns false (changing nothing) while the accessibility table is inactive.
#include "ui/kit/context.h"

#include <optional>
#include <string>
#include <string_view>

namespace cad::ui {

// The placeholder a combo box shows before anything was chosen.
inline constexpr std::string_view kChoosePlaceholder = "\u2014 choose \u2014";

bool describe_labelled_combo_node(UiContext& ctx, WidgetId id, std::string_view label, std::string_view closed_text);
bool label_reselect_edge_node(UiContext& ctx, WidgetId id, std::string_view entity_name, std::string_view entity_id);
bool label_dimension_value_node(UiContext& ctx, WidgetId id);
// `active_configuration` is the name the box shows; "Default" is written when there is none.
bool label_assembly_configuration_node(UiContext& ctx, WidgetId id,
                                       std::optional<std::string_view> active_configuration);
bool label_new_configuration_name_node(UiContext& ctx, WidgetId id);
bool label_named_view_name_node(UiContext& ctx, WidgetId id);
bool describe_hover_node(UiContext& ctx, WidgetId id, std::string_view text);
bool label_mates_disclosure_node(UiContext& ctx, WidgetId id, bool mates_shown, std::string_view component_name);
bool label_component_configuration_node(UiContext& ctx, WidgetId id, std::string_view component_name,
                                        std::string_view current_configuration);

bool label_command_search_node(UiContext& ctx, WidgetId id);
bool label_command_button_node(UiContext& ctx, WidgetId id, std::string_view label, const Rect& rect, bool enabled);
// Heads-up toolbar button `index` (0..5); `state` is written as expanded (1, 2, 5) or toggled (3, 4).
bool label_heads_up_button_node(UiContext& ctx, WidgetId id, int index, const Rect& rect, bool state);
std::string_view heads_up_button_label(int index);

}  // namespace cad::ui
