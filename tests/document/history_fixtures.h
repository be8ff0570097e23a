#pragma once
// Builders for the history tests: parts whose features are named by letter, with the
// dependencies a test needs, and views of which features are marked.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "fixtures.h"

namespace cad::test {

// A feature that depends on nothing.
inline FeatureDef independent() { return ExtrudeBoss{}; }

// A datum plane built on the feature `base`, so it depends on it.
inline FeatureDef on(FeatureId base) { return ReferencePlane{datum_plane(base)}; }

// A feature consuming the sketch.
inline FeatureDef using_sketch(SketchId sketch) {
    return with<ExtrudeBoss>([&](ExtrudeBoss& e) { e.sketch = sketch; });
}

inline std::vector<std::string> names(const Document& doc) {
    std::vector<std::string> out;
    for (const auto& node : doc.features) out.push_back(node.name);
    return out;
}

// The names of the features in the rebuild set, in history order.
inline std::vector<std::string> marked(const Document& doc) {
    std::vector<std::string> out;
    for (const auto& node : doc.features) {
        if (doc.features_to_rebuild.contains(node.id)) out.push_back(node.name);
    }
    return out;
}

// Every feature built: Ok and out of the rebuild set, as after a rebuild.
inline void settle(Document& doc) {
    doc.features_to_rebuild.clear();
    for (auto& node : doc.features) node.status = feature_status::Ok{};
}

inline FeatureId id_of(const Document& doc, std::string_view name) {
    auto it =
        std::find_if(doc.features.begin(), doc.features.end(), [&](const FeatureNode& n) { return n.name == name; });
    return it == doc.features.end() ? FeatureId{} : it->id;
}

}  // namespace cad::test
