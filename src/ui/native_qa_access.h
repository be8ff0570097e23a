#pragma once
// The test mode's view of the accessibility table: a private copy of the frame's nodes, plain
// node records in a fixed order, and the lookups command execution makes in them (a node by id,
// its value, the settable nodes of a name, the 3D viewport's bounds).

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "ui/accessibility.h"

namespace cad::ui {

struct SessionSummary;

struct UiQaBounds {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const UiQaBounds&, const UiQaBounds&) = default;
};

struct UiQaNode {
    std::string role;  // the role's title ("Button", "TextInput", ...)
    std::optional<std::string> name;
    std::optional<std::string> value;
    std::optional<std::string> description;
    bool enabled = true;
    std::optional<UiQaBounds> bounds;
    WidgetId id = 0;  // the node it was made from, for actions on it
    friend bool operator==(const UiQaNode&, const UiQaNode&) = default;
};

// A copy of one frame's accessibility nodes; holds nothing that points back into the table.
struct UiAccessTree {
    WidgetId root = 0;
    std::vector<AccessNode> nodes;
};

// Takes the current frame's tree each time it is called; nothing when the table is off.
using QaAccessSource = std::function<std::optional<UiAccessTree>()>;

std::optional<UiAccessTree> accessibility_tree_snapshot(const AccessTable& table);
std::vector<UiQaNode> collect_ui_nodes(const UiAccessTree& tree);
const AccessNode* ui_node_by_id(const UiAccessTree& tree, WidgetId id);
std::optional<std::string> ui_node_value(const UiAccessTree& tree, const AccessNode& node);
// The bounds of the 3D viewport's node, or the lookup's failure text.
std::expected<UiQaBounds, std::string> qa_viewport_bounds(std::span<const UiQaNode> nodes);

// One open document session as the session report writes it.
std::expected<json::JsonValue, std::string> qa_session_json(const SessionSummary& summary);

}  // namespace cad::ui
