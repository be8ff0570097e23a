// The control of a background job as the threads that do it see it:
// - a thread outside any scope works for no job, and a scope's job is the thread's own only;
// - nested scopes and progress shares come back as they were, and a share maps its work's
//   fraction into its part of the step, never back below what was reported;
// - a new step forgets the fraction of the one before, and the stop is seen from every thread;
// - a copy of the library that follows another reads that one's place, its own otherwise.
#include "cad_core/job_control.h"

#include <gtest/gtest.h>

#include <thread>

namespace cad {
namespace {

TEST(JobControl, ScopesAndSharesPlaceTheThreadAndComeBack) {
    EXPECT_EQ(current_job_place().job, nullptr);
    EXPECT_FALSE(job_cancelled());
    report_job_fraction(0.5);  // no job: nothing to tell, nothing breaks

    JobControl job;
    {
        const JobScope scope(&job);
        EXPECT_EQ(current_job_place().job, &job);
        bool other_thread_sees_it = true;
        std::thread([&] { other_thread_sees_it = current_job_place().job != nullptr; }).join();
        EXPECT_FALSE(other_thread_sees_it) << "a scope is its thread's alone";
        {
            // The third of four instances, and half of that instance's work.
            const ProgressShare instance(0.5, 0.75);
            const ProgressShare half(0.0, 0.5);
            report_job_fraction(1.0);
            EXPECT_DOUBLE_EQ(*job.progress().fraction, 0.625);
        }
        EXPECT_DOUBLE_EQ(current_job_place().low, 0.0);
        EXPECT_DOUBLE_EQ(current_job_place().high, 1.0);
        report_job_fraction(0.25);
        EXPECT_DOUBLE_EQ(*job.progress().fraction, 0.625) << "progress never goes back";
    }
    EXPECT_EQ(current_job_place().job, nullptr);
}

TEST(JobControl, AStepForgetsTheFractionAndAStopIsSeenEverywhere) {
    JobControl job;
    EXPECT_EQ(job.progress().step, "");
    EXPECT_FALSE(job.progress().fraction);
    job.begin_step("Hole");
    job.set_fraction(2.0);
    EXPECT_DOUBLE_EQ(*job.progress().fraction, 1.0);
    job.begin_step("CircularPattern1");
    EXPECT_EQ(job.progress().step, "CircularPattern1");
    EXPECT_FALSE(job.progress().fraction);

    const JobScope scope(&job);
    bool seen = false;
    std::thread helper([&] {
        const JobScope inherited(JobPlace{&job, 0.0, 1.0});
        while (!job_cancelled()) std::this_thread::yield();
        seen = true;
    });
    job.cancel();
    helper.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(job_cancelled());
}

JobControl followed_job;
JobPlace followed_place() noexcept { return JobPlace{&followed_job, 0.25, 0.5}; }
JobPlace nobody() noexcept { return JobPlace{}; }

TEST(JobControl, AFollowingCopyReadsTheOtherPlaceAndItsOwnWhenThatIsEmpty) {
    follow_jobs_of(&followed_place);
    EXPECT_EQ(current_job_place().job, &followed_job);
    report_job_fraction(1.0);
    EXPECT_DOUBLE_EQ(*followed_job.progress().fraction, 0.5);

    // The other copy's thread works for no job: a scope of this copy (a helper thread's) counts.
    follow_jobs_of(&nobody);
    JobControl own;
    {
        const JobScope scope(&own);
        EXPECT_EQ(current_job_place().job, &own);
    }
    EXPECT_EQ(current_job_place().job, nullptr);
    follow_jobs_of(nullptr);
}

}  // namespace
}  // namespace cad
