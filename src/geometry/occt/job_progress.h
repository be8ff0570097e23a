#pragma once
// The calling thread's job (cad_core/job_control.h) as the modelling library sees it: a progress
// indicator whose break is the job's stop and whose position is the job's progress, for the long
// library calls that look at one (Booleans, fillets and chamfers, the mesher). Outside any job the
// range is empty and the library looks at nothing. A library call that ended because the job was
// stopped answers KernelError::stopped() and its result is not used; the job that asked is dropped.
//
// Any thread; one JobRange per library call, made on the thread that makes the call.

#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>

#include "cad_core/job_control.h"
#include "geometry/kernel_values.h"

namespace cad {

class JobRange {
public:
    JobRange();
    // For a call that does part of a larger step: its progress fills `from` to `to` (0 to 1) of
    // the calling thread's share; `reports` false says nothing of progress (calls run side by
    // side, each of which would otherwise claim the whole share).
    JobRange(double from, double to, bool reports = true);
    // The range to hand the library call.
    Message_ProgressRange range();
    // True once the job the range was made for was stopped.
    [[nodiscard]] bool stopped() const;

private:
    JobPlace place_;
    Handle(Message_ProgressIndicator) indicator_;
};

}  // namespace cad
