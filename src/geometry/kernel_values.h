#pragma once
// The values and records that cross the geometry kernel interface. All are plain values: they
// own their lists and texts, may be copied or moved between threads and hold nothing of a kernel.
// Lengths are millimetres, coordinates are in the shape's global frame, indices count from 0 in
// the numbering of the shape's topology description.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/mat4.h"
#include "cad_core/vec.h"

namespace cad {

// The key of one shape held in a kernel's store. Kernels issue numbers from 1 upward and never
// reuse one; 0 is never valid. Callers only copy, compare, hash and print handles.
class ShapeHandle {
public:
    constexpr ShapeHandle() = default;
    constexpr explicit ShapeHandle(std::uint64_t raw) : raw_(raw) {}
    constexpr std::uint64_t raw() const { return raw_; }
    // "ShapeHandle(42)".
    std::string debug() const;
    friend constexpr auto operator<=>(const ShapeHandle&, const ShapeHandle&) = default;

private:
    std::uint64_t raw_ = 0;
};

// The error of every fallible kernel operation.
class KernelError {
public:
    enum class Kind : std::uint8_t { OperationFailed, InvalidInput, StaleShapeHandle, Unsupported, Io };

    static KernelError operation_failed(std::string text) { return {Kind::OperationFailed, std::move(text), {}}; }
    static KernelError invalid_input(std::string text) { return {Kind::InvalidInput, std::move(text), {}}; }
    static KernelError stale_handle(ShapeHandle handle) { return {Kind::StaleShapeHandle, {}, handle}; }
    static KernelError unsupported(std::string label) { return {Kind::Unsupported, std::move(label), {}}; }
    static KernelError io(std::string text) { return {Kind::Io, std::move(text), {}}; }
    // OperationFailed "{label} failed": a library step that did not complete. The label names the
    // step in the user's words; no text names the library.
    static KernelError step_failed(std::string_view label);
    // OperationFailed "{label} produced an empty result: the tool does not intersect the body,
    // or removes it entirely".
    static KernelError empty_result(std::string_view label);
    // OperationFailed "the operation was stopped": the job it worked for was stopped
    // (cad_core/job_control.h), so it did not run or did not finish; nobody uses its answer.
    static KernelError stopped() { return operation_failed("the operation was stopped"); }

    Kind kind() const { return kind_; }
    // The payload: the message, or the label of Unsupported; empty for StaleShapeHandle.
    const std::string& text() const { return text_; }
    // The handle of StaleShapeHandle.
    ShapeHandle handle() const { return handle_; }

    // "operation failed: {}", "invalid input: {}", "stale shape handle ShapeHandle(7)",
    // "unsupported by this kernel: {}", "io: {}".
    std::string to_string() const;
    // The core error carrying this display text ("geometry kernel: ...").
    CadError to_cad_error() const { return CadError::kernel(to_string()); }

    friend bool operator==(const KernelError&, const KernelError&) = default;

private:
    KernelError(Kind kind, std::string text, ShapeHandle handle)
        : kind_(kind), text_(std::move(text)), handle_(handle) {}
    Kind kind_;
    std::string text_;
    ShapeHandle handle_;
};

enum class BooleanOp : std::uint8_t { Union = 0, Cut = 1, Intersect = 2 };

struct ExtrudeParams {
    double distance = 0.0;   // mm, finite and > 0
    bool reverse = false;    // against the profile plane's normal
    bool symmetric = false;  // centred on the profile plane
    friend bool operator==(const ExtrudeParams&, const ExtrudeParams&) = default;
};

struct HlrView {
    Vec3 origin{0, 0, 0};
    Vec3 x_direction{1, 0, 0};      // the view's u axis; need not be unit nor perpendicular
    Vec3 view_direction{0, 0, -1};  // from the viewer into the model; need not be unit
    friend bool operator==(const HlrView&, const HlrView&) = default;
};

struct ViewBasis {
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
    Vec3 normal{0, 0, -1};
    friend bool operator==(const ViewBasis&, const ViewBasis&) = default;
};

struct HlrPolyline {
    std::vector<Vec2> points;  // view coordinates (u, v); at least two
    bool hidden = false;
    friend bool operator==(const HlrPolyline&, const HlrPolyline&) = default;
};

// Index -> a list of indices, the keys ascending, each list in its own order. Held in three flat
// arrays rather than a node and a vector per key: a rebuild keeps a history per Boolean, and a
// cut's history of a body of many holes holds thousands of short lists, whose small blocks would
// otherwise lie among the shapes the later cuts walk. Entries added in key order are appended;
// one added before the last key moves the entries after it.
class IndexListMap {
public:
    using List = std::span<const std::uint32_t>;
    using value_type = std::pair<std::uint32_t, List>;

