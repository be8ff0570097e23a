#pragma once
// The reader every feature record reports its references to. Each record says what it reads in
// its own `visit_reads` member, in a fixed order, so a new kind writes its references down once,
// beside its members, and every list over them (the named sketches, the rebuild's dependencies,
// the plane walks of document/feature_deps.h) follows. A record that works on a body also names
// which of its references says which body (`works_on`, a WorkedBody), which the rebuild plan
// resolves. Header only apart from the point and line helpers (feature_deps.cpp).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_refs.h"
#include "geometry/reference.h"

namespace cad {

// How a named list of ids (feature_sketch_ids) takes an id the walk reports. The rebuild's
// list is a set and takes every id whatever its listing.
enum class Listing : std::uint8_t {
    Each,         // appended, repeats kept
    Once,         // left out when the list holds it already
    NotRepeated,  // left out when it equals the entry before it (a run of one owner is named once)
    Ascending,    // the kind's list is kept ascending, each id once
    Unnamed,      // the rebuild waits for it, but the named list leaves it out
};

// The reader of a record's visit_reads: one call per reference, in the kind's fixed order.
class FeatureReads {
public:
    // A sketch the feature consumes.
    virtual void sketch(const SketchId& sketch, Listing listing) = 0;
    // A feature, a body (by the feature that made it, same bytes), or the owner of a face, edge
    // or vertex, a reference axis or point.
    virtual void id(const FeatureId& id, Listing listing) = 0;
    // A feature whose result this one repeats (a pattern's seed, a mirrored feature): named as
    // it comes, and the rebuild also waits for what that feature's sketches rest on.
    virtual void seed(const FeatureId& id) = 0;
    // A plane reference held at the definition's top level; its ids are plane_ref_ids.
    virtual void plane(const PlaneRef& plane, Listing listing) = 0;

    // The shapes the records' references come in, each reported as the ids above.
    void owner(const GeometryRef& ref, Listing listing) { id(ref.owning_feature, listing); }
    void owners(const std::vector<GeometryRef>& refs, Listing listing) {
        for (const auto& ref : refs) owner(ref, listing);
    }
    void body(const BodyId& body, Listing listing) { id(FeatureId(body.bytes()), listing); }
    void bodies(const std::vector<BodyId>& ids, Listing listing) {
        for (const auto& b : ids) body(b, listing);
    }
    // A sketch point names its sketch, the other points the feature they belong to.
    void point(const ModelPointRef& point, Listing listing);
    // An edge by its owner, a reference axis by itself.
    void line(const LineRef& line, Listing listing);

protected:
    ~FeatureReads() = default;
};

// Which body a feature works on, as its record names it; the rebuild plan resolves it against the
// bodies built so far (rebuild_plan.cpp). A record without `works_on` works on no body, as its
// row of traits must then say (its result is its own, or none).
struct WorkedBody {
    enum class By : std::uint8_t {
        None,         // no body: the feature makes its own
        Newest,       // the newest solid body
        Face,         // the body a face, edge or vertex is on; the newest without one
        Feature,      // the body a feature made
        Body,         // a body by its id
        SketchPlane,  // the body the sketch's plane rests on, else the newest
    };
    By by = By::None;
    const GeometryRef* face = nullptr;
    const FeatureId* feature = nullptr;
    const BodyId* body = nullptr;
    const SketchId* sketch = nullptr;
    // Whether the plan counts the feature as building on whatever body is newest because its
    // references name none (a sketch plane's is decided from the sketch).
    bool falls_back = false;

    static WorkedBody none() { return {}; }
    static WorkedBody newest() { return {.by = By::Newest, .falls_back = true}; }
    static WorkedBody on_face(const GeometryRef& face) { return {.by = By::Face, .face = &face}; }
    // The first of a list of faces or edges; the newest body, falling back, while the list is empty.
    static WorkedBody on_first(const std::vector<GeometryRef>& refs) {
        return {.by = By::Face, .face = refs.empty() ? nullptr : &refs.front(), .falls_back = refs.empty()};
    }
    static WorkedBody made_by(const FeatureId& feature) { return {.by = By::Feature, .feature = &feature}; }
    static WorkedBody by_id(const BodyId& body) { return {.by = By::Body, .body = &body}; }
    static WorkedBody on_plane_of(const SketchId& sketch) { return {.by = By::SketchPlane, .sketch = &sketch}; }
};

// Adds `id` to a named list as `listing` says.
template <class Id>
void take_listed(std::vector<Id>& out, const Id& id, Listing listing) {
    switch (listing) {
        case Listing::Each: out.push_back(id); return;
        case Listing::Once:
            if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
            return;
        case Listing::NotRepeated:
            if (out.empty() || !(out.back() == id)) out.push_back(id);
            return;
        case Listing::Ascending: {
            const auto at = std::lower_bound(out.begin(), out.end(), id);
            if (at == out.end() || !(*at == id)) out.insert(at, id);
            return;
        }
        case Listing::Unnamed: return;
    }
}

}  // namespace cad
