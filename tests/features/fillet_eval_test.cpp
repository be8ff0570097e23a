// Fillets and chamfers on the real kernel: how selections become edge lists (faces standing for
// their edges, the first selection's radius winning, traced and matched references, removed
// geometry), the four evaluations with their refusals, and that every intermediate shape leaves
// the store on every path.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "features/face_ops_eval.h"
#include "features/fillet_eval.h"
#include "geometry/null_kernel.h"
#include "part_harness.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::PartHarness;

using cad::test::kPi;

using test::DescribedKernel;

// Compares by distance, so coordinates that carry rounding from the kernel still match; a point
// exactly 1e-6 away already counts as different.
bool near(const Vec3& a, const Vec3& b) { return norm(a - b) < 1e-6; }

// Looks an edge up by its midpoint instead of a fixed number, so the tests don't depend on the
// order in which the kernel lists edges. The midpoint has to be unique in the body, because the
// first match is taken.
std::uint32_t edge_at(const TopologyDescription& topology, const Vec3& midpoint) {
    return test::first_index(topology.edges, [&](const EdgeInfo& e) { return near(e.midpoint, midpoint); });
}

// Evaluates any kind of this family, or of the harness, on the harness's current body.
FeatureBuildResult evaluate(const PartHarness& h, const FeatureId& id) {
    // The definition is a variant, so at most one of the branches below applies; a definition they
    // don't cover, such as an extrusion, goes to the harness. Nothing is recorded here: the
    // context still shows the same body afterwards, so several features can be evaluated in a row
    // from one starting shape.
    const FeatureNode& node = h.node(id);
    const FeatureBuildContext context = h.context();
    if (const auto* d = std::get_if<Fillet>(&node.def)) return fillet_feature(context, node, *d);
    if (const auto* d = std::get_if<FaceFillet>(&node.def)) return face_fillet_feature(context, node, *d);
    if (const auto* d = std::get_if<FullRoundFillet>(&node.def)) return full_round_fillet_feature(context, node, *d);
    if (const auto* d = std::get_if<Chamfer>(&node.def)) return chamfer_feature(context, node, *d);
    if (const auto* d = std::get_if<MoveFace>(&node.def)) return move_face_feature(context, node, *d);
    if (const auto* d = std::get_if<Draft>(&node.def)) return draft_feature(context, node, *d);
    if (const auto* d = std::get_if<Shell>(&node.def)) return shell_feature(context, node, *d);
    return h.evaluate(id);
}

// Builds the expected text for a refusal that is attributed to a feature. A failed topology query
// is reported without this prefix, as "geometry kernel: ...", so the tests compare those messages
// literally.
std::string feature_error(const FeatureId& id, std::string_view message) {
    return fmt::format("feature {} failed: {}", id.debug(), message);
}

// Shared fixture: one harness, plus the id and topology of the block that references are made
// against. The reference helpers dereference the topology pointer, so make_cube() or another step
// that sets both members has to run first. The two members belong together: a reference takes its
// owner from one and its index from the other.
class FilletEval : public ::testing::Test {
protected:
    PartHarness h;
    FeatureId block_id;
    // Not owned; it points at the description held for the block and is null until a body has been
    // built.
    const TopologyDescription* block = nullptr;

    // A 20 mm cube on the XY plane from the origin.
    void make_cube() {
        // The cube spans 0 to 20 on each axis. The front top edge therefore has its midpoint at
        // (10, 0, 20), and a vertical edge has one such as (20, 0, 10); the tests name edges by
        // these points.
        block_id = h.block({0, 0}, {20, 20}, 20);
        block = &h.topology_of(block_id);
    }
    // An outward normal picks out exactly one face on a plain block. On a stepped body two faces
    // can share a normal, and this lookup is no longer enough.
    GeometryRef face(const Vec3& normal) const {
        return test::face_ref(block_id, *block, test::face_with_normal(*block, normal));
    }
    GeometryRef edge(const Vec3& midpoint) const { return test::edge_ref(block_id, *block, edge_at(*block, midpoint)); }
    // The references come in index order, so position k in the result names edge k.
    std::vector<GeometryRef> all_edges() const {
        std::vector<GeometryRef> out;
        for (std::uint32_t e = 0; e < block->edges.size(); ++e) out.push_back(test::edge_ref(block_id, *block, e));
        return out;
    }

    // Evaluates the feature, checks that the store gained exactly the answer's body, and records it.
    FeatureBuildOutput build_adding_one_shape(const FeatureId& id) {
        // The count is taken before evaluating. A rise of exactly one means that the resulting
        // body was kept and that helper shapes made on the way were released again.
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(h, id);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
        // EXPECT macros don't end the function, so this return keeps the lines below from
        // dereferencing a result that holds an error. The caller then receives an output without a
        // body.
        if (!result) return {};
        EXPECT_TRUE(result->body.has_value());
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        // The copy has to come before the next line, because recording moves the output out of the
        // result.
        FeatureBuildOutput copy = *result;
        h.record(id, std::move(*result));
        return copy;
    }
    // Evaluates the feature expecting a failure that leaves the store as it was.
    std::string fail_leaving_store(const FeatureId& id) {
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(h, id);
        EXPECT_EQ(h.kernel->live_shapes(), before);
        EXPECT_FALSE(result.has_value());
        // An unexpected success yields a text that can't equal an expected message, so the
        // caller's comparison fails readably instead of reading an error that isn't there.
        return result ? std::string("(succeeded)") : result.error().to_string();
    }
    FeatureBuildContext context() const { return h.context(); }
};

// ---- selections ----------------------------------------------------------------------------

