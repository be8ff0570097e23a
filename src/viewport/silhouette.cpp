#include "viewport/silhouette.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <numeric>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "cad_core/mat4.h"
#include "cad_core/parallel.h"
#include "cad_core/vec_checks.h"

namespace cad {

namespace {

Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f cross3(const Vec3f& a, const Vec3f& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) { return (std::uint64_t{a} << 32) | b; }

Vec3 to_double(const Vec3f& v) { return {v[0], v[1], v[2]}; }

// Which way a triangle normal faces d: +1 or -1, or 0 when the program's f32 dot product could
// come out either way. Its rounding (midpoint, difference, three products and sums, with or
// without fused steps) stays below a few units of 2^-24 of `bound`; the slack is far wider, and
// the absolute part covers values the GPU flushes to zero.
int facing(const std::array<float, 4>& n, const Vec3& d, const Vec3& scale) {
    double dot = 0, bound = 0;
    for (int k = 0; k < 3; ++k) {
        dot += n[k] * d[k];
        bound += std::abs(n[k]) * scale[k];
    }
    const double slack = 1e-5 * bound + 1e-30;
    if (!std::isfinite(dot) || !std::isfinite(slack)) return 0;
    return dot > slack ? 1 : dot < -slack ? -1 : 0;
}

// Spreads the low 10 bits of v to every third bit.
std::uint32_t spread_bits(std::uint32_t v) {
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x030000FF;
    v = (v | (v << 8)) & 0x0300F00F;
    v = (v | (v << 4)) & 0x030C30C3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}

// Positions along a Z-order curve through the bounds of the candidates' midpoints.
std::vector<std::uint32_t> curve_order(const std::vector<Vec3>& midpoints) {
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    bool any = false;
    for (const Vec3& m : midpoints) {
        if (!finite(m)) continue;
        for (int k = 0; k < 3; ++k) {
            lo[k] = any ? std::min(lo[k], m[k]) : m[k];
            hi[k] = any ? std::max(hi[k], m[k]) : m[k];
        }
        any = true;
    }
    std::vector<std::uint32_t> keys(midpoints.size(), 0);
    for (std::size_t i = 0; i < midpoints.size(); ++i) {
        if (!finite(midpoints[i])) continue;
        std::uint32_t key = 0;
        for (int k = 0; k < 3; ++k) {
            const double extent = hi[k] - lo[k];
            const double t = extent > 0 ? (midpoints[i][k] - lo[k]) / extent : 0;
            key |= spread_bits(static_cast<std::uint32_t>(std::clamp(t, 0.0, 1.0) * 1023)) << k;
        }
        keys[i] = key;
    }
    std::vector<std::uint32_t> order(midpoints.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    return order;
}

// The bounds of candidates [first, last) of the layout.
SilhouetteCluster bound_cluster(const SilhouetteLayout& layout, std::size_t first, std::size_t last) {
    auto point = [&](std::uint32_t row) {
        const auto& p = layout.points[row];
        return Vec3{p[0], p[1], p[2]};
    };
    SilhouetteCluster c;
    Vec3 lo = point(layout.candidates[first][0]), hi = lo;
    bool finite_points = true;
    for (std::size_t i = first; i < last; ++i) {
        for (int end = 0; end < 2; ++end) {
            Vec3 p = point(layout.candidates[i][end]);
            finite_points &= finite(p);
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        }
    }
    c.center = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    if (!finite_points) c.radius = std::numeric_limits<double>::infinity();
    for (std::size_t i = first; i < last && finite_points; ++i) {
        for (int end = 0; end < 2; ++end) {
            Vec3 p = point(layout.candidates[i][end]);
            c.radius = std::max(c.radius, norm({p[0] - c.center[0], p[1] - c.center[1], p[2] - c.center[2]}));
        }
    }

    // A zero normal makes a zero dot product, which is never a silhouette: it bounds nothing.
    std::vector<Vec3> units;
    for (std::size_t i = first; i < last; ++i) {
        for (int side = 2; side < 4; ++side) {
            Vec3 n = point(layout.candidates[i][side]);
            if (n[0] == 0 && n[1] == 0 && n[2] == 0) continue;
            const double l = norm(n);
            if (!finite(n) || !(l > 0) || !std::isfinite(l)) {
                c.spread = std::numbers::pi;
                return c;
            }
            units.push_back({n[0] / l, n[1] / l, n[2] / l});
        }
    }
    if (units.empty()) {
        c.spread = -1;
        return c;
    }
    Vec3 sum{0, 0, 0};
    for (const Vec3& u : units) sum = {sum[0] + u[0], sum[1] + u[1], sum[2] + u[2]};
    const double l = norm(sum);
    if (!(l > 1e-9 * static_cast<double>(units.size()))) {
        c.spread = std::numbers::pi;
        return c;
    }
    c.axis = {sum[0] / l, sum[1] / l, sum[2] / l};
    for (const Vec3& u : units) c.spread = std::max(c.spread, std::acos(std::clamp(dot(c.axis, u), -1.0, 1.0)));
    return c;
}

bool same_bits(const Vec3f& a, const Vec3f& b) {
    return std::bit_cast<std::uint32_t>(a[0]) == std::bit_cast<std::uint32_t>(b[0]) &&
           std::bit_cast<std::uint32_t>(a[1]) == std::bit_cast<std::uint32_t>(b[1]) &&
           std::bit_cast<std::uint32_t>(a[2]) == std::bit_cast<std::uint32_t>(b[2]);
}

// A segment by the bits of its two ends, the lower end first, so that either direction matches.
struct SegmentKey {
    std::array<std::uint32_t, 6> bits;
    bool operator==(const SegmentKey&) const = default;
};
struct SegmentHash {
    std::size_t operator()(const SegmentKey& k) const noexcept {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::uint32_t b : k.bits) h = (h ^ b) * 0x100000001B3ull;
        return std::hash<std::uint64_t>{}(h);
    }
};
SegmentKey segment_key(const Vec3f& a, const Vec3f& b) {
    const std::array<std::uint32_t, 3> ka{std::bit_cast<std::uint32_t>(a[0]), std::bit_cast<std::uint32_t>(a[1]),
                                          std::bit_cast<std::uint32_t>(a[2])};
    const std::array<std::uint32_t, 3> kb{std::bit_cast<std::uint32_t>(b[0]), std::bit_cast<std::uint32_t>(b[1]),
                                          std::bit_cast<std::uint32_t>(b[2])};
    const auto& lo = ka < kb ? ka : kb;
    const auto& hi = ka < kb ? kb : ka;
    return {{lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]}};
}

// A mesh may draw a sharp edge along a fold inside one face (a corner of a wall that is one face
// end to end). The edge line is drawn there in every view already, so a silhouette on that fold
// would only draw the same line a second time over it, and over its highlight.
void drop_drawn_edges(const BodyMesh& mesh, std::vector<std::array<std::uint32_t, 4>>& candidates) {
    if (candidates.empty()) return;
    std::unordered_set<SegmentKey, SegmentHash> drawn;
    for (const EdgePolyline& line : mesh.edges) {
        if (line.edge_class != EdgeClass::Sharp) continue;
        for (std::size_t k = 1; k < line.points.size(); ++k)
            drawn.insert(segment_key(line.points[k - 1], line.points[k]));
    }
    if (drawn.empty()) return;
    const std::size_t count = mesh.positions.size();
    std::erase_if(candidates, [&](const std::array<std::uint32_t, 4>& c) {
        return c[0] < count && c[1] < count && drawn.contains(segment_key(mesh.positions[c[0]], mesh.positions[c[1]]));
    });
}

// Spreads every bit of a key over the whole word, so that the low bits index a table well.
std::uint64_t mix_bits(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// An open-addressing table, sized up front for the keys expected and grown at half full: one
// block where a node-based map makes one allocation per key, and a mesh has millions of them. The
// block is mapped pages of its own, given back when the table goes: a block of tens of megabytes
// from the heap would raise the allocator's threshold for mapping large blocks, and the heap
// would then keep the program's next large blocks after they are freed.
template <typename Key, typename Value, typename Hash>
class FlatTable {
public:
    FlatTable(std::size_t expected_keys, Hash hash) : hash_(hash) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected_keys) capacity <<= 1;
        slots_ = map_slots(capacity);
        capacity_ = slots_ ? capacity : 0;
    }
    ~FlatTable() { unmap_slots(slots_, capacity_); }
    FlatTable(const FlatTable&) = delete;
    FlatTable& operator=(const FlatTable&) = delete;