    // Walks the entries in key order. It holds the (key, list) pair it stands on, so that
    // `it->second` lives as long as the iterator (from a temporary one, `find(k)->second`, take
    // the list by value); the list views the map's storage until the map changes.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = IndexListMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = const value_type&;
        using pointer = const value_type*;
        const_iterator() = default;
        const value_type& operator*() const { return entry_; }
        const value_type* operator->() const { return &entry_; }
        const_iterator& operator++() {
            ++at_;
            load();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.map_ == b.map_ && a.at_ == b.at_;
        }

    private:
        friend class IndexListMap;
        const_iterator(const IndexListMap* map, std::size_t at) : map_(map), at_(at) { load(); }
        void load() {
            if (at_ < map_->keys_.size()) entry_ = {map_->keys_[at_], map_->list_at(at_)};
        }
        const IndexListMap* map_ = nullptr;
        std::size_t at_ = 0;
        value_type entry_{};
    };
    using iterator = const_iterator;

    IndexListMap() = default;
    IndexListMap(std::initializer_list<std::pair<std::uint32_t, std::vector<std::uint32_t>>> entries);

    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, keys_.size()}; }
    // The entry of `key`, or end().
    const_iterator find(std::uint32_t key) const { return {this, position(key)}; }
    bool contains(std::uint32_t key) const { return position(key) != keys_.size(); }

    // Adds `key` with `list` unless `key` is present; true when it was added.
    bool emplace(std::uint32_t key, List list);
    // Room for `keys` entries holding `targets` indices in all, so that appending does not move.
    void reserve(std::size_t keys, std::size_t targets);

    friend bool operator==(const IndexListMap&, const IndexListMap&) = default;

private:
    // The slot of `key`, or keys_.size(): the slot equal to the key when the keys run 0, 1, 2...
    // (a history's usual form), else a binary search.
    std::size_t position(std::uint32_t key) const;
    List list_at(std::size_t slot) const {
        const std::uint32_t first = slot == 0 ? 0 : ends_[slot - 1];
        return List(targets_.data() + first, ends_[slot] - first);
    }

    std::vector<std::uint32_t> keys_;     // ascending
    std::vector<std::uint32_t> ends_;     // one past the last index of each key's list in targets_
    std::vector<std::uint32_t> targets_;  // the lists, in key order
};

// Where the faces and edges of one Boolean operand went: operand index -> result indices, in the
// order found, each once. Every operand face and edge has an entry (an empty list: no trace);
// both maps are empty when no history is available.
struct ShapeHistory {
    IndexListMap faces;
    IndexListMap edges;
    friend bool operator==(const ShapeHistory&, const ShapeHistory&) = default;
};

struct BooleanOutcome {
    ShapeHandle result;
    ShapeHistory body;
    ShapeHistory tool;
    friend bool operator==(const BooleanOutcome&, const BooleanOutcome&) = default;
};

enum class SurfaceKind : std::uint8_t { Plane = 0, Cylinder = 1, Cone = 2, Sphere = 3, Torus = 4, Other = 5 };
enum class CurveKind : std::uint8_t { Line = 0, Circle = 1, Ellipse = 2, Other = 3 };
// Sharp: an ordinary edge; Smooth: between two faces whose normals agree; Seam: bounds only one
// curved face (the seam of a cylinder).
enum class EdgeClass : std::uint8_t { Sharp = 0, Smooth = 1, Seam = 2 };

struct CircleInfo {
    Vec3 center{0, 0, 0};
    double radius = 0.0;
    Vec3 axis{0, 0, 1};  // unit; its sense follows the edge's parameter direction
    bool full = false;   // parameter range >= 2*pi - 1e-6
    friend bool operator==(const CircleInfo&, const CircleInfo&) = default;
};

struct FaceInfo {
    std::vector<std::uint32_t> edges;  // bounding edges, each once, in the order first met
    Vec3 centroid{0, 0, 0};
    double area = 0.0;
    Vec3 normal{0, 0, 1};  // unit, face orientation applied; (0, 0, 1) when none could be found
    SurfaceKind surface = SurfaceKind::Other;
    friend bool operator==(const FaceInfo&, const FaceInfo&) = default;
};

