#pragma once
// The Base Flange: the sketch turned into the sheet's profile and the distance it is extruded by.

#include <expected>
#include <optional>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"
#include "geometry/profile.h"

namespace cad {

struct BaseFlangeProfile {
    Profile profile;
    double distance = 0;
};

// A closed sketch is the profile, extruded by the thickness; one open chain is thickened into
// the bent sheet's cross-section and extruded by the stored depth. Errors read "base flange: {}".
std::expected<BaseFlangeProfile, CadError> base_flange_feature(const FeatureBuildContext& context,
                                                               const FeatureNode& node, const SketchId& sketch,
                                                               const std::optional<OpenProfileFlange>& open_profile,
                                                               double thickness_mm, double bend_radius_mm);

}  // namespace cad
