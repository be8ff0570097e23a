// Booleans of two stored shapes with the history of each operand, and the typed intersection.

#include "geometry/occt/booleans.h"

#include <BOPTools_AlgoTools.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <sstream>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/measure.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/op_support.h"
#include "geometry/occt/through_bores.h"
#include "geometry/occt/topology.h"

namespace cad {

// A stored body read back in one piece, and the vertices of the body it stands for.
struct CompactTwin {
    TopoDS_Shape shape;
    TopTools_MapOfShape vertices;
};

std::string occt_failure_text(const Standard_Failure& failure) {
    const char* message = failure.GetMessageString();
    if (message && *message) return message;
    return failure.DynamicType()->Name();
}

namespace {

bool same_face(const AreaCentroid& f, const AreaCentroid& key) {
    return norm(f.centroid - key.centroid) < 1e-6 &&
           std::abs(f.area - key.area) < std::max(std::abs(f.area), 1.0) * 1e-6;
}

// Into `list`, cleared first (one buffer serves every element of an operand).
template <class Find>
const std::vector<std::uint32_t>& mapped_list(const TopoDS_Shape& x, TopAbs_ShapeEnum kind,
                                              const Handle(BRepTools_History) & history, const Find& find,
                                              std::vector<std::uint32_t>& list) {
    list.clear();
    if (history->IsRemoved(x)) return list;
    auto add = [&](const TopoDS_Shape& s) {
        if (s.ShapeType() != kind) return;
        if (auto index = find(s); index && std::find(list.begin(), list.end(), *index) == list.end()) {
            list.push_back(*index);
        }
    };
    auto walk = [&](const TopTools_ListOfShape& shapes) {
        TopTools_IndexedMapOfShape once;
        for (const TopoDS_Shape& s : shapes) once.Add(s);
        for (int i = 1; i <= once.Extent(); ++i) add(once(i));
    };
    walk(history->Modified(x));
    walk(history->Generated(x));
    if (list.empty()) add(x);
    return list;
}

TopTools_IndexedMapOfShape mapped(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map;
}

template <class FindFace, class FindEdge>
ShapeHistory history_through(const TopoDS_Shape& operand, const Handle(BRepTools_History) & history,
                             const FindFace& find_face, const FindEdge& find_edge) {
    ShapeHistory out;
    if (history.IsNull()) return out;
    TopTools_IndexedMapOfShape source_faces, source_edges;
    TopExp::MapShapes(operand, TopAbs_FACE, source_faces);
    TopExp::MapShapes(operand, TopAbs_EDGE, source_edges);
    // Most elements go to one image each.
    out.faces.reserve(static_cast<std::size_t>(source_faces.Extent()), static_cast<std::size_t>(source_faces.Extent()));
    out.edges.reserve(static_cast<std::size_t>(source_edges.Extent()), static_cast<std::size_t>(source_edges.Extent()));
    std::vector<std::uint32_t> list;
    for (int i = 1; i <= source_faces.Extent(); ++i) {
        out.faces.emplace(static_cast<std::uint32_t>(i - 1),
                          mapped_list(source_faces(i), TopAbs_FACE, history, find_face, list));
    }
    for (int i = 1; i <= source_edges.Extent(); ++i) {
        out.edges.emplace(static_cast<std::uint32_t>(i - 1),
                          mapped_list(source_edges(i), TopAbs_EDGE, history, find_edge, list));
    }
    return out;
}

std::vector<double> edge_samples(const TopoDS_Shape& body) {
    std::vector<double> points;
    for (TopExp_Explorer ex(body, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        if (BRep_Tool::Degenerated(edge)) continue;
        BRepAdaptor_Curve curve(edge);
        const double f = curve.FirstParameter();
        const double l = curve.LastParameter();
        for (int k = 0; k <= 8; ++k) {
            const gp_Pnt p = curve.Value(f + ((l - f) * k) * 0.125);
            points.insert(points.end(), {p.X(), p.Y(), p.Z()});
        }
    }
    return points;
}

KernelResult<bool> all_inside(const TopoDS_Shape& tool, const std::vector<double>& points) {
    auto count = count_points_inside_solid(tool, points, 1e-6);
    if (!count) return std::unexpected(KernelError::operation_failed("boolean cut: " + count.error()));
    return *count == points.size() / 3;
}

// A result without a single edge is empty (what edge_sampled_bounds calls absent), found
// without sampling any.
bool has_no_edge(const TopoDS_Shape& shape) { return !TopExp_Explorer(shape, TopAbs_EDGE).More(); }

struct BooleanRun {
    TopoDS_Shape result;
    ShapeHistory body;
    ShapeHistory tool;
    std::shared_ptr<const ResultIndex> index{};  // of the result, when the histories were matched
};

// The library's check for inverted solids changes nothing when no operand holds one; the
// caller says whether one does.
template <class Algo>
KernelResult<BooleanRun> run_algorithm(const TopoDS_Shape& body, const TopoDS_Shape& tool, const char* label,
                                       const KnownFaceFigures* known, bool check_inverted) {
    Algo algo;
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape tools;
    arguments.Append(body);
    tools.Append(tool);
    algo.SetArguments(arguments);
    algo.SetTools(tools);
    algo.SetCheckInverted(check_inverted);
    JobRange job;
    algo.Build(job.range());
    if (job.stopped()) return std::unexpected(KernelError::stopped());
    if (!algo.IsDone()) return std::unexpected(KernelError::step_failed(label));
    BooleanRun run;
    run.result = algo.Shape();
    if (has_no_edge(run.result)) return std::unexpected(KernelError::empty_result(label));
    Handle(BRepTools_History) history = algo.History();
    if (history.IsNull()) return run;
    auto index = std::make_shared<const ResultIndex>(run.result, known);
    run.body = operand_history(body, *index, history);
    run.tool = operand_history(tool, *index, history);
    run.index = std::move(index);
    return run;
}

bool has_inverted_solid(const TopoDS_Shape& shape) {
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
        if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(ex.Current()))) return true;
    }
    return false;
}