    // The value held for `key`, made from `made` when the key is new; nothing when no memory was
    // left for the table.
    Value* slot(const Key& key, const Value& made) {
        if (2 * (size_ + 1) > capacity_ && !grow()) return nullptr;
        Slot& s = find(slots_, capacity_, key);
        if (!s.used) {
            s = {key, made, true};
            ++size_;
        }
        return &s.value;
    }

private:
    struct Slot {
        Key key;
        Value value;
        bool used;
    };
    static_assert(std::is_trivially_copyable_v<Slot> && std::is_trivially_destructible_v<Slot>);

    static Slot* map_slots(std::size_t capacity) {
        void* p = mmap(nullptr, capacity * sizeof(Slot), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        return new (p) Slot[capacity]{};  // the pages are zero already: every slot unused
    }
    static void unmap_slots(Slot* slots, std::size_t capacity) {
        if (slots) munmap(slots, capacity * sizeof(Slot));
    }
    Slot& find(Slot* slots, std::size_t capacity, const Key& key) const {
        const std::size_t mask = capacity - 1;
        for (std::size_t i = hash_(key) & mask;; i = (i + 1) & mask) {
            if (!slots[i].used || slots[i].key == key) return slots[i];
        }
    }
    bool grow() {
        const std::size_t capacity = capacity_ ? capacity_ * 2 : 16;
        Slot* grown = map_slots(capacity);
        if (!grown) return false;
        for (std::size_t i = 0; i < capacity_; ++i) {
            if (slots_[i].used) find(grown, capacity, slots_[i].key) = slots_[i];
        }
        unmap_slots(slots_, capacity_);
        slots_ = grown;
        capacity_ = capacity;
        return true;
    }
    Slot* slots_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    Hash hash_;
};

}  // namespace

