// The classification of a converted solid: input checks, then panels, bends, rips and outlines.

#include "document/convert_sheet.h"

namespace cad {

std::expected<ConvertedSheet, CadError> find_bend_and_rip_edges(const TopologyDescription&, const ConvertSheetSpec&) {
    return std::unexpected(CadError::other("not built yet"));
}

}  // namespace cad
