// The program's kernel as its module gives it: loaded on a thread of its own, waited for by the
// operations asked before it is in, and failing every operation with the reason when no module
// loads.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "app/module_kernel.h"
#include "geometry/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

TEST(ModuleKernel, TheBuiltModuleModelsWithTheLibraryKernel) {
    app::ModuleKernel kernel(app::kernel_module_candidates(), "");
    kernel.start_loading();
    ASSERT_EQ(kernel.load_error(), "");
    auto box = kernel.extrude(test::profile_of({test::rect_contour(0, 0, 10, 20)}), ExtrudeParams{5.0});
    ASSERT_TRUE(box) << box.error().to_string();
    auto mass = kernel.mass_properties(*box);
    ASSERT_TRUE(mass) << mass.error().to_string();
    EXPECT_NEAR(mass->volume, 1000.0, 1e-6);
    auto topology = kernel.topology(*box);
    ASSERT_TRUE(topology);
    EXPECT_EQ(topology->faces.size(), 6u);
    // Released in the module's store: the handle is stale from then on.
    kernel.release_shape(*box);
    auto gone = kernel.mass_properties(*box);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind(), KernelError::Kind::StaleShapeHandle);
}

TEST(ModuleKernel, OperationsAskedBeforeTheLoadStartItAndWaitForIt) {
    app::ModuleKernel kernel(app::kernel_module_candidates(), "");
    std::vector<KernelResult<std::uint32_t>> answers(4, std::unexpected(KernelError::io("not asked")));
    {
        std::vector<std::jthread> callers;
        for (std::size_t i = 0; i < answers.size(); ++i)
            callers.emplace_back([&kernel, &answers, i] { answers[i] = kernel.solid_count(ShapeHandle{12345}); });
    }
    for (const auto& answer : answers) {
        ASSERT_FALSE(answer);
        // The module's kernel answered, not the stand-in's failure.
        EXPECT_EQ(answer.error().kind(), KernelError::Kind::StaleShapeHandle) << answer.error().to_string();
    }
}

TEST(ModuleKernel, WithoutALoadableModuleEveryOperationFailsWithTheReason) {
    test::TempDir dir;
    const std::filesystem::path missing = dir / "missing.so";
    const std::filesystem::path text = dir / "text.so";
    std::ofstream(text) << "not a shared object\n";
    // A shared object that is not the kernel's: the STEP module beside it.
    const std::filesystem::path other = app::kernel_module_candidates().back().parent_path() / "korvex-step.so";
    ASSERT_TRUE(std::filesystem::exists(other)) << other;
    app::ModuleKernel kernel({missing, text, other}, "");
    const std::string error = kernel.load_error();
    EXPECT_NE(error.find("missing.so"), std::string::npos) << error;
    EXPECT_NE(error.find("text.so"), std::string::npos) << error;
    EXPECT_NE(error.find("has no korvex_kernel_module_new"), std::string::npos) << error;

    EXPECT_EQ(kernel.kernel_name(), "opencascade");
    auto box = kernel.extrude(test::profile_of({test::rect_contour(0, 0, 10, 20)}), ExtrudeParams{5.0});
    ASSERT_FALSE(box);
    EXPECT_EQ(box.error().kind(), KernelError::Kind::Io);
    EXPECT_EQ(box.error().text(), "the geometry kernel could not be loaded: " + error);
    EXPECT_FALSE(kernel.export_stl(ShapeHandle{1}, dir / "out.stl", 0.1));
    kernel.release_shape(ShapeHandle{1});
    // One failure per pair for the operations that answer pair by pair.
    const std::vector<std::pair<ShapeHandle, ShapeHandle>> pairs{
        {ShapeHandle{1}, ShapeHandle{2}}, {ShapeHandle{3}, ShapeHandle{4}}, {ShapeHandle{5}, ShapeHandle{6}}};
    const auto touch = kernel.shapes_may_touch(pairs, 0.01);
    ASSERT_EQ(touch.size(), pairs.size());
    for (const auto& t : touch) EXPECT_EQ(t.error().kind(), KernelError::Kind::Io);
    const auto commons = kernel.intersect_solids_many(pairs);
    ASSERT_EQ(commons.size(), pairs.size());
    for (const auto& c : commons) EXPECT_EQ(c.error().kind(), KernelError::Kind::Io);
}

// The start does not wait for the modelling library: the program itself names none of its
// toolkits, so the loader binds them only when the module comes in.
TEST(ModuleKernel, TheProgramDoesNotLinkTheModellingLibrary) {
    const auto r = test::run_process("/usr/bin/readelf", {"-d", (test::bin_dir() / "korvex-cad").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("(NEEDED)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libTK"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cad
