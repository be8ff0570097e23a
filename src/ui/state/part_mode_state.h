#pragma once
// What part mode remembers between frames: the feature tree and what the left panel edits, the
// feature being defined there (the one open page: a page command, the draft of a new feature or
// the open edit of an existing one), the in-view handles of a feature's dimensions, the page's active selection box,
// the Hole Wizard's choices, and the part's windows and panes (Sheet Metal Tables, Equations,
// Design Table, Combine / Split, the Create feature pane, the quick features of the Properties
// panel). The application state holds it through a pointer, never null, so that only the units that
// work on a part include this header. UI thread only.

#include <optional>
#include <variant>

#include "cad_core/ids.h"
#include "features/hole_wizard_state.h"
#include "ui/state/combine_split_state.h"
#include "ui/state/create_feature_pane_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/feature_handles_state.h"
#include "ui/state/feature_page_state.h"
#include "ui/state/feature_tree_state.h"
#include "ui/state/page_command.h"
#include "ui/state/part_command_state.h"
#include "ui/state/pm_box_ids.h"
#include "ui/state/selection_toolbar_state.h"
#include "ui/state/sheet_metal_panes_state.h"
#include "ui/state/sheet_metal_tables_state.h"
#include "ui/state/table_edit_state.h"

namespace cad::ui {

// The page of a feature of the Profile, Applied and Sheet Metal families: a new feature's page,
// or with `edit` the Edit Feature page of `record.feature`.
struct RecordPage {
    FeaturePageRecord record;
    bool edit = false;
};

// The open feature page: the page command of the Command family's kinds (new or edit), or the
// record page of the others. At most one is open.
using OpenFeaturePage = std::variant<ActivePmCommand, RecordPage>;

// A chamfer page: the new-feature page (no feature), or the edit page of that feature.
struct ChamferTypePage {
    std::optional<FeatureId> edited;
    friend bool operator==(const ChamferTypePage&, const ChamferTypePage&) = default;
};

struct PartModeState {
    // ---- the view's selection toolbar, from one click to the next (none: no bar)
    std::optional<SelectionToolbarRequest> selection_toolbar;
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
    // ---- the feature being defined in the left panel (feature_page_state.h, page_command.h):
    // the one open feature page, none while no page is open
    std::optional<OpenFeaturePage> open_page;

    // The open page command, of a new feature or the edit of an existing one of its kinds.
    ActivePmCommand* command() { return open_page ? std::get_if<ActivePmCommand>(&*open_page) : nullptr; }
    const ActivePmCommand* command() const { return const_cast<PartModeState*>(this)->command(); }
    // The open page command of a new feature: none in the command's edited-feature case.
    ActivePmCommand* new_command() {
        ActivePmCommand* open = command();
        return open && !open->edited ? open : nullptr;
    }
    const ActivePmCommand* new_command() const { return const_cast<PartModeState*>(this)->new_command(); }
    // The draft of a new feature: its own page's, or the one the open page command of a new
    // feature previews.
    FeatureDraft* draft();
    const FeatureDraft* draft() const { return const_cast<PartModeState*>(this)->draft(); }
    // The open edit of an existing feature, whichever page holds it: the page command of its kind
    // or the record page of the other families.
    FeatureEdit* open_edit();
    const FeatureEdit* open_edit() const { return const_cast<PartModeState*>(this)->open_edit(); }
    // The open edit of an existing feature of the Profile, Applied and Sheet Metal families.
    FeatureEdit* record_edit();
    const FeatureEdit* record_edit() const { return const_cast<PartModeState*>(this)->record_edit(); }

    // Opens the page command in place of any open page.
    ActivePmCommand& set_command(ActivePmCommand command);
    // Opens the draft of a new feature: as the draft the open page command of a new feature
    // previews when it is of the command's name, else as its own page in place of any open page.
    FeatureDraft& set_draft(FeatureDraft draft = {});
    // Opens the edit of an existing feature of the record families in place of any open page.
    FeatureEdit& set_record_edit(FeatureEdit edit = {});
    // Each closes what its accessor above names, and nothing when that is not open; a command
    // of a new feature keeps its page when its draft closes.
    void close_command();
    void close_draft();
    // Closes the open edit of an existing feature, whichever page holds it.
    void close_edit();
    // Closes whatever page is open.
    void close_page() { open_page.reset(); }
    // Close the command or the draft as above and hand it over; none when it is not open.
    std::optional<ActivePmCommand> take_command();
    std::optional<FeatureDraft> take_draft();

    // The in-view handle drag and dimension box of a feature's dimension (feature_edit.h).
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
