// The shape made again for the STEP writer: a plate made by the kernel's own operations (a bore
// swept along the plate's normal, a blind recess swept against it, a countersink cone and a
// rounded bore edge, whose torus has a trimmed seam) stays the same solid with its circles
// counterclockwise on its planes and every curve on a face agreeing with its edge, wherever the
// shape is placed; and its STEP file holds no B-spline.

#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_Plane.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Trsf.hxx>

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/step_curves.h"
#include "geometry/occt/step_stl.h"
#include "kernel_shapes.h"
#include "support/temp_dir.h"

namespace cad::test {
namespace {

std::string text_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A STEP file's text without what differs from one write to the next: the header's time stamp
// and the library's count of the products it has named in this process.
std::string without_stamps(std::string text) {
    text = std::regex_replace(text, std::regex("'[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}'"), "'T'");
    return std::regex_replace(text, std::regex("(STEP translator [0-9.]+) [0-9]+"), "$1 N");
}

// Circles on the planes of `shape`, by how they run there.
struct CircleSenses {
    int counterclockwise = 0;
    int clockwise = 0;
};

CircleSenses circle_senses(const TopoDS_Shape& shape) {
    CircleSenses out;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        if (!BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane))) continue;
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            double first = 0;
            double last = 0;
            const auto circle = Handle(Geom2d_Circle)::DownCast(
                BRep_Tool::CurveOnSurface(TopoDS::Edge(edges.Current()), face, first, last));
            if (circle.IsNull()) continue;
            ++(circle->Circ2d().IsDirect() ? out.counterclockwise : out.clockwise);
        }
    }
    return out;
}

int trimmed_curves_on_faces(const TopoDS_Shape& shape) {
    int out = 0;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            double first = 0;
            double last = 0;
            const auto on = BRep_Tool::CurveOnSurface(TopoDS::Edge(edges.Current()), face, first, last);
            if (on->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve))) ++out;
        }
    }
    return out;
}

// The largest distance, over every edge, face and five parameters, between the edge's curve and
// its curve on the face carried onto the face's surface.
double worst_curve_on_face_gap(const TopoDS_Shape& shape) {
    double worst = 0;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
            double first = 0;
            double last = 0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
            double from = 0;
            double to = 0;
            const Handle(Geom2d_Curve) on = BRep_Tool::CurveOnSurface(edge, face, from, to);
            if (curve.IsNull() || on.IsNull()) continue;
            for (int i = 0; i <= 4; ++i) {
                const double t = first + (last - first) * i / 4;
                const gp_Pnt2d uv = on->Value(t);
                worst = std::max(worst, curve->Value(t).Distance(surface->Value(uv.X(), uv.Y())));
            }
        }
    }
    return worst;
}

std::array<int, 3> element_counts(const TopoDS_Shape& shape) {
    std::array<int, 3> out{};
    const TopAbs_ShapeEnum kinds[] = {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX};
    for (int k = 0; k < 3; ++k) {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(shape, kinds[k], map);
        out[k] = map.Extent();
    }
    return out;
}

double solid_volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

std::array<double, 6> box_of(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, Standard_False);
    std::array<double, 6> out{};
    box.Get(out[0], out[1], out[2], out[3], out[4], out[5]);
    return out;
}

class StepCurves : public TempDirTest {
protected:
    OcctKernel kernel;
    ShapeHandle plate;

    // A 60 x 40 x 10 plate: a through bore swept symmetrically along +z, a blind recess swept
    // down, a countersink cone, and the bore's top edge rounded (a torus between its wall and the
    // top face).
    void SetUp() override {
        const Plane top{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}};
        ShapeHandle body = ok(kernel.extrude(profile_of({rect_contour(0, 0, 60, 40)}), distance(10)));
        const auto cut = [&](ShapeHandle tool) {
            const ShapeHandle next = ok(kernel.boolean(body, tool, BooleanOp::Cut));
            kernel.release_shape(tool);
            kernel.release_shape(body);
            body = next;
        };
        cut(ok(kernel.extrude(profile_of({circle_contour(15, 20, 3)}, top), distance(40, false, true))));
        cut(ok(kernel.extrude(profile_of({circle_contour(45, 20, 4)}, top), distance(3, true))));
        const Plane cone_plane{{30, 20, 10}, {1, 0, 0}, {0, 0, -1}};
        const Contour triangle{
            {CurveSeg::Line{{0, 0}, {5, 0}}, CurveSeg::Line{{5, 0}, {0, 5}}, CurveSeg::Line{{0, 5}, {0, 0}}}};
        cut(ok(kernel.revolve(profile_of({triangle}, cone_plane), {30, 20, 10}, {0, 0, -1}, 2 * std::numbers::pi)));
        const TopologyDescription topology = ok(kernel.topology(body));
        IndexList rim;
        for (std::uint32_t e = 0; e < topology.edges.size(); ++e) {
            const auto& circle = topology.edges[e].circle;
            if (circle && std::abs(circle->center[0] - 15) < 1e-9 && std::abs(circle->center[2] - 10) < 1e-9)
                rim.push_back(e);
        }
        ASSERT_EQ(rim.size(), 1u);
        plate = ok(kernel.fillet(body, rim, {1}));
        kernel.release_shape(body);
    }

    TopoDS_Shape stored(ShapeHandle handle) { return *OcctKernelAccess::stored_shape(kernel, handle); }
};

