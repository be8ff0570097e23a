/*
 * Keeps the single implementation in a function-local static that owns it and lends it out by
 * reference; installing again destroys the earlier one, so a reference must not outlive a
 * replacement.
 */
#include "ui/sketch/sketch_part_services.h"

#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

std::unique_ptr<SketchPartServices>& installed() {
    static std::unique_ptr<SketchPartServices> services;
    return services;
}

}  // namespace

void install_sketch_part_services(std::unique_ptr<SketchPartServices> services) { installed() = std::move(services); }

SketchPartServices& sketch_part_services() {
    if (installed()) return *installed();
    missing_service("the part wing's services to the sketch modes");
    static SketchPartServices none;
    return none;
}

}  // namespace cad::ui
