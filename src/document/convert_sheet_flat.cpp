/*
 * Both functions here return a CadError for every call and read none of their arguments, so a
 * caller gets neither a pattern nor an empty optional.
 */
#include "document/convert_sheet_flat.h"

namespace cad {

std::expected<std::optional<FlatPattern>, CadError> flatten_converted_part(const Document&, const FeatureOutcomes&) {
    return std::unexpected(CadError::other("flat pattern of a converted part is not built yet"));
}

std::expected<FlatPattern, CadError> converted_flat_pattern(const Document&, const FeatureOutcomes&, std::size_t) {
    return std::unexpected(CadError::other("flat pattern of a converted part is not built yet"));
}

}  // namespace cad
