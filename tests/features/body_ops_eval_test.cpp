// Whole-body operations on the real kernel: combining bodies by id, splitting by a plane,
// knitting, moving and copying, deleting and keeping; their refusals, and which shapes they
// leave in the store: only the answer's new shapes, minus the tools Combine and Knit consume
// once they have succeeded, and nothing at all on failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "document/rebuild_plan.h"
#include "features/body_ops_eval.h"
#include "features/extrude_eval.h"
#include "features/plane_eval.h"
#include "part_harness.h"

namespace cad {
namespace {

using test::PartHarness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Knits by uniting the shapes in order, so that what the evaluation answers and releases is
// checked on solid blocks whatever sewing would make of them (surfaces knitted by the real
// kernel are tested with the surface features). Everything else goes to the real kernel.
class UnionKnitKernel final : public GeometryKernel {
public:
    // The wrapped kernel owns the store: handles this class takes in or gives out are that
    // kernel's own, so they can be forwarded without translation.
    explicit UnionKnitKernel(std::shared_ptr<GeometryKernel> real) : k_(std::move(real)) {}
    // Holds the tolerance of the latest knit call, stored before the argument check. The knit test
    // compares it with the value in the feature definition to show that the tolerance reaches the
    // kernel unchanged.
    double last_tolerance = 0;

    // Folds the list from the left and returns one new shape. For {t, a, b} it makes t+a, then
    // (t+a)+b, and releases t+a on the way. The input bodies are left alone, because consuming the
    // tools is the job of the feature evaluation under test.
    KernelResult<ShapeHandle> knit(const std::vector<ShapeHandle>& bodies, double tolerance) override {
        last_tolerance = tolerance;
        // With a single body the loop below would not run, and the caller's own handle would come
        // back as if it were a new shape.
        if (bodies.size() < 2) return std::unexpected(KernelError::invalid_input("knit needs two bodies"));
        ShapeHandle knitted = bodies.front();
        for (std::size_t i = 1; i < bodies.size(); ++i) {
            auto united = k_->boolean(knitted, bodies[i], BooleanOp::Union);
            // On the first pass `knitted` is still the caller's first body, which must stay alive;
            // from the second pass on it is an intermediate union made here. Releasing before the
            // error check means that a failed union leaves no intermediate behind either.
            if (i > 1) k_->release_shape(knitted);
            if (!united) return united;
            knitted = *united;
        }
        return knitted;
    }

    std::string_view kernel_name() const override { return k_->kernel_name(); }
    bool supports_concurrent_builds() const override { return k_->supports_concurrent_builds(); }
    // Has to be forwarded like the builders, since the shapes are stored in the wrapped kernel and
    // would otherwise outlive their release.
    void release_shape(ShapeHandle h) override { k_->release_shape(h); }
    KernelResult<ShapeHandle> extrude(const Profile& p, const ExtrudeParams& e) override { return k_->extrude(p, e); }
    KernelResult<ShapeHandle> loft(const std::vector<Profile>& p, bool ruled) override { return k_->loft(p, ruled); }
    KernelResult<ShapeHandle> revolve(const Profile& p, const Vec3& o, const Vec3& d, double a) override {
        return k_->revolve(p, o, d, a);
    }
    KernelResult<ShapeHandle> sweep(const Profile& p, const Profile& path) override { return k_->sweep(p, path); }
    KernelResult<ShapeHandle> boolean(ShapeHandle b, ShapeHandle t, BooleanOp op) override {
        return k_->boolean(b, t, op);
    }
    KernelResult<BooleanOutcome> boolean_with_report(ShapeHandle b, ShapeHandle t, BooleanOp op) override {
        return k_->boolean_with_report(b, t, op);
    }
    KernelResult<ShapeHandle> fillet(ShapeHandle b, const IndexList& e, const std::vector<double>& r) override {
        return k_->fillet(b, e, r);
    }
    KernelResult<BooleanOutcome> draft(ShapeHandle b, const IndexList& f, const Vec3& pull, double a, const Vec3& p,
                                       const Vec3& n) override {
        return k_->draft(b, f, pull, a, p, n);
    }
    KernelResult<ShapeHandle> chamfer(ShapeHandle b, const IndexList& e, double d) override {
        return k_->chamfer(b, e, d);
    }
    KernelResult<ShapeHandle> shell_inward(ShapeHandle b, const IndexList& f, double t) override {
        return k_->shell_inward(b, f, t);
    }
    KernelResult<ShapeHandle> transform_shape(ShapeHandle s, const Matrix4& m) override {
        return k_->transform_shape(s, m);
    }
    KernelResult<ShapeBounds> conservative_bounds(ShapeHandle s) override { return k_->conservative_bounds(s); }
    KernelResult<TopologyDescription> topology(ShapeHandle s) override { return k_->topology(s); }
    KernelResult<BodyMesh> tessellate(ShapeHandle s, double d) override { return k_->tessellate(s, d); }
    KernelResult<MassProperties> mass_properties(ShapeHandle s) override { return k_->mass_properties(s); }
    KernelResult<std::uint32_t> solid_count(ShapeHandle s) override { return k_->solid_count(s); }
    KernelResult<std::vector<ShapeHandle>> import_step(const std::filesystem::path& p) override {
        return k_->import_step(p);
    }
    KernelStatus export_step(const std::vector<ShapeHandle>& s, const std::filesystem::path& p) override {
        return k_->export_step(s, p);
    }
    KernelStatus export_stl(ShapeHandle s, const std::filesystem::path& p, double d) override {
        return k_->export_stl(s, p, d);
    }

private:
    // Shared ownership keeps the wrapped kernel, and with it the handles given out, valid for as
    // long as this wrapper exists.
    std::shared_ptr<GeometryKernel> k_;
};

class BodyOps : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the document, the kernel and the recorded
    // outcomes do not carry over from one test to the next.
    PartHarness h;

