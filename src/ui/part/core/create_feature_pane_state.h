#pragma once
// The choices the Create feature pane of a sketch remembers while its tab lives, shared by every
// sketch it is shown for: the sweep's path sketch and helix, the sketch pattern's seed feature,
// the rib's flip and the hole it offers at the sketch's points. Kept in the part wing's slot of
// the tab (part_tab_state.h), edited by the pane (create_feature_pane.h); UI thread only. The rib's thickness and
// height are the ones every rib remembers (ToolMemory).

#include <optional>

#include "cad_core/ids.h"
#include "document/feature_hole.h"

namespace cad::ui {

struct CreatePaneMemory {
    std::optional<SketchId> sweep_path_choice;
    std::optional<FeatureId> sweep_helix_choice;
    std::optional<FeatureId> sketch_pattern_choice;
    bool rib_flip = false;
    friend bool operator==(const CreatePaneMemory&, const CreatePaneMemory&) = default;
};

}  // namespace cad::ui
