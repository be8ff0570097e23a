#pragma once
// Which icon a command shows: the command icon id (ui/kit/command_icons.h) its record gives
// (ui/state/command_table.h). Several commands share an id where they show the same thing. The
// menus, the command manager, the palette, the context menus and the document tabs ask here and
// hand the id to the kit's icon painters. User-interface thread.

#include "ui/kit/command_icons.h"
#include "ui/state/app_command.h"

namespace cad::ui {

// 0 to kLastCommandIconId for every command; kNoVectorCommandIcon only for a kind outside the
// enumeration.
CommandIconId command_icon_id(const AppCommand& command);

}  // namespace cad::ui
