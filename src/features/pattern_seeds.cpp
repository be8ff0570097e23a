/*
 * Re-applies an existing feature, the seed, at other placements for patterns and mirrors.
 * prepare_seed resolves the seed's profile, axis or hole centres, SeedCache keeps that result per
 * feature id, and apply_seed combines the seed with a body at one placement. Cuts, bosses and
 * revolves go through seed_tool, whose solid is then cut from or united with the body; holes are
 * cut one after another, each on the body the previous one left. A PreparedSeed points into the
 * document, so the seed's node has to stay in place while it is used.
 */
#include "features/pattern_seeds.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "document/feature_def.h"
#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "features/eval_utils.h"
#include "features/extrude_eval.h"
#include "features/pattern_layout.h"
#include "features/plane_eval.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

namespace {

// ---- building blocks -----------------------------------------------------------------------

// A solid built where the seed has it, moved by the placement; the unmoved solid is released.
std::expected<ShapeHandle, CadError> placed_solid(GeometryKernel& kernel, const FeatureNode& node,
                                                  KernelResult<ShapeHandle> built, const Matrix4& placement) {
    // Callers pass a kernel call straight in, and its failure becomes an error on the node here.
    // Once solid holds the handle, it is released whether the transform fails or succeeds, and the
    // caller receives just the moved shape, which it then has to release.
    if (!built) return kernel_failure(node, std::move(built.error()));
    OwnedShape solid(kernel, *built);
    auto moved = kernel.transform_shape(solid.get(), placement);
    if (!moved) return kernel_failure(node, std::move(moved.error()));
    return *moved;
}

// The sizes and ends of an extrusion seed, both kinds alike (a cut has no symmetric flag, a
// boss no through-all flag).
struct SeedExtrusion {
    double distance = 0;
    double distance_2 = 0;
    bool reverse = false;
    bool symmetric = false;
    bool through_all = false;
    bool direction_2 = false;
    // Both point into the definition given to seed_extrusion, so they are valid only while that
    // definition lives. seed_extrusion sets both, which is why seed_tool dereferences them without
    // a test.
    const ExtrudeEnd* end = nullptr;
    const ExtrudeEnd* end_2 = nullptr;
};

// The flag that differs is picked at compile time, so the branch naming a member the other
// definition lacks is not instantiated. The flag left unset keeps its default of false.
template <class Def>
SeedExtrusion seed_extrusion(const Def& def) {
    SeedExtrusion out{.distance = def.distance,
                      .distance_2 = def.distance_2,
                      .reverse = def.reverse,
                      .direction_2 = def.direction_2,
                      .end = &def.end,
                      .end_2 = &def.end_2};
    if constexpr (std::is_same_v<Def, ExtrudeCut>) {
        out.through_all = def.through_all;
    } else {
        out.symmetric = def.symmetric;
    }
    return out;
}

// One direction of an extrusion seed at the placement.
std::expected<ShapeHandle, CadError> extrusion_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                                    const Profile& placed, const Profile& mapped, bool mirrors,
                                                    const Matrix4& placement, ShapeHandle body, SeedKind kind,
                                                    double distance, bool reverse, bool symmetric, bool through_all,
                                                    const ExtrudeEnd& end, std::optional<double> through_depth) {
    // Two poses of one profile are in play: placed stands where the seed has it, mapped stands at
    // the instance. Anything measured against the body needs mapped, because the body does not
    // move, while an unmirrored extrusion is built from placed and moved afterwards.
    GeometryKernel& kernel = context.kernel;
    ExtrudeParams params;
    if (kind == SeedKind::Cut && std::holds_alternative<extrude_end::Blind>(end)) {
        // A through cut is made symmetric about its sketch plane, so it does not matter on which
        // side of the plane the material lies. The symmetric argument is not read here;
        // seed_extrusion leaves it false for cuts.
        params = ExtrudeParams{.distance = distance, .reverse = reverse, .symmetric = through_all};
        // A depth handed in by the caller wins, so that several instances can share one tool
        // length. Without it the depth is measured below on this body and for this placement
        // alone.
        if (through_all && through_depth) {
            params.distance = *through_depth;
        } else if (through_all) {
            // Measured from the instance, so a copy far from the seed still crosses the body.
            auto depth = through_all_depth(kernel, body, transform_point(placement, placed.plane.origin));
            if (!depth) return std::unexpected(std::move(depth.error()));
            params.distance = *depth;
        }
    } else {
        if (kind == SeedKind::Boss && std::holds_alternative<extrude_end::UpToNext>(end)) {
            return fail(node, "Up to Next is a cut end condition");
        }
        // Measured with mapped, since the end condition has to meet the body where the instance
        // is. The resulting params may be used with placed further down, which relies on the
        // placement keeping lengths.
        auto extent =
            extrude_extent(context, node, mapped,
                           ExtrudeParams{.distance = distance, .reverse = reverse, .symmetric = symmetric}, body, end);
        if (!extent) return std::unexpected(std::move(extent.error()));
        params = *extent;
    }
    // This tool is made from mapped against the body, so it already stands at the instance and
    // must not go through the placement again. The params worked out above play no part in it.
    if (kind == SeedKind::Cut && std::holds_alternative<extrude_end::UpToNext>(end)) {
        auto tool = kernel.extrude_up_to_next(mapped, body, reverse);
        if (!tool) return kernel_failure(node, std::move(tool.error()));
        return *tool;
    }
    // For a mirroring placement the reflected profile is extruded directly, with reverse already
    // flipped by seed_tool. Sending this solid through placed_solid as well would apply the
    // reflection twice.
    if (mirrors) {
        auto tool = kernel.extrude(mapped, params);
        if (!tool) return kernel_failure(node, std::move(tool.error()));
        return *tool;
    }
    return placed_solid(kernel, node, kernel.extrude(placed, params), placement);
}

