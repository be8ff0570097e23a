// The Rip feature's evaluation and the page's check built on the same steps (rip_eval.h).

#include "features/rip_eval.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "document/feature_kind_traits.h"
#include "document/rebuild_plan.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "features/sheet_metal_eval.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"
#include "sheet_metal/convert_sheet_rip.h"
#include "sheet_metal/flange_value_checks.h"

namespace cad {

namespace {

// A cut must take away more than this much volume (mm³) to count.
constexpr double kNoMaterialVolume = 1e-9;

// Linear scan by id, giving the index of the first match. Callers must handle nullopt for an id
// that is not in the history: rip_feature then uses the whole list, and sheet_metal_source reports
// no source.
std::optional<std::size_t> position_of(const Document& document, const FeatureId& id) {
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        if (document.features[i].id == id) return i;
    }
    return std::nullopt;
}

// Shared by the build and the page's check, so both refuse with the same words. The "Rip: " prefix
// is left off here because rip_feature adds it through rip_feature_error, while rip_count_at
// returns the bare text.
std::string already_sheet_metal_text(const std::string& name) {
    return fmt::format(
        "the body is already sheet metal ('{}'); rip its corners in Convert to Sheet Metal or Insert Bends instead",
        name);
}

// The name of the sheet-making feature the first pick's body comes from, if any.
std::optional<std::string> sheet_metal_owner_name(const Document& document, const FeatureOutcomes& results,
                                                  std::span<const GeometryRef> edges, std::size_t position) {
    if (edges.empty()) return std::nullopt;
    // The first pick stands for the whole request: later picks are not asked which body they come
    // from. The empty test above has to come first, since front() on an empty span is undefined.
    const auto source = sheet_metal_source(document, results, edges.front().owning_feature);
    if (!source) return std::nullopt;
    return sheet_metal_source_name(document.features, results, *source, position);
}

// The box as a solid: its rectangle on the (u, v) plane extruded by the gap along w.
KernelResult<ShapeHandle> rip_tool(GeometryKernel& kernel, const RipCut& cut) {
    const Plane plane{.origin = cut.origin, .x_axis = cut.u_axis, .y_axis = cut.v_axis};
    const Profile profile = rectangle_profile(plane, cut.u_min, cut.u_max, cut.v_min, cut.v_max);
    // The tool has to grow towards w, whichever way the three axes are handed. With u = (1,0,0), v
    // = (0,1,0) and w = (0,0,-1), the cross product is (0,0,1) and its dot with w is -1, so the
    // extrusion is reversed.
    const bool reverse = dot(cross(cut.u_axis, cut.v_axis), cut.w_axis) < 0;
    return kernel.extrude(profile, ExtrudeParams{.distance = cut.depth_mm, .reverse = reverse, .symmetric = false});
}

// The picks as distinct edge indices in first-seen order, or the refusal's text.
std::expected<std::vector<std::uint32_t>, std::string> distinct_edge_indices(const TopologyDescription& topology,
                                                                             std::span<const GeometryRef> edges) {
    std::vector<std::uint32_t> indices;
    // Messages number the raw picks from 1, duplicates included, so the user can count along the
    // selection. The first pick that fails ends the walk and no partial list is returned.
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const GeometryRef& ref = edges[k];
        if (ref.kind != TopoKind::Edge) return std::unexpected(fmt::format("item {} is not an edge", k + 1));
        const auto index = resolve_element_ref(ref, topology);
        if (!index || *index >= topology.edges.size()) {
            return std::unexpected(fmt::format("edge {} no longer matches the model", k + 1));
        }
        // A repeated edge is dropped so it is not cut twice, which would fail the second time for
        // want of material. Picks resolving to 7, 3, 7 give {7, 3}.
        if (std::find(indices.begin(), indices.end(), *index) == indices.end()) indices.push_back(*index);
    }
    return indices;
}

}  // namespace

CadError rip_feature_error(const FeatureNode& node, std::string text) {
    return CadError::feature(node.id, fmt::format("Rip: {}", text));
}

