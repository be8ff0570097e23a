/*
 * Keeps one process-wide flag that decides whether a missing service is fatal; the code here can
 * raise it but not lower it.
 */
#include "ui/state/missing_service.h"

#include <string>

#include "cad_core/fatal.h"

namespace cad::ui {

namespace {

// Returned by reference so that the setter writes the same static the check reads.
bool& stop_requested() {
#ifdef NDEBUG
    static bool stop = false;
#else
    static bool stop = true;
#endif
    return stop;
}

}  // namespace

void stop_on_missing_services() { stop_requested() = true; }

void missing_service(std::string_view service) {
    if (stop_requested()) {
        fatal(std::string(service) + " was reached before the start-up installed it");
    }
}

}  // namespace cad::ui
