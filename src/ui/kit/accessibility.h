#pragma once
// The program's own accessibility table: one node per described widget per frame, the frame's
// accessibility events, and an inbox of requests (click, focus, set value) from a client such
// as the test mode. It stands in for the platform's accessibility tree.
#include "ui/kit/geometry.h"
#include "ui/kit/widget_id.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace cad::ui {

// The id of the tree's root: the toolkit gives no item the id 0, and widgets outside any window
// name 0 as their window, so they hang below the root.
inline constexpr WidgetId kAccessRootId = 0;

enum class AccessRole : std::uint8_t {
    Unknown,
    Window,
    Label,
    Button,
    CheckBox,
    RadioButton,
    SelectableLabel,
    ComboBox,
    TextInput,
    Image,
    Slider,
    MenuItem,
    Dialog,
    DefaultButton,
    Switch,
    MenuItemCheckBox,
    MenuItemRadio,
    Tab,
    Link,
    ListItem,
    ListBoxOption,
    TreeItem,
    MultilineTextInput,
    SpinButton,
    SearchInput,
};
std::string_view access_role_name(AccessRole role);
// The role's name in the accessibility vocabulary ("Button", "CheckBox", "TextInput", ...), as
// the test mode's clients name roles; and the role of such a name, matched exactly.
std::string_view access_role_title(AccessRole role);
std::optional<AccessRole> access_role_from_title(std::string_view title);

enum class AccessAction : std::uint8_t { Click = 1, Focus = 2, SetValue = 4 };
std::string_view access_action_name(AccessAction action);

// Window points as four 64-bit floats, converted from the toolkit's 32-bit rectangle.
struct AccessBounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    static AccessBounds from(const Rect& r) { return {r.min.x, r.min.y, r.max.x, r.max.y}; }
    bool operator==(const AccessBounds&) const = default;
};

struct AccessNode {
    WidgetId id = 0;
    AccessRole role = AccessRole::Unknown;
    std::string label;
    std::string description;
    std::optional<std::string> value;
    std::optional<AccessBounds> bounds;
    std::uint8_t actions = 0;
    bool disabled = false;
    std::optional<bool> selected;
    std::optional<bool> toggled;
    std::optional<bool> expanded;
    bool focused = false;
    WidgetId window = 0;
    std::uint32_t order = 0;  // creation order within the frame
    // The tree beyond the window a node was drawn in: nodes it groups (in order), the nodes whose
    // text names it, whether it has a label of its own at all (the empty label is still a label;
    // without one it is named through `labelled_by`), and a text field that cannot be edited.
    std::vector<WidgetId> children;
    std::vector<WidgetId> labelled_by;
    bool has_label = true;
    bool read_only = false;

    [[nodiscard]] bool has_action(AccessAction a) const { return (actions & static_cast<std::uint8_t>(a)) != 0; }
    void add_action(AccessAction a) { actions |= static_cast<std::uint8_t>(a); }
    void remove_action(AccessAction a) { actions &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(a)); }
};

using AccessValue = std::variant<std::monostate, std::string, double>;

struct AccessRequest {
    WidgetId target = 0;
    AccessAction action = AccessAction::Click;
    AccessValue data;
};

// What a custom widget tells the accessibility layer about itself.
enum class WidgetKind : std::uint8_t {
    Label,
    Button,
    CheckBox,
    RadioButton,
    SelectableLabel,
    ComboBox,
    Image,
    TextEdit
};

struct WidgetDescription {
    WidgetKind role = WidgetKind::Button;
    bool enabled = true;
    std::optional<bool> selected;  // absent: not applicable
    std::optional<std::string> name;
    std::optional<std::string> current_value;
    std::optional<std::string> previous_value;
    std::optional<std::string> hint;
};

AccessRole access_role_of(WidgetKind kind);

enum class AccessEventKind : std::uint8_t { Click, DoubleClick, TripleClick, FocusGained, ValueChanged };
std::string_view access_event_name(AccessEventKind kind);

struct AccessEvent {
    AccessEventKind kind = AccessEventKind::Click;
    WidgetId id = 0;
    WidgetDescription description;
};

class AccessTable {
public:
    // Whether the table is built at all (turned on by the test mode or an assistive client).
    void set_enabled(bool on) { enabled_ = on; }
    [[nodiscard]] bool active() const { return enabled_; }

    // Clears the previous frame's nodes and events and moves queued requests into the inbox.
    void begin_frame();
    // Drops requests no widget honoured this frame.
    void end_frame();

    // The node of a widget, created (in creation order) when it has none this frame.
    AccessNode& node(WidgetId id, WidgetId window = 0);
    [[nodiscard]] AccessNode* find(WidgetId id);
    [[nodiscard]] const AccessNode* find(WidgetId id) const;
    [[nodiscard]] const AccessNode* find_by_label(std::string_view label) const;
    [[nodiscard]] const std::vector<AccessNode>& nodes() const { return nodes_; }

    // Queues a request; widgets see it in the next frame.
    void push_request(AccessRequest request);
    [[nodiscard]] const std::vector<AccessRequest>& inbox() const { return inbox_; }
    // Removes the first request of that action for the widget; true when there was one.
    bool take_request(WidgetId id, AccessAction action);
    // Removes the widget's SetValue requests that carry a value and returns the last one's text.
    std::optional<std::string> take_set_value_text(WidgetId id);

    void emit(AccessEvent event);
    [[nodiscard]] const std::vector<AccessEvent>& events() const { return events_; }

    // The frame's nodes in creation order, and its events.
    [[nodiscard]] nlohmann::ordered_json snapshot() const;

private:
    bool enabled_ = false;
    std::vector<AccessNode> nodes_;
    std::unordered_map<WidgetId, std::size_t> index_;
    std::vector<AccessRequest> queued_;
    std::vector<AccessRequest> inbox_;
    std::vector<AccessEvent> events_;
};

// The visible part of a widget label: the text before "##" (the rest only salts the id).
std::string_view visible_label(std::string_view label);

}  // namespace cad::ui
