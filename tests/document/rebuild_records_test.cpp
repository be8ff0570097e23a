// One feature's build through the builder and the recording of its outcome.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "../geometry/fixtures.h"
#include "document/history.h"
#include "document/rebuild_bends.h"
#include "document/rebuild_records.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "support/counting_kernel.h"
#include "support/last_body_owner.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using test::feature_owning_last_body;

using test::CountingKernel;

// A builder that answers what the test tells it per call.
class ScriptedBuilder final : public FeatureBuilder {
public:
    using Script = std::function<FeatureBuildResult(const FeatureBuildContext&, const FeatureNode&)>;
    using Bends = std::function<std::vector<BendRecord>(std::size_t, const FeatureNode&, std::optional<double>)>;
    // Takes the script by value and moves it in. The tests' scripts capture locals by reference,
    // so the builder must not outlive them.
    explicit ScriptedBuilder(Script script) : script_(std::move(script)) {}
    // Runs the script on the calling thread. A script used by several threads at once has to
    // protect its own state.
    FeatureBuildResult evaluate_feature(const FeatureBuildContext& context, const FeatureNode& node) const override {
        return script_(context, node);
    }
    // Falls back to the base class while `bends` is unset, so tests that set nothing get the real
    // conversion behaviour.
    std::vector<BendRecord> converted_sheet_bends(const Document& document, const FeatureOutcomes& outcomes,
                                                  std::size_t position, const FeatureNode& node,
                                                  std::optional<double> allowance_override_mm) const override {
        if (!bends)
            return FeatureBuilder::converted_sheet_bends(document, outcomes, position, node, allowance_override_mm);
        return bends(position, node, allowance_override_mm);
    }

    Bends bends;  // answers a conversion's bend records when set

private:
    Script script_;
};

// Holds everything one rebuild step reads and writes. A test inserts a feature, lets build() run
// the builder under the lock, and hands the result to record(), which updates doc, state, report
// and consumed. GoogleTest makes a new fixture object for each test, so none of this carries over.
class RebuildRecords : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the members below and destroyed after them.
    test::SeededIds ids{7};
    std::shared_ptr<CountingKernel> kernel = std::make_shared<CountingKernel>(new_occt_kernel());
    Document doc = new_part_document("Part1");
    RebuildState state = new_rebuild_state();
    RebuildReport report;
    // Maps a feature to the bodies its build used up.
    std::unordered_map<FeatureId, std::vector<BodyId>> consumed;
    // One lock for all builds of a test. Builds exclude each other only if they are given the same
    // lock object.
    RebuildKernelLock lock;

    // A cube with edges of the given size, extruded by the real kernel. Its topology therefore has
    // six faces, which the tests count.
    ShapeHandle box(double size) {
        return test::ok(
            kernel->extrude(test::profile_of({test::rect_contour(0, 0, size, size)}), test::distance(size)));
    }

    // The feature must already be in doc, since the lookup result is dereferenced without a check.
    // The position is always 0, even for later features, so scripts must not rely on it.
    BuiltFeature build(const FeatureBuilder& builder, const FeatureId& id, std::optional<ShapeHandle> input,
                       std::optional<BodyId> target) {
        const FeatureNode* node = find_feature(doc, id);
        return build_feature_locked(builder, *kernel, doc, state, state.outcomes, lock,
                                    kernel->supports_concurrent_builds(),
                                    BuildItem{.input = input, .node = *node, .position = 0, .target = target});
    }

    // Takes the built feature by value and moves it on, so each result is recorded once.
    void record(const FeatureBuilder& builder, BuiltFeature built) {
        record_feature_outcome(doc, builder, state, report, consumed, std::move(built));
    }
};

