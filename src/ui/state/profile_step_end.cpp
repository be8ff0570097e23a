/*
 * Reaches the end of the profile step through one process-wide function pointer, null until
 * installed; the call passes the stored sketch context or reports a missing service.
 */
#include "ui/state/profile_step_end.h"

#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

void (*&installed_step_end())(SketchContext) {
    static void (*end)(SketchContext) = nullptr;
    return end;
}

}  // namespace

void install_profile_step_end(void (*end)(SketchContext sketch)) { installed_step_end() = end; }

void ProfileStepEnd::operator()() const {
    if (installed_step_end()) {
        installed_step_end()(sketch_);
        return;
    }
    missing_service("the end of the profile step (end_profile_step)");
}

}  // namespace cad::ui
