#pragma once
// The "Equations" window: the part's global variables with their evaluated values, one editable
// expression per global (stored on Enter as one undo step "edit global"), the row that adds a
// global, and the deletion of one (one undo step "delete global"). Every stored change asks for
// a rebuild. An expression that does not evaluate is stored all the same; the window then shows
// the evaluation's error and "error" in the rows, and stays usable.
//
// The expressions being typed live in the part wing's `equations_edit` (part_tab_state.h) by
// global name, each with the stored text it was typed over; once that text changes under it
// (undo, redo, another tab), the typed text is dropped so that Enter never stores it over an
// edit it has not seen. The frame calls equations_dialog while the tab's equations_dialog_open
// is set. UI thread, active tab.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/equations.h"
#include "document/global_tables.h"
#include "ui/kit/context.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

// Drops every typed expression whose global is gone or whose stored text is no longer the one
// it was typed over, and all of them when the active tab is not the one they were typed in.
void drop_stale_global_texts(PartContext context);

// The window's body: "Global variables:", the evaluation's error, one grid row per global (a
// Delete click is handed back in `delete_request`), "Add global:" with its row, and "Close".
void global_variables_page(UiContext& ctx, PartContext context, const GlobalsDisplay& shown,
                           std::optional<std::string>& delete_request);
// Name "=" expression and "Add", enabled while can_add_global takes the name; Add stores the
// typed expression under the trimmed name as one "edit global" step, asks for a rebuild and
// empties both fields.
void add_global_row(UiContext& ctx, PartContext context);

// The question the window asks instead of its page when Delete is clicked on a global that
// drives something: "Delete the global {}?", what it drives (global_users), what becomes of
// them, and "Delete {}" and "Keep {}".
enum class DeleteGlobalAnswer : std::uint8_t { None, Delete, Keep };
void delete_global_question(UiContext& ctx, const std::string& name, const std::vector<std::string>& users,
                            DeleteGlobalAnswer& answer);

// The window; Delete on a global that drives nothing deletes it at once ("Deleted global {}"),
// on one that drives something asks first. Escape or the close button keeps the global while
// the question stands.
void equations_dialog(UiContext& ctx, PartContext context);

}  // namespace cad::ui
