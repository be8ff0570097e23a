#pragma once
// The application state the user-interface benchmarks start from: the real start-up path with
// the null kernel and per-user folders that do not exist, so that no file is read or written.
#include <memory>
#include <string>

#include "geometry/null_kernel.h"
#include "ui/app_state.h"

namespace cad::ui {

inline AppState bench_app_state() {
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    return new_app_state(services, std::string("/nonexistent/korvex-bench"));
}

}  // namespace cad::ui
