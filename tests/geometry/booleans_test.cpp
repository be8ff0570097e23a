#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include <numbers>
#include <set>
#include <vector>

#include "fixtures.h"
#include "geometry/occt/booleans.h"
#include "geometry/reference_resolve.h"
#include "kernel_shapes.h"

namespace cad {
namespace {

using test::ok;
using test::store_box;
using test::store_cube;
using test::store_shape;
using test::volume;

class BooleanTest : public ::testing::Test {
protected:
    OcctKernel kernel;
};

TEST_F(BooleanTest, EnclosingToolIsRefusedAndStoreUnchanged) {
    const ShapeHandle body = store_cube(kernel);
    const ShapeHandle tool = store_box(kernel, {-5, -5, -5}, {20, 20, 20});
    const std::size_t before = kernel.stored_shape_count();
    auto r = kernel.boolean(body, tool, BooleanOp::Cut);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(),
              "operation failed: boolean cut: the tool encloses the entire body; nothing would remain");
    EXPECT_EQ(kernel.stored_shape_count(), before);
    // Asked again, from the body's box the kernel kept: the same refusal.
    auto again = kernel.boolean(body, tool, BooleanOp::Cut);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), r.error());

    // Equal boxes fail the strict box test; the cut runs and leaves nothing.
    auto same = kernel.boolean(body, store_cube(kernel), BooleanOp::Cut);
    ASSERT_FALSE(same);
    EXPECT_EQ(same.error(), KernelError::empty_result("boolean cut"));
}

// An inverted solid (its shell turned inside out) is the space outside its faces. The kernel
// keeps whether a stored shape holds one, so the flag must follow each shape: the same inverted
// tool cuts the same way twice, and a sound tool of the same box beside it cuts as usual.
TEST_F(BooleanTest, InvertedOperandsAreCheckedPerShape) {
    const ShapeHandle body = store_cube(kernel);
    const TopoDS_Shape inner = BRepPrimAPI_MakeBox(gp_Pnt(4, 4, 4), 2, 2, 2).Shape();
    const ShapeHandle inverted = store_shape(kernel, inner.Reversed());
    const ShapeHandle sound = store_shape(kernel, inner);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_NEAR(volume(kernel, ok(kernel.boolean(body, inverted, BooleanOp::Cut))), 8.0, 1e-6);
        EXPECT_NEAR(volume(kernel, ok(kernel.boolean(body, sound, BooleanOp::Cut))), 992.0, 1e-6);
    }
    // The inverted shape as the body: what of the space outside the small box lies in the cube.
    EXPECT_NEAR(volume(kernel, ok(kernel.boolean(inverted, body, BooleanOp::Intersect))), 992.0, 1e-6);
}

// A cut of a body whose description was made takes the figures of the faces it keeps from that
// description: its histories and its result's description come out the same as those of the
// same cuts of a body never described, number for number. A second cut of the body asks its
// sampled box again, which the kernel kept.
TEST(BooleanKeptFigures, ACutOfADescribedBodyEqualsTheSameCutUndescribed) {
    struct Cuts {
        BooleanOutcome first, second;
        TopologyDescription result;
    };
    const auto cut_twice = [](OcctKernel& kernel, bool describe) {
        const ShapeHandle plate = store_box(kernel, {0, 0, 0}, {60, 40, 5});
        const auto bore = [&](double x, double y, double r) {
            return store_shape(kernel, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -1), gp::DZ()), r, 7).Shape());
        };
        Cuts out;
        out.first = ok(kernel.boolean_with_report(plate, bore(10, 10, 2), BooleanOp::Cut));
        const ShapeHandle body = ok(kernel.boolean(out.first.result, bore(30, 20, 3), BooleanOp::Cut));
        if (describe) {
            EXPECT_EQ(ok(kernel.topology(body)).faces.size(), 8u);
        }
        // The same body cut again: its faces' figures known when it was described.
        out.second = ok(kernel.boolean_with_report(body, bore(45, 12, 2.5), BooleanOp::Cut));
        const auto again = kernel.boolean_with_report(body, bore(50, 30, 1.5), BooleanOp::Cut);
        EXPECT_TRUE(again) << "the kept sampled box lets the next cut through";
        out.result = ok(kernel.topology(out.second.result));
        return out;
    };
    OcctKernel described_kernel, plain_kernel;
    const Cuts described = cut_twice(described_kernel, true);
    const Cuts plain = cut_twice(plain_kernel, false);
    EXPECT_EQ(described.second.body, plain.second.body);
    EXPECT_EQ(described.second.tool, plain.second.tool);
    EXPECT_EQ(described.result, plain.result);
    EXPECT_EQ(described.result.faces.size(), 9u);
    EXPECT_NEAR(volume(described_kernel, described.second.result), 60 * 40 * 5 - 5 * std::numbers::pi * (4 + 9 + 6.25),
                1e-6);
    // Every face of the body is accounted for, the cut top and bottom among them.
    EXPECT_EQ(described.second.body.faces.size(), 8u);
}

