#pragma once
// Holes: a hole kind turned into its ordered tool pieces at one centre (with every size check),
// the pieces made into tool solids (optionally moved by a placement, as a pattern re-applies a
// hole) and cut from a body, and the Hole feature that cuts one hole at every point of its
// sketch.
//
// Round holes that keep apart are cut with one Boolean per piece (the first pieces of all
// holes, then the second pieces, ...), which gives the same body, topology numbering and
// history as cutting every piece one after another. Where that might not hold (holes that meet,
// up-to-next holes that would stop at faces earlier holes made, the overlapping pieces of one
// hole, slots, whose side faces a Boolean over several tools numbers in another order) and
// whenever such a Boolean fails, the pieces are cut one at a time, so results and error texts
// are those of the one-at-a-time order. Every tool and intermediate body is released on every
// path; the body handed in stays with the caller.

#include <expected>
#include <optional>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/box.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_hole.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

struct HoleToolSegment;

namespace hole_segment {
// Stops at the next face of `body`; a recess tool limits it further (their common volume).
struct UpToNext {
    Profile profile;
    ShapeHandle body;
    std::optional<Box<HoleToolSegment>> recess;
    friend bool operator==(const UpToNext&, const UpToNext&) = default;
};
struct Extrude {
    Profile profile;
    ExtrudeParams params;
    friend bool operator==(const Extrude&, const Extrude&) = default;
};
// A full turn of the profile about the axis.
struct Revolve {
    Profile profile;
    Vec3 axis_origin{};
    Vec3 axis_direction{};  // unit
    friend bool operator==(const Revolve&, const Revolve&) = default;
};
// A ruled loft between two outlines.
struct Loft {
    std::vector<Profile> profiles;
    friend bool operator==(const Loft&, const Loft&) = default;
};
}  // namespace hole_segment

// One tool piece of a hole.
struct HoleToolSegment {
    std::variant<hole_segment::UpToNext, hole_segment::Extrude, hole_segment::Revolve, hole_segment::Loft> piece;
    friend bool operator==(const HoleToolSegment&, const HoleToolSegment&) = default;
};

// The sizes of one slot; an absent depth goes through all.
struct SlotHole {
    std::optional<double> depth;
    double width = 0;
    double length = 0;  // between the centres of the end arcs
    double angle = 0;   // radians, from the plane's x axis
    friend bool operator==(const SlotHole&, const SlotHole&) = default;
};

// A body with holes cut and how the cuts renumbered the input body's faces and edges (absent
// when nothing was cut).
struct HoleCut {
    ShapeHandle body;
    std::optional<BooleanHistory> history;
};

// The tools of one hole with their placement (none: where hole_feature put them).
struct HolePlacement {
    std::vector<HoleToolSegment> segments;
    std::optional<Matrix4> placement;
};

// The outline of one slot about (cx, cy): line, end arc about C1 = centre + length/2 along the
// slot axis, line back, end arc about C2.
Profile slot_outline_profile(const Plane& plane, double cx, double cy, double width, double length, double angle);

// One circular bore: blind from the plane into the material (against its normal) when `depth`
// is given, else through all, centred on the plane.
std::expected<HoleToolSegment, CadError> hole_diameter_depth(GeometryKernel& kernel, const FeatureNode& node,
                                                             ShapeHandle body, const Plane& plane, double cx, double cy,
                                                             double diameter, std::optional<double> depth);

// One slot bore, with the slot's own size checks.
std::expected<HoleToolSegment, CadError> slot_hole_params(GeometryKernel& kernel, const FeatureNode& node,
                                                          ShapeHandle body, const Plane& plane, double cx, double cy,
                                                          const SlotHole& slot);

// The tool pieces of one hole of `kind` at `centre` (plane coordinates), in cutting order; the
// first failing check names the error.
std::expected<std::vector<HoleToolSegment>, CadError> hole_feature(const FeatureBuildContext& context,
                                                                   const FeatureNode& node, ShapeHandle body,
                                                                   const Plane& plane, Vec2 centre,
                                                                   const HoleKind& kind);

// The tool solid of one piece, moved by the placement when one is given (a mirroring placement
// builds from the mirrored profile so the piece still runs into the material).
std::expected<ShapeHandle, CadError> build_hole_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                                     HoleToolSegment segment, const std::optional<Matrix4>& placement);

// One hole's pieces cut from `body` one after another, each tool released after its cut; the
// first failure ends the cut (the remaining pieces are dropped).
std::expected<HoleCut, CadError> cut_hole_segments(const FeatureBuildContext& context, const FeatureNode& node,
                                                   ShapeHandle body, std::vector<HoleToolSegment> segments,
                                                   const std::optional<Matrix4>& placement);

// Several holes, their pieces prepared on `body`, cut from it: the same as cut_hole_segments for
// each hole in turn on the previous result, with one Boolean per round of pieces when the holes
// keep apart.
std::expected<HoleCut, CadError> hole_placements(const FeatureBuildContext& context, const FeatureNode& node,
                                                 ShapeHandle body, std::vector<HolePlacement> holes);

// The Hole feature: one hole at every non-construction point of its sketch, in entity order.
FeatureBuildResult hole_feature(const FeatureBuildContext& context, const FeatureNode& node, const Hole& hole);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Hole& def) {
    return hole_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const Hole& def);
// The chain of one hole form (an up-to-next hole is checked as the through hole it stands for).
CheckMessage check_hole_kind(const HoleKind& kind);

}  // namespace cad
