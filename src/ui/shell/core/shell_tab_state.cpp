/*
 * Fetches the shell's state for one tab from that session's own Shell slot, for writing or for
 * reading.
 */
#include "ui/shell/core/shell_tab_state.h"

#include "ui/state/document_session.h"

namespace cad::ui {

ShellTabState& shell_tab_state(DocumentSession& session) { return session.wings[Wing::Shell].get<ShellTabState>(); }
const ShellTabState& shell_tab_state(const DocumentSession& session) {
    return session.wings[Wing::Shell].get<ShellTabState>();
}

}  // namespace cad::ui
