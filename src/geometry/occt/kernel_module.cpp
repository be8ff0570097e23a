#include "geometry/occt/kernel_module.h"

#include "cad_core/fatal.h"
#include "geometry/occt/occt_kernel.h"

// The module carries its own copy of the modules below the kernel, the panic log's place among
// them: the program hands its path over so that a stop inside the kernel is logged like any other,
// and its reading of the job each thread works for, which the module's copy then follows.
extern "C" __attribute__((visibility("default"))) void korvex_kernel_module_new(
    std::shared_ptr<cad::GeometryKernel>* out, const char* panic_log, cad::JobPlaceSource jobs) {
    if (panic_log && *panic_log) cad::install_panic_log(panic_log);
    if (jobs) cad::follow_jobs_of(jobs);
    *out = cad::new_occt_kernel();
}
