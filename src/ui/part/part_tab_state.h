#pragma once
// What the part wing keeps for one tab, in the tab's slot for the wing (ui/state/wing_slot.h):
// only this wing and the wings above it read it. It goes to the background and comes back with
// its tab, and a document the tab takes in starts it afresh (drop_tab_commands, ui/state/document_tabs.h). What the
// view, the sketch modes or the state floor read and write of part mode (the left panel's edit, the Hole Wizard's step)
// is the part mode's shared state (ui/state/part_mode_state.h); the feature tree and the open page
// (part_live_tab_state.h) are asked through ui/state/part_questions.h; the view and the sketch modes ask the rest of
// this through the services the part wing installs (ui/view3d/viewport_mode.h, ui/sketch/sketch_part_services.h). UI
// thread only; not saved.

#include <optional>

#include "cad_core/ids.h"
#include "features/hole_wizard_state.h"
#include "ui/part/core/combine_split_state.h"
#include "ui/part/core/create_feature_pane_state.h"
#include "ui/part/core/feature_handles_state.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/core/part_command_state.h"
#include "ui/part/core/sheet_metal_panes_state.h"
#include "ui/part/core/sheet_metal_tables_state.h"
#include "ui/part/core/table_edit_state.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/pm_box_ids.h"

namespace cad::ui {

struct DocumentSession;

// A chamfer page: the new-feature page (no feature), or the edit page of that feature.
struct ChamferTypePage {
    std::optional<FeatureId> edited;
    friend bool operator==(const ChamferTypePage&, const ChamferTypePage&) = default;
};

struct PartTabState {
    // ---- the feature tree and the open feature page (part_live_tab_state.h)
    PartLiveTabState live;
    // ---- the part's windows over the view: Sheet Metal Tables (its text and last parse), and
    // the Equations and Design Table windows' texts being typed (table_edit_state.h)
    bool sheet_metal_tables_open = false;
    SheetMetalTablesState sheet_metal_tables;
    EquationsEditState equations_edit;
    DesignTableState design_table;
    // ---- the panel's quick features and panes
    bool helix_mode = false;  // the Helix/Spiral command waits in the panel
    bool helix_left_handed = false;
    double offset_surface_distance_mm = 1.0;
    double move_face_offset_mm = 1.0;
    TrimPaneSettings trim_pane;  // the Trim Surface section of a surface body's page
    // The Properties panel's sheet parameters typed but not yet set on this part.
    PendingSheetParams pending_sheet_params;

    // ---- the in-view handle drag and dimension box of a feature's dimension (feature_edit.h)
    std::optional<HandleDragState> feature_drag;
    std::optional<DimensionEditState> dimension_edit;
    // Whether an edit of a feature's values in a part with configurations reaches every
    // configuration rather than the one shown (the pages' and the box's "All configurations");
    // kept from one edit to the next.
    bool edits_reach_all_configurations = false;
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
    // ---- the Hole Wizard's choices (hole_sizes.h), kept while its pages come and go
    HoleWizardState hole_wizard = hole_wizard_state_default();
    // ---- the part commands: the body colour being edited and the reference meshes loaded
    AppearanceEdit appearance_edit;
    ReferenceMeshCache reference_mesh_cache;
    // ---- the Combine / Split window's choices (combine_split.h) and the Create feature pane's
    // remembered choices (create_feature_pane.h)
    CombinePaneState combine_pane;
    SplitPaneState split_pane;
    // The split last refused, with its reason: shown in the window while its choices stand.
    std::optional<std::pair<SplitPaneState, std::string>> split_refusal;
    CreatePaneMemory create_pane;
};

PartTabState& part_tab_state(DocumentSession& session);
const PartTabState& part_tab_state(const DocumentSession& session);

// The texts typed in the Equations window belong to the document they were typed for: a
// document that replaces it, or a part edit that ends, drops them; the tab they belong to stays.
void forget_typed_equations(DocumentSession& session);

}  // namespace cad::ui