// A hole seed applied once: one hole at every point of its sketch, each prepared on and cut
// from the body the one before left.
std::expected<ShapeHandle, CadError> apply_hole_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                     const PreparedSeed& seed, ShapeHandle body,
                                                     const Matrix4& placement) {
    // current starts as the input body and is advanced to the result of each cut, so both the
    // measuring and the cutting of the next hole see the earlier holes. prepare_seed refuses a
    // sketch without points, so the loop runs at least once.
    RunningShape current(context.kernel, body);
    for (const Vec2& centre : seed.centres) {
        auto pieces = hole_pieces(context, node, seed, current.get(), centre, placement);
        if (!pieces) return std::unexpected(std::move(pieces.error()));
        auto cut = cut_hole_segments(context, node, current.get(), std::move(*pieces), placement);
        if (!cut) return std::unexpected(std::move(cut.error()));
        current.advance(cut->body);
    }
    return current.take();
}

}  // namespace

// ---- seeds ---------------------------------------------------------------------------------

std::expected<PreparedSeed, CadError> prepare_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                   const FeatureId& seed_id) {
    // A missing seed gives a dangling reference error, while a suppressed one is refused on node,
    // the feature being evaluated, and not on the seed. Both tests come before any sketch or
    // profile is resolved.
    const FeatureNode* seed = find_feature(context.document, seed_id);
    if (seed == nullptr) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("pattern/mirror references feature {} which does not exist",
                                                     missing_feature_label(context.document, seed_id))));
    }
    if (seed->suppressed) {
        return fail(node, fmt::format("cannot pattern '{}': the referenced feature is suppressed", seed->name));
    }
    PreparedSeed prepared;
    prepared.node = seed;
    // Each branch that succeeds sets a kind matching the type of the definition. Later functions
    // rely on that pairing: they choose by kind and then call std::get on the definition, which
    // throws if the two disagree.
    return std::visit(
        [&]<class Def>(const Def& def) -> std::expected<PreparedSeed, CadError> {
            if constexpr (std::is_same_v<Def, ExtrudeCut> || std::is_same_v<Def, ExtrudeBoss>) {
                auto profile = extrude_profile(context, def.sketch, def.selected_contours);
                if (!profile) return std::unexpected(std::move(profile.error()));
                prepared.kind = std::is_same_v<Def, ExtrudeCut> ? SeedKind::Cut : SeedKind::Boss;
                // def.start is used up here. seed_tool does not read it again, so its effect has
                // to be contained in placed.
                prepared.placed = extrude_direction(std::move(*profile), def.start);
                return prepared;
            } else if constexpr (std::is_same_v<Def, Revolve>) {
                auto profile = extrude_profile(context, def.sketch, std::nullopt);
                if (!profile) return std::unexpected(std::move(profile.error()));
                auto axis = revolve_axis(context, node, def.sketch, def.axis_origin, def.axis_dir, def.axis_ref);
                if (!axis) return std::unexpected(std::move(axis.error()));
                // The checked profile, axis and angle are stored together, so seed_tool needs
                // nothing more from the definition. Only the cut flag is still read from there, by
                // seed_operation.
                auto input = revolve_profile(node, *profile, *axis, def.angle, def.direction);
                if (!input) return std::unexpected(std::move(input.error()));
                prepared.kind = SeedKind::Revolve;
                prepared.revolve = std::move(*input);
                return prepared;
            } else if constexpr (std::is_same_v<Def, Hole>) {
                auto frame = sketch_frame(context, def.sketch);
                if (!frame) return std::unexpected(std::move(frame.error()));
                prepared.kind = SeedKind::Hole;
                prepared.frame = frame->plane;
                prepared.centres = sketch_point_positions(frame->sketch->entities);
                if (prepared.centres.empty())
                    return fail(node, "pattern of hole: sketch has no points to place holes at");
                return prepared;
            } else {
                // Known at compile time, so a new kind marked Reapplied but given no branch above
                // stops the build at the assertion instead of being refused at run time. The
                // remaining kinds differ only in their refusal text.
                constexpr PatternSeedUse use = feature_kind_traits<Def>().seed;
                static_assert(use != PatternSeedUse::Reapplied, "say how a pattern re-applies the new feature kind");
                if constexpr (use == PatternSeedUse::Imported)
                    return fail(node, "cannot pattern an imported STEP body: it has no parametric profile to re-apply");
                else if constexpr (use == PatternSeedUse::Nested)
                    return fail(node, fmt::format("cannot pattern a {}: nested patterns are not supported yet",
                                                  feature_def_label(seed->def)));
                else
                    return fail(node, fmt::format("cannot pattern a {}: only cut/union features can be patterned",
                                                  feature_def_label(seed->def)));
            }
        },
        seed->def);
}

