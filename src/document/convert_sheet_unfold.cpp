#include "document/convert_sheet_unfold.h"

namespace cad {

// Every call is refused with an error, whatever sheet and numbers come in.
std::expected<FlatPattern, CadError> unfold_converted_sheet(const ConvertedSheet&, std::span<const double>) {
    return std::unexpected(CadError::other("flat pattern of a converted sheet is not built yet"));
}

}  // namespace cad