TEST_F(BooleanTest, EnclosureStagesLetRealCutsThrough) {
    // A tool whose box contains the body but whose cavity holds it: the body survives whole.
    TopoDS_Shape hollow = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 20, 20, 20).Shape(),
                                          BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, -1), 12, 12, 12).Shape())
                              .Shape();
    const ShapeHandle body = store_cube(kernel);
    auto kept = kernel.boolean(body, store_shape(kernel, hollow), BooleanOp::Cut);
    ASSERT_TRUE(kept) << kept.error().to_string();
    EXPECT_NEAR(volume(kernel, *kept), 1000, 1e-6);

    // A sphere's edges (its seam) lie inside the tool, its bulge does not: the mesh stage sees it.
    const ShapeHandle sphere = store_shape(kernel, BRepPrimAPI_MakeSphere(10).Shape());
    const ShapeHandle slab = store_box(kernel, {-11, -1, -11}, {22, 12, 22});
    auto encloses = cut_tool_encloses_body(*OcctKernelAccess::stored_shape(kernel, sphere),
                                           *OcctKernelAccess::stored_shape(kernel, slab));
    ASSERT_TRUE(encloses);
    EXPECT_FALSE(*encloses);
    auto cut = kernel.boolean(sphere, slab, BooleanOp::Cut);
    ASSERT_TRUE(cut) << cut.error().to_string();
    EXPECT_GT(volume(kernel, *cut), 0);
}

TEST_F(BooleanTest, UnionWithShellToolIsACompoundWithoutHistory) {
    TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 20), gp_Dir(0, 0, 1)), 0, 5, 0, 5).Face();
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    builder.Add(shell, face);
    const ShapeHandle body = store_cube(kernel);
    auto outcome = kernel.boolean_with_report(body, store_shape(kernel, shell), BooleanOp::Union);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->body.faces.empty());
    EXPECT_TRUE(outcome->tool.edges.empty());
    EXPECT_EQ(OcctKernelAccess::stored_shape(kernel, outcome->result)->ShapeType(), TopAbs_COMPOUND);

    // A face tool goes to the fuse algorithm, which refuses to unite a solid with a loose face.
    auto fused = kernel.boolean_with_report(body, store_shape(kernel, face), BooleanOp::Union);
    ASSERT_FALSE(fused);
    EXPECT_EQ(fused.error(), KernelError::step_failed("boolean union"));
}

TEST_F(BooleanTest, DisjointIntersectionAndStaleHandles) {
    const ShapeHandle a = store_cube(kernel);
    const ShapeHandle b = store_box(kernel, {50, 0, 0}, {10, 10, 10});
    auto r = kernel.boolean(a, b, BooleanOp::Intersect);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), KernelError::empty_result("boolean intersect"));
    const std::size_t before = kernel.stored_shape_count();
    auto none = kernel.intersect_solids(a, b);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(kernel.stored_shape_count(), before);

    auto some = kernel.intersect_solids(a, store_box(kernel, {5, 5, 5}, {10, 10, 10}));
    ASSERT_TRUE(some && *some);
    EXPECT_NEAR(volume(kernel, **some), 125, 1e-6);

    EXPECT_EQ(kernel.boolean(ShapeHandle(9001), ShapeHandle(9002), BooleanOp::Cut).error(),
              KernelError::stale_handle(ShapeHandle(9001)));
    EXPECT_EQ(kernel.intersect_solids(a, ShapeHandle(9002)).error(), KernelError::stale_handle(ShapeHandle(9002)));
}

