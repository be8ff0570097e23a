#pragma once
// Shorter tools for a cut of straight through bores. A bore that runs through all reaches far past
// the body on both sides, and the Boolean spends most of its work on what lies outside: it
// intersects the bore's seam with the faces it crosses, splits the tool into the parts above,
// inside and below the body and sorts every piece into or out of it. Where a bore crosses the body
// through two parallel planar faces and nothing else, the material it removes is exactly its part
// between those planes, and cutting with that part alone (the plug) leaves the same body with the
// same faces, edges and numbering at about two thirds of the work: the plug's ends lie in the
// body's faces, so its rims are taken as the body's new edges and its side face as the bore's.
//
// The plug is built on the bore's own cylinder, with its rims, seam and boundary order as the
// Boolean leaves them on the long bore, so that the result is the one the long bores give down to
// the parametrisation of every curve and surface. Anything not sure gives the plugs up.

#include <TopoDS_Shape.hxx>

#include <optional>
#include <vector>

namespace cad {

// The plugs of `tools`, in their order, when `body` is one solid and every tool is a straight
// through bore of it: a prism of a disc swept against its normal (one full cylindrical side face
// and two planar end faces), reaching past the body on both sides, whose box meets no other
// tool's and, of the body, only faces and edges that stay out of the bore (circles and cylinders
// about its axis, wider than it: a counterbore's) and planes across its axis, exactly two of which
// hold the point where the axis crosses them, facing away from each other. None otherwise, and
// where the library fails to read a shape.
std::optional<std::vector<TopoDS_Shape>> through_bore_plugs(const TopoDS_Shape& body,
                                                            const std::vector<const TopoDS_Shape*>& tools);

}  // namespace cad