TEST_F(RebuildRecords, NewBodyGetsTopologyOwnIdAndOkStatus) {
    const FeatureId a = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    // A mesh from an earlier build. It no longer fits the new body, so recording has to drop it.
    state.meshes[a] = BodyMesh{};
    ScriptedBuilder builder([&](const FeatureBuildContext& context, const FeatureNode&) -> FeatureBuildResult {
        // With no target given, the builder must see none. That is also why the new body below
        // gets the feature's own id.
        EXPECT_FALSE(context.target_body.has_value());
        return FeatureBuildOutput{.body = box(10)};
    });
    record(builder, build(builder, a, std::nullopt, std::nullopt));

    const FeatureOutcome& outcome = state.outcomes.at(a);
    ASSERT_TRUE(outcome.body && outcome.topology);
    EXPECT_EQ(outcome.topology->faces.size(), 6u);
    EXPECT_EQ(outcome.body_id, body_id_of(a));
    EXPECT_EQ(doc.features[0].status, FeatureStatus{feature_status::Ok{}});
    EXPECT_FALSE(doc.features_to_rebuild.contains(a));
    EXPECT_FALSE(state.meshes.contains(a));
    EXPECT_EQ(report.executed, 1u);
    EXPECT_TRUE(report.errors.empty());
}

TEST_F(RebuildRecords, ReferenceGeometryKeepsTheInputShapeAndItsTopology) {
    const FeatureId base = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId plane = insert_feature_node(doc, "Plane1", ReferencePlane{});
    const ShapeHandle body = box(5);
    const Plane recorded{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
    // Returns a plane and no body. The outcome then has to take its shape from the input, so that
    // the features after it still find a body.
    ScriptedBuilder builder([&](const FeatureBuildContext&, const FeatureNode&) -> FeatureBuildResult {
        return FeatureBuildOutput{.reference_plane = recorded};
    });
    record(builder, build(builder, plane, body, body_id_of(base)));

    const FeatureOutcome& outcome = state.outcomes.at(plane);
    EXPECT_EQ(outcome.body, body);
    EXPECT_EQ(outcome.plane, recorded);
    ASSERT_TRUE(outcome.topology);
    // The six faces belong to the input cube: the topology is recorded even though the feature
    // made no shape.
    EXPECT_EQ(outcome.topology->faces.size(), 6u);
    // A reference plane works on the body it was given.
    EXPECT_EQ(outcome.body_id, body_id_of(base));
}

TEST_F(RebuildRecords, FailurePassesTheInputOnAndIsReported) {
    const FeatureId base = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId fillet = insert_feature_node(doc, "Fillet1", Fillet{});
    // A bend record left from an earlier successful build. After the failure nothing stands behind
    // it, so it must go.
    doc.bends.push_back(BendRecord{.feature = fillet});
    const ShapeHandle body = box(5);
    ScriptedBuilder builder([&](const FeatureBuildContext&, const FeatureNode& node) -> FeatureBuildResult {
        return std::unexpected(CadError::feature(node.id, "fillet: radius too large"));
    });
    record(builder, build(builder, fillet, body, body_id_of(base)));

    const FeatureOutcome& outcome = state.outcomes.at(fillet);
    // The input shape and its body id pass through unchanged, which lets later features go on from
    // the last good body. The topology stays empty, so references to faces of the failed feature
    // do not resolve.
    EXPECT_EQ(outcome.body, body);
    EXPECT_EQ(outcome.body_id, body_id_of(base));
    EXPECT_FALSE(outcome.topology != nullptr);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].feature, fillet);
    // Searches for the text instead of comparing the whole message, which may name the feature as
    // well. The status on the node must carry exactly the reported message.
    EXPECT_NE(report.errors[0].message.find("fillet: radius too large"), std::string::npos);
    EXPECT_EQ(std::get<feature_status::Error>(doc.features[1].status).message, report.errors[0].message);
    EXPECT_TRUE(doc.bends.empty());
    // Only successful builds count as executed.
    EXPECT_EQ(report.executed, 0u);
}