// A revolve can add or remove material, so its own cut flag decides. Cuts and holes leave the
// switch and share the final return; apply_seed itself deals with holes before it asks for an
// operation.
BooleanOp seed_operation(const PreparedSeed& seed) {
    switch (seed.kind) {
        case SeedKind::Boss: return BooleanOp::Union;
        case SeedKind::Revolve: return std::get<Revolve>(seed.node->def).cut ? BooleanOp::Cut : BooleanOp::Union;
        case SeedKind::Cut:
        case SeedKind::Hole: break;
    }
    return BooleanOp::Cut;
}

// True when the seed's tool at any placement can be made from the pattern's input body alone,
// and cutting or uniting it gives the same material whichever body of the chain it meets: ends
// that stop at faces, and boss ends that reach through the body, depend on the running body.
bool tool_ignores_running_body(const PreparedSeed& seed) {
    // The cut argument matters only for through ends. In a body 20 thick, a cutting tool reaching
    // 30 or 50 removes the same 20, but a boss of those lengths would add different amounts of
    // material.
    const auto fixed_end = [](const ExtrudeEnd& end, bool cut) {
        using namespace extrude_end;
        if (std::holds_alternative<Blind>(end) || std::holds_alternative<MidPlane>(end)) return true;
        // A cut through all leaves the same material with any depth that passes the body.
        return cut && (std::holds_alternative<ThroughAll>(end) || std::holds_alternative<ThroughAllOneWay>(end));
    };
    switch (seed.kind) {
        case SeedKind::Cut: {
            const auto& cut = std::get<ExtrudeCut>(seed.node->def);
            // end_2 counts only when the second direction is switched on, just as seed_tool builds
            // it only then. A blind end with the through_all flag passes as well, by the same
            // reasoning as for the through ends.
            return fixed_end(cut.end, true) && (!cut.direction_2 || fixed_end(cut.end_2, true));
        }
        case SeedKind::Boss: {
            const auto& boss = std::get<ExtrudeBoss>(seed.node->def);
            return fixed_end(boss.end, false) && (!boss.direction_2 || fixed_end(boss.end_2, false));
        }
        // seed_tool builds a revolve from its stored input and never looks at the body. A hole
        // gives false because its pieces are prepared on the body they are about to cut.
        case SeedKind::Revolve: return true;
        case SeedKind::Hole: break;
    }
    return false;
}

