#include "geometry/occt/job_progress.h"

#include <Message_ProgressScope.hxx>

namespace cad {

namespace {

// The library asks UserBreak from the threads of its own parallel loops too, so the job is held
// here rather than read from the calling thread each time.
class JobIndicator final : public Message_ProgressIndicator {
public:
    JobIndicator(JobPlace place, bool reports) : place_(place), reports_(reports) {}

protected:
    Standard_Boolean UserBreak() override { return place_.job->cancelled(); }
    // Under the indicator's own lock.
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {
        if (reports_) place_.job->set_fraction(place_.low + GetPosition() * (place_.high - place_.low));
    }

private:
    JobPlace place_;
    bool reports_;
};

}  // namespace

JobRange::JobRange() : JobRange(0.0, 1.0) {}

JobRange::JobRange(double from, double to, bool reports) : place_(current_job_place()) {
    if (!place_.job) return;
    const double span = place_.high - place_.low;
    place_.high = place_.low + to * span;
    place_.low += from * span;
    indicator_ = new JobIndicator(place_, reports);
}

Message_ProgressRange JobRange::range() {
    if (indicator_.IsNull()) return Message_ProgressRange();
    return indicator_->Start();
}

bool JobRange::stopped() const { return place_.job && place_.job->cancelled(); }

}  // namespace cad