TEST_F(BooleanTest, HistoriesOfACornerCut) {
    const ShapeHandle body = store_cube(kernel);
    const ShapeHandle tool = store_box(kernel, {5, 5, 5}, {10, 10, 10});
    const TopologyDescription before = ok(kernel.topology(body));
    auto outcome = kernel.boolean_with_report(body, tool, BooleanOp::Cut);
    ASSERT_TRUE(outcome) << outcome.error().to_string();
    const TopologyDescription after = ok(kernel.topology(outcome->result));
    EXPECT_EQ(after.faces.size(), 9u);
    EXPECT_NEAR(volume(kernel, outcome->result), 875, 1e-6);

    ASSERT_EQ(outcome->body.faces.size(), before.faces.size());
    ASSERT_EQ(outcome->body.edges.size(), before.edges.size());
    for (std::uint32_t i = 0; i < before.faces.size(); ++i) {
        ASSERT_TRUE(outcome->body.faces.contains(i)) << "face " << i;
        const IndexListMap::List list = outcome->body.faces.find(i)->second;
        ASSERT_FALSE(list.empty()) << "face " << i;
        EXPECT_EQ(std::set<std::uint32_t>(list.begin(), list.end()).size(), list.size()) << "no repeats";
        for (std::uint32_t r : list) ASSERT_LT(r, after.faces.size());
        const FaceInfo& f = before.faces[i];
        // Faces at x = 0, y = 0 or z = 0 are untouched by the corner cut.
        const bool untouched = f.centroid[0] < 1e-9 || f.centroid[1] < 1e-9 || f.centroid[2] < 1e-9;
        if (untouched) {
            ASSERT_EQ(list.size(), 1u) << "face " << i;
            EXPECT_NEAR(after.faces[list[0]].area, 100, 1e-6);
            EXPECT_NEAR(norm(after.faces[list[0]].centroid - f.centroid), 0, 1e-6);
        } else {
            EXPECT_NEAR(after.faces[list[0]].area, 75, 1e-6) << "a modified face keeps its L shape";
        }
    }
    for (const auto& [index, list] : outcome->body.edges) {
        EXPECT_EQ(std::set<std::uint32_t>(list.begin(), list.end()).size(), list.size());
        for (std::uint32_t r : list) EXPECT_LT(r, after.edges.size());
    }
    // The tool's faces inside the body became the three faces of the notch.
    std::set<std::uint32_t> notch;
    for (const auto& [index, list] : outcome->tool.faces) notch.insert(list.begin(), list.end());
    EXPECT_EQ(notch.size(), 3u);
    EXPECT_FALSE(mapped_indices(outcome->body, TopoKind::Vertex, 0));
    EXPECT_TRUE(mapped_indices(outcome->body, TopoKind::Face, 0));
}

// Whether the two shapes share a face (the same sub-shape, whatever its orientation).
bool share_a_face(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(a, TopAbs_FACE, faces);
    for (TopExp_Explorer ex(b, TopAbs_FACE); ex.More(); ex.Next()) {
        if (faces.Contains(ex.Current())) return true;
    }
    return false;
}