// ---- tools ---------------------------------------------------------------------------------

// The tool solid of an extrusion or revolve seed at the placement, made against `body`.
std::expected<std::optional<double>, CadError> common_through_depth(const FeatureBuildContext& context,
                                                                    const PreparedSeed& seed, ShapeHandle body,
                                                                    std::span<const Matrix4> placements) {
    // Only a cut with the through_all flag and a blind first end gets a shared depth. For every
    // other seed the answer is an empty optional, not an error, and extrusion_tool then works out
    // lengths by itself where it needs them.
    const auto* cut = seed.kind == SeedKind::Cut ? std::get_if<ExtrudeCut>(&seed.node->def) : nullptr;
    if (!cut || !cut->through_all || !std::holds_alternative<extrude_end::Blind>(cut->end)) return std::nullopt;
    // Takes the largest reach over all placements, so one length passes through the body from each
    // of them: reaches of 12, 30 and 18 give 30. Without placements the depth stays 0.
    double depth = 0;
    for (const Matrix4& placement : placements) {
        auto reach = through_all_depth(context.kernel, body, transform_point(placement, seed.placed.plane.origin));
        if (!reach) return std::unexpected(std::move(reach.error()));
        depth = std::max(depth, *reach);
    }
    return depth;
}

// Returns a solid standing at the placement, which the caller has to release. It must not be
// called for a hole: each kind other than Revolve and Cut is read as a boss here, and std::get
// would throw. apply_seed therefore branches off holes first.
std::expected<ShapeHandle, CadError> seed_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                               const PreparedSeed& seed, ShapeHandle body, const Matrix4& placement,
                                               std::optional<double> through_depth) {
    GeometryKernel& kernel = context.kernel;
    const bool mirrors = matrix_mirrors(placement);
    if (seed.kind == SeedKind::Revolve) {
        const RevolveInput& input = seed.revolve;
        if (!mirrors) {
            return placed_solid(kernel, node,
                                kernel.revolve(input.profile, input.axis_origin, input.axis_direction, input.angle),
                                placement);
        }
        // A reflection reverses the sense of rotation, so the mapped axis is negated to keep the
        // angle positive. Mirrored in the XZ plane, a counterclockwise turn about +Z becomes a
        // clockwise one, which is the same as a counterclockwise turn about -Z.
        auto tool =
            kernel.revolve(transform_profile(input.profile, placement), transform_point(placement, input.axis_origin),
                           -normalized(transform_vector(placement, input.axis_direction)), input.angle);
        if (!tool) return kernel_failure(node, std::move(tool.error()));
        return *tool;
    }

    const Profile mapped = transform_profile(seed.placed, placement);
    SeedExtrusion e = seed.kind == SeedKind::Cut ? seed_extrusion(std::get<ExtrudeCut>(seed.node->def))
                                                 : seed_extrusion(std::get<ExtrudeBoss>(seed.node->def));
    // A mirrored profile's normal points against the mirrored direction: flip it back.
    if (mirrors) e.reverse = !e.reverse;

    auto first = extrusion_tool(context, node, seed.placed, mapped, mirrors, placement, body, seed.kind, e.distance,
                                e.reverse, e.symmetric, e.through_all, *e.end, through_depth);
    // Covers two cases at once: a failed first tool, whose error is passed on, and a seed with a
    // single direction, whose tool is already complete.
    if (!first || !e.direction_2) return first;
    // Owning the first tool while the second is built releases it if the second fails. take()
    // gives up that ownership just as both are handed to unite_tools.
    OwnedShape tool_1(kernel, *first);
    // The second direction runs opposite to the first, so it negates reverse after the mirror
    // flip. An unreversed seed that is mirrored has true for the first tool and false for the
    // second. Symmetric is passed as false, since this tool covers one side.
    auto second = extrusion_tool(context, node, seed.placed, mapped, mirrors, placement, body, seed.kind, e.distance_2,
                                 !e.reverse, false, e.through_all, *e.end_2, through_depth);
    if (!second) return std::unexpected(std::move(second.error()));
    return unite_tools(kernel, node, tool_1.take(), *second);
}

