#pragma once
// The bend records of the sheet-metal features, renewed each time such a feature builds. The
// records are what the flat pattern and the bend tables work from.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/variant.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_kind_traits.h"
#include "document/rebuild_records.h"
#include "geometry/profile.h"
#include "geometry/reference.h"

namespace cad {

// The kinds that make no bends (their row of kFeatureKindTraits says so): the bend records and
// the history's "does this feature bend" both leave them out.
template <class K>
inline constexpr bool makes_no_bends = feature_kind_traits<K>().bends == KindBends::Never;

struct BendHint {
    TopoHint hint;
    double angle = 0;   // radians
    double radius = 0;  // mm
};

// Drops the records the feature left last time and appends new ones from its definition; a
// converted solid's records are the builder's converted_sheet_bends, and keep the allowance
// override its first record had. A part without sheet parameters is left as it is.
void record_sheet_metal_bends(Document& document, const FeatureBuilder& builder, const FeatureNode& node,
                              const FeatureOutcomes& outcomes);

// The hint of an element of a base flange named by a point of its profile plane: the plane's
// point `uv` moved `offset` along the unit `normal`, the normal as direction, `measure` as
// measure, index 0.
TopoHint profile_point_hint(const Plane& plane, Vec2 uv, const Vec3& normal, double offset, double measure);

// The bend lines of an open-profile base flange: along the extrusion, through each bend's centre,
// centred on the middle of the extruded depth; the radius is the bend's inner radius. None when
// the sketch is closed or its chain does not thicken (the feature's build reports why).
std::vector<BendHint> open_profile_bend_hints(const Document& document, const FeatureOutcomes& outcomes,
                                              const SketchId& sketch, FlangeDirection direction,
                                              const OpenProfileFlange& open_profile);

}  // namespace cad
