#pragma once
// The id index of an accessibility tree put together by hand, for tests that build trees node by
// node; the program's trees come indexed from accessibility_tree_snapshot.

#include <cstddef>

#include "ui/qa/native_qa_access.h"

namespace cad::test {

inline void index_access_tree(ui::UiAccessTree& tree) {
    tree.index.clear();
    tree.index.reserve(tree.nodes.size());
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) tree.index.emplace(tree.nodes[i].id, i);
}

}  // namespace cad::test