namespace {

// Triangles [first, last) of a mesh, and how many vertices they may use.
struct TriangleRun {
    std::size_t first;
    std::size_t last;
    std::size_t vertices;
};

// The candidates of a run of triangles: see build_silhouette_data. False when no memory was left
// for the tables.
bool find_candidates(const BodyMesh& mesh, const TriangleRun& run,
                     std::vector<std::array<std::uint32_t, 4>>& candidates) {
    const std::size_t first = run.first, last = run.last;
    const std::size_t count = mesh.positions.size();
    // A face is often triangulated with its vertices repeated along a seam (the seam of a
    // cylinder: one position, two indices). Corners of one face at bit-identical positions count
    // as one vertex here; otherwise the outline of a curved face would break off exactly where
    // its seam lies on the outline (the front view of any cylinder), and seam edges themselves
    // are not drawn. The first index met for a face and position stands for all of them.
    struct Corner {
        std::uint32_t face;
        std::array<std::uint32_t, 3> bits;
        bool operator==(const Corner&) const = default;
    };
    auto corner_hash = [](const Corner& k) {
        std::uint64_t h = k.face;
        for (std::uint32_t b : k.bits) h = h * 0x100000001B3ull ^ b;
        return mix_bits(h);
    };
    const std::size_t triangles = last - first;
    FlatTable<Corner, std::uint32_t, decltype(corner_hash)> welded(run.vertices, corner_hash);
    auto canonical = [&](std::uint32_t i, std::uint32_t face) {
        if (i >= count) return i;
        const Vec3f& p = mesh.positions[i];
        const Corner key{face,
                         {std::bit_cast<std::uint32_t>(p[0]), std::bit_cast<std::uint32_t>(p[1]),
                          std::bit_cast<std::uint32_t>(p[2])}};
        const std::uint32_t* first_index = welded.slot(key, i);
        return first_index ? *first_index : i;
    };

    // Per edge: its first triangle, and how many have met it (an edge of three triangles or more
    // is no candidate past its second).
    struct EdgeUse {
        std::uint32_t first_triangle;
        std::uint32_t uses;
    };
    auto edge_hash = [](std::uint64_t key) { return mix_bits(key); };
    FlatTable<std::uint64_t, EdgeUse, decltype(edge_hash)> edges_met(triangles * 2, edge_hash);
    for (std::size_t t = first; t < last; ++t) {
        const std::uint32_t face = t < mesh.face_ids.size() ? mesh.face_ids[t] : 0;
        const std::uint32_t idx[3] = {canonical(mesh.indices[3 * t], face), canonical(mesh.indices[3 * t + 1], face),
                                      canonical(mesh.indices[3 * t + 2], face)};
        const std::uint32_t edges[3][2] = {{idx[0], idx[1]}, {idx[1], idx[2]}, {idx[2], idx[0]}};
        for (const auto& e : edges) {
            if (e[0] == e[1]) continue;
            std::uint32_t lo = std::min(e[0], e[1]), hi = std::max(e[0], e[1]);
            EdgeUse* use = edges_met.slot(pair_key(lo, hi), EdgeUse{static_cast<std::uint32_t>(t), 0});
            if (!use) return false;
            if (++use->uses != 2) continue;  // the first triangle, or a third one on one edge
            std::uint32_t t0 = use->first_triangle;
            std::uint32_t face0 = t0 < mesh.face_ids.size() ? mesh.face_ids[t0] : 0;
            if (face0 == face) candidates.push_back({lo, hi, t0, static_cast<std::uint32_t>(t)});
        }
    }
    return true;
}

// Runs of whole faces that share no vertex, in triangle order, each of about `size` triangles or
// more: their candidates, found apart, are the candidates of the whole mesh in the same order (an
// edge and a welded corner never reach from one run into another). One run covering everything
// when the mesh does not keep its faces apart so (a face's triangles in two places, or a vertex
// index used by two runs).
std::vector<TriangleRun> separate_runs(const BodyMesh& mesh, std::size_t size) {
    const std::size_t triangles = mesh.indices.size() / 3;
    const std::vector<TriangleRun> whole{{0, triangles, mesh.positions.size()}};
    if (mesh.face_ids.size() < triangles) return whole;
    struct Span {
        std::size_t first, last;
        std::uint32_t low, high;
    };
    std::vector<Span> spans;
    std::unordered_set<std::uint32_t> faces_seen;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t face = mesh.face_ids[t];
        const bool new_face = t == 0 || face != mesh.face_ids[t - 1];
        if (new_face && !faces_seen.insert(face).second) return whole;
        if (new_face && (spans.empty() || spans.back().last - spans.back().first >= size))
            spans.push_back({t, t, std::numeric_limits<std::uint32_t>::max(), 0});
        Span& span = spans.back();
        span.last = t + 1;
        for (int k = 0; k < 3; ++k) {
            span.low = std::min(span.low, mesh.indices[3 * t + k]);
            span.high = std::max(span.high, mesh.indices[3 * t + k]);
        }
    }
    std::vector<Span> by_low = spans;
    std::sort(by_low.begin(), by_low.end(), [](const Span& a, const Span& b) { return a.low < b.low; });
    for (std::size_t k = 1; k < by_low.size(); ++k) {
        if (by_low[k].low <= by_low[k - 1].high) return whole;
    }
    std::vector<TriangleRun> out;
    out.reserve(spans.size());
    for (const Span& span : spans) {
        const std::size_t corners = 3 * (span.last - span.first);
        out.push_back({span.first, span.last, std::min<std::size_t>(std::size_t{span.high} - span.low + 1, corners)});
    }
    return out;
}

