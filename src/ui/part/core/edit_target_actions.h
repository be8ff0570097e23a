#pragma once
// What the left panel does with its edit target (ui/state/edit_target.h): the title and button
// names of its header, the reason accept is refused, the accept and cancel of the header's
// buttons and of Enter, and the selection after a feature's edit. The left panel, the pages and
// the commands call these on the user-interface thread.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cad_core/ids.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

std::string edit_target_title(ConstPartContext context, const EditTarget& target);

// Why accept is refused. A value error is a value of the feature page's fields that does not
// pass (or a text a field refused); what the sheet conversion's edit check or the preview's build
// refused is not one, nor anything of another target.
struct AcceptRefusal {
    std::string text;
    bool value_error = false;
};
// None when accept is possible, else why not.
std::optional<AcceptRefusal> edit_target_refusal(const AppState& app, const EditTarget& target);
// None when accept is possible, else the reason shown to the user.
std::optional<std::string> edit_target_accept_check(const AppState& app, const EditTarget& target);
// The reason as shown under the header: a value error says so unless it is a selection prompt;
// everything else stands as it is.
std::string accept_reason_display(const AcceptRefusal& refusal);
// The accessible names of the header's two buttons.
std::pair<std::string_view, std::string_view> edit_target_button_names(ConstPartContext context,
                                                                       const EditTarget& target);

void handle_panel_action(AppState& app, const EditTarget& target);
void cancel_edit_target(AppState& app, const EditTarget& target);
void reselect_after_feature_edit(PartContext context, const FeatureId& feature);

// Enter accepts the target. A page needs a plain Enter, no focused text field and no modal state
// or popup: an Enter meant for a prompt or a field never also commits the page.
bool accept_on_enter(AppState& app, const KeyboardGate& gate, bool keyboard_taken);

}  // namespace cad::ui