bool has_solid(const TopoDS_Shape& shape) {
    TopExp_Explorer ex(shape, TopAbs_SOLID);
    return ex.More();
}

}  // namespace

std::optional<std::uint32_t> find_matching_face(const TopoDS_Face& face, const TopTools_IndexedMapOfShape& faces) {
    const AreaCentroid f = face_area_and_centroid(face);
    for (int j = 1; j <= faces.Extent(); ++j) {
        if (same_face(f, face_area_and_centroid(TopoDS::Face(faces(j))))) return static_cast<std::uint32_t>(j - 1);
    }
    return std::nullopt;
}

ResultIndex::ResultIndex(const TopoDS_Shape& result, const KnownFaceFigures* known)
    : faces(mapped(result, TopAbs_FACE)),
      edges(mapped(result, TopAbs_EDGE)),
      face_matcher(faces, known),
      edge_lookup(edges) {}

FaceMatcher::FaceMatcher(const TopTools_IndexedMapOfShape& faces, const KnownFaceFigures* known)
    : faces_(faces),
      keys_(static_cast<std::size_t>(faces.Extent())),
      integrated_(keys_.size(), false),
      boxes_(keys_.size()),
      boxed_(keys_.size(), false) {
    if (!known) return;
    for (std::size_t key = 0; key < keys_.size(); ++key) {
        const TopoDS_Shape& face = faces_(static_cast<int>(key) + 1);
        const int at = known->faces.FindIndex(face);
        if (at < 1 || static_cast<std::size_t>(at) > known->figures.size() || !known->faces(at).IsEqual(face)) continue;
        keys_[key] = known->figures[static_cast<std::size_t>(at) - 1];
        integrated_[key] = true;
    }
}

const AreaCentroid& FaceMatcher::figures(std::size_t key) const {
    if (!integrated_[key]) {
        keys_[key] = face_area_and_centroid(TopoDS::Face(faces_(static_cast<int>(key) + 1)));
        integrated_[key] = true;
    }
    return keys_[key];
}

const Bnd_Box& FaceMatcher::box(std::size_t key) const {
    Bnd_Box& box = boxes_[key];
    if (box.IsVoid() && !boxed_[key]) {
        boxed_[key] = true;
        BRepBndLib::Add(faces_(static_cast<int>(key) + 1), box, Standard_False);
        // The match tolerance, and room for the integration's own error on a large face.
        if (!box.IsVoid()) box.Enlarge(1e-6 + 1e-6 * std::sqrt(box.SquareExtent()));
    }
    return box;
}

double FaceMatcher::extent(std::size_t key) const {
    const Bnd_Box& b = box(key);
    return b.IsVoid() ? 0.0 : b.SquareExtent();
}

bool FaceMatcher::may_hold(std::size_t key, const Vec3& point) const {
    const Bnd_Box& b = box(key);
    return b.IsVoid() || !b.IsOut(gp_Pnt(point[0], point[1], point[2]));
}