// What a rebuild before left is no part of a failure: a rebuild from scratch has none of it.
TEST_F(RebuildRecords, FailureWithoutInputHoldsNothingWhateverItHeldBefore) {
    const FeatureId a = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const ShapeHandle old = box(3);
    // Puts a shape into the cache as if an earlier rebuild had succeeded. With no input to pass
    // on, the failure must reset the whole outcome, not keep this shape.
    state.outcomes[a] = FeatureOutcome{.body = old, .body_id = body_id_of(a)};
    state.meshes[a] = BodyMesh{};
    ScriptedBuilder builder([&](const FeatureBuildContext&, const FeatureNode& node) -> FeatureBuildResult {
        return std::unexpected(CadError::feature(node.id, "no profile"));
    });
    record(builder, build(builder, a, std::nullopt, std::nullopt));
    EXPECT_EQ(state.outcomes.at(a), FeatureOutcome{});
    EXPECT_FALSE(state.meshes.contains(a));

    // A feature that never had an outcome ends in the same state as the one above. The entry
    // itself must exist, because at() throws otherwise.
    const FeatureId b = insert_feature_node(doc, "Boss2", ExtrudeBoss{});
    record(builder, build(builder, b, std::nullopt, std::nullopt));
    EXPECT_EQ(state.outcomes.at(b), FeatureOutcome{});
}

TEST_F(RebuildRecords, FailingOffsetSurfaceHoldsNoShapeEvenWithAnInput) {
    const FeatureId base = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId offset = insert_feature_node(doc, "Offset1", OffsetSurface{});
    // Marks the body as a surface, as a successful earlier build would have done.
    doc.surface_bodies.insert(body_id_of(offset));
    ScriptedBuilder builder([&](const FeatureBuildContext&, const FeatureNode& node) -> FeatureBuildResult {
        return std::unexpected(CadError::feature(node.id, "offset failed"));
    });
    record(builder, build(builder, offset, box(2), body_id_of(base)));
    // Unlike the failed fillet, which passes its input on, a failed offset surface gives an empty
    // outcome although it was handed a cube. Its body id leaves the surface set as well.
    EXPECT_EQ(state.outcomes.at(offset), FeatureOutcome{});
    EXPECT_FALSE(doc.surface_bodies.contains(body_id_of(offset)));
}

TEST_F(RebuildRecords, ConsumedBodiesLeaveEveryOutcomeAndTheirMeshes) {
    const FeatureId b = insert_feature_node(doc, "B", ExtrudeBoss{});
    const FeatureId c = insert_feature_node(doc, "C", SurfaceExtrude{});
    const FeatureId keep = insert_feature_node(doc, "Keep", ExtrudeBoss{});
    const FeatureId combine = insert_feature_node(doc, "Combine1", Combine{});
    // `keep` keeps its own body.
    state.outcomes[b] = FeatureOutcome{.body = box(1), .body_id = body_id_of(b)};
    state.outcomes[c] = FeatureOutcome{.body = box(2), .body_id = body_id_of(c)};
    state.outcomes[keep] = FeatureOutcome{.body = box(3), .body_id = body_id_of(keep)};
    for (const FeatureId& id : {b, c, keep}) state.meshes[id] = BodyMesh{};
    // The two bodies to be consumed sit in different kind sets, so the test shows that both sets
    // are cleaned.
    doc.surface_bodies.insert(body_id_of(c));
    doc.sheet_bodies.insert(body_id_of(b));

    ScriptedBuilder builder([&](const FeatureBuildContext&, const FeatureNode&) -> FeatureBuildResult {
        // The builder reports the used-up bodies by id. Recording has to find the outcomes that
        // hold them; the output does not name the features.
        return FeatureBuildOutput{.body = box(4), .removed_bodies = {body_id_of(b), body_id_of(c)}};
    });
    record(builder, build(builder, combine, state.outcomes.at(keep).body, body_id_of(keep)));

    // Shape and id both go. An id left behind would still present the consumed body as existing.
    for (const FeatureId& gone : {b, c}) {
        EXPECT_FALSE(state.outcomes.at(gone).body.has_value());
        EXPECT_FALSE(state.outcomes.at(gone).body_id.has_value());
        EXPECT_FALSE(state.meshes.contains(gone));
    }
    // Only the consumed bodies lose their meshes. The body of `keep` was the target, so its mesh
    // entry stays and the combined result carries its id.
    EXPECT_TRUE(state.meshes.contains(keep));
    EXPECT_TRUE(doc.surface_bodies.empty());
    EXPECT_TRUE(doc.sheet_bodies.empty());
    // The ids are stored under the consuming feature, in the order the builder listed them.
    EXPECT_EQ(consumed.at(combine), (std::vector<BodyId>{body_id_of(b), body_id_of(c)}));
    EXPECT_EQ(state.outcomes.at(combine).body_id, body_id_of(keep));
}

