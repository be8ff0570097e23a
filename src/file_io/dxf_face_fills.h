#pragma once
// Shaded faces of a drawing sheet as solid HATCH entities, put into the DXF text the writer
// produced: inserted line by line before the end of its ENTITIES section, with handles above
// every handle of the file and `$HANDSEED` moved past them. Pure; any thread.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

struct DxfFillRegion {
    std::string layer;                       // the sheet layer's untrimmed name
    std::vector<std::vector<Point2>> loops;  // each of at least 3 finite points
    std::array<std::uint8_t, 3> colour{};    // red, green, blue
    friend bool operator==(const DxfFillRegion&, const DxfFillRegion&) = default;
};

// The fill colour of a face tone.
std::array<std::uint8_t, 3> dxf_fill_colour(FaceTone tone);

// The text with one HATCH per region (in order) first in its ENTITIES section, so that every
// edge is drawn over the shading, in the text's own line break (CR LF when it holds one
// anywhere, else LF). "DXF export: could
// not place face fills" when the text has no ENTITIES section with its end, no "$HANDSEED" value
// pair, or a seed that is not hexadecimal.
std::expected<std::string, CadError> dxf_insert_face_fills(std::string_view text,
                                                           const std::vector<DxfFillRegion>& regions);

// A handle value: an optional "+" and one or more hexadecimal digits that fit 64 bits.
std::optional<std::uint64_t> parse_dxf_handle(std::string_view text);

}  // namespace cad
