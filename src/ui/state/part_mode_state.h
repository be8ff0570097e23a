#pragma once
// What part mode remembers between frames: the feature tree and what the left panel edits, the
// feature being defined there (the open page command, the draft of a new feature, the open edit of
// an existing one), the in-view handles of a feature's dimensions, the page's active selection box,
// the Hole Wizard's choices, and the part's windows and panes (Sheet Metal Tables, Equations,
// Design Table, Combine / Split, the Create feature pane, the quick features of the Properties
// panel). The application state holds it through a pointer, never null, so that only the units that
// work on a part include this header. UI thread only.

#include <optional>

#include "cad_core/ids.h"
#include "ui/state/combine_split_state.h"
#include "ui/state/create_feature_pane_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/feature_handles_state.h"
#include "ui/state/feature_page_state.h"
#include "ui/state/feature_tree_state.h"
#include "ui/state/hole_wizard_state.h"
#include "ui/state/page_command.h"
#include "ui/state/part_command_state.h"
#include "ui/state/pm_box_ids.h"
#include "ui/state/sheet_metal_panes_state.h"
#include "ui/state/sheet_metal_tables_state.h"
#include "ui/state/table_edit_state.h"

namespace cad::ui {

// A chamfer page: the new-feature page (no feature), or the edit page of that feature.
struct ChamferTypePage {
    std::optional<FeatureId> edited;
    friend bool operator==(const ChamferTypePage&, const ChamferTypePage&) = default;
};

struct PartModeState {
    bool sheet_metal_tables_open = false;
    SheetMetalTablesState sheet_metal_tables;  // the window's text and last parse
    bool helix_mode = false;                   // the Helix/Spiral command waits in the panel
    bool helix_left_handed = false;
    double offset_surface_distance_mm = 1.0;
    double move_face_offset_mm = 1.0;
    TrimPaneSettings trim_pane;  // the Trim Surface section of a surface body's page
    // ---- the Equations and Design Table windows' texts being typed (table_edit_state.h)
    EquationsEditState equations_edit;
    DesignTableState design_table;
    // ---- the feature tree and what the left panel edits (feature_tree_state.h, edit_target.h)
    FeatureTreeState tree;
    PanelEditState panel_edit;
    // ---- the feature being defined in the left panel (feature_page_state.h, pm_command.h): the
    // open page command (of a new feature, or the edit of an existing one of its kinds), the
    // draft of a new feature, the open edit of an existing feature of the other kinds
    std::optional<ActivePmCommand> pm_command;
    std::optional<FeatureDraft> feature_draft;
    std::optional<FeatureEdit> feature_edit;
    // The open page command of a new feature: none in the command's edited-feature case.
    ActivePmCommand* new_command() { return pm_command && !pm_command->edited ? &*pm_command : nullptr; }
    const ActivePmCommand* new_command() const { return pm_command && !pm_command->edited ? &*pm_command : nullptr; }
    // The open edit of an existing feature, whichever holds it: the page command of its kind or
    // `feature_edit`. At most one is open.
    FeatureEdit* open_edit() {
        if (pm_command && pm_command->edited) return &*pm_command->edited;
        return feature_edit ? &*feature_edit : nullptr;
    }
    const FeatureEdit* open_edit() const { return const_cast<PartModeState*>(this)->open_edit(); }
    // Closes the open edit of an existing feature, whichever holds it.
    void close_edit() {
        if (pm_command && pm_command->edited) pm_command.reset();
        feature_edit.reset();
    }
    // The in-view handle drag and dimension box of a feature's dimension (feature_edit.h).
    std::optional<HandleDragState> feature_drag;
    std::optional<DimensionEditState> dimension_edit;
    // The handles shown for the selected or open feature, and the one under the pointer.
    FeatureHandleCache handle_cache;
    HoveredHandle hovered_handle;
    // The page's active selection box (pm_boxes.h): kept while pages come and go, re-checked
    // against the definition at every use; and whether an edge picked into the fillet and
    // chamfer boxes brings its tangent chain along.
    SelectionBox active_box = SelectionBox::None;
    bool tangent_propagation = false;
    // ---- options: which chamfer page last chose "Distance Distance" (feature_options.h)
    std::optional<ChamferTypePage> remembered_chamfer_type;
    // ---- the Hole Wizard's choices (hole_sizes.h), kept while its pages come and go, and its
    // step: false the type page, true the positions page
    HoleWizardState hole_wizard = hole_wizard_state_default();
    bool hole_positions_step = false;
    // ---- the part commands: the body colour being edited and the reference meshes loaded
    AppearanceEdit appearance_edit;
    ReferenceMeshCache reference_mesh_cache;
    // ---- the Combine / Split window's choices (combine_split.h) and the Create feature pane's
    // remembered choices (create_feature_pane.h)
    CombinePaneState combine_pane;
    SplitPaneState split_pane;
    CreatePaneMemory create_pane;
};

}  // namespace cad::ui