bool FaceMatcher::earlier_matches(std::size_t own, std::size_t j) const {
    // A match has the other's centroid in this key's box: of a key whose figures are known, that
    // is asked first, at the cost of this key's box alone.
    if (integrated_[j] && !may_hold(own, keys_[j].centroid)) return false;
    // Either centroid off the other's box rules the pair out, so the figures known already (or
    // else the smaller face's, most often the far cheaper) are asked first and the other face is
    // integrated only when they leave the match open: a cut's changed plate face, which every
    // hole's box meets, is integrated for none of them.
    const auto ruled_out_by_own_centroid = [&] {
        return !integrated_[j] && (integrated_[own] || extent(own) <= extent(j)) && !may_hold(j, figures(own).centroid);
    };
    const auto boxes_apart = [&] {
        const Bnd_Box& mine = box(own);
        const Bnd_Box& theirs = box(j);
        return !mine.IsVoid() && !theirs.IsVoid() && mine.IsOut(theirs);
    };
    // Every test must pass, so their order changes nothing but the work: with its own figures
    // known, the centroid test needs only the other's box, and comes first.
    if (integrated_[own]) {
        if (ruled_out_by_own_centroid() || boxes_apart()) return false;
    } else if (boxes_apart() || ruled_out_by_own_centroid()) {
        return false;
    }
    const AreaCentroid& other = figures(j);
    return may_hold(own, other.centroid) && same_face(figures(own), other);
}

void FaceMatcher::index_known() const {
    if (indexed_) return;
    indexed_ = true;
    for (std::size_t j = 0; j < keys_.size(); ++j) {
        if (integrated_[j]) {
            known_.add(keys_[j].centroid, static_cast<std::uint32_t>(j));
        } else {
            unknown_.push_back(static_cast<std::uint32_t>(j));
        }
    }
}

std::optional<std::uint32_t> FaceMatcher::find(const TopoDS_Face& face) const {
    // The integration walks the face's boundary in the face's orientation, so only a key met in
    // the same orientation is sure to give the same numbers to the last bit. Such a key answers
    // for itself unless a key before it matches, and a match has each centroid in the other's
    // box: the earlier keys whose boxes meet its own are integrated (most are small), and the
    // face itself only when one of their centroids lies in its box.
    const int key = faces_.FindIndex(face);
    if (key > 0 && faces_(key).Orientation() == face.Orientation()) {
        const auto own = static_cast<std::size_t>(key - 1);
        index_known();
        if (integrated_[own]) {
            // A key known when the index was made matches only near this centroid (a centroid
            // that is not finite matches nothing); the others are tried in key order below the
            // lowest match found there.
            const std::optional<std::uint32_t> near = known_.lowest(
                figures(own).centroid, [&](std::uint32_t j) { return j < own && earlier_matches(own, j); });
            const std::size_t limit = near ? *near : own;
            for (const std::uint32_t j : unknown_) {
                if (j >= limit) break;
                if (earlier_matches(own, j)) return j;
            }
            return static_cast<std::uint32_t>(limit);
        }
        for (std::size_t j = 0; j < own; ++j) {
            if (earlier_matches(own, j)) return static_cast<std::uint32_t>(j);
        }
        return static_cast<std::uint32_t>(own);
    }
    const AreaCentroid f = face_area_and_centroid(face);
    for (std::size_t j = 0; j < keys_.size(); ++j) {
        if (may_hold(j, f.centroid) && same_face(f, figures(j))) return static_cast<std::uint32_t>(j);
    }
    return std::nullopt;
}

const std::vector<AreaCentroid>& FaceMatcher::fingerprints() const {
    if (complete_) return keys_;
    if (std::none_of(integrated_.begin(), integrated_.end(), [](bool done) { return done; })) {
        keys_ = face_areas_and_centroids(faces_);
    } else {
        for (std::size_t j = 0; j < keys_.size(); ++j) figures(j);
    }
    integrated_.assign(keys_.size(), true);
    complete_ = true;
    return keys_;
}

ShapeHistory operand_history(const TopoDS_Shape& operand, const ResultIndex& result,
                             const Handle(BRepTools_History) & history) {
    return history_through(
        operand, history, [&](const TopoDS_Shape& s) { return result.face_matcher.find(TopoDS::Face(s)); },
        [&](const TopoDS_Shape& s) { return result.edge_lookup.find(TopoDS::Edge(s)); });
}

ShapeHistory operand_history_by_identity(const TopoDS_Shape& operand, const TopoDS_Shape& result,
                                         const Handle(BRepTools_History) & history) {
    if (history.IsNull()) return {};
    const TopTools_IndexedMapOfShape faces = mapped(result, TopAbs_FACE);
    const TopTools_IndexedMapOfShape edges = mapped(result, TopAbs_EDGE);
    const auto in = [](const TopTools_IndexedMapOfShape& map) {
        return [&map](const TopoDS_Shape& s) -> std::optional<std::uint32_t> {
            const int index = map.FindIndex(s);
            if (index < 1) return std::nullopt;
            return static_cast<std::uint32_t>(index - 1);
        };
    };
    return history_through(operand, history, in(faces), in(edges));
}

