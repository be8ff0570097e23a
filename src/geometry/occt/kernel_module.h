#pragma once
// The kernel library as a module of its own, which the program loads on a thread of its own once
// its window shows its first frames: the OpenCASCADE toolkits the kernel links take the process's
// loader about 40 ms to bind, and a start that bound them before opening its window paid that on
// every run. The module's one entry makes the kernel; `panic_log` (empty for none) is where the
// module's own fatal stops write their line, as the program's do, and `jobs` is how the module's
// copy of the job controls reads which job the calling thread works for (the program's own
// current_job_place), so that a stopped job stops the kernel's long operations too.
#include <memory>

#include "cad_core/job_control.h"

namespace cad {

class GeometryKernel;

namespace kernel_module {

using Entry = void (*)(std::shared_ptr<GeometryKernel>* out, const char* panic_log, JobPlaceSource jobs);

// The name of the module's one entry, `void korvex_kernel_module_new(out, panic_log, jobs)`.
inline constexpr const char* kEntryName = "korvex_kernel_module_new";

}  // namespace kernel_module
}  // namespace cad
