/*
 * Pins down the exact answers of a kernel that does no geometry, then uses it as a base for
 * checking the interface's forwarding methods. The NullKernel tests compare whole error strings,
 * so a changed label fails here. ScriptedKernel overrides a few basic operations with fixed
 * results, and the last two tests call the methods it leaves alone to see whether those results
 * are passed on, stripped of metadata or turned into errors. Its section_answer has to be set
 * before a section call, and its exported list is read after an export.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"
#include "geometry/null_kernel.h"

namespace cad {
namespace {

using test::circle_contour;
using test::profile_of;

// Nothing is looked up: releasing takes any number, and the solid count is 1 even for handle 0,
// where a kernel with a shape store would report a stale handle.
TEST(NullKernelTest, FixedAnswers) {
    NullKernel k;
    EXPECT_EQ(k.kernel_name(), "null");
    EXPECT_FALSE(k.supports_concurrent_builds());
    // This kernel has issued no shapes, so all three numbers are unknown to it; the loop passes as
    // long as no call throws or crashes.
    for (std::uint64_t h : {0ull, 1ull, 999ull}) k.release_shape(ShapeHandle(h));
    EXPECT_EQ(k.solid_count(ShapeHandle(0)), 1u);
    EXPECT_EQ(k.solid_count(ShapeHandle(12345)), 1u);
}

// The profile is well formed, so the refusal comes from the kernel and not from bad input.
// ASSERT_FALSE ends the test before error() is read from a result that holds a value.
TEST(NullKernelTest, ExtrudeOfValidProfileIsUnsupported) {
    NullKernel k;
    auto r = k.extrude(profile_of({circle_contour(0, 0, 5)}), test::distance(10));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), KernelError::Kind::Unsupported);
    EXPECT_EQ(r.error().to_string(), "unsupported by this kernel: extrude (null kernel)");
}

// Every geometric slot refuses with its own label, never looking at the (stale) handles.
TEST(NullKernelTest, EveryGeometricOperationRefusesWithItsLabel) {
    NullKernel k;
    const ShapeHandle h(77);
    const Profile p = profile_of({circle_contour(0, 0, 5)});
    const std::filesystem::path path = "/nonexistent/x.step";
    // Turns results of different value types into one string type, so that they fit in a single
    // table. An unexpected success becomes "ok", which matches no expected text and so shows up as
    // an ordinary mismatch.
    auto err = [](const auto& result) { return result ? std::string("ok") : result.error().to_string(); };
    // Each entry pairs a label with a call that runs only in the loop at the end. The lambdas
    // capture the kernel, handle, profile and path by reference, which works because those locals
    // live as long as the table. A label may occur more than once: the plain, raw and reporting
    // section cuts all answer "section view".
    const std::vector<std::pair<std::string, std::function<std::string()>>> cases = {
        {"extrude (null kernel)", [&] { return err(k.extrude(p, test::distance(1))); }},
        {"Up to Next", [&] { return err(k.extrude_up_to_next(p, h, false)); }},
        {"loft (null kernel)",
         [&] {
             return err(k.loft({p, p}, false));
         }},
        {"revolve (null kernel)",
         [&] {
             return err(k.revolve(p, {0, 0, 0}, {0, 1, 0}, 1.0));
         }},
        {"sweep (null kernel)", [&] { return err(k.sweep(p, p)); }},
        {"sweep along wire", [&] { return err(k.sweep_along_wire(p, h)); }},
        {"boolean (null kernel)", [&] { return err(k.boolean(h, h, BooleanOp::Cut)); }},
        {"typed empty intersection", [&] { return err(k.intersect_solids(h, h)); }},
        {"boolean (null kernel)", [&] { return err(k.boolean_with_report(h, h, BooleanOp::Union)); }},
        {"split-line projection",
         [&] {
             return err(k.split_line_by_projection(h, {0}, p, {0, 0, 1}));
         }},
        {"split-line intersection", [&] { return err(k.split_line_by_plane(h, Plane::xy())); }},
        {"split-line silhouette",
         [&] {
             return err(k.split_line_by_silhouette(h, {0, 0, 1}));
         }},
        {"section view", [&] { return err(k.section_cut(h, Plane::xy(), false)); }},
        {"section view", [&] { return err(k.section_cut_raw(h, Plane::xy(), false)); }},
        {"section view", [&] { return err(k.section_cut_with_report(h, Plane::xy(), false)); }},
        {"stepped section view", [&] { return err(k.stepped_section_cut(h, Plane::xy(), {}, false)); }},
        {"stepped section view", [&] { return err(k.stepped_section_cut_raw(h, Plane::xy(), {}, false)); }},
        {"fillet (null kernel)", [&] { return err(k.fillet(h, {0}, {1})); }},
        {"variable-radius fillet", [&] { return err(k.variable_fillet(h, {0}, {1}, {2})); }},
        {"draft (null kernel)",
         [&] {
             return err(k.draft(h, {0}, {0, 0, 1}, 0.1, {0, 0, 0}, {0, 0, 1}));
         }},
        {"chamfer (null kernel)", [&] { return err(k.chamfer(h, {0}, 1)); }},
        {"distance-angle chamfer", [&] { return err(k.chamfer_distance_angle(h, {0}, 1, 0.5)); }},
        {"shell (null kernel)", [&] { return err(k.shell_inward(h, {0}, 1)); }},
        {"shell outward", [&] { return err(k.shell_outward(h, {0}, 1)); }},
        {"move face", [&] { return err(k.move_face(h, 0, 1)); }},
        {"transform (null kernel)", [&] { return err(k.transform_shape(h, Matrix4::identity())); }},
        {"extrude surface", [&] { return err(k.extrude_surface(p, test::distance(1))); }},
        {"revolve surface",
         [&] {
             return err(k.revolve_surface(p, {0, 0, 0}, {0, 1, 0}, 1));
         }},
        {"offset surface", [&] { return err(k.offset_surface(h, 0, 1)); }},
        {"knit", [&] { return err(k.knit({h}, 0.1)); }},
        {"thicken", [&] { return err(k.thicken(h, 1, false)); }},
        {"helix", [&] { return err(k.helix(Plane::xy(), 1, 1, 1, false)); }},
        {"conservative shape bounds", [&] { return err(k.conservative_bounds(h)); }},
        {"minimum distance", [&] { return err(k.minimum_distance(h, h)); }},
        {"topology (null kernel)", [&] { return err(k.topology(h)); }},
        {"tessellate (null kernel)", [&] { return err(k.tessellate(h, 0.1)); }},
        {"tessellate (null kernel)", [&] { return err(k.tessellate_with_edge_deflection(h, 0.1, 0.01)); }},
        {"multi-body hidden-line projection",
         [&] {
             // Three handles are needed to see a refusal, since a list of none or one succeeds
             // with an empty drawing.
             return err(k.hlr_project_many({h, h, h}, HlrView{}));
         }},
        {"mass properties (null kernel)", [&] { return err(k.mass_properties(h)); }},
        {"STEP import (null kernel)", [&] { return err(k.import_step(path)); }},
        {"STEP export (null kernel)", [&] { return err(k.export_step({h}, path)); }},
        {"STEP export (null kernel)",
         [&] {
             return err(k.export_step_with_metadata({StepExportBody{h, "a", {}}}, path));
         }},
        {"STEP import (null kernel)", [&] { return err(k.import_step_with_metadata(path)); }},
        {"STEP import (null kernel)", [&] { return err(k.import_step_bodies(path)); }},
        {"import_step_text", [&] { return err(k.import_step_text("ISO-10303-21;")); }},
        {"STL export (null kernel)", [&] { return err(k.export_stl(h, path, 0.1)); }},
    };
    // The label is appended to a common prefix, so "knit" must give "unsupported by this kernel:
    // knit". EXPECT_EQ lets the loop go on, so one wrong label does not hide the others.
    for (const auto& [label, call] : cases) EXPECT_EQ(call(), "unsupported by this kernel: " + label);
}

// Projection of no shape or one shape succeeds with an empty list of polylines. Two shapes are the
// smallest number refused, so callers must be ready for both outcomes from the same method.
TEST(NullKernelTest, HiddenLineProjectionByShapeCount) {
    NullKernel k;
    EXPECT_EQ(k.hlr_project(ShapeHandle(1), HlrView{}), std::vector<HlrPolyline>{});
    EXPECT_EQ(k.hlr_project_many({}, HlrView{}), std::vector<HlrPolyline>{});
    EXPECT_EQ(k.hlr_project_many({ShapeHandle(5)}, HlrView{}), std::vector<HlrPolyline>{});
    EXPECT_FALSE(k.hlr_project_many({ShapeHandle(5), ShapeHandle(6)}, HlrView{}));
}

// The interface's forwarding defaults, seen through a kernel that answers the required
// operations with fixed results.
class ScriptedKernel : public NullKernel {
public:
    // The outer optional says whether a test has set an answer; the inner one is the answer, where
    // empty means that the cut left nothing. Both raw section methods dereference the outer one,
    // so it must be filled first.
    std::optional<std::optional<ShapeHandle>> section_answer;
    std::vector<ShapeHandle> imported;
    // Holds the list from the latest export_step call; each call replaces it instead of adding to
    // it.
    std::vector<ShapeHandle> exported;
    // Handle 9 comes back whatever the operands are, so a 9 in a Boolean report can only have come
    // through this override.
    KernelResult<ShapeHandle> boolean(ShapeHandle, ShapeHandle, BooleanOp) override { return ShapeHandle(9); }
    KernelResult<std::optional<ShapeHandle>> section_cut_raw(ShapeHandle, const Plane&, bool) override {
        return *section_answer;
    }
    KernelResult<std::optional<ShapeHandle>> stepped_section_cut_raw(ShapeHandle, const Plane&,
                                                                     const std::vector<SectionStep>&, bool) override {
        return *section_answer;
    }
    KernelResult<std::vector<ShapeHandle>> import_step(const std::filesystem::path&) override { return imported; }
    KernelStatus export_step(const std::vector<ShapeHandle>& shapes, const std::filesystem::path&) override {
        exported = shapes;
        // A default-constructed status counts as success, which the metadata export test relies
        // on.
        return {};
    }
};

// The raw methods report an empty result as a success without a handle; section_cut and
// stepped_section_cut must turn that into an error, each with its own text, and pass a real handle
// through unchanged.
TEST(KernelDefaultsTest, SectionCutTurnsNothingLeftIntoAnError) {
    ScriptedKernel k;
    // Fills the outer optional with an empty inner one: an answer is set, and it says that nothing
    // is left.
    k.section_answer = std::optional<ShapeHandle>{};
    EXPECT_EQ(k.section_cut(ShapeHandle(1), Plane::xy(), false).error().to_string(),
              "operation failed: section removed the entire body");
    EXPECT_EQ(k.stepped_section_cut(ShapeHandle(1), Plane::xy(), {}, false).error().to_string(),
              "operation failed: stepped section removed the entire body");
    k.section_answer = std::optional<ShapeHandle>{ShapeHandle(4)};
    EXPECT_EQ(k.section_cut(ShapeHandle(1), Plane::xy(), true), ShapeHandle(4));
    EXPECT_EQ(k.stepped_section_cut(ShapeHandle(1), Plane::xy(), {}, true), ShapeHandle(4));
}

TEST(KernelDefaultsTest, ForwardingDefaults) {
    ScriptedKernel k;
    auto outcome = k.boolean_with_report(ShapeHandle(1), ShapeHandle(2), BooleanOp::Cut);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, ShapeHandle(9));
    // The plain Boolean yields only a handle, so the forwarded report has no face or edge history
    // to offer.
    EXPECT_TRUE(outcome->body.faces.empty() && outcome->body.edges.empty() && outcome->tool.faces.empty());

    k.imported = {ShapeHandle(3)};
    EXPECT_EQ(k.import_step_bodies("a.step"), std::vector{ShapeHandle(3)});
    auto with_meta = k.import_step_with_metadata("a.step");
    ASSERT_TRUE(with_meta);
    EXPECT_EQ(with_meta->handles, std::vector{ShapeHandle(3)});
    // import_step supplies handles alone, so name and colour stay unset instead of getting made-up
    // values.
    EXPECT_FALSE(with_meta->name);
    EXPECT_FALSE(with_meta->colour);

    ASSERT_TRUE(k.export_step_with_metadata(
        {StepExportBody{ShapeHandle(5), "a", Rgb{1, 0, 0}}, StepExportBody{ShapeHandle(2), {}, {}}}, "b.step"));
    // Only the handles reach export_step, without names or colours. They keep the caller's order:
    // 5 before 2 shows that they are not sorted.
    EXPECT_EQ(k.exported, (std::vector{ShapeHandle(5), ShapeHandle(2)}));
}

}  // namespace
}  // namespace cad
