#pragma once
// What part mode remembers between frames that the wings below the part wing, or this floor, read:
// the feature tree (the sketch modes make a sketch its current row; the view leaves Escape to it
// while it holds the keys), what the left panel edits (the profile step a sketch or a plane pick
// ends, the edit target), the one open feature page (a page command, the draft of a new feature or
// the open edit of an existing one: the rebuild previews it, the sketch modes and the view ask
// whether one is open), and the Hole Wizard's step (its positions sketch). The rest of what the
// part wing keeps is its own, in its slot of the tab (ui/part/part_tab_state.h). The application
// state holds this through a pointer, never null, so that only the units that work on a part
// include this header; a tab switch parks it with its tab (parked_tab_commands.h). UI thread only.

#include <optional>
#include <variant>

#include "cad_core/ids.h"
#include "ui/state/edit_target.h"
#include "ui/state/feature_page_state.h"
#include "ui/state/feature_tree_state.h"
#include "ui/state/page_command.h"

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

struct PartModeState {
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

    // ---- the Hole Wizard's step: false the type page, true the positions page
    bool hole_positions_step = false;
};

}  // namespace cad::ui
