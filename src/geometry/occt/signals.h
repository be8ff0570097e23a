#pragma once
// Faults raised inside library work (an access violation, a bus error, an illegal instruction, an
// integer division by zero) become the library's own exceptions, which the kernel's guarded blocks
// (occt_guarded in occt_store.h, occt_guarded_text in op_support.h) turn into the operation's
// KernelError: one operation the library cannot make fails, and the program lives on.
//
// The library converts a signal by jumping to the nearest of its error handlers on the faulting
// thread, which OCC_CATCH_SIGNALS sets up at the top of a try block (the library is built for
// that, and so is this module: OCC_CONVERT_SIGNALS). The jump skips the frames between, so a
// guarded block holds no lock or store change of its own: the operations take their locks and
// insert their results outside it. A fault on a thread with no such handler active is left to what
// the process did before, which stops the program as it always did, since nothing there is known
// to be safe to go on from. Only the four fault signals are taken; the library's handlers of the
// others (interrupt, hang-up, quit) are put back as they were.
//
// install_kernel_fault_handlers is called by every kernel made (OcctKernel's constructor); any
// thread, idempotent. The handlers are the process's, so every thread that runs kernel work (the
// rebuild worker, the threads of a parallel wave, the library's own) is covered from then on.

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <string_view>

namespace cad {

void install_kernel_fault_handlers();

// Logs a caught library failure that was a fault, with the step it stopped: the operation fails
// like any other, and the log keeps what happened. Other failures pass unlogged.
void note_library_fault(const Standard_Failure& failure, std::string_view step);

}  // namespace cad
