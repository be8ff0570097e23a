// Many tools that meet one another, united before they meet the body: two by two in a balanced
// tree, the pairs of one level side by side. Each union's faces that lie on one surface are merged
// where they lie wholly outside the body, so that the next level meets the outline of a through
// cut's coplanar ends rather than every piece of them; a face that may reach the body keeps its
// edges and vertices, so the body's cut gets the pieces, surfaces and edges one tool at a time
// gives. The tools are the caller's own, made for this operation and read by nothing else, so the
// unions work on copies of them outside the process-wide lock, which is taken only to read them
// from the store, and their union, held nowhere else, cuts a twin of the body outside it too
// (booleans.h): another document's kernel work goes on beside the whole operation. The helper threads touch only their
// own pair's shapes, read in the library's non-destructive mode because tools made as moved copies of one seed share
// topology. Tools that are right prisms of one direction, their ends outside the body, are united
// in their ends' plane instead, and a body that is such a prism too is cut there (united_prisms.h).

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

#include <atomic>
#include <new>
#include <optional>
#include <vector>

#include "cad_core/parallel.h"
#include "geometry/occt/booleans.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/united_prisms.h"

namespace cad {

namespace {

constexpr const char* kLabel = "boolean union";

// Faces closer to the body's box than this may bound the cut.
constexpr double kBodyGap = 1e-4;

// The edges and vertices of every face of `shape` whose box meets `body`: merging across them
// could change a face, edge or surface the body's cut keeps.
TopTools_MapOfShape near_body_elements(const TopoDS_Shape& shape, const Bnd_Box& body) {
    TopTools_MapOfShape kept;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        Bnd_Box box;
        BRepBndLib::Add(faces.Current(), box, Standard_False);
        if (box.IsOut(body)) continue;
        for (TopExp_Explorer edges(faces.Current(), TopAbs_EDGE); edges.More(); edges.Next()) kept.Add(edges.Current());
        for (TopExp_Explorer vertices(faces.Current(), TopAbs_VERTEX); vertices.More(); vertices.Next())
            kept.Add(vertices.Current());
    }
    return kept;
}

// The union of two tools with its same-surface faces outside `body` merged; none when the library
// fails or the job is stopped.
std::optional<TopoDS_Shape> united_pair(const TopoDS_Shape& a, const TopoDS_Shape& b, const Bnd_Box& body) {
    const std::optional<TopoDS_Shape> fused = fused_pair(a, b);
    if (!fused) return std::nullopt;
    ShapeUpgrade_UnifySameDomain unify(*fused, Standard_True, Standard_True, Standard_False);
    unify.KeepShapes(near_body_elements(*fused, body));
    unify.Build();
    TopoDS_Shape merged = unify.Shape();
    if (merged.IsNull()) return std::nullopt;
    return merged;
}

// Ends united in runs of this many before a prism body's cut meets them all at once: uniting
// further would make faces of thousands of edges, each vertex of the other half of the union
// tested against every edge of them.
constexpr std::size_t kCutRun = 64;

// The operation with tools that are prisms of one direction and two heights, their union made
// in their ends' plane; none where that way fails before the body is met, which leaves it to the
// solids' unions.
std::optional<KernelResult<ShapeHandle>> prism_cut(OcctKernel& kernel, ShapeHandle body, const PrismTools& prisms,
                                                   const std::optional<PrismBody>& target, BooleanOp op) {
    const KernelResult<ShapeHandle> stopped_job = std::unexpected(KernelError::stopped());
    std::optional<TopoDS_Shape> tool;
    try {
        OCC_CATCH_SIGNALS
        bool stopped = false;
        std::optional<std::vector<TopoDS_Shape>> ends =
            united_ends(prisms.ends, target ? kCutRun : prisms.ends.size(), stopped);
        if (stopped) return stopped_job;
        if (!ends) return std::nullopt;
        report_job_fraction(0.9);
        if (target) {
            if (auto cut = swept_cut(*target, prisms, *ends)) {
                // The sweep of the end the library cut in its plane: its faces meet only where
                // that cut found them to meet, as a solids' Boolean's do, so the result check
                // reads it as one (looking again for crossings would cost many times the cut).
                PoisonGuard occt(OcctKernelAccess::impl(kernel).occt_lock);
                return KernelResult<ShapeHandle>(
                    OcctKernelAccess::insert_boolean_result(kernel, std::move(*cut), nullptr));
            }
            if (job_cancelled()) return stopped_job;
            const std::size_t runs = ends->size();
            ends = united_ends(std::move(*ends), runs, stopped);
            if (stopped) return stopped_job;
            if (!ends) return std::nullopt;
        }
        tool = swept_union(prisms, ends->front());
    } catch (const Standard_Failure&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!tool) return std::nullopt;
    return boolean_with_own_tool(kernel, body, *tool, op);
}

}  // namespace

