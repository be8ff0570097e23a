#pragma once
// Flanges standing on the free tip of an earlier flange. The flat-pattern development places
// every developed edge flange with a WallFrame; a flange whose bend edge lies on the tip of an
// earlier flange's wall gets its frame from that parent: in the flat it starts where the parent's
// wall ends, in the part its frame is the parent's wall turned through the parent's bend.

#include <cstddef>
#include <expected>
#include <span>

#include "cad_core/error.h"
#include "document/document.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

struct EdgeFlangeDevelopment {
    const Document& document;
    const FeatureNode& node;
    const FeatureDef& def;  // the flange's definition as the development sees it
    const BendRecord& record;
    std::span<const WallFrame> frames;  // placed so far, in placement order
    std::size_t history_index = 0;      // the flange's position in the feature list
    double thickness_mm = 0;
    double bend_allowance = 0;  // of the flange's bend
};

// The frame of the new flange, or "flat pattern not supported: flange-on-flange '{name}' {why}".
// The frame list is not changed.
std::expected<WallFrame, CadError> develop_edge_flange(const EdgeFlangeDevelopment& request);

}  // namespace cad
