#pragma once
// Planes in feature evaluation: the checks of a plane reference against the history (missing,
// suppressed, rolled-back or wrong-kind features), datums without a result replaced by their own
// definitions, the placed frame of a feature's sketch, the neutral plane of a draft and the
// reflection in a plane. The interface calls the same operations to place sketches and
// previews outside a rebuild (with a context of its own).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"

namespace cad {

// The plane resolution of the rebuild records: faces, datums, offsets and the constructed planes.
PlaneResolution evaluation_plane_resolution(const FeatureOutcomes& outcomes);

// ---- plane references ----------------------------------------------------------------------

// The first problem of the reference against the document, or none: every feature it names,
// through nested planes (deeper than 64 levels is not checked), must exist, not be suppressed
// and not be rolled back, and datums, axes and points must name features of their kind.
// Computes no geometry. All problems are DanglingReference errors.
std::optional<CadError> plane_ref_evaluate(const Document& document, const PlaneRef& plane, std::uint32_t depth = 0);
std::optional<CadError> plane_ref_evaluate(const FeatureBuildContext& context, const PlaneRef& plane,
                                           std::uint32_t depth = 0);

// The same check for one point reference; sketch points are not checked here.
std::optional<CadError> point_ref_evaluate(const Document& document, const ModelPointRef& point);

// A copy of the reference in which every datum whose reference plane has no outcome yet is
// replaced by that plane's own definition (so a plane built on a datum later in the same
// parallel wave, or on one that failed, is computed instead of refused).
PlaneRef plane_ref_rebuild(const Document& document, const FeatureOutcomes& outcomes, const PlaneRef& plane,
                           std::uint32_t depth = 0);

// The plane of any plane-reference field of a feature: checked, datums replaced where needed,
// then resolved against the rebuild records.
std::expected<Plane, CadError> plane_for_plane_ref(const Document& document, const FeatureOutcomes& outcomes,
                                                   const PlaneRef& plane);
std::expected<Plane, CadError> plane_for_plane_ref(const FeatureBuildContext& context, const PlaneRef& plane);

// A sketch of the document (borrowed from it) and its placed plane.
struct SketchFrame {
    const sketch::Sketch* sketch = nullptr;
    Plane plane;
};

// Where every handler that builds from a sketch starts: the sketch and its placement (plane
// basis and origin options applied), or "sketch SketchId(........) not found", a reference
// problem of its plane, or the plane's resolution error. Datums are not replaced here.
std::expected<SketchFrame, CadError> sketch_frame(const Document& document, const FeatureOutcomes& outcomes,
                                                  const SketchId& sketch);
std::expected<SketchFrame, CadError> sketch_frame(const FeatureBuildContext& context, const SketchId& sketch);

// What the kernel's draft receives.
struct DraftNeutralPlane {
    Vec3 pull_direction{};
    Vec3 origin{};
    Vec3 normal{};
    friend bool operator==(const DraftNeutralPlane&, const DraftNeutralPlane&) = default;
};

// Without a reference, the stored values; with one, the referenced plane's origin and unit
// normal, the pull along that normal on the side the stored pull takes against the stored normal.
std::expected<DraftNeutralPlane, CadError> neutral_plane_for_draft(const FeatureOutcomes& outcomes,
                                                                   const Vec3& pull_direction,
                                                                   const Vec3& neutral_plane_origin,
                                                                   const Vec3& neutral_plane_normal,
                                                                   const std::optional<PlaneRef>& neutral_plane);

// The reflection in the plane as a placement matrix. A degenerate plane gives non-finite
// entries, which the kernel refuses.
Matrix4 mirror_matrix(const Plane& plane);

}  // namespace cad