std::optional<FeatureId> sheet_metal_source(const Document& document, const FeatureOutcomes& results,
                                            const FeatureId& feature) {
    const auto owner = position_of(document, feature);
    const auto result = results.find(feature);
    // The body is looked up through the feature's result, so a feature that is missing from the
    // history, has no result, or has a result without a body yields no source.
    if (!owner || result == results.end() || !result->second.body_id) return std::nullopt;
    const BodyId body = *result->second.body_id;
    std::optional<FeatureId> source;
    // The walk includes the owner itself, because the picked feature may be the one that made the
    // sheet. It does not stop at a match: each later match overwrites the earlier one, leaving the
    // last.
    for (std::size_t i = 0; i <= *owner; ++i) {
        const FeatureNode& node = document.features[i];
        if (node.suppressed || !starts_a_sheet(node.def)) continue;
        // A failed conversion passes its input on untouched: that body is no sheet metal.
        if (std::holds_alternative<feature_status::Error>(node.status)) continue;
        const auto made = results.find(node.id);
        if (made == results.end()) continue;
        // The two cases are matched differently. A base flange counts when the body id derived
        // from its own node id is the body in question; a conversion counts when its recorded
        // result holds that body.
        const bool base_flange_body = std::holds_alternative<BaseFlange>(node.def) && body_id_of(node.id) == body;
        const bool converted_body = !std::holds_alternative<BaseFlange>(node.def) && made->second.body_id == body;
        if (base_flange_body || converted_body) source = node.id;
    }
    return source;
}

std::optional<std::string> sheet_metal_source_name(std::span<const FeatureNode> features,
                                                   const FeatureOutcomes& results, const FeatureId& source,
                                                   std::size_t position) {
    // The position is clamped because a caller may pass one beyond the list. The range excludes
    // the position itself, so with position 3 just features 0, 1 and 2 can supply the name, and a
    // source further on gives none.
    const std::size_t end = std::min(position, features.size());
    for (std::size_t i = 0; i < end; ++i) {
        const FeatureNode& node = features[i];
        if (node.suppressed || !starts_a_sheet(node.def)) continue;
        if (std::holds_alternative<BaseFlange>(node.def)) {
            if (node.id == source) return node.name;
            continue;
        }
        // A conversion's own result is the one that records it as the source.
        if (node.id == source && results.contains(node.id)) return node.name;
    }
    return std::nullopt;
}

std::expected<std::vector<std::uint32_t>, CadError> rip_edge_indices(const FeatureNode& node,
                                                                     const TopologyDescription& topology,
                                                                     std::span<const GeometryRef> edges) {
    // Puts the node's id and the "Rip: " prefix on the plain text. rip_count_at calls
    // distinct_edge_indices directly because it wants the text without them.
    auto indices = distinct_edge_indices(topology, edges);
    if (!indices) return std::unexpected(rip_feature_error(node, std::move(indices.error())));
    return std::move(*indices);
}

