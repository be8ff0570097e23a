// The worker's mailbox and result channel on their own, without a worker thread:
// - the mailbox keeps the newest request of each class (a rebuild, preview, level of detail or
//   shutdown in one slot, a section clip in the other), and a clip waiting behind a rebuild is
//   never lost, not even to a shutdown;
// - a taker sleeping on an empty mailbox wakes for the first request;
// - a rebuild or the shutdown stops the refinement of draft meshes that runs between requests;
// - the channel hands results back in order without ever blocking, and once its receiver is
//   closed it hands back what was queued and refuses (returns) what is sent after.

#include "ui/worker/worker_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "ui/worker_test_support.h"

namespace cad::ui {
namespace {

using test::clip;
using test::result_generation;

std::unique_ptr<RebuildRequest> rebuild(std::uint64_t generation) {
    auto r = std::make_unique<RebuildRequest>();
    r->generation = generation;
    return r;
}

std::unique_ptr<PreviewRequest> preview(std::uint64_t generation) {
    auto r = std::make_unique<PreviewRequest>();
    r->generation = generation;
    return r;
}

// What the worker would take, in order, as (kind, generation).
std::vector<std::pair<WorkerRequestKind, std::uint64_t>> drain(WorkerMailbox& mailbox) {
    std::vector<std::pair<WorkerRequestKind, std::uint64_t>> taken;
    auto [a, b] = mailbox.pending();
    const int count = (a ? 1 : 0) + (b ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        WorkerRequest r = mailbox.take();
        taken.emplace_back(request_kind(r), request_generation(r));
    }
    return taken;
}

TEST(WorkerMailbox, PlacementKeepsTheNewestOfEachClassAndNeverLosesAClipBehindARebuild) {
    using K = WorkerRequestKind;
    using Taken = std::vector<std::pair<K, std::uint64_t>>;
    struct Case {
        const char* name;
        std::function<void(WorkerMailbox&)> before;
        std::function<void(WorkerMailbox&)> submit;
        Taken expected;
    };
    auto slot_b_only = [](WorkerMailbox& m) {  // A empty, B holding clip 1
        m.submit_rebuild_request(rebuild(9));
        m.submit_section_clip_request(clip(1));
        (void)m.take();
    };
    const Case cases[] = {
        {"empty, rebuild",
         [](WorkerMailbox&) {},
         [](WorkerMailbox& m) { m.submit_rebuild_request(rebuild(2)); },
         {{K::Rebuild, 2}}},
        {"empty, clip",
         [](WorkerMailbox&) {},
         [](WorkerMailbox& m) { m.submit_section_clip_request(clip(2)); },
         {{K::SectionClip, 2}}},
        {"B clip, rebuild",
         slot_b_only,
         [](WorkerMailbox& m) { m.submit_rebuild_request(rebuild(2)); },
         {{K::Rebuild, 2}, {K::SectionClip, 1}}},
        {"B clip, clip",
         slot_b_only,
         [](WorkerMailbox& m) { m.submit_section_clip_request(clip(2)); },
         {{K::SectionClip, 2}}},
        {"A preview, lod",
         [](WorkerMailbox& m) { m.submit_rebuild_request(preview(1)); },
         [](WorkerMailbox& m) {
             m.submit_rebuild_request(LodRequest{0.1, 0.05, 2, ShapeHandle{}});
         },
         {{K::Lod, 2}}},
        {"A rebuild, clip",
         [](WorkerMailbox& m) { m.submit_rebuild_request(rebuild(1)); },
         [](WorkerMailbox& m) { m.submit_section_clip_request(clip(2)); },
         {{K::Rebuild, 1}, {K::SectionClip, 2}}},
        {"A rebuild B clip, rebuild",
         [](WorkerMailbox& m) {
             m.submit_rebuild_request(rebuild(1));
             m.submit_section_clip_request(clip(1));
         },
         [](WorkerMailbox& m) { m.submit_rebuild_request(rebuild(2)); },
         {{K::Rebuild, 2}, {K::SectionClip, 1}}},
        {"A rebuild B clip, clip",
         [](WorkerMailbox& m) {
             m.submit_rebuild_request(rebuild(1));
             m.submit_section_clip_request(clip(1));
         },
         [](WorkerMailbox& m) { m.submit_section_clip_request(clip(2)); },
         {{K::Rebuild, 1}, {K::SectionClip, 2}}},
        {"A clip, rebuild",
         [](WorkerMailbox& m) { m.submit_section_clip_request(clip(1)); },
         [](WorkerMailbox& m) { m.submit_rebuild_request(rebuild(2)); },
         {{K::Rebuild, 2}, {K::SectionClip, 1}}},
        {"A clip, clip",
         [](WorkerMailbox& m) { m.submit_section_clip_request(clip(1)); },
         [](WorkerMailbox& m) { m.submit_section_clip_request(clip(2)); },
         {{K::SectionClip, 2}}},
        {"A rebuild, shutdown",
         [](WorkerMailbox& m) { m.submit_rebuild_request(rebuild(1)); },
         [](WorkerMailbox& m) { m.submit_rebuild_request(ShutdownRequest{}); },
         {{K::Shutdown, 0}}},
        {"A rebuild B clip, shutdown",
         [](WorkerMailbox& m) {
             m.submit_rebuild_request(rebuild(1));
             m.submit_section_clip_request(clip(1));
         },
         [](WorkerMailbox& m) { m.submit_rebuild_request(ShutdownRequest{}); },
         {{K::Shutdown, 0}, {K::SectionClip, 1}}},
    };
    for (const Case& c : cases) {
        WorkerMailbox mailbox;
        c.before(mailbox);
        c.submit(mailbox);
        EXPECT_EQ(drain(mailbox), c.expected) << c.name;
    }
}

TEST(WorkerMailbox, ATakerSleepingOnAnEmptyMailboxWakesForTheFirstRequest) {
    WorkerMailbox mailbox;
    std::atomic<int> kind{-1};
    std::thread taker([&] { kind = static_cast<int>(request_kind(mailbox.take())); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(kind.load(), -1);
    mailbox.submit_section_clip_request(clip(1));
    taker.join();
    EXPECT_EQ(kind.load(), static_cast<int>(WorkerRequestKind::SectionClip));
}

// The refinement of draft meshes runs between requests: a rebuild or the shutdown stops it,
// submitted while it runs or waiting when it starts; a preview, a level of detail or a clip, which
// leave the drafts' meshes as they are, do not; and once done, nothing stops it any more.
TEST(WorkerMailbox, ARebuildOrTheShutdownStopsTheRefinementOfDrafts) {
    struct Case {
        const char* name;
        std::function<void(WorkerMailbox&)> submit;
        bool stops;
    };
    const std::vector<Case> cases{
        {"rebuild", [](WorkerMailbox& m) { m.submit_rebuild_request(rebuild(2)); }, true},
        {"shutdown", [](WorkerMailbox& m) { m.submit_rebuild_request(ShutdownRequest{}); }, true},
        {"preview", [](WorkerMailbox& m) { m.submit_rebuild_request(preview(2)); }, false},
        {"level of detail",
         [](WorkerMailbox& m) {
             m.submit_rebuild_request(LodRequest{0.1, 0.1, 2, {}});
         },
         false},
        {"section clip", [](WorkerMailbox& m) { m.submit_section_clip_request(clip(2)); }, false},
    };
    for (const Case& c : cases) {
        {
            WorkerMailbox mailbox;
            const JobHandle refinement = std::make_shared<JobControl>();
            mailbox.refinement_started(refinement);
            c.submit(mailbox);
            EXPECT_EQ(refinement->cancelled(), c.stops) << c.name << " submitted while it runs";
        }
        {
            WorkerMailbox mailbox;
            c.submit(mailbox);
            const JobHandle refinement = std::make_shared<JobControl>();
            mailbox.refinement_started(refinement);
            EXPECT_EQ(refinement->cancelled(), c.stops) << c.name << " waiting when it starts";
        }
        {
            WorkerMailbox mailbox;
            const JobHandle refinement = std::make_shared<JobControl>();
            mailbox.refinement_started(refinement);
            mailbox.refinement_done();
            c.submit(mailbox);
            EXPECT_FALSE(refinement->cancelled()) << c.name << " after it is done";
        }
    }
}

TEST(ResultChannel, ResultsComeOffInOrderWithoutBlockingAndAClosedReceiverHandsThemBack) {
    ResultChannel channel;
    EXPECT_FALSE(channel.try_recv()) << "an empty channel answers at once";

    LodResult lod;
    lod.generation = 1;
    EXPECT_FALSE(channel.send(lod));
    EXPECT_FALSE(channel.send(WorkerFailure{WorkerRequestKind::Preview, 2, "boom"}));
    SectionClipResult clipped;
    clipped.generation = 3;
    EXPECT_FALSE(channel.send(std::move(clipped)));

    auto first = channel.try_recv();
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::holds_alternative<LodResult>(*first));
    EXPECT_EQ(result_generation(*first), 1u);

    // What is still queued comes back on closing; after that a send is refused.
    const std::deque<WorkerResult> left = channel.close_receiver();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<WorkerFailure>(left[0]));
    EXPECT_EQ(result_generation(left[0]), 2u);
    EXPECT_EQ(result_generation(left[1]), 3u);
    EXPECT_FALSE(channel.try_recv());

    lod.generation = 4;
    const auto refused = channel.send(lod);
    ASSERT_TRUE(refused);
    EXPECT_EQ(result_generation(*refused), 4u);
    EXPECT_FALSE(channel.try_recv());
}

}  // namespace
}  // namespace cad::ui
