/*
 * Places balloons one request at a time, with the sheet's own layers as the only record of the
 * space already taken.
 */
#include "support/balloon_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace cad {

std::expected<void, CadError> place_balloons(DrawingSheet& sheet, const std::vector<BalloonRequest>& requests,
                                             double scale) {
    for (const BalloonRequest& request : requests) {
        // Checked as each request comes up, not beforehand: with a bad second request of three,
        // the third is never tried.
        if (request.item == 0 || !std::isfinite(request.anchor.x) || !std::isfinite(request.anchor.y))
            return std::unexpected(CadError::other("assembly drawing: balloon anchor is invalid"));
        // Gathered again on each pass, because the balloon pushed by the pass before has to count;
        // a list taken once ahead of the loop would miss it.
        std::vector<SheetBox> obstacles = balloon_obstacles(sheet.layers, scale);
        Layer& layer = sheet_layer_mut(sheet, "BALLOONS");
        for (DrawingEntity& entity : place_balloon(request.anchor, request.item, scale, obstacles))
            push_entity(layer, std::move(entity));
    }
    return {};
}

std::expected<void, CadError> place_balloons(DrawingSheet& sheet, const std::vector<BalloonRequest>& requests) {
    return place_balloons(sheet, requests, 1.0);
}

}  // namespace cad
