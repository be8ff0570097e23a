/*
 * Holds the program's single file services object and hands it out by reference.
 */
#include "ui/state/file_services.h"

#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

// A function-local static is built on first use, so installing and asking may come in either
// order.
std::unique_ptr<FileServices>& installed() {
    static std::unique_ptr<FileServices> services;
    return services;
}

}  // namespace

void install_file_services(std::unique_ptr<FileServices> services) { installed() = std::move(services); }

FileServices& file_services() {
    if (installed()) return *installed();
    missing_service("the file services (the file commands, opening documents, autosave bookkeeping)");
    static FileServices none;
    return none;
}

}  // namespace cad::ui
