#include "ui/part/feature_tree_hold.h"

namespace cad::ui {

bool tree_holds_feature(const FeatureTreeState& tree, const UuidBytes& feature) {
    if (tree.rename_slot(RenameKind::Feature).id == feature) return true;
    if (tree.drags.feature && tree.drags.feature->bytes() == feature) return true;
    // A menu opens on the frame its request is read, while the row is still drawn.
    return tree.context_menu_key && *tree.context_menu_key == TreeKey::feature(FeatureId(feature));
}

}  // namespace cad::ui
