#pragma once
// A part with a few features whose statuses are settled, and readable views of what the
// invalidations did to it, for the tests of the operations that mark features for rebuild.

#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "fixtures.h"

namespace cad::test {

// Features named F1, F2, ... with ids id_n(1), id_n(2), ..., all built (Ok) and nothing queued.
inline Document part_with_features(std::vector<FeatureDef> defs) {
    Document doc = new_part_document("part");
    for (std::size_t i = 0; i < defs.size(); ++i) {
        FeatureNode node;
        node.id = id_n<FeatureId>(static_cast<std::uint8_t>(i + 1));
        node.name = "F" + std::to_string(i + 1);
        node.def = std::move(defs[i]);
        node.status = feature_status::Ok{};
        doc.features.push_back(std::move(node));
    }
    return doc;
}

inline FeatureId feature_n(std::size_t n) { return id_n<FeatureId>(static_cast<std::uint8_t>(n)); }

// Every status as "Ok", "Dirty", "Suppressed" or "Error:<message>", in history order.
inline std::vector<std::string> statuses(const Document& doc) {
    std::vector<std::string> out;
    for (const auto& node : doc.features) {
        std::visit(
            [&](const auto& s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, feature_status::Ok>) out.push_back("Ok");
                else if constexpr (std::is_same_v<S, feature_status::Dirty>) out.push_back("Dirty");
                else if constexpr (std::is_same_v<S, feature_status::Suppressed>) out.push_back("Suppressed");
                else out.push_back("Error:" + s.message);
            },
            node.status);
    }
    return out;
}

// Positions (1-based, like the names) of the features queued for rebuild, in history order.
inline std::vector<std::size_t> queued(const Document& doc) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < doc.features.size(); ++i)
        if (doc.features_to_rebuild.contains(doc.features[i].id)) out.push_back(i + 1);
    return out;
}

inline std::vector<bool> suppressed_flags(const Document& doc) {
    std::vector<bool> out;
    for (const auto& node : doc.features) out.push_back(node.suppressed);
    return out;
}

}  // namespace cad::test