struct EdgeInfo {
    std::vector<std::uint32_t> vertices;  // first, then last when it differs
    std::vector<std::uint32_t> faces;     // ascending, each once
    std::optional<CircleInfo> circle;     // present exactly when curve is Circle
    Vec3 midpoint{0, 0, 0};
    double length = 0.0;
    EdgeClass edge_class = EdgeClass::Sharp;
    CurveKind curve = CurveKind::Other;
    // Unit tangents of the exact curve at its first and at its last vertex, both pointing along
    // the curve's parameter (so the edge leaves its last vertex along the negated second one).
    // None when the kernel gives no usable derivative at an end.
    std::optional<std::array<Vec3, 2>> end_tangents;
    friend bool operator==(const EdgeInfo&, const EdgeInfo&) = default;
};

struct TopologyDescription {
    std::vector<FaceInfo> faces;
    std::vector<EdgeInfo> edges;
    std::vector<Vec3> vertices;
    friend bool operator==(const TopologyDescription&, const TopologyDescription&) = default;
};

// One model edge of a body mesh.
struct EdgePolyline {
    std::vector<Vec3f> points;  // along the edge, global frame; at most 2001 points
    std::uint32_t edge_id = 0;  // the edge index
    EdgeClass edge_class = EdgeClass::Sharp;
    friend bool operator==(const EdgePolyline&, const EdgePolyline&) = default;
};
using MeshEdge = EdgePolyline;

// In the mesh of a section cut, the faces and edges the cut made itself (its caps and the edges
// around them) are numbered from here, past any face or edge of a body, so that a pick on one
// never names a face or edge of the body.
inline constexpr std::uint32_t kSectionOwnIdBase = 0x80000000u;
constexpr bool is_section_own_id(std::uint32_t id) { return id >= kSectionOwnIdBase; }

// The triangle mesh of one body with one polyline per edge; shared read-only once made.
struct BodyMesh {
    std::vector<Vec3f> positions;
    std::vector<Vec3f> normals;               // unit, one per position
    std::vector<std::uint32_t> indices;       // three per triangle
    std::vector<std::uint32_t> face_ids;      // one face index per triangle
    std::vector<EdgePolyline> edges;          // one per edge of the shape, in edge-index order
    std::vector<std::uint32_t> cap_face_ids;  // faces closing a section cut; the kernel leaves it empty
    double deflection = 0.0;                  // the linear deflection actually used
    std::size_t triangle_count() const { return indices.size() / 3; }
    friend bool operator==(const BodyMesh&, const BodyMesh&) = default;
};

struct ShapeBounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    friend bool operator==(const ShapeBounds&, const ShapeBounds&) = default;
};

struct ShapeDistance {
    double distance = 0.0;
    Vec3 point_a{0, 0, 0};  // on the first shape
    Vec3 point_b{0, 0, 0};  // on the second shape
    friend bool operator==(const ShapeDistance&, const ShapeDistance&) = default;
};

// Unit density, so the mass is the volume. `inertia` is row-major, about the centre of mass with
// axes parallel to the global ones; off-diagonal (i, j) is -integral(x_i x_j dV).
struct MassProperties {
    double volume = 0.0;
    double area = 0.0;
    Vec3 center{0, 0, 0};
    std::array<double, 9> inertia{};
    double inertia_at(int row, int col) const { return inertia[static_cast<std::size_t>(3 * row + col)]; }
    friend bool operator==(const MassProperties&, const MassProperties&) = default;
};

using Rgb = std::array<float, 3>;

struct StepExportBody {
    ShapeHandle handle;
    std::optional<std::string> name;
    std::optional<Rgb> colour;  // written unchanged, never clamped
    friend bool operator==(const StepExportBody&, const StepExportBody&) = default;
};

struct StepImport {
    std::vector<ShapeHandle> handles;
    std::optional<std::string> name;
    std::optional<Rgb> colour;
    friend bool operator==(const StepImport&, const StepImport&) = default;
};

}  // namespace cad

template <>
struct std::hash<cad::ShapeHandle> {
    std::size_t operator()(const cad::ShapeHandle& h) const noexcept { return std::hash<std::uint64_t>{}(h.raw()); }
};
