#pragma once
// The modal prompts that hold the main window while they ask: the save prompts and Crash
// Recovery. While one is open nothing under it takes the pointer, and it takes the frame's key
// presses, so that no shortcut, tree key or tool acts on the documents the prompt is about.
//
// On the user-interface thread, inside the frame. At most one prompt may be shown in a frame: two
// would each close the other's window every frame, so their callers decide which one waits.

#include "ui/kit/context.h"

namespace cad::ui {

// Opens the prompt titled `title` in the middle of the main window, or goes on showing it. With
// `open`, the prompt has a close button that sets *open to false. True when its content is to be
// drawn; then, and only then, call end_modal_prompt after it.
bool begin_modal_prompt(UiContext& ctx, const char* title, bool* open = nullptr);

// Ends the prompt and keeps the frame's key presses from everything drawn after it.
void end_modal_prompt(UiContext& ctx);

// Closes the prompt once its question is gone, so that its window stops holding the pointer.
void forget_modal_prompt(const char* title);

}  // namespace cad::ui
