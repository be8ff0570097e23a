#include "geometry/occt/signals.h"

#include <OSD.hxx>
#include <OSD_Signal.hxx>
#include <Standard_ErrorHandler.hxx>

#include <csignal>
#include <cstddef>
#include <mutex>

#include "cad_core/log.h"
#include "geometry/occt/op_support.h"

namespace cad {

namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kFaultCount = std::size(kFaults);

// Per fault signal: the library's handler, and what the process had before it.
struct sigaction library_action[kFaultCount];
struct sigaction earlier_action[kFaultCount];

std::size_t fault_slot(int signal) {
    for (std::size_t k = 0; k < kFaultCount; ++k)
        if (kFaults[k] == signal) return k;
    return 0;
}

bool is_fault(int signal) {
    for (int fault : kFaults)
        if (fault == signal) return true;
    return false;
}

void on_fault(int signal, siginfo_t* info, void* context) {
    const std::size_t k = fault_slot(signal);
    // Inside a guarded block of this thread the library's handler jumps to it and does not come
    // back; the jump skips the frames of the failed call, none of which holds a lock of ours.
    if (Standard_ErrorHandler::IsInTryBlock()) {
        if (library_action[k].sa_flags & SA_SIGINFO) {
            library_action[k].sa_sigaction(signal, info, context);
        } else if (library_action[k].sa_handler != SIG_DFL && library_action[k].sa_handler != SIG_IGN) {
            library_action[k].sa_handler(signal);
        }
    }
    // Anywhere else the fault meets what the process did before: the faulting instruction runs
    // again under it, and a signal sent from outside is sent again.
    sigaction(signal, &earlier_action[k], nullptr);
    if (info == nullptr || info->si_code <= 0) std::raise(signal);
}

}  // namespace

void install_kernel_fault_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction before[NSIG];
        for (int s = 1; s < NSIG; ++s) sigaction(s, nullptr, &before[s]);
        // Floating-point traps stay off: the library's algorithms rely on quiet infinities and NaNs.
        OSD::SetSignal(OSD_SignalMode_Set, Standard_False);
        for (int s = 1; s < NSIG; ++s) {
            if (is_fault(s)) continue;
            struct sigaction now {};
            if (sigaction(s, nullptr, &now) == 0 && now.sa_handler != before[s].sa_handler)
                sigaction(s, &before[s], nullptr);
        }
        for (std::size_t k = 0; k < kFaultCount; ++k) {
            sigaction(kFaults[k], nullptr, &library_action[k]);
            earlier_action[k] = before[kFaults[k]];
            struct sigaction ours {};
            sigemptyset(&ours.sa_mask);
            ours.sa_sigaction = on_fault;
            // SA_NODEFER: the jump leaves the handler without returning, so the signal must not
            // stay blocked for the rest of the thread's life.
            ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
            sigaction(kFaults[k], &ours, nullptr);
        }
    });
}

void note_library_fault(const Standard_Failure& failure, std::string_view step) {
    if (!failure.IsKind(STANDARD_TYPE(OSD_Signal))) return;
    log_target("geometry::kernel")
        ->error("library fault contained step=\"{}\" fault=\"{}\"", step, occt_failure_text(failure));
}

}  // namespace cad
