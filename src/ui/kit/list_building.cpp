/*
 * Builds the sketch lists offered as feature profiles: sketch_rows_with_labels names the rows, and
 * each filter then drops the sketches its feature cannot take. The filters share keep_by_contours,
 * which asks sketch_contour_count for each remaining row. That function caches its answers, as the
 * profile conversion would otherwise run again for each row on each call. Rows keep their order
 * throughout.
 */
#include "ui/kit/list_building.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "document/feature_deps.h"
#include "sketch/profile_extract.h"

namespace cad::ui {

namespace {

// The kept contour count of a sketch, valid while its entities are what they were.
struct ContourEntry {
    // A full copy compared by value, so an edit is noticed without the document having to announce
    // it.
    std::map<SketchEntityId, sketch::Entity> entities;
    // Empty when the conversion failed; that outcome is cached as well.
    std::optional<std::size_t> contours;
};

// Entries of sketches that are gone stay behind until the cache is full, then all go at once.
constexpr std::size_t kMaxContourEntries = 4096;

std::unordered_map<SketchId, ContourEntry>& contour_cache() {
    // One cache per thread, so no lock is needed, but a count found on one thread is not seen by
    // another.
    thread_local std::unordered_map<SketchId, ContourEntry> entries;
    return entries;
}

// Some feature of the history consumes the sketch; the scan stops at the first consumer.
bool consumed_by_history(const Document& part, const SketchId& sketch) {
    return std::ranges::any_of(part.features, [&](const FeatureNode& node) {
        const std::vector<SketchId> used = feature_sketch_ids(node.def);
        return std::ranges::find(used, sketch) != used.end();
    });
}

// Keeps the rows whose profile has a contour count that `accept` takes; a failed conversion
// drops the row without a word.
template <class Accept>
std::vector<SketchRow> keep_by_contours(std::vector<SketchRow> rows, const Document& part, Accept accept) {
    std::erase_if(rows, [&](const SketchRow& row) {
        const auto count = sketch_contour_count(part, row.sketch);
        return !count || !accept(*count);
    });
    return rows;
}

void drop_sketch(std::vector<SketchRow>& rows, const std::optional<SketchId>& sketch) {
    if (sketch) std::erase_if(rows, [&](const SketchRow& row) { return row.sketch == *sketch; });
}

}  // namespace

// Only sketches in part.sketches are counted; a 3D sketch yields nothing, so its row drops out of
// each filtered list.
std::optional<std::size_t> sketch_contour_count(const Document& part, const SketchId& sketch) {
    const auto found = part.sketches.find(sketch);
    if (found == part.sketches.end()) return std::nullopt;
    const sketch::Sketch& s = found->second.sketch;
    auto& entries = contour_cache();
    // The id finds the entry and the entities decide whether it still holds; after an edit the
    // same entry is overwritten below.
    if (auto it = entries.find(sketch); it != entries.end() && it->second.entities == s.entities)
        return it->second.contours;
    // Has to come before the reference below is taken, which clear() would leave dangling. With
    // 4096 entries held, the next miss empties the cache and starts again from one.
    if (entries.size() >= kMaxContourEntries) entries.clear();
    ContourEntry& entry = entries[sketch];
    entry.entities = s.entities;
    const auto profile = sketch::sketch_profile(s, Plane::xy());
    entry.contours = profile ? std::optional<std::size_t>(profile->contours.size()) : std::nullopt;
    return entry.contours;
}

std::vector<SketchRow> sketch_rows_with_labels(std::vector<SketchId> sketches, const Document& part) {
    std::vector<SketchRow> rows;
    rows.reserve(sketches.size());
    for (SketchId& id : sketches) {
        std::string label;
        if (const auto it = part.sketches.find(id); it != part.sketches.end()) {
            label = it->second.name;
        } else if (const auto it3 = part.sketches_3d.find(id); it3 != part.sketches_3d.end()) {
            label = it3->second.name;
        } else {
            label = id.debug();
        }
        // The id is moved only here, after the lookups and the fallback label have read it.
        rows.push_back({std::move(id), std::move(label)});
    }
    return rows;
}

std::vector<SketchRow> unused_closed_sketches(std::vector<SketchRow> rows, const Document& part) {
    // Sketches that a feature already uses go first, which also spares their conversion.
    std::erase_if(rows, [&](const SketchRow& row) { return consumed_by_history(part, row.sketch); });
    return keep_by_contours(std::move(rows), part, [](std::size_t n) { return n >= 1; });
}

std::vector<SketchRow> sweep_profile_sketches(std::vector<SketchRow> rows, const std::optional<SketchId>& profile,
                                              const SweepPathChoice& path, const Document& part) {
    drop_sketch(rows, profile);
    // For any other kind of path, path.sketch is ignored and hides no row.
    if (path.kind == SweepPathKind::Sketch) drop_sketch(rows, path.sketch);
    // Exactly one contour: a sketch with two is dropped here, while revolve_profile_sketches keeps
    // it.
    return keep_by_contours(std::move(rows), part, [](std::size_t n) { return n == 1; });
}

std::vector<SketchRow> revolve_profile_sketches(std::vector<SketchRow> rows, const std::optional<SketchId>& profile,
                                                const Document& part) {
    // Only the current profile is left out; sketches used by other features stay on offer, unlike
    // in unused_closed_sketches.
    drop_sketch(rows, profile);
    return keep_by_contours(std::move(rows), part, [](std::size_t n) { return n >= 1; });
}

std::vector<SketchRow> loft_profile_sketches(std::vector<SketchRow> rows, const std::vector<SketchId>& profiles,
                                             const Document& part) {
    // Profiles already picked are left out, so the list does not offer the same sketch twice.
    std::erase_if(rows,
                  [&](const SketchRow& row) { return std::ranges::find(profiles, row.sketch) != profiles.end(); });
    return keep_by_contours(std::move(rows), part, [](std::size_t n) { return n == 1; });
}

}  // namespace cad::ui
