#pragma once
// A service the higher wings hand down at start-up (ui/shell/wing_services.h), or a per-state hook
// the program's start-up installs (ui/state/installed_hooks.h), that was reached before anyone
// installed it. A build with assertions stops there, and so does a program
// that asked for it (the tests and the interface benchmarks, through their start-up step), so that
// a program that forgot the start-up step does not run on quietly wrong; the release program goes
// on with the service's do-nothing default. User-interface thread.

#include <string_view>

namespace cad::ui {

// From now on a service reached before it was installed stops the process, whatever the build.
void stop_on_missing_services();

// Called by a service's accessor that found nothing installed: stops the process naming the
// service (cad::fatal) in a build with assertions or after stop_on_missing_services; else
// returns, and the accessor answers with its default.
void missing_service(std::string_view service);

}  // namespace cad::ui
