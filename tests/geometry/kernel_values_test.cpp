#include <gtest/gtest.h>

#include "geometry/kernel_values.h"

namespace cad {
namespace {

TEST(KernelErrorTest, DisplayTexts) {
    EXPECT_EQ(KernelError::operation_failed("x").to_string(), "operation failed: x");
    EXPECT_EQ(KernelError::invalid_input("bad").to_string(), "invalid input: bad");
    EXPECT_EQ(KernelError::stale_handle(ShapeHandle(7)).to_string(), "stale shape handle ShapeHandle(7)");
    EXPECT_EQ(KernelError::unsupported("knit").to_string(), "unsupported by this kernel: knit");
    EXPECT_EQ(KernelError::io("no file").to_string(), "io: no file");
    EXPECT_EQ(KernelError::step_failed("extrude").to_string(), "operation failed: extrude failed (occt backend)");
    EXPECT_EQ(KernelError::empty_result("boolean cut").text(),
              "boolean cut produced an empty result: the tool does not intersect the body, or removes it entirely");
}

TEST(KernelErrorTest, WrappedInCoreErrorKeepsDisplayText) {
    EXPECT_EQ(KernelError::stale_handle(ShapeHandle(42)).to_cad_error().to_string(),
              "geometry kernel: stale shape handle ShapeHandle(42)");
}

TEST(ShapeHistoryTest, EmptyEntryDiffersFromMissingEntry) {
    ShapeHistory with_entry;
    with_entry.faces[3] = {};
    EXPECT_NE(with_entry, ShapeHistory{});
    EXPECT_TRUE(with_entry.faces.contains(3));
}

}  // namespace
}  // namespace cad