// A large body cut again is cut as its twin read back in one piece. Whatever the cut reports
// (histories, the result's description and volume) is what the same cut of the body itself
// reported; the results differ only in being made of the twin's faces. A tool that shares a
// vertex with the body is cut with the body itself.
TEST(BooleanTwin, ALargeBodyCutAgainGivesTheSameReportsFromItsTwin) {
    OcctKernel kernel;
    const auto bore = [&](double x, double y, double r) {
        return store_shape(kernel, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -1), gp::DZ()), r, 7).Shape());
    };
    std::vector<ShapeHandle> bores;
    for (int i = 0; i < 15; ++i) {
        for (int j = 0; j < 14; ++j) bores.push_back(bore(4.0 + 6 * i, 4.0 + 6 * j, 1.5));
    }
    const ShapeHandle plate = store_box(kernel, {0, 0, 0}, {100, 90, 5});
    const ShapeHandle body = ok(kernel.boolean_many_with_report(plate, bores, BooleanOp::Cut)).result;
    ASSERT_GE(ok(kernel.topology(body)).faces.size(), 200u);
    const TopoDS_Shape stored = *OcctKernelAccess::stored_shape(kernel, body);
    const double body_volume = volume(kernel, body);

    struct Report {
        BooleanOutcome outcome;
        TopologyDescription result;
        double volume = 0;
        bool made_of_the_body = false;
    };
    const auto report = [&](BooleanOutcome outcome) {
        Report r{outcome, ok(kernel.topology(outcome.result)), volume(kernel, outcome.result)};
        r.made_of_the_body = share_a_face(stored, *OcctKernelAccess::stored_shape(kernel, outcome.result));
        return r;
    };
    const auto cut = [&](ShapeHandle tool) {
        return report(ok(kernel.boolean_with_report(body, tool, BooleanOp::Cut)));
    };
    // Between two columns of holes.
    const ShapeHandle slot = store_box(kernel, {6.5, 20, -1}, {1, 10, 7});
    const Report first = cut(slot);
    EXPECT_TRUE(first.made_of_the_body) << "the first cut of a body takes the body itself";
    EXPECT_NEAR(first.volume, body_volume - 1 * 10 * 5, 1e-6);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Report again = cut(slot);
        EXPECT_FALSE(again.made_of_the_body) << "cut again, it is cut as its twin";
        EXPECT_EQ(again.outcome.body, first.outcome.body);
        EXPECT_EQ(again.outcome.tool, first.outcome.tool);
        EXPECT_EQ(again.result, first.result);
        EXPECT_EQ(again.volume, first.volume);
    }
    // Several tools at once, from the twin and from the body itself alike.
    const std::vector<ShapeHandle> two = {slot, bore(95, 85, 2)};
    const BooleanOutcome many = ok(kernel.boolean_many_with_report(body, two, BooleanOp::Cut));
    EXPECT_FALSE(share_a_face(stored, *OcctKernelAccess::stored_shape(kernel, many.result)));
    OcctKernel fresh;
    std::vector<ShapeHandle> fresh_two;
    for (ShapeHandle h : two) fresh_two.push_back(store_shape(fresh, *OcctKernelAccess::stored_shape(kernel, h)));
    const BooleanOutcome plain =
        ok(fresh.boolean_many_with_report(store_shape(fresh, stored), fresh_two, BooleanOp::Cut));
    EXPECT_EQ(many.body, plain.body);
    EXPECT_EQ(ok(kernel.topology(many.result)), ok(fresh.topology(plain.result)));

    // A block grown from a face of the body shares that face's vertices: the union is made of the
    // body itself, as the library finds what the two share by identity.
    TopoDS_Face side;
    for (TopExp_Explorer ex(stored, TopAbs_FACE); ex.More() && side.IsNull(); ex.Next()) {
        if (std::abs(face_area_and_centroid(TopoDS::Face(ex.Current())).centroid[0]) < 1e-9)
            side = TopoDS::Face(ex.Current());
    }
    ASSERT_FALSE(side.IsNull()) << "the plate's face at x = 0";
    const ShapeHandle grown = store_shape(kernel, BRepPrimAPI_MakePrism(side, gp_Vec(-4, 0, 0)).Shape());
    const Report fused = report(ok(kernel.boolean_with_report(body, grown, BooleanOp::Union)));
    EXPECT_TRUE(fused.made_of_the_body);
}

