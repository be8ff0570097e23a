#pragma once
// The "Toolbox Fastener" window's body (its entry point is in assembly_panel_sections.h) and the
// command that opens the window. The window chooses a bolt, nut or washer; insert_toolbox_fastener
// writes the part file and inserts it. UI thread.

#include "ui/assembly/core/assembly_panel_sections.h"

namespace cad::ui {

// The ToolboxFastener command: opens the window in assembly mode; elsewhere nothing.
void cmd_open_toolbox_fastener(DocumentSession& session);

}  // namespace cad::ui
