#pragma once
// A through cut that lies wholly on the folded panel of a part's one hem or jog (the hem's
// folded-back leg, the jog's offset wall), developed onto that panel in the flat pattern; a cut
// through a hem's leg that goes on into the base panel beneath it also opens the base there.
// Called by the flat-pattern development on its own thread; reads the document only.

#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "sheet_metal/flat_pattern_cuts.h"
#include "sheet_metal/flat_pattern_frames.h"

namespace cad {

struct HemJogCutRequest {
    bool hole_mode = false;
    double hole_size_mm = 0;  // the hole radius, in hole mode
    const Document& document;
    const FeatureNode& cut;
    const SketchNode& sketch;
    std::span<const Vec2> outline;      // the base panel's outer loop, flat
    std::span<const BendRecord> bends;  // the bends to consider, hints flat
    PlaneFrame cut_frame;
    PlaneFrame base_frame;
    double outline_area = 0;  // signed, counter-clockwise positive
    std::optional<std::vector<ContourFingerprint>> selected_contours;
    FlangeDirection base_direction = FlangeDirection::Up;
    std::optional<double> side;  // +1 panel outward beyond its edge, -1 over the base panel
    const FeatureNode& hem_or_jog;
    double band_top = 0;  // the base panel's faces along the base normal
    double band_bottom = 0;
};

// The cut in flat coordinates: the loops on the folded panel, then, for a hem leg cut that reaches
// the base, the same loops where they pierce the base (circles likewise, leg first). Refusals read
// "flat pattern cut '{cut}' on '{hem or jog}' {reason}"; errors of the bend allowance, the Through
// All rule and the profile reader pass through unchanged.
std::expected<DevelopedCut, CadError> develop_hem_jog_cut(const HemJogCutRequest& request);

}  // namespace cad