std::expected<ShapeHandle, CadError> rip_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                 std::span<const GeometryRef> edges, double gap_mm) {
    auto current = require_existing_body(context.target_body, node);
    if (!current) return std::unexpected(std::move(current.error()));
    if (edges.empty()) return std::unexpected(rip_feature_error(node, "select the edges to rip"));

    // A node that is not in the history is treated as standing after its last feature, so the
    // sheet metal search covers the whole list. The search runs before the topology is requested,
    // which spares the kernel that work when the body is refused.
    const std::size_t position = position_of(context.document, node.id).value_or(context.document.features.size());
    if (auto name = sheet_metal_owner_name(context.document, context.results, edges, position)) {
        return std::unexpected(rip_feature_error(node, already_sheet_metal_text(*name)));
    }

    GeometryKernel& kernel = context.kernel;
    auto topology = kernel.topology(*current);
    if (!topology) return std::unexpected(kernel_error_to_feature_error(node, std::move(topology.error())));
    auto indices = rip_edge_indices(node, *topology, edges);
    if (!indices) return std::unexpected(std::move(indices.error()));
    // Every box is computed up front from the uncut body, since the indices refer to this topology
    // and a boolean may renumber the edges. Moving this into the loop would need the picks
    // resolved again after each cut.
    auto cuts = build_rip(*topology, *indices, gap_mm);
    if (!cuts) return std::unexpected(rip_feature_error(node, cuts.error().text()));

    auto start = kernel.mass_properties(*current);
    if (!start) return std::unexpected(kernel_error_to_feature_error(node, std::move(start.error())));
    double volume = start->volume;

    // The early returns in the loop below have no cleanup of their own: they rely on this holder
    // and on OwnedShape to release the working shapes. take() at the end hands the last result to
    // the caller.
    RunningShape body(kernel, *current);
    for (std::size_t k = 0; k < cuts->size(); ++k) {
        auto made = rip_tool(kernel, (*cuts)[k]);
        if (!made) return std::unexpected(kernel_error_to_feature_error(node, std::move(made.error())));
        OwnedShape tool(kernel, *made);
        auto cut = kernel.boolean(body.get(), tool.get(), BooleanOp::Cut);
        // The box is released before the cut's result is examined, so it is gone on both outcomes
        // and does not stay alive while the volume is measured.
        tool.reset();
        if (!cut) return std::unexpected(kernel_error_to_feature_error(node, std::move(cut.error())));
        body.advance(*cut);
        auto props = kernel.mass_properties(body.get());
        if (!props) return std::unexpected(kernel_error_to_feature_error(node, std::move(props.error())));
        // The comparison is with the volume after the previous cut, not the starting one, so a box
        // lying wholly inside an earlier gap is refused. Going from 1000 to 990 mm³ passes, while
        // 990 to 990 fails. The negated form also refuses a NaN volume. Here k counts cuts, so
        // duplicates dropped earlier do not advance it.
        if (!(props->volume < volume - kNoMaterialVolume)) {
            return std::unexpected(rip_feature_error(node, fmt::format("edge {} has no material to rip", k + 1)));
        }
        volume = props->volume;
    }
    return body.take();
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Rip& def) {
    auto body = rip_feature(context, node, def.edges, def.gap_mm);
    if (!body) return std::unexpected(std::move(body.error()));
    FeatureBuildOutput out;
    out.body = *body;
    return out;
}

std::expected<std::size_t, std::string> rip_count_at(const Document& document, const FeatureOutcomes& results,
                                                     std::size_t position, const Rip& rip) {
    // The checks follow the order used in rip_feature, so a request with several problems shows
    // the same one first on the page and in a rebuild.
    if (rip.edges.empty()) return std::unexpected(std::string("select the edges to rip"));
    if (auto name = sheet_metal_owner_name(document, results, rip.edges, position)) {
        return std::unexpected(already_sheet_metal_text(*name));
    }
    // The body the first pick's owner left, as the latest result before the position holds it.
    const TopologyDescription* topology = nullptr;
    const auto owner = results.find(rip.edges.front().owning_feature);
    if (owner != results.end() && owner->second.body_id) {
        const std::size_t end = std::min(position, document.features.size());
        // The loop runs to the end so that the latest topology wins. A result without a topology
        // leaves the earlier one in place: if features 0 and 1 recorded one for this body and
        // feature 2 did not, feature 1's is used. The pointer refers into the results, which must
        // stay alive and unchanged during the call.
        for (std::size_t i = 0; i < end; ++i) {
            const auto found = results.find(document.features[i].id);
            if (found == results.end() || found->second.body_id != owner->second.body_id) continue;
            if (found->second.topology) topology = found->second.topology.get();
        }
    }
    // Without a rebuilt body no pick can be found on it.
    static const TopologyDescription nothing_built;
    const TopologyDescription& described = topology ? *topology : nothing_built;
    // With the empty description, an edge pick is refused as no longer matching the model, because
    // any index fails the range test against zero edges.
    auto indices = distinct_edge_indices(described, rip.edges);
    if (!indices) return std::unexpected(std::move(indices.error()));
    auto cuts = build_rip(described, *indices, rip.gap_mm);
    if (!cuts) return std::unexpected(cuts.error().text());
    // Duplicate picks do not raise the count. Whether each box meets material is not tested here,
    // as that needs measured volumes; a rebuild can still refuse a request that is counted here.
    return cuts->size();
}

// The gap is the one value that can be judged without a model; the picks need a topology and are
// checked in rip_feature and rip_count_at.
CheckMessage kind_value_rules(const Rip& rip) { return check_rip_gap(rip.gap_mm); }

}  // namespace cad
