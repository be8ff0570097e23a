/*
 * Builds display text for a referenced face, edge or vertex from its kind, its index in the
 * owner's topology and the owner's name.
 */
#include "document/reference_labels.h"

#include <fmt/format.h>

#include "document/history.h"
#include "document/item_labels.h"
#include "geometry/reference_resolve.h"

namespace cad {

std::uint32_t reference_index_in_owner(const FeatureOutcomes& results, const GeometryRef& ref) {
    if (const auto it = results.find(ref.owning_feature); it != results.end())
        if (const TopologyDescription* topology = it->second.topology.get())
            if (auto found = resolve_geometry_ref(ref, *topology)) return *found;
    // Reached when the owner has no outcome, no topology or no match, so a label can still be
    // given.
    return ref.hint.index_at_creation;
}

std::string reference_label(const Document& document, const FeatureOutcomes& results, const GeometryRef& ref) {
    // Widened to 64 bits before adding 1, so the largest 32-bit index cannot wrap to 0.
    return fmt::format("{} {} of {}", topo_kind_name(ref.kind),
                       std::uint64_t{reference_index_in_owner(results, ref)} + 1,
                       feature_name_or_deleted(document, ref.owning_feature));
}

}  // namespace cad
