/*
 * Reads and edits a part's stored text properties and builds the fuller map that references are
 * resolved against. The summary defaults go into a copy, so the stored map keeps only what was
 * set. A reference therefore finds "Title" or "Tolerances" only when the map from part_properties
 * or collect_properties is passed in, not the stored one.
 */
#include "document/properties.h"

#include <utility>

#include "document/materials.h"

namespace cad {

std::optional<std::string> custom_property(const Document& document, std::string_view name) {
    auto it = document.custom_properties.find(std::string(name));
    if (it == document.custom_properties.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> remove_custom_property(Document& document, std::string_view name) {
    // Extracting the node lets the value be moved out after its entry has left the map.
    auto node = document.custom_properties.extract(std::string(name));
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
}

void set_revision_table(Document& document, std::vector<RevisionRow> rows) {
    document.revision_table = std::move(rows);
    if (document.revision_table.empty()) {
        document.custom_properties.erase(std::string(kRevisionProperty));
    } else {
        // Reads the document's table because `rows` has already been moved from.
        document.custom_properties.insert_or_assign(std::string(kRevisionProperty), document.revision_table.back().rev);
    }
}

std::map<std::string, std::string> collect_properties(PropertySummary kind,
                                                      const std::map<std::string, std::string>& properties,
                                                      std::string_view title, std::string_view description,
                                                      std::string_view material) {
    std::map<std::string, std::string> out = properties;
    if (kind == PropertySummary::PropertiesOnly) return out;
    // try_emplace leaves an existing entry alone, even an empty one, so a stored value beats the
    // default.
    out.try_emplace("Title", title);
    out.try_emplace("Description", description);
    if (kind == PropertySummary::Part) out.try_emplace(std::string(kMaterialProperty), material);
    out.try_emplace("Tolerances", kDefaultTolerances);
    return out;
}

// Computed on each call, so a changed name, description or material shows without any update step.
std::map<std::string, std::string> part_properties(const Document& document) {
    return collect_properties(PropertySummary::Part, document.custom_properties, document.meta.name,
                              document.meta.description, part_material_name(document));
}

// One step only: a value that itself starts with the prefix is returned as it is. "$PRP:Title"
// looks up "Title", while "See $PRP:Title" does not start with the prefix and stays as written.
std::string resolve_property_reference(std::string_view text, const std::map<std::string, std::string>& properties) {
    if (!text.starts_with(kPropertyReferencePrefix)) return std::string(text);
    auto it = properties.find(std::string(text.substr(kPropertyReferencePrefix.size())));
    return it == properties.end() ? std::string() : it->second;
}

}  // namespace cad