// What an edge keeps: the radius of the first selection, in order, that names it.
std::map<std::uint32_t, double> first_radius_per_edge(const TopologyDescription& topology,
                                                      const std::vector<std::pair<GeometryRef, double>>& picks) {
    // Works out the expected answer independently of the code under test. try_emplace leaves an
    // existing entry alone, which is what makes the first selection win, and the ordered map
    // yields edges by ascending index, the order the resolved lists are compared in.
    std::map<std::uint32_t, double> out;
    for (const auto& [ref, radius] : picks) {
        // Using the index stored at creation directly is valid only because the body hasn't
        // changed since the references were made.
        const std::uint32_t i = ref.hint.index_at_creation;
        if (ref.kind == TopoKind::Face) {
            for (std::uint32_t e : topology.faces.at(i).edges) out.try_emplace(e, radius);
        } else {
            out.try_emplace(i, radius);
        }
    }
    return out;
}

// Runs selection lists with many overlaps through fillet_edges and compares them with the simple
// model above. Both the chosen radii and the ascending edge order are checked.
TEST_F(FilletEval, AnEdgeNamedTwiceKeepsTheRadiusOfTheFirstSelectionHoweverManyPairsThereAre) {
    make_cube();
    // An empty fillet that only serves as the feature on whose behalf references are resolved; the
    // selections are passed to fillet_edges as arguments, not read from this node.
    const FeatureId probe = h.add("Fillet", Fillet{});
    const auto edges = all_edges();
    const Vec3 normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

    struct Case {
        const char* name;
        std::vector<std::pair<GeometryRef, double>> picks;
    };
    std::vector<Case> cases;
    // A face and one of its own edges: two selections, five pairs.
    cases.push_back({"top face then its edge", {{face({0, 0, 1}), 1.0}, {edge({10, 0, 20}), 2.0}}});
    // The order matters here: the edge keeps 2 and the face's other three edges get 1. In the case
    // before, the face comes first, so all four edges get 1.
    cases.push_back({"edge then the face that holds it", {{edge({10, 0, 20}), 2.0}, {face({0, 0, 1}), 1.0}}});
    // Every edge twice, the second time in reverse order: 24 pairs.
    Case twice{"every edge twice", {}};
    // The forward pass gives all 12 edges radius 1, so the 2s of the reverse pass must have no
    // effect.
    for (const auto& e : edges) twice.picks.push_back({e, 1.0});
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) twice.picks.push_back({*it, 2.0});
    cases.push_back(twice);
    // Every face with its own radius: each edge is named by two faces, 24 pairs.
    Case faces{"every face", {}};
    // The radii run from 1 for the top to 6 for the -y face. The top, bottom, +x and -x faces
    // already cover all 12 edges, so 5 and 6 from the last two faces must not appear in the
    // result.
    for (int k = 0; k < 6; ++k) faces.picks.push_back({face(normals[k]), 1.0 + k});
    cases.push_back(faces);
    // Many repeats of one edge after the face that holds it.
    Case repeats{"one edge thirty times", {{face({1, 0, 0}), 0.5}}};
    // The edge at (20, 0, 10) belongs to the +x face, which was picked first with 0.5. None of the
    // radii 3 to 32 may replace that value.
    for (int k = 0; k < 30; ++k) repeats.picks.push_back({edge({20, 0, 10}), 3.0 + k});
    cases.push_back(repeats);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GeometryRef> refs;
        std::vector<double> radii;
        // Splits the pairs into the two parallel lists that fillet_edges takes; entry k of one
        // belongs to entry k of the other.
        for (const auto& [ref, radius] : c.picks) {
            refs.push_back(ref);
            radii.push_back(radius);
        }
        auto resolved = fillet_edges(context(), h.node(probe), refs, radii);
        ASSERT_TRUE(resolved.has_value()) << resolved.error().to_string();
        const auto expected = first_radius_per_edge(*block, c.picks);
        std::vector<std::uint32_t> expected_edges;
        std::vector<double> expected_radii;
        // Walking the map gives ascending edge indices, so both lists can be compared element by
        // element with the resolved ones.
        for (const auto& [e, r] : expected) {
            expected_edges.push_back(e);
            expected_radii.push_back(r);
        }
        EXPECT_EQ(resolved->edges, expected_edges);
        EXPECT_EQ(resolved->radii, expected_radii);
        // The counter counts selections, not resulting edges: a face followed by one of its edges
        // gives 2 here although four edges are resolved.
        EXPECT_EQ(resolved->direct, c.picks.size());
        EXPECT_EQ(resolved->matched, 0u);
    }
    // The first of the face fillets spelled out: the top face's four edges at 1, the bottom's at 2,
    // the four vertical edges at 3 (from the +x face) or 4 (from the -x face).
    auto resolved =
        fillet_edges(context(), h.node(probe),
                     std::vector<GeometryRef>{face(normals[0]), face(normals[1]), face(normals[2]), face(normals[3])},
                     std::vector<double>{1, 2, 3, 4});
    ASSERT_TRUE(resolved.has_value());
    // Tallies edges per radius without caring about their indices. The counts 4, 4, 2 and 2 add up
    // to 12, so no edge is missing or listed twice.
    std::map<double, int> per_radius;
    for (double r : resolved->radii) ++per_radius[r];
    EXPECT_EQ(per_radius, (std::map<double, int>{{1, 4}, {2, 4}, {3, 2}, {4, 2}}));
}

// Three references with two radii give two edges: the third reference has no partner and is
// dropped without an error. Lists that are empty from the start resolve successfully to a default
// result, unlike a non-empty selection that turns out to name no edge.
TEST_F(FilletEval, SelectionsPairWithRadiiUpToTheShorterListAndEmptyIsNothing) {
    make_cube();
    const FeatureId probe = h.add("Fillet", Fillet{});
    const std::vector<GeometryRef> refs{edge({10, 0, 20}), edge({20, 10, 20}), edge({10, 20, 20})};
    auto two = fillet_edges(context(), h.node(probe), refs, std::vector<double>{1, 2});
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->edges.size(), 2u);
    EXPECT_EQ(two->direct, 2u);

    auto empty = fillet_edges(context(), h.node(probe), {}, {});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, ResolvedFilletEdges{});
    auto chamfer = chamfer_edges(context(), h.node(probe), {});
    ASSERT_TRUE(chamfer.has_value());
    EXPECT_EQ(*chamfer, ResolvedEdges{});
}