    // A block body of its own, from (a, b) on the plane `z` above XY, `height` up, recorded as
    // the rebuild records a boss that does not merge: its own body id, its shape and topology.
    BodyId block(Vec2 a, Vec2 b, double height, double z = 0) {
        const PlaneRef plane = z == 0 ? test::xy_plane() : test::offset_plane(test::xy_plane(), z);
        ExtrudeBoss boss;
        boss.sketch = h.rect_sketch(plane, a, b);
        boss.distance = height;
        // Blocks in these tests often overlap or touch, and they must stay separate bodies for the
        // operations to have something to combine, knit or keep apart.
        boss.merge_result = false;
        const FeatureId id = h.add("Block", std::move(boss));
        // The boss was moved into the document above, so the evaluation reads the definition back
        // from the stored node and not from the local variable.
        const FeatureNode& node = h.node(id);
        auto out = extrude_boss_feature(FeatureBuildContext{std::nullopt, *h.kernel, h.doc, h.outcomes}, node,
                                        std::get<ExtrudeBoss>(node.def));
        // An ASSERT cannot be used here because it needs a function returning void. The streamed
        // error text is evaluated only when the check fails, so error() is not read on a
        // successful result.
        EXPECT_TRUE(out.has_value()) << out.error().to_string();
        FeatureOutcome outcome;
        outcome.body = out->body;
        outcome.body_id = body_id_of(id);
        // The topology is recorded with the shape because the Combine test takes the number of
        // target faces from this record to check the face history.
        if (auto topology = h.kernel->topology(*out->body))
            outcome.topology = std::make_shared<const TopologyDescription>(std::move(*topology));
        // This record is what a body id resolves through. An id without one stands for a body that
        // was never built, which is how the refusal tests make such a body.
        h.outcomes[id] = std::move(outcome);
        return body_id_of(id);
    }
    // Reads the recorded handle and does not ask the store. After a tool is consumed this still
    // gives its old handle, which lets a test check that live(shape(tool)) has become false. A
    // body without a record makes at() throw.
    ShapeHandle shape(const BodyId& body) const { return *h.outcomes.at(feature_id_of(body)).body; }
    // Looks for this exact handle among those in the store. Counting shapes cannot tell which one
    // went, so the tests use this next to live_shapes().
    bool live(ShapeHandle shape) const {
        const auto handles = h.kernel->live_handles();
        return std::find(handles.begin(), handles.end(), shape) != handles.end();
    }

