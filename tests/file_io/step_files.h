#pragma once
// The fixture of the STEP file tests: a real kernel (counting what is still live), boxes made
// on it, and a fresh folder per test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "features/eval_utils.h"
#include "geometry/occt/occt_kernel.h"
#include "support/counting_kernel.h"
#include "support/temp_dir.h"

namespace cad::test {

class StepFilesTest : public TempDirTest {
protected:
    std::shared_ptr<CountingKernel> kernel = std::make_shared<CountingKernel>(new_occt_kernel());

    // A cube of the given edge with a corner at (x, 0, 0).
    ShapeHandle box(double x, double size) {
        ExtrudeParams params;
        params.distance = size;
        auto shape = kernel->extrude(rectangle_profile(Plane{}, x, x + size, 0, size), params);
        EXPECT_TRUE(shape) << shape.error().to_string();
        return shape.value_or(ShapeHandle{});
    }

    double volume(ShapeHandle shape) { return kernel->mass_properties(shape).value().volume; }

    static std::set<std::string> names_in(const std::filesystem::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
};

}  // namespace cad::test
