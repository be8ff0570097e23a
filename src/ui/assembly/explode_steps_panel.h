#pragma once
// The exploded view editor, which replaces the assembly panel's body while it is open, and the
// outer frame of that panel (explode_steps_panel, declared in assembly_panel_sections.h): the
// editor when open, else the panel inside a scroll area. The editor switches the exploded
// display, lists, reorders and deletes the steps and builds new steps from a form; each document
// change is one undo step. UI thread.

#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

// The editor alone, drawn whether or not it is open.
void exploded_view_editor(UiContext& ctx, AssemblyContext context);

}  // namespace cad::ui