// A chamfer has no radius per edge, so duplicates simply collapse: three references to one edge
// give one edge but still count as three direct matches.
TEST_F(FilletEval, AChamferNamingOneEdgeThriceAndThroughItsFaceGivesItOnce) {
    make_cube();
    const FeatureId probe = h.add("Chamfer", Chamfer{});
    const GeometryRef e = edge({10, 0, 20});
    auto once = chamfer_edges(context(), h.node(probe), std::vector<GeometryRef>{e, e, e});
    ASSERT_TRUE(once.has_value());
    EXPECT_EQ(once->edges, std::vector<std::uint32_t>{e.hint.index_at_creation});
    EXPECT_EQ(once->direct, 3u);

    // The edge at (10, 0, 20) also borders the -y face, so the two selections together give that
    // face's four edges, not five.
    auto with_face = chamfer_edges(context(), h.node(probe), std::vector<GeometryRef>{e, face({0, -1, 0})});
    ASSERT_TRUE(with_face.has_value());
    std::vector<std::uint32_t> front = block->faces.at(test::face_with_normal(*block, {0, -1, 0})).edges;
    // The resolved list is in ascending order, while a face lists its edges in whatever order the
    // description has; sorting makes the two comparable.
    std::sort(front.begin(), front.end());
    EXPECT_EQ(with_face->edges, front);
}

TEST_F(FilletEval, ReferencesThatNameNoEdgeAreRefused) {
    make_cube();
    // An owner whose recorded topology has one face more than the body the fillet receives:
    // the traced index lies past the body's face list and names nothing.
    TopologyDescription larger = *block;
    // The cube has faces 0 to 5, so the added face gets index 6, which exists in the owner's
    // record but not in the body.
    larger.faces.push_back(FaceInfo{
        .edges = {0, 1}, .centroid = {50, 50, 50}, .area = 7, .normal = {0, 0, 1}, .surface = SurfaceKind::Plane});
    const FeatureId owner = h.add("Imported", ExtrudeBoss{});
    // The outcome shares the harness's body and body id and differs only in its topology. The
    // reference can thus be followed to index 6, which the body's own description then doesn't
    // contain.
    h.outcomes[owner] = FeatureOutcome{
        .body = h.body, .topology = std::make_shared<const TopologyDescription>(larger), .body_id = h.body_id};
    const GeometryRef past = test::face_ref(owner, larger, static_cast<std::uint32_t>(larger.faces.size() - 1));
    // A vertex reference is neither a face nor an edge, so it contributes nothing to the
    // selection.
    const GeometryRef vertex = test::vertex_ref(block_id, *block, 0);
    const FeatureId probe = h.add("Fillet", Fillet{});

    for (const auto& refs :
         {std::vector<GeometryRef>{past}, std::vector<GeometryRef>{vertex}, std::vector<GeometryRef>{vertex, past}}) {
        auto resolved = fillet_edges(context(), h.node(probe), refs, std::vector<double>(refs.size(), 1.0));
        ASSERT_FALSE(resolved.has_value());
        EXPECT_EQ(resolved.error().to_string(),
                  feature_error(probe, "fillet: the selected items have no edges to fillet"));
        // The same references that make fillet_edges fail give chamfer_edges a successful, empty
        // result. The arrow relies on that success.
        EXPECT_EQ(chamfer_edges(context(), h.node(probe), refs)->edges.size(), 0u);
    }
}

TEST_F(FilletEval, ReferencesAreTracedDirectlyOrMatchedAfterAFeatureWithoutHistory) {
    make_cube();
    const GeometryRef e = edge({10, 0, 20});
    const GeometryRef top = face({0, 0, 1});
    // A feature on the same body that left no history in between: the trace cannot decide.
    const FeatureId between = h.add("Between", ExtrudeBoss{});
    // The empty output has neither a body nor a face history, which is what breaks the trace from
    // the block to a later feature.
    h.record(between, FeatureBuildOutput{});
    const FeatureId probe = h.add("Chamfer", Chamfer{});
    auto resolved = chamfer_edges(context(), h.node(probe), std::vector<GeometryRef>{e, top});
    ASSERT_TRUE(resolved.has_value()) << resolved.error().to_string();
    // Neither selection could be followed through the gap, so both are found by matching their
    // geometry instead and count as matched.
    EXPECT_EQ(resolved->direct, 0u);
    EXPECT_EQ(resolved->matched, 2u);
    EXPECT_EQ(resolved->edges.size(), 4u);  // the edge is one of the top face's

    // Asked on behalf of the feature after the gap, the edge is found again at its old index, but
    // the flag is false because it was matched, not traced.
    auto single = resolve_topology_ref(h.doc, h.outcomes, h.node(probe), e, *block);
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(*single, (TopologyIndex{e.hint.index_at_creation, false}));
    // Asked on behalf of the feature without history itself, nothing undecidable lies between it
    // and the block, so the same reference is traced and the flag is true.
    auto traced = resolve_topology_ref(h.doc, h.outcomes, h.node(between), e, *block);
    ASSERT_TRUE(traced.has_value());
    EXPECT_EQ(*traced, (TopologyIndex{e.hint.index_at_creation, true}));
}

