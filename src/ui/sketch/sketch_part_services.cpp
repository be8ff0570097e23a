#include "ui/sketch/sketch_part_services.h"

namespace cad::ui {

namespace {

std::unique_ptr<SketchPartServices>& installed() {
    static std::unique_ptr<SketchPartServices> services;
    return services;
}

}  // namespace

void install_sketch_part_services(std::unique_ptr<SketchPartServices> services) { installed() = std::move(services); }

SketchPartServices& sketch_part_services() {
    static SketchPartServices none;
    return installed() ? *installed() : none;
}

}  // namespace cad::ui
