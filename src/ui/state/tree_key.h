#pragma once
// A row of the feature tree named as the document item it stands for. The tree itself is the part
// wing's (ui/part/feature_tree_state.h); the key is what the left panel's edit, the sketch modes
// and the part wing's services hand one another to name a row. UI thread only.
#include <cstdint>
#include <optional>

#include "cad_core/ids.h"

namespace cad::ui {

struct SelectionItem;

// A row of the tree that stands for a document item. Sketch rows hold 2D and 3D sketches alike.
enum class TreeKeyKind : std::uint8_t { Sketch = 0, Body = 1, Feature = 2 };

struct TreeKey {
    TreeKeyKind kind = TreeKeyKind::Feature;
    UuidBytes id{};

    static TreeKey feature(const FeatureId& f) { return {TreeKeyKind::Feature, f.bytes()}; }
    static TreeKey body(const BodyId& b) { return {TreeKeyKind::Body, b.bytes()}; }
    static TreeKey sketch(const SketchId& s) { return {TreeKeyKind::Sketch, s.bytes()}; }
    friend bool operator==(const TreeKey&, const TreeKey&) = default;
};

// The selection item a row selects: Sketch, Body or Feature.
SelectionItem tree_key_item(const TreeKey& key);
// The row of a selection item: faces, edges and vertices stand for their body; none for a
// reference plane.
std::optional<TreeKey> tree_key_of_item(const SelectionItem& item);

}  // namespace cad::ui
