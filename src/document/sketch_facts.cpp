/*
 * Looks a sketch up by id and answers from its entities, leaving the document unchanged. A missing
 * sketch gives 0 or false, never an error. The two flange questions share one analysis and differ
 * only in how deep they look into its nested result.
 */
#include "document/sketch_facts.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "document/open_flange.h"

namespace cad {

namespace {

// None when the sketch is missing; else the analysis: an error, closed (none) or the open chain.
std::optional<std::expected<std::optional<std::vector<FlangeSegment>>, std::string>> open_flange_analysis(
    const Document& part, const SketchId& sketch) {
    const auto found = part.sketches.find(sketch);
    if (found == part.sketches.end()) return std::nullopt;
    return open_flange_profile(found->second.sketch);
}

}  // namespace

std::size_t count_sketch_points(const Document& document, const SketchId& sketch) {
    const auto found = document.sketches.find(sketch);
    if (found == document.sketches.end()) return 0;
    return static_cast<std::size_t>(std::ranges::count_if(found->second.sketch.entities, [](const auto& entry) {
        return !entry.second.construction && std::holds_alternative<sketch::Point>(entry.second.geo);
    }));
}

bool is_bend_sketch(const Document& part, const SketchId& sketch) {
    const auto found = part.sketches.find(sketch);
    if (found == part.sketches.end()) return false;
    const sketch::Line* line = nullptr;
    for (const auto& [id, entity] : found->second.sketch.entities) {
        if (entity.construction) continue;
        const auto* candidate = std::get_if<sketch::Line>(&entity.geo);
        if (!candidate) continue;
        // A second non-construction line settles the answer at once, whatever the two lengths are.
        if (line) return false;
        line = candidate;
    }
    if (!line) return false;
    const double dx = line->end[0] - line->start[0], dy = line->end[1] - line->start[1];
    // A line from (0,0) to (3,4) has length 5 and passes; coinciding ends give 0 and fail. The
    // finite checks matter because an infinite length would pass the comparison.
    return std::isfinite(dx) && std::isfinite(dy) && std::hypot(dx, dy) > 1e-7;
}

bool sketch_suits_base_flange(const Document& part, const SketchId& sketch) {
    const auto analysis = open_flange_analysis(part, sketch);
    // A closed profile passes here: its result holds a value, namely an empty chain.
    return analysis && analysis->has_value();
}

bool sketch_is_open_flange_profile(const Document& part, const SketchId& sketch) {
    const auto analysis = open_flange_analysis(part, sketch);
    // The last test is what turns a closed profile away.
    return analysis && analysis->has_value() && analysis->value().has_value();
}

}  // namespace cad
