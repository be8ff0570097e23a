/*
 * Finds what a feature definition refers to and converts holes to and from the up-to-next form.
 * Plane helpers follow nested PlaneRef bases, looping along one branch and recursing where a
 * second branch or a later id must wait its turn. Definition-level queries go through
 * visit_feature_reads, which hands control to the record's own visit_reads; small FeatureReads
 * subclasses then keep just the reports they need. Planes are reported whole, so a reader wanting
 * nested ids must walk them itself.
 */
#include "document/feature_deps.h"

#include <algorithm>
#include <utility>

#include "cad_core/variant.h"

namespace cad {

namespace {

// Keeps first-seen order: with {3, 5} in `out`, adding 3 changes nothing and adding 4 gives {3, 5,
// 4}. The search is linear.
template <class Id>
void push_unique(std::vector<Id>& out, const Id& id) {
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

FeatureId line_ref_id(const LineRef& line) {
    return std::visit(Overloaded{[](const line_ref::Edge& e) { return e.value.owning_feature; },
                                 [](const line_ref::ReferenceAxis& a) { return a.value; }},
                      line);
}

// A sketch point is owned by a sketch, which has no FeatureId, so it yields nullopt;
// FeatureReads::point reports that sketch separately.
std::optional<FeatureId> point_ref_id(const ModelPointRef& point) {
    return std::visit(
        Overloaded{[](const point_ref::SketchPoint&) -> std::optional<FeatureId> { return std::nullopt; },
                   [](const point_ref::Vertex& v) -> std::optional<FeatureId> { return v.value.owning_feature; },
                   [](const point_ref::ReferencePoint& p) -> std::optional<FeatureId> { return p.value; }},
        point);
}

// Follows bases only; the axis of an AtAngle plane and the point of a ParallelAtPoint plane don't
// count as datum use.
bool uses_datum_at(const PlaneRef& plane, std::size_t level) {
    const PlaneRef* current = &plane;
    for (;; ++level) {
        // A plane at kPlaneRefMaxLevel is still examined; one level deeper counts as not using a
        // datum, which also bounds the recursion.
        if (level > kPlaneRefMaxLevel) return false;
        const auto& v = current->as_variant();
        if (std::holds_alternative<plane_ref::Datum>(v)) return true;
        if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
            current = &*o->base;
        } else if (const auto* a = std::get_if<plane_ref::AtAngle>(&v)) {
            current = &*a->base;
        } else if (const auto* p = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
            current = &*p->base;
        } else if (const auto* m = std::get_if<plane_ref::MidPlane>(&v)) {
            // Only the first side needs recursion; the second continues in this loop, one level
            // deeper through the loop's own increment.
            if (uses_datum_at(*m->first, level + 1)) return true;
            current = &*m->second;
        } else {
            return false;
        }
    }
}

}  // namespace

// For a MidPlane between an Offset of a face owned by 3 and an AtAngle plane with base Datum 7 and
// axis 9, an empty `out` becomes {3, 7, 9}.
void collect_plane_ref_ids(const PlaneRef& plane, std::vector<FeatureId>& out, std::size_t level) {
    const PlaneRef* current = &plane;
    for (;; ++level) {
        if (level > kPlaneRefMaxLevel) return;
        const auto& v = current->as_variant();
        if (const auto* f = std::get_if<plane_ref::Face>(&v)) {
            push_unique(out, f->value.owning_feature);
            return;
        }
        if (const auto* o = std::get_if<plane_ref::Offset>(&v)) {
            current = &*o->base;
            continue;
        }
        if (const auto* a = std::get_if<plane_ref::AtAngle>(&v)) {
            // Recursing instead of looping lets the base's ids land before the axis id. At the
            // last permitted level the base adds nothing, but the axis is still added.
            collect_plane_ref_ids(*a->base, out, level + 1);
            push_unique(out, line_ref_id(a->axis));
            return;
        }
        if (const auto* t = std::get_if<plane_ref::ThreePoint>(&v)) {
            for (const auto* point : {&t->first, &t->second, &t->third}) {
                if (auto id = point_ref_id(*point)) push_unique(out, *id);
            }
            return;
        }
        if (const auto* m = std::get_if<plane_ref::MidPlane>(&v)) {
            collect_plane_ref_ids(*m->first, out, level + 1);
            current = &*m->second;
            continue;
        }
        if (const auto* p = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
            collect_plane_ref_ids(*p->base, out, level + 1);
            if (auto id = point_ref_id(p->point)) push_unique(out, *id);
            return;
        }
        if (const auto* d = std::get_if<plane_ref::Datum>(&v)) push_unique(out, d->value);
        return;
    }
}

std::vector<FeatureId> plane_ref_ids(const PlaneRef& plane) {
    std::vector<FeatureId> out;
    collect_plane_ref_ids(plane, out, 0);
    return out;
}

bool plane_ref_uses_datum(const PlaneRef& plane) { return uses_datum_at(plane, 0); }

bool plane_ref_is_constructed(const PlaneRef& plane) {
    const PlaneRef* current = &plane;
    // `bases` counts the Offsets already stepped through. With a limit of 64, a ThreePoint plane
    // under 64 Offsets gives true, and under 65 gives false.
    for (std::size_t bases = 0; const auto* o = std::get_if<plane_ref::Offset>(&current->as_variant()); ++bases) {
        if (bases == kPlaneRefMaxLevel) return false;
        current = &*o->base;
    }
    const auto& v = current->as_variant();
    return std::holds_alternative<plane_ref::AtAngle>(v) || std::holds_alternative<plane_ref::ThreePoint>(v) ||
           std::holds_alternative<plane_ref::MidPlane>(v) || std::holds_alternative<plane_ref::ParallelAtPoint>(v);
}

// The result refers into the argument's own tree, so keep that plane alive and unchanged while
// using it.
const PlaneRef& plane_ref_root(const PlaneRef& plane) {
    const PlaneRef* current = &plane;
    while (const auto* o = std::get_if<plane_ref::Offset>(&current->as_variant())) current = &*o->base;
    return *current;
}

// Sketch points go to the sketch callback and other points to the id callback, so a reader that
// ignores ids still sees the sketch.
void FeatureReads::point(const ModelPointRef& p, Listing listing) {
    if (const auto* s = std::get_if<point_ref::SketchPoint>(&p)) {
        sketch(s->sketch, listing);
    } else if (auto owner = point_ref_id(p)) {
        id(*owner, listing);
    }
}

void FeatureReads::line(const LineRef& l, Listing listing) { id(line_ref_id(l), listing); }

void visit_feature_reads(const FeatureDef& def, FeatureReads& reads) {
    std::visit([&](const auto& kind) { kind.visit_reads(reads); }, def);
}

namespace {

// The named list of sketches, as the walk's listings say.
class SketchList final : public FeatureReads {
public:
    std::vector<SketchId> out;
    void sketch(const SketchId& sketch, Listing listing) override { take_listed(out, sketch, listing); }
    void id(const FeatureId&, Listing) override {}
    void seed(const FeatureId&) override {}
    void plane(const PlaneRef&, Listing) override {}
};

}  // namespace

std::vector<SketchId> feature_sketch_ids(const FeatureDef& def) {
    SketchList list;
    visit_feature_reads(def, list);
    // A member of a local isn't moved implicitly on return, so without std::move the vector would
    // be copied.
    return std::move(list.out);
}

// Any depth of the hole itself is dropped: Blind with diameter 5 and depth 12 becomes UpToNext
// with diameter 5 and no recess, which normalize_hole_kind turns into Through, not Blind. Kinds
// already up-to-next, tapped or slot come back unchanged.
HoleKind hole_kind_from_ui(const HoleKind& kind) {
    return std::visit(
        Overloaded{[](const hole_kind::Through& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::None{}};
                   },
                   [](const hole_kind::Blind& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::None{}};
                   },
                   [](const hole_kind::Counterbore& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::Counterbore{h.cb_diameter, h.cb_depth}};
                   },
                   [](const hole_kind::Countersink& h) -> HoleKind {
                       return hole_kind::UpToNext{h.diameter, hole_recess::Countersink{h.cs_diameter, h.cs_angle}};
                   },
                   [&](const auto&) -> HoleKind { return kind; }},
        kind);
}

