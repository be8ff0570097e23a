#pragma once
// Shaded faces of a drawing sheet as solid HATCH entities, put into the DXF text the writer
// produced: inserted line by line at the start of its ENTITIES section, with handles above
// every handle of the file, a draw order that keeps them under the edges, and `$HANDSEED`
// moved past them. Pure; any thread.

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
// anywhere, else LF). When the entities' owner is a block record of the text without an
// extension dictionary and the text has an OBJECTS section, that file order is also written as
// the block's draw order (an ACAD_SORTENTS dictionary holding a SORTENTSTABLE), for viewers
// that draw by handle: the fills' handles are the highest. "DXF export: could
// not place face fills" when the text has no ENTITIES section with its end, no "$HANDSEED" value
// pair, or a seed that is not hexadecimal.
std::expected<std::string, CadError> dxf_insert_face_fills(std::string_view text,
                                                           const std::vector<DxfFillRegion>& regions);

// A handle value: an optional "+" and one or more hexadecimal digits that fit 64 bits.
std::optional<std::uint64_t> parse_dxf_handle(std::string_view text);

}  // namespace cad
