/*
 * Keeps one frame's accessibility nodes and events, and the requests that tools send to widgets. A
 * request waits in a queue until begin_frame moves it to the inbox; there a widget takes it by id,
 * and end_frame drops what is left. During the frame widgets fill nodes and emit events, which
 * stay readable after end_frame until the next begin_frame clears them. The snapshot turns both
 * into JSON, using the fixed names that the enum functions give.
 */
#include "ui/kit/accessibility.h"

#include "cad_core/format.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace cad::ui {

std::string_view access_role_name(AccessRole role) {
    switch (role) {
        case AccessRole::Unknown: return "unknown";
        case AccessRole::Window: return "window";
        case AccessRole::Label: return "label";
        case AccessRole::Button: return "button";
        case AccessRole::CheckBox: return "check_box";
        case AccessRole::RadioButton: return "radio_button";
        case AccessRole::SelectableLabel: return "selectable_label";
        case AccessRole::ComboBox: return "combo_box";
        case AccessRole::TextInput: return "text_input";
        case AccessRole::Image: return "image";
        case AccessRole::Slider: return "slider";
        case AccessRole::MenuItem: return "menu_item";
        case AccessRole::Dialog: return "dialog";
        case AccessRole::DefaultButton: return "default_button";
        case AccessRole::Switch: return "switch";
        case AccessRole::MenuItemCheckBox: return "menu_item_check_box";
        case AccessRole::MenuItemRadio: return "menu_item_radio";
        case AccessRole::Tab: return "tab";
        case AccessRole::Link: return "link";
        case AccessRole::ListItem: return "list_item";
        case AccessRole::ListBoxOption: return "list_box_option";
        case AccessRole::TreeItem: return "tree_item";
        case AccessRole::MultilineTextInput: return "multiline_text_input";
        case AccessRole::SpinButton: return "spin_button";
        case AccessRole::SearchInput: return "search_input";
    }
    // Reached only by a value that no case names. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point out a role added without a name.
    return "unknown";
}

namespace {
// One row of a table that is read both ways, from role to title and from title to role.
struct RoleTitle {
    AccessRole role;
    std::string_view title;
};
// A role needs a row here as well as a case in access_role_name; without one its title falls back
// to "Unknown" and no title leads to it.
constexpr RoleTitle kRoleTitles[] = {
    {AccessRole::Unknown, "Unknown"},
    {AccessRole::Window, "Window"},
    {AccessRole::Label, "Label"},
    {AccessRole::Button, "Button"},
    {AccessRole::CheckBox, "CheckBox"},
    {AccessRole::RadioButton, "RadioButton"},
    // A selectable row of a list is an option of that list.
    {AccessRole::SelectableLabel, "ListBoxOption"},
    {AccessRole::ComboBox, "ComboBox"},
    {AccessRole::TextInput, "TextInput"},
    {AccessRole::Image, "Image"},
    {AccessRole::Slider, "Slider"},
    {AccessRole::MenuItem, "MenuItem"},
    {AccessRole::Dialog, "Dialog"},
    {AccessRole::DefaultButton, "DefaultButton"},
    {AccessRole::Switch, "Switch"},
    {AccessRole::MenuItemCheckBox, "MenuItemCheckBox"},
    {AccessRole::MenuItemRadio, "MenuItemRadio"},
    {AccessRole::Tab, "Tab"},
    {AccessRole::Link, "Link"},
    {AccessRole::ListItem, "ListItem"},
    {AccessRole::ListBoxOption, "ListBoxOption"},
    {AccessRole::TreeItem, "TreeItem"},
    {AccessRole::MultilineTextInput, "MultilineTextInput"},
    {AccessRole::SpinButton, "SpinButton"},
    {AccessRole::SearchInput, "SearchInput"},
};
}  // namespace

std::string_view access_role_title(AccessRole role) {
    for (const auto& r : kRoleTitles)
        if (r.role == role) return r.title;
    return "Unknown";
}