// Below this many triangles the candidates are found on the calling thread alone.
constexpr std::size_t kTrianglesPerRun = 8192;

}  // namespace

SilhouetteData build_silhouette_data(const BodyMesh& mesh) {
    SilhouetteData d;
    if (mesh.positions.empty() || mesh.indices.size() < 3) return d;
    d.positions = mesh.positions;
    const std::size_t triangles = mesh.indices.size() / 3;
    const std::size_t count = mesh.positions.size();
    auto at = [&](std::uint32_t i) { return i < count ? mesh.positions[i] : Vec3f{0, 0, 0}; };
    d.triangle_normals.reserve(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        Vec3f p0 = at(mesh.indices[3 * t]), p1 = at(mesh.indices[3 * t + 1]), p2 = at(mesh.indices[3 * t + 2]);
        d.triangle_normals.push_back(cross3(sub(p1, p0), sub(p2, p0)));
    }
    // A large mesh's faces are searched side by side, a run of them to a thread.
    const auto runs = triangles < 2 * kTrianglesPerRun ? std::vector<TriangleRun>{{0, triangles, count}}
                                                       : separate_runs(mesh, kTrianglesPerRun);
    std::vector<std::vector<std::array<std::uint32_t, 4>>> found(runs.size());
    std::vector<char> made(runs.size(), 0);
    const auto search = [&](std::size_t k) {
        try {
            made[k] = find_candidates(mesh, runs[k], found[k]);
        } catch (const std::bad_alloc&) {}
    };
    if (runs.size() == 1) search(0);
    else parallel_items(runs.size(), search);
    // No memory for a table: no silhouettes.
    if (std::find(made.begin(), made.end(), 0) != made.end()) return SilhouetteData{};
    if (found.size() == 1) {
        d.candidates = std::move(found.front());
    } else {
        std::size_t total = 0;
        for (const auto& run : found) total += run.size();
        d.candidates.reserve(total);
        for (const auto& run : found) d.candidates.insert(d.candidates.end(), run.begin(), run.end());
    }
    drop_drawn_edges(mesh, d.candidates);
    return d;
}

