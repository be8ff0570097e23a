#include "ui/part/profile_candidates.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "document/document.h"
#include "geometry/profile.h"
#include "sketch/profile_extract.h"
#include "ui/part/feature_tree.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

struct Entry {
    std::map<SketchEntityId, sketch::Entity> entities;
    std::optional<std::size_t> contours;
};

// Entries of sketches that are gone stay behind until the cache is full, then all go at once.
constexpr std::size_t kMaxEntries = 4096;

std::unordered_map<SketchId, Entry>& cache() {
    thread_local std::unordered_map<SketchId, Entry> entries;
    return entries;
}

std::optional<std::size_t> count_contours(const sketch::Sketch& sketch) {
    const auto profile = sketch::sketch_profile(sketch, Plane::xy());
    if (!profile) return std::nullopt;
    return profile->contours.size();
}

}  // namespace

std::optional<std::size_t> profile_contour_count(const Document& document, const SketchId& sketch) {
    const auto found = document.sketches.find(sketch);
    if (found == document.sketches.end()) return std::nullopt;
    const sketch::Sketch& s = found->second.sketch;
    auto& entries = cache();
    if (auto it = entries.find(sketch); it != entries.end() && it->second.entities == s.entities)
        return it->second.contours;
    if (entries.size() >= kMaxEntries) entries.clear();
    Entry& entry = entries[sketch];
    entry.entities = s.entities;
    entry.contours = count_contours(s);
    return entry.contours;
}

bool has_closed_profile(const Document& document, const SketchId& sketch) {
    const auto count = profile_contour_count(document, sketch);
    return count && *count > 0;
}

std::vector<SketchId> closed_profile_sketches(const Document& document) {
    std::vector<SketchId> out;
    for (const SketchId& id : sketch_tree_order(document))
        if (has_closed_profile(document, id)) out.push_back(id);
    return out;
}

std::vector<SketchId> closed_profile_sketches(const DocumentSession& state) {
    return closed_profile_sketches(state.part);
}

std::vector<SketchId> unused_closed_profile_sketches(const Document& document) {
    const std::unordered_set<SketchId> used = sketches_used_by_features(document);
    std::vector<SketchId> out;
    for (const SketchId& id : sketch_tree_order(document))
        if (!used.contains(id) && has_closed_profile(document, id)) out.push_back(id);
    return out;
}

}  // namespace cad::ui
