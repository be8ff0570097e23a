#include "document/sketch_checks.h"

#include <cmath>
#include <map>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/edge_refs.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// The closed contours of a sketch as polylines on the XY plane, remembered per sketch: the pages
// run these checks every frame and turning a large sketch into its profile is the one costly
// step, so it is redone only when the sketch changed. Comparing the sketch with the remembered
// copy costs far less than the extraction. User-interface thread only.
using ContourPolylines = std::vector<std::vector<Vec2>>;

const std::optional<ContourPolylines>& sketch_contours(const SketchId& id, const sketch::Sketch& sketch) {
    struct Entry {
        sketch::Sketch sketch;
        std::optional<ContourPolylines> contours;
    };
    static std::map<SketchId, Entry> cache;
    if (auto it = cache.find(id); it != cache.end() && it->second.sketch == sketch) return it->second.contours;
    if (cache.size() >= 256) cache.clear();  // sketches that are gone leave entries behind
    Entry entry{sketch, std::nullopt};
    if (auto profile = sketch::sketch_profile(sketch, Plane::xy())) {
        ContourPolylines polylines;
        polylines.reserve(profile->contours.size());
        for (const Contour& contour : profile->contours) polylines.push_back(contour_polyline(contour));
        entry.contours = std::move(polylines);
    }
    return (cache[id] = std::move(entry)).contours;
}

}  // namespace

const SketchNode* find_sketch(const Document& document, const SketchId& id) {
    const auto it = document.sketches.find(id);
    return it == document.sketches.end() ? nullptr : &it->second;
}

std::optional<std::size_t> closed_contour_count(const Document& document, const SketchId& sketch) {
    const auto it = document.sketches.find(sketch);
    if (it == document.sketches.end()) return std::nullopt;
    const auto& contours = sketch_contours(sketch, it->second.sketch);
    if (!contours) return std::nullopt;
    return contours->size();
}

CheckMessage check_closed_profile(const Document& document, const SketchId& sketch) {
    const auto count = closed_contour_count(document, sketch);
    if (!count || *count == 0) return "A closed sketch profile is required";
    return std::nullopt;
}

CheckMessage duplicate_reference_in(const std::vector<GeometryRef>& refs, std::string_view word,
                                    std::string_view suffix) {
    // The message counts the entries from 1, as the page lists them, and names the earlier entry
    // first and then the one that repeats it ("Edge 2 is the same as Edge 4").
    if (auto pair = find_duplicate_edge_ref(refs)) {
        return fmt::format("{} {} is the same as {} {}{}; remove the duplicate", word, pair->first + 1, word,
                           pair->second + 1, suffix);
    }
    return std::nullopt;
}

std::optional<std::pair<Vec2, Vec2>> sketch_single_line(const Document& document, const SketchId& sketch) {
    const SketchNode* node = find_sketch(document, sketch);
    if (!node) return std::nullopt;
    const sketch::Line* found = nullptr;
    for (const auto& [id, entity] : node->sketch.entities) {
        const auto* line = std::get_if<sketch::Line>(&entity.geo);
        if (!line || entity.construction) continue;
        if (found) return std::nullopt;  // a second line: no single one
        found = line;
    }
    if (!found || !finite(found->start) || !finite(found->end)) return std::nullopt;
    if (!(norm(found->end - found->start) > 1e-7)) return std::nullopt;
    return std::pair{found->start, found->end};
}

bool sketch_has_single_line(const Document& document, const SketchId& sketch) {
    return sketch_single_line(document, sketch).has_value();
}

std::optional<SheetSide> sheet_side_from_pick(const Document& document, const PlaneResolution& planes,
                                              const SketchId& sketch, const Vec3& picked) {
    const auto line = sketch_single_line(document, sketch);
    if (!line) return std::nullopt;
    const auto plane = resolve_sketch_plane_spec(planes, *find_sketch(document, sketch));
    if (!plane) return std::nullopt;
    const Vec3 rel = picked - plane->origin;
    const Vec2 q{dot(rel, plane->x_axis) - line->first[0], dot(rel, plane->y_axis) - line->first[1]};
    const Vec2 d = line->second - line->first;
    const double c = d[0] * q[1] - d[1] * q[0];
    if (!std::isfinite(c) || !(std::abs(c) > 1e-9)) return std::nullopt;
    return c > 0 ? SheetSide::Left : SheetSide::Right;
}

}  // namespace cad
