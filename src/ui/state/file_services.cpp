#include "ui/state/file_services.h"

namespace cad::ui {

namespace {

std::unique_ptr<FileServices>& installed() {
    static std::unique_ptr<FileServices> services;
    return services;
}

}  // namespace

void install_file_services(std::unique_ptr<FileServices> services) { installed() = std::move(services); }

FileServices& file_services() {
    static FileServices none;
    return installed() ? *installed() : none;
}

}  // namespace cad::ui
