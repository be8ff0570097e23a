#pragma once
// The test mode's view of the accessibility table: a private copy of the frame's nodes as a tree,
// plain node records in a fixed order, and the lookups command execution makes in them (a node by
// id, its value, the settable nodes of a name, the one node of a role and name, the 3D viewport's
// bounds, a node in a described row), with the session lookups of the document tabs (the reopen
// guard, a tab by index or path, a tab's summary as JSON).
//
// UI thread only. A snapshot is taken when a command needs it and dropped with the command;
// records and id lists are built anew for every question, nothing is cached. None of the
// operations fails except the lookups, which answer their failure as the command's error text.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "json/value.h"
#include "ui/kit/accessibility.h"

namespace cad::ui {

struct AppState;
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
// `index` maps an id to its node's position; a tree put together by hand without it is searched
// node by node.
struct UiAccessTree {
    WidgetId root = kAccessRootId;
    std::vector<AccessNode> nodes;
    std::unordered_map<WidgetId, std::size_t> index;
};

// Takes the current frame's tree each time it is called; nothing when the table is off.
using QaAccessSource = std::function<std::optional<UiAccessTree>()>;

// The frame's nodes as a tree below the root: every node hangs below the window it was drawn in
// (a window that has no node of its own gets a bare one, which yields no record), a window below
// the root, and a node's own `children` after those. Nothing when the table is off.
std::optional<UiAccessTree> accessibility_tree_snapshot(const AccessTable& table);

// Depth first from the root, a node before its children, siblings last to first; every id once,
// ids without a node (and what hangs only below them) left out.
std::vector<WidgetId> ui_node_walk(const UiAccessTree& tree);
// The named or valued nodes of the walk, sorted stably by role title and then by name (no name
// first), both compared byte-wise.
std::vector<UiQaNode> collect_ui_nodes(const UiAccessTree& tree);
const AccessNode* ui_node_by_id(const UiAccessTree& tree, WidgetId id);
// The node's own value, else that of its first direct child that has one.
std::optional<std::string> ui_node_value(const UiAccessTree& tree, const AccessNode& node);
// The node's own label equals `name` byte for byte, or a node of its labelled-by list does (by its
// label, or by its value when it has no label).
bool ui_node_name_is(const UiAccessTree& tree, const AccessNode& node, std::string_view name);
// In walk order: nodes of that name offering set-value; text inputs of that name that are neither
// read-only nor offer set-value. The two lists never share a node.
std::vector<WidgetId> find_settable_nodes_by_name(const UiAccessTree& tree, std::string_view name);
std::vector<WidgetId> find_text_inputs_by_name(const UiAccessTree& tree, std::string_view name);

// ---- lookups in the records -------------------------------------------------------------------

// A node picked, besides its role, by its name or by its value.
struct UiQaSelector {
    struct ByName {
        std::string name;
    };
    struct ByValue {
        std::string value;
    };
    std::variant<ByName, ByValue> by;
    static UiQaSelector named(std::string name) { return {ByName{std::move(name)}}; }
    static UiQaSelector valued(std::string value) { return {ByValue{std::move(value)}}; }
};

// 'Save' for a name, valued '12.5' for a value.
std::string qa_selector_text(const UiQaSelector& selector);
// The one node whose role title is `role` and that the selector matches, or
// "accessible target {role} {selector} was not rendered" / "... is ambiguous ({} matching nodes)".
std::expected<UiQaNode, std::string> qa_find_accessible_target(std::span<const UiQaNode> nodes, std::string_view role,
                                                               const UiQaSelector& selector);
// The bounds of the Image node "3D viewport" when both sides exceed 1 point, else the finder's
// text or "semantic 3D viewport has no usable bounds".
std::expected<UiQaBounds, std::string> qa_viewport_bounds(std::span<const UiQaNode> nodes);
// The one node of that role and selector whose vertical extent strictly overlaps the row
// described exactly by `row`: the node so described, with the nodes so described or so named
// that follow it down, each less than a line below the one before (a title line over the line of
// its controls).
std::expected<UiQaNode, std::string> qa_node_in_described_row(std::span<const UiQaNode> nodes, std::string_view role,
                                                              const UiQaSelector& selector, std::string_view row);

// ---- document tabs ----------------------------------------------------------------------------

// Nothing when `path` may be opened: no tab has it, a background tab has it, or the active tab has
// it without unsaved changes or with `discard`; else the refusal.
std::optional<std::string> qa_reopen_guard(AppState& app, const std::filesystem::path& path, bool discard);
// The index of the tab: by index when one is open there, by path the first tab that has it.
std::expected<std::size_t, std::string> qa_select_session(AppState& app, std::size_t index);
std::expected<std::size_t, std::string> qa_select_session(AppState& app, const std::filesystem::path& path);

// One open document session as the session report writes it.
std::expected<json::JsonValue, std::string> qa_session_json(const SessionSummary& summary);

}  // namespace cad::ui