    // Evaluates a body operation on the target body.
    FeatureBuildResult run(const FeatureId& id, std::optional<ShapeHandle> target) const {
        const FeatureNode& node = h.node(id);
        // The target is passed separately from the body ids in the definition, so a test can name
        // a target body there and still run the operation with no target shape.
        const FeatureBuildContext context{target, *h.kernel, h.doc, h.outcomes};
        // Picks the evaluation by the type held in the node's definition. The if constexpr chain
        // compiles only the matching call for each type, so the feature functions need no common
        // signature for their last argument.
        return std::visit(
            [&]<class Def>(const Def& def) -> FeatureBuildResult {
                if constexpr (std::is_same_v<Def, Combine>) return combine_feature(context, node, def);
                else if constexpr (std::is_same_v<Def, SplitBody>) return split_body_feature(context, node, def);
                else if constexpr (std::is_same_v<Def, Knit>) return knit_feature(context, node, def);
                else if constexpr (std::is_same_v<Def, MoveCopyBody>) return move_copy_body_feature(context, node, def);
                else if constexpr (std::is_same_v<Def, DeleteKeepBody>)
                    return delete_keep_body_feature(context, node, def);
                // Reached only for definition types outside the five above. The test is marked as
                // failed, and the empty output merely satisfies the return type.
                ADD_FAILURE() << "not a body operation";
                return FeatureBuildOutput{};
            },
            node.def);
    }
    // Runs the operation expecting a failure that leaves the store as it was.
    std::string failure(const FeatureId& id, std::optional<ShapeHandle> target) const {
        // Taken after the test has built its blocks, so that only shapes added or lost by the
        // operation itself change the count.
        const std::size_t before = h.kernel->live_shapes();
        auto result = run(id, target);
        EXPECT_EQ(h.kernel->live_shapes(), before) << "a failure leaves the store as it was";
        EXPECT_FALSE(result.has_value());
        // A success has no error to read, so a fixed text is returned instead; the caller's
        // comparison then fails with a readable message.
        return result ? std::string("(succeeded)") : result.error().to_string();
    }
    // Builds the complete expected text, including the id of the failing feature, so that the
    // tests compare whole messages and also notice an error reported against another feature.
    static std::string feature_error(const FeatureId& id, std::string_view message) {
        return fmt::format("feature {} failed: {}", id.debug(), message);
    }
    // The message names the feature that owns the missing body, not the operation that asked for
    // it; feature_error() adds the latter around it.
    static std::string unbuilt(const BodyId& body) {
        return fmt::format("body {} has no rebuilt body (it was consumed or never built)", feature_id_of(body).debug());
    }
    // A body whose record still names a shape that has left the store.
    BodyId stale_block(Vec2 a, Vec2 b, double height) {
        const BodyId body = block(a, b, height);
        // The record in h.outcomes stays, so looking up the body succeeds and the refusal comes
        // from the kernel as a stale handle. A body that was never built fails earlier, at the
        // lookup, and the two paths have different messages.
        h.kernel->release_shape(shape(body));
        return body;
    }
};

// ---- Combine -------------------------------------------------------------------------------

TEST_F(BodyOps, CombineAppliesEachToolOnceAndConsumesTheToolsOnlyOnSuccess) {
    const BodyId target = block({0, 0}, {10, 10}, 10);
    const BodyId a = block({5, 0}, {15, 10}, 10);   // overlaps the target by half
    const BodyId b = block({0, 10}, {10, 20}, 10);  // touches it along a face
    const ShapeHandle target_shape = shape(target);
    // Both counters are read after the three blocks exist, because building them adds shapes to
    // the store and may add kernel calls.
    const std::size_t before = h.kernel->live_shapes();
    const std::size_t booleans = h.kernel->calls("boolean_with_report");

    const FeatureId id =
        h.add("Combine", Combine{.op = CombineOp::Add, .target_body = target, .tool_bodies = {a, b, a}});
    auto out = run(id, target_shape);
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    ASSERT_TRUE(out->body);
    // The target gives 1000. Tool a spans x 5..15, of which 5..10 is already in the target, so it
    // adds 500. Tool b shares only the face at y = 10 and adds its full 1000, making 2500.
    EXPECT_NEAR(h.volume(*out->body), 1000 + 500 + 1000, 1e-6);
    EXPECT_THAT(out->removed_bodies, ElementsAre(a, b)) << "the repeated tool is used once";
    // Three calls would mean that the repeated a was applied again. The volume could not show
    // this, since adding the same block twice changes nothing.
    EXPECT_EQ(h.kernel->calls("boolean_with_report") - booleans, 2u);
    EXPECT_TRUE(out->extra_bodies.empty());

    // The result replaces the two tools; the target stays for the rebuild to retire.
    EXPECT_EQ(h.kernel->live_shapes(), before + 1 - 2);
    // The store went from three shapes to two, the target and the result. The union of the target
    // and a, made on the way to the final shape, must therefore have been released as well.
    EXPECT_TRUE(live(target_shape));
    EXPECT_TRUE(live(*out->body));
    EXPECT_FALSE(live(shape(a)));
    EXPECT_FALSE(live(shape(b)));

    // The history follows every face of the target through both Booleans.
    ASSERT_TRUE(out->face_history);
    // One entry is expected for each face the target had before the combine, six for a block,
    // whether or not that face survives.
    EXPECT_EQ(out->face_history->faces.size(), h.outcomes.at(feature_id_of(target)).topology->faces.size());
    const std::size_t result_faces = h.face_count(*out->body);
    // The second part lists face indexes in the final result. They count from zero, so each must
    // be below the result's face count; an index left over from the intermediate shape could be
    // too large. An empty list is accepted.
    for (const auto& [from, to] : out->face_history->faces)
        for (const std::uint32_t face : to) EXPECT_LT(face, result_faces) << "face " << from;
}

TEST_F(BodyOps, CombineOperationsGiveTheirVolumes) {
    struct Case {
        CombineOp op;
        double volume;
    };
    // The two blocks of 1000 overlap in x 5..10, a volume of 500. Add gives 1000 + 1000 - 500 =
    // 1500, Subtract gives 1000 - 500 = 500, and Intersect leaves the overlap of 500.
    for (const Case c : {Case{CombineOp::Add, 1500}, Case{CombineOp::Subtract, 500}, Case{CombineOp::Intersect, 500}}) {
        SCOPED_TRACE(static_cast<int>(c.op));
        // Both blocks are built anew on each pass because the combine before has consumed its
        // tool.
        const BodyId target = block({0, 0}, {10, 10}, 10);
        const BodyId tool = block({5, 0}, {15, 10}, 10);
        const FeatureId id = h.add("Combine", Combine{.op = c.op, .target_body = target, .tool_bodies = {tool}});
        auto out = run(id, shape(target));
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        EXPECT_NEAR(h.volume(*out->body), c.volume, 1e-6);
        EXPECT_THAT(out->removed_bodies, ElementsAre(tool));
        EXPECT_TRUE(out->face_history);
    }
}

TEST_F(BodyOps, CombineRefusalsLeaveEveryBodyInPlace) {
    const BodyId target = block({0, 0}, {10, 10}, 10);
    const BodyId tool = block({5, 0}, {15, 10}, 10);
    // A new feature id that is neither in the document nor in the outcomes, so its body cannot be
    // resolved.
    const BodyId never_built = body_id_of(FeatureId::new_id());
    struct Case {
        const char* name;
        std::vector<BodyId> tools;
        bool with_target;
        std::string message;
    };
    const Case cases[] = {
        {"no target body", {tool}, false, "combine requires an existing target body"},
        {"no tools", {}, true, "combine requires at least one tool body"},
        {"the target as tool", {target}, true, "combine: a tool body cannot also be the target body"},
        {"the target among tools", {tool, target}, true, "combine: a tool body cannot also be the target body"},
        {"a tool never built", {never_built}, true, unbuilt(never_built)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = h.add("Combine", Combine{.target_body = target, .tool_bodies = c.tools});
        EXPECT_EQ(failure(id, c.with_target ? std::optional(shape(target)) : std::nullopt),
                  feature_error(id, c.message));
        // Checked after every case, including those that do not name this tool, since later cases
        // use the same bodies again.
        EXPECT_TRUE(live(shape(tool)));
    }
}

TEST_F(BodyOps, SubtractingABodyBesideTheTargetIsRefusedNotReportedAsDone) {
    const BodyId target = block({0, 0}, {10, 10}, 10);
    const BodyId overlapping = block({5, 0}, {15, 10}, 10);
    const BodyId beside = block({50, 50}, {60, 60}, 10);
    const std::string missed =
        "combine: the tool body 'Block' does not intersect the target body; no material would be removed";
    // The second list matters most: the cut with the overlapping block succeeds first, so the
    // later refusal has to discard that intermediate result and must not have consumed the
    // overlapping tool.
    for (const std::vector<BodyId>& tools : {std::vector{beside}, std::vector{overlapping, beside}}) {
        SCOPED_TRACE(tools.size());
        const std::size_t before = h.kernel->live_shapes();
        // The message quotes 'Block' because block() gives that name to the features it adds; the
        // body id does not appear in it.
        const FeatureId id =
            h.add("Combine", Combine{.op = CombineOp::Subtract, .target_body = target, .tool_bodies = tools});
        EXPECT_EQ(failure(id, shape(target)), feature_error(id, missed));
        EXPECT_EQ(h.kernel->live_shapes(), before) << "every tool body and the target stay as they were";
    }
    // Adding a body beside the target still makes the two-lump body the user asked for.
    const FeatureId add =
        h.add("Combine", Combine{.op = CombineOp::Add, .target_body = target, .tool_bodies = {beside}});
    // Uses the same target and tool that were refused twice above, so it also shows that both are
    // still usable. The blocks are disjoint, hence 1000 + 1000.
    auto out = run(add, shape(target));
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    EXPECT_NEAR(h.volume(*out->body), 2000, 1e-6);
}

TEST_F(BodyOps, CombineFailingAtTheSecondToolKeepsTheFirstTool) {
    // The first Boolean succeeds; then the second tool cannot be found, or its Boolean fails.
    // The first tool must survive: the combine reports nothing removed.
    const BodyId target = block({0, 0}, {10, 10}, 10);
    const BodyId first = block({5, 0}, {15, 10}, 10);
    const BodyId missing = body_id_of(FeatureId::new_id());
    // Released before failure() takes its count, so the missing shape does not look like a loss
    // caused by the combine.
    const BodyId stale = stale_block({0, 10}, {10, 20}, 10);

    const FeatureId unfound = h.add("Combine", Combine{.target_body = target, .tool_bodies = {first, missing}});
    EXPECT_EQ(failure(unfound, shape(target)), feature_error(unfound, unbuilt(missing)));
    EXPECT_TRUE(live(shape(first)));
    EXPECT_TRUE(live(shape(target)));

    const FeatureId failing = h.add("Combine", Combine{.target_body = target, .tool_bodies = {first, stale}});
    // The kernel's own message is expected inside the feature error, with the handle of the second
    // tool in it.
    EXPECT_EQ(failure(failing, shape(target)),
              feature_error(failing, KernelError::stale_handle(shape(stale)).to_string()));
    EXPECT_TRUE(live(shape(first)));
    EXPECT_TRUE(live(shape(target)));

    // And the same combine still works once the second tool is a real body.
    const BodyId second = block({0, 10}, {10, 20}, 10);
    // Reuses the first tool after two failed combines. The sum is 1000 + 500 + 1000, as in the
    // successful combine with two tools.
    const FeatureId good = h.add("Combine", Combine{.target_body = target, .tool_bodies = {first, second}});
    auto out = run(good, shape(target));
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    EXPECT_NEAR(h.volume(*out->body), 2500, 1e-6);
}

// ---- Split ---------------------------------------------------------------------------------

TEST_F(BodyOps, SplitAnswersThePieceOnTheNormalSideAsTheBody) {
    struct Case {
        const char* name;
        PlaneRef plane;
        double kept_volume;  // of the piece the normal points to
        int axis;            // the normal's axis
        double kept_min, kept_max;
    };
    // The block spans x -3..7, y -6..4, z 0..10.
    const Case cases[] = {
        {"offset XY, normal +z", test::offset_plane(test::xy_plane(), 4), 600, 2, 4, 10},
        {"YZ, normal +x", plane_ref::Reference{RefPlane::YZ}, 700, 0, 0, 7},
        {"XZ, normal -y", plane_ref::Reference{RefPlane::XZ}, 600, 1, -6, 0},
    };
    // Each plane cuts the block off centre, so mixing up the two sides changes the numbers. At z =
    // 4 the kept part is 6 high and holds 600 against 400; at x = 0 it is 7 wide, 700 against 300;
    // at y = 0 with the normal along -y it spans -6..0, 600 against 400.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BodyId body = block({-3, -6}, {7, 4}, 10);
        const std::size_t before = h.kernel->live_shapes();
        const FeatureId id = h.add("Split", SplitBody{.body = body, .plane = c.plane});
        auto out = run(id, shape(body));
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        ASSERT_TRUE(out->body);
        ASSERT_EQ(out->extra_bodies.size(), 1u);
        EXPECT_NEAR(h.volume(*out->body), c.kept_volume, 1e-6);
        // The other piece comes as an extra body. The two volumes must add up to the block's 1000,
        // so no material is lost or counted twice at the cut.
        EXPECT_NEAR(h.volume(out->extra_bodies[0]), 1000 - c.kept_volume, 1e-6);
        const ShapeBounds kept = h.bounds(*out->body);
        EXPECT_NEAR(kept.min[c.axis], c.kept_min, 1e-5);
        EXPECT_NEAR(kept.max[c.axis], c.kept_max, 1e-5);
        // A plane parallel to two faces of a block cuts it into two smaller blocks, so the kept
        // piece has six faces again.
        EXPECT_EQ(h.face_count(*out->body), 6u);
        EXPECT_TRUE(out->face_history);
        EXPECT_TRUE(out->removed_bodies.empty());
        EXPECT_EQ(h.kernel->live_shapes(), before + 2) << "the two pieces, nothing else";
        // Splitting does not release the original; together with the two pieces this accounts for
        // the count above.
        EXPECT_TRUE(live(shape(body)));
    }
}

TEST_F(BodyOps, SplitRefusalsAndKernelFailuresLeaveTheStoreAsItWas) {
    const BodyId body = block({0, 0}, {10, 10}, 10);
    // This definition is valid, and the same feature is evaluated again below with injected kernel
    // failures, so those errors cannot come from the plane or the body.
    const FeatureId id = h.add("Split", SplitBody{.body = body, .plane = test::offset_plane(test::xy_plane(), 5)});
    EXPECT_EQ(failure(id, std::nullopt), feature_error(id, "split requires an existing body"));

    const FeatureId missing_datum = FeatureId::new_id();
    const FeatureId dangling = h.add("Split", SplitBody{.body = body, .plane = plane_ref::Datum{missing_datum}});
    // The plane is resolved directly first to obtain the expected error, so the test does not
    // repeat its wording.
    auto direct = plane_for_plane_ref(h.context(), plane_ref::Datum{missing_datum});
    // error() may be read only on a failed result, so the test has to stop here if the plane
    // unexpectedly resolves.
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(failure(dangling, shape(body)), direct.error().to_string()) << "the plane's error passes unchanged";

    // These are kernel calls that the split makes on its way. A failure at a later one happens
    // when shapes from earlier calls already exist, and failure() checks that they are all gone
    // again.
    for (const char* operation : {"extrude", "boolean_with_report", "topology"}) {
        SCOPED_TRACE(operation);
        h.kernel->fail_next(operation, KernelError::operation_failed("no room"));
        EXPECT_EQ(failure(id, shape(body)), feature_error(id, "operation failed: no room"));
    }
}

// ---- Knit ----------------------------------------------------------------------------------

TEST_F(BodyOps, KnitRefusesBeforeTheKernel) {
    const BodyId target = block({0, 0}, {10, 10}, 10);
    const BodyId tool = block({10, 0}, {20, 10}, 10);
    const BodyId never_built = body_id_of(FeatureId::new_id());
    struct Case {
        const char* name;
        std::vector<BodyId> bodies;
        bool with_target;
        std::string message;
    };
    // The first id in the list is the target and the rest are tools. Naming the target a second
    // time is refused, while a tool named twice is accepted and used once, as the next test shows.
    const Case cases[] = {
        {"one body", {target}, true, "knit requires at least two surface bodies"},
        {"no target body", {target, tool}, false, "knit requires an existing target surface body"},
        {"the target as a tool", {target, tool, target}, true, "knit: the target body cannot also be a tool body"},
        {"a tool never built", {target, never_built}, true, unbuilt(never_built)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = h.add("Knit", Knit{.bodies = c.bodies});
        EXPECT_EQ(failure(id, c.with_target ? std::optional(shape(target)) : std::nullopt),
                  feature_error(id, c.message));
        EXPECT_TRUE(live(shape(tool))) << "a tool is consumed only by a knit that succeeded";
    }
    // Covers the whole test: all four refusals were decided from the ids, the records and the
    // target, before any knit was asked of the kernel.
    EXPECT_EQ(h.kernel->calls("knit"), 0u);
}

TEST_F(BodyOps, KnitConsumesItsToolsOnceTheKnittedBodyExists) {
    // Kept under its own type because last_tolerance is not part of the kernel interface and is
    // read through this pointer at the end.
    auto stand_in = std::make_shared<UnionKnitKernel>(new_occt_kernel());
    // Must happen before the first block is built. Handles belong to the kernel that made them, so
    // blocks made in the harness's earlier kernel could not be used in this one.
    h.kernel = std::make_shared<test::CountingKernel>(stand_in);
    const BodyId target = block({0, 0}, {10, 10}, 10);
    const BodyId a = block({10, 0}, {20, 10}, 10);
    const BodyId b = block({20, 0}, {30, 10}, 10);
    const std::size_t before = h.kernel->live_shapes();

    // The tool a appears twice. Its second use would not change the volume of a union, so the list
    // of removed bodies is what shows that it was consumed once.
    const FeatureId id = h.add("Knit", Knit{.bodies = {target, a, b, a}, .tolerance_mm = 0.02});
    auto out = run(id, shape(target));
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    ASSERT_TRUE(out->body);
    // The three blocks stand end to end from x = 0 to 30 without overlapping, which gives 30 x 10
    // x 10.
    EXPECT_NEAR(h.volume(*out->body), 3000, 1e-6);
    EXPECT_THAT(out->removed_bodies, ElementsAre(a, b));
    // Compared exactly because the value is handed through and not calculated.
    EXPECT_EQ(stand_in->last_tolerance, 0.02);
    EXPECT_EQ(h.kernel->live_shapes(), before + 1 - 2);
    EXPECT_TRUE(live(shape(target)));
    EXPECT_FALSE(live(shape(a)));
    EXPECT_FALSE(live(shape(b)));
}

// ---- Move/Copy Body ------------------------------------------------------------------------

TEST_F(BodyOps, MovePlacesEveryBodyByTranslationThenRotationAboutTheOrigin) {
    struct Case {
        const char* name;
        Vec3 translation, origin, axis;
        double angle_deg;
        Vec3 min, max;  // of the first body, a 20 x 10 x 5 block at the origin
    };
    const Case cases[] = {
        {"translation only", {1, 2, 3}, {0, 0, 0}, {0, 0, 1}, 0, {1, 2, 3}, {21, 12, 8}},
        {"quarter turn about z", {100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 90, {90, 0, 0}, {100, 20, 5}},
        {"quarter turn about an offset axis", {100, 0, 0}, {10, 0, 0}, {0, 0, 2}, 90, {100, -10, 0}, {110, 10, 5}},
        {"half turn about -x", {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}, 180, {0, -10, -5}, {20, 0, 0}},
    };
    // The expected boxes result from turning the block about the given origin and then shifting
    // it, which equals shifting first and turning about the shifted origin. For the offset axis,
    // the turn about x = 10 gives x 0..10 and y -10..10, and the shift by 100 gives x 100..110.
    // The axis {0, 0, 2} shows that its length does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BodyId first = block({0, 0}, {20, 10}, 5);
        // A unit cube at z = 50. Its volume of 1 tells it apart from the first body, so the check
        // below also confirms which body is the extra one.
        const BodyId second = block({0, 0}, {1, 1}, 1, 50);
        const std::size_t before = h.kernel->live_shapes();
        const FeatureId id = h.add("Move", MoveCopyBody{.bodies = {first, second},
                                                        .translation = c.translation,
                                                        .rotation_origin = c.origin,
                                                        .rotation_axis = c.axis,
                                                        .angle_deg = c.angle_deg,
                                                        .copy_body_ids = {}});
        auto out = run(id, shape(first));
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        ASSERT_TRUE(out->body);
        ASSERT_EQ(out->extra_bodies.size(), 1u);
        const ShapeBounds b = h.bounds(*out->body);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.min[k], c.min[k], 1e-5) << k;
            EXPECT_NEAR(b.max[k], c.max[k], 1e-5) << k;
        }
        EXPECT_NEAR(h.volume(out->extra_bodies[0]), 1, 1e-9);
        // Two placed shapes are added and nothing is released, the originals included.
        EXPECT_EQ(h.kernel->live_shapes(), before + 2);
        EXPECT_TRUE(live(shape(first))) << "the originals stay for the rebuild to retire";
    }
}

