#pragma once
// One two-distance chamfer added to a chamfer builder, the first distance measured on a chosen
// face of the edge. Runs under the caller's OpenCASCADE lock.

#include <BRepFilletAPI_MakeChamfer.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>

namespace cad {

// 0: the edge borders no face of the shape, nothing added; 1: every face listed for the edge
// is the same face (a seam or free edge); 2: the edge lies between two different faces. With
// `prefer_other_face` the first distance goes on the second face instead of the first listed.
std::int32_t chamfer_edge_two_distances(BRepFilletAPI_MakeChamfer& builder, double first_distance,
                                        double second_distance, const TopoDS_Edge& edge, const TopoDS_Shape& shape,
                                        bool prefer_other_face);

}  // namespace cad