KernelResult<ShapeHandle> OcctKernel::boolean_with_united_tools(ShapeHandle body, const std::vector<ShapeHandle>& tools,
                                                                BooleanOp op) {
    if (tools.empty()) return std::unexpected(KernelError::invalid_input("a boolean needs at least one tool"));
    if (op == BooleanOp::Intersect) return std::unexpected(KernelError::invalid_input("united tools cut or unite"));
    if (tools.size() == 1) return boolean(body, tools.front(), op);
    if (job_cancelled()) return std::unexpected(KernelError::stopped());

    std::vector<TopoDS_Shape> level;
    Bnd_Box reach;
    std::optional<PrismTools> prisms;
    std::optional<PrismBody> prism_target;
    {
        PoisonGuard occt(impl_->occt_lock);
        StoreView store(*impl_);
        auto target = store.get(body);
        if (!target) return std::unexpected(target.error());
        BRepBndLib::Add(**target, reach, Standard_False);
        reach.Enlarge(kBodyGap);
        level.reserve(tools.size());
        for (ShapeHandle handle : tools) {
            auto tool = store.get(handle);
            if (!tool) return std::unexpected(tool.error());
            level.push_back(**tool);
        }
        try {
            OCC_CATCH_SIGNALS
            prisms = prism_tools(level, reach);
            if (prisms && op == BooleanOp::Cut) prism_target = prism_body(**target, prisms->direction);
        } catch (const Standard_Failure&) {
            prisms.reset();
            prism_target.reset();
        }
    }
    if (prisms) {
        if (auto cut = prism_cut(*this, body, *prisms, prism_target, op)) return std::move(*cut);
    }
    try {
        OCC_CATCH_SIGNALS
        for (const TopoDS_Shape& tool : level) store_plane_curves(tool);
        // The unions take most of the time: they fill the first nine tenths of the progress.
        const std::size_t unions = level.size() - 1;
        std::size_t done = 0;
        while (level.size() > 1) {
            const std::size_t pairs = level.size() / 2;
            std::vector<std::optional<TopoDS_Shape>> next(pairs);
            std::atomic<bool> failed{false};
            parallel_items(pairs, [&](std::size_t k) {
                if (failed.load()) return;
                try {
                    OCC_CATCH_SIGNALS
                    next[k] = united_pair(level[2 * k], level[2 * k + 1], reach);
                } catch (const Standard_Failure&) {
                } catch (const std::bad_alloc&) {}
                if (!next[k]) failed.store(true);
            });
            if (job_cancelled()) return std::unexpected(KernelError::stopped());
            if (failed.load()) return std::unexpected(KernelError::step_failed(kLabel));
            std::vector<TopoDS_Shape> shapes;
            shapes.reserve(pairs + 1);
            for (auto& shape : next) shapes.push_back(std::move(*shape));
            for (const TopoDS_Shape& shape : shapes) store_plane_curves(shape);
            if (level.size() % 2 == 1) shapes.push_back(std::move(level.back()));
            done += pairs;
            report_job_fraction(0.9 * static_cast<double>(done) / static_cast<double>(unions));
            level = std::move(shapes);
        }
    } catch (const Standard_Failure&) {
        return std::unexpected(KernelError::step_failed(kLabel));
    }
    return boolean_with_own_tool(*this, body, level.front(), op);
}

}  // namespace cad
