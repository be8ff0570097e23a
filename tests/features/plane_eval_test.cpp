// Plane references in feature evaluation: the reference checks against the history, datums
// replaced by their definitions, sketch frames, the draft's neutral plane and reflections.

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "features/plane_eval.h"
#include "part_harness.h"
#include "support/plane_ref_rebuild.h"

namespace cad {
namespace {

using test::PartHarness;

// Prefix shared by the errors for references that cannot be resolved. These texts carry no feature
// id, unlike failures of the evaluated feature itself.
std::string dangling(std::string_view message) { return fmt::format("reference could not be resolved: {}", message); }

PlaneRef datum(const FeatureId& id) { return plane_ref::Datum{id}; }

// The hint stays empty because the history checks need just the owning feature. Such a reference
// serves the tests that stop before any geometry is looked up, also where it stands in for a face.
GeometryRef edge_of(const FeatureId& owner) {
    return GeometryRef{.owning_feature = owner, .kind = TopoKind::Edge, .hint = {}};
}

// Each test gets its own harness, so features, outcomes and the rollback position do not carry
// over from one test to the next.
class PlaneEval : public ::testing::Test {
protected:
    PartHarness h;

    // plane_ref_evaluate answers the other way round from an expected value: something returned is
    // the problem, and an empty result means that none was found. The word "(none)" lets both
    // outcomes share one string column in the tables.
    std::string problem(const PlaneRef& plane) {
        auto p = plane_ref_evaluate(h.doc, plane);
        return p ? p->to_string() : std::string("(none)");
    }
};

TEST_F(PlaneEval, ReferenceChecksNameTheFirstUnusableFeature) {
    // The order of the adds fixes the history positions: Plane1 is 0, Plane2 is 1 and so on up to
    // Late at 5. Inserting a feature here means moving the rollback index too.
    const FeatureId plane = h.add("Plane1", ReferencePlane{.plane = test::offset_plane(test::xy_plane(), 5)});
    const FeatureId hidden = h.add("Plane2", ReferencePlane{.plane = test::xy_plane()});
    const FeatureId boss = h.add("Boss1", ExtrudeBoss{});
    const FeatureId axis = h.add("Axis1", ReferenceAxis{});
    const FeatureId point = h.add("Point1", ReferencePoint{});
    const FeatureId late = h.add("Late", ExtrudeBoss{});
    find_feature(h.doc, hidden)->suppressed = true;
    // The index counts the features that stay: positions 0 to 4 remain active and position 5 is
    // behind the bar.
    h.doc.rollback_index = 5;  // Late is rolled back
    const FeatureId unknown = FeatureId::new_id();

    // The base is boxed because a plane reference can contain another one. The angle has no part
    // in the checks, so one value does for all rows.
    const auto at_angle = [](PlaneRef base, LineRef axis_ref) {
        return PlaneRef(plane_ref::AtAngle{.base = Box<PlaneRef>(std::move(base)), .axis = axis_ref, .angle_deg = 30});
    };
    const auto three = [](ModelPointRef a, ModelPointRef b, ModelPointRef c) {
        return PlaneRef(plane_ref::ThreePoint{a, b, c});
    };
    // Both ids are fresh and name nothing in the document. The row using them still expects
    // "(none)", which shows that the check passes over sketch points.
    const ModelPointRef sketch_point = point_ref::SketchPoint{SketchId::new_id(), SketchEntityId::new_id()};
    struct Case {
        const char* name;
        PlaneRef plane;
        std::string problem;
    };
    // Where a row holds two broken references, the expected text fixes the order of the checks.
    // "angle base first" reports the suppressed base and not the rolled-back edge; "second point
    // of another kind" reports Boss1 before the vertex on Late. The offset row shows that the
    // check goes down through nested references.
    const Case cases[] = {
        {"standard plane", test::xy_plane(), "(none)"},
        {"usable datum", datum(plane), "(none)"},
        {"missing datum", datum(unknown),
         dangling(fmt::format("referenced feature {} does not exist", unknown.debug()))},
        {"suppressed datum", datum(hidden), dangling("referenced feature 'Plane2' is suppressed")},
        {"datum of another kind", datum(boss), dangling("'Boss1' is a Extrude, not a Reference Plane")},
        {"rolled-back face", plane_ref::Face{edge_of(late)}, dangling("referenced feature 'Late' is rolled back")},
        {"through offsets", test::offset_plane(test::offset_plane(datum(hidden), 1), 2),
         dangling("referenced feature 'Plane2' is suppressed")},
        {"angle on a rolled-back edge", at_angle(test::xy_plane(), line_ref::Edge{edge_of(late)}),
         dangling("referenced feature 'Late' is rolled back")},
        {"angle base first", at_angle(datum(hidden), line_ref::Edge{edge_of(late)}),
         dangling("referenced feature 'Plane2' is suppressed")},
        {"axis of another kind", at_angle(test::xy_plane(), line_ref::ReferenceAxis{plane}),
         dangling("'Plane1' is a Reference Plane, not a Reference Axis")},
        {"usable axis", at_angle(test::xy_plane(), line_ref::ReferenceAxis{axis}), "(none)"},
        {"sketch points are not checked here", three(sketch_point, sketch_point, sketch_point), "(none)"},
        {"second point of another kind",
         three(point_ref::ReferencePoint{point}, point_ref::ReferencePoint{boss}, point_ref::Vertex{edge_of(late)}),
         dangling("'Boss1' is a Extrude, not a Reference Point")},
        {"mid plane, second", plane_ref::MidPlane{Box<PlaneRef>(datum(plane)), Box<PlaneRef>(datum(hidden))},
         dangling("referenced feature 'Plane2' is suppressed")},
        {"parallel, point after base",
         plane_ref::ParallelAtPoint{Box<PlaneRef>(datum(plane)), point_ref::Vertex{edge_of(unknown)}},
         dangling(fmt::format("referenced feature {} does not exist", unknown.debug()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(problem(c.plane), c.problem);
    }
}

TEST_F(PlaneEval, ChecksGiveUpBelowTheNestingLimit) {
    const FeatureId hidden = h.add("Plane", ReferencePlane{});
    find_feature(h.doc, hidden)->suppressed = true;
    // The suppressed datum sits at the bottom of the chain, so whether it is reported tells
    // whether the check got that far down. With 66 offsets it does not, and the check ends without
    // an error of its own; with 60 it does.
    PlaneRef deep = datum(hidden);
    for (int i = 0; i < 66; ++i) deep = test::offset_plane(std::move(deep), 1);
    EXPECT_EQ(problem(deep), "(none)") << "66 offsets in a row end the check";
    PlaneRef shallow = datum(hidden);
    for (int i = 0; i < 60; ++i) shallow = test::offset_plane(std::move(shallow), 1);
    EXPECT_NE(problem(shallow), "(none)");
    // The third argument is the depth to start from. At 65 even a bare suppressed datum is no
    // longer examined, the same cut-off as reached by nesting.
    EXPECT_FALSE(plane_ref_evaluate(h.doc, datum(hidden), 65).has_value());
}

TEST_F(PlaneEval, DatumWithoutAnOutcomeIsComputedFromItsDefinition) {
    // Adding a feature puts it in the history without building it, so there is no outcome and the
    // definition is the one source for the plane: XY moved 5 along z, hence the origin (0, 0, 5).
    const FeatureId plane = h.add("Plane1", ReferencePlane{.plane = test::offset_plane(test::xy_plane(), 5)});
    auto resolved = plane_for_plane_ref(h.context(), datum(plane));
    ASSERT_TRUE(resolved.has_value()) << resolved.error().to_string();
    EXPECT_EQ(resolved->origin, (Vec3{0, 0, 5}));
    EXPECT_EQ(resolved->normal(), (Vec3{0, 0, 1}));
    // The rebuilt reference has the datum replaced in place and the outer offset kept: an offset
    // of 1 on the datum becomes 1 on 5 on XY.
    EXPECT_EQ(plane_ref_rebuild(h.context(), test::offset_plane(datum(plane), 1)),
              test::offset_plane(test::offset_plane(test::xy_plane(), 5), 1));

    // This path is given the outcomes but not the document, so it has no definition to fall back
    // on and reports the missing plane.
    auto alone = resolve_plane_ref(evaluation_plane_resolution(h.outcomes), datum(plane));
    EXPECT_EQ(alone.error().to_string(), dangling("the datum plane has no resolved plane"));

    // Once the datum has its outcome, that plane is used as recorded.
    const Plane recorded{{1, 2, 3}, {0, 1, 0}, {0, 0, 1}};
    // The recorded plane differs from the definition on purpose: origin (1, 2, 3) instead of (0,
    // 0, 5) shows which of the two was used. With an outcome present the reference also comes back
    // from the rebuild unreplaced.
    h.outcomes[plane].plane = recorded;
    EXPECT_EQ(*plane_for_plane_ref(h.context(), datum(plane)), recorded);
    EXPECT_EQ(plane_ref_rebuild(h.context(), datum(plane)), datum(plane));
}

TEST_F(PlaneEval, ReplacedDatumsAreCheckedAgain) {
    // The datum stands on a suppressed plane: only its definition shows the problem.
    const FeatureId hidden = h.add("Hidden", ReferencePlane{.plane = test::xy_plane()});
    find_feature(h.doc, hidden)->suppressed = true;
    const FeatureId plane = h.add("Plane1", ReferencePlane{.plane = plane_ref::Face{edge_of(hidden)}});
    // The first check looks at Plane1 alone, which exists, is active and is of the right kind. It
    // does not follow the datum into its definition.
    EXPECT_EQ(problem(datum(plane)), "(none)");
    // Replacing the datum brings the reference to Hidden to the surface, so the checks have to run
    // again on the replaced form. Without that second pass the suppressed owner would go unnoticed
    // until the geometry lookup.
    EXPECT_EQ(plane_for_plane_ref(h.context(), datum(plane)).error().to_string(),
              dangling("referenced feature 'Hidden' is suppressed"));
}

TEST_F(PlaneEval, ConstructedPlanesResolveOnTheRebuiltModel) {
    const FeatureId base = h.block({0, 0}, {40, 20}, 10);
    const auto& t = h.topology_of(base);
    // The kernel decides the numbering of the vertices, so a corner is found by its position
    // within 1e-9 and not by a fixed index.
    const auto corner = [&](const Vec3& p) {
        return point_ref::Vertex{test::vertex_ref(
            base, t, test::first_index(t.vertices, [&](const Vec3& v) { return norm(v - p) < 1e-9; }))};
    };
    // The slanted plane through three corners of the block.
    const PlaneRef three = plane_ref::ThreePoint{corner({0, 0, 10}), corner({40, 0, 10}), corner({0, 20, 0})};
    auto slanted = plane_for_plane_ref(h.context(), three);
    ASSERT_TRUE(slanted.has_value()) << slanted.error().to_string();
    // From the first corner the other two lie at (40, 0, 0) and (0, 20, -10). Their cross product
    // is (0, 400, 800), parallel to (0, 10, 20). A dot product of +1 fixes the sense of the normal
    // as well, so swapping two corners would fail here.
    EXPECT_NEAR(dot(slanted->normal(), normalized(Vec3{0, 10, 20})), 1.0, 1e-12);

    // A datum without an outcome inside a construction is replaced by its own definition.
    const FeatureId plane = h.add("Plane1", ReferencePlane{.plane = test::offset_plane(test::xy_plane(), 2)});
    const PlaneRef mid = plane_ref::MidPlane{Box<PlaneRef>(datum(plane)), Box<PlaneRef>(test::xy_plane())};
    auto resolved = plane_for_plane_ref(h.context(), mid);
    ASSERT_TRUE(resolved.has_value()) << resolved.error().to_string();
    // Halfway between the datum at z = 2 and XY at z = 0.
    EXPECT_NEAR(resolved->origin[2], 1.0, 1e-12);

    // Sketch points cannot place a plane, even when they exist.
    const ModelPointRef sketch_point = point_ref::SketchPoint{SketchId::new_id(), SketchEntityId::new_id()};
    EXPECT_EQ(plane_for_plane_ref(h.context(), plane_ref::ThreePoint{sketch_point, sketch_point, sketch_point})
                  .error()
                  .to_string(),
              "a sketch point cannot place a reference plane; pick a model vertex or a Reference Point");
}

TEST_F(PlaneEval, SketchFramePlacesTheSketchOrNamesWhatIsMissing) {
    const SketchId raised = h.rect_sketch(test::offset_plane(test::xy_plane(), 5), {0, 0}, {1, 1});
    auto frame = sketch_frame(h.context(), raised);
    ASSERT_TRUE(frame.has_value()) << frame.error().to_string();
    // The addresses are compared: the frame points at the sketch inside the document and holds no
    // copy, so it must not be used after that sketch is removed.
    EXPECT_EQ(frame->sketch, &h.doc.sketches.at(raised).sketch);
    EXPECT_EQ(frame->plane.origin, (Vec3{0, 0, 5}));

    const SketchId unknown = SketchId::new_id();
    // The message shows the first eight characters of the id, so the expected text is cut the same
    // way.
    EXPECT_EQ(sketch_frame(h.context(), unknown).error().to_string(),
              dangling(fmt::format("sketch SketchId({}) not found", unknown.to_string().substr(0, 8))));

    const FeatureId hidden = h.add("Plane1", ReferencePlane{.plane = test::xy_plane()});
    find_feature(h.doc, hidden)->suppressed = true;
    // The plane's usability is checked before it is resolved, so the error names the suppressed
    // feature and not the missing plane.
    const SketchId on_hidden = h.rect_sketch(datum(hidden), {0, 0}, {1, 1});
    EXPECT_EQ(sketch_frame(h.context(), on_hidden).error().to_string(),
              dangling("referenced feature 'Plane1' is suppressed"));

    // Datums are not replaced for sketches: the plane must have been built.
    find_feature(h.doc, hidden)->suppressed = false;
    // The same datum would resolve through plane_for_plane_ref, which falls back on the
    // definition. Here the feature is active again but has no outcome, and that alone is enough to
    // refuse the sketch.
    EXPECT_EQ(sketch_frame(h.context(), on_hidden).error().to_string(),
              dangling("the datum plane has no resolved plane"));
}

TEST_F(PlaneEval, SketchOnAFaceUsesTheFacePlacementOptions) {
    const FeatureId base = h.block({0, 0}, {100, 50}, 10);
    const auto& topology = h.topology_of(base);
    const GeometryRef top = test::face_ref(base, topology, test::face_with_normal(topology, {0, 0, 1}));
    const SketchId sketch = h.rect_sketch(plane_ref::Face{top}, {0, 0}, {1, 1});
    h.doc.sketches.at(sketch).sketch.plane_origin = sketch::PlaneOrigin::FaceCentroid;
    // Asks for the frame anew on each call, so a changed placement option takes effect. The fatal
    // check inside leaves just the lambda, and the test goes on with the next option.
    const auto expect_origin = [&](const Vec3& expected) {
        auto frame = sketch_frame(h.context(), sketch);
        ASSERT_TRUE(frame.has_value()) << frame.error().to_string();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(frame->plane.origin[i], expected[i], 1e-9);
    };
    // The middle of the 100 x 50 top face at height 10.
    expect_origin({50, 25, 10});
    h.doc.sketches.at(sketch).sketch.plane_origin = sketch::PlaneOrigin::ProjectedPartOrigin;
    // The part origin dropped straight onto the plane z = 10.
    expect_origin({0, 0, 10});
}

TEST(NeutralPlaneForDraft, TheReferencedPlaneDecidesAndTheStoredPullPicksTheSide) {
    const FeatureOutcomes none;
    const Vec3 stored_origin{1, 2, 3};
    const Vec3 stored_normal{0, 0, 1};
    // Without a referenced plane the stored values come back as they are, even though this pull
    // (0, 1, 0) does not run along the stored normal.
    auto kept = neutral_plane_for_draft(none, {0, 1, 0}, stored_origin, stored_normal, std::nullopt);
    EXPECT_EQ(*kept, (DraftNeutralPlane{{0, 1, 0}, stored_origin, stored_normal}));

    // The plane supplies the origin and the normal; the stored pull merely picks the sign. Against
    // the normal (0, 0, 1) the pull (0, 0, -1) has a dot product of -1, so the result pulls along
    // -z while the normal keeps its direction.
    auto down = neutral_plane_for_draft(none, {0, 0, -1}, stored_origin, stored_normal, test::xy_plane());
    EXPECT_EQ(*down, (DraftNeutralPlane{{0, 0, -1}, {0, 0, 0}, {0, 0, 1}}));
    // Here the stored pull is at right angles to the plane's normal (1, 0, 0), so the dot product
    // is 0 and picks no side. The tie goes to the normal itself.
    auto up = neutral_plane_for_draft(none, {0, 0, 1}, stored_origin, stored_normal,
                                      test::offset_plane(plane_ref::Reference{RefPlane::YZ}, 4));
    EXPECT_EQ(*up, (DraftNeutralPlane{{1, 0, 0}, {4, 0, 0}, {1, 0, 0}}));

    // A reference that cannot be resolved is an error; the stored origin and normal are not used
    // in its place.
    auto missing = neutral_plane_for_draft(none, {0, 0, 1}, stored_origin, stored_normal, datum(FeatureId::new_id()));
    EXPECT_EQ(missing.error().to_string(), dangling("the datum plane has no resolved plane"));
}

// Applies the upper three rows to a point, with the last column as the shift. The bottom row is
// left out, which is right as long as it reads 0, 0, 0, 1; the test below checks its first and
// last entries.
Vec3 apply(const Matrix4& m, const Vec3& p) {
    return {m.at(0, 0) * p[0] + m.at(0, 1) * p[1] + m.at(0, 2) * p[2] + m.at(0, 3),
            m.at(1, 0) * p[0] + m.at(1, 1) * p[1] + m.at(1, 2) * p[2] + m.at(1, 3),
            m.at(2, 0) * p[0] + m.at(2, 1) * p[1] + m.at(2, 2) * p[2] + m.at(2, 3)};
}

TEST(MirrorMatrix, ReflectsInThePlane) {
    const Matrix4 xy = mirror_matrix(Plane::xy());
    EXPECT_EQ(xy.m, (std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));
    // For a plane at height 5 the shift is twice the height: z = 0 goes to 10.
    const Matrix4 raised = mirror_matrix(Plane{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(apply(raised, {0, 0, 0}), (Vec3{0, 0, 10}));

    // A slanted plane whose axes are not unit: p goes to p - 2((p - o).n)n, twice is back.
    const Plane slanted{{1, -2, 3}, {2, 0, 0}, {0, 3, 3}};
    const Matrix4 m = mirror_matrix(slanted);
    // The cross product of (2, 0, 0) and (0, 3, 3) is (0, -6, 6), so n is (0, -1, 1) / sqrt(2).
    // The point (0, 0, 0) has the signed distance -5 / sqrt(2) and lands on (0, -5, 5). The third
    // point is the plane's origin, which must stay where it is.
    const Vec3 n = normalized(cross(slanted.x_axis, slanted.y_axis));
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{4, 5, -6}, Vec3{1, -2, 3}}) {
        const Vec3 expected = p - n * (2 * dot(p - slanted.origin, n));
        const Vec3 got = apply(m, p);
        const Vec3 back = apply(m, got);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], expected[i], 1e-12);
            EXPECT_NEAR(back[i], p[i], 1e-12);
        }
    }
    EXPECT_EQ(m.at(3, 0), 0.0);
    EXPECT_EQ(m.at(3, 3), 1.0);
    // Parallel axes give a zero normal, and normalizing it yields NaN. The function has no error
    // result, so a degenerate plane shows up as NaN entries in the matrix.
    EXPECT_TRUE(std::isnan(mirror_matrix(Plane{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}).m[0]));
}

}  // namespace
}  // namespace cad