HoleKind normalize_hole_kind(const HoleKind& kind) {
    const auto* up = std::get_if<hole_kind::UpToNext>(&kind);
    if (up == nullptr) return kind;
    return std::visit(Overloaded{[&](const hole_recess::None&) -> HoleKind { return hole_kind::Through{up->diameter}; },
                                 [&](const hole_recess::Counterbore& r) -> HoleKind {
                                     // The nullopt depth means through all. UpToNext with diameter
                                     // 6 and an 11 by 4 counterbore becomes a through Counterbore
                                     // with those same three sizes.
                                     return hole_kind::Counterbore{up->diameter, std::nullopt, r.diameter, r.depth};
                                 },
                                 [&](const hole_recess::Countersink& r) -> HoleKind {
                                     return hole_kind::Countersink{up->diameter, std::nullopt, r.diameter, r.angle};
                                 }},
                      up->recess);
}

// `visit` runs while the walk is still inside the record, so it may replace the plane it is given
// but must not switch `def` to another kind.
void edit_each_plane_ref(FeatureDef& def, const std::function<void(PlaneRef&)>& visit) {
    // The walk reports the definition's own members, and `def` is not const here, so each plane
    // it names may be changed in place.
    for_each_plane_ref(std::as_const(def), [&](const PlaneRef& plane) { visit(const_cast<PlaneRef&>(plane)); });
}

void for_each_plane_ref(const FeatureDef& def, const std::function<void(const PlaneRef&)>& visit) {
    class Planes final : public FeatureReads {
    public:
        explicit Planes(const std::function<void(const PlaneRef&)>& visit) : visit_(visit) {}
        void sketch(const SketchId&, Listing) override {}
        void id(const FeatureId&, Listing) override {}
        void seed(const FeatureId&) override {}
        // The listing is ignored, so a plane the record reports twice is visited twice.
        void plane(const PlaneRef& plane, Listing) override { visit_(plane); }

    private:
        // Holding a reference is enough because `planes` doesn't outlive this call.
        const std::function<void(const PlaneRef&)>& visit_;
    } planes(visit);
    visit_feature_reads(def, planes);
}
std::expected<void, CadError> feature_def_nesting_check(const FeatureDef& def) {
    // A default-constructed expected<void> is a success, so a definition without planes passes.
    std::expected<void, CadError> result;
    for_each_plane_ref(def, [&](const PlaneRef& plane) {
        // The walk can't be stopped early, so once one plane fails the rest are skipped and the
        // first error is the one returned.
        if (result) result = plane_ref_nesting_check(plane);
    });
    return result;
}

}  // namespace cad
