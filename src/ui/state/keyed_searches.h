#pragma once
// Small searches that several wings run over their own lists: the first accessibility node within a
// row band (the test mode's row search) and the keys of a path-keyed document map that name a path
// or fall outside a set of paths (the assembly's model cache). Pure reads; any thread.

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/user_files.h"

namespace cad::ui {

// Whether a node with bounds {x, y, width, height} spans rows that overlap the band [a, a + b):
// y < a + b and a < y + height, so a span that only touches the band at one end does not. A
// node without bounds is in no band.
template <class Node>
bool node_in_band(const Node& node, double a, double b) {
    if (!node.bounds) return false;
    return node.bounds->y < a + b && a < node.bounds->y + node.bounds->height;
}

// A copy of the first node, in list order, that lies in the band [a, a + b).
template <class Node>
std::optional<Node> first_node_in_band(std::span<const Node> nodes, double a, double b) {
    for (const Node& node : nodes)
        if (node_in_band(node, a, b)) return node;
    return std::nullopt;
}

// The keys of a map keyed by a document path record (anything with a `path` member) whose path
// equals `path` component by component, in the map's order.
template <class Map>
std::vector<typename Map::key_type> documents_with_path(const Map& documents, const std::filesystem::path& path) {
    std::vector<typename Map::key_type> out;
    for (const auto& entry : documents)
        if (same_path_lexically(entry.first.path, path)) out.push_back(entry.first);
    return out;
}

// The keys whose path names none of the documents in `paths` (the same document: equal paths,
// else equal canonical paths), in the map's order; every key when the set is empty.
template <class Map>
std::vector<typename Map::key_type> documents_not_in_set(const Map& documents,
                                                         std::span<const std::filesystem::path> paths) {
    std::vector<typename Map::key_type> out;
    for (const auto& entry : documents) {
        bool listed = false;
        for (const std::filesystem::path& p : paths)
            if (paths_equal(entry.first.path, p)) {
                listed = true;
                break;
            }
        if (!listed) out.push_back(entry.first);
    }
    return out;
}

}  // namespace cad::ui
