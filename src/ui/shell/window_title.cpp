#include "ui/shell/window_title.h"

#include "ui/part/part_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {

std::string title_with_dirty_mark(const DocumentSession& state) {
    std::string title = active_document_name(state);
    if (session_has_unsaved_changes(state)) title += " *";
    return title;
}

std::string window_title(const DocumentSession& state) {
    return title_with_dirty_mark(state) + std::string(kProductTitleSuffix);
}

}  // namespace cad::ui
