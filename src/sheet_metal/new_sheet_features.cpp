/*
 * Builds the starting definitions of new sheet-metal features and turns picked edges into
 * references they can hold. The flange and jog builders take their lengths from the part's sheet
 * parameters through default_flange_length and default_jog_offset, while the other sizes are fixed
 * here. The edge functions drop unsuitable picks without an error, and the resulting references
 * are moved into the definitions. The document is read and not changed.
 */
#include "sheet_metal/new_sheet_features.h"

#include <cmath>
#include <numbers>

#include "document/document.h"
#include "document/sheet_params.h"
#include "geometry/reference_resolve.h"
#include "sheet_metal/flange_rules.h"

namespace cad {

double default_flange_length(const Document& part) {
    const double thickness = part.sheet_params ? part.sheet_params->thickness_mm : 1.0;
    const double radius = part_sheet_bend_radius(part);
    // The reference and the right angle must match what new_edge_flange and new_miter_flange set,
    // or the suggested length would belong to another bend. A failed offset counts as 0 below.
    const auto offset =
        flange_length_offset(FlangeLengthReference::OuterVirtualSharp, std::numbers::pi / 2, radius, thickness);
    const double x = thickness + offset.value_or(0.0);
    // A sum of 10.2 gives 11; a sum that is not finite falls back to 10.
    return std::isfinite(x) && x > 10 ? std::ceil(x) : 10.0;
}

double default_jog_offset(const Document& part) {
    if (!part.sheet_params) return 10;
    // At 90 degrees measured outside, check_jog's two arcs take up twice the radius plus the
    // thickness, so the extra 2 mm is the straight riser left between them. Radius 1 and thickness
    // 2 give 6 mm.
    const double offset = 2 * part.sheet_params->bend_radius_mm + part.sheet_params->thickness_mm + 2;
    return std::isfinite(offset) && offset > 0 ? offset : 10;
}

std::optional<GeometryRef> straight_sheet_edge(const Document& part, const FeatureOutcomes& outcomes,
                                               const ModelPick& pick) {
    if (pick.kind != ModelPick::Kind::Edge) return std::nullopt;
    const FeatureId owner(pick.id);
    const auto found = outcomes.find(owner);
    if (found == outcomes.end()) return std::nullopt;
    const FeatureOutcome& outcome = found->second;
    // This bound check must come before the edge is indexed on the next line.
    if (!outcome.topology || pick.index >= outcome.topology->edges.size()) return std::nullopt;
    if (outcome.topology->edges[pick.index].curve != CurveKind::Line) return std::nullopt;
    if (!outcome.body_id || !part.sheet_bodies.contains(*outcome.body_id)) return std::nullopt;
    auto hint = topology_hint(*outcome.topology, TopoKind::Edge, pick.index);
    if (!hint) return std::nullopt;
    // The reference keeps the owning feature and a hint, not the picked index; an edge for which
    // no hint can be made is refused above.
    return GeometryRef{owner, TopoKind::Edge, std::move(*hint)};
}

// Picks that do not qualify are skipped and repeated picks are kept, so the result may be empty or
// hold duplicates.
std::vector<GeometryRef> straight_sheet_edges(const Document& part, const FeatureOutcomes& outcomes,
                                              std::span<const ModelPick> picks) {
    std::vector<GeometryRef> edges;
    for (const ModelPick& pick : picks)
        if (auto ref = straight_sheet_edge(part, outcomes, pick)) edges.push_back(std::move(*ref));
    return edges;
}

EdgeFlange new_edge_flange(const Document& part, GeometryRef edge) {
    EdgeFlange def;
    def.edge = std::move(edge);
    def.angle_deg = 90;
    def.length_mm = default_flange_length(part);
    def.position = EdgeFlangePosition::MaterialInside;
    def.length_reference = FlangeLengthReference::OuterVirtualSharp;
    def.relief = FlangeRelief::None;
    def.options = FlangeOptions{};
    return def;
}

MiterFlange new_miter_flange(const Document& part, std::vector<GeometryRef> edges) {
    MiterFlange def;
    def.edges = std::move(edges);
    def.angle_deg = 90;
    def.length_mm = default_flange_length(part);
    def.position = EdgeFlangePosition::MaterialInside;
    def.length_reference = FlangeLengthReference::OuterVirtualSharp;
    def.relief = FlangeRelief::FromSheet;
    // The flange starts with no radius of its own.
    def.radius_mm.reset();
    return def;
}

Hem new_hem(GeometryRef edge) {
    Hem def;
    def.edge = std::move(edge);
    def.length_mm = 5;
    def.gap_mm = 0.5;
    // For an Open hem, hem_length returns the entered 5 mm unchanged as the leg.
    def.hem_type = hem_type::Open{};
    def.position = HemPosition::MaterialInside;
    return def;
}

BaseFlange new_base_flange(const SketchId& sketch, bool open_chain) {
    BaseFlange def;
    def.sketch = sketch;
    if (open_chain) def.open_profile = OpenProfileFlange{.depth_mm = 20.0, .reverse_thickness = false};
    return def;
}

SketchedJog new_sketched_jog(const Document& part, const SketchId& sketch) {
    SketchedJog def;
    def.sketch = sketch;
    def.fixed_side = JogFixedSide::Right;
    // The default offset is worked out for the outside measure and 90 degrees set below. Measured
    // as Overall, the same number would leave a riser shorter by one thickness.
    def.offset_mm = default_jog_offset(part);
    def.offset_measure = JogOffsetMeasure::Outside;
    def.position = JogPosition::BendCenterline;
    def.angle_deg = 90;
    def.reverse_direction = false;
    def.fix_projected_length = true;
    return def;
}

SketchedBend new_sketched_bend(const SketchId& sketch) {
    SketchedBend def;
    def.sketch = sketch;
    def.angle_deg = 90;
    def.relief = FlangeRelief::None;
    def.options = SketchedBendOptions{.fixed_side = JogFixedSide::Right,
                                      .position = JogPosition::BendCenterline,
                                      .reverse_direction = false,
                                      .radius_mm = std::nullopt};
    return def;
}

}  // namespace cad
