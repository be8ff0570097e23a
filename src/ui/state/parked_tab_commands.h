#pragma once
// What the application state holds for the live tab's document beside its session: part mode's
// kept state (the open feature page, the picks a command waits for, the feature tree's edits, the
// part's windows), the windows over the part (Equations, What's Wrong, Combine / Split, Confirm
// Delete), the view's prompt, the drags and menus under way in the view, what the status line
// keeps for the tab's rebuild, and the wings' slots of the live tab (the New Sketch on Offset
// Plane window among them). They belong to that document: a tab that goes to the background
// takes them along in its session, gets them back when it is live again, and drops them with its
// session when it is closed; a document that replaces the tab's own drops them too. The tab
// switches of document_tabs.h do this; nothing else parks a tab. UI thread only.

#include <memory>
#include <optional>
#include <string>

#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

struct ParkedTabCommands {
    PartModeState part_mode;
    bool equations_dialog_open = false;
    bool whats_wrong_open = false;
    bool combine_split_open = false;
    std::optional<PendingDelete> pending_delete;
    std::optional<SelectionItem> face_menu_item;
    std::optional<std::string> last_closed_command_key;
    std::string viewport_hint;  // the prompt of the mate being edited, say
    // What the status line keeps for the tab's rebuild under way: that its edit said a sentence of
    // its own, or the text that only says it waits (app_state.h).
    bool rebuild_keeps_status = false;
    std::string rebuild_wait_text;
    // The view's pick filter as the tab left it: a command that picks had set its own and put the
    // user's aside, and gets its own back with the tab.
    PickFilter pick_filter = PickFilter::All;
    // What the wings keep for the live tab (AppState::live_tab_wings).
    WingSlots wings;
};

// Moves the live tab's commands out of the application state, which is left as a new tab finds
// it: nothing open, and the user's own pick filter back where a picking command had put it aside.
std::unique_ptr<ParkedTabCommands> park_tab_commands(AppState& app);
// Puts a parked tab's commands back into the application state (left as a new tab finds it, as
// park_tab_commands leaves it); none: a new tab, which has nothing open.
void unpark_tab_commands(AppState& app, std::unique_ptr<ParkedTabCommands> parked);
// The live tab takes in another document: what was open over the old one goes, and so does what
// the part wing keeps in the tab's slot.
void drop_tab_commands(AppState& app);

}  // namespace cad::ui