TEST_F(StepCurves, PlateMadeAgainIsTheSameSolidWithItsCirclesCounterclockwiseAndWhole) {
    const TopoDS_Shape before = stored(plate);
    // The bore and the rounded rim meet the plate's planes in clockwise circles.
    ASSERT_GT(circle_senses(before).clockwise, 0);
    const TopoDS_Shape after = prepared_for_step(before);

    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    EXPECT_EQ(trimmed_curves_on_faces(before), 2);  // the torus's seam, once for each use
    EXPECT_EQ(trimmed_curves_on_faces(after), 0);
    EXPECT_EQ(element_counts(after), element_counts(before));
    EXPECT_NEAR(solid_volume(after), solid_volume(before), 1e-6);
    const CircleSenses senses = circle_senses(after);
    EXPECT_EQ(senses.clockwise, 0);
    EXPECT_EQ(senses.counterclockwise, circle_senses(before).counterclockwise + circle_senses(before).clockwise);
    EXPECT_LT(worst_curve_on_face_gap(after), 1e-7);
    // The stored shape is left as it was.
    EXPECT_GT(circle_senses(stored(plate)).clockwise, 0);
}

TEST_F(StepCurves, PlacedShapeIsMadeAgainWhereItLies) {
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(5, -3, 2), gp_Dir(1, 1, 0)), 2.0);
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(100, 20, -40));
    const TopoDS_Shape placed = stored(plate).Moved(TopLoc_Location(shift * turn));
    const TopoDS_Shape after = prepared_for_step(placed);

    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    EXPECT_EQ(circle_senses(after).clockwise, 0);
    EXPECT_LT(worst_curve_on_face_gap(after), 1e-7);
    EXPECT_NEAR(solid_volume(after), solid_volume(placed), 1e-6);
    const auto a = box_of(after);
    const auto b = box_of(placed);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-7) << i;
}

TEST_F(StepCurves, ShapeWithNothingToMakeAgainIsGivenBackItself) {
    const Plane top{{0, 0, 10}, {1, 0, 0}, {0, 1, 0}};
    const ShapeHandle block = ok(kernel.extrude(profile_of({rect_contour(0, 0, 20, 20)}), distance(10)));
    const ShapeHandle recess = ok(kernel.extrude(profile_of({circle_contour(10, 10, 4)}, top), distance(3, true)));
    const ShapeHandle recessed = ok(kernel.boolean(block, recess, BooleanOp::Cut));
    const TopoDS_Shape shape = stored(recessed);
    ASSERT_EQ(circle_senses(shape).clockwise, 0);
    EXPECT_TRUE(prepared_for_step(shape).IsEqual(shape));
}

TEST_F(StepCurves, StepFileHoldsCirclesAndReadsBackTheSameSolid) {
    const auto path = dir / "plate.step";
    ASSERT_TRUE(kernel.export_step({plate}, path).has_value());
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("B_SPLINE"), std::string::npos);
    EXPECT_NE(text.find("CIRCLE"), std::string::npos);

    const auto read = ok(kernel.import_step(path));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_NEAR(volume(kernel, read[0]), volume(kernel, plate), 1e-6);
    EXPECT_EQ(element_counts(stored(read[0])), element_counts(stored(plate)));
}

// The export writes the file the library's own writer writes from the same shapes made again,
// byte for byte: one body, and two bodies in one file.
TEST_F(StepCurves, StepFileIsTheLibrarysOwnTextOfTheShapesMadeAgain) {
    const ShapeHandle block = store_box(kernel, {100, 0, 0}, {5, 6, 7});
    const std::vector<std::vector<ShapeHandle>> cases = {{plate}, {plate, block}};
    for (const auto& bodies : cases) {
        SCOPED_TRACE(bodies.size());
        const auto ours = dir / "ours.step";
        ASSERT_TRUE(kernel.export_step(bodies, ours).has_value());

        const auto library = dir / "library.step";
        STEPControl_Writer writer;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            ASSERT_EQ(writer.Transfer(prepared_for_step(stored(bodies[i])), STEPControl_AsIs, i + 1 == bodies.size()),
                      IFSelect_RetDone);
        ASSERT_EQ(writer.Write(library.string().c_str()), IFSelect_RetDone);

        const std::string text = text_of(ours);
        EXPECT_NE(text.find("ADVANCED_BREP_SHAPE_REPRESENTATION"), std::string::npos);
        EXPECT_EQ(without_stamps(text), without_stamps(text_of(library)));
    }
}

// A file the disk takes only part of fails with the status the library's own Write gives it,
// and the old file stays. Run in a re-executed child, whose file-size limit cuts both writes short.
TEST_F(StepCurves, AFileWrittenOnlyInPartFailsWithTheLibrarysStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto target = dir / "plate.step";
    std::ofstream(target) << "old";
    const auto cut_short = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        STEPControl_Writer writer;
        if (writer.Transfer(prepared_for_step(stored(plate)), STEPControl_AsIs, true) != IFSelect_RetDone) return false;
        const int library = writer.Write((dir / "library.step").string().c_str());
        const auto ours = kernel.export_step({plate}, target);
        const std::string expected =
            "STEP write failed for " + quoted_path_text(target) + ": " + step_status_name(library);
        std::fprintf(stderr, "library: %s; ours: %s\n", step_status_name(library).c_str(),
                     ours ? "written" : ours.error().text().c_str());
        return library != IFSelect_RetDone && !ours && ours.error().text() == expected && text_of(target) == "old";
    };
    EXPECT_EXIT(std::exit(cut_short() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace cad::test