SilhouetteLayout silhouette_layout(const SilhouetteData& data) {
    SilhouetteLayout out;
    const std::size_t count = data.positions.size(), triangles = data.triangle_normals.size();
    const auto zero_row = static_cast<std::uint32_t>(count);
    const auto normal_row = static_cast<std::uint32_t>(count + 1);
    auto point_row = [&](std::uint32_t i) { return i < count ? i : zero_row; };
    auto normal_of = [&](std::uint32_t t) { return t < triangles ? normal_row + t : zero_row; };

    out.points.reserve(count + 1 + triangles);
    for (const Vec3f& p : data.positions) out.points.push_back({p[0], p[1], p[2], 0});
    out.points.push_back({0, 0, 0, 0});
    for (const Vec3f& n : data.triangle_normals) out.points.push_back({n[0], n[1], n[2], 0});

    std::vector<Vec3> midpoints;
    midpoints.reserve(data.candidates.size());
    for (const auto& c : data.candidates) {
        const auto& a = out.points[point_row(c[0])];
        const auto& b = out.points[point_row(c[1])];
        midpoints.push_back({(double{a[0]} + b[0]) / 2, (double{a[1]} + b[1]) / 2, (double{a[2]} + b[2]) / 2});
    }
    out.candidates.reserve(data.candidates.size());
    for (std::uint32_t i : curve_order(midpoints)) {
        const auto& c = data.candidates[i];
        out.candidates.push_back({point_row(c[0]), point_row(c[1]), normal_of(c[2]), normal_of(c[3])});
    }

    // Point lists after count + 2 start rows; filled in candidate order, so each is ascending.
    const std::size_t rows = count + 1;
    std::vector<std::uint32_t> sizes(rows, 0);
    for (const auto& c : out.candidates) ++sizes[c[0]], ++sizes[c[1]];
    out.adjacency.resize(rows + 1 + 2 * out.candidates.size());
    std::uint32_t at = static_cast<std::uint32_t>(rows + 1);
    for (std::size_t r = 0; r < rows; ++r) {
        out.adjacency[r] = at;
        at += sizes[r];
    }
    out.adjacency[rows] = at;
    std::vector<std::uint32_t> fill(out.adjacency.begin(), out.adjacency.begin() + static_cast<std::ptrdiff_t>(rows));
    for (std::uint32_t i = 0; i < out.candidates.size(); ++i) {
        out.adjacency[fill[out.candidates[i][0]]++] = i;
        out.adjacency[fill[out.candidates[i][1]]++] = i;
    }

    for (std::size_t first = 0; first < out.candidates.size(); first += kSilhouetteClusterSize) {
        out.clusters.push_back(
            bound_cluster(out, first, std::min(first + kSilhouetteClusterSize, out.candidates.size())));
    }
    return out;
}

