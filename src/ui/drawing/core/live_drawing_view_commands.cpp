/*
 * Hands out one shared command object, built on first use.
 */
#include "ui/drawing/core/live_drawing_view_commands.h"

namespace cad::ui {

DrawingViewCommands& live_drawing_view_commands() {
    static LiveDrawingViewCommands commands;
    return commands;
}

}  // namespace cad::ui
