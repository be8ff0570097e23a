/*
 * Works out the order in which sketches are listed. Names are cut into digit and non-digit runs
 * and compared run by run, and that comparison sorts whatever the feature history does not order
 * itself. The tree order walks the features first and appends the unused sketches by name; the
 * placement of loose sketches filters that same order and then sorts it by position, so ties keep
 * the tree order.
 */
#include "document/sketch_order.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "cad_core/unicode.h"
#include "document/feature_deps.h"

namespace cad {

namespace {

std::strong_ordering compare_runs(const NameRun& x, const NameRun& y) {
    std::string_view a = x.text, b = y.text;
    if (x.digits && y.digits) {
        // Leading zeros go first, so the longer remainder is the larger number and no conversion
        // can overflow: "007" becomes "7" and sorts before "12". For a run of zeros alone the
        // search returns npos, which the min caps to the run's length, leaving an empty text that
        // counts as zero.
        a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
        b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
        if (a.size() != b.size()) return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    return unicode_lowercase(a).compare(unicode_lowercase(b)) <=> 0;
}

}  // namespace

std::vector<NameRun> name_runs(std::string_view text) {
    std::vector<NameRun> runs;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < text.size();) {
        const bool digits = digit(text[i]);
        std::size_t j = i;
        while (j < text.size() && digit(text[j]) == digits) ++j;
        runs.push_back({digits, text.substr(i, j - i)});
        i = j;
    }
    return runs;
}

std::strong_ordering natural_name_order(std::string_view a, std::string_view b) {
    const auto ra = name_runs(a), rb = name_runs(b);
    const std::size_t common = std::min(ra.size(), rb.size());
    for (std::size_t i = 0; i < common; ++i)
        if (auto c = compare_runs(ra[i], rb[i]); c != 0) return c;
    // Reached when all the common runs are equal. "Sketch02" and "Sketch2" tie by value, so the
    // bytes put "Sketch02" first; with unequal counts the shorter name leads, "Sketch" before
    // "Sketch2".
    if (ra.size() == rb.size()) return a.compare(b) <=> 0;
    return ra.size() <=> rb.size();
}

std::unordered_set<SketchId> sketches_used_by_features(const Document& document) {
    std::unordered_set<SketchId> used;
    for (const FeatureNode& f : document.features)
        for (const SketchId& s : feature_sketch_ids(f.def)) used.insert(s);
    return used;
}

std::vector<SketchId> sketch_tree_order(const Document& document) {
    std::vector<SketchId> order;
    std::unordered_set<SketchId> listed;
    // A sketch used by several features is listed once, at the first of them; ids the document no
    // longer holds are passed over.
    for (const FeatureNode& f : document.features)
        for (const SketchId& s : feature_sketch_ids(f.def))
            if (document.sketches.contains(s) && listed.insert(s).second) order.push_back(s);
    std::vector<SketchId> rest;
    for (const auto& [id, node] : document.sketches)
        if (!listed.contains(id)) rest.push_back(id);
    std::stable_sort(rest.begin(), rest.end(), [&](const SketchId& x, const SketchId& y) {
        return natural_name_order(document.sketches.at(x).name, document.sketches.at(y).name) < 0;
    });
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

std::vector<std::pair<std::size_t, SketchId>> loose_sketches_in_place(const Document& document, std::size_t rollback) {
    std::unordered_map<FeatureId, std::size_t> positions;
    for (std::size_t j = 0; j < document.features.size(); ++j) positions.emplace(document.features[j].id, j);
    const auto used = sketches_used_by_features(document);
    std::vector<std::pair<std::size_t, SketchId>> loose;
    for (const SketchId& s : sketch_tree_order(document)) {
        if (used.contains(s)) continue;
        std::optional<std::size_t> after;
        for (const FeatureId& id : plane_ref_ids(document.sketches.at(s).plane))
            if (const auto it = positions.find(id); it != positions.end())
                after = std::max(after.value_or(0), it->second + 1);
        loose.emplace_back(after.value_or(std::min(rollback, document.features.size())), s);
    }
    std::stable_sort(loose.begin(), loose.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return loose;
}

std::vector<SketchId> sorted_3d_sketch_ids(const Document& document) {
    std::vector<SketchId> ids;
    for (const auto& [id, node] : document.sketches_3d) ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(), [&](const SketchId& x, const SketchId& y) {
        return natural_name_order(document.sketches_3d.at(x).name, document.sketches_3d.at(y).name) < 0;
    });
    return ids;
}

}  // namespace cad
