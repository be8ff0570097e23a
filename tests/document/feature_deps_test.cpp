/*
 * Checks which other features and sketches a definition depends on, and the helpers that work on
 * the references inside it. Planes can be built on planes, so the first tests fix how deep the
 * walks go and in which order they report ids; the later lists per kind build on those walks. The
 * lists are compared exactly, because order and repeated ids differ from kind to kind. The last
 * tests cover the conversion of hole kinds, the replacement of one geometry reference, and the
 * check that refuses planes nested too deeply for the walks.
 */
#include "document/feature_deps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures.h"
#include "support/feature_reference_lists.h"

namespace cad {
namespace {

using test::feature_dependency_ids;
using test::plane_ref_base_face_owner;
using test::replace_geometry_ref;

using test::datum_plane;
using test::id_n;
using test::offset_chain;
using test::ref_of;
using test::with;

// Fixed ids let the expected lists be written out by name. Each has its own number, so an id in a
// result points to one owner.
const FeatureId A = id_n<FeatureId>(0xA);
const FeatureId B = id_n<FeatureId>(0xB);
const FeatureId F1 = id_n<FeatureId>(1);
const FeatureId F2 = id_n<FeatureId>(2);
const FeatureId X = id_n<FeatureId>(0x58);

// The third argument rises by one per reference, so two references with the same owner are still
// different references. A repeated id in a result then comes from the shared owner and not from
// equal references.
std::vector<GeometryRef> refs_owned_by(std::initializer_list<FeatureId> owners, TopoKind kind = TopoKind::Edge) {
    std::vector<GeometryRef> refs;
    double x = 0;
    for (const auto& owner : owners) refs.push_back(ref_of(owner, kind, x++));
    return refs;
}

using Ids = std::vector<FeatureId>;

TEST(PlaneRefWalkTest, NestingLimitOfTheWalks) {
    // The datum sits at level 60: seen; at level 70: below the walk limit.
    EXPECT_EQ(plane_ref_ids(offset_chain(60, datum_plane(F1))), Ids{F1});
    // The search for a datum stops at the same depth as the collection of ids, so the two agree on
    // what a plane depends on.
    EXPECT_TRUE(plane_ref_uses_datum(offset_chain(60, datum_plane(F1))));
    EXPECT_EQ(plane_ref_ids(offset_chain(70, datum_plane(F1))), Ids{});
    EXPECT_FALSE(plane_ref_uses_datum(offset_chain(70, datum_plane(F1))));
    // Exactly at the limit the plane is still walked; one deeper it is not.
    EXPECT_EQ(plane_ref_ids(offset_chain(64, datum_plane(F1))), Ids{F1});
    // The limit of 64 is inclusive. A plane beyond it yields an empty list and no error, which is
    // why deep nesting has to be refused beforehand.
    EXPECT_EQ(plane_ref_ids(offset_chain(65, datum_plane(F1))), Ids{});

    // The base face owner follows Offset bases without a limit.
    EXPECT_EQ(plane_ref_base_face_owner(offset_chain(200, plane_ref::Face{ref_of(F2, TopoKind::Face)})), F2);
    // A chain that ends on a datum has no face at its base, so the answer is empty and not the id
    // of the datum's feature.
    EXPECT_EQ(plane_ref_base_face_owner(offset_chain(3, datum_plane(F2))), std::nullopt);
}

TEST(PlaneRefWalkTest, DatumAndConstructedTests) {
    PlaneRef mid =
        plane_ref::MidPlane{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), Box<PlaneRef>(datum_plane(F1))};
    EXPECT_TRUE(plane_ref_uses_datum(mid));
    EXPECT_TRUE(plane_ref_is_constructed(mid));
    EXPECT_TRUE(plane_ref_is_constructed(offset_chain(1, mid)));
    // An offset does not count as construction by itself; the answer comes from the plane it rests
    // on. Over a MidPlane it is constructed, over a datum it is not.
    EXPECT_FALSE(plane_ref_is_constructed(offset_chain(1, datum_plane(F1))));
    EXPECT_FALSE(plane_ref_is_constructed(plane_ref::Reference{}));
    // Past 64 Offset bases the constructed plane below is not seen.
    EXPECT_TRUE(plane_ref_is_constructed(offset_chain(64, mid)));
    EXPECT_FALSE(plane_ref_is_constructed(offset_chain(65, mid)));

