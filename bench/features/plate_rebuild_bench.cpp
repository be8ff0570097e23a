// The rebuild of a small real part against the OpenCASCADE work it stands on: a 100 x 60 x 10
// plate, its four vertical edges rounded with r5, and a Hole feature of 20 through holes of
// diameter 4. The full rebuild runs through the rebuild engine and the feature evaluator; beside
// it the same library calls are made directly (prism, fillet, one cut of the twenty bores), so
// the difference is what the program adds (profiles, references, topology descriptions, Boolean
// histories, records). The diameter edit rebuilds the Hole alone and is set beside the Hole's
// own kernel calls (twenty bore extrusions and one Boolean against all of them).
//
// The rebuilt plate is also projected with hidden lines in the isometric view and written as
// STEP, each beside the bare library calls on the same shape: the library's hidden-line algorithm
// with its visible, hidden and outline compounds, and the library's STEP writer straight to a
// file.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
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
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad {
namespace {

constexpr double kLength = 100;
constexpr double kWidth = 60;
constexpr double kThickness = 10;
constexpr double kRound = 5;
constexpr int kHoles = 20;

SketchId add_sketch(Document& doc, PlaneRef plane, sketch::Sketch sketch) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = false});
    return id;
}

// The hole centres: a 5 x 4 grid, 15 mm apart, inside the rounded corners.
std::vector<Vec2> hole_centres() {
    std::vector<Vec2> centres;
    for (int i = 0; i < kHoles; ++i) centres.push_back({20.0 + 15 * (i % 5), 7.5 + 15 * (i / 5)});
    return centres;
}

// The four edges of the plate parallel to z, as references a user would have picked.
std::vector<GeometryRef> vertical_edges(const FeatureId& boss, const TopologyDescription& topology) {
    std::vector<GeometryRef> refs;
    for (std::uint32_t e = 0; e < topology.edges.size(); ++e) {
        const EdgeInfo& edge = topology.edges[e];
        if (edge.curve != CurveKind::Line || edge.vertices.size() != 2) continue;
        const Vec3 d = topology.vertices[edge.vertices[1]] - topology.vertices[edge.vertices[0]];
        if (std::abs(d[0]) > 1e-9 || std::abs(d[1]) > 1e-9) continue;
        refs.push_back(GeometryRef{
            .owning_feature = boss,
            .kind = TopoKind::Edge,
            .hint = TopoHint{
                .point = edge.midpoint, .direction = std::nullopt, .measure = edge.length, .index_at_creation = e}});
    }
    return refs;
}

// The plate, its fillet and the Hole feature; the fillet's references come from a first build
// of the plate alone.
Document plate_part(GeometryKernel& kernel) {
    Document doc = new_part_document("Plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {0, 0}, {kLength, kWidth});
    ExtrudeBoss extrude;
    extrude.sketch = add_sketch(doc, PlaneRef(plane_ref::Reference{RefPlane::XY}), outline);
    extrude.distance = kThickness;
    const FeatureId boss = insert_feature_node(doc, "Plate", extrude);
    RebuildState first = new_rebuild_state();
    rebuild_part_sequential(doc, kernel, feature_evaluator(), first);
    const std::vector<GeometryRef> edges = vertical_edges(boss, *first.outcomes.at(boss).topology);
    for (ShapeHandle shape : referenced_shapes(first)) kernel.release_shape(shape);

    Fillet fillet;
    fillet.edges = edges;
    fillet.radius = kRound;
    insert_feature_node(doc, "Fillet", fillet);

    sketch::Sketch points = sketch::new_sketch();
    for (const Vec2& c : hole_centres()) {
        points.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{c}});
    }
    const PlaneRef top =
        plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = kThickness};
    insert_feature_node(
        doc, "Holes",
        Hole{
            .sketch = add_sketch(doc, top, points), .kind = hole_kind::Through{.diameter = 4}, .wizard = std::nullopt});
    doc.features_to_rebuild.clear();
    return doc;
}

bool rebuilt_cleanly(benchmark::State& state, const RebuildReport& report) {
    if (report.errors.empty()) return true;
    state.SkipWithError(report.errors.front().message.c_str());
    return false;
}

void BM_plate_rebuild(benchmark::State& state) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const Document original = plate_part(*kernel);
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
BENCHMARK(BM_plate_rebuild)->Name("BM_plate_rebuild/filleted_plate/holes:20")->Unit(benchmark::kMillisecond);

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

// The bores as the kernel's symmetric extrusion makes them: a prism of the disc on the top face,
// copied half its length back.
TopTools_ListOfShape bores(double diameter, double depth) {
    TopTools_ListOfShape tools;
    gp_Trsf back;
    back.SetTranslation(gp_Vec(0, 0, -depth / 2));
    for (const Vec2& c : hole_centres()) {
        const TopoDS_Shape prism = BRepPrimAPI_MakePrism(circle_face(c, diameter / 2, kThickness), gp_Vec(0, 0, depth),
                                                         Standard_False, Standard_True)
                                       .Shape();
        tools.Append(BRepBuilderAPI_Transform(prism, back, Standard_True).Shape());
    }
    return tools;
}

