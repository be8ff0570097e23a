#include "support/annotation_segments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "support/entity_segments.h"

namespace cad {

namespace {

// The layers whose lines a new hole callout's leader must not cross. Byte comparison: a layer
// spelt otherwise is someone's own and not an annotation layer.
constexpr std::array<std::string_view, 4> kAnnotationLayers{"GD&T", "NOTES", "BALLOONS", "HOLE_CALLOUTS"};

bool finite_segment(const SheetSegment& s) {
    return std::isfinite(s.a.x) && std::isfinite(s.a.y) && std::isfinite(s.b.x) && std::isfinite(s.b.y);
}

}  // namespace

std::vector<SheetSegment> annotation_layer_segments(const DrawingSheet& sheet) {
    std::vector<SheetSegment> out;
    for (const Layer& layer : sheet.layers) {
        if (std::ranges::find(kAnnotationLayers, std::string_view(layer.name)) == kAnnotationLayers.end()) continue;
        for (const DrawingEntity& entity : layer.entities) {
            const auto segments = test::entity_segments(entity);
            if (!segments) continue;
            for (const auto& [a, b] : *segments) {
                const SheetSegment s{a, b};
                if (finite_segment(s)) out.push_back(s);
            }
        }
    }
    return out;
}

}  // namespace cad
