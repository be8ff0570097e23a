// A fault raised inside library work fails that operation and leaves the kernel working:
// - the fillet pair the library's fillet builder faults on (a 120 x 80 x 8 plate rounded R3 on its
//   bottom front edge, then R12 on its four vertical edges) answers a KernelError, again on a
//   second try, on another thread too, and the store and both locks stay usable;
// - a fault inside a guarded block of ours becomes the step's failure, each time;
// - a fault outside any kernel work still stops the process, as it did before.

#include <gtest/gtest.h>

#include <csignal>
#include <future>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "kernel_shapes.h"

namespace cad {
namespace {

using test::ok;

bool near(const Vec3& a, const Vec3& b) {
    return std::abs(a[0] - b[0]) < 1e-6 && std::abs(a[1] - b[1]) < 1e-6 && std::abs(a[2] - b[2]) < 1e-6;
}

// The edges of `body` whose midpoints lie at `midpoints` (x and y only where `plan_only`).
IndexList edges_at(OcctKernel& kernel, ShapeHandle body, std::initializer_list<Vec3> midpoints, bool plan_only) {
    const TopologyDescription topo = ok(kernel.topology(body));
    IndexList found;
    for (const Vec3& m : midpoints) {
        for (std::uint32_t i = 0; i < topo.edges.size(); ++i) {
            Vec3 e = topo.edges[i].midpoint;
            if (plan_only) e[2] = m[2];
            if (near(e, m)) found.push_back(i);
        }
    }
    return found;
}

// The library's work that a fault cuts short never frees what it had allocated: the fault leaves
// its frames without running their destructors. The leak checker is told so for these calls alone.
struct AbandonedByTheFault {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabled;
#endif
};

class KernelFaults : public ::testing::Test {
protected:
    OcctKernel kernel;
    ShapeHandle plate = test::store_box(kernel, {-60, -40, 0}, {120, 80, 8});
    ShapeHandle rounded = ok(kernel.fillet(plate, edges_at(kernel, plate, {{0, -40, 0}}, false), {3}));
    IndexList corners =
        edges_at(kernel, rounded, {{-60, -40, 0}, {60, -40, 0}, {60, 40, 0}, {-60, 40, 0}}, /*plan_only=*/true);
};

TEST_F(KernelFaults, TheFilletTheLibraryFaultsOnFailsAndTheKernelGoesOn) {
    ASSERT_EQ(corners.size(), 4u);
    const std::size_t stored = kernel.stored_shape_count();
    const std::string failed = "operation failed: fillet failed: radius infeasible for the selected edges";
    for (int attempt = 0; attempt < 2; ++attempt) {
        [[maybe_unused]] const AbandonedByTheFault abandoned;
        auto faulted = kernel.fillet(rounded, corners, {12, 12, 12, 12});
        ASSERT_FALSE(faulted);
        EXPECT_EQ(faulted.error().to_string(), failed);
    }
    auto elsewhere = std::async(std::launch::async, [&] {
        [[maybe_unused]] const AbandonedByTheFault abandoned;
        return kernel.fillet(rounded, corners, {12, 12, 12, 12});
    });
    auto other = elsewhere.get();
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().to_string(), failed);
    EXPECT_EQ(kernel.stored_shape_count(), stored);
    // Either fillet alone builds, on the same kernel, after the faults.
    const double plate_volume = 120.0 * 80.0 * 8.0;
    const ShapeHandle alone = ok(
        kernel.fillet(plate, edges_at(kernel, plate, {{-60, -40, 4}, {60, -40, 4}, {60, 40, 4}, {-60, 40, 4}}, false),
                      {12, 12, 12, 12}));
    EXPECT_NEAR(test::volume(kernel, alone), plate_volume - 4 * (144 - 36 * std::numbers::pi) * 8, 1e-3);
    EXPECT_NEAR(test::volume(kernel, rounded), plate_volume - (9 - 9 * std::numbers::pi / 4) * 120, 1e-3);
    EXPECT_FALSE(OcctKernelAccess::impl(kernel).occt_lock.poisoned());
    EXPECT_FALSE(OcctKernelAccess::impl(kernel).store_lock.poisoned());
}

TEST_F(KernelFaults, AFaultInsideAGuardedBlockIsTheStepsFailure) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        PoisonGuard occt(OcctKernelAccess::impl(kernel).occt_lock);
        auto stepped = occt_guarded("extrude", []() -> KernelResult<int> {
            std::raise(SIGSEGV);
            return 1;
        });
        ASSERT_FALSE(stepped);
        EXPECT_EQ(stepped.error().to_string(), "operation failed: extrude failed");
        auto texted = occt_guarded_text("the fillet could not be made", []() -> KernelResult<int> {
            std::raise(SIGBUS);
            return 1;
        });
        ASSERT_FALSE(texted);
        EXPECT_EQ(texted.error().to_string(), "operation failed: the fillet could not be made");
    }
    EXPECT_EQ(ok(kernel.solid_count(plate)), 1u);
}

TEST_F(KernelFaults, AFaultOutsideKernelWorkStillStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    // The address checker takes the signal first: it reports it and ends the process itself.
    EXPECT_EXIT(std::raise(SIGSEGV), ::testing::ExitedWithCode(1), "AddressSanitizer: SEGV");
#else
    EXPECT_EXIT(std::raise(SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
#endif
}

}  // namespace
}  // namespace cad