namespace {

// The staged test with the body's sampled box already taken: a cut of many tools asks it once
// per tool on the same body.
KernelResult<bool> tool_encloses_body(const TopoDS_Shape& body, const std::optional<SampledBox>& b,
                                      const TopoDS_Shape& tool) {
    const auto t = edge_sampled_bounds(tool);
    if (!t || !b) return false;
    for (int k = 0; k < 3; ++k) {
        if (!(t->min[k] < b->min[k] - 1e-6 && b->max[k] + 1e-6 < t->max[k])) return false;
    }
    auto edges_inside = all_inside(tool, edge_samples(body));
    if (!edges_inside || !*edges_inside) return edges_inside;

    auto copy = apply_transform(body, gp_Trsf());
    if (!copy) return std::unexpected(copy.error());
    const double d = std::clamp(0.005 * b->diagonal(), 0.001, 1.0);
    const double a = std::clamp(0.5 * std::sqrt(d), 0.1, 0.5);
    BRepMesh_IncrementalMesh mesher(*copy, d, Standard_False, a, Standard_False);
    // A mesh that could not be made proves nothing: the cut runs, and its own emptiness check
    // refuses a result without material.
    if (!mesher.IsDone()) return false;
    std::vector<double> nodes;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(*copy, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        TopLoc_Location location;
        Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(TopoDS::Face(faces(i)), location);
        if (triangulation.IsNull()) continue;
        const gp_Trsf placement = location.Transformation();
        for (int n = 1; n <= triangulation->NbNodes(); ++n) {
            const gp_Pnt p = triangulation->Node(n).Transformed(placement);
            nodes.insert(nodes.end(), {p.X(), p.Y(), p.Z()});
        }
    }
    if (nodes.empty()) return false;
    return all_inside(tool, nodes);
}

}  // namespace

KernelResult<bool> cut_tool_encloses_body(const TopoDS_Shape& body, const TopoDS_Shape& tool) {
    return tool_encloses_body(body, edge_sampled_bounds(body), tool);
}

namespace {

// The stored body's sampled box, made on the first cut that asks for it. Under the store lock.
std::optional<SampledBox> kept_sampled_bounds(OcctKernel::Impl& impl, ShapeHandle handle, const TopoDS_Shape& body) {
    return kept_fact(impl, handle, &OcctKernel::Impl::ShapeFacts::sampled_bounds,
                     [&] { return edge_sampled_bounds(body); });
}

// Whether the stored shape holds an inverted solid, found on the first Boolean that asks. Under
// the store lock.
bool kept_inverted(OcctKernel::Impl& impl, ShapeHandle handle, const TopoDS_Shape& shape) {
    return kept_fact(impl, handle, &OcctKernel::Impl::ShapeFacts::inverted_solid,
                     [&] { return has_inverted_solid(shape); });
}

// A body that a long history made lies in memory wherever each of the operations that made a
// part of it found room, among the blocks they freed, and the library's Booleans on it spend a
// tenth or more of their time waiting on memory. When such a body is cut again (an edit rebuilds
// the feature after it, a preview runs), its Booleans take a twin read back in one piece: the
// same sub-shapes in the same order, with the same numbers, so its face and edge indices, and the
// histories and descriptions taken from them, are the body's own. A tool that shares a vertex
// with the body keeps the body itself, since the library finds what they share by identity.
// Under the store lock.
constexpr int kTwinFaces = 200;        // below this, the twin costs about what it saves
constexpr std::size_t kTwinsKept = 4;  // each twin is a whole copy of its body

std::shared_ptr<const CompactTwin> make_twin(const TopoDS_Shape& body) {
    std::stringstream bytes;
    BinTools::Write(body, bytes, Standard_True, Standard_True, BinTools_FormatVersion_CURRENT);
    auto twin = std::make_shared<CompactTwin>();
    BinTools::Read(twin->shape, bytes);
    if (twin->shape.IsNull() || twin->shape.ShapeType() != body.ShapeType()) return nullptr;
    for (TopExp_Explorer ex(body, TopAbs_VERTEX); ex.More(); ex.Next()) twin->vertices.Add(ex.Current());
    return twin;
}

std::shared_ptr<const CompactTwin> boolean_twin(OcctKernel::Impl& impl, ShapeHandle handle, const TopoDS_Shape& body,
                                                std::span<const TopoDS_Shape* const> tools) {
    OcctKernel::Impl::ShapeFacts& facts = impl.facts[handle.raw()];
    if (++facts.boolean_uses >= 2 && !facts.twin && !facts.twin_tried) {
        facts.twin_tried = true;
        if (mapped(body, TopAbs_FACE).Extent() >= kTwinFaces) {
            try {
                OCC_CATCH_SIGNALS
                facts.twin = make_twin(body);
            } catch (const Standard_Failure&) {
                facts.twin = nullptr;  // the body itself, as before
            }
            if (facts.twin) {
                impl.twinned.push_back(handle.raw());
                if (impl.twinned.size() > kTwinsKept) {
                    const std::uint64_t oldest = impl.twinned.front();
                    impl.twinned.erase(impl.twinned.begin());
                    if (auto it = impl.facts.find(oldest); it != impl.facts.end()) {
                        it->second.twin.reset();
                        it->second.twin_tried = false;
                    }
                }
            }
        }
    }
    std::shared_ptr<const CompactTwin> twin = facts.twin;
    if (!twin) return nullptr;
    for (const TopoDS_Shape* tool : tools) {
        for (TopExp_Explorer ex(*tool, TopAbs_VERTEX); ex.More(); ex.Next()) {
            if (twin->vertices.Contains(ex.Current())) return nullptr;
        }
    }
    return twin;
}

}  // namespace