TEST_F(RebuildRecords, ExtraShapesOfMoveCopyBodyBelongToTheListedBodies) {
    const BodyId A = body_id_of(FeatureId(test::SeededIds::nth(99, 0)));
    const BodyId B = body_id_of(FeatureId(test::SeededIds::nth(99, 1)));
    const BodyId C = body_id_of(FeatureId(test::SeededIds::nth(99, 2)));
    // The first listed body belongs to the main shape, so extra shapes start at the second: extra
    // 0 is B and extra 1 is C. Extra 2 is past the end and falls back to the feature's own body
    // id.
    MoveCopyBody move{.bodies = {A, B, C}};
    const FeatureId mover = insert_feature_node(doc, "Move1", move);
    const FeatureNode& node = doc.features[0];
    EXPECT_EQ(extra_shape_body_id(node, 0), B);
    EXPECT_EQ(extra_shape_body_id(node, 1), C);
    EXPECT_EQ(extra_shape_body_id(node, 2), body_id_of(mover));

    // With copies the ids come from copy_body_ids, starting at its first entry. Two copies but
    // only one id means that extra 1 falls back to the feature's own body.
    MoveCopyBody copies{.bodies = {A}, .copies = 2, .copy_body_ids = {B}};
    doc.features[0].def = copies;
    EXPECT_EQ(extra_shape_body_id(doc.features[0], 0), B);
    EXPECT_EQ(extra_shape_body_id(doc.features[0], 1), body_id_of(mover));

    // Consuming B drops exactly the extra shape that belongs to it.
    doc.features[0].def = move;
    // The handles are made-up numbers, which is enough because no kernel is involved. Handle 1 is
    // A's shape, handle 2 is B's and handle 3 is C's, so consuming B must leave just handle 3
    // among the extras.
    FeatureOutcome outcome{.body = ShapeHandle(1), .extra_shapes = {ShapeHandle(2), ShapeHandle(3)}, .body_id = A};
    EXPECT_EQ(invalidate_cached_result(B, doc, mover, outcome), mover);
    EXPECT_EQ(outcome.extra_shapes, (std::vector<ShapeHandle>{ShapeHandle(3)}));
    // A feature no longer in the history is reported only when its own body was consumed.
    const FeatureId gone(test::SeededIds::nth(99, 5));
    FeatureOutcome stale{.body = ShapeHandle(4), .body_id = A};
    // B is not this outcome's body, and without a node there is no way to tell whose the extra
    // shapes are, so nothing is reported. Consuming A matches the stored body id directly and
    // needs no node.
    EXPECT_EQ(invalidate_cached_result(B, doc, gone, stale), std::nullopt);
    EXPECT_EQ(invalidate_cached_result(A, doc, gone, stale), gone);
}