TEST_F(FilletEval, GeometryCutAwayUpstreamNamesItsOwnerByTheShortId) {
    // Each case builds its own part, makes a reference to the uncut block and then removes that
    // geometry completely. The column covers x and y from 15 to 20 over the full height; the slab
    // covers the whole top and leaves a block 15 high.
    struct Case {
        const char* name;
        Vec2 lo, hi;   // the cut's rectangle on the top face
        double depth;  // down from the top
        bool face;     // a face reference (else an edge)
        Vec3 where;    // the normal of the face, or the edge's midpoint
        const char* what;
    };
    const Case cases[] = {
        {"the corner column takes a vertical edge", {15, 15}, {25, 25}, 20, false, {20, 20, 10}, "an edge"},
        {"a slab off the top takes the top face", {-5, -5}, {25, 25}, 5, true, {0, 0, 1}, "a face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartHarness part;
        const FeatureId base = part.block({0, 0}, {20, 20}, 20);
        // Copied by value before the cut is built, because the reference has to describe the block
        // as it was when the face or edge still existed.
        const TopologyDescription topology = part.topology_of(base);
        const GeometryRef ref = c.face ? test::face_ref(base, topology, test::face_with_normal(topology, c.where))
                                       : test::edge_ref(base, topology, edge_at(topology, c.where));
        const FeatureId cut =
            part.add("Cut", ExtrudeCut{.sketch = part.rect_sketch(test::offset_plane(test::xy_plane(), 20), c.lo, c.hi),
                                       .distance = c.depth,
                                       .reverse = true});
        part.build(cut);
        const FeatureId probe = part.add("Chamfer", Chamfer{.edges = {ref}, .distance = 1});
        const std::string message = fmt::format(
            "{} reference to feature {}'s geometry no longer exists (removed by an upstream boolean operation)", c.what,
            base.debug());
        // Checks that the expected text doesn't contain the full id. Without this, the comparison
        // below couldn't show that the message uses the short form.
        EXPECT_EQ(message.find(base.to_string()), std::string::npos);
        auto resolved = chamfer_edges(part.context(), part.node(probe), std::vector<GeometryRef>{ref});
        ASSERT_FALSE(resolved.has_value());
        EXPECT_EQ(resolved.error().to_string(), feature_error(probe, message));
        // The same refusal is then taken through the whole evaluation, which must also leave the
        // number of live shapes unchanged.
        const std::size_t before = part.kernel->live_shapes();
        EXPECT_FALSE(evaluate(part, probe).has_value());
        EXPECT_EQ(part.kernel->live_shapes(), before);
    }
}

TEST_F(FilletEval, UnmatchedReferencesAndAFailedDescriptionAreRefused) {
    make_cube();
    const FeatureId probe = h.add("Chamfer", Chamfer{});
    // An owner without outcome cannot be traced; a body without faces and edges matches nothing.
    GeometryRef e = edge({10, 0, 20});
    GeometryRef f = face({0, 0, 1});
    // A fresh id has no outcome in the harness, so tracing has nothing to start from and the
    // resolver falls back to matching.
    e.owning_feature = f.owning_feature = FeatureId::new_id();
    DescribedKernel bare({});
    // Keeps the harness's document and outcomes and swaps only the kernel, so the body is
    // described as having no faces or edges for the matching to find.
    const FeatureBuildContext on_bare{h.body, bare, h.doc, h.outcomes};
    EXPECT_EQ(chamfer_edges(on_bare, h.node(probe), std::vector<GeometryRef>{e}).error().text(),
              "an edge reference no longer matches the model (topology changed)");
    EXPECT_EQ(chamfer_edges(on_bare, h.node(probe), std::vector<GeometryRef>{f}).error().text(),
              "a face reference no longer matches the model (topology changed)");
    // The first failure decides: a good edge before a bad face still fails.
    EXPECT_FALSE(chamfer_edges(on_bare, h.node(probe), std::vector<GeometryRef>{edge({10, 0, 20}), f}).has_value());

    // Arms a failure for the next topology query. The reference below is built from the
    // description the fixture already holds, so the query that fails is the one inside
    // fillet_edges.
    h.kernel->fail_next("topology", KernelError::operation_failed("no description"));
    auto failed =
        fillet_edges(context(), h.node(probe), std::vector<GeometryRef>{edge({10, 0, 20})}, std::vector<double>{1});
    ASSERT_FALSE(failed.has_value());
    // The failure keeps its kernel kind and isn't turned into a feature error, so its text carries
    // no feature id.
    EXPECT_EQ(failed.error().kind(), CadError::Kind::Kernel);
    EXPECT_EQ(failed.error().to_string(), "geometry kernel: operation failed: no description");
}

// face_fillet_sets is tested on bare face indices, without references or kernel calls. An edge
// belongs to the result when one of its faces is in the first set and the other in the second;
// repeated faces don't repeat edges, and the result is sorted.
TEST_F(FilletEval, FaceFilletSetsAreTheEdgesWhereTheSetsMeet) {
    make_cube();
    const auto idx = [&](const Vec3& n) { return test::face_with_normal(*block, n); };
    const std::uint32_t top = idx({0, 0, 1}), bottom = idx({0, 0, -1}), px = idx({1, 0, 0}), nx = idx({-1, 0, 0}),
                        py = idx({0, 1, 0}), ny = idx({0, -1, 0});
    // The cube has only faces 0 to 5, so this index lies past the list and must be skipped without
    // being used for access.
    const std::uint32_t past = 99;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> set1, set2;
        std::vector<Vec3> midpoints;
    };
    const Case cases[] = {
        {"top and one side", {top}, {px}, {{20, 10, 20}}},
        {"top against two sides", {top}, {nx, px, px}, {{0, 10, 20}, {20, 10, 20}}},
        {"opposite faces share nothing", {top}, {bottom}, {}},
        {"top and bottom against the four sides", {top, bottom}, {px, nx, py, ny}, {}},
        {"faces past the list add nothing", {past, top}, {past, py}, {{10, 20, 20}}},
        {"an empty set", {}, {px}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> expected;
        for (const Vec3& m : c.midpoints) expected.push_back(edge_at(*block, m));
        // This case is recognised by its name, because its eight edges are read from the top and
        // bottom faces instead of being listed as midpoints. Renaming it in the table alone would
        // leave the expected list empty and make the test fail.
        if (std::string_view(c.name) == "top and bottom against the four sides") {
            for (std::uint32_t e : block->faces[top].edges) expected.push_back(e);
            for (std::uint32_t e : block->faces[bottom].edges) expected.push_back(e);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(face_fillet_sets(*block, c.set1, c.set2), expected);
    }
}

// ---- evaluations ---------------------------------------------------------------------------

TEST_F(FilletEval, EveryKindOnAnEmptyPartAsksForABody) {
    // A default reference names nothing real. That doesn't matter here, since the evaluations must
    // stop before they resolve it.
    const GeometryRef any{};
    // No body is built in this test. Several rows also hold odd values, such as an angle of 7
    // radians or a thickness of -1, and still expect the missing-body message, which fixes the
    // order of the checks.
    const std::pair<FeatureDef, const char*> cases[] = {
        {Fillet{.edges = {any}, .radius = 1}, "Fillet requires an existing body"},
        {FaceFillet{.face_set1 = {any}, .face_set2 = {any}, .radius = 1}, "Face Fillet requires an existing body"},
        {FullRoundFillet{}, "Full Round Fillet requires an existing body"},
        {Chamfer{.edges = {any}, .distance = 1, .angle = 7.0}, "Chamfer requires an existing body"},
        {MoveFace{.face = any, .offset = 0}, "Move Face requires an existing body"},
        {Draft{.faces = {any}}, "Draft requires an existing body"},
        {Shell{.faces = {any}, .thickness = -1}, "Shell requires an existing body"},
        // The face fillet checks its radius before it looks for the body.
        {FaceFillet{.radius = 0}, "face fillet: radius 0 must be positive"},
        {FaceFillet{.radius = std::numeric_limits<double>::quiet_NaN()}, "face fillet: radius NaN must be positive"},
    };
    for (const auto& [def, message] : cases) {
        const FeatureId id = h.add("F", def);
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, message));
    }
    // The refusals have to come before any work in the kernel, so the total stays at zero over all
    // the cases.
    EXPECT_EQ(h.kernel->total_calls(), 0u);
}

