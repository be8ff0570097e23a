/*
 * Exercises the OpenCASCADE kernel mainly through its shape store, its locks and its shared
 * topology descriptions, with little geometry beyond simple extrusions and bores. Modelling calls
 * wait for one process-wide lock, while releasing a shape must not, so some tests hold that lock
 * themselves and watch other threads. A test that holds it has to let go before it calls a
 * modelling operation or waits for a thread that needs one. The closing tests cover the counting
 * wrapper, which injects failures in front of a real kernel, and the lock type itself.
 */
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/topology.h"
#include "support/counting_kernel.h"

namespace cad {
namespace {

using test::ok;
using test::profile_of;
using test::rect_contour;

// With an area of 1, the volume of an extrusion equals its distance, which the volume checks rely
// on.
Profile unit_square() { return profile_of({rect_contour(0, 0, 1, 1)}); }

TEST(OcctKernelTest, NameAndCapability) {
    auto k = new_occt_kernel();
    EXPECT_EQ(k->kernel_name(), "opencascade");
    EXPECT_TRUE(k->supports_concurrent_builds());
}

TEST(OcctKernelTest, HandlesCountFromOneAndAreNeverReused) {
    OcctKernel k;
    // The first shape comes from another thread: numbering is per kernel, not per thread.
    ShapeHandle first =
        std::async(std::launch::async, [&] { return ok(k.extrude(unit_square(), test::distance(1))); }).get();
    EXPECT_EQ(first, ShapeHandle(1));
    EXPECT_EQ(ok(k.extrude(unit_square(), test::distance(1))), ShapeHandle(2));
    // Releasing number 1 leaves a gap that is not filled again: the next extrusion gets 3, so an
    // old copy of handle 1 can never come to mean a newer shape.
    k.release_shape(ShapeHandle(1));
    EXPECT_EQ(ok(k.extrude(unit_square(), test::distance(1))), ShapeHandle(3));
    // A failed operation issues no number of its own.
    EXPECT_FALSE(k.extrude(Profile{}, test::distance(1)));
    EXPECT_EQ(ok(k.extrude(unit_square(), test::distance(1))), ShapeHandle(4));
    // Four shapes were issued and one was released, which leaves three; the failed extrusion
    // stored nothing.
    EXPECT_EQ(k.stored_shape_count(), 3u);
}

TEST(OcctKernelTest, ReleaseIsHarmlessForUnknownHandles) {
    OcctKernel k;
    ShapeHandle h = ok(k.extrude(unit_square(), test::distance(2)));
    // Covers zero, a number never issued and the one live handle, so only the last of the three
    // removes a shape.
    for (std::uint64_t raw : {std::uint64_t{0}, std::uint64_t{99}, h.raw()}) k.release_shape(ShapeHandle(raw));
    k.release_shape(h);  // released twice
    EXPECT_EQ(k.stored_shape_count(), 0u);
    // The store must still work after the useless releases. The distance of 3 sets this volume
    // apart from that of the released shape, which was 2.
    ShapeHandle other = ok(k.extrude(unit_square(), test::distance(3)));
    EXPECT_NEAR(ok(k.mass_properties(other)).volume, 3.0, 1e-9);
}

TEST(OcctKernelTest, ReleasedHandleIsStaleAndStoreUnchanged) {
    OcctKernel k;
    ShapeHandle keep = ok(k.extrude(unit_square(), test::distance(1)));
    ShapeHandle gone = ok(k.extrude(unit_square(), test::distance(1)));
    k.release_shape(gone);
    // The text names the handle's number, and gone was the second shape issued by this kernel.
    const std::string stale = "stale shape handle ShapeHandle(2)";
    EXPECT_EQ(k.topology(gone).error().to_string(), stale);
    EXPECT_EQ(k.tessellate(gone, 0.1).error().to_string(), stale);
    EXPECT_EQ(k.mass_properties(gone).error().kind(), KernelError::Kind::StaleShapeHandle);
    EXPECT_EQ(k.mass_properties(gone).error().handle(), gone);
    EXPECT_EQ(k.conservative_bounds(gone).error().to_string(), stale);
    EXPECT_EQ(k.solid_count(gone).error().to_string(), stale);
    // Failed look-ups neither drop nor add a shape, so only keep is left.
    EXPECT_EQ(k.stored_shape_count(), 1u);
    EXPECT_TRUE(k.topology(keep));
}

TEST(OcctKernelTest, ReleasesCompleteWhileTheLibraryLockIsHeld) {
    OcctKernel k;
    std::vector<ShapeHandle> handles;
    // All shapes are made before the lock is taken, since extrude waits for that same lock and
    // would block this thread.
    for (int i = 0; i < 40; ++i) handles.push_back(ok(k.extrude(unit_square(), test::distance(1))));
    PoisonMutex& occt = occt_process_lock();
    occt.lock();
    // Four threads release ten shapes each, plus numbers never issued, while the lock is held.
    std::vector<std::future<void>> releasers;
    for (int t = 0; t < 4; ++t) {
        releasers.push_back(std::async(std::launch::async, [&, t] {
            for (int i = 0; i < 10; ++i) {
                // Splits the 40 handles into ranges that do not overlap, so that no two threads
                // release the same one: thread 2 takes 20 to 29.
                k.release_shape(handles[static_cast<std::size_t>(t * 10 + i)]);
                k.release_shape(ShapeHandle(1000 + static_cast<std::uint64_t>(i)));
            }
        }));
    }
    bool done = true;
    // Once one wait has timed out, done is false and the remaining threads are not waited for, so
    // a blocked release costs one timeout instead of four.
    for (auto& r : releasers) done = done && r.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Read while the lock is still held, so a zero proves that the releases finished without it.
    const std::size_t left = k.stored_shape_count();
    // The lock is given up before the checks. The futures come from std::async and block in their
    // destructors until their threads end, so a release stuck on the lock would otherwise hang the
    // test.
    occt.unlock();
    EXPECT_TRUE(done) << "release_shape waited for the OpenCASCADE lock";
    for (auto& r : releasers) r.get();
    EXPECT_EQ(left, 0u);
}

TEST(OcctKernelTest, OperationsWaitForTheLibraryLock) {
    OcctKernel k;
    PoisonMutex& occt = occt_process_lock();
    occt.lock();
    std::atomic<bool> finished{false};
    auto op = std::async(std::launch::async, [&] {
        auto r = k.extrude(unit_square(), test::distance(1));
        finished = true;
        return r;
    });
    // Gives the extrusion time to finish if it did not wait. A thread that starts late can only
    // let the check pass, so a slow machine causes no false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(finished.load());
    // Must come before op.get(), or this thread would wait for the extrusion while the extrusion
    // waits for the lock.
    occt.unlock();
    EXPECT_TRUE(op.get());
}

// An infeasible operation keeps failing with its own error under concurrent use, and ordinary
// failures leave the locks usable for everybody else.
TEST(OcctKernelTest, ConcurrentFailuresAndSuccesses) {
    auto k = new_occt_kernel();
    Profile bad = unit_square();
    // Equal axes span no plane, so this profile is refused as invalid input, while the broken one
    // below gets as far as building its wire.
    bad.plane.y_axis = bad.plane.x_axis;
    // Two segments that do not meet: the wire builder gives up.
    Profile broken = profile_of({Contour{{CurveSeg::Line{{0, 0}, {1, 0}}, CurveSeg::Line{{5, 5}, {6, 5}}}}});
    constexpr int kThreads = 6;
    constexpr int kRounds = 8;
    std::vector<std::future<int>> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.push_back(std::async(std::launch::async, [&, t] {
            int good = 0;
            for (int i = 0; i < kRounds; ++i) {
                // Even threads only fail and odd threads only succeed, so both kinds of call
                // overlap on one kernel. The error texts must stay exact, which shows that no
                // thread sees another's failure.
                if (t % 2 == 0) {
                    auto r = k->extrude(bad, test::distance(1));
                    EXPECT_EQ(r.error().to_string(), "invalid input: profile plane axes are parallel");
                    auto wire = k->extrude(broken, test::distance(1));
                    EXPECT_EQ(wire.error().to_string(), "operation failed: build wire failed");
                } else {
                    ShapeHandle h = ok(k->extrude(unit_square(), test::distance(1 + i)));
                    auto topo = ok(k->topology(h));
                    good += topo.faces.size() == 6 ? 1 : 0;
                    k->release_shape(h);
                }
            }
            return good;
        }));
    }
    int good = 0;
    for (auto& w : workers) good += w.get();
    // Three of the six threads succeed eight times each, so 6 / 2 * 8 gives 24 boxes with six
    // faces.
    EXPECT_EQ(good, kThreads / 2 * kRounds);
    EXPECT_EQ(k->stored_shape_count(), 0u);
}

// A shape is described once: every request for it, on any thread, shares one description,
// which is what describing the stored shape afresh gives, also for a Boolean's result (whose
// face areas and centroids come from the Boolean) and after the shape was meshed and used as
// an operand. Releasing the shape drops the kernel's description; a caller's copy stays.
TEST(OcctKernelTest, DescriptionIsMadeOnceAndDroppedWithTheShape) {
    OcctKernel k;
    const ShapeHandle plate = ok(k.extrude(profile_of({rect_contour(0, 0, 40, 20)}), test::distance(5)));
    std::vector<Contour> holes;
    // The centres lie at x = 5, 15, 25 and 35, so the holes stay apart from each other and inside
    // the 40 by 20 plate.
    for (int i = 0; i < 4; ++i) holes.push_back(test::circle_contour(5 + 10 * i, 10, 2));
    // Extruding to both sides of the sketch plane carries the pins right through the plate, so
    // each one leaves a bore instead of a pocket.
    const ShapeHandle pins = ok(k.extrude(profile_of(holes), ExtrudeParams{.distance = 20, .symmetric = true}));
    auto cut = k.boolean_with_report(plate, pins, BooleanOp::Cut);
    ASSERT_TRUE(cut) << cut.error().to_string();
    const ShapeHandle drilled = cut->result;
    // Describes the stored shape directly, bypassing the description the kernel keeps, and so
    // gives an independent value to compare with.
    const auto fresh = [&](ShapeHandle h) { return describe_topology(*OcctKernelAccess::stored_shape(k, h)); };

    constexpr int kThreads = 6;
    std::vector<std::future<std::shared_ptr<const TopologyDescription>>> askers;
    for (int t = 0; t < kThreads; ++t) {
        askers.push_back(std::async(std::launch::async, [&] { return ok(k.shared_topology(drilled)); }));
    }
    const std::shared_ptr<const TopologyDescription> first = askers.front().get();
    // Compares the pointers and not the contents: all six threads must get the very same object,
    // even when they ask at once.
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(askers[static_cast<std::size_t>(t)].get(), first);
    EXPECT_EQ(*first, fresh(drilled));
    // Six faces of the plate plus one cylindrical wall for each of the four holes.
    EXPECT_EQ(first->faces.size(), 6u + 4u);
    EXPECT_EQ(ok(k.topology(drilled)), *first);

    const std::shared_ptr<const TopologyDescription> of_plate = ok(k.shared_topology(plate));
    // Meshing puts triangulation data on the shape itself, and the union uses it as an operand;
    // the description made earlier must still match one made afterwards.
    ASSERT_TRUE(k.tessellate(drilled, 0.1));
    ASSERT_TRUE(k.boolean(drilled, pins, BooleanOp::Union));
    EXPECT_EQ(*ok(k.shared_topology(drilled)), fresh(drilled));
    EXPECT_EQ(*of_plate, fresh(plate));

    std::vector<ShapeHandle> bores;
    for (int i = 0; i < 3; ++i) {
        bores.push_back(ok(k.extrude(profile_of({test::circle_contour(8 + 12 * i, 10, 3)}),
                                     ExtrudeParams{.distance = 20, .symmetric = true})));
    }
    auto many = k.boolean_many_with_report(plate, bores, BooleanOp::Cut);
    ASSERT_TRUE(many) << many.error().to_string();
    EXPECT_EQ(*ok(k.shared_topology(many->result)), fresh(many->result));

    k.release_shape(drilled);
    EXPECT_EQ(k.shared_topology(drilled).error(), KernelError::stale_handle(drilled));
    EXPECT_EQ(k.topology(drilled).error(), KernelError::stale_handle(drilled));
    EXPECT_EQ(first->faces.size(), 10u) << "the caller's description outlives the shape";
}

// The deferred description is taken without describing, made on the first read (on any thread
// and after the shape left the store) as describing the stored shape gives it, also for a
// Boolean's result, and it is the one description shared_topology answers.
TEST(OcctKernelTest, DeferredDescriptionIsMadeOnFirstReadAndShared) {
    OcctKernel k;
    const ShapeHandle plate = ok(k.extrude(profile_of({rect_contour(0, 0, 40, 20)}), test::distance(5)));
    std::vector<ShapeHandle> bores;
    for (int i = 0; i < 3; ++i) {
        bores.push_back(ok(k.extrude(profile_of({test::circle_contour(8 + 12 * i, 10, 3)}),
                                     ExtrudeParams{.distance = 20, .symmetric = true})));
    }
    auto cut = k.boolean_many_with_report(plate, bores, BooleanOp::Cut);
    ASSERT_TRUE(cut) << cut.error().to_string();
    const ShapeHandle drilled = cut->result;
    // Made outside the kernel's own bookkeeping, so it does not make the deferred description
    // ready, as the next checks confirm.
    const TopologyDescription expected = describe_topology(*OcctKernelAccess::stored_shape(k, drilled));

    const LazyTopology lazy = ok(k.lazy_topology(drilled));
    EXPECT_FALSE(lazy.ready());
    const LazyTopology again = ok(k.lazy_topology(drilled));
    EXPECT_FALSE(again.ready());
    // Asking for the shared description forces the deferred one to be made, so lazy turns ready
    // without having been read itself.
    const std::shared_ptr<const TopologyDescription> shared = ok(k.shared_topology(drilled));
    EXPECT_TRUE(lazy.ready()) << "every request shares one state";
    EXPECT_EQ(lazy.get(), shared.get());
    EXPECT_EQ(*lazy, expected);

    const LazyTopology of_plate = ok(k.lazy_topology(plate));
    k.release_shape(plate);
    EXPECT_EQ(k.lazy_topology(plate).error(), KernelError::stale_handle(plate));
    // The thread returns a plain pointer into the description. It stays valid here because
    // of_plate keeps the description alive until the test ends.
    const TopologyDescription* read = std::async(std::launch::async, [&] { return of_plate.get(); }).get();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->faces.size(), 6u) << "the description is made from the shape as it was taken";
}

