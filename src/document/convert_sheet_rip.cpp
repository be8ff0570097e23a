// The cut boxes of a Rip (convert_sheet_rip.h).

#include "document/convert_sheet_rip.h"

namespace cad {

std::expected<std::vector<RipCut>, CadError> build_rip(const TopologyDescription&, std::span<const std::uint32_t>,
                                                       double) {
    return std::unexpected(CadError::other("rip boxes are not built yet"));
}

}  // namespace cad