    // An AtAngle built on a datum is constructed and uses the datum.
    PlaneRef at_angle = plane_ref::AtAngle{Box<PlaneRef>(datum_plane(F1)), line_ref::ReferenceAxis{F2}, 30};
    EXPECT_TRUE(plane_ref_is_constructed(at_angle));
    EXPECT_TRUE(plane_ref_uses_datum(at_angle));
    // A face belongs to a feature too, but that feature is not a datum plane, so owning an id is
    // not enough.
    EXPECT_FALSE(plane_ref_uses_datum(plane_ref::Face{ref_of(F1, TopoKind::Face)}));
}

// Depth first means that a plane's base is listed before the references held beside it. Each id is
// kept at its first place.
TEST(PlaneRefWalkTest, IdsComeDepthFirstAndUnique) {
    // AtAngle on a face of F1 about an edge of F1: F1 once.
    PlaneRef at_angle =
        plane_ref::AtAngle{Box<PlaneRef>(plane_ref::Face{ref_of(F1, TopoKind::Face)}), line_ref::Edge{ref_of(F1)}, 45};
    EXPECT_EQ(plane_ref_ids(at_angle), Ids{F1});

    // Three sketch points: nothing.
    point_ref::SketchPoint sp{id_n<SketchId>(1), id_n<SketchEntityId>(1)};
    // Sketch points carry sketch ids, which are no feature ids; those are gathered separately by
    // feature_sketch_ids.
    EXPECT_EQ(plane_ref_ids(plane_ref::ThreePoint{sp, sp, sp}), Ids{});

    // Bases before the ids held at their own level; MidPlane sides in order.
    PlaneRef parallel = plane_ref::ParallelAtPoint{
        Box<PlaneRef>(plane_ref::MidPlane{Box<PlaneRef>(datum_plane(B)), Box<PlaneRef>(datum_plane(A))}),
        point_ref::Vertex{ref_of(F2, TopoKind::Vertex)}};
    // The MidPlane base comes first with its sides in order, B then A, and the owner of the
    // vertex, F2, follows.
    EXPECT_EQ(plane_ref_ids(parallel), (Ids{B, A, F2}));

    // Ids the caller put in the list count for uniqueness.
    Ids out{A};
    // The call appends to the list it is given. A is already there, so just B and F2 are added,
    // and A keeps its place at the front.
    collect_plane_ref_ids(parallel, out, 0);
    EXPECT_EQ(out, (Ids{A, B, F2}));
}

TEST(FeatureDependencyTest, ListsOfThePartsExamples) {
    MiterFlange miter;
    miter.edges = refs_owned_by({A, A, B, A});
    // Neighbouring repeats are merged and later ones stay: A, A, B, A becomes A, B, A. Code that
    // needs a set has to remove the rest itself.
    EXPECT_EQ(feature_dependency_ids(miter), (Ids{A, B, A}));

    Fillet fillet;
    fillet.edges = refs_owned_by({A, A});
    // A fillet lists one id per edge, repeats included.
    EXPECT_EQ(feature_dependency_ids(fillet), (Ids{A, A}));

    Rip rip;
    rip.edges = refs_owned_by({A, B, A});
    // A rip lists each owner once, even when the repeats are not neighbours.
    EXPECT_EQ(feature_dependency_ids(rip), (Ids{A, B}));

    SplitLine split;
    // The body id is made from the bytes of X, so the body and the second face below lead to the
    // same feature id.
    split.body = BodyId(X.bytes());
    split.faces = refs_owned_by({B, X, A}, TopoKind::Face);
    Ids sorted{A, B, X};
    std::sort(sorted.begin(), sorted.end());
    // Four references give three ids in ascending order, not in the order of the members. The
    // expected list is sorted in the same way, so the test does not depend on how ids compare.
    EXPECT_EQ(feature_dependency_ids(split), sorted);

    ExtrudeCut cut;
    cut.end = extrude_end::UpToFace{ref_of(F1, TopoKind::Face)};
    cut.end_2 = extrude_end::UpToVertex{ref_of(F2, TopoKind::Vertex)};
    // The second end already names F2, but it is left out until the second direction is switched
    // on. A leftover setting creates no dependency.
    EXPECT_EQ(feature_dependency_ids(cut), Ids{F1});
    cut.direction_2 = true;
    EXPECT_EQ(feature_dependency_ids(cut), (Ids{F1, F2}));

    Draft draft;
    draft.faces = refs_owned_by({F1, F1}, TopoKind::Face);
    draft.neutral_plane = datum_plane(F1);
    // The faces keep their repeats, while the neutral plane's id is added just when it is not in
    // the list yet. F1 therefore appears twice and not three times.
    EXPECT_EQ(feature_dependency_ids(draft), (Ids{F1, F1}));
    draft.neutral_plane = datum_plane(F2);
    EXPECT_EQ(feature_dependency_ids(draft), (Ids{F1, F1, F2}));
}

TEST(FeatureDependencyTest, PatternsMirrorsAndBodies) {
    const BodyId body = id_n<BodyId>(0x77);
    // A body is listed as a dependency by reading its id bytes as a feature id, so the expected
    // lists need the same conversion.
    const FeatureId body_as_feature(body.bytes());

    LinearPattern linear;
    linear.feature = A;
    linear.extra_features = {B, A};
    linear.axis_ref = F1;
    linear.direction_2 = PatternDirection2{};
    linear.direction_2->axis_ref = F2;
    linear.target_body = body;
    // The order is the feature, the extra features, the axes of both directions and then the
    // target body. The second A stays in.
    EXPECT_EQ(feature_dependency_ids(linear), (Ids{A, B, A, F1, F2, body_as_feature}));

    Mirror mirror;
    mirror.features = {A, B};
    mirror.plane_ref = F1;
    mirror.plane_face = ref_of(A, TopoKind::Face);
    EXPECT_EQ(feature_dependency_ids(mirror), (Ids{A, B, F1}));

    MoveCopyBody move;
    move.bodies = {body, body};
    move.copy_body_ids = {id_n<BodyId>(0x99)};
    // The ids in copy_body_ids are missing from the list, so the copies are not treated as inputs.
    // The repeated input body is kept.
    EXPECT_EQ(feature_dependency_ids(move), (Ids{body_as_feature, body_as_feature}));

    Combine combine{CombineOp::Subtract, body, {id_n<BodyId>(0x78)}};
    // The target body comes before the tools.
    EXPECT_EQ(feature_dependency_ids(combine), (Ids{body_as_feature, FeatureId(id_n<BodyId>(0x78).bytes())}));

    // Kinds whose references name no other feature.
    EXPECT_EQ(feature_dependency_ids(Helix{}), Ids{});
    EXPECT_EQ(feature_dependency_ids(with<Sweep>([](Sweep& k) { k.helix_path = F1; })), Ids{});
    EXPECT_EQ(feature_dependency_ids(SplitBody{body, datum_plane(F1)}), Ids{body_as_feature});
}

TEST(FeatureDependencyTest, ReferenceGeometry) {
    ReferenceAxis two_points{axis_source::TwoPoints{axis_point::Vertex{ref_of(A, TopoKind::Vertex)},
                                                    axis_point::Vertex{ref_of(A, TopoKind::Vertex, 1)}}};
    // Both vertices belong to A, and reference geometry lists an owner once, unlike the fillet
    // above.
    EXPECT_EQ(feature_dependency_ids(two_points), Ids{A});

    ReferenceAxis two_planes{axis_source::TwoPlanes{datum_plane(A), offset_chain(2, datum_plane(A))}};
    // The second plane reaches the same datum through two offsets, so its id is found below them
    // and merged with the first.
    EXPECT_EQ(feature_dependency_ids(two_planes), Ids{A});

    ReferencePoint intersection{
        reference_point_source::Intersection{line_ref::Edge{ref_of(B)}, line_ref::ReferenceAxis{B}}};
    EXPECT_EQ(feature_dependency_ids(intersection), Ids{B});

    ReferencePoint projection{
        reference_point_source::Projection{point_ref::ReferencePoint{A}, offset_chain(1, datum_plane(B))}};
    // The point is read before the plane it is projected on, which gives A and then B.
    EXPECT_EQ(feature_dependency_ids(projection), (Ids{A, B}));

    CoordinateSystem system{
        CoordinateSystemDef{point_ref::SketchPoint{}, line_ref::ReferenceAxis{A}, line_ref::Edge{ref_of(A)}}};
    // The sketch point adds no feature id, and the two axes share the owner A.
    EXPECT_EQ(feature_dependency_ids(system), Ids{A});
}

TEST(FeatureSketchIdsTest, SketchesPerKind) {
    const SketchId s1 = id_n<SketchId>(1), s2 = id_n<SketchId>(2);
    using Sketches = std::vector<SketchId>;

    Sweep sweep;
    sweep.profile_sketch = s1;
    EXPECT_EQ(feature_sketch_ids(sweep), Sketches{s1});
    sweep.path_sketch = s2;
    // The path is listed before the profile although the profile was set first. While the path was
    // unset it was left out, with no empty id in its place.
    EXPECT_EQ(feature_sketch_ids(sweep), (Sketches{s2, s1}));
    // Loft sections keep their order and repeats, as the list mirrors the sections themselves.
    EXPECT_EQ(feature_sketch_ids(Loft{{s1, s2, s1}, false}), (Sketches{s1, s2, s1}));
    EXPECT_EQ(feature_sketch_ids(with<Weldment>([&](Weldment& k) { k.path_sketch = s2; })), Sketches{s2});
    EXPECT_EQ(feature_sketch_ids(with<WrapFeature>([&](WrapFeature& k) { k.sketch = s1; })), Sketches{s1});
    SplitLine split;
    split.mode = split_line_mode::Projection{s2, {0, 0, 1}};
    EXPECT_EQ(feature_sketch_ids(split), Sketches{s2});
    split.mode = split_line_mode::Silhouette{};
    // Switching the mode away from Projection drops the sketch with it, since the id lives inside
    // that mode.
    EXPECT_EQ(feature_sketch_ids(split), Sketches{});
    EXPECT_EQ(feature_sketch_ids(Fillet{}), Sketches{});

    // Two sketch points of one sketch list it once; a vertex and a sketch point list the sketch.
    ReferenceAxis axis{axis_source::TwoPoints{axis_point::SketchPoint{s1, {}}, axis_point::SketchPoint{s1, {}}}};
    EXPECT_EQ(feature_sketch_ids(axis), Sketches{s1});
    axis.source = axis_source::TwoPoints{axis_point::Vertex{}, axis_point::SketchPoint{s2, {}}};
    EXPECT_EQ(feature_sketch_ids(axis), Sketches{s2});

    ReferencePoint offset{reference_point_source::Offset{point_ref::SketchPoint{s2, {}}, {1, 2, 3}}};
    EXPECT_EQ(feature_sketch_ids(offset), Sketches{s2});
    EXPECT_EQ(feature_sketch_ids(CoordinateSystem{{point_ref::SketchPoint{s1, {}}, {}, {}}}), Sketches{s1});
}

TEST(HoleKindConversionTest, RoundTripsThroughTheUpToNextForm) {
    const HoleKind counterbore = hole_kind::Counterbore{6.6, 5.0, 11, 6.4};
    // The new form keeps 6.6 and moves 11 and 6.4 into the recess. The second value, 5.0, has no
    // place in it and is lost, so converting back gives an empty optional there.
    const HoleKind up = hole_kind_from_ui(counterbore);
    EXPECT_EQ(up, HoleKind(hole_kind::UpToNext{6.6, hole_recess::Counterbore{11, 6.4}}));
    EXPECT_EQ(normalize_hole_kind(up), HoleKind(hole_kind::Counterbore{6.6, std::nullopt, 11, 6.4}));

    // A blind hole comes back as a through hole for the same reason: 5 survives and 12 does not.
    EXPECT_EQ(normalize_hole_kind(hole_kind_from_ui(hole_kind::Blind{5, 12})), HoleKind(hole_kind::Through{5}));
    EXPECT_EQ(normalize_hole_kind(hole_kind_from_ui(hole_kind::Countersink{4, 8.0, 9, 1.57})),
              HoleKind(hole_kind::Countersink{4, std::nullopt, 9, 1.57}));

    // A slot has no such form, so both conversions return it unchanged.
    const HoleKind slot = hole_kind::Slot{3, 10, 0.5, std::nullopt, hole_recess::None{}};
    EXPECT_EQ(hole_kind_from_ui(slot), slot);
    EXPECT_EQ(normalize_hole_kind(slot), slot);
}

TEST(ReplaceGeometryRefTest, ReplacesTheFirstEqualReferenceOnly) {
    const GeometryRef old_ref = ref_of(A, TopoKind::Edge, 1);
    const GeometryRef new_ref = ref_of(B, TopoKind::Edge, 2);

    FeatureDef fillet = with<Fillet>([&](Fillet& k) { k.edges = {old_ref, old_ref}; });
    EXPECT_TRUE(replace_geometry_ref(fillet, old_ref, new_ref));
    // One call replaces one reference, so a caller with several equal ones has to repeat it while
    // it returns true.
    EXPECT_EQ(std::get<Fillet>(fillet).edges, (std::vector<GeometryRef>{new_ref, old_ref}));

    FeatureDef offset_surface = OffsetSurface{old_ref, 2};
    // The face equals the old reference, yet this kind is not searched: the call returns false and
    // leaves the definition as it was.
    EXPECT_FALSE(replace_geometry_ref(offset_surface, old_ref, new_ref));
    EXPECT_EQ(std::get<OffsetSurface>(offset_surface).face, old_ref);

    // The fixed face is searched before the edge list.
    FeatureDef convert = with<ConvertToSheetMetal>([&](ConvertToSheetMetal& k) {
        k.fixed_face = old_ref;
        k.bend_edges = {old_ref};
    });
    EXPECT_TRUE(replace_geometry_ref(convert, old_ref, new_ref));
    EXPECT_EQ(std::get<ConvertToSheetMetal>(convert).fixed_face, new_ref);
    EXPECT_EQ(std::get<ConvertToSheetMetal>(convert).bend_edges.front(), old_ref);

    // The first face does not match and is passed over, the center face is replaced, and the equal
    // face after it stays.
    FeatureDef round = FullRoundFillet{ref_of(A, TopoKind::Face, 9), old_ref, old_ref};
    EXPECT_TRUE(replace_geometry_ref(round, old_ref, new_ref));
    EXPECT_EQ(std::get<FullRoundFillet>(round).center_face, new_ref);
    EXPECT_EQ(std::get<FullRoundFillet>(round).side_face2, old_ref);

    GeometryRef near_miss = old_ref;
    // Matching is exact, with no tolerance. A difference of 1e-12 in the hint makes it another
    // reference.
    near_miss.hint.measure = 1e-12;
    FeatureDef dome = with<Dome>([&](Dome& k) { k.face = near_miss; });
    EXPECT_FALSE(replace_geometry_ref(dome, old_ref, new_ref));
}

TEST(PlaneNestingCheckTest, RefusesPlanesBelowTheWalkLimit) {
    EXPECT_EQ(plane_ref_depth(plane_ref::Reference{}), 0u);
    EXPECT_EQ(plane_ref_depth(offset_chain(64, datum_plane(A))), 64u);
    // The accepted depth of 56 is lower than the 64 levels of the walks, so a plane that passes is
    // seen down to its base with eight levels to spare.
    EXPECT_TRUE(plane_ref_nesting_check(offset_chain(56, datum_plane(A))));

    const auto refused = plane_ref_nesting_check(offset_chain(57, datum_plane(A)));
    // The error may be read just when the result holds one, so the test has to stop here
    // otherwise.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), CadError::Kind::Other);
    EXPECT_EQ(refused.error().to_string(), "plane reference is nested deeper than 56 levels");

    // The deep branch may hide behind a shallow one.
    PlaneRef mid =
        plane_ref::MidPlane{Box<PlaneRef>(plane_ref::Reference{}), Box<PlaneRef>(offset_chain(70, datum_plane(A)))};
    // A plane's depth is one more than that of its deepest base: the sides have 0 and 70, which
    // gives 71. Looking at the first side alone would accept it.
    EXPECT_EQ(plane_ref_depth(mid), 71u);
    // The check on a definition has to reach planes wherever a kind keeps them: here the plane
    // itself, then the second plane of an axis, then a draft's neutral plane.
    EXPECT_FALSE(feature_def_nesting_check(ReferencePlane{mid}));
    EXPECT_FALSE(feature_def_nesting_check(ReferenceAxis{axis_source::TwoPlanes{plane_ref::Reference{}, mid}}));
    EXPECT_FALSE(feature_def_nesting_check(with<Draft>([&](Draft& k) { k.neutral_plane = mid; })));
    EXPECT_TRUE(feature_def_nesting_check(Draft{}));
    // A kind without a plane has nothing to refuse and passes.
    EXPECT_TRUE(feature_def_nesting_check(Fillet{}));

    // The depth is measured without recursion.
    EXPECT_EQ(plane_ref_depth(offset_chain(5000, datum_plane(A))), 5000u);
}

}  // namespace
}  // namespace cad
