/*
 * Both steps answer any input with the error "not built yet", so a caller has to handle the
 * failure branch of the returned std::expected.
 */
#include "document/flat_pattern_cuts.h"

namespace cad {

std::expected<void, CadError> check_cut_clear_of_bends(const Document&, const FeatureNode&, std::span<const BendRecord>,
                                                       std::span<const Vec2>, std::span<const FlatLoop>,
                                                       const HemJogSides&) {
    return std::unexpected(CadError::other("not built yet"));
}

// The loops, index lists and holes arrive by mutable reference and keep their contents, since the
// call fails before touching them.
std::expected<void, CadError> append_cut_profile(std::vector<FlatLoop>&, std::vector<std::size_t>&,
                                                 std::vector<std::vector<std::size_t>>&, std::vector<FlatHole>&,
                                                 DevelopedCut) {
    return std::unexpected(CadError::other("not built yet"));
}

}  // namespace cad
