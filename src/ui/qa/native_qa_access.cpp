// The accessibility snapshot and its node records: the tree copy, the walk, the records' names and
// values, and the two name searches (the lookups built on them are in native_qa_lookups.cpp).
#include "ui/qa/native_qa_access.h"

#include <algorithm>
#include <unordered_set>

namespace cad::ui {

std::optional<UiAccessTree> accessibility_tree_snapshot(const AccessTable& table) {
    if (!table.active()) return std::nullopt;
    const std::vector<AccessNode>& nodes = table.nodes();
    UiAccessTree tree;
    tree.root = kAccessRootId;
    tree.nodes.reserve(nodes.size() + 8);
    tree.index.reserve(nodes.size() + 8);
    std::unordered_map<WidgetId, std::vector<WidgetId>> below;
    // The index records the position the node is about to take, so both containers must grow
    // together: ui_node_by_id trusts the index only when their sizes agree.
    auto add = [&](AccessNode n) {
        tree.index.emplace(n.id, tree.nodes.size());
        tree.nodes.push_back(std::move(n));
    };
    auto add_bare_window = [&](WidgetId id) {
        AccessNode n;
        n.id = id;
        n.role = AccessRole::Window;
        n.has_label = false;
        add(std::move(n));
        if (id != kAccessRootId) below[kAccessRootId].push_back(id);
    };
    add_bare_window(kAccessRootId);
    // The bare root is already in, so a table node with the root's id is passed over, as is any
    // later node whose id is taken.
    for (const AccessNode& n : nodes)
        if (!tree.index.contains(n.id)) add(n);
    // The structure the table keeps implicitly: each node below the window it was drawn in, in
    // creation order, ahead of the children it names itself.
    for (const AccessNode& n : nodes) {
        if (n.id == kAccessRootId) continue;
        // A node that names itself as its window is a window and goes below the root. Button 7
        // drawn in window 5 goes below 5, and if 5 has no node, a bare one is added first. All
        // table nodes must be in the tree before this loop, or a window listed later would be
        // taken for missing.
        const WidgetId parent = n.window == n.id ? kAccessRootId : n.window;
        if (!tree.index.contains(parent)) add_bare_window(parent);
        below[parent].push_back(n.id);
    }
    for (AccessNode& n : tree.nodes) {
        auto it = below.find(n.id);
        if (it == below.end()) continue;
        // A child that is both drawn in this window and named by it appears twice in the joined
        // list; the walk drops the repeat.
        it->second.insert(it->second.end(), n.children.begin(), n.children.end());
        n.children = std::move(it->second);
    }
    return tree;
}

const AccessNode* ui_node_by_id(const UiAccessTree& tree, WidgetId id) {
    if (tree.nodes.empty()) return nullptr;
    // A tree built by hand has an empty index, so its size differs from the node count and the
    // linear search answers. The pointer returned leads into tree.nodes and is valid only while
    // that vector is unchanged.
    if (tree.index.size() == tree.nodes.size()) {
        auto it = tree.index.find(id);
        return it == tree.index.end() ? nullptr : &tree.nodes[it->second];
    }
    auto it = std::ranges::find(tree.nodes, id, &AccessNode::id);
    return it == tree.nodes.end() ? nullptr : &*it;
}

std::vector<WidgetId> ui_node_walk(const UiAccessTree& tree) {
    std::vector<WidgetId> out;
    if (tree.nodes.empty()) return out;
    std::unordered_set<WidgetId> visited;
    std::vector<WidgetId> stack{tree.root};
    while (!stack.empty()) {
        const WidgetId id = stack.back();
        stack.pop_back();
        // Ids are tested when taken off the stack, so one pushed twice, or a child that names its
        // own ancestor, is visited once and the walk ends. With root children 2 and 3, and 4 below
        // 3, the order is root, 3, 4, 2.
        if (!visited.insert(id).second) continue;
        const AccessNode* n = ui_node_by_id(tree, id);
        if (!n) continue;
        out.push_back(id);
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    return out;
}

namespace {

// What a labelled-by node contributes: its label, else its value.
const std::string* naming_text(const AccessNode& n) {
    if (n.has_label) return &n.label;
    if (n.value) return &*n.value;
    return nullptr;
}

std::optional<std::string> record_name(const UiAccessTree& tree, const AccessNode& node) {
    // An own label wins even when it is empty. Otherwise the first labelled-by node that is in the
    // tree and has text decides.
    if (node.has_label) return node.label;
    for (WidgetId id : node.labelled_by) {
        const AccessNode* by = ui_node_by_id(tree, id);
        if (const std::string* text = by ? naming_text(*by) : nullptr) return *text;
    }
    return std::nullopt;
}

bool is_text_input(AccessRole role) {
    return role == AccessRole::TextInput || role == AccessRole::MultilineTextInput || role == AccessRole::SearchInput;
}

template <class Keep>
std::vector<WidgetId> walk_filtered(const UiAccessTree& tree, Keep keep) {
    std::vector<WidgetId> out;
    // The result of the lookup needs no null test, because the walk lists only ids whose node it
    // found.
    for (WidgetId id : ui_node_walk(tree))
        if (keep(*ui_node_by_id(tree, id))) out.push_back(id);
    return out;
}

}  // namespace

std::optional<std::string> ui_node_value(const UiAccessTree& tree, const AccessNode& node) {
    if (node.value) return node.value;
    for (WidgetId id : node.children) {
        const AccessNode* child = ui_node_by_id(tree, id);
        if (child && child->value) return child->value;
    }
    return std::nullopt;
}

bool ui_node_name_is(const UiAccessTree& tree, const AccessNode& node, std::string_view name) {
    // A mismatch here does not end the search, unlike in record_name: a node labelled "Width" and
    // also labelled by a "Size" node answers to both names, though its record shows only "Width".
    if (node.has_label && node.label == name) return true;
    for (WidgetId id : node.labelled_by) {
        const AccessNode* by = ui_node_by_id(tree, id);
        const std::string* text = by ? naming_text(*by) : nullptr;
        if (text && *text == name) return true;
    }
    return false;
}

std::vector<UiQaNode> collect_ui_nodes(const UiAccessTree& tree) {
    std::vector<UiQaNode> out;
    for (WidgetId id : ui_node_walk(tree)) {
        const AccessNode& n = *ui_node_by_id(tree, id);
        UiQaNode r;
        r.name = record_name(tree, n);
        r.value = ui_node_value(tree, n);
        // Selectors pick by name or value, so a node with neither could not be chosen. The value
        // may come from a direct child, which keeps an unnamed container of a valued node in the
        // list.
        if (!r.name && !r.value) continue;
        r.role = std::string(access_role_title(n.role));
        if (!n.description.empty()) r.description = n.description;
        r.enabled = !n.disabled;
        if (n.bounds) {
            const AccessBounds& b = *n.bounds;
            // The table stores edges and the record stores origin and size: left 10 and right 110
            // become x 10 and width 100.
            r.bounds = UiQaBounds{b.left, b.top, b.right - b.left, b.bottom - b.top};
        }
        r.id = n.id;
        out.push_back(std::move(r));
    }
    // std::string and std::optional compare byte-wise, and an absent optional first.
    std::ranges::stable_sort(out, [](const UiQaNode& a, const UiQaNode& b) {
        if (a.role != b.role) return a.role < b.role;
        return a.name < b.name;
    });
    return out;
}

std::vector<WidgetId> find_settable_nodes_by_name(const UiAccessTree& tree, std::string_view name) {
    return walk_filtered(tree, [&](const AccessNode& n) {
        return n.has_action(AccessAction::SetValue) && ui_node_name_is(tree, n, name);
    });
}

std::vector<WidgetId> find_text_inputs_by_name(const UiAccessTree& tree, std::string_view name) {
    return walk_filtered(tree, [&](const AccessNode& n) {
        // The role alone does not decide: a search field offering set-value is left to
        // find_settable_nodes_by_name, and a read-only field without set-value is in neither list.
        return is_text_input(n.role) && !n.read_only && !n.has_action(AccessAction::SetValue) &&
               ui_node_name_is(tree, n, name);
    });
}

}  // namespace cad::ui
