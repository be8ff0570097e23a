// The rebuild of a small real part against the OpenCASCADE work it stands on: a plate with its
// four vertical edges rounded with r5 and a Hole feature of through holes of diameter 4. The full
// rebuild runs through the rebuild engine and the feature evaluator; beside it the same library
// calls are made directly (prism, fillet, one cut of all the bores), so the difference is what the
// program adds (profiles, references, topology descriptions, Boolean histories, records). The
// diameter edit rebuilds the Hole alone and is set beside one cut of the same bores from the kept
// rounded plate, made directly, and beside the Hole's own kernel calls.
//
// Two plates: the 100 x 60 x 10 plate with 20 holes on a 15 mm grid, and the dense plates, ten
// holes a row 16/3 mm apart (1.33 mm of material between neighbours) in 2 to 20 rows, the plate
// sized to the grid, so that the work per hole stays the same from 20 to 200 holes.
//
// The 20-hole plate is also projected with hidden lines in the isometric view and written as
// STEP, each beside the bare library calls: the library's hidden-line algorithm with its visible,
// hidden and outline compounds on the same shape, and the library's STEP writer on the same plate
// made directly from the library's primitives (a box, its edges rounded, the holes cut by
// cylinders in one Boolean); the counters give each file's entities and B-spline curves.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "../scratch_folder.h"
#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_records.h"
#include "document/rebuild_waves.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/profile.h"
#include "plate_part.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

using namespace bench_plate;

bool rebuilt_cleanly(benchmark::State& state, const RebuildReport& report) {
    if (report.errors.empty()) return true;
    state.SkipWithError(report.errors.front().message.c_str());
    return false;
}

void BM_plate_rebuild(benchmark::State& state, const PlateSpec& plate) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const Document original = plate_part(*kernel, plate);
    for (auto _ : state) {
        state.PauseTiming();
        Document doc = original;
        RebuildState rebuild = new_rebuild_state();
        state.ResumeTiming();
        const RebuildReport report = rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild);
        // Freeing the shapes is timed: the direct calls free theirs too.
        for (ShapeHandle shape : referenced_shapes(rebuild)) kernel->release_shape(shape);
        if (!rebuilt_cleanly(state, report)) break;
    }
}

TopoDS_Face rectangle_face(double x0, double y0, double x1, double y1, double z) {
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x0, y0, z), gp_Pnt(x1, y0, z), gp_Pnt(x1, y1, z), gp_Pnt(x0, y1, z),
                                       Standard_True);
    return BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();
}

TopoDS_Face circle_face(const Vec2& c, double radius, double z) {
    const gp_Circ circle(gp_Ax2(gp_Pnt(c[0], c[1], z), gp::DZ()), radius);
    return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire(),
                                   Standard_True)
        .Face();
}

// A bore as the Hole makes a through bore: a prism of the disc laid half its length above the
// top face, swept back down its whole length.
TopoDS_Shape bore(const PlateSpec& plate, const Vec2& c, double diameter) {
    const double depth = through_depth(plate);
    return BRepPrimAPI_MakePrism(circle_face(c, diameter / 2, kThickness + depth / 2), gp_Vec(0, 0, -depth),
                                 Standard_False, Standard_True)
        .Shape();
}

// The bores of the first `count` holes (all of them by default).
TopTools_ListOfShape bores(const PlateSpec& plate, double diameter, int count = -1) {
    const std::vector<Vec2> centres = hole_centres(plate);
    TopTools_ListOfShape tools;
    for (std::size_t i = 0; i < centres.size() && (count < 0 || static_cast<int>(i) < count); ++i)
        tools.Append(bore(plate, centres[i], diameter));
    return tools;
}

// The plate's four edges parallel to z rounded.
TopoDS_Shape rounded(const TopoDS_Shape& plate) {
    BRepFilletAPI_MakeFillet fillet(plate);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(plate, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
        const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(edge));
        if (std::abs(a.X() - b.X()) < 1e-9 && std::abs(a.Y() - b.Y()) < 1e-9) fillet.Add(kRound, edge);
    }
    return fillet.Shape();
}

TopoDS_Shape rounded_plate(const PlateSpec& plate) {
    return rounded(
        BRepPrimAPI_MakePrism(rectangle_face(0, 0, plate.length, plate.width, 0), gp_Vec(0, 0, kThickness)).Shape());
}

TopoDS_Shape cut_bores(const TopoDS_Shape& body, const TopTools_ListOfShape& tools) {
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments;
    arguments.Append(body);
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.Build();
    return cut.Shape();
}