TEST_F(FilletEval, FilletRoundsItsEdgesAndRecordsThem) {
    make_cube();
    const double r = 2;
    // The fillet removes a square of side r less a quarter circle: 4 - pi = 0.858 square
    // millimetres for r = 2, or about 17.17 cubic millimetres over 20 mm.
    const double per_edge = r * r * (1 - kPi / 4) * 20;  // the corner material along a 20 mm edge
    const GeometryRef e = edge({10, 0, 20});
    // The edge is named twice on purpose: one edge is rounded, yet two direct matches are reported
    // below.
    const FeatureId one = h.add("Fillet", Fillet{.edges = {e, e}, .radius = r});
    // The handle has to be saved now, because building records the result and the harness's
    // current body moves on to the filleted shape.
    const ShapeHandle cube = *h.body;
    const FeatureBuildOutput out = build_adding_one_shape(one);
    EXPECT_NEAR(h.volume(*out.body), 8000 - per_edge, 1e-3);
    ASSERT_TRUE(out.face_history.has_value());
    // The rounded edge is recorded with an empty list: it is gone and no edge succeeds it.
    EXPECT_EQ(out.face_history->edges, (IndexListMap{{e.hint.index_at_creation, {}}}));
    EXPECT_TRUE(out.face_history->faces.empty());
    EXPECT_EQ(out.direct_matches, 2u);
    EXPECT_EQ(out.rematched, 0u);
    // The body it was given stays in the store untouched.
    EXPECT_NEAR(h.volume(cube), 8000, 1e-6);
}

TEST_F(FilletEval, TwentyFourPairsRoundEveryEdgeWithTheRadiusOfItsFirstSelection) {
    make_cube();
    const auto edges = all_edges();
    std::vector<GeometryRef> twice = edges;
    // The second half repeats the edges in reverse, so position k and position 23 - k name the
    // same edge.
    twice.insert(twice.end(), edges.rbegin(), edges.rend());
    std::vector<double> radii(edges.size(), 1.0);
    // Resizing keeps the first twelve values of 1 and fills the remaining twelve with 3, which
    // must all lose to the first pass.
    radii.resize(twice.size(), 3.0);
    // The common radius of 0 does no harm because the per-edge radii are used in its place.
    const FeatureId picked = h.add("Fillet", Fillet{.edges = twice, .radius = 0, .per_edge_radii = radii});
    const FeatureId plain = h.add("Fillet", Fillet{.edges = edges, .radius = 1.0});
    // Neither result is recorded, so both fillets start from the same cube and their volumes can
    // be compared directly.
    auto a = evaluate(h, picked);
    auto b = evaluate(h, plain);
    ASSERT_TRUE(a.has_value()) << a.error().to_string();
    ASSERT_TRUE(b.has_value()) << b.error().to_string();
    EXPECT_NEAR(h.volume(*a->body), h.volume(*b->body), 1e-6);
    EXPECT_EQ(a->face_history->edges.size(), 12u);
    EXPECT_EQ(a->direct_matches, 24u);
}