const TopoDS_Shape* boolean_twin_shape(const OcctKernel::Impl& impl, ShapeHandle handle) {
    const auto found = impl.facts.find(handle.raw());
    return found != impl.facts.end() && found->second.twin ? &found->second.twin->shape : nullptr;
}

namespace {

// The figures the stored body's description gave its faces, when that description was made
// already (a Hole or a cut through all reads it for its depth); none otherwise. Under the store
// lock.
std::optional<KnownFaceFigures> known_face_figures(const OcctKernel::Impl& impl, ShapeHandle handle,
                                                   const TopoDS_Shape& body) {
    const auto it = impl.descriptions.find(handle.raw());
    if (it == impl.descriptions.end() || !it->second.ready() || !it->second) return std::nullopt;
    const TopologyDescription& described = *it->second;
    KnownFaceFigures known;
    TopExp::MapShapes(body, TopAbs_FACE, known.faces);
    if (static_cast<std::size_t>(known.faces.Extent()) != described.faces.size()) return std::nullopt;
    known.figures.reserve(described.faces.size());
    for (const FaceInfo& face : described.faces) known.figures.push_back({face.centroid, face.area});
    return known;
}

// What a Boolean reads of its stored body beside the library's own work: the figures its
// description gave its faces, whether it holds an inverted solid, and for a cut its sampled box.
// Under the store lock, `body` being the stored body or a twin of it.
struct BodyFacts {
    std::optional<KnownFaceFigures> known;
    bool inverted = false;
    std::optional<SampledBox> box;
};

BodyFacts body_facts(OcctKernel::Impl& impl, ShapeHandle handle, const TopoDS_Shape& body, BooleanOp op) {
    BodyFacts facts;
    facts.known = known_face_figures(impl, handle, body);
    facts.inverted = kept_inverted(impl, handle, body);
    if (op == BooleanOp::Cut) facts.box = kept_sampled_bounds(impl, handle, body);
    return facts;
}

// The library's Boolean of the body and the tool with the histories of both; reads nothing of
// the store.
KernelResult<BooleanRun> run_boolean(const TopoDS_Shape& body, const TopoDS_Shape& tool, const BodyFacts& facts,
                                     bool tool_inverted, BooleanOp op, const char* label) {
    const KnownFaceFigures* figures = facts.known ? &*facts.known : nullptr;
    const bool inverted = facts.inverted || tool_inverted;
    switch (op) {
        case BooleanOp::Union: return run_algorithm<BRepAlgoAPI_Fuse>(body, tool, label, figures, inverted);
        case BooleanOp::Cut: {
            auto encloses = tool_encloses_body(body, facts.box, tool);
            if (!encloses) return std::unexpected(encloses.error());
            if (*encloses) {
                return std::unexpected(KernelError::operation_failed(
                    "boolean cut: the tool encloses the entire body; nothing would remain"));
            }
            return run_algorithm<BRepAlgoAPI_Cut>(body, tool, label, figures, inverted);
        }
        case BooleanOp::Intersect: return run_algorithm<BRepAlgoAPI_Common>(body, tool, label, figures, inverted);
    }
    return std::unexpected(KernelError::invalid_input("unknown boolean operation"));
}

const char* boolean_label(BooleanOp op) {
    return op == BooleanOp::Union ? "boolean union" : op == BooleanOp::Cut ? "boolean cut" : "boolean intersect";
}

KernelResult<BooleanOutcome> occt_boolean(OcctKernel& kernel, OcctKernel::Impl& impl, ShapeHandle body_handle,
                                          ShapeHandle tool_handle, BooleanOp op) {
    PoisonGuard occt(impl.occt_lock);
    StoreView store(impl);
    auto body_ref = store.get(body_handle);
    if (!body_ref) return std::unexpected(body_ref.error());
    auto tool_ref = store.get(tool_handle);
    if (!tool_ref) return std::unexpected(tool_ref.error());
    const TopoDS_Shape& stored_body = **body_ref;
    const TopoDS_Shape& tool = **tool_ref;
    const TopoDS_Shape* const tool_list[] = {&tool};
    const std::shared_ptr<const CompactTwin> twin = boolean_twin(impl, body_handle, stored_body, tool_list);
    const TopoDS_Shape& body = twin ? twin->shape : stored_body;

    const char* label = boolean_label(op);
    auto run = [&]() -> KernelResult<BooleanRun> {
        if (body.IsNull() || tool.IsNull()) return std::unexpected(KernelError::step_failed(label));
        if (op == BooleanOp::Union && !has_solid(tool) &&
            (tool.ShapeType() == TopAbs_COMPOUND || tool.ShapeType() == TopAbs_SHELL)) {
            BRep_Builder builder;
            TopoDS_Compound compound;
            builder.MakeCompound(compound);
            builder.Add(compound, stored_body);
            builder.Add(compound, tool);
            return BooleanRun{compound, {}, {}};
        }
        const BodyFacts facts = body_facts(impl, body_handle, body, op);
        return run_boolean(body, tool, facts, kept_inverted(impl, tool_handle, tool), op, label);
    };
    auto outcome = occt_guarded(label, run);
    if (!outcome) return std::unexpected(outcome.error());
    store.release();
    BooleanOutcome result;
    result.result =
        OcctKernelAccess::insert_boolean_result(kernel, std::move(outcome->result), std::move(outcome->index));
    result.body = std::move(outcome->body);
    result.tool = std::move(outcome->tool);
    return result;
}

// One library run of the body against every tool; the caller checked the operation. Tools known
// to be sound solids (plugs made here) are spared the library's check for inverted solids, which
// classifies a point far outside each solid and changes nothing on a solid that is not inverted:
// the body is checked alone (`body_inverted`, none when the tools are not known sound), and the
// library checks all only when it is.
template <class Algo>
KernelResult<BooleanRun> run_algorithm_many(const TopoDS_Shape& body, const std::vector<const TopoDS_Shape*>& tools,
                                            const char* label, const KnownFaceFigures* known,
                                            std::optional<bool> body_inverted = std::nullopt) {
    Algo algo;
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape tool_list;
    arguments.Append(body);
    for (const TopoDS_Shape* tool : tools) tool_list.Append(*tool);
    algo.SetArguments(arguments);
    algo.SetTools(tool_list);
    if (body_inverted) algo.SetCheckInverted(*body_inverted);
    JobRange job;
    algo.Build(job.range());
    if (job.stopped()) return std::unexpected(KernelError::stopped());
    if (!algo.IsDone()) return std::unexpected(KernelError::step_failed(label));
    BooleanRun run;
    run.result = algo.Shape();
    if (has_no_edge(run.result)) return std::unexpected(KernelError::empty_result(label));
    Handle(BRepTools_History) history = algo.History();
    if (history.IsNull()) return run;
    auto index = std::make_shared<const ResultIndex>(run.result, known);
    run.body = operand_history(body, *index, history);
    run.index = std::move(index);
    return run;
}

// None when a union tool holds no solid: such a union is a plain compound, made one tool at a time.
KernelResult<std::optional<BooleanOutcome>> occt_boolean_many(OcctKernel& kernel, OcctKernel::Impl& impl,
                                                              ShapeHandle body_handle,
                                                              const std::vector<ShapeHandle>& tool_handles,
                                                              BooleanOp op) {
    PoisonGuard occt(impl.occt_lock);
    StoreView store(impl);
    auto body_ref = store.get(body_handle);
    if (!body_ref) return std::unexpected(body_ref.error());
    std::vector<const TopoDS_Shape*> tools;
    tools.reserve(tool_handles.size());
    for (ShapeHandle handle : tool_handles) {
        auto tool_ref = store.get(handle);
        if (!tool_ref) return std::unexpected(tool_ref.error());
        tools.push_back(*tool_ref);
    }
    if (op == BooleanOp::Union &&
        !std::all_of(tools.begin(), tools.end(), [](const TopoDS_Shape* tool) { return has_solid(*tool); })) {
        return std::optional<BooleanOutcome>{};
    }
    const std::shared_ptr<const CompactTwin> twin = boolean_twin(impl, body_handle, **body_ref, tools);
    const TopoDS_Shape& body = twin ? twin->shape : **body_ref;
    const char* label = op == BooleanOp::Union ? "boolean union" : "boolean cut";
    auto run = [&]() -> KernelResult<BooleanRun> {
        if (body.IsNull()) return std::unexpected(KernelError::step_failed(label));
        std::optional<SampledBox> body_box;
        if (op == BooleanOp::Cut) body_box = kept_sampled_bounds(impl, body_handle, body);
        for (const TopoDS_Shape* tool : tools) {
            if (tool->IsNull()) return std::unexpected(KernelError::step_failed(label));
            if (op == BooleanOp::Cut) {
                auto encloses = tool_encloses_body(body, body_box, *tool);
                if (!encloses) return std::unexpected(encloses.error());
                if (*encloses) {
                    return std::unexpected(KernelError::operation_failed(
                        "boolean cut: the tool encloses the entire body; nothing would remain"));
                }
            }
        }
        const std::optional<KnownFaceFigures> known = known_face_figures(impl, body_handle, body);
        const KnownFaceFigures* figures = known ? &*known : nullptr;
        if (op == BooleanOp::Union) return run_algorithm_many<BRepAlgoAPI_Fuse>(body, tools, label, figures);
        // Through bores are cut by their parts inside the body: the same result for less work.
        // Where that cut fails, the long bores' own cut decides the outcome and its error.
        if (auto plugs = through_bore_plugs(body, tools)) {
            std::vector<const TopoDS_Shape*> short_tools;
            short_tools.reserve(plugs->size());
            for (const TopoDS_Shape& plug : *plugs) short_tools.push_back(&plug);
            try {
                OCC_CATCH_SIGNALS
                auto cut = run_algorithm_many<BRepAlgoAPI_Cut>(body, short_tools, label, figures,
                                                               kept_inverted(impl, body_handle, body));
                if (cut || cut.error() == KernelError::stopped()) return cut;
            } catch (const Standard_Failure&) {
                // The long bores' cut below.
            }
        }
        return run_algorithm_many<BRepAlgoAPI_Cut>(body, tools, label, figures);
    };
    auto outcome = occt_guarded(label, run);
    if (!outcome) return std::unexpected(outcome.error());
    store.release();
    BooleanOutcome result;
    result.result =
        OcctKernelAccess::insert_boolean_result(kernel, std::move(outcome->result), std::move(outcome->index));
    result.body = std::move(outcome->body);
    return std::optional<BooleanOutcome>{std::move(result)};
}

}  // namespace