// Each face of `shape` with its own figures, as a description of the shape gives them.
KnownFaceFigures known_figures(const TopoDS_Shape& shape) {
    KnownFaceFigures known;
    TopExp::MapShapes(shape, TopAbs_FACE, known.faces);
    for (int i = 1; i <= known.faces.Extent(); ++i)
        known.figures.push_back(face_area_and_centroid(TopoDS::Face(known.faces(i))));
    return known;
}

// The indexed face matcher answers as the linear scan does, for every face a Boolean's history
// can hand it: result faces in both orientations, the faces the history names for each source
// face, faces that are not in the result at all, and ties between faces with equal or almost
// equal centroids and areas, which both must give to the lowest index (also across grid cells).
// So does a matcher that knows some of its keys' figures beforehand (`known`, an operand's),
// which decides from those first which keys to integrate.
void expect_matches_agree(const TopTools_IndexedMapOfShape& keys, const TopoDS_Shape& queries,
                          const KnownFaceFigures* known = nullptr) {
    const FaceMatcher matcher(keys, known);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(queries, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(faces(i));
        SCOPED_TRACE(i);
        EXPECT_EQ(matcher.find(face), find_matching_face(face, keys));
        const TopoDS_Face reversed = TopoDS::Face(face.Reversed());
        EXPECT_EQ(matcher.find(reversed), find_matching_face(reversed, keys));
    }
}

// A 60 x 60 x 5 plate cut by n x n bores of three sizes in one Boolean: 6 + n * n faces.
void cut_bores(BRepAlgoAPI_Cut& cut, const TopoDS_Shape& plate, TopTools_ListOfShape& tools, int n = 6) {
    TopTools_ListOfShape arguments;
    arguments.Append(plate);
    const double pitch = 60.0 / n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const gp_Ax2 axis(gp_Pnt(pitch * (i + 0.5), pitch * (j + 0.5), -1), gp::DZ());
            tools.Append(BRepPrimAPI_MakeCylinder(axis, 1.5 + 0.1 * ((i + j) % 3), 7).Shape());
        }
    }
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.Build();
}

TEST(FaceMatcherTest, AgreesWithTheLinearMatchOnACutWithManyFaces) {
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 60, 60, 5).Shape();
    TopTools_ListOfShape tools;
    BRepAlgoAPI_Cut cut;
    cut_bores(cut, plate, tools);
    ASSERT_TRUE(cut.IsDone());
    TopTools_IndexedMapOfShape result;
    TopExp::MapShapes(cut.Shape(), TopAbs_FACE, result);
    ASSERT_EQ(result.Extent(), 6 + 36);

    expect_matches_agree(result, cut.Shape());
    expect_matches_agree(result, plate);  // source faces, kept and cut
    // With the plate's figures known, as when its description was made before the cut: its
    // four sides are the result's own faces, its top and bottom were cut.
    const KnownFaceFigures plate_figures = known_figures(plate);
    expect_matches_agree(result, cut.Shape(), &plate_figures);
    expect_matches_agree(result, plate, &plate_figures);
    // The result's own figures known, as on a second cut of a described body: no key integrated.
    const KnownFaceFigures result_figures = known_figures(cut.Shape());
    expect_matches_agree(result, cut.Shape(), &result_figures);
    expect_matches_agree(result, plate, &result_figures);
    TopTools_IndexedMapOfShape named;
    for (const TopoDS_Shape& tool : tools) {
        for (TopExp_Explorer ex(tool, TopAbs_FACE); ex.More(); ex.Next()) {
            for (const TopoDS_Shape& s : cut.Modified(ex.Current())) named.Add(s);
        }
    }
    EXPECT_GE(named.Extent(), 36) << "each bore's side face becomes a face of the result";
    const FaceMatcher matcher(result);
    for (int i = 1; i <= named.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(named(i));
        EXPECT_EQ(matcher.find(face), find_matching_face(face, result));
    }
    expect_matches_agree(result, BRepPrimAPI_MakeBox(gp_Pnt(100, 0, 0), 60, 60, 5).Shape());
}

