/*
 * Recognises solids that are right prisms along one direction and does their Booleans on plane end
 * faces, which are then swept back into solids. prism_tools and prism_body reduce solids to lower
 * end faces and two heights. united_ends fuses such faces pair by pair on several threads, and
 * swept_union or swept_cut turns the result into solids. An empty optional tells the caller that
 * this way did not work out, so it can turn to the solids themselves. Curves are stored on edges
 * between the parallel rounds, never inside them, because pairs may share edges.
 */
#include "geometry/occt/united_prisms.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include <atomic>
#include <cmath>
#include <new>

#include "cad_core/parallel.h"
#include "geometry/occt/job_progress.h"
#include "geometry/occt/signals.h"

namespace cad {

namespace {

// Directions closer than this (in the cosine of their angle) count as one, or as square.
constexpr double kAlignment = 1e-9;

// Heights closer than this lie in one plane.
constexpr double kSameHeight = 1e-7;

// How far the tools must reach past each end of the body for the cut to be made in its end.
constexpr double kPastBody = 1e-4;

// Opposite directions count as one line. The cosine is flat near 1, so 1e-9 admits an angle of
// about 4.5e-5 radians here, while the squareness test in prism_faces admits only about 1e-9 with
// the same constant.
bool same_line(const gp_Dir& a, const gp_Dir& b) { return std::abs(std::abs(a.Dot(b)) - 1) < kAlignment; }

// A signed distance from the origin along a unit direction. Heights can be compared only when
// taken along the same direction with the same sign, which is why the tools and the body are all
// measured along the first tool's direction.
double height(const gp_Pnt& point, const gp_Dir& direction) { return gp_Vec(point.XYZ()).Dot(gp_Vec(direction)); }

// The outward normal of a plane face.
gp_Dir plane_normal(const TopoDS_Face& face, const BRepAdaptor_Surface& surface) {
    // The surface's axis ignores how the face uses the surface, so the face's orientation has to
    // be applied to it.
    const gp_Dir normal = surface.Plane().Axis().Direction();
    return face.Orientation() == TopAbs_REVERSED ? normal.Reversed() : normal;
}

// The explorer visits an edge once for each face that uses it, so an edge shared by two end faces
// counts twice.
std::size_t edge_count(const TopoDS_Shape& shape) {
    std::size_t count = 0;
    for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) ++count;
    return count;
}

// A shape's faces as a right prism along `direction`: its faces across it at its two heights (the
// lower ends and the upper ones) and one ruled side face for each edge of either end.
struct PrismFaces {
    double low = 0;
    double high = 0;
    std::vector<TopoDS_Face> low_ends;
    std::vector<TopoDS_Face> high_ends;
};

std::optional<PrismFaces> prism_faces(const TopoDS_Shape& shape, const gp_Dir& direction) {
    // A sheet or a loose face has no inside to sweep, so it is refused before its faces are looked
    // at.
    if (!TopExp_Explorer(shape, TopAbs_SOLID).More()) return std::nullopt;
    // The two heights in the order the explorer meets them; which one is the lower is settled
    // after the loop.
    std::optional<double> first, second;
    std::vector<TopoDS_Face> at_first, at_second;
    std::size_t sides = 0;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        const BRepAdaptor_Surface surface(face, Standard_False);
        switch (surface.GetType()) {
            case GeomAbs_Plane: {
                const gp_Dir normal = surface.Plane().Axis().Direction();
                if (std::abs(normal.Dot(direction)) < kAlignment) {
                    ++sides;
                    break;
                }
                if (!same_line(normal, direction)) return std::nullopt;
                const double h = height(surface.Plane().Location(), direction);
                // End faces gather at no more than two heights. With faces at 0, 5 and 0 the third
                // joins the first group; another at 7 would fit neither and the shape is refused,
                // as a stepped solid must be.
                if (!first || std::abs(h - *first) < kSameHeight) {
                    first = h;
                    at_first.push_back(face);
                } else if (!second || std::abs(h - *second) < kSameHeight) {
                    second = h;
                    at_second.push_back(face);
                } else {
                    return std::nullopt;
                }
                break;
            }
            case GeomAbs_Cylinder:
                if (!same_line(surface.Cylinder().Axis().Direction(), direction)) return std::nullopt;
                ++sides;
                break;
            case GeomAbs_SurfaceOfExtrusion:
                if (!same_line(surface.Direction(), direction)) return std::nullopt;
                ++sides;
                break;
            default: return std::nullopt;
        }
    }
    // A prism has the same faces at both ends, so a missing second height or unequal numbers of
    // ends rule it out.
    if (!first || !second || at_first.size() != at_second.size()) return std::nullopt;
    PrismFaces out;
    const bool first_low = *first < *second;
    out.low = first_low ? *first : *second;
    out.high = first_low ? *second : *first;
    out.low_ends = first_low ? std::move(at_first) : std::move(at_second);
    out.high_ends = first_low ? std::move(at_second) : std::move(at_first);
    // One side face for each edge: a side face split along the sweep would not come back.
    std::size_t low_edges = 0, high_edges = 0;
    for (const TopoDS_Face& end : out.low_ends) {
        // A lower end must face against the direction, with its material above it; otherwise
        // sweeping it upwards would fill space the solid leaves empty.
        if (plane_normal(end, BRepAdaptor_Surface(end, Standard_False)).Dot(direction) > 0) return std::nullopt;
        low_edges += edge_count(end);
    }
    for (const TopoDS_Face& end : out.high_ends) high_edges += edge_count(end);
    // A box passes with 4 edges at each end and 4 sides, a cylinder with 1 and 1. A box with one
    // side split by an edge across the sweep has 5 sides against 4 edges and is refused.
    if (low_edges != sides || high_edges != sides) return std::nullopt;
    return out;
}

