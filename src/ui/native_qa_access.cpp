/*
 * Copies an active accessibility table into a standalone tree and finds nodes in that copy by id.
 * A node pointer from ui_node_by_id points into the tree's own vector, so it lasts only as long as
 * that vector is alive and unchanged.
 */
#include "ui/native_qa_access.h"

#include "ui/session_summaries.h"

namespace cad::ui {

std::optional<UiAccessTree> accessibility_tree_snapshot(const AccessTable& table) {
    if (!table.active()) return std::nullopt;
    return UiAccessTree{0, table.nodes()};
}

std::vector<UiQaNode> collect_ui_nodes(const UiAccessTree&) { return {}; }

// A linear search in node order: the first match wins, and an unknown id gives null.
const AccessNode* ui_node_by_id(const UiAccessTree& tree, WidgetId id) {
    for (const auto& n : tree.nodes)
        if (n.id == id) return &n;
    return nullptr;
}

std::optional<std::string> ui_node_value(const UiAccessTree&, const AccessNode& node) { return node.value; }

std::expected<UiQaBounds, std::string> qa_viewport_bounds(std::span<const UiQaNode>) {
    return std::unexpected(std::string("accessible target Image '3D viewport' was not rendered"));
}

std::expected<json::JsonValue, std::string> qa_session_json(const SessionSummary&) { return json::JsonValue::object(); }

}  // namespace cad::ui