void BM_plate_direct_occt(benchmark::State& state, const PlateSpec& plate) {
    for (auto _ : state) {
        const TopoDS_Shape body = rounded_plate(plate);
        const TopoDS_Shape result = cut_bores(body, bores(plate, kDiameter));
        if (result.IsNull()) {
            state.SkipWithError("the cut failed");
            break;
        }
        benchmark::DoNotOptimize(result.TShape().get());
    }
}

// The Hole's diameter changes between 4 and 4.5 mm before each rebuild, which builds the Hole
// alone on the kept fillet result. With `described`, the result's topology is read after each
// rebuild as well, which the rebuild leaves to its first reader (the program's worker reads it
// between requests).
void last_hole_diameter_edits(benchmark::State& state, GeometryKernel& kernel, Document& doc, bool described) {
    RebuildState rebuild = new_rebuild_state();
    if (!rebuilt_cleanly(state, rebuild_part_sequential(doc, kernel, feature_evaluator(), rebuild))) return;
    std::uint64_t executed = 0;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        FeatureNode& node = doc.features.back();
        std::get<Hole>(node.def).kind = hole_kind::Through{.diameter = wide ? 4.5 : kDiameter};
        doc.features_to_rebuild.insert(node.id);
        const RebuildReport report = rebuild_part_sequential(doc, kernel, feature_evaluator(), rebuild);
        if (!rebuilt_cleanly(state, report)) break;
        executed = report.executed;
        if (described) benchmark::DoNotOptimize(rebuild.outcomes.at(node.id).topology.get());
    }
    state.counters["executed"] = static_cast<double>(executed);
    for (ShapeHandle shape : referenced_shapes(rebuild)) kernel.release_shape(shape);
}

void plate_hole_diameter_edit(benchmark::State& state, const PlateSpec& plate, bool described) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc = plate_part(*kernel, plate);
    last_hole_diameter_edits(state, *kernel, doc, described);
}

void BM_plate_hole_diameter_edit(benchmark::State& state, const PlateSpec& plate) {
    plate_hole_diameter_edit(state, plate, false);
}

void BM_plate_hole_diameter_edit_described(benchmark::State& state, const PlateSpec& plate) {
    plate_hole_diameter_edit(state, plate, true);
}

// The edit's anchor: the bores of the two diameters in turn, made directly and cut from the kept
// rounded plate in one Boolean.
void BM_plate_hole_cut_occt(benchmark::State& state, const PlateSpec& plate) {
    const TopoDS_Shape body = rounded_plate(plate);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        const TopoDS_Shape result = cut_bores(body, bores(plate, wide ? 4.5 : kDiameter));
        if (result.IsNull()) {
            state.SkipWithError("the cut failed");
            break;
        }
        benchmark::DoNotOptimize(result.TShape().get());
    }
}

// The Hole's kernel calls on the kept fillet result: one bore extrusion per point (swept back
// from above, as the Hole sweeps a through bore) and one cut against all of them, the tools
// released after it.
void BM_plate_hole_kernel_calls(benchmark::State& state, const PlateSpec& plate) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc = plate_part(*kernel, plate);
    RebuildState rebuild = new_rebuild_state();
    if (!rebuilt_cleanly(state, rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild))) return;
    const ShapeHandle filleted = *rebuild.outcomes.at(doc.features[1].id).body;
    const Plane top{{0, 0, kThickness}, {1, 0, 0}, {0, 1, 0}};
    const double depth = *through_all_depth(*kernel, filleted, top.origin);
    const Plane above{{0, 0, kThickness + depth / 2}, {1, 0, 0}, {0, 1, 0}};
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        std::vector<ShapeHandle> tools;
        for (const Vec2& c : hole_centres(plate)) {
            const Profile profile = circle_profile(above, c, wide ? 2.25 : kDiameter / 2);
            tools.push_back(*kernel->extrude(profile, ExtrudeParams{.distance = depth, .reverse = true}));
        }
        auto cut = kernel->boolean_many_with_report(filleted, tools, BooleanOp::Cut);
        for (ShapeHandle tool : tools) kernel->release_shape(tool);
        if (!cut) {
            state.SkipWithError(cut.error().to_string().c_str());
            break;
        }
        kernel->release_shape(cut->result);
    }
    for (ShapeHandle shape : referenced_shapes(rebuild)) kernel->release_shape(shape);
}

