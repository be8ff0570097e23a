/*
 * Creates an empty part, compares parts and refuses planes nested too deeply for a part file.
 */
#include "document/document.h"

#include <fmt/format.h>

#include "document/feature_deps.h"

namespace cad {

bool operator==(const FeatureNode&, const FeatureNode&) = default;
// The features to rebuild and each feature's status count too, so two parts with the same saved
// content can compare unequal.
bool operator==(const Document&, const Document&) = default;

Document new_part_document(std::string_view name) {
    Document document;
    document.meta.name = std::string(name);
    return document;
}

// Stops at the first offender, sketches before features, so the error names one item even when
// several are too deep.
std::expected<void, CadError> document_nesting_check(const Document& document) {
    for (const auto& [id, node] : document.sketches) {
        if (!plane_ref_nesting_check(node.plane)) {
            return std::unexpected(CadError::other(fmt::format(
                "the plane of sketch '{}' is nested deeper than {} levels", node.name, kPlaneRefFileLevel)));
        }
    }
    for (const auto& node : document.features) {
        if (!feature_def_nesting_check(node.def)) {
            return std::unexpected(CadError::other(fmt::format(
                "a plane reference of feature '{}' is nested deeper than {} levels", node.name, kPlaneRefFileLevel)));
        }
    }
    return {};
}

}  // namespace cad
