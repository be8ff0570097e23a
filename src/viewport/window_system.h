#pragma once
// The window system's lifetime in the process, shared by the main window (ui/shell) and the
// headless capture device: GLFW starts with the first holder and ends with the last. Ending it
// closes the display connection, and the OpenGL driver then joins the threads it started with its
// first context (a software renderer keeps a rasteriser thread per core and a few queues), so
// that none of them still runs while the process exits and the leak checker stops every thread
// to scan them. Any thread may call these; the window calls come from the user-interface thread.

namespace cad {

// Starts GLFW when nothing holds it yet; false, holding nothing, when it cannot start.
bool acquire_window_system();
// Gives one hold back; the last one ends GLFW, which destroys any window still open.
void release_window_system();

}  // namespace cad
