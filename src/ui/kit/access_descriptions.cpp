/*
 * Builds the descriptions that tell assistive tools what a custom widget is called and what state
 * it is in. Most builders format a name and pass it to one shared helper that describes a button;
 * those that need another role or a value change the returned copy. Builders that take a code or
 * page number give nothing for one outside their range. Labels shared by several document tabs are
 * numbered first, and the tab builders take the result. No state is kept between calls.
 */
#include "ui/kit/access_descriptions.h"

#include <fmt/format.h>

#include <unordered_map>

namespace cad::ui {
namespace {

// An unset `selected` is not the same as false: it marks a plain push button, and the event JSON
// then leaves the key out.
WidgetDescription button_named(std::string name, bool enabled = true, std::optional<bool> selected = {}) {
    WidgetDescription d;
    d.role = WidgetKind::Button;
    d.enabled = enabled;
    d.selected = selected;
    d.name = std::move(name);
    return d;
}

}  // namespace

std::string_view relation_badge_kind_name(int code) {
    // The range is checked while the code is still signed, because a negative code cast to size_t
    // would become a huge index. With 14 entries, 13 gives "Symmetric" and 14 an empty view.
    if (code < 0 || code >= static_cast<int>(kRelationBadgeKinds.size())) return {};
    return kRelationBadgeKinds[static_cast<std::size_t>(code)];
}

std::vector<std::string> document_tab_unique_names(std::span<const std::string_view> document_names) {
    // Every tab that shares its name is numbered, the first one too: the plain name then never
    // stands for one of several tabs.
    std::vector<std::string> out;
    out.reserve(document_names.size());
    // The keys are views into the caller's text, which must stay alive during the call; the
    // returned strings are copies.
    std::unordered_map<std::string_view, int> uses;
    // Counting takes a pass of its own, since the first of two equal labels cannot know of the
    // second. The number is the position among all tabs, not among the equal ones: A, B, A becomes
    // "A #1", "B", "A #3".
    for (const std::string_view name : document_names) ++uses[name];
    for (std::size_t i = 0; i < document_names.size(); ++i) {
        const std::string_view name = document_names[i];
        if (uses[name] == 1) out.emplace_back(name);
        else out.push_back(fmt::format("{} #{}", name, i + 1));
    }
    return out;
}

WidgetDescription describe_document_tab(std::string_view unique_name, bool active) {
    // An inactive tab is reported as not selected, rather than as having no selected state.
    return button_named(std::string(unique_name), true, active);
}

WidgetDescription describe_document_tab_close(std::string_view unique_name) {
    return button_named(fmt::format("Close {}", unique_name));
}

WidgetDescription describe_list_move_up(std::string_view item, std::string_view list, bool first_row) {
    // The first row has nowhere to go up to, so its button is still described but disabled; the
    // move-down button treats the last row alike.
    return button_named(fmt::format("Move {} up in {}", item, list), !first_row);
}

WidgetDescription describe_list_move_down(std::string_view item, std::string_view list, bool last_row) {
    return button_named(fmt::format("Move {} down in {}", item, list), !last_row);
}

WidgetDescription describe_list_remove(std::string_view item, std::string_view list) {
    return button_named(fmt::format("Remove {} from {}", item, list));
}

WidgetDescription describe_visibility_button(bool item_shown) { return button_named(item_shown ? "Hide" : "Show"); }

WidgetDescription describe_add_to_bar_button(std::string_view title, bool already_on_bar) {
    return button_named(fmt::format("Add {}", title), !already_on_bar);
}

WidgetDescription describe_bar_chip(std::string_view title, bool picked) {
    return button_named(fmt::format("{} on the bar", title), true, picked);
}

WidgetDescription describe_selection_box(std::string_view title, std::size_t item_count, bool enabled) {
    WidgetDescription d = button_named(std::string(title), enabled);
    // The count goes into the value and not the name, so the box keeps one name while its
    // selection changes: three items read "3 selected".
    d.current_value = fmt::format("{} selected", item_count);
    return d;
}

WidgetDescription describe_relation_delete(std::string_view relation_label) {
    return button_named(fmt::format("Delete relation {}", relation_label));
}

WidgetDescription describe_dimension_label(std::string_view shown_text, bool highlighted) {
    return button_named(fmt::format("Dimension {}", shown_text), true, highlighted);
}

std::optional<WidgetDescription> describe_relation_badge(int code, bool in_selection) {
    const std::string_view kind = relation_badge_kind_name(code);
    // An empty name is the only sign of an unknown code, so no entry of the badge table may be
    // empty.
    if (kind.empty()) return std::nullopt;
    return button_named(fmt::format("{} relation badge", kind), true, in_selection);
}

WidgetDescription describe_fixed_geometry_badge() { return button_named("Fixed geometry badge"); }

WidgetDescription describe_named_view_name_change(std::string_view new_name, std::string_view old_name) {
    WidgetDescription d;
    d.role = WidgetKind::TextEdit;
    d.current_value = std::string(new_name);
    if (old_name != new_name) d.previous_value = std::string(old_name);
    // Assigning the hint at all makes the event JSON carry the key; left unset, the key would be
    // missing.
    d.hint = std::string();
    return d;
}

std::optional<WidgetDescription> describe_document_kind_tile(int code, bool enabled, bool chosen) {
    static constexpr std::array<std::string_view, 3> kKinds{"Part", "Assembly", "Drawing"};
    if (code < 0 || code >= static_cast<int>(kKinds.size())) return std::nullopt;
    return button_named(std::string(kKinds[static_cast<std::size_t>(code)]), enabled, chosen);
}

WidgetDescription describe_pattern_edit(std::string_view pattern_name) {
    return button_named(fmt::format("Edit pattern: {}", pattern_name));
}

WidgetDescription describe_command_manager_tab(std::string_view label, bool current) {
    WidgetDescription d = button_named(std::string(label), true, current);
    // Only the role is replaced; the selected state set by the helper stays and marks the current
    // tab.
    d.role = WidgetKind::RadioButton;
    return d;
}

std::optional<WidgetDescription> describe_hole_wizard_step(int page, bool shown) {
    // Once this check has passed, any page other than 0 is page 1, which the choice of name below
    // relies on.
    if (page != 0 && page != 1) return std::nullopt;
    WidgetDescription d =
        button_named(page == 0 ? "Hole Wizard: Type page" : "Hole Wizard: Positions page", true, shown);
    d.role = WidgetKind::SelectableLabel;
    return d;
}

WidgetDescription describe_area_image(std::string_view name) {
    WidgetDescription d = button_named(std::string(name));
    d.role = WidgetKind::Image;
    return d;
}

}  // namespace cad::ui