TopoDS_Shape rounded_plate() {
    const TopoDS_Shape plate =
        BRepPrimAPI_MakePrism(rectangle_face(0, 0, kLength, kWidth, 0), gp_Vec(0, 0, kThickness)).Shape();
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

TopoDS_Shape cut_bores(const TopoDS_Shape& body, const TopTools_ListOfShape& tools) {
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments;
    arguments.Append(body);
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.Build();
    return cut.Shape();
}

void BM_plate_direct_occt(benchmark::State& state) {
    // The depth the rebuild computes for these holes: four times the farthest reach plus ten.
    const double depth = 4 * std::hypot(kLength, kWidth, kThickness) + 10;
    for (auto _ : state) {
        const TopoDS_Shape body = rounded_plate();
        const TopoDS_Shape result = cut_bores(body, bores(4, depth));
        if (result.IsNull()) {
            state.SkipWithError("the cut failed");
            break;
        }
        benchmark::DoNotOptimize(result.TShape().get());
    }
}
BENCHMARK(BM_plate_direct_occt)->Name("BM_plate_direct_occt/filleted_plate/holes:20")->Unit(benchmark::kMillisecond);

// The Hole's diameter changes between 4 and 4.5 mm before each rebuild, which builds the Hole
// alone on the kept fillet result. With `described`, the result's topology is read after each
// rebuild as well, which the rebuild leaves to its first reader (the program's worker reads it
// between requests).
void plate_hole_diameter_edit(benchmark::State& state, bool described) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc = plate_part(*kernel);
    RebuildState rebuild = new_rebuild_state();
    if (!rebuilt_cleanly(state, rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild))) return;
    std::uint64_t executed = 0;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        FeatureNode& node = doc.features.back();
        std::get<Hole>(node.def).kind = hole_kind::Through{.diameter = wide ? 4.5 : 4.0};
        doc.features_to_rebuild.insert(node.id);
        const RebuildReport report = rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild);
        if (!rebuilt_cleanly(state, report)) break;
        executed = report.executed;
        if (described) benchmark::DoNotOptimize(rebuild.outcomes.at(node.id).topology.get());
    }
    state.counters["executed"] = static_cast<double>(executed);
    for (ShapeHandle shape : referenced_shapes(rebuild)) kernel->release_shape(shape);
}

void BM_plate_hole_diameter_edit(benchmark::State& state) { plate_hole_diameter_edit(state, false); }
BENCHMARK(BM_plate_hole_diameter_edit)
    ->Name("BM_plate_hole_diameter_edit/filleted_plate/holes:20")
    ->Unit(benchmark::kMillisecond);

void BM_plate_hole_diameter_edit_described(benchmark::State& state) { plate_hole_diameter_edit(state, true); }
BENCHMARK(BM_plate_hole_diameter_edit_described)
    ->Name("BM_plate_hole_diameter_edit_described/filleted_plate/holes:20")
    ->Unit(benchmark::kMillisecond);

// The Hole's kernel calls on the kept fillet result: one bore extrusion per point and one cut
// against all of them, the tools released after it.
void BM_plate_hole_kernel_calls(benchmark::State& state) {
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc = plate_part(*kernel);
    RebuildState rebuild = new_rebuild_state();
    if (!rebuilt_cleanly(state, rebuild_part_sequential(doc, *kernel, feature_evaluator(), rebuild))) return;
    const ShapeHandle filleted = *rebuild.outcomes.at(doc.features[1].id).body;
    const Plane top{{0, 0, kThickness}, {1, 0, 0}, {0, 1, 0}};
    const double depth = *through_all_depth(*kernel, filleted, top.origin);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        std::vector<ShapeHandle> tools;
        for (const Vec2& c : hole_centres()) {
            const Profile profile = circle_profile(top, c, wide ? 2.25 : 2.0);
            tools.push_back(*kernel->extrude(profile, ExtrudeParams{.distance = depth, .symmetric = true}));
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
BENCHMARK(BM_plate_hole_kernel_calls)
    ->Name("BM_plate_hole_kernel_calls/filleted_plate/holes:20")
    ->Unit(benchmark::kMillisecond);

// The rebuilt plate, held by its own kernel, for the projection and exchange benchmarks.
struct RebuiltPlate {
    std::shared_ptr<OcctKernel> kernel = std::make_shared<OcctKernel>();
    ShapeHandle body;
    TopoDS_Shape shape;
};

std::optional<RebuiltPlate> rebuilt_plate(benchmark::State& state) {
    RebuiltPlate plate;
    Document doc = plate_part(*plate.kernel);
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

std::filesystem::path step_target(const char* name) {
    return std::filesystem::temp_directory_path() / ("plate-bench-" + std::to_string(::getpid()) + "-" + name);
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
    std::error_code ec;
    state.counters["kB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e3;
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_plate_step_write)->Name("BM_plate_step_write/filleted_plate/holes:20")->Unit(benchmark::kMillisecond);

void BM_plate_step_write_occt(benchmark::State& state) {
    auto plate = rebuilt_plate(state);
    if (!plate) return;
    const auto path = step_target("occt.step");
    for (auto _ : state) {
        STEPControl_Writer writer;
        if (writer.Transfer(plate->shape, STEPControl_AsIs, Standard_True) != IFSelect_RetDone ||
            writer.Write(path.string().c_str()) != IFSelect_RetDone) {
            state.SkipWithError("the library's STEP write failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_plate_step_write_occt)
    ->Name("BM_plate_step_write_occt/filleted_plate/holes:20")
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

}  // namespace
}  // namespace cad
