/*
 * Turns a Convert to Sheet Metal or Insert Bends feature into a request for the classifier and
 * hands back its result. The path runs from the fixed face's reference to the body that owns it,
 * back through the history to a solid of that body, and then resolves stored face and edge
 * references to indices in that solid's topology. The topology is borrowed from the rebuild
 * results, which must outlive whatever holds it. Failures come back as refusals, and the first one
 * ends the work. The measured wall thickness and the bend records are derived here as well.
 */
#include "sheet_metal/convert_sheet_feature.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "cad_core/refusal.h"
#include "document/history.h"
#include "geometry/reference_resolve.h"
#include "sheet_metal/bend_records.h"
#include "sheet_metal/convert_sheet_panels.h"

namespace cad {

namespace {

// A relief is only cut with a usable size; a tear needs no notch at all.
std::optional<Relief> request_relief(const SheetParams& params) {
    // The finite test is what keeps out an infinite size, which would pass the comparison with 0.
    const bool sized = std::isfinite(params.relief_width_mm) && params.relief_width_mm > 0 &&
                       std::isfinite(params.relief_depth_mm) && params.relief_depth_mm > 0;
    if (!sized || params.relief == Relief::Tear) return std::nullopt;
    return params.relief;
}

// Fills what both features share. Thickness, bend edges and rip edges stay empty; an absent bend
// edge list is what later selects the Insert Bends way of finding rips.
ConvertSheetSpec base_request(const SheetParams& params, std::uint32_t fixed_face, double rip_gap_mm) {
    ConvertSheetSpec request{};
    request.relief_width_mm = params.relief_width_mm;
    request.relief = request_relief(params);
    request.relief_depth_mm = params.relief_depth_mm;
    request.rip_gap_mm = rip_gap_mm;
    request.bend_radius_mm = params.bend_radius_mm;
    request.fixed_face = fixed_face;
    request.reverse_thickness = false;
    return request;
}

// Takes either a CadError, passed through as it is, or anything a string can be built from,
// wrapped as a plain message. The branch is chosen at compile time, so the one that does not fit
// the type is never instantiated.
template <class E>
CadError as_cad_error(E&& error) {
    if constexpr (std::is_same_v<std::remove_cvref_t<E>, CadError>) return std::forward<E>(error);
    else return CadError::other(std::string(std::forward<E>(error)));
}

}  // namespace

// Finds the nearest earlier solid of the body that owns the fixed face. With collect_rips set, Rip
// features met on the way back are stepped over and noted, so the solid returned is the one before
// them. The topology pointer refers into results and is valid only as long as that entry is.
std::expected<FixedFaceSolid, CadError> fixed_face_solid(const Document& document, const FeatureOutcomes& results,
                                                         std::size_t position, const GeometryRef& fixed_face,
                                                         bool collect_rips) {
    if (results.empty()) return refuse("the fixed face's body has not rebuilt");
    const auto owner = results.find(fixed_face.owning_feature);
    if (owner == results.end() || !owner->second.body_id) return refuse("the fixed face's body has not rebuilt");
    const BodyId body = *owner->second.body_id;

    FixedFaceSolid found;
    // The test runs before the decrement, so position 3 visits 2, 1 and 0 and the feature itself
    // is left out. The minimum keeps a position past the end within the list.
    for (std::size_t i = std::min(position, document.features.size()); i-- > 0;) {
        const FeatureNode& node = document.features[i];
        const auto result = results.find(node.id);
        // Features without a result, of another body or without a topology are passed over; a Rip
        // among them is not collected either.
        if (result == results.end() || result->second.body_id != body || !result->second.topology) continue;
        if (collect_rips && std::holds_alternative<Rip>(node.def)) {
            found.rip_features.push_back(node.id);
            continue;
        }
        // The walk met the newest Rip first. For Shell, Rip 1, Rip 2 it collected 2 then 1, and
        // the reversal restores document order, which decides whose gap wins when two list the
        // same corner.
        std::ranges::reverse(found.rip_features);
        found.topology = result->second.topology.get();
        found.source_feature = node.id;
        return found;
    }
    return refuse("the fixed face's body has no rebuilt solid before this feature");
}

// Chooses the solid, resolves the fixed face on it and completes the request for whichever of the
// two features def holds. Other feature kinds are refused. A reference that no longer resolves
// refuses the whole input instead of being dropped, since a missing edge would change the
// resulting sheet.
std::expected<ConvertSheetInput, CadError> convert_sheet_input(const Document& document, const FeatureOutcomes& results,
                                                               std::size_t position, const FeatureDef& def,
                                                               const SheetParams& params) {
    const auto* convert = std::get_if<ConvertToSheetMetal>(&def);
    const auto* insert = std::get_if<InsertBends>(&def);
    if (!convert && !insert) return refuse("not a Convert to Sheet Metal or Insert Bends feature");
    const GeometryRef& fixed_ref = convert ? convert->fixed_face : insert->fixed_face;

    // Only Insert Bends looks behind earlier Rips; Convert to Sheet Metal works on the nearest
    // solid, ripped or not.
    auto solid = fixed_face_solid(document, results, position, fixed_ref, insert != nullptr);
    if (!solid) return std::unexpected(std::move(solid.error()));
    const TopologyDescription& topology = *solid->topology;
    const auto fixed_face = resolve_element_ref(fixed_ref, topology);
    if (!fixed_face) return refuse("the fixed face no longer matches the model");

    ConvertSheetSpec request = base_request(params, *fixed_face, convert ? convert->rip_gap_mm : insert->rip_gap_mm);
    if (convert) {
        request.thickness_mm = params.thickness_mm;
        request.reverse_thickness = convert->reverse_thickness;
        std::vector<std::uint32_t> edges;
        for (std::size_t n = 0; n < convert->bend_edges.size(); ++n) {
            const auto edge = resolve_element_ref(convert->bend_edges[n], topology);
            if (!edge) return refuse(fmt::format("bend edge {} no longer matches the model", n + 1));
            // Two references can resolve to the same edge; the first keeps its place, so the
            // chosen order survives without repeats.
            if (std::ranges::find(edges, *edge) == edges.end()) edges.push_back(*edge);
        }
        request.bend_edges = std::move(edges);
    } else {
        // Earlier Rips first, each with its own gap; repeats stay, the classification pairs them.
        for (const FeatureId& id : solid->rip_features) {
            const FeatureNode* node = find_feature(document, id);
            const Rip* rip = node ? std::get_if<Rip>(&node->def) : nullptr;
            if (!rip) continue;
            for (std::size_t k = 0; k < rip->edges.size(); ++k) {
                // Resolved on the solid before the collected Rips, the same one the classifier
                // receives, so the index fits its edge list.
                const auto edge = resolve_element_ref(rip->edges[k], topology);
                if (!edge) return refuse(fmt::format("edge {} of {} no longer matches the model", k + 1, node->name));
                request.rip_edges.push_back({*edge, rip->gap_mm});
            }
        }
        // The feature's own edges go last, so for a corner that an earlier Rip also lists, the
        // earlier gap stays.
        for (std::size_t n = 0; n < insert->rip_edges.size(); ++n) {
            const auto edge = resolve_element_ref(insert->rip_edges[n], topology);
            if (!edge) return refuse(fmt::format("rip edge {} no longer matches the model", n + 1));
            request.rip_edges.push_back({*edge, insert->rip_gap_mm});
        }
    }
    return ConvertSheetInput{.request = std::move(request), .solid = std::move(*solid)};
}

// Builds the input and runs the classifier on it. The input is held in a local so that the request
// and the solid's description last through the call.
std::expected<ConvertedSheet, CadError> convert_to_sheet_metal(const Document& document, const FeatureOutcomes& results,
                                                               std::size_t position, const FeatureDef& def,
                                                               const SheetParams& params) {
    auto input = convert_sheet_input(document, results, position, def, params);
    if (!input) return std::unexpected(std::move(input.error()));
    auto sheet = find_bend_and_rip_edges(*input->solid.topology, input->request);
    if (!sheet) return std::unexpected(as_cad_error(std::move(sheet.error())));
    return std::move(*sheet);
}

// Refuses a document without sheet parameters before they are dereferenced, then converts with the
// document's own.
std::expected<ConvertedSheet, CadError> require_sheet_params_for_convert(const Document& document,
                                                                         const FeatureOutcomes& results,
                                                                         std::size_t position, const FeatureDef& def) {
    if (!document.sheet_params) return refuse("it needs the sheet-metal parameters (thickness and bend radius)");
    return convert_to_sheet_metal(document, results, position, def, *document.sheet_params);
}

// Measures from the fixed face to the wall behind it, on the solid Insert Bends itself would use,
// with earlier Rips stepped over. It needs no sheet parameters, so the thickness can be had before
// any are set.
std::expected<double, CadError> insert_bends_thickness(const Document& document, const FeatureOutcomes& results,
                                                       std::size_t position, const GeometryRef& fixed_face) {
    auto solid = fixed_face_solid(document, results, position, fixed_face, true);
    if (!solid) return std::unexpected(std::move(solid.error()));
    const auto face = resolve_element_ref(fixed_face, *solid->topology);
    if (!face) return refuse("the fixed face no longer matches the model");
    const auto wall = find_wall_behind(*solid->topology, *face);
    if (!wall)
        return refuse(fmt::format(
            "face {} has no wall behind it: Insert Bends needs a thin-walled part (Shell it first)", *face + 1));
    return wall->distance_mm;
}

// Passes on each bend's sharp edge and unsigned angle in discovery order; the turning sense and
// the clearances are not handed over. The radius is the sheet's single inside radius, shared by
// all bends.
std::vector<BendRecord> bend_records_for(const ConvertedSheet& sheet, const FeatureId& feature, double k_factor,
                                         std::optional<double> allowance_override_mm) {
    std::vector<BendEdge> edges;
    edges.reserve(sheet.bends.size());
    for (const ConvertedBend& bend : sheet.bends) edges.push_back({bend.start, bend.end, bend.angle});
    return bend_records_from_edges(edges, feature, 0, sheet.bend_radius_mm, k_factor, allowance_override_mm);
}

}  // namespace cad