// The match is exact, including case: "Button" is found, "button" is not. A SelectableLabel turned
// into its title and back comes out as ListBoxOption.
std::optional<AccessRole> access_role_from_title(std::string_view title) {
    // SelectableLabel shares its title with ListBoxOption; the name gives the proper role.
    for (const auto& r : kRoleTitles)
        if (r.title == title && r.role != AccessRole::SelectableLabel) return r.role;
    // Means that the title is not in the table; the title "Unknown" is in it and gives
    // AccessRole::Unknown.
    return std::nullopt;
}

std::string_view access_action_name(AccessAction action) {
    switch (action) {
        case AccessAction::Click: return "click";
        case AccessAction::Focus: return "focus";
        case AccessAction::SetValue: return "set_value";
    }
    return "click";
}

// Widgets describe themselves by kind, while nodes and JSON use roles. The names differ in one
// place: a TextEdit becomes a TextInput.
AccessRole access_role_of(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Label: return AccessRole::Label;
        case WidgetKind::Button: return AccessRole::Button;
        case WidgetKind::CheckBox: return AccessRole::CheckBox;
        case WidgetKind::RadioButton: return AccessRole::RadioButton;
        case WidgetKind::SelectableLabel: return AccessRole::SelectableLabel;
        case WidgetKind::ComboBox: return AccessRole::ComboBox;
        case WidgetKind::Image: return AccessRole::Image;
        case WidgetKind::TextEdit: return AccessRole::TextInput;
    }
    return AccessRole::Unknown;
}

std::string_view access_event_name(AccessEventKind kind) {
    switch (kind) {
        case AccessEventKind::Click: return "click";
        case AccessEventKind::DoubleClick: return "double_click";
        case AccessEventKind::TripleClick: return "triple_click";
        case AccessEventKind::FocusGained: return "focus_gained";
        case AccessEventKind::ValueChanged: return "value_changed";
    }
    return "click";
}

// A request pushed during a frame is not seen in that frame; it becomes visible to widgets after
// the next begin_frame.
void AccessTable::push_request(AccessRequest request) { queued_.push_back(std::move(request)); }

void AccessTable::emit(AccessEvent event) { events_.push_back(std::move(event)); }

void AccessTable::begin_frame() {
    nodes_.clear();
    // The index holds positions in nodes_, so the two must be cleared together, or an old id would
    // lead to a wrong or absent node.
    index_.clear();
    events_.clear();
    inbox_ = std::move(queued_);
    // A moved-from container is valid but its content is unspecified, so it is cleared to make
    // sure no request is delivered twice.
    queued_.clear();
}

// Requests that no widget took are dropped, so one aimed at a widget absent from this frame cannot
// act on it later.
void AccessTable::end_frame() { inbox_.clear(); }

// Gives the same node for every call with one id within a frame, which lets later writers add to
// what the widget wrote. The window is stored on the first call only.
AccessNode& AccessTable::node(WidgetId id, WidgetId window) {
    if (auto it = index_.find(id); it != index_.end()) return nodes_[it->second];
    // Taken before the append, so the size is the position the new node will get: 0 for the first,
    // 1 for the second.
    index_.emplace(id, nodes_.size());
    auto& n = nodes_.emplace_back();
    n.id = id;
    n.window = window;
    // Equals the position in nodes_, so it records the order in which nodes were first asked for
    // in this frame.
    n.order = static_cast<std::uint32_t>(nodes_.size() - 1);
    return n;
}

// Unlike node(), this never adds an entry: an id not seen in this frame gives nullptr.
AccessNode* AccessTable::find(WidgetId id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &nodes_[it->second];
}

const AccessNode* AccessTable::find(WidgetId id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &nodes_[it->second];
}

const AccessNode* AccessTable::find_by_label(std::string_view label) const {
    // The whole label must match, and of several nodes with the same label the one added first is
    // returned.
    auto it = std::ranges::find_if(nodes_, [&](const AccessNode& n) { return n.label == label; });
    return it == nodes_.end() ? nullptr : &*it;
}