TEST(OcctKernelTest, StoreAccessForInternalShapes) {
    OcctKernel k;
    // The box is built by calling the library directly, without a kernel operation that would take
    // the lock, so the test takes it for both the build and the insertion.
    PoisonGuard lock(occt_process_lock());
    ShapeHandle h = OcctKernelAccess::insert_shape(k, BRepPrimAPI_MakeBox(1, 2, 3).Shape());
    // Given back before mass_properties is called, since kernel operations wait for this same
    // lock.
    lock.unlock();
    EXPECT_EQ(h, ShapeHandle(1));
    EXPECT_TRUE(OcctKernelAccess::stored_shape(k, h));
    EXPECT_FALSE(OcctKernelAccess::stored_shape(k, ShapeHandle(2)));
    EXPECT_NEAR(ok(k.mass_properties(h)).volume, 6.0, 1e-9);
}

TEST(CountingKernelTest, CountsCallsLiveShapesAndInjectsFailures) {
    auto inner = std::make_shared<OcctKernel>();
    test::CountingKernel k(inner);
    EXPECT_EQ(k.kernel_name(), "opencascade");
    ShapeHandle a = ok(k.extrude(unit_square(), test::distance(1)));
    ShapeHandle b = ok(k.extrude(unit_square(), test::distance(2)));
    EXPECT_EQ(k.calls("extrude"), 2u);
    EXPECT_EQ(k.live_shapes(), 2u);
    k.release_shape(a);
    EXPECT_EQ(k.live_handles(), std::vector{b});
    // Issued handles keep their order and include released ones, unlike the live list above.
    EXPECT_EQ(k.issued_handles(), (std::vector{a, b}));

    k.fail_next("extrude", KernelError::operation_failed("injected"));
    EXPECT_EQ(k.extrude(unit_square(), test::distance(1)).error().to_string(), "operation failed: injected");
    EXPECT_TRUE(k.extrude(unit_square(), test::distance(1)));
    k.fail_always("topology", KernelError::unsupported("x"));
    EXPECT_FALSE(k.topology(b));
    EXPECT_FALSE(k.topology(b));
    k.clear_failures();
    EXPECT_TRUE(k.topology(b));
    // Two calls at the start, the injected failure and the one after it: a call that is made to
    // fail still counts.
    EXPECT_EQ(k.calls("extrude"), 4u);
    EXPECT_EQ(k.calls("topology"), 3u);
    EXPECT_EQ(k.calls("release_shape"), 1u);
    // Three extrusions reached the inner kernel and one shape was released; the injected failure
    // left nothing in the store.
    EXPECT_EQ(inner->stored_shape_count(), 2u);
}

}  // namespace
}  // namespace cad

