#pragma once
// What a feature definition refers to: the sketches it consumes, the walk over every other id it
// reads (features, bodies, the owners of referenced faces, edges and vertices, reference axes,
// points and datum planes, also through nested plane references), the plane-reference walks
// behind them and the two conversions of the up-to-next hole form. One walk over the feature
// kinds (visit_feature_reads) reports what a definition reads; the sketch list here and the
// rebuild's dependency list (document/rebuild_plan.h) are readers of it, so a new kind's
// references are written down once. All are pure functions; only edit_each_plane_ref changes its
// argument.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/feature_def.h"

namespace cad {

// ---- the one walk over what a feature reads ----------------------------------------------

// How a named list of ids (feature_sketch_ids) takes an id the walk reports. The rebuild's
// list is a set and takes every id whatever its listing.
enum class Listing : std::uint8_t {
    Each,         // appended, repeats kept
    Once,         // left out when the list holds it already
    NotRepeated,  // left out when it equals the entry before it (a run of one owner is named once)
    Ascending,    // the kind's list is kept ascending, each id once
    Unnamed,      // the rebuild waits for it, but the named list leaves it out
};

// The reader of visit_feature_reads: one call per reference, in the kind's fixed order.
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

protected:
    ~FeatureReads() = default;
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

// Reports everything the definition reads to `reads`. The walk ends in a compile-time check, so
// a new feature kind cannot be added without deciding what it reads.
void visit_feature_reads(const FeatureDef& def, FeatureReads& reads);

// ---- lists over the walk -----------------------------------------------------------------

// The sketches the feature consumes, in a fixed order per kind.
std::vector<SketchId> feature_sketch_ids(const FeatureDef& def);

// Appends the ids of the plane tree depth first (bases before the ids of their own level),
// skipping ids already anywhere in `out`. Planes below level 64 contribute nothing.
void collect_plane_ref_ids(const PlaneRef& plane, std::vector<FeatureId>& out, std::size_t level);
std::vector<FeatureId> plane_ref_ids(const PlaneRef& plane);

// A Datum plane, or a plane built on one (within 64 levels).
bool plane_ref_uses_datum(const PlaneRef& plane);
// After at most 64 Offset bases: an AtAngle, ThreePoint, MidPlane or ParallelAtPoint plane.
bool plane_ref_is_constructed(const PlaneRef& plane);
// The first plane below the Offset bases (without a limit).
const PlaneRef& plane_ref_root(const PlaneRef& plane);

// The up-to-next form of a plain hole (diameter and recess kept) and the way back.
HoleKind hole_kind_from_ui(const HoleKind& kind);
HoleKind normalize_hole_kind(const HoleKind& kind);

// Calls `visit` for every plane reference a definition holds at its top level (nested planes
// are reached through these); edit_each_plane_ref lets `visit` change them.
void for_each_plane_ref(const FeatureDef& def, const std::function<void(const PlaneRef&)>& visit);
void edit_each_plane_ref(FeatureDef& def, const std::function<void(PlaneRef&)>& visit);

// Refuses a definition holding a plane tree nested deeper than a part file holds
// (kPlaneRefFileLevel): such a plane would save and then fail to load.
std::expected<void, CadError> feature_def_nesting_check(const FeatureDef& def);

}  // namespace cad
