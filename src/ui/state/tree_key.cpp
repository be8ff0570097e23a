/*
 * Converts between tree rows and selection items, carrying the id bytes across unchanged and
 * translating only the kind. The way back is coarser: a sketch entity becomes its sketch's row and
 * its index is dropped.
 */
#include "ui/state/tree_key.h"

#include "ui/state/selection_item.h"

namespace cad::ui {

SelectionItem tree_key_item(const TreeKey& key) {
    switch (key.kind) {
        case TreeKeyKind::Sketch: return {SelectionKind::Sketch, key.id};
        case TreeKeyKind::Body: return {SelectionKind::Body, key.id};
        case TreeKeyKind::Feature: return {SelectionKind::Feature, key.id};
    }
    // Reached only by a value outside the enumerators, which is treated as a feature.
    return {SelectionKind::Feature, key.id};
}

std::optional<TreeKey> tree_key_of_item(const SelectionItem& item) {
    switch (item.kind) {
        case SelectionKind::Body:
        case SelectionKind::Face:
        case SelectionKind::Edge:
        case SelectionKind::Vertex: return TreeKey{TreeKeyKind::Body, item.id};
        case SelectionKind::Sketch:
        case SelectionKind::SketchEntity: return TreeKey{TreeKeyKind::Sketch, item.id};
        case SelectionKind::Feature: return TreeKey{TreeKeyKind::Feature, item.id};
        case SelectionKind::ReferencePlane:
        case SelectionKind::None: return std::nullopt;
    }
    // The same for an unknown selection kind: no row.
    return std::nullopt;
}

}  // namespace cad::ui