namespace cad {
namespace {

TEST(PoisonMutexTest, UnwindingHolderPoisonsAndOrdinaryFailuresDoNot) {
    OcctKernel k;
    EXPECT_FALSE(k.extrude(Profile{}, test::distance(1)));
    EXPECT_FALSE(occt_process_lock().poisoned());

    // A lock of its own is poisoned here, because poisoning the process-wide one would break every
    // later test in the same process that needs it.
    PoisonMutex lock("test lock");
    try {
        PoisonGuard guard(lock);
        throw std::runtime_error("fault while holding the lock");
    } catch (const std::runtime_error&) {}
    EXPECT_TRUE(lock.poisoned());
    // This style starts the test program afresh for the child process instead of only forking,
    // which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(lock.lock(), "test lock is poisoned");
}

TEST(PoisonMutexTest, WaitersAreServedInArrivalOrder) {
    PoisonMutex lock("order lock");
    lock.lock();
    std::vector<int> order;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            lock.lock();
            // The vector needs no guard of its own: each thread appends while holding the lock,
            // and the test reads it only after joining them all.
            order.push_back(i);
            lock.unlock();
        });
        // Let thread i queue up before thread i + 1 arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    lock.unlock();
    for (auto& t : threads) t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

}  // namespace
}  // namespace cad
