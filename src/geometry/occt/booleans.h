#pragma once
// The staged test that refuses a cut whose tool swallows the whole body (a box comparison, then
// nine samples per body edge, then the nodes of a coarse mesh of a body copy, each stage
// classified against the tool), and the face matching of a Boolean's history. Exposed for the
// benchmarks and tests.

#include <BRepTools_History.hxx>
#include <Bnd_Box.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/kernel.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/topology.h"

namespace cad {

// The twin a Boolean took of the stored body `handle` in its place (a copy read back in one piece,
// the same faces in the same order), or null. Under the store lock.
const TopoDS_Shape* boolean_twin_shape(const OcctKernel::Impl& impl, ShapeHandle handle);

// true when the tool encloses the body; errors: "boolean cut: " and the classification text,
// or the "transform" failure of the body copy.
KernelResult<bool> cut_tool_encloses_body(const TopoDS_Shape& body, const TopoDS_Shape& tool);

// The key of `faces` a face of a Boolean's history stands for: the first whose centroid lies
// within 1e-6 of the face's and whose area differs by less than max(|area|, 1) × 1e-6, 0-based.
// A linear scan that integrates every key; FaceMatcher gives the same answers.
std::optional<std::uint32_t> find_matching_face(const TopoDS_Face& face, const TopTools_IndexedMapOfShape& faces);

// The areas and centroids a description of a Boolean's operand gave its faces, in the order of
// `faces` (the operand's face map). A face of the result that is one of these (the same
// sub-shape, location and orientation) integrates to the very same numbers, so the result's
// matcher takes them instead: a cut changes a few faces of a body, and its history matching
// then integrates those alone.
struct KnownFaceFigures {
    TopTools_IndexedMapOfShape faces;
    std::vector<AreaCentroid> figures;
};

// find_matching_face over one map, each key integrated at most once and only when a look-up
// needs it: a face's centroid lies within its bounding box, so a key whose box (grown by the
// tolerance) holds no face's centroid is never integrated for it. A face that is itself a key
// (same sub-shape, same orientation) answers for itself unless a key before it matches, and of
// an earlier key whose box meets its own, one of the two is integrated only when the other's
// centroid lies in its box; so it answers for itself even where its own figures are not finite,
// which the linear scan matches with nothing. The map must outlive the matcher; one caller at a
// time (the kernel's lock).
class FaceMatcher {
public:
    // `known`, when given, answers for the keys it holds; it is read here only.
    explicit FaceMatcher(const TopTools_IndexedMapOfShape& faces, const KnownFaceFigures* known = nullptr);
    std::optional<std::uint32_t> find(const TopoDS_Face& face) const;
    // The keys' areas and centroids, in key order (those no look-up asked for integrated now).
    const std::vector<AreaCentroid>& fingerprints() const;

private:
    const AreaCentroid& figures(std::size_t key) const;
    const Bnd_Box& box(std::size_t key) const;  // void when the face has nothing to bound it by
    bool may_hold(std::size_t key, const Vec3& point) const;
    double extent(std::size_t key) const;  // the box's squared diagonal, 0 when void
    // Whether the earlier key `j` answers for the key `own`.
    bool earlier_matches(std::size_t own, std::size_t j) const;
    void index_known() const;

    const TopTools_IndexedMapOfShape& faces_;
    mutable std::vector<AreaCentroid> keys_;
    mutable std::vector<bool> integrated_;
    mutable std::vector<Bnd_Box> boxes_;
    mutable std::vector<bool> boxed_;
    mutable bool complete_ = false;
    // Made on the first look-up of a key: the keys whose figures were known then, by centroid,
    // and the others in key order. A known key can only match a key of known figures whose
    // centroid is within the match distance of its own, so its look-up asks the grid and the
    // few others, not every earlier key.
    mutable bool indexed_ = false;
    mutable PointGrid known_;
    mutable std::vector<std::uint32_t> unknown_;
};

// The faces and edges of a Boolean's result with their look-ups, made once for the histories of
// both operands and kept for the result's first description. Its look-ups refer to its own maps,
// so it stays where it was made.
struct ResultIndex {
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    FaceMatcher face_matcher;
    EdgeLookup edge_lookup;
    explicit ResultIndex(const TopoDS_Shape& result, const KnownFaceFigures* known = nullptr);
    ResultIndex(const ResultIndex&) = delete;
    ResultIndex& operator=(const ResultIndex&) = delete;
    DescribedParts parts() const { return {faces, edges, face_matcher.fingerprints(), edge_lookup}; }
};

// Where the faces and edges of `operand` went in the indexed result according to `history`: for
// each sub-shape its Modified, then Generated shapes found in the result, or else itself when it
// is still there; each result index once. Empty maps when the history is null.
ShapeHistory operand_history(const TopoDS_Shape& operand, const ResultIndex& result,
                             const Handle(BRepTools_History) & history);

class OcctKernel;

// The cut or union of a stored body with a tool the caller made for this operation and holds
// nowhere else (the union of a pattern's tools), its result stored as boolean() stores it. The
// library works on a twin of the body, read back in one piece (the same sub-shapes in the same
// order), outside the process-wide lock, which is taken only to read the body and to store the
// result: another document's operations go on beside it. A tool that shares a vertex with the
// body, which the library must see as shared, is cut under the lock as boolean() cuts.
KernelResult<ShapeHandle> boolean_with_own_tool(OcctKernel& kernel, ShapeHandle body, const TopoDS_Shape& tool,
                                                BooleanOp op);

}  // namespace cad