// The soundness check every feature's result passes, on the Hole's result against the rounded
// plate it started from (its bores the faces checked), and on the rounded plate against the bare
// one: set beside BM_plate_hole_diameter_edit, what the check adds to the Hole's rebuild.
void BM_plate_body_check(benchmark::State& state, const PlateSpec& plate) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc = plate_part(*kernel, plate);
    RebuildState rebuild = new_rebuild_state();
    if (!rebuilt_cleanly(state, rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild))) return;
    const ShapeHandle bare = *rebuild.outcomes.at(doc.features[0].id).body;
    const ShapeHandle filleted = *rebuild.outcomes.at(doc.features[1].id).body;
    const ShapeHandle holed = *rebuild.outcomes.at(doc.features[2].id).body;
    for (auto _ : state) {
        auto sound = kernel->check_body(holed, filleted);
        auto rounded = kernel->check_body(filleted, bare);
        if (!sound || !rounded) {
            state.SkipWithError("the plate is not sound");
            break;
        }
    }
    for (ShapeHandle shape : referenced_shapes(rebuild)) kernel->release_shape(shape);
}

// The last of many cuts edited: the dense plate without rounds, each of its holes a Hole feature
// of its own, the last one's diameter changed between 4 and 4.5 mm before each rebuild, beside
// one cut of that bore from the plate holding the other holes, made directly. What the program
// adds to the library's cut must not grow with the holes before it.
void BM_last_cut_edit(benchmark::State& state) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc = plate_of_hole_features(dense_plate(static_cast<int>(state.range(0))));
    last_hole_diameter_edits(state, *kernel, doc, false);
}

// The last hole's bore of the two diameters in turn, cut from `body` directly.
void cut_last_bore(benchmark::State& state, const PlateSpec& plate, const TopoDS_Shape& body) {
    const Vec2 last = hole_centres(plate).back();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        TopTools_ListOfShape tool;
        tool.Append(bore(plate, last, wide ? 4.5 : kDiameter));
        const TopoDS_Shape result = cut_bores(body, tool);
        if (result.IsNull()) {
            state.SkipWithError("the cut failed");
            break;
        }
        benchmark::DoNotOptimize(result.TShape().get());
    }
}

// The anchor: the plate with the other holes made in one Boolean.
void BM_last_cut_occt(benchmark::State& state) {
    const PlateSpec plate = dense_plate(static_cast<int>(state.range(0)));
    cut_last_bore(
        state, plate,
        cut_bores(
            BRepPrimAPI_MakePrism(rectangle_face(0, 0, plate.length, plate.width, 0), gp_Vec(0, 0, kThickness)).Shape(),
            bores(plate, kDiameter, plate.holes - 1)));
}

// The same library cut from the body the rebuild made of the other holes, one cut after another:
// the library's own work on that body, the program's left out.
void BM_last_cut_occt_rebuilt(benchmark::State& state) {
    const PlateSpec plate = dense_plate(static_cast<int>(state.range(0)));
    std::shared_ptr<OcctKernel> kernel = std::make_shared<OcctKernel>();
    Document doc = plate_of_hole_features(plate);
    RebuildState rebuild = new_rebuild_state();
    if (!rebuilt_cleanly(state, rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild))) return;
    const FeatureId before_last = doc.features[doc.features.size() - 2].id;
    cut_last_bore(state, plate, *OcctKernelAccess::stored_shape(*kernel, *rebuild.outcomes.at(before_last).body));
    for (ShapeHandle shape : referenced_shapes(rebuild)) kernel->release_shape(shape);
}

void last_cut_sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("cuts")->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_last_cut_edit)->Name("BM_last_cut_edit/dense_plate")->Apply(last_cut_sizes);
BENCHMARK(BM_last_cut_occt)->Name("BM_last_cut_occt/dense_plate")->Apply(last_cut_sizes);
BENCHMARK(BM_last_cut_occt_rebuilt)->Name("BM_last_cut_occt_rebuilt/dense_plate")->Apply(last_cut_sizes);

// The rebuilt 20-hole plate, held by its own kernel, for the projection and exchange benchmarks.
struct RebuiltPlate {
    std::shared_ptr<OcctKernel> kernel = std::make_shared<OcctKernel>();
    ShapeHandle body;
    TopoDS_Shape shape;
};

