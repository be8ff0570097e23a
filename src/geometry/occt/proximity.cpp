// The cheap "may these solids touch" test that runs before Booleans: a bounding-volume hierarchy
// over the two meshes finds triangles that come close, and when none do, a point of each solid
// is classified against the other, since one solid may lie wholly inside the other. Each shape
// of a call is copied, meshed and given its triangle set and classifier once, however many pairs
// it takes part in.

#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_TriangleSet.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <BVH_Traverse.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad {

namespace {

// One shape made ready for the pair tests; `ready` false when it could not be meshed, which
// makes every pair with it answer true.
struct Prepared {
    TopoDS_Shape copy;
    bool ready = false;
    double deflection = 0;
    Bnd_Box box;
    Handle(BRepExtrema_TriangleSet) triangles;
    std::unique_ptr<BRepClass3d_SolidClassifier> classifier;  // made on first use
    std::optional<gp_Pnt> probe;                              // a vertex of the shape
};

void prepare(Prepared& shape, double relative_deflection) {
    BRepBndLib::Add(shape.copy, shape.box);
    if (shape.box.IsVoid()) return;
    const double diagonal = std::sqrt(shape.box.SquareExtent());
    if (!std::isfinite(diagonal)) return;
    shape.deflection = std::max(relative_deflection * diagonal, 1e-4);
    BRepMesh_IncrementalMesh mesh(shape.copy, shape.deflection, Standard_False, 0.5, Standard_False);
    if (!mesh.IsDone()) return;
    BRepExtrema_ShapeList faces;
    for (TopExp_Explorer it(shape.copy, TopAbs_FACE); it.More(); it.Next()) faces.Append(TopoDS::Face(it.Current()));
    shape.triangles = new BRepExtrema_TriangleSet(faces);
    if (shape.triangles->Size() == 0) return;
    shape.triangles->BVH();  // built here, so that pair tests only read it
    TopExp_Explorer vertex(shape.copy, TopAbs_VERTEX);
    if (vertex.More()) shape.probe = BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current()));
    shape.ready = true;
}

// True when the probe of `inner` lies inside or on `outer`. With the meshes apart, one point
// answers for the whole solid; a shape without vertices, or a point the classifier cannot
// place, leaves the decision to the Boolean.
bool probe_inside(const Prepared& inner, Prepared& outer) {
    if (!inner.probe) return true;
    if (outer.box.IsOut(*inner.probe)) return false;
    if (!outer.classifier) outer.classifier = std::make_unique<BRepClass3d_SolidClassifier>(outer.copy);
    outer.classifier->Perform(*inner.probe, outer.deflection);
    const TopAbs_State state = outer.classifier->State();
    return state != TopAbs_OUT;
}

using V = BVH_Vec3d;

// The closest point to p on the triangle abc.
V closest_on_triangle(const V& p, const V& a, const V& b, const V& c) {
    const V ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const V bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const V cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = va + vb + vc;
    if (!(std::abs(denom) > 0)) return a;  // a degenerate triangle: its vertices and edges answer
    return a + ab * (vb / denom) + ac * (vc / denom);
}

// The squared distance between the segments p1 q1 and p2 q2.
double segment_distance2(const V& p1, const V& q1, const V& p2, const V& q2) {
    const V d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = d1.Dot(d1), e = d2.Dot(d2), f = d2.Dot(r);
    double s = 0, t = 0;
    if (a <= 1e-300 && e <= 1e-300) return r.Dot(r);
    if (a <= 1e-300) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = d1.Dot(r);
        if (e <= 1e-300) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = d1.Dot(d2), denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    const V gap = (p1 + d1 * s) - (p2 + d2 * t);
    return gap.Dot(gap);
}

// True when the segment p q passes through the triangle abc.
bool segment_pierces(const V& p, const V& q, const V& a, const V& b, const V& c) {
    const V dir = q - p, e1 = b - a, e2 = c - a;
    const V h = V::Cross(dir, e2);
    const double det = e1.Dot(h);
    if (std::abs(det) < 1e-300) return false;  // parallel: the edge distances answer
    const double inv = 1.0 / det;
    const V sv = p - a;
    const double u = sv.Dot(h) * inv;
    if (u < 0 || u > 1) return false;
    const V qv = V::Cross(sv, e1);
    const double v = dir.Dot(qv) * inv;
    if (v < 0 || u + v > 1) return false;
    const double t = e2.Dot(qv) * inv;
    return t >= 0 && t <= 1;
}

