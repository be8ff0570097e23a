// The start-up step of the interface for the programs that run it without the program's own start
// (the interface tests, the window tests, the interface benchmarks): the higher wings install the
// services the lower ones reach them through before main runs, as the program does before its
// first frame. Linked into each such program as an object of its own, so that it is always there.
// A service such a program reaches that nobody installed stops it, whatever the build.
#include "ui/shell/wing_services.h"
#include "ui/state/missing_service.h"

namespace {

const bool installed = (cad::ui::stop_on_missing_services(), cad::ui::install_wing_services(), true);

}  // namespace