TEST_F(RebuildRecords, BodyKindSetsFollowTheFeatureKind) {
    struct Case {
        FeatureDef def;
        // A pointer to the member set, so the loop can check a different set of the document for
        // each case.
        std::set<BodyId> Document::*set;
    };
    const std::vector<Case> cases{{BaseFlange{}, &Document::sheet_bodies},
                                  {SurfaceRevolve{}, &Document::surface_bodies},
                                  {Helix{}, &Document::curve_bodies}};
    // Every kind gets the same solid cube, so the set can only be chosen by the feature's
    // definition, not by the shape.
    ScriptedBuilder builder([&](const FeatureBuildContext&, const FeatureNode&) -> FeatureBuildResult {
        return FeatureBuildOutput{.body = box(1)};
    });
    for (const Case& c : cases) {
        const FeatureId id = insert_feature_node(doc, "F", c.def);
        record(builder, build(builder, id, std::nullopt, std::nullopt));
        EXPECT_TRUE((doc.*c.set).contains(body_id_of(id)));
    }
    // Thicken turns the surface it works on into a solid.
    const FeatureId surface = doc.features[1].id;
    const FeatureId thicken = insert_feature_node(doc, "Thicken1", Thicken{});
    // Thicken is given the surface's body as its target, so the result keeps that id. The id has
    // to leave the surface set, or a solid would still be listed as a surface.
    record(builder, build(builder, thicken, state.outcomes.at(surface).body, body_id_of(surface)));
    EXPECT_FALSE(doc.surface_bodies.contains(body_id_of(surface)));
}

TEST_F(RebuildRecords, LockedBuildsNeverOverlapOnASerialKernel) {
    const FeatureId a = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    // Counts the builds that are inside the script at this moment; `overlap` counts the entries
    // that found another one there.
    std::atomic<int> inside{0};
    std::atomic<int> overlap{0};
    ScriptedBuilder builder([&](const FeatureBuildContext&, const FeatureNode&) -> FeatureBuildResult {
        // fetch_add returns the value from before, so anything but 0 means that another thread has
        // not left yet.
        if (inside.fetch_add(1) != 0) overlap.fetch_add(1);
        // Keeps each build inside long enough for the other threads to run into it. Without the
        // pause a missing lock could easily go unnoticed. The 20 builds take at least 40 ms one
        // after the other.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        inside.fetch_sub(1);
        return FeatureBuildOutput{};
    });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            // Passes false for concurrent support whatever the kernel says, so the shared lock has
            // to serialise the calls. The results are dropped and nothing is recorded.
            for (int k = 0; k < 5; ++k)
                build_feature_locked(builder, *kernel, doc, state, state.outcomes, lock, false,
                                     BuildItem{.node = doc.features[0]});
        });
    // The threads use locals of this test by reference, so they must end before the counter is
    // read and the test returns.
    for (auto& t : threads) t.join();
    EXPECT_EQ(overlap.load(), 0);
    (void)a;
}

TEST_F(RebuildRecords, OwningFeatureOfAPickedBody) {
    // With no live bodies there is no last one, and the answer is nullopt.
    EXPECT_EQ(feature_owning_last_body(state, doc), std::nullopt);
    const FeatureId a = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId f = insert_feature_node(doc, "Fillet1", Fillet{});
    const FeatureId p = insert_feature_node(doc, "Plane1", ReferencePlane{});
    const ShapeHandle first = box(1);
    const ShapeHandle second = box(2);
    state.outcomes[a] = FeatureOutcome{.body = first, .body_id = body_id_of(a)};
    // The fillet and the plane both show `second` under the body id of the boss, as happens when a
    // reference plane passes its input on. The boss itself still holds the older shape.
    state.outcomes[f] = FeatureOutcome{.body = second, .body_id = body_id_of(a)};
    state.outcomes[p] = FeatureOutcome{.body = second, .body_id = body_id_of(a)};
    state.bodies = {BodyEntry{.body = body_id_of(a), .shape = second}};
    // The latest feature showing the live shape owns it.
    EXPECT_EQ(feature_owning_body(state, doc, body_id_of(a)), p);
    EXPECT_EQ(feature_owning_last_body(state, doc), p);
    // The fillet changed an existing body and made none of its own, so no live body has its id.
    EXPECT_EQ(feature_owning_body(state, doc, body_id_of(f)), std::nullopt);
}