// Compares bounding boxes, not the faces themselves, so an end may be refused though it only comes
// near, but one that touches the reach is not let through.
bool ends_outside(const std::vector<TopoDS_Face>& ends, const Bnd_Box& reach) {
    for (const TopoDS_Face& end : ends) {
        Bnd_Box box;
        BRepBndLib::Add(end, box, Standard_False);
        if (!box.IsOut(reach)) return false;
    }
    return true;
}

// The faces of `shape`, each facing along `direction`, swept by `length` along it: one compound.
std::optional<TopoDS_Shape> swept(const TopoDS_Shape& shape, const gp_Dir& direction, double length) {
    TopoDS_Compound faces;
    BRep_Builder builder;
    builder.MakeCompound(faces);
    bool any = false;
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        const TopoDS_Face& face = TopoDS::Face(explorer.Current());
        const BRepAdaptor_Surface surface(face, Standard_False);
        if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
        const bool along = plane_normal(face, surface).Dot(direction) > 0;
        // Lower ends face outwards, that is, against the sweep. They are turned round first so
        // that all faces enter the prism with one orientation.
        builder.Add(faces, along ? face : TopoDS::Face(face.Reversed()));
        any = true;
    }
    // A cut that left no face ends here, so swept_cut gives none rather than an empty compound.
    if (!any) return std::nullopt;
    // The faces are not copied, and the last flag asks for plain surfaces: a swept line gives a
    // plane and a swept circle a cylinder.
    BRepPrimAPI_MakePrism prism(faces, gp_Vec(direction) * length, Standard_False, Standard_True);
    if (!prism.IsDone()) return std::nullopt;
    TopoDS_Compound solids;
    builder.MakeCompound(solids);
    for (TopExp_Explorer explorer(prism.Shape(), TopAbs_SOLID); explorer.More(); explorer.Next())
        builder.Add(solids, explorer.Current());
    store_plane_curves(solids);
    return TopoDS_Shape(solids);
}

// The union of two sets of faces in one plane, merged into whole faces; none when the library
// fails or the job is stopped.
std::optional<TopoDS_Shape> united_pair(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    const std::optional<TopoDS_Shape> fused = fused_pair(a, b);
    if (!fused) return std::nullopt;
    // Faces are merged, edges are not. The sweep makes one side face for each edge, so joining
    // edges here would change the side faces of the result.
    ShapeUpgrade_UnifySameDomain unify(*fused, Standard_False, Standard_True, Standard_False);
    unify.Build();
    TopoDS_Shape merged = unify.Shape();
    if (merged.IsNull()) return std::nullopt;
    return merged;
}

}  // namespace

void store_plane_curves(const TopoDS_Shape& shape) {
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        if (BRepAdaptor_Surface(face, Standard_False).GetType() != GeomAbs_Plane) continue;
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
            BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edges.Current()), face);
    }
}

std::optional<PrismTools> prism_tools(const std::vector<TopoDS_Shape>& tools, const Bnd_Box& reach) {
    if (tools.empty()) return std::nullopt;
    // The direction is that of an end of the first tool: an end that lies outside the body.
    std::optional<PrismFaces> first;
    gp_Dir direction;
    // Each plane face of the first tool is tried as an end. A box is a prism along three
    // directions; the reach test selects one whose ends clear the body, and a failed test resets
    // the result so that the search goes on.
    for (TopExp_Explorer faces(tools.front(), TopAbs_FACE); faces.More() && !first; faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        const BRepAdaptor_Surface surface(face, Standard_False);
        if (surface.GetType() != GeomAbs_Plane) continue;
        direction = surface.Plane().Axis().Direction();
        first = prism_faces(tools.front(), direction);
        if (first && (!ends_outside(first->low_ends, reach) || !ends_outside(first->high_ends, reach))) first.reset();
    }
    if (!first) return std::nullopt;
    PrismTools out{direction, first->low, first->high, {}};
    out.ends.reserve(tools.size());
    for (const TopoDS_Shape& tool : tools) {
        auto faces = prism_faces(tool, direction);
        // Every tool is held against the first one's heights rather than its neighbour's, so small
        // differences cannot add up along the list.
        if (!faces || std::abs(faces->low - out.low) > kSameHeight || std::abs(faces->high - out.high) > kSameHeight ||
            !ends_outside(faces->low_ends, reach) || !ends_outside(faces->high_ends, reach))
            return std::nullopt;
        // The lower ends are enough, since the sweep makes the rest again. A tool with several
        // lower ends adds several entries, so there may be more ends than tools.
        for (TopoDS_Face& end : faces->low_ends) out.ends.push_back(std::move(end));
    }
    return out;
}