TEST_F(BodyOps, CopiesRepeatThePlacementBodyByBodyAndLeaveTheTargetBody) {
    const BodyId a = block({0, 0}, {10, 10}, 10);
    const BodyId b = block({0, 20}, {10, 30}, 10);
    // Two bodies with three copies each need six ids, given in the same order as the copies come
    // out.
    std::vector<BodyId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(body_id_of(FeatureId::new_id()));
    const std::size_t before = h.kernel->live_shapes();
    const FeatureId id = h.add("Copy", MoveCopyBody{.bodies = {a, b},
                                                    .translation = {15, 0, 0},
                                                    .rotation_axis = {0, 0, 1},
                                                    .copies = 3,
                                                    .copy_body_ids = ids});
    auto out = run(id, shape(a));
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    // An empty body means that the target is not replaced; all copies are extra bodies.
    EXPECT_FALSE(out->body);
    ASSERT_EQ(out->extra_bodies.size(), 6u);
    // Copy 1 of a, copy 1 of b, copy 2 of a, ...
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ShapeBounds bounds = h.bounds(out->extra_bodies[i]);
        // Integer division turns the index into the copy number: 0 and 1 belong to copy 1 at x =
        // 15, 4 and 5 to copy 3 at x = 45. Each copy is thus moved by the whole placement once
        // more than the one before.
        EXPECT_NEAR(bounds.min[0], 15.0 * static_cast<double>(i / 2 + 1), 1e-6);
        // Within a copy the bodies keep their order, so even indexes come from a at y = 0 and odd
        // ones from b at y = 20.
        EXPECT_NEAR(bounds.min[1], i % 2 == 0 ? 0 : 20, 1e-6);
    }
    EXPECT_EQ(h.kernel->live_shapes(), before + 6);

    // Five ids for six copies. The operation must refuse and not hand out a body without a
    // persisted id.
    ids.pop_back();
    const FeatureId short_of_ids =
        h.add("Copy", MoveCopyBody{.bodies = {a, b}, .rotation_axis = {0, 0, 1}, .copies = 3, .copy_body_ids = ids});
    EXPECT_EQ(failure(short_of_ids, shape(a)),
              feature_error(short_of_ids, "move/copy body needs 6 persisted copy ids, found 5"));
}

