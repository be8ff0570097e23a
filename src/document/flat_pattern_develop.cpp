// The development of a Base Flange part: admission, the base panel and the cut pass.

#include "document/flat_pattern_develop.h"

namespace cad {

std::expected<FlatPattern, CadError> develop_sheet_metal(const Document&, const PlaneResolver&) {
    return std::unexpected(CadError::other("flat pattern development is not built yet"));
}

std::optional<int> hem_jog_side(const Document&, const FeatureNode&, const HemJogSideProbe&, const PlaneResolver&) {
    return std::nullopt;
}

}  // namespace cad