std::optional<PrismBody> prism_body(const TopoDS_Shape& body, const gp_Dir& direction) {
    auto faces = prism_faces(body, direction);
    if (!faces) return std::nullopt;
    PrismBody out{{}, faces->low, faces->high};
    for (const TopoDS_Face& end : faces->low_ends) {
        // The copy has faces and edges of its own but shares the geometry beneath them.
        BRepBuilderAPI_Copy copy(end, Standard_False);
        if (!copy.IsDone()) return std::nullopt;
        out.ends.push_back(copy.Shape());
    }
    return out;
}

std::optional<std::vector<TopoDS_Shape>> united_ends(std::vector<TopoDS_Shape> level, std::size_t run, bool& stopped) {
    stopped = false;
    if (level.empty()) return std::nullopt;
    for (const TopoDS_Shape& end : level) store_plane_curves(end);
    // Each round doubles the run. Five ends with a run of 4 become 3 shapes, then 2, and the loop
    // stops; a run of 5 takes one more round and leaves 1. A run that is no power of two is thus
    // rounded up to the next one.
    for (std::size_t united = 1; level.size() > 1 && united < run; united *= 2) {
        const std::size_t pairs = level.size() / 2;
        std::vector<std::optional<TopoDS_Shape>> next(pairs);
        std::atomic<bool> failed{false};
        // Item k reads its own two shapes and writes only next[k], so the results need no lock. A
        // failure makes items not yet begun return at once.
        parallel_items(pairs, [&](std::size_t k) {
            if (failed.load()) return;
            try {
                // Exceptions are caught inside the item; the slot then stays empty, which the
                // check below turns into a failure.
                OCC_CATCH_SIGNALS
                next[k] = united_pair(level[2 * k], level[2 * k + 1]);
            } catch (const Standard_Failure&) {
            } catch (const std::bad_alloc&) {}
            if (!next[k]) failed.store(true);
        });
        // Asked before the failure flag, because a stopped fuse also leaves its slot empty and
        // would otherwise pass for a failure.
        if (job_cancelled()) {
            stopped = true;
            return std::nullopt;
        }
        if (failed.load()) return std::nullopt;
        std::vector<TopoDS_Shape> shapes;
        shapes.reserve(pairs + 1);
        for (auto& shape : next) shapes.push_back(std::move(*shape));
        for (const TopoDS_Shape& shape : shapes) store_plane_curves(shape);
        // An odd last shape moves up unchanged. Its curves were stored in an earlier pass, so it
        // joins after the storing loop.
        if (level.size() % 2 == 1) shapes.push_back(std::move(level.back()));
        level = std::move(shapes);
    }
    return level;
}

std::optional<TopoDS_Shape> swept_union(const PrismTools& tools, const TopoDS_Shape& ends) {
    return swept(ends, tools.direction, tools.high - tools.low);
}

std::optional<TopoDS_Shape> swept_cut(const PrismBody& body, const PrismTools& tools,
                                      const std::vector<TopoDS_Shape>& ends) {
    // For a body from 0 to 10 the tools must start at -0.0001 or lower and end at 10.0001 or
    // higher. Only then is the cross-section of the cut the same at every height of the body.
    if (tools.low > body.low - kPastBody || tools.high < body.high + kPastBody) return std::nullopt;
    gp_Trsf lift;
    // Brings the tools' ends into the plane of the body's: with tools from -5 and a body from 0
    // they move by 5 along the direction.
    lift.SetTranslation(gp_Vec(tools.direction) * (body.low - tools.low));
    BRepAlgoAPI_Cut cut;
    TopTools_ListOfShape arguments, cutters;
    for (const TopoDS_Shape& end : body.ends) arguments.Append(end);
    for (const TopoDS_Shape& end : ends) cutters.Append(end.Moved(TopLoc_Location(lift)));
    cut.SetArguments(arguments);
    cut.SetTools(cutters);
    cut.SetNonDestructive(Standard_True);
    JobRange job;
    cut.Build(job.range());
    // A stop and a failure look the same from here; the caller has to ask for the stop itself.
    if (job.stopped() || !cut.IsDone()) return std::nullopt;
    return swept(cut.Shape(), tools.direction, body.high - body.low);
}

std::optional<TopoDS_Shape> fused_pair(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Fuse fuse;
    TopTools_ListOfShape arguments, tools;
    arguments.Append(a);
    tools.Append(b);
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    // Pairs fused at the same time may share edges, so the Boolean must not write to its
    // arguments.
    fuse.SetNonDestructive(Standard_True);
    JobRange job(0.0, 1.0, false);
    fuse.Build(job.range());
    if (job.stopped() || !fuse.IsDone()) return std::nullopt;
    return fuse.Shape();
}

}  // namespace cad
