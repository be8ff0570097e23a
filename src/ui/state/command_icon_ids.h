#pragma once
// Which icon each command shows: the command icon id (ui/kit/command_icons.h) of every command
// kind, with one table for the sketch tools and one for the drawing tools. Several commands share
// an id where they show the same thing. The menus, the command manager, the palette, the context
// menus and the document tabs ask here and hand the id to the kit's icon painters. The tables are
// constant: any thread may ask.

#include "ui/kit/command_icons.h"
#include "ui/state/app_command.h"

namespace cad::ui {

// 0 to kLastCommandIconId for every command kind; kNoVectorCommandIcon only for a kind outside
// the enumeration.
CommandIconId command_icon_id(const AppCommand& command);

}  // namespace cad::ui