KernelResult<BooleanOutcome> OcctKernel::boolean_many_with_report(ShapeHandle body,
                                                                  const std::vector<ShapeHandle>& tools, BooleanOp op) {
    if (tools.empty()) return std::unexpected(KernelError::invalid_input("a boolean needs at least one tool"));
    // One tool, or a sequential intersection, is the ordinary operation.
    if (tools.size() == 1) return boolean_with_report(body, tools.front(), op);
    if (op == BooleanOp::Intersect) return GeometryKernel::boolean_many_with_report(body, tools, op);
    auto outcome = occt_boolean_many(*this, *impl_, body, tools, op);
    if (!outcome) return std::unexpected(outcome.error());
    if (!*outcome) return GeometryKernel::boolean_many_with_report(body, tools, op);
    return std::move(**outcome);
}

KernelResult<ShapeHandle> OcctKernel::boolean(ShapeHandle body, ShapeHandle tool, BooleanOp op) {
    auto outcome = occt_boolean(*this, *impl_, body, tool, op);
    if (!outcome) return std::unexpected(outcome.error());
    return outcome->result;
}

KernelResult<BooleanOutcome> OcctKernel::boolean_with_report(ShapeHandle body, ShapeHandle tool, BooleanOp op) {
    return occt_boolean(*this, *impl_, body, tool, op);
}