bool AccessTable::take_request(WidgetId id, AccessAction action) {
    auto it =
        std::ranges::find_if(inbox_, [&](const AccessRequest& r) { return r.target == id && r.action == action; });
    if (it == inbox_.end()) return false;
    // Removes a single request per call, so a request fires once. Two clicks queued for one widget
    // need two calls in the same frame.
    inbox_.erase(it);
    return true;
}

// A number (the test mode sends sliders one) comes back in its shortest exact text, so a field
// that reads typed text takes it as if it had been typed. Of several values sent in one frame the
// last one wins, as if each had replaced the one before; all of them are taken.
std::optional<std::string> AccessTable::take_set_value_text(WidgetId id) {
    std::optional<std::string> text;
    std::erase_if(inbox_, [&](const AccessRequest& r) {
        // A SetValue request without data is left in the inbox; it does not count as clearing the
        // text.
        if (r.target != id || r.action != AccessAction::SetValue || std::holds_alternative<std::monostate>(r.data))
            return false;
        const auto* number = std::get_if<double>(&r.data);
        // With the empty case ruled out above, data that is not a double has to be a string, since
        // std::get throws for anything else. Values "4" and then "7" leave "7".
        text = number ? format_number(*number) : std::get<std::string>(r.data);
        return true;
    });
    return text;
}

namespace {
// An optional that is unset leaves its key out, so a reader can tell "not stated" from false or
// empty text. The role passes through access_role_of, so events and nodes share one set of role
// names.
nlohmann::ordered_json description_json(const WidgetDescription& d) {
    nlohmann::ordered_json j;
    j["role"] = access_role_name(access_role_of(d.role));
    j["enabled"] = d.enabled;
    if (d.selected) j["selected"] = *d.selected;
    if (d.name) j["name"] = *d.name;
    if (d.current_value) j["value"] = *d.current_value;
    if (d.previous_value) j["previous_value"] = *d.previous_value;
    if (d.hint) j["hint"] = *d.hint;
    return j;
}
}  // namespace

// Reading changes nothing: events and requests stay where they are, so it can be taken repeatedly.
// The ordered JSON type keeps keys in the order they are written here.
nlohmann::ordered_json AccessTable::snapshot() const {
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (const auto& n : nodes_) {
        nlohmann::ordered_json j;
        j["id"] = n.id;
        j["role"] = access_role_name(n.role);
        j["label"] = n.label;
        // An empty description is left out, while the label is written even when empty.
        if (!n.description.empty()) j["description"] = n.description;
        if (n.value) j["value"] = *n.value;
        if (n.bounds) j["bounds"] = {n.bounds->left, n.bounds->top, n.bounds->right, n.bounds->bottom};
        nlohmann::ordered_json actions = nlohmann::ordered_json::array();
        // This list fixes the order of the output, whatever order the actions were added in. A new
        // action has to be added here to show up.
        for (auto a : {AccessAction::Click, AccessAction::Focus, AccessAction::SetValue}) {
            if (n.has_action(a)) actions.push_back(access_action_name(a));
        }
        j["actions"] = actions;
        // The node stores the opposite, so the flag is turned round to match the "enabled" key of
        // the event descriptions.
        j["enabled"] = !n.disabled;
        if (n.selected) j["selected"] = *n.selected;
        if (n.toggled) j["toggled"] = *n.toggled;
        if (n.expanded) j["expanded"] = *n.expanded;
        j["focused"] = n.focused;
        j["window"] = n.window;
        j["order"] = n.order;
        nodes.push_back(std::move(j));
    }
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const auto& e : events_) {
        nlohmann::ordered_json j;
        j["kind"] = access_event_name(e.kind);
        j["id"] = e.id;
        j["description"] = description_json(e.description);
        events.push_back(std::move(j));
    }
    nlohmann::ordered_json out;
    out["nodes"] = std::move(nodes);
    out["events"] = std::move(events);
    return out;
}

// Cuts at the first "##", so text after it can tell widgets apart without being shown: "Save##2"
// gives "Save". The result is a view into the argument and must not outlive its text.
std::string_view visible_label(std::string_view label) {
    auto pos = label.find("##");
    return pos == std::string_view::npos ? label : label.substr(0, pos);
}

}  // namespace cad::ui
