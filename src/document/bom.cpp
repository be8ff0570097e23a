/*
 * Supplies the preset property columns and looks up one cell's text in up to two property maps.
 */
#include "document/bom.h"

namespace cad {

std::vector<BomColumn> default_bom_columns() {
    return {{"DESCRIPTION", "Description"}, {"MATERIAL", "Material"}, {"REV", "Revision"}};
}

std::string bom_column_value(const PropertyMap& primary, const PropertyMap* fallback, std::string_view key) {
    if (auto it = primary.find(std::string(key)); it != primary.end() && !it->second.empty()) return it->second;
    if (fallback != nullptr) {
        // No emptiness test is needed here, since an empty text equals the final result.
        if (auto it = fallback->find(std::string(key)); it != fallback->end()) return it->second;
    }
    return {};
}

}  // namespace cad
