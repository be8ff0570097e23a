#pragma once
// The start-up step that lets the lower wings of the interface reach the higher ones: every wing
// that serves a lower one installs its service here (the commands wing its dispatch of commands,
// each mode its viewport behaviour, the shell its files), so that no lower wing calls up by name,
// and every wing that owns commands registers their handlers.
// The program calls it once before its first frame, and so does every program that runs the
// interface without the program's start (tests, benchmarks). Calling it again installs the same
// services again. User-interface thread, before any frame.

namespace cad::ui {

void install_wing_services();

}  // namespace cad::ui
