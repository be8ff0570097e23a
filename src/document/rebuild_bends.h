#pragma once
// The bend records of the sheet-metal features, renewed each time such a feature builds. The
// records are what the flat pattern and the bend tables work from.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/variant.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/reference.h"

namespace cad {

// The kinds that make no bends: the bend records and the history's "does this feature bend"
// both leave them out, and a new kind must be decided here or in both of them.
template <class K>
inline constexpr bool makes_no_bends =
    is_one_of<K, Rip, ExtrudeBoss, ExtrudeCut, Loft, Revolve, Sweep, Helix, Weldment, Fillet, FaceFillet,
              FullRoundFillet, Chamfer, MoveFace, Dome, Draft, Shell, Hole, WrapFeature, LinearPattern, CircularPattern,
              Mirror, SketchPattern, CurvePattern, FillPattern, TablePattern, ImportedBody, EmbeddedStep, DerivedBody,
              Combine, SplitBody, SplitLine, SurfaceExtrude, SurfaceRevolve, OffsetSurface, TrimSurface, Knit, Thicken,
              MoveCopyBody, DeleteKeepBody, Rib, ReferenceAxis, ReferencePlane, ReferencePoint, CoordinateSystem>;

// One bend found by converting a solid to sheet metal.
struct SheetConversionBend {
    Vec3 start{};
    Vec3 end{};
    double angle = 0;  // radians
};

struct SheetConversionBends {
    std::vector<SheetConversionBend> bends;
    double bend_radius = 0;
};

// The sheet-metal analyses the records are derived from. An empty function finds nothing: a
// feature whose analysis is not available gets no records (its own build reports problems).
struct SheetBendAnalyses {
    // The conversion of the solid before the feature at `position`; none when it fails.
    std::function<std::optional<SheetConversionBends>(const Document&, const FeatureOutcomes&, std::size_t position,
                                                      const FeatureDef&)>
        convert;
};

// The analyses the rebuild uses; set once at start-up by the sheet-metal layer.
SheetBendAnalyses sheet_bend_analyses();
void set_sheet_bend_analyses(SheetBendAnalyses analyses);

struct BendHint {
    TopoHint hint;
    double angle = 0;   // radians
    double radius = 0;  // mm
};

// Drops the records the feature left last time and appends new ones from its definition. A
// part without sheet parameters is left as it is.
void record_sheet_metal_bends(Document& document, const FeatureNode& node, const FeatureOutcomes& outcomes,
                              const SheetBendAnalyses& analyses);
void record_sheet_metal_bends(Document& document, const FeatureNode& node, const FeatureOutcomes& outcomes);

// The bend lines of an open-profile base flange: along the extrusion, through each bend's centre,
// centred on the middle of the extruded depth; the radius is the bend's inner radius. None when
// the sketch is closed or its chain does not thicken (the feature's build reports why).
std::vector<BendHint> open_profile_bend_hints(const Document& document, const FeatureOutcomes& outcomes,
                                              const SketchId& sketch, FlangeDirection direction,
                                              const OpenProfileFlange& open_profile);

}  // namespace cad
