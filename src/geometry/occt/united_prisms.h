#pragma once
// Many straight cuts through a body united and cut in their cross-section. A right prism (faces
// across one direction at two heights, every other face ruled along it, one side face for each
// edge of an end) is its end swept between the two heights, so the union of prisms that share
// their direction and their two heights is the sweep of the union of their ends, and where the
// body is such a prism too and lies between the tools' heights, the body less that union is the
// sweep of its end less the union's. Faces in a plane meet along curves rather than surfaces:
// the library unites and cuts them at a fraction of what the solids cost, and the faces it
// leaves, swept, are those the solids' Booleans give (each remaining piece of an edge sweeps
// into the face the solids leave on its surface).
//
// The unions merge their pieces into whole faces without merging edges, so the vertices every
// end had (a circle's seam among them) stay where the solids' Booleans keep them too.

#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>

#include <optional>
#include <vector>

namespace cad {

// Stores on every edge of a plane face of `shape` its curve in the plane's parameters, where it
// has none. The library projects a missing one again at each request, and in the non-destructive
// mode a Boolean never stores what it projected: the ends of many united cuts, a few large faces
// of hundreds of edges, were projected over and over. Edges may be shared between shapes (moved
// copies of one seed): one thread at a time.
void store_plane_curves(const TopoDS_Shape& shape);

// The two shapes fused, the arguments left untouched; none when the library fails or the job is
// stopped. What the caller merges of the result is its own.
std::optional<TopoDS_Shape> fused_pair(const TopoDS_Shape& a, const TopoDS_Shape& b);

// Tools that are right prisms along one direction between the same two heights, every end face
// outside `reach`: the direction, the heights along it and the lower end faces, one list a tool.
struct PrismTools {
    gp_Dir direction;
    double low = 0;
    double high = 0;
    std::vector<TopoDS_Shape> ends;
};

// The tools as prisms, or none when any is not one of them. Reads the shapes only.
std::optional<PrismTools> prism_tools(const std::vector<TopoDS_Shape>& tools, const Bnd_Box& reach);

// A body that is a right prism along the tools' direction: its lower end faces, copied so that
// they may be used outside the lock, and its heights; none otherwise. Reads the body only.
struct PrismBody {
    std::vector<TopoDS_Shape> ends;
    double low = 0;
    double high = 0;
};
std::optional<PrismBody> prism_body(const TopoDS_Shape& body, const gp_Dir& direction);

// The ends united in runs of `run` consecutive ones (the pairs of a balanced tree, side by side),
// each run merged into whole faces: one shape a run, or one for all when `run` is at least their
// number. None when the library fails or the job is stopped (`stopped` then says which). The
// ends' edges get their curves in the plane stored.
std::optional<std::vector<TopoDS_Shape>> united_ends(std::vector<TopoDS_Shape> ends, std::size_t run, bool& stopped);

// The tools' union: their ends united as one shape, swept from the low height to the high one.
std::optional<TopoDS_Shape> swept_union(const PrismTools& tools, const TopoDS_Shape& ends);

// The body less the tools' union, swept from the body's end less the united ends (in runs that may
// overlap: a run meets the next few, and far smaller faces than the whole union's meet in one
// Boolean than in uniting them all); none where the tools do not reach past both of the body's
// ends, nothing remains or the library fails.
std::optional<TopoDS_Shape> swept_cut(const PrismBody& body, const PrismTools& tools,
                                      const std::vector<TopoDS_Shape>& ends);

}  // namespace cad