KernelResult<ShapeHandle> boolean_with_own_tool(OcctKernel& kernel, ShapeHandle body_handle, const TopoDS_Shape& tool,
                                                BooleanOp op) {
    OcctKernel::Impl& impl = OcctKernelAccess::impl(kernel);
    const char* label = boolean_label(op);
    if (tool.IsNull()) return std::unexpected(KernelError::step_failed(label));
    std::shared_ptr<const CompactTwin> twin;
    BodyFacts facts;
    {
        PoisonGuard occt(impl.occt_lock);
        StoreView store(impl);
        auto body_ref = store.get(body_handle);
        if (!body_ref) return std::unexpected(body_ref.error());
        auto gathered = occt_guarded(label, [&]() -> KernelResult<bool> {
            if ((*body_ref)->IsNull()) return std::unexpected(KernelError::step_failed(label));
            twin = make_twin(**body_ref);
            if (!twin) return false;
            // The library finds what the operands share by identity.
            for (TopExp_Explorer ex(tool, TopAbs_VERTEX); ex.More(); ex.Next()) {
                if (twin->vertices.Contains(ex.Current())) return false;
            }
            facts = body_facts(impl, body_handle, twin->shape, op);
            return true;
        });
        if (!gathered) return std::unexpected(gathered.error());
        if (!*gathered) twin.reset();
    }
    if (!twin) {
        // The stored body itself, under the lock as every operation.
        ShapeHandle stored;
        {
            PoisonGuard occt(impl.occt_lock);
            stored = OcctKernelAccess::insert_shape(kernel, tool);
        }
        auto result = kernel.boolean(body_handle, stored, op);
        kernel.release_shape(stored);
        return result;
    }
    auto outcome =
        occt_guarded(label, [&] { return run_boolean(twin->shape, tool, facts, has_inverted_solid(tool), op, label); });
    if (!outcome) return std::unexpected(outcome.error());
    PoisonGuard occt(impl.occt_lock);
    return OcctKernelAccess::insert_boolean_result(kernel, std::move(outcome->result), std::move(outcome->index));
}