TEST_F(BodyOps, MoveCopyRefusalsAndFailuresLeaveTheStoreAsItWas) {
    const BodyId a = block({0, 0}, {10, 10}, 10);
    const BodyId never_built = body_id_of(FeatureId::new_id());
    const BodyId stale = stale_block({0, 20}, {10, 30}, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<BodyId> bodies;
        Vec3 axis;
        std::uint32_t copies;
        std::string message;
    };
    const std::string zero_axis = "move/copy body rotation axis must be non-zero";
    // The axis cases cover different ways of being unusable. The short one has a length of about
    // 1.7e-10, which counts as zero. NaN compares false with any limit and infinity is above any
    // lower limit, so a plain test for a small length would let both through.
    const Case cases[] = {
        {"no bodies", {}, {0, 0, 1}, 0, "move/copy body requires at least one body"},
        {"zero axis at angle 0", {a}, {0, 0, 0}, 0, zero_axis},
        {"axis too short", {a}, {1e-10, 1e-10, 1e-10}, 0, zero_axis},
        {"axis not finite", {a}, {nan, 0, 1}, 0, zero_axis},
        {"axis infinite", {a}, {0, inf, 0}, 0, zero_axis},
        {"a body never built", {a, never_built}, {0, 0, 1}, 0, unbuilt(never_built)},
        // The first body moves, then the kernel refuses the second: the first result goes too.
        {"kernel failure at the second body",
         {a, stale},
         {0, 0, 1},
         0,
         KernelError::stale_handle(shape(stale)).to_string()},
        {"kernel failure at the second copy",
         {a, stale},
         {0, 0, 1},
         1,
         KernelError::stale_handle(shape(stale)).to_string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One id for each body and copy, so that the check on the number of ids passes and the
        // case reaches the error it is meant for. With zero copies the list is empty.
        std::vector<BodyId> copy_ids(c.bodies.size() * c.copies);
        for (BodyId& copy : copy_ids) copy = body_id_of(FeatureId::new_id());
        const FeatureId id = h.add("Move", MoveCopyBody{.bodies = c.bodies,
                                                        .translation = {5, 0, 0},
                                                        .rotation_axis = c.axis,
                                                        .copies = c.copies,
                                                        .copy_body_ids = copy_ids});
        EXPECT_EQ(failure(id, shape(a)), feature_error(id, c.message));
    }
}

// ---- Delete/Keep Body ----------------------------------------------------------------------

TEST_F(BodyOps, DeleteNamesItsBodiesAndKeepNamesEveryOtherBodyThatExists) {
    const BodyId a = block({0, 0}, {10, 10}, 10);
    const BodyId b = block({20, 0}, {30, 10}, 10);
    const BodyId c = block({40, 0}, {50, 10}, 10);

    // A later feature that recorded body a again, a reference plane without a body, and a
    // copy feature with three persisted ids of which its record holds two copies.
    const FeatureId again = h.add("Again", Combine{});
    // Gives body a a second record under another feature. The keep cases below still expect a once
    // in the list of removed bodies.
    h.outcomes[again].body = shape(a);
    h.outcomes[again].body_id = a;
    const FeatureId plane = h.add("Plane", ReferencePlane{});
    h.outcomes[plane].plane = Plane::xy();
    const BodyId x = body_id_of(FeatureId::new_id());
    const BodyId y = body_id_of(FeatureId::new_id());
    const BodyId z = body_id_of(FeatureId::new_id());
    const FeatureId copies =
        h.add("Copy", MoveCopyBody{.bodies = {b}, .rotation_axis = {0, 0, 1}, .copies = 3, .copy_body_ids = {x, y, z}});
    // Two shapes for three ids mean that x and y exist and z does not, so z is missing from every
    // expected list. The handles may repeat those of b because this operation looks at records and
    // makes no geometry.
    h.outcomes[copies].extra_shapes = {shape(b), shape(b)};
    // A feature not yet built has no record and names nothing.
    h.add("Unbuilt", MoveCopyBody{.bodies = {b}, .copies = 1, .copy_body_ids = {body_id_of(FeatureId::new_id())}});

    struct Case {
        const char* name;
        DeleteKeepBody def;
        std::vector<BodyId> removed;
    };
    // Delete returns its list as stored, with order and repeats. Keep removes what exists and is
    // not named, in the order the features were added: of a, b, c, x and y, keeping b leaves a, c,
    // x, y. An empty keep list removes all five.
    const Case cases[] = {
        {"delete one", {.bodies = {b}}, {b}},
        {"delete as stored", {.bodies = {c, a, c}}, {c, a, c}},
        {"keep one of three", {.bodies = {b}, .keep = true}, {a, c, x, y}},
        {"keep a copy", {.bodies = {y, a}, .keep = true}, {b, c, x}},
        {"keep nothing named", {.bodies = {}, .keep = true}, {a, b, c, x, y}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::size_t calls = h.kernel->total_calls();
        const FeatureId id = h.add(k.def.keep ? "Keep" : "Delete", k.def);
        auto out = run(id, shape(a));
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        EXPECT_EQ(out->removed_bodies, k.removed);
        FeatureBuildOutput only_removed;
        only_removed.removed_bodies = k.removed;
        // Comparing the whole output also catches a body, an extra body or a face history that was
        // set by mistake.
        EXPECT_EQ(*out, only_removed) << "nothing but removed bodies";
        EXPECT_EQ(h.kernel->total_calls(), calls) << "no geometry";
    }
}

TEST_F(BodyOps, DeleteOrKeepOfABodyThatIsGoneIsRefused) {
    const BodyId a = block({0, 0}, {10, 10}, 10);
    const BodyId b = block({20, 0}, {30, 10}, 10);
    // b's feature suppressed upstream: the rebuild keeps no record of it.
    h.outcomes.erase(feature_id_of(b));
    const BodyId never = body_id_of(FeatureId::new_id());
    struct Case {
        DeleteKeepBody def;
        std::string message;
    };
    // The second case lists a, which still exists, next to b: one missing body refuses the whole
    // operation. The name 'Block' can still be given because b's feature remains in the document
    // and only its record was erased. The last id has no feature at all, so there is no name to
    // quote.
    const Case cases[] = {
        {{.bodies = {b}}, "Delete Body: body 'Block' no longer exists"},
        {{.bodies = {a, b}}, "Delete Body: body 'Block' no longer exists"},
        {{.bodies = {b}, .keep = true}, "Keep Body: body 'Block' no longer exists"},
        // A body whose feature is deleted is named for what it was, never by its id.
        {{.bodies = {never}}, "Delete Body: the body of a deleted feature no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const FeatureId id = h.add("Delete", c.def);
        EXPECT_EQ(failure(id, shape(a)), feature_error(id, c.message));
    }
}

TEST(CollectBodyHandles, AllInOrderOrTheFirstMissingBody) {
    // Collecting handles is only a lookup in the results, so no real shapes are needed and made-up
    // handle values will do.
    NullKernel kernel;
    Document doc;
    FeatureOutcomes results;
    std::vector<BodyId> ids;
    for (std::uint64_t i = 1; i <= 3; ++i) {
        const FeatureId id = insert_feature_node(doc, "Block", ExtrudeBoss{});
        // Gives the three bodies the handles 10, 20 and 30. The body id is built from the
        // feature's own bytes, which lets the lookup get from the body back to the feature's
        // record.
        results[id] = FeatureOutcome{.body = ShapeHandle(10 * i), .body_id = BodyId(id.bytes())};
        ids.push_back(BodyId(id.bytes()));
    }
    // This node is not put into the document; it supplies the id that the error is reported
    // against.
    const FeatureNode node{.id = FeatureId::new_id(), .name = "Move", .def = MoveCopyBody{}};
    const FeatureBuildContext context{
        .target_body = std::nullopt, .kernel = kernel, .document = doc, .results = results};
    // An empty list is a success with no handles; refusing it is left to the operations that need
    // at least one body.
    EXPECT_TRUE(collect_body_handles(context, node, {})->empty());
    // The third body is asked for before the first, so the answer must be 30, 10: the order of the
    // request and not that of the document.
    EXPECT_EQ(*collect_body_handles(context, node, std::vector<BodyId>{ids[2], ids[0]}),
              (std::vector<ShapeHandle>{ShapeHandle(30), ShapeHandle(10)}));
    const BodyId gone(FeatureId::new_id().bytes());
    const std::vector<BodyId> broken{ids[0], gone, ids[1]};
    // The missing body sits between two good ones. The answer is the error alone, with no partial
    // list, and it names the body that could not be found.
    EXPECT_EQ(collect_body_handles(context, node, broken).error(),
              CadError::feature(node.id, fmt::format("body {} has no rebuilt body (it was consumed or never built)",
                                                     feature_id_of(gone).debug())));
}

}  // namespace
}  // namespace cad