std::optional<RebuiltPlate> rebuilt_plate(benchmark::State& state) {
    RebuiltPlate plate;
    Document doc = plate_part(*plate.kernel, kPlate20);
    RebuildState rebuild = new_rebuild_state();
    if (!rebuilt_cleanly(state, rebuild_part_sequential(doc, *plate.kernel, feature_evaluator(), rebuild)))
        return std::nullopt;
    plate.body = *rebuild.outcomes.at(doc.features.back().id).body;
    plate.shape = *OcctKernelAccess::stored_shape(*plate.kernel, plate.body);
    return plate;
}

// The isometric view from the (1, -1, 1) corner, as the drawings take it.
const HlrView kIsoView{{5773.5026918962585, -5773.5026918962585, 5773.5026918962585},
                       {0.7071067811865475, 0.7071067811865475, 0},
                       {-0.5773502691896258, 0.5773502691896258, -0.5773502691896258}};

void BM_plate_hlr_iso(benchmark::State& state) {
    auto plate = rebuilt_plate(state);
    if (!plate) return;
    std::size_t lines = 0;
    for (auto _ : state) {
        auto projected = plate->kernel->hlr_project(plate->body, kIsoView);
        if (!projected) {
            state.SkipWithError(projected.error().to_string().c_str());
            break;
        }
        lines = projected->size();
    }
    state.counters["polylines"] = static_cast<double>(lines);
}
BENCHMARK(BM_plate_hlr_iso)->Name("BM_plate_hlr_iso/filleted_plate/holes:20")->Unit(benchmark::kMillisecond);

void BM_plate_hlr_iso_occt(benchmark::State& state) {
    auto plate = rebuilt_plate(state);
    if (!plate) return;
    const Vec3& o = kIsoView.origin;
    const Vec3& d = kIsoView.view_direction;
    const gp_Ax2 placement(gp_Pnt(o[0], o[1], o[2]), gp_Dir(-d[0], -d[1], -d[2]));
    for (auto _ : state) {
        Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
        algo->Add(plate->shape, 0);
        algo->Projector(HLRAlgo_Projector(placement));
        algo->Update();
        algo->Hide();
        HLRBRep_HLRToShape results(algo);
        const TopoDS_Shape compounds[] = {results.VCompound(), results.HCompound(), results.OutLineVCompound(),
                                          results.OutLineHCompound()};
        benchmark::DoNotOptimize(compounds);
    }
}
BENCHMARK(BM_plate_hlr_iso_occt)->Name("BM_plate_hlr_iso_occt/filleted_plate/holes:20")->Unit(benchmark::kMillisecond);

// The files go into a folder of their own, as an export goes into a user's folder: a save sweeps
// the folder for temporaries a dead writer left, and the system's temporary folder holds
// whatever other programs leave there.
std::filesystem::path step_target(const char* name) {
    static const bench::ScratchFolder folder("plate-bench");
    const std::filesystem::path& base = folder.path().empty() ? std::filesystem::temp_directory_path() : folder.path();
    return base / ("plate-bench-" + std::to_string(::getpid()) + "-" + name);
}

// A written STEP file's size, entities and B-spline curves (of three and two dimensions) as
// counters, then the file removed.
void count_step_file(benchmark::State& state, const std::filesystem::path& path) {
    std::error_code ec;
    state.counters["kB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e3;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t entities = 0;
    for (std::size_t at = 0; (at = text.find("\n#", at)) != std::string::npos; ++at) ++entities;
    // Every B-spline curve the library writes is one entity with its knots.
    std::size_t splines = 0;
    for (std::size_t at = 0; (at = text.find("B_SPLINE_CURVE_WITH_KNOTS", at)) != std::string::npos; ++at) ++splines;
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["bspline_curves"] = static_cast<double>(splines);
    std::filesystem::remove(path, ec);
}

void BM_plate_step_write(benchmark::State& state) {
    auto plate = rebuilt_plate(state);
    if (!plate) return;
    const auto path = step_target("kernel.step");
    for (auto _ : state) {
        auto written = plate->kernel->export_step({plate->body}, path);
        if (!written) {
            state.SkipWithError(written.error().to_string().c_str());
            break;
        }
    }
    count_step_file(state, path);
}
BENCHMARK(BM_plate_step_write)->Name("BM_plate_step_write/filleted_plate/holes:20")->Unit(benchmark::kMillisecond);

// The 20-hole plate as a user of the library makes it: a box, its four vertical edges rounded and
// the holes cut by cylinders along z in one Boolean.
TopoDS_Shape plate_of_primitives(const PlateSpec& plate) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(plate.length, plate.width, kThickness).Shape();
    TopTools_ListOfShape tools;
    for (const Vec2& c : hole_centres(plate)) {
        tools.Append(
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(c[0], c[1], -1), gp::DZ()), kDiameter / 2, kThickness + 2).Shape());
    }
    return cut_bores(rounded(box), tools);
}

