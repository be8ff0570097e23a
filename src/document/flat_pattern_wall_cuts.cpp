/*
 * Five of the six functions return the error "not built yet" for any input, and the last returns
 * an empty optional. No argument is read, so the result does not depend on the wall frame, the
 * loops or the cut profile.
 */
#include "document/flat_pattern_wall_cuts.h"

namespace cad {

std::expected<void, CadError> check_through_all_direction(const FeatureNode&, const PlaneFrame&, const Vec3&, double,
                                                          double, double) {
    return std::unexpected(CadError::other("not built yet"));
}

std::expected<DevelopedCut, CadError> develop_flange_wall_cut(const FlangeWallCutRequest&) {
    return std::unexpected(CadError::other("not built yet"));
}

std::expected<DevelopedCut, CadError> map_cut_across_bend(const FlangeWallFrame&, std::span<const FlatLoop>) {
    return std::unexpected(CadError::other("not built yet"));
}

std::expected<DevelopedCut, CadError> develop_bend_crossing_cut(const FlangeWallFrame&, std::span<const FlatLoop>,
                                                                std::pair<double, double>) {
    return std::unexpected(CadError::other("not built yet"));
}

std::expected<std::vector<FlatLoop>, CadError> map_cut_onto_folded_wall(std::span<const FlatLoop>,
                                                                        const FoldedWallMapping&) {
    return std::unexpected(CadError::other("not built yet"));
}

// Absence is reported as nullopt rather than as an error, so a caller cannot learn a reason from
// it; the answer is the same for any profile and any two vectors.
std::optional<std::vector<Vec2>> circular_extreme_points(const CutProfile&, Vec2, Vec2) { return std::nullopt; }

}  // namespace cad