// True when the triangles come within the tolerance of each other: they cross, or a vertex of
// one or a pair of their edges comes that close.
bool triangles_near(const std::array<V, 3>& s, const std::array<V, 3>& t, double tolerance) {
    const double limit = tolerance * tolerance;
    for (int k = 0; k < 3; ++k) {
        const V& p = s[k];
        const V& q = t[k];
        const V on_t = closest_on_triangle(p, t[0], t[1], t[2]) - p;
        const V on_s = closest_on_triangle(q, s[0], s[1], s[2]) - q;
        if (on_t.Dot(on_t) <= limit || on_s.Dot(on_s) <= limit) return true;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (segment_distance2(s[i], s[(i + 1) % 3], t[j], t[(j + 1) % 3]) <= limit) return true;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (segment_pierces(s[k], s[(k + 1) % 3], t[0], t[1], t[2])) return true;
        if (segment_pierces(t[k], t[(k + 1) % 3], s[0], s[1], s[2])) return true;
    }
    return false;
}

// A walk over the two triangle hierarchies that stops at the first pair of triangles within the
// tolerance, skipping every pair of nodes whose boxes keep further apart.
class MeshContact : public BVH_PairTraverse<Standard_Real, 3, BRepExtrema_TriangleSet> {
public:
    explicit MeshContact(double tolerance) : tolerance_(tolerance) {}

    Standard_Boolean RejectNode(const BVH_Vec3d& min1, const BVH_Vec3d& max1, const BVH_Vec3d& min2,
                                const BVH_Vec3d& max2, Standard_Real&) const override {
        for (int k = 0; k < 3; ++k) {
            if (min1[k] > max2[k] + tolerance_ || min2[k] > max1[k] + tolerance_) return Standard_True;
        }
        return Standard_False;
    }
    Standard_Boolean Accept(const Standard_Integer first, const Standard_Integer second) override {
        std::array<V, 3> s, t;
        set1_->GetVertices(first, s[0], s[1], s[2]);
        set2_->GetVertices(second, t[0], t[1], t[2]);
        if (triangles_near(s, t, tolerance_)) found_ = true;
        return found_;
    }
    Standard_Boolean Stop() const override { return found_; }

    bool found(BRepExtrema_TriangleSet* first, BRepExtrema_TriangleSet* second) {
        set1_ = first;
        set2_ = second;
        SetBVHSets(first, second);
        Select();
        return found_;
    }

private:
    double tolerance_;
    BRepExtrema_TriangleSet* set1_ = nullptr;
    BRepExtrema_TriangleSet* set2_ = nullptr;
    bool found_ = false;
};

bool may_touch(Prepared& a, Prepared& b) {
    if (!a.ready || !b.ready) return true;
    // Each mesh strays from its surface by up to its deflection: meshes further apart than the
    // two together belong to surfaces that do not meet.
    MeshContact contact(a.deflection + b.deflection);
    if (contact.found(a.triangles.get(), b.triangles.get())) return true;
    return probe_inside(a, b) || probe_inside(b, a);
}

}  // namespace

std::vector<KernelResult<bool>> OcctKernel::shapes_may_touch(
    const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs, double relative_deflection) {
    if (!(std::isfinite(relative_deflection) && relative_deflection > 0)) {
        return std::vector<KernelResult<bool>>(
            pairs.size(), std::unexpected(KernelError::invalid_input("proximity deflection must be positive")));
    }
    std::vector<KernelResult<bool>> results(pairs.size(), true);
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    // Meshing writes triangulations into the shape, so it works on deep copies: stored shapes
    // never change.
    std::unordered_map<ShapeHandle, std::optional<Prepared>> shapes;
    auto copy_of = [&](ShapeHandle handle) -> std::expected<void, KernelError> {
        auto [entry, added] = shapes.try_emplace(handle);
        if (!added) return {};
        auto stored = store.get(handle);
        if (!stored) {
            shapes.erase(entry);
            return std::unexpected(stored.error());
        }
        auto copy = apply_transform(**stored, gp_Trsf());
        entry->second.emplace();
        if (copy) entry->second->copy = std::move(*copy);
        return {};
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto first = copy_of(pairs[i].first);
        auto second = first ? copy_of(pairs[i].second) : first;
        if (!second) results[i] = std::unexpected(second.error());
    }
    store.release();

    // Each shape is a copy of its own, so they are meshed side by side.
    std::vector<Prepared*> to_prepare;
    for (auto& [handle, shape] : shapes) {
        if (!shape->copy.IsNull()) to_prepare.push_back(&*shape);
    }
    parallel_items(to_prepare.size(), [&](std::size_t k) {
        Prepared& shape = *to_prepare[k];
        try {
            OCC_CATCH_SIGNALS
            auto prepared = occt_guarded("shape proximity", [&]() -> KernelResult<bool> {
                prepare(shape, relative_deflection);
                return true;
            });
            if (!prepared) shape.ready = false;
        } catch (const std::bad_alloc&) {
            shape.ready = false;
        }
    });
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (!results[i]) continue;
        auto touch = occt_guarded("shape proximity", [&]() -> KernelResult<bool> {
            return may_touch(*shapes.at(pairs[i].first), *shapes.at(pairs[i].second));
        });
        // A test that failed proves nothing: the pair may touch.
        results[i] = touch.value_or(true);
    }
    return results;
}

}  // namespace cad