TEST_F(FilletEval, AnEndRadiusVariesTheFilletOnlyWhereItDiffers) {
    make_cube();
    const GeometryRef e = edge({10, 0, 20});
    // Evaluates one fillet on the untouched cube and checks which kernel operation did the work.
    // The named operation must gain one call and the sum of both must also gain only one, which
    // rules out that the other ran as well.
    const auto volume_of = [&](const Fillet& fillet, const char* expected_op) {
        const FeatureId id = h.add("Fillet", fillet);
        const std::size_t constant = h.kernel->calls("fillet"), variable = h.kernel->calls("variable_fillet");
        auto out = evaluate(h, id);
        EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().to_string());
        EXPECT_EQ(h.kernel->calls(expected_op), (std::string_view(expected_op) == "fillet" ? constant : variable) + 1);
        EXPECT_EQ(h.kernel->calls("fillet") + h.kernel->calls("variable_fillet"), constant + variable + 1);
        return out ? h.volume(*out->body) : 0.0;
    };
    const double small = volume_of(Fillet{.edges = {e}, .radius = 1}, "fillet");
    const double large = volume_of(Fillet{.edges = {e}, .radius = 3}, "fillet");
    // An end radius equal to the start radius must take the constant path and give the same volume
    // as a fillet without one.
    EXPECT_NEAR(volume_of(Fillet{.edges = {e}, .radius = 1, .end_radius = 1.0}, "fillet"), small, 1e-6);
    // The start radius is the per-edge 3, not the common 2. It equals the end radius, so this is
    // still a constant fillet; comparing with the common radius would wrongly choose the variable
    // one.
    EXPECT_NEAR(
        volume_of(Fillet{.edges = {e}, .radius = 2, .per_edge_radii = std::vector<double>{3}, .end_radius = 3.0},
                  "fillet"),
        large, 1e-6);
    // Constant radii of 1 and 3 remove about 4.3 and 38.6 cubic millimetres. A fillet that grows
    // from 1 to 3 must lie between them, by more than 1 on either side.
    const double varied = volume_of(Fillet{.edges = {e}, .radius = 1, .end_radius = 3.0}, "variable_fillet");
    EXPECT_LT(varied, small - 1);
    EXPECT_GT(varied, large + 1);
}

TEST_F(FilletEval, ChamferCutsEqualOrDistanceAngleLegs) {
    make_cube();
    const GeometryRef e = edge({10, 0, 20});
    struct Case {
        std::optional<double> angle;
        double removed;
    };
    // The angle is in radians. Without one, both legs are 2 and the prism removed is 2 * 2 / 2 *
    // 20 = 40; at 30 degrees the second leg is 2 * tan(30) = 1.155, which removes about 23.1.
    const Case cases[] = {{std::nullopt, 2.0 * 2.0 / 2 * 20}, {kPi / 6, 2.0 * 2.0 * std::tan(kPi / 6) / 2 * 20}};
    for (const Case& c : cases) {
        const FeatureId id = h.add("Chamfer", Chamfer{.edges = {e}, .distance = 2, .angle = c.angle});
        const std::size_t before = h.kernel->live_shapes();
        auto out = evaluate(h, id);
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        EXPECT_NEAR(h.volume(*out->body), 8000 - c.removed, 1e-3);
        EXPECT_TRUE(out->face_history->edges.contains(e.hint.index_at_creation));
        // Each of the two operations is used by one case only, so a total of exactly one call
        // shows that the choice was right and that nothing ran twice.
        EXPECT_EQ(h.kernel->calls(c.angle ? "chamfer_distance_angle" : "chamfer"), 1u);
    }
}

TEST_F(FilletEval, FaceFilletRoundsTheEdgesBetweenItsSets) {
    make_cube();
    const FeatureId one =
        h.add("Face Fillet", FaceFillet{.face_set1 = {face({0, 0, 1})}, .face_set2 = {face({1, 0, 0})}, .radius = 2});
    const FeatureId two = h.add(
        "Face Fillet",
        FaceFillet{.face_set1 = {face({0, 0, 1})}, .face_set2 = {face({1, 0, 0}), face({-1, 0, 0})}, .radius = 2});
    // With radius 2, each rounded edge loses 4 * (1 - pi / 4) * 20, about 17.17 cubic millimetres.
    // The two edges in the second case lie on opposite sides of the top and don't overlap, so
    // their losses simply add up.
    const double per_edge = 4 * (1 - kPi / 4) * 20;
    for (const auto& [id, edges] : {std::pair{one, 1u}, std::pair{two, 2u}}) {
        const std::size_t before = h.kernel->live_shapes();
        auto out = evaluate(h, id);
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        EXPECT_NEAR(h.volume(*out->body), 8000 - edges * per_edge, 1e-3);
        EXPECT_EQ(out->face_history->edges.size(), edges);
        // The first set has one face and the second has as many faces as edges are rounded, so the
        // number of references is 1 + edges. The sum leaves open whether they were traced or
        // matched.
        EXPECT_EQ(out->direct_matches + out->rematched, 1 + edges);
    }
}

TEST_F(FilletEval, RefusalsLeaveTheStoreAsItWas) {
    make_cube();
    const GeometryRef e = edge({10, 0, 20});
    const GeometryRef top = face({0, 0, 1});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Angles are given in radians but reported in degrees, so -0.5 appears as -28.6. A radius list
    // of the wrong length is refused here, although fillet_edges itself would pair up to the
    // shorter list. An empty edge selection passes resolution and is turned down by the kernel.
    const std::pair<FeatureDef, const char*> cases[] = {
        {Fillet{.edges = {e}, .radius = 1, .end_radius = -1.0}, "fillet: end radius -1 must be positive"},
        {Fillet{.edges = {e}, .radius = 1, .end_radius = 0.0}, "fillet: end radius 0 must be positive"},
        {Fillet{.edges = {e}, .radius = 1, .end_radius = nan}, "fillet: end radius NaN must be positive"},
        {Fillet{.edges = {e, e, e}, .radius = 1, .per_edge_radii = std::vector<double>{1, 2}},
         "fillet: per_edge_radii has 2 entries but there are 3 edges"},
        // The kernel's refusals reach the answer with the kernel's text.
        {Fillet{.edges = {e}, .radius = 30},
         "operation failed: fillet failed: radius infeasible for the selected edges"},
        {Fillet{.edges = {}, .radius = 1}, "invalid input: fillet requires at least one edge"},
        {Chamfer{.edges = {e}, .distance = 1, .angle = kPi / 2},
         "chamfer: angle 90.0 degrees must be strictly between 0 and 90"},
        {Chamfer{.edges = {e}, .distance = 1, .angle = 0.0},
         "chamfer: angle 0.0 degrees must be strictly between 0 and 90"},
        {Chamfer{.edges = {e}, .distance = 1, .angle = -0.5},
         "chamfer: angle -28.6 degrees must be strictly between 0 and 90"},
        {Chamfer{.edges = {e}, .distance = 0}, "invalid input: chamfer distance must be positive"},
        {FaceFillet{.face_set1 = {top}, .face_set2 = {face({0, 0, -1})}, .radius = 1},
         "face fillet: the two face sets do not share an edge"},
    };
    for (const auto& [def, message] : cases) {
        SCOPED_TRACE(message);
        const FeatureId id = h.add("F", def);
        // A refused feature isn't recorded, so each case starts from the same unchanged cube.
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, message));
    }
    // A failed description inside the face fillet is the kernel's own error, without the feature.
    const FeatureId ff =
        h.add("Face Fillet", FaceFillet{.face_set1 = {top}, .face_set2 = {face({1, 0, 0})}, .radius = 1});
    h.kernel->fail_next("topology", KernelError::operation_failed("no description"));
    EXPECT_EQ(fail_leaving_store(ff), "geometry kernel: operation failed: no description");
}

