/*
 * Builds the title text afresh from the session on each call, storing nothing: the full title is
 * the marked document name with the constant suffix joined on.
 */
#include "ui/shell/window_title.h"

#include "ui/part/part_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {

std::string title_with_dirty_mark(const DocumentSession& session) {
    std::string title = active_document_name(session);
    if (session_has_unsaved_changes(session)) title += " *";
    return title;
}

std::string window_title(const DocumentSession& session) {
    return title_with_dirty_mark(session) + std::string(kProductTitleSuffix);
}

}  // namespace cad::ui
