/*
 * Answers any cut request with the error "not built yet", unread.
 */
#include "document/flat_pattern_hem_jog_cuts.h"

namespace cad {

std::expected<DevelopedCut, CadError> develop_hem_jog_cut(const HemJogCutRequest&) {
    return std::unexpected(CadError::other("not built yet"));
}

}  // namespace cad