namespace {

// The common of two solids, none when it holds no solid. The inputs are only read (the
// non-destructive mode leaves their tolerances alone), so several commons may run at once on
// shapes that share topology.
KernelResult<std::optional<TopoDS_Shape>> solid_common(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return occt_guarded("boolean intersect", [&]() -> KernelResult<std::optional<TopoDS_Shape>> {
        BRepAlgoAPI_Common algo;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(a);
        tools.Append(b);
        algo.SetArguments(arguments);
        algo.SetTools(tools);
        algo.SetNonDestructive(Standard_True);
        JobRange job;
        algo.Build(job.range());
        if (job.stopped()) return std::unexpected(KernelError::stopped());
        if (!algo.IsDone()) return std::unexpected(KernelError::step_failed("boolean intersect"));
        TopoDS_Shape result = algo.Shape();
        if (result.IsNull())
            return std::unexpected(KernelError::step_failed("boolean intersect returned a null result"));
        if (auto box = edge_sampled_bounds(result)) {
            for (int k = 0; k < 3; ++k) {
                if (!std::isfinite(box->min[k]) || !std::isfinite(box->max[k])) {
                    return std::unexpected(KernelError::step_failed("boolean intersect returned nonfinite bounds"));
                }
            }
            return result;
        }
        TopTools_IndexedMapOfShape solids;
        TopExp::MapShapes(result, TopAbs_SOLID, solids);
        if (solids.Extent() == 0) return std::optional<TopoDS_Shape>{};
        return std::unexpected(KernelError::step_failed("boolean intersect returned a solid without bounds"));
    });
}

}  // namespace

KernelResult<std::optional<ShapeHandle>> OcctKernel::intersect_solids(ShapeHandle first, ShapeHandle second) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto a = store.get(first);
    if (!a) return std::unexpected(a.error());
    auto b = store.get(second);
    if (!b) return std::unexpected(b.error());
    auto common = solid_common(**a, **b);
    if (!common) return std::unexpected(common.error());
    if (!*common) return std::optional<ShapeHandle>{};
    store.release();
    return std::optional<ShapeHandle>{OcctKernelAccess::insert_shape(*this, std::move(**common))};
}

std::vector<KernelResult<std::optional<ShapeHandle>>> OcctKernel::intersect_solids_many(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs) {
    using Common = KernelResult<std::optional<TopoDS_Shape>>;
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    // Copies of the stored shapes (sharing their topology), so the store lock is not needed
    // while the commons run.
    std::vector<Common> commons(pairs.size(), Common{std::optional<TopoDS_Shape>{}});
    std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> inputs(pairs.size());
    std::vector<std::size_t> work;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto a = store.get(pairs[i].first);
        if (!a) {
            commons[i] = std::unexpected(a.error());
            continue;
        }
        auto b = store.get(pairs[i].second);
        if (!b) {
            commons[i] = std::unexpected(b.error());
            continue;
        }
        inputs[i] = {**a, **b};
        work.push_back(i);
    }
    store.release();

    parallel_items(work.size(), [&](std::size_t k) {
        const std::size_t i = work[k];
        try {
            OCC_CATCH_SIGNALS
            commons[i] = solid_common(inputs[i].first, inputs[i].second);
        } catch (const std::bad_alloc&) {
            commons[i] = std::unexpected(KernelError::step_failed("boolean intersect"));
        }
    });

    std::vector<KernelResult<std::optional<ShapeHandle>>> results;
    results.reserve(pairs.size());
    for (Common& common : commons) {
        if (!common) {
            results.push_back(std::unexpected(common.error()));
        } else if (!*common) {
            results.push_back(std::optional<ShapeHandle>{});
        } else {
            results.push_back(std::optional<ShapeHandle>{OcctKernelAccess::insert_shape(*this, std::move(**common))});
        }
    }
    return results;
}

}  // namespace cad