// The pieces of one hole of a hole seed at one centre, prepared on `body`, a through bore
// reaching through `body` as seen from the instance's place.
std::expected<std::vector<HoleToolSegment>, CadError> hole_pieces(const FeatureBuildContext& context,
                                                                  const FeatureNode& node, const PreparedSeed& seed,
                                                                  ShapeHandle body, const Vec2& centre,
                                                                  const Matrix4& placement) {
    // The pieces come from the seed's own frame and centre, not moved by the placement; the
    // placement enters here only when a through depth is measured, and apply_hole_seed passes it
    // on to the cutting step.
    auto pieces = hole_feature(context, node, body, seed.frame, centre, std::get<Hole>(seed.node->def).kind);
    if (!pieces) return pieces;
    std::optional<double> depth;
    for (HoleToolSegment& piece : *pieces) {
        auto* bore = std::get_if<hole_segment::Extrude>(&piece.piece);
        // The symmetric flag is what marks a through bore. Other pieces keep the sizes
        // hole_feature gave them.
        if (bore == nullptr || !bore->params.symmetric) continue;
        // Measured at the first through bore and reused for the rest of this call, so a hole
        // without one costs no measurement. The starting point is the moved frame origin and not
        // the centre.
        if (!depth) {
            auto through = through_all_depth(context.kernel, body, transform_point(placement, seed.frame.origin));
            if (!through) return std::unexpected(std::move(through.error()));
            depth = *through;
        }
        bore->params.distance = *depth;
    }
    return pieces;
}

// The seed applied once: its tool combined with `body`, the tool released.
std::expected<ShapeHandle, CadError> apply_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                const PreparedSeed& seed, ShapeHandle body, const Matrix4& placement) {
    GeometryKernel& kernel = context.kernel;
    if (seed.kind == SeedKind::Hole) return apply_hole_seed(context, node, seed, body, placement);
    auto tool = seed_tool(context, node, seed, body, placement);
    if (!tool) return std::unexpected(std::move(tool.error()));
    // The tool is released on both outcomes of the Boolean. The input body is not released here
    // and remains the caller's concern.
    OwnedShape held(kernel, *tool);
    auto result = kernel.boolean(body, held.get(), seed_operation(seed));
    if (!result) return kernel_failure(node, std::move(result.error()));
    return *result;
}

const std::expected<PreparedSeed, CadError>& SeedCache::get(const FeatureId& id) {
    // A linear search by id. Failed preparations are stored too, so a seed that cannot be prepared
    // returns the same error on each call without being tried again.
    for (const auto& [seed, prepared] : seeds_) {
        if (seed == id) return *prepared;
    }
    // The result sits in its own heap allocation, so references returned earlier stay valid when
    // seeds_ grows and moves its entries.
    seeds_.emplace_back(id, std::make_unique<std::expected<PreparedSeed, CadError>>(prepare_seed(context_, node_, id)));
    return *seeds_.back().second;
}

}  // namespace cad