// Many faces (106 of them) are integrated side by side; each key must still be its own face's
// figures, to the bit and in key order, in the matcher (whether look-ups came first or not) and
// in the description built from it or on its own.
TEST(FaceMatcherTest, KeysAreEachFaceIntegratedOnItsOwnInKeyOrder) {
    TopTools_ListOfShape tools;
    BRepAlgoAPI_Cut cut;
    cut_bores(cut, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 60, 60, 5).Shape(), tools, 10);
    ASSERT_TRUE(cut.IsDone());
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(cut.Shape(), TopAbs_FACE, faces);
    const FaceMatcher matcher(faces);
    // A matcher asked first integrates only what the look-ups need, and the rest afterwards.
    const FaceMatcher asked(faces);
    for (int i = 1; i <= faces.Extent(); i += 7) ASSERT_TRUE(asked.find(TopoDS::Face(faces(i))));
    const TopologyDescription described = describe_topology(cut.Shape());
    const TopologyDescription given = describe_topology(cut.Shape(), matcher.fingerprints());
    ASSERT_EQ(matcher.fingerprints().size(), static_cast<std::size_t>(faces.Extent()));
    ASSERT_EQ(described.faces.size(), matcher.fingerprints().size());
    std::set<double> areas;
    for (int i = 1; i <= faces.Extent(); ++i) {
        SCOPED_TRACE(i);
        const AreaCentroid alone = face_area_and_centroid(TopoDS::Face(faces(i)));
        const auto k = static_cast<std::size_t>(i - 1);
        for (const AreaCentroid& key : {matcher.fingerprints()[k], asked.fingerprints()[k],
                                        AreaCentroid{described.faces[k].centroid, described.faces[k].area},
                                        AreaCentroid{given.faces[k].centroid, given.faces[k].area}}) {
            EXPECT_EQ(key.area, alone.area);
            EXPECT_EQ(key.centroid, alone.centroid);
        }
        areas.insert(alone.area);
    }
    EXPECT_GE(areas.size(), 5u) << "faces of distinct sizes, so a key taken from another face shows";
}

TEST(FaceMatcherTest, TiesGoToTheLowestIndexAsInTheLinearMatch) {
    // A box and an exact copy: every face has a twin with the same centroid and area. A third
    // box sits 4e-7 away, straddling a grid cell boundary at x = 0.001, so its faces match those
    // of the others within the tolerance from the neighbouring cell.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0.001 - 2e-7, 0, 0), 10, 10, 10).Shape();
    const TopoDS_Shape twin = BRepBuilderAPI_Copy(box).Shape();
    const TopoDS_Shape shifted = BRepPrimAPI_MakeBox(gp_Pnt(0.001 + 2e-7, 0, 0), 10, 10, 10).Shape();
    BRep_Builder builder;
    for (const auto& order : {std::vector{shifted, box, twin}, std::vector{box, twin, shifted}}) {
        TopoDS_Compound all;
        builder.MakeCompound(all);
        for (const TopoDS_Shape& s : order) builder.Add(all, s);
        TopTools_IndexedMapOfShape keys;
        TopExp::MapShapes(all, TopAbs_FACE, keys);
        ASSERT_EQ(keys.Extent(), 18);
        expect_matches_agree(keys, all);
        // Twins whose figures are known on one side only: the known ones are asked first.
        const KnownFaceFigures twin_figures = known_figures(twin);
        expect_matches_agree(keys, all, &twin_figures);
        // Every key known: the twins are found near each centroid, across the cell boundary too.
        const KnownFaceFigures all_figures = known_figures(all);
        expect_matches_agree(keys, all, &all_figures);
        const FaceMatcher matcher(keys);
        for (int i = 1; i <= keys.Extent(); ++i) {
            const auto found = matcher.find(TopoDS::Face(keys(i)));
            ASSERT_TRUE(found);
            EXPECT_LT(*found, 6u) << "every face has a twin among the first box's six";
        }
    }
}

}  // namespace
}  // namespace cad