// ---- bend records --------------------------------------------------------------------------

class BendRecords : public RebuildRecords {
protected:
    // Sheet parameters for every test of this group, set before each one. The expected radii of
    // 1.5 and the k-factor of 0.4 below come from here.
    void SetUp() override { doc.sheet_params = SheetParams{.thickness_mm = 2, .bend_radius_mm = 1.5, .k_factor = 0.4}; }

    // Builds nothing; a conversion's records are what `bends` answers (none while it is unset).
    ScriptedBuilder builder{
        [](const FeatureBuildContext&, const FeatureNode&) -> FeatureBuildResult { return FeatureBuildOutput{}; }};

    // The records of one feature, in the order they have in the document, so tests can compare
    // them by index.
    std::vector<BendRecord> of(const FeatureId& id) const {
        std::vector<BendRecord> out;
        for (const auto& b : doc.bends)
            if (b.feature == id) out.push_back(b);
        return out;
    }
};

TEST_F(BendRecords, PerKindRecords) {
    GeometryRef edge{.kind = TopoKind::Edge, .hint = {.point = {1, 2, 3}, .measure = 10}};
    GeometryRef same = edge;
    // Moves the point by far less than any modelling distance. The miter case lists both edges and
    // must treat them as one, giving one record instead of two.
    same.hint.point[0] += 1e-10;
    struct Case {
        const char* name;
        FeatureDef def;
        // The expected angle in radians and the bend radius, one pair for each record.
        std::vector<std::pair<double, double>> angle_radius;
    };
    const double pi = std::numbers::pi;
    // Radii come from the feature where it sets one and from the sheet otherwise. An open hem
    // folds by pi around half its gap, so a gap of 2 gives radius 1, and a closed hem has radius
    // 0. A jog bends twice by the same angle. An extrusion and a base flange without an open
    // profile give no records.
    const std::vector<Case> cases{
        {"edge flange", EdgeFlange{.edge = edge, .angle_deg = 90}, {{pi / 2, 1.5}}},
        {"edge flange radius", EdgeFlange{.edge = edge, .angle_deg = 45, .options = {.radius_mm = 3}}, {{pi / 4, 3}}},
        {"miter repeats", MiterFlange{.edges = {edge, same}, .angle_deg = 90}, {{pi / 2, 1.5}}},
        {"hem open", Hem{.edge = edge, .gap_mm = 2, .hem_type = hem_type::Open{}}, {{pi, 1}}},
        {"hem closed", Hem{.edge = edge, .hem_type = hem_type::Closed{}}, {{pi, 0}}},
        {"hem rolled",
         Hem{.edge = edge, .hem_type = hem_type::Rolled{.angle_deg = 270, .radius_mm = 4}},
         {{270 * 0.017453292519943295, 4}}},
        {"jog",
         Jog{.edge = edge, .angle_deg = 30},
         {{30 * 0.017453292519943295, 1.5}, {30 * 0.017453292519943295, 1.5}}},
        {"extrude", ExtrudeBoss{}, {}},
        {"base flange closed", BaseFlange{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = insert_feature_node(doc, c.name, c.def);
        // If this stale record survived, each case would have one record too many; the two cases
        // that expect none would show it too.
        doc.bends.push_back(BendRecord{.feature = id});  // left from the last rebuild
        record_sheet_metal_bends(doc, builder, *find_feature(doc, id), state.outcomes);
        const auto records = of(id);
        // Must stop on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(records.size(), c.angle_radius.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_DOUBLE_EQ(records[i].angle, c.angle_radius[i].first);
            EXPECT_DOUBLE_EQ(records[i].radius, c.angle_radius[i].second);
            EXPECT_DOUBLE_EQ(records[i].k_factor, 0.4);
        }
    }
}

TEST_F(BendRecords, AllowanceOverrideIsCarriedAndRecordsMoveToTheEnd) {
    GeometryRef edge{.kind = TopoKind::Edge};
    const FeatureId flange = insert_feature_node(doc, "Flange1", EdgeFlange{.edge = edge});
    const FeatureId other = insert_feature_node(doc, "Flange2", EdgeFlange{.edge = edge});
    // The override belongs to the old record of the first flange, which comes before the other
    // flange's record.
    doc.bends = {BendRecord{.feature = flange, .allowance_override_mm = 2.5}, BendRecord{.feature = other}};
    // The feature's old records are removed and the new ones appended, so the order changes from
    // flange, other to other, flange. The override of 2.5 has to be read before the removal, or it
    // would be lost.
    record_sheet_metal_bends(doc, builder, doc.features[0], state.outcomes);
    ASSERT_EQ(doc.bends.size(), 2u);
    EXPECT_EQ(doc.bends[0].feature, other);
    EXPECT_EQ(doc.bends[1].feature, flange);
    EXPECT_EQ(doc.bends[1].allowance_override_mm, 2.5);

    // Without sheet parameters nothing changes, not even the feature's own records.
    doc.sheet_params.reset();
    const auto before = doc.bends;
    // Returns before the old records are removed. Clearing first would lose them, as no new ones
    // could be worked out without a thickness and a radius.
    record_sheet_metal_bends(doc, builder, doc.features[1], state.outcomes);
    EXPECT_EQ(doc.bends, before);
}

TEST_F(BendRecords, OpenProfileBendsGiveTheirRecordsAndAFailedConversionNone) {
    // An open L on the top plane: (0, 0) to (40, 0), then up to (40, 30). It turns left onto the
    // thickness, so the sketch line is the bend's outer face: R = 1.5 + 2 from the corner.
    const SketchId sketch(test::SeededIds::nth(5, 0));
    SketchNode node{.name = "Sketch1"};
    // Three points make two legs with one corner, so exactly one bend is expected.
    sketch::entities_from_segments(node.sketch, {{0, 0}, {40, 0}, {40, 30}});
    doc.sketches[sketch] = std::move(node);
    const FeatureId base = insert_feature_node(
        doc, "Base1",
        BaseFlange{
            .sketch = sketch, .direction = FlangeDirection::Up, .open_profile = OpenProfileFlange{.depth_mm = 30}});
    const FeatureId convert = insert_feature_node(doc, "Convert1", ConvertToSheetMetal{});
    // Stands for a record of an earlier conversion, so that its removal can be checked at the end.
    doc.bends.push_back(BendRecord{.feature = convert, .allowance_override_mm = 1.0});
    record_sheet_metal_bends(doc, builder, doc.features[0], state.outcomes);
    record_sheet_metal_bends(doc, builder, doc.features[1], state.outcomes);

    const auto flange = of(base);
    ASSERT_EQ(flange.size(), 1u);
    // The edge reference names the flange itself as owner: the bend's axis is described by a hint,
    // not by an edge of another feature.
    EXPECT_EQ(flange[0].edge_ref.owning_feature, base);
    EXPECT_EQ(flange[0].edge_ref.kind, TopoKind::Edge);
    EXPECT_EQ(flange[0].edge_ref.hint.index_at_creation, 0u);
    // Along the extrusion (the XY plane's normal), through the bend's centre, on half the depth.
    EXPECT_NEAR(flange[0].edge_ref.hint.point[0], 40 - 3.5, 1e-12);
    EXPECT_NEAR(flange[0].edge_ref.hint.point[1], 3.5, 1e-12);
    // Half of the 30 mm depth, while the measure below is the full depth.
    EXPECT_DOUBLE_EQ(flange[0].edge_ref.hint.point[2], 15);
    EXPECT_EQ(flange[0].edge_ref.hint.direction, (Vec3{0, 0, 1}));
    EXPECT_DOUBLE_EQ(flange[0].edge_ref.hint.measure, 30);
    EXPECT_DOUBLE_EQ(flange[0].angle, std::numbers::pi / 2);
    // The inner radius from the sheet parameters. The 3.5 used for the bend's centre adds the
    // thickness and is not what the record holds.
    EXPECT_DOUBLE_EQ(flange[0].radius, 1.5);

    // A chain that does not thicken (too short for its bend) leaves no records.
    doc.sketches[sketch].sketch = sketch::new_sketch();
    // At a right angle the outer radius of 3.5 takes 3.5 from each leg, and the last leg is only 1
    // long. The record from the first call must disappear as well.
    sketch::entities_from_segments(doc.sketches[sketch].sketch, {{0, 0}, {40, 0}, {40, 1}});
    record_sheet_metal_bends(doc, builder, doc.features[0], state.outcomes);
    EXPECT_TRUE(of(base).empty());

    // The conversion has no rebuilt solid to classify: its stale record goes and none comes back.
    EXPECT_TRUE(of(convert).empty());
}

TEST_F(BendRecords, AConversionTakesItsRecordsFromTheBuilder) {
    // Pushes the conversions off index 0, so a position that was merely left at its default would
    // be noticed.
    insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    // What the builder was asked for, copied at the time of the call so that it can be compared
    // afterwards.
    struct Asked {
        std::size_t position;
        FeatureId feature;
        FeatureDef def;
        std::optional<double> allowance_override_mm;
    };
    std::vector<Asked> asked;
    builder.bends = [&](std::size_t position, const FeatureNode& node, std::optional<double> allowance) {
        asked.push_back({position, node.id, node.def, allowance});
        // Two records that differ only in their angle, which makes their order visible. The
        // allowance is passed on as received, so the last check shows that it made the whole round
        // trip.
        return std::vector<BendRecord>{BendRecord{.feature = node.id, .angle = 1, .allowance_override_mm = allowance},
                                       BendRecord{.feature = node.id, .angle = 2, .allowance_override_mm = allowance}};
    };
    // The rebuild hands over its own copy of the node, with configuration values applied: the
    // builder works on that copy, not on the document's node.
    struct Case {
        const char* name;
        FeatureDef in_document;
        FeatureDef handed_over;
    };
    const std::vector<Case> cases{{"convert", ConvertToSheetMetal{}, ConvertToSheetMetal{.rip_gap_mm = 0.3}},
                                  {"insert bends", InsertBends{}, InsertBends{.rip_gap_mm = 0.3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        const FeatureId id = insert_feature_node(doc, c.name, c.in_document);
        // The new feature is the last in the history: position 1 for the first case and 2 for the
        // second.
        const std::size_t position = doc.features.size() - 1;
        doc.bends.push_back(BendRecord{.feature = id, .allowance_override_mm = 0.6});
        // A separate node with the same id but another definition. Only the rip gap of 0.3 tells
        // the two apart.
        FeatureNode copy = doc.features[position];
        copy.def = c.handed_over;
        record_sheet_metal_bends(doc, builder, copy, state.outcomes);
        ASSERT_EQ(asked.size(), 1u);
        // The position is that of the document's node with the same id, although the node handed
        // over is not part of the document.
        EXPECT_EQ(asked[0].position, position);
        EXPECT_EQ(asked[0].feature, id);
        EXPECT_EQ(asked[0].def, c.handed_over);
        // Taken from the stale record pushed above, so it must be read before that record is
        // removed.
        EXPECT_EQ(asked[0].allowance_override_mm, 0.6);
        const auto records = of(id);
        // Exactly the builder's two records: the stale one is gone, and the order of the answer is
        // kept.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].angle, 1);
        EXPECT_EQ(records[1].angle, 2);
        EXPECT_EQ(records[1].allowance_override_mm, 0.6);
    }
}

}  // namespace
}  // namespace cad
