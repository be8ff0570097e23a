/*
 * Answers every request with no position, so callers must handle an empty result.
 */
#include "file_io/detail_callout.h"

namespace cad {

std::optional<Point2> place_detail_callout(std::span<const double>, const CalloutCircle&, const CalloutBox&, double,
                                           std::span<const SheetRect>) {
    return std::nullopt;
}

}  // namespace cad
