/*
 * Builds a sheet-metal solid from a description of flat panels, bends and rips. Each panel is
 * extruded and each bend revolved into a piece of its own, the rips are cut from the separate
 * pieces, and the pieces are then united one by one while their volumes are compared to catch
 * collisions. The list of pieces holds the panels first and the bends after them, an order that
 * the cutting, the uniting and the error texts rely on. Both feature kinds run through one routine
 * that checks the document's parameters and derives the description before anything is built; the
 * bend records come from such a description without building a shape.
 */
#include "features/convert_sheet_eval.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "document/feature_kind_traits.h"
#include "document/sheet_params.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "features/sheet_metal_eval.h"
#include "features/weldment_eval.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "sheet_metal/flange_value_checks.h"

namespace cad {

namespace {

// The definition must be one of the two converting kinds: std::get throws for any other.
const GeometryRef& fixed_face_of(const FeatureDef& def) {
    if (const auto* convert = std::get_if<ConvertToSheetMetal>(&def)) return convert->fixed_face;
    return std::get<InsertBends>(def).fixed_face;
}

// The index marks which features come earlier in the history; none means the feature is not in the
// document.
std::optional<std::size_t> position_in(const Document& document, const FeatureId& id) {
    for (std::size_t i = 0; i < document.features.size(); ++i)
        if (document.features[i].id == id) return i;
    return std::nullopt;
}

// Turns a kernel answer into an owned shape, or its error into one that belongs to the feature.
// Owning each intermediate at once is what lets the functions below return early without leaving
// shapes in the kernel.
std::expected<OwnedShape, CadError> held(GeometryKernel& kernel, const FeatureNode& node,
                                         KernelResult<ShapeHandle> made) {
    if (!made) return std::unexpected(kernel_error_to_feature_error(node, std::move(made.error())));
    return OwnedShape(kernel, *made);
}

Plane panel_plane(const ConvertedPanel& panel) { return Plane{panel.origin, panel.x_axis, panel.y_axis}; }

// A panel's flat region, extruded through the thickness towards its material side.
std::expected<OwnedShape, CadError> panel_piece(GeometryKernel& kernel, const FeatureNode& node,
                                                const ConvertedPanel& panel, double thickness) {
    const Profile profile = weldment_profile(panel_plane(panel), panel.flat_outline);
    return held(kernel, node, kernel.extrude(profile, ExtrudeParams{.distance = thickness}));
}

// The bend's sector: the rectangle between the inner radius and the inner radius plus the
// thickness, stretched past the edge's ends by the rip clearances, swept about the bend axis
// from the parent's tangent line to the child's.
std::expected<OwnedShape, CadError> bend_piece(GeometryKernel& kernel, const FeatureNode& node,
                                               const ConvertedBend& bend, double thickness, double radius) {
    // The bend's edge must have a length above zero, since the direction is divided by it.
    const Vec3 along = bend.end - bend.start;
    const double length = norm(along);
    const Vec3 direction = along * (1.0 / length);
    // The profile's x runs along the edge and its y outwards from the bend axis, with x = 0 taken
    // as the start of the edge. A 50 mm edge with clearances 1 and 0, radius 2 and thickness 1
    // gives a rectangle from -1 to 50 in x and from 2 to 3 in y.
    const Plane plane{bend.axis_point, direction, bend.parent_radial};
    const Profile profile =
        rectangle_profile(plane, -bend.start_clearance, length + bend.end_clearance, radius, radius + thickness);
    return held(kernel, node, kernel.revolve(profile, bend.axis_point, direction, bend.signed_angle));
}

// The largest distance from the model origin of any outline point of any panel: the rip slabs
// are sized from it so that one slab always reaches across the whole sheet.
double sheet_reach(const ConvertedSheet& sheet) {
    double reach = 0;
    for (const ConvertedPanel& panel : sheet.panels) {
        const Plane plane = panel_plane(panel);
        // Both outlines are measured, because either may hold the farthest point. They are plane
        // coordinates and must be lifted to 3D before their distance from the origin means
        // anything.
        for (const auto* points : {&panel.outline, &panel.flat_outline})
            for (const Vec2& p : *points) reach = std::max(reach, norm(plane.to_3d(p)));
    }
    return reach;
}

// The half-space slab that opens one side of a rip: a square of half-size `extent` on the plane
// through `point` with normal `normal`, extruded `extent` against the normal.
Profile rip_slab(const Vec3& point, const Vec3& normal, double extent) {
    // The helper axis must not be nearly parallel to the normal, or almost nothing would be left
    // to normalize. For the normal (1, 0, 0) the y axis is taken, giving x = (0, 1, 0) and y = (0,
    // 0, 1), whose cross product is the normal again. That orientation matters to cut_piece, which
    // extrudes in reverse.
    const Vec3 hint = std::abs(normal[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 x = normalized(hint - dot(hint, normal) * normal);
    const Vec3 y = cross(normal, x);
    return rectangle_profile(Plane{point, x, y}, -extent, extent, -extent, extent);
}

// Cuts `tool` (kept) from the piece, which then holds the result.
std::expected<void, CadError> cut_piece(GeometryKernel& kernel, const FeatureNode& node, OwnedShape& piece,
                                        const Profile& slab, double extent) {
    // Reverse makes the slab fill the side behind the plane, so the material on the side the
    // normal points to survives.
    auto tool = held(kernel, node, kernel.extrude(slab, ExtrudeParams{.distance = extent, .reverse = true}));
    if (!tool) return std::unexpected(std::move(tool.error()));
    auto cut = held(kernel, node, kernel.boolean(piece.get(), tool->get(), BooleanOp::Cut));
    if (!cut) return std::unexpected(std::move(cut.error()));
    // The piece is replaced only once the cut has succeeded; a failure leaves it as it was.
    piece = std::move(*cut);
    return {};
}

std::expected<void, CadError> cut_rips(GeometryKernel& kernel, const FeatureNode& node, const ConvertedSheet& sheet,
                                       std::vector<OwnedShape>& pieces) {
    const double T = sheet.thickness_mm;
    const double R = sheet.bend_radius_mm;
    // Two points within reach of the origin lie at most twice the reach apart, so four times
    // leaves room to spare, and the other terms allow for thickness, bends and very small sheets.
    // With thickness 1, radius 2 and reach 200 the extent is 30 + 800 + 100 = 930 mm.
    const double extent = 10 * (T + R) + 4 * sheet_reach(sheet) + 100;
    for (const ConvertedRip& rip : sheet.rips) {
        for (int k = 0; k < 2; ++k) {
            const std::size_t b = k == 0 ? rip.first_bend : rip.second_bend;
            // Each side keeps the material on its own side of the gap; a rip naming one bend twice
            // cuts that bend on the first side only.
            const double s = (k == 0 || rip.second_bend == rip.first_bend) ? 1.0 : -1.0;
            const Vec3 normal = s * rip.direction;
            // Half the gap is taken on each side of the corner. With a gap of 1 along +x and the
            // corner at 0, the first side loses everything below 0.5 and the second everything
            // above -0.5, which leaves 1 mm open between them.
            const Profile slab = rip_slab(rip.corner + (s * rip.gap_mm / 2) * rip.direction, normal, extent);
            // The wall cut with a bend is its child panel; this bend's parent is not touched here.
            const std::size_t wall = sheet.bends[b].child;
            if (auto done = cut_piece(kernel, node, pieces[wall], slab, extent); !done) return done;
            // Bend pieces follow the panels in the list: with 5 panels, bend 2 is piece 7.
            if (auto done = cut_piece(kernel, node, pieces[sheet.panels.size() + b], slab, extent); !done) return done;
        }
    }
    return {};
}

}  // namespace

// Names the first unsuppressed feature before the position that made the body sheet metal, or none
// if the body is not sheet metal by then. The position is capped at the number of features.
std::optional<std::string> sheet_metal_origin(std::span<const FeatureNode> features, std::size_t position,
                                              const FeatureOutcomes& results, const BodyId& body) {
    for (std::size_t i = 0; i < std::min(position, features.size()); ++i) {
        const FeatureNode& node = features[i];
        if (node.suppressed) continue;
        if (std::holds_alternative<BaseFlange>(node.def)) {
            // A base flange is recognised by its own id, whose bytes its body shares, so no result
            // is needed.
            if (node.id.bytes() == body.bytes()) return node.name;
        } else if (converts_a_solid(node.def)) {
            // A conversion is matched through the body its result names, so one without a result
            // is passed over.
            const auto result = results.find(node.id);
            if (result != results.end() && result->second.body_id == body) return node.name;
        }
    }
    return std::nullopt;
}

// The index follows the order of the piece list: with 3 panels, piece 3 is the first bend. Stored
// face numbers start at 0 and are shown from 1. The index must be below the number of panels and
// bends together.
std::string sheet_piece_description(const ConvertedSheet& sheet, std::size_t piece) {
    if (piece < sheet.panels.size()) return fmt::format("the panel on face {}", sheet.panels[piece].face + 1);
    const ConvertedBend& bend = sheet.bends[piece - sheet.panels.size()];
    return fmt::format("the bend between faces {} and {}", sheet.panels[bend.parent].face + 1,
                       sheet.panels[bend.child].face + 1);
}

std::expected<ShapeHandle, CadError> fuse_sheet_pieces(GeometryKernel& kernel, const FeatureNode& node,
                                                       const ConvertedSheet& sheet, std::vector<OwnedShape>& pieces) {
    // Whatever happens below, the pieces go back to the kernel when this returns.
    std::vector<OwnedShape> owned = std::move(pieces);
    // The caller's list is empty from here on, also when the uniting fails.
    pieces.clear();
    if (owned.empty()) return std::unexpected(labelled_feature_error(node, "the sheet has no panels"));
    const std::string_view label = feature_def_label(node.def);

    // The volumes are measured before any piece is united, because the collision test needs what
    // each piece holds alone.
    std::vector<double> volumes;
    volumes.reserve(owned.size());
    for (const OwnedShape& piece : owned) {
        auto mass = kernel.mass_properties(piece.get());
        if (!mass) return std::unexpected(kernel_error_to_feature_error(node, std::move(mass.error())));
        volumes.push_back(mass->volume);
    }

    OwnedShape result = std::move(owned[0]);
    double sheet_volume = volumes[0];
    for (std::size_t k = 1; k < owned.size(); ++k) {
        auto united = held(kernel, node, kernel.boolean(result.get(), owned[k].get(), BooleanOp::Union));
        if (!united) return std::unexpected(std::move(united.error()));
        auto mass = kernel.mass_properties(united->get());
        if (!mass) return std::unexpected(kernel_error_to_feature_error(node, std::move(mass.error())));
        // Pieces that merely touch add up, so missing volume means overlap. A sheet of 1000 mm³
        // and a piece of 200 that unite to 1150 overlap by 50, far over the tolerance of 0.0012.
        // Below 1 mm³ in total the tolerance stays at 1e-6 mm³, so rounding does not trip the
        // test.
        const double expected = sheet_volume + volumes[k];
        const double w = mass->volume;
        if (w < expected - std::max(expected, 1.0) * 1e-6)
            return std::unexpected(CadError::feature(
                node.id,
                fmt::format("{}: {} collides with the sheet built before it ({:.3f} mm³ overlap); version 1 needs "
                            "the flanges to stay clear of each other",
                            label, sheet_piece_description(sheet, k), expected - w)));
        result = std::move(*united);
        // The measured volume is carried on rather than the sum, so that small differences do not
        // build up over many pieces.
        sheet_volume = w;
    }

    // A count the kernel cannot give is no reason to refuse the sheet.
    if (auto count = kernel.solid_count(result.get()); count && *count != 1)
        return std::unexpected(
            CadError::feature(node.id, fmt::format("{}: the sheet came apart into {} pieces", label, *count)));
    // Ownership passes to the caller; the remaining pieces are released with the local list.
    return result.take();
}

// Returns a shape the caller owns. If any step fails, the pieces made so far are released with the
// list.
std::expected<ShapeHandle, CadError> build_converted_sheet(GeometryKernel& kernel, const FeatureNode& node,
                                                           const ConvertedSheet& sheet) {
    std::vector<OwnedShape> pieces;
    pieces.reserve(sheet.panels.size() + sheet.bends.size());
    for (const ConvertedPanel& panel : sheet.panels) {
        auto piece = panel_piece(kernel, node, panel, sheet.thickness_mm);
        if (!piece) return std::unexpected(std::move(piece.error()));
        pieces.push_back(std::move(*piece));
    }
    // Bends must be appended after all panels, since later steps find a bend's piece by adding the
    // number of panels to its index.
    for (const ConvertedBend& bend : sheet.bends) {
        auto piece = bend_piece(kernel, node, bend, sheet.thickness_mm, sheet.bend_radius_mm);
        if (!piece) return std::unexpected(std::move(piece.error()));
        pieces.push_back(std::move(*piece));
    }
    // Rips have to be cut while the pieces are separate: a slab is large enough to cross the whole
    // sheet and would otherwise take material from walls the rip does not concern.
    if (!sheet.rips.empty())
        if (auto cut = cut_rips(kernel, node, sheet, pieces); !cut) return std::unexpected(std::move(cut.error()));
    return fuse_sheet_pieces(kernel, node, sheet, pieces);
}

// Runs the cheap checks first, so that the kernel starts on shapes only when the document, the
// parameters and the derived sheet have all been accepted. Each refusal is an error labelled with
// the feature.
FeatureBuildResult convert_to_sheet_metal_feature(const FeatureBuildContext& context, const FeatureNode& node) {
    if (auto body = require_existing_body(context.target_body, node); !body)
        return std::unexpected(std::move(body.error()));
    const Document& document = context.document;
    if (!document.sheet_params)
        return std::unexpected(
            labelled_feature_error(node, "it needs the sheet-metal parameters (thickness and bend radius)"));
    const SheetParams& params = *document.sheet_params;
    if (auto invalid = validate_sheet_params(params))
        return std::unexpected(labelled_feature_error(node, std::move(*invalid)));
    const auto position = position_in(document, node.id);
    if (!position) return std::unexpected(labelled_feature_error(node, "the feature is not in the part"));

    // Whether the body is already sheet metal can be told only from earlier results, so the test
    // is left out when there are none. The body is found through the feature that owns the fixed
    // face.
    if (!context.results.empty()) {
        const auto owner = context.results.find(fixed_face_of(node.def).owning_feature);
        if (owner != context.results.end() && owner->second.body_id) {
            if (auto origin = sheet_metal_origin(document.features, *position, context.results, *owner->second.body_id))
                return std::unexpected(labelled_feature_error(
                    node, fmt::format("the body is already sheet metal ('{}'); there is nothing to convert", *origin)));
        }
    }

    auto sheet = require_sheet_params_for_convert(document, context.results, *position, node.def);
    if (!sheet) return std::unexpected(labelled_feature_error(node, sheet.error().text()));

    // Insert Bends works on walls that already have a thickness, so that must agree with the
    // document's value. The tolerance is relative but never under 1e-6 mm: for 2 mm sheet a
    // difference above 2e-6 mm is refused.
    if (std::holds_alternative<InsertBends>(node.def) &&
        std::abs(sheet->thickness_mm - params.thickness_mm) > std::max(params.thickness_mm, 1.0) * 1e-6)
        return std::unexpected(labelled_feature_error(
            node, fmt::format("the walls are {:.3f} mm thick but the sheet-metal thickness is {:.3f} mm; edit Insert "
                              "Bends to take the walls' thickness",
                              sheet->thickness_mm, params.thickness_mm)));

    auto body = build_converted_sheet(context.kernel, node, *sheet);
    if (!body) return std::unexpected(std::move(body.error()));
    return body_answer(*body);
}

// Derives the sheet again from the document and the outcomes, without the kernel. Missing
// parameters or a failed conversion give an empty list rather than an error, so a caller cannot
// tell them from a sheet without bends.
std::vector<BendRecord> converted_sheet_bend_records(const Document& document, const FeatureOutcomes& outcomes,
                                                     std::size_t position, const FeatureNode& node,
                                                     std::optional<double> allowance_override_mm) {
    if (!document.sheet_params) return {};
    auto sheet = convert_to_sheet_metal(document, outcomes, position, node.def, *document.sheet_params);
    if (!sheet) return {};
    return bend_records_for(*sheet, node.id, document.sheet_params->k_factor, allowance_override_mm);
}

// The overload is picked by kind, but the shared routine reads the definition from the node again,
// so the parameter stays unnamed.
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                 const ConvertToSheetMetal&) {
    return convert_to_sheet_metal_feature(context, node);
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const InsertBends&) {
    return convert_to_sheet_metal_feature(context, node);
}

// Only the rip gap is judged here, as it is the feature's own value; the sheet parameters belong
// to the document and are checked when the feature is built.
CheckMessage kind_value_rules(const ConvertToSheetMetal& convert) { return check_rip_gap(convert.rip_gap_mm); }

CheckMessage kind_value_rules(const InsertBends& bends) { return check_rip_gap(bends.rip_gap_mm); }

}  // namespace cad