// ---- full round fillet ---------------------------------------------------------------------

class FullRoundFilletEval : public FilletEval {
protected:
    // A rib 4 mm wide (x), 20 mm long (y) and 10 mm tall.
    void make_rib() {
        // The rib spans x from 0 to 4, y from 0 to 20 and z from 0 to 10, so the side faces are
        // found by their -x and +x normals and the centre face by +z.
        block_id = h.block({0, 0}, {4, 20}, 10);
        block = &h.topology_of(block_id);
    }
    FeatureId full_round(const Vec3& side1, const Vec3& centre, const Vec3& side2) {
        return h.add(
            "Full Round",
            cad::FullRoundFillet{.side_face1 = face(side1), .center_face = face(centre), .side_face2 = face(side2)});
    }
};

TEST_F(FullRoundFilletEval, ARibFourWideLosesItsTopTwoAndGainsAHalfRoundOfRadiusTwo) {
    make_rib();
    // The round's radius is half the width, 2. From the 800 of the rib, the top slab 4 * 2 * 20 =
    // 160 goes and half a cylinder, pi * 4 / 2 * 20 = 125.7, comes back, which leaves about 765.7.
    const double expected = 4 * 20 * 10 - 4 * 2 * 20 + kPi * 2 * 2 / 2 * 20;
    // Either side may come first; the round always bulges out of the centre face.
    for (const auto& [s1, s2] : {std::pair{Vec3{-1, 0, 0}, Vec3{1, 0, 0}}, std::pair{Vec3{1, 0, 0}, Vec3{-1, 0, 0}}}) {
        const FeatureId id = full_round(s1, {0, 0, 1}, s2);
        const std::size_t before = h.kernel->live_shapes();
        auto out = evaluate(h, id);
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        EXPECT_NEAR(h.volume(*out->body), expected, 1e-3);
        const ShapeBounds b = h.bounds(*out->body);
        // The half round has to touch both sides and the old top height, so the bounds stay as
        // they were. A round that was sunken, shifted or of the wrong radius would show here.
        EXPECT_NEAR(b.min[0], 0, 1e-6);
        EXPECT_NEAR(b.max[0], 4, 1e-6);
        EXPECT_NEAR(b.max[2], 10, 1e-6);
        EXPECT_EQ(out->direct_matches + out->rematched, 3u);
        // Unlike the edge fillet, this evaluation reports no face history, so later references
        // across it can't rely on one.
        EXPECT_FALSE(out->face_history.has_value());
        // The body's highest face is now the round, not a plane.
        auto topology = h.kernel->topology(*out->body);
        ASSERT_TRUE(topology.has_value());
        EXPECT_TRUE(std::none_of(topology->faces.begin(), topology->faces.end(), [](const FaceInfo& f) {
            return f.surface == SurfaceKind::Plane && f.centroid[2] > 10 - 1e-6;
        }));
        EXPECT_TRUE(std::any_of(topology->faces.begin(), topology->faces.end(),
                                [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; }));
    }
}

TEST_F(FullRoundFilletEval, KernelFailuresReleaseTheBoxAndTheCutBody) {
    make_rib();
    const FeatureId id = full_round({-1, 0, 0}, {0, 0, 1}, {1, 0, 0});
    // Breaks one kernel operation at a time. Whatever was created before the failing call has to
    // be released on the error path too, or the live-shape count would differ. The feature can be
    // reused because a failed evaluation records nothing.
    for (const char* op : {"extrude", "boolean", "revolve"}) {
        SCOPED_TRACE(op);
        h.kernel->fail_next(op, KernelError::operation_failed("broke"));
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, "operation failed: broke"));
    }
    // A failed description is the kernel's own error, without the feature.
    h.kernel->fail_next("topology", KernelError::operation_failed("no description"));
    EXPECT_EQ(fail_leaving_store(id), "geometry kernel: operation failed: no description");
}