// The library's STEP writer straight to a file, on a shape held beside the benchmark.
void library_step_write(benchmark::State& state, const TopoDS_Shape& shape, const char* name) {
    const auto path = step_target(name);
    for (auto _ : state) {
        STEPControl_Writer writer;
        if (writer.Transfer(shape, STEPControl_AsIs, Standard_True) != IFSelect_RetDone ||
            writer.Write(path.string().c_str()) != IFSelect_RetDone) {
            state.SkipWithError("the library's STEP write failed");
            break;
        }
    }
    count_step_file(state, path);
}

void BM_plate_step_write_occt(benchmark::State& state) {
    library_step_write(state, plate_of_primitives(kPlate20), "occt.step");
}
BENCHMARK(BM_plate_step_write_occt)
    ->Name("BM_plate_step_write_occt/filleted_plate/holes:20")
    ->Unit(benchmark::kMillisecond);

// The library's writer on the rebuilt plate's own shape as the store holds it: what the export
// adds to the writer's work on that shape.
void BM_plate_step_write_occt_rebuilt(benchmark::State& state) {
    auto plate = rebuilt_plate(state);
    if (plate) library_step_write(state, plate->shape, "occt-rebuilt.step");
}
BENCHMARK(BM_plate_step_write_occt_rebuilt)
    ->Name("BM_plate_step_write_occt/rebuilt_plate/holes:20")
    ->Unit(benchmark::kMillisecond);

// Reading the plate's STEP file back: the kernel's import (the bodies as the program keeps them)
// beside the library's reader straight from the same file.
void BM_plate_step_read(benchmark::State& state) {
    auto plate = rebuilt_plate(state);
    if (!plate) return;
    const auto path = step_target("read.step");
    if (!plate->kernel->export_step({plate->body}, path)) {
        state.SkipWithError("the plate's STEP write failed");
        return;
    }
    for (auto _ : state) {
        auto read = plate->kernel->import_step(path);
        if (!read || read->empty()) {
            state.SkipWithError("the plate's STEP read failed");
            break;
        }
        for (ShapeHandle h : *read) plate->kernel->release_shape(h);
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_plate_step_read)->Name("BM_plate_step_read/filleted_plate/holes:20")->Unit(benchmark::kMillisecond);

void BM_plate_step_read_occt(benchmark::State& state) {
    auto plate = rebuilt_plate(state);
    if (!plate) return;
    const auto path = step_target("read-occt.step");
    if (!plate->kernel->export_step({plate->body}, path)) {
        state.SkipWithError("the plate's STEP write failed");
        return;
    }
    for (auto _ : state) {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0 ||
            reader.OneShape().IsNull()) {
            state.SkipWithError("the library's STEP read failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_plate_step_read_occt)
    ->Name("BM_plate_step_read_occt/filleted_plate/holes:20")
    ->Unit(benchmark::kMillisecond);

// The rebuild and edit pairs on the 20-hole plate and on the dense plates of 20 to 200 holes.
const bool registered = [] {
    using Run = void (*)(benchmark::State&, const PlateSpec&);
    const std::pair<const char*, Run> pairs[] = {
        {"BM_plate_rebuild", BM_plate_rebuild},
        {"BM_plate_direct_occt", BM_plate_direct_occt},
        {"BM_plate_hole_diameter_edit", BM_plate_hole_diameter_edit},
        {"BM_plate_hole_cut_occt", BM_plate_hole_cut_occt},
        {"BM_plate_hole_kernel_calls", BM_plate_hole_kernel_calls},
        {"BM_plate_body_check", BM_plate_body_check},
    };
    for (const auto& [name, run] : pairs) {
        benchmark::RegisterBenchmark((std::string(name) + "/filleted_plate/holes:20").c_str(), run, kPlate20)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_plate_hole_diameter_edit_described/filleted_plate/holes:20",
                                 BM_plate_hole_diameter_edit_described, kPlate20)
        ->Unit(benchmark::kMillisecond);
    for (const int holes : {20, 50, 100, 200}) {
        for (const auto& [name, run] : pairs) {
            benchmark::RegisterBenchmark((fmt::format("{}/dense_plate/holes:{}", name, holes)).c_str(), run,
                                         dense_plate(holes))
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
}  // namespace cad
