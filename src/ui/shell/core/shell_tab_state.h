#pragma once
// What the shell keeps for one tab, in the tab's slot for the wing (ui/state/wing_slot.h): only
// this wing reads it. Parked and dropped with its tab.

#include <memory>

#include "ui/shell/core/assembly_save_state.h"

namespace cad::ui {

struct DocumentSession;

struct ShellTabState {
    // Save of the assembly while its file is written; none otherwise.
    std::unique_ptr<PendingAssemblySave> assembly_save;
};

ShellTabState& shell_tab_state(DocumentSession& session);
const ShellTabState& shell_tab_state(const DocumentSession& session);

}  // namespace cad::ui