TEST_F(FullRoundFilletEval, FacesThatDoNotFormARibAreRefused) {
    // A rib standing on a plate, its top edge along x rounded: the round meets both ends.
    block_id = h.block({0, 0}, {20, 20}, 5);
    // The rib covers x from 8 to 12 and the full 20 in y, standing on the plate from z = 5 up to z
    // = 15.
    const FeatureId rib =
        h.add("Rib", ExtrudeBoss{.sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), 5), {8, 0}, {12, 20}),
                                 .distance = 10});
    h.build(rib);
    const TopologyDescription ribbed = h.topology_of(rib);
    // This is the short top edge at the front, y = 0. Rounding it gives a cylinder face that
    // touches both rib sides, which the last case needs.
    const std::uint32_t top_edge = edge_at(ribbed, {10, 0, 15});
    const FeatureId rounded = h.add("Fillet", Fillet{.edges = {test::edge_ref(rib, ribbed, top_edge)}, .radius = 1});
    // Records the fillet as well, so the harness's body is now the rounded rib that the cases
    // below work on.
    build_adding_one_shape(rounded);
    // Points the fixture at the rounded body, so that references made from here on have the fillet
    // as their owner and use its indices.
    block_id = rounded;
    block = &h.topology_of(rounded);
    // A normal alone is ambiguous on this body: the plate's top at z = 5 and the rib's at z = 15
    // both face +z. The point settles which plane is meant; it has to lie in that plane but not
    // inside the face, as (0, 0, 15) shows.
    const auto plane_at = [&](const Vec3& normal, const Vec3& point) {
        return test::face_ref(rounded, *block, test::first_index(block->faces, [&](const FaceInfo& f) {
                                  return f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999 &&
                                         std::abs(dot(f.centroid - point, normal)) < 1e-6;
                              }));
    };
    const GeometryRef rib_left = plane_at({-1, 0, 0}, {8, 0, 0});
    const GeometryRef rib_right = plane_at({1, 0, 0}, {12, 0, 0});
    const GeometryRef rib_top = plane_at({0, 0, 1}, {0, 0, 15});
    const GeometryRef rib_front = plane_at({0, -1, 0}, {0, 0, 0});
    const GeometryRef plate_bottom = plane_at({0, 0, -1}, {0, 0, 0});
    // The fillet made the only cylindrical face of this body, so the surface kind is enough to
    // find it.
    const GeometryRef round = test::face_ref(rounded, *block, test::first_index(block->faces, [](const FaceInfo& f) {
                                                 return f.surface == SurfaceKind::Cylinder;
                                             }));
    struct Case {
        GeometryRef side1, centre, side2;
        const char* message;
    };
    // The cases are chosen to fail at one particular check. The plate's bottom is a plane
    // perpendicular to the sides but touches neither of them, while the round touches both but
    // isn't a plane.
    const Case cases[] = {
        {rib_left, rib_top, rib_left, "full round fillet: the three selected faces must be distinct"},
        {rib_left, rib_left, rib_right, "full round fillet: the three selected faces must be distinct"},
        {rib_left, rib_top, rib_front, "full round fillet: side faces must be distinct parallel planes"},
        {rib_left, plate_bottom, rib_right, "full round fillet: centre face must meet both side faces"},
        {rib_left, round, rib_right, "full round fillet: centre and side faces must be perpendicular planes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const FeatureId id = h.add("Full Round", cad::FullRoundFillet{c.side1, c.centre, c.side2});
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, c.message));
    }
}

// Uses a hand-written description to reach states that a solid body wouldn't give, such as a
// centre face whose edges have no vertices.
TEST_F(FullRoundFilletEval, ACentreFaceWithoutVerticesOrLengthIsRefused) {
    // Described faces only: two parallel sides 4 apart and a top between them sharing edges 0 and 1.
    const auto plane = [](Vec3 centroid, Vec3 normal, std::vector<std::uint32_t> edges) {
        return FaceInfo{.edges = std::move(edges),
                        .centroid = centroid,
                        .area = 1,
                        .normal = normal,
                        .surface = SurfaceKind::Plane};
    };
    TopologyDescription topology;
    topology.faces = {plane({0, 5, 5}, {-1, 0, 0}, {0}), plane({2, 5, 10}, {0, 0, 1}, {0, 1}),
                      plane({4, 5, 5}, {1, 0, 0}, {1})};
    // Edge 0 joins the left side to the top and edge 1 the top to the right side. The check that
    // the centre face meets both sides passes, so evaluation gets as far as the vertices.
    topology.edges = {EdgeInfo{.faces = {0, 1}, .midpoint = {0, 5, 10}},
                      EdgeInfo{.faces = {1, 2}, .midpoint = {4, 5, 10}}};
    // No outcome exists for this id, so the three references are matched against the described
    // faces by geometry, not traced.
    const FeatureId owner = FeatureId::new_id();
    const auto ref = [&](std::uint32_t f) { return test::face_ref(owner, topology, f); };
    const FeatureId id = h.add("Full Round", cad::FullRoundFillet{ref(0), ref(1), ref(2)});

    struct Case {
        std::vector<Vec3> vertices;
        std::vector<std::vector<std::uint32_t>> edge_vertices;
        const char* message;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A vertex made of NaN counts as unusable, just like having none. In the last case the two
    // vertices are 4 apart in x, but both have y = 5, so the face has no extent along the rib.
    const Case cases[] = {
        {{}, {{}, {}}, "full round fillet: centre face has no usable vertices"},
        {{{nan, nan, nan}}, {{0}, {0}}, "full round fillet: centre face has no usable vertices"},
        {{{0, 5, 10}, {4, 5, 10}}, {{0}, {1}}, "full round fillet: centre face has zero length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TopologyDescription t = topology;
        t.vertices = c.vertices;
        // Each vertex list goes to the edge of the same index, so a case has to supply one list
        // per described edge, even if it is empty.
        for (std::size_t k = 0; k < t.edges.size(); ++k) t.edges[k].vertices = c.edge_vertices[k];
        DescribedKernel described(t);
        // The handle is only a number to pass along, since this kernel answers with the
        // description it was given whatever the body really is.
        const FeatureBuildContext on_described{ShapeHandle{1}, described, h.doc, h.outcomes};
        // Calls the evaluation directly, because the helper evaluate() would use the harness's own
        // context and kernel instead of the described one.
        auto result =
            full_round_fillet_feature(on_described, h.node(id), std::get<cad::FullRoundFillet>(h.node(id).def));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().to_string(), feature_error(id, c.message));
    }
}

}  // namespace
}  // namespace cad
