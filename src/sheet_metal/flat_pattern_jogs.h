#pragma once
// A Sketched Jog in the flat: its two bend lines, set by the jog's geometry beside the jog line
// drawn on the base panel, and the stretch of the outline beyond them when the jog keeps its
// projected length.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "document/document.h"
#include "sheet_metal/flat_pattern.h"
#include "sheet_metal/flat_pattern_frames.h"

namespace cad {

// 2D values in the base sketch's coordinates.
struct SketchedJogFlat {
    std::optional<OutlineStretch> stretch;  // only when the jog keeps its projected length
    Vec2 line_start{};
    Vec2 line_dir{};           // unit, along the jog line
    Vec2 line_normal{};        // unit, left of line_dir
    double first_offset = 0;   // of the first bend line from the jog line, along line_normal
    double second_offset = 0;  // of the second bend line
    double angle_deg = 0;
    double radius_mm = 0;
    std::size_t bend_line_index = 0;  // the driver's, returned unchanged
    bool down = false;                // the first bend folds toward the base's bottom side
    bool up = true;                   // the second bend's side: not down
    friend bool operator==(const SketchedJogFlat&, const SketchedJogFlat&) = default;
};

struct JogDevelopment {
    const Document& document;
    const FeatureNode& node;
    const SketchedJog& jog;
    const BendRecord& driven;  // the jog's first bend record, in base-sketch coordinates
    const BendRecord& stored;  // the same record as the document stores it, in the part's coordinates
    PlaneFrame base_frame;
    double band_bottom = 0;  // the base panel's heights along the base frame's normal
    double band_top = 0;
    std::size_t bend_line_index = 0;
    // Places the jog's sketch: plane_ref_frame from the document alone, the rebuild's plane
    // resolution when rebuild results exist. Empty: plane_ref_frame.
    PlaneResolver resolver;
};

std::expected<SketchedJogFlat, CadError> develop_jog(const JogDevelopment& request);

// The jog's two bend lines clipped to the base panel's outer loop (flat coordinates), the first
// with the jog's `down`, the second with its `up`.
std::expected<std::vector<BendLine>, CadError> jog_bend_lines(const SketchedJogFlat& jog,
                                                              std::span<const Vec2> outline);

}  // namespace cad
