#pragma once
// What the part wing keeps of a tab's feature tree and its one open feature page (a page command,
// the draft of a new feature or the open edit of an existing one), within the wing's state of the
// tab (part_tab_state.h): it goes to the background with its tab and comes back with it, and a
// document replacing the tab's own drops it. The view, the sketch modes and the state floor ask
// what they need of it through the answers this wing installs (ui/state/part_questions.h). UI
// thread only.

#include <optional>
#include <variant>

#include "ui/part/core/feature_page_state.h"
#include "ui/part/feature_tree_state.h"
#include "ui/part/page_command.h"
#include "ui/state/wing_slot.h"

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

struct PartLiveTabState {
    // ---- the feature tree (feature_tree_state.h)
    FeatureTreeState tree;
    // ---- the feature being defined in the left panel (feature_page_state.h, page_command.h):
    // the one open feature page, none while no page is open
    std::optional<OpenFeaturePage> open_page;

    // The open page command, of a new feature or the edit of an existing one of its kinds.
    ActivePmCommand* command() { return open_page ? std::get_if<ActivePmCommand>(&*open_page) : nullptr; }
    const ActivePmCommand* command() const { return const_cast<PartLiveTabState*>(this)->command(); }
    // The open page command of a new feature: none in the command's edited-feature case.
    ActivePmCommand* new_command() {
        ActivePmCommand* open = command();
        return open && !open->edited ? open : nullptr;
    }
    const ActivePmCommand* new_command() const { return const_cast<PartLiveTabState*>(this)->new_command(); }
    // The draft of a new feature: its own page's, or the one the open page command of a new
    // feature previews.
    FeatureDraft* draft();
    const FeatureDraft* draft() const { return const_cast<PartLiveTabState*>(this)->draft(); }
    // The open edit of an existing feature, whichever page holds it: the page command of its kind
    // or the record page of the other families.
    FeatureEdit* open_edit();
    const FeatureEdit* open_edit() const { return const_cast<PartLiveTabState*>(this)->open_edit(); }
    // The open edit of an existing feature of the Profile, Applied and Sheet Metal families.
    FeatureEdit* record_edit();
    const FeatureEdit* record_edit() const { return const_cast<PartLiveTabState*>(this)->record_edit(); }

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
};

// The tree and the open page of the tab whose slots these are (`session.wings`); read from a
// slot the wing never wrote, the defaults: no page open, the tree as a new tab finds it.
PartLiveTabState& part_live_tab(WingSlots& tab_wings);
const PartLiveTabState& part_live_tab(const WingSlots& tab_wings);

}  // namespace cad::ui