Vec3f mesh_space_view_vector(const Matrix4& placement, const Vec3& view_vector, bool orthographic) {
    Matrix4 inv = matrix_inverse(placement).value_or(Matrix4::identity());
    Vec3 v = orthographic ? transform_vector(inv, view_vector) : transform_point(inv, view_vector);
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

bool silhouette_cluster_may_hold(const SilhouetteCluster& cluster, const Vec3f& view, bool orthographic) {
    if (cluster.spread < 0) return false;
    if (cluster.spread >= std::numbers::pi / 2) return true;
    const Vec3 v = to_double(view);
    if (!finite(v)) return true;  // infinite products may still differ in sign: leave it to the GPU
    // The candidate test runs in f32 on unnormalised vectors; this much slack covers its rounding.
    constexpr double kSlack = 1e-3;
    Vec3 dir = v;
    double widen = 0;
    if (!orthographic) {
        dir = {cluster.center[0] - v[0], cluster.center[1] - v[1], cluster.center[2] - v[2]};
        const double reach = cluster.radius * (1 + 1e-6) + 1e-6 * (norm(cluster.center) + norm(v));  // f32 midpoints
        const double distance = norm(dir);
        if (!(distance > reach)) return true;  // the eye is inside or next to the cluster
        widen = std::asin(reach / distance);
    } else if (v[0] == 0 && v[1] == 0 && v[2] == 0) {
        return false;  // every dot product is zero
    }
    const double reach = cluster.spread + widen + kSlack;
    if (reach >= std::numbers::pi / 2) return true;
    // Some normal of the cone is perpendicular to some direction d takes only when the axis lies
    // within `reach` of the plane perpendicular to the cluster's direction.
    return std::abs(dot(cluster.axis, dir)) / norm(dir) <= std::sin(reach);
}

bool update_silhouettes(SilhouetteState& state, std::span<const SilhouetteCluster> clusters,
                        std::uint32_t candidate_count, std::uint64_t mesh_identity, std::uint64_t position_count,
                        const Vec3f& view, bool orthographic) {
    if (clusters.empty()) {
        state.firsts.clear();
        state.counts.clear();
        state.candidates_drawn = 0;
        return false;
    }
    auto projection = orthographic ? SilhouetteProjection::Orthographic : SilhouetteProjection::Perspective;
    if (state.projection == projection && state.mesh_identity == mesh_identity &&
        state.position_count == position_count && same_bits(state.view, view)) {
        return false;
    }
    state.firsts.clear();
    state.counts.clear();
    state.candidates_drawn = 0;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        if (!silhouette_cluster_may_hold(clusters[k], view, orthographic)) continue;
        const auto first = static_cast<std::uint32_t>(k * kSilhouetteClusterSize);
        if (first >= candidate_count) break;
        const std::uint32_t count = std::min(kSilhouetteClusterSize, candidate_count - first);
        const auto vertex_first = static_cast<std::int32_t>(first * kSilhouetteQuadVertices);
        const auto vertex_count = static_cast<std::int32_t>(count * kSilhouetteQuadVertices);
        if (!state.counts.empty() && state.firsts.back() + state.counts.back() == vertex_first) {
            state.counts.back() += vertex_count;
        } else {
            state.firsts.push_back(vertex_first);
            state.counts.push_back(vertex_count);
        }
        state.candidates_drawn += count;
    }
    state.projection = projection;
    state.mesh_identity = mesh_identity;
    state.position_count = position_count;
    state.view = view;
    return true;
}

void silhouette_quad_indices(const SilhouetteState& state, std::span<const std::array<float, 4>> points,
                             std::span<const std::array<std::uint32_t, 4>> candidates,
                             std::vector<std::uint32_t>& out) {
    out.clear();
    if (state.projection == SilhouetteProjection::Never) return;
    const bool orthographic = state.projection == SilhouetteProjection::Orthographic;
    const Vec3 view = to_double(state.view);
    const auto rows = static_cast<std::uint32_t>(points.size());
    for (std::size_t r = 0; r < state.firsts.size(); ++r) {
        const auto first = static_cast<std::uint32_t>(state.firsts[r]) / kSilhouetteQuadVertices;
        const auto last = first + static_cast<std::uint32_t>(state.counts[r]) / kSilhouetteQuadVertices;
        for (std::uint32_t c = first; c < last && c < candidates.size(); ++c) {
            const auto& row = candidates[c];
            bool keep = true;
            if (row[0] < rows && row[1] < rows && row[2] < rows && row[3] < rows) {
                const auto& a = points[row[0]];
                const auto& b = points[row[1]];
                Vec3 d = view, scale{};
                for (int k = 0; k < 3; ++k) {
                    if (!orthographic) d[k] = (double{a[k]} + b[k]) / 2 - view[k];
                    scale[k] =
                        std::abs(d[k]) + (orthographic ? 0 : std::abs(a[k]) + std::abs(b[k]) + std::abs(view[k]));
                }
                const int sa = facing(points[row[2]], d, scale);
                const int sb = facing(points[row[3]], d, scale);
                keep = sa == 0 || sb == 0 || sa != sb;
            }
            if (!keep) continue;
            // Corners 3 and 4 are corners 2 and 1 again (same end, same side): naming those
            // lets the GPU shade each of the four once.
            const std::uint32_t v = c * kSilhouetteQuadVertices;
            out.insert(out.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 5});
        }
    }
}

}  // namespace cad
