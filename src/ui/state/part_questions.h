#pragma once
// What the state floor, the view and the sketch modes ask the part wing above them about the
// feature tree and the open feature page, which the part wing keeps in its slot of the tab's
// session (`session.wings`, ui/part/part_live_tab_state.h): which page is open and what the
// rebuild previews of it, whether the tree holds a feature's row or the keyboard, and the tree's
// current row that a sketch command moves. The part wing installs the implementation at
// start-up, before the first frame; reached before then it is a missing service
// (ui/state/missing_service.h), and where that goes no page is open and the tree holds nothing.
// User-interface thread.

#include <memory>
#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "document/members.h"
#include "ui/state/tree_key.h"

namespace cad::ui {

struct WingSlots;  // wing_slot.h

// The open feature page as the wings below the part wing see it. The pointers name the page's
// own fields and hold while the page stays open.
struct OpenPageFacts {
    // The page command of a new feature: the name the feature will get; null: none open.
    const std::string* new_command_name = nullptr;
    // The draft of a new feature (its own page's, or the one a new feature's page command
    // previews): its name and the sheet parameters it sets up; null: no draft.
    const std::string* draft_name = nullptr;
    const std::optional<SheetParams>* draft_sheet_params = nullptr;
    // The existing feature an open edit edits, whichever page holds it.
    std::optional<FeatureId> edited;

    [[nodiscard]] bool new_command() const { return new_command_name != nullptr; }
    [[nodiscard]] bool draft() const { return draft_name != nullptr; }
    // A new feature's page of either kind.
    [[nodiscard]] bool creating() const { return new_command() || draft(); }
};

class PartQuestions {
public:
    virtual ~PartQuestions() = default;
    // The live tab's open feature page.
    [[nodiscard]] virtual OpenPageFacts open_page(const WingSlots& /*tab_wings*/) const { return {}; }
    // The tree holds on to the feature's row (a rename, a drag, its menu opening): the feature
    // stays in the tree instead of opening its page.
    [[nodiscard]] virtual bool tree_holds_feature(const WingSlots& /*tab_wings*/, const UuidBytes& /*feature*/) const {
        return false;
    }
    // The tree has the keyboard: Escape is the tree's.
    [[nodiscard]] virtual bool tree_has_keyboard(const WingSlots& /*tab_wings*/) const { return false; }
    // The row becomes the tree's current one (none: no current row), without scrolling to it.
    virtual void set_tree_row(WingSlots& /*tab_wings*/, const std::optional<TreeKey>& /*row*/) {}
    // The tree gives up the keyboard (a command that picks in the view takes it).
    virtual void release_tree_keyboard(WingSlots& /*tab_wings*/) {}
};

// Installs the implementation, replacing an earlier one.
void install_part_questions(std::unique_ptr<PartQuestions> questions);
// The installed implementation; none installed: a missing service, then the default above.
PartQuestions& part_questions();

}  // namespace cad::ui
