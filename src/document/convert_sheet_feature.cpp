// Stand-in until the conversion analysis lands: every conversion is refused.

#include "document/convert_sheet_feature.h"

namespace cad {

std::expected<ConvertedSheet, CadError> convert_to_sheet_metal(const Document&, const FeatureOutcomes&, std::size_t,
                                                               const FeatureDef&, const SheetParams&) {
    return std::unexpected(CadError::other("the conversion to sheet metal is not built yet"));
}

}  // namespace cad
