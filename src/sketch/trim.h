#pragma once
// The geometric half of the sketch Trim tool: cuts a line, circle or arc wherever the other
// non-construction lines, circles and arcs cross it, deletes the piece under the pick point, keeps
// the others as new entities with the trimmed entity's relations carried over, and ties the new
// free ends to what cut them. Also the tying step shared with Extend (sketch/extend.h) and the
// span helpers. Works in place on the sketch it is given (sketch mode passes a copy and re-solves
// it); trim never moves geometry and solves only throw-away copies. UI thread.

#include <cstddef>
#include <expected>
#include <vector>

#include "cad_core/error.h"
#include "sketch/relation_list.h"
#include "sketch/sketch.h"

namespace cad::sketch {

struct TrimResult {
    std::vector<SketchEntityId> new_entities;  // the kept pieces, in order along the entity
    RelationLabels removed_relations;          // labels taken before the removal
    RelationLabels rewritten_relations;        // re-pointed or copied onto pieces; labels after
};

// A place where a cutter crosses the entity being trimmed or extended.
struct IntersectionRecord {
    Vec2 point{};
    SketchEntityId cutter;
};

// On error the sketch is unchanged. Errors: "trim: no such entity SketchEntityId(xxxxxxxx)",
// "trim: text is not supported", "trim: spline trimming is not supported; edit its through-points
// instead", "trim: cannot trim a point", "trim: ellipse trimming is not supported", "trim: conic
// trimming is not supported", "trim: degenerate line", "trim: degenerate circle", "trim:
// degenerate arc", "trim: tangent intersections cannot define a trim span", "trim: circle has
// fewer than two distinct intersections to trim against", "trim: no distinct crossing leaves a
// surviving span".
std::expected<TrimResult, CadError> trim_entities(Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                  double pick_y);

// Ties each free end to a cutter that crossed there: Coincident with the cutter's end point when
// one lies within 1e-6, else PointOnLine or PointOnCircle. Nothing is tied when the sketch does
// not solve already, and a tie that would stop it solving is taken back. Never fails.
void attach_trimmed_endpoints(Sketch& sketch, const std::vector<PointRef>& free_ends,
                              const std::vector<IntersectionRecord>& crossings);

// Too small to cut or extend: a point that is not finite, or a length or end radius of at most 1e-9.
bool degenerate_segment(const Line& line);
bool degenerate_segment(const Arc& arc);

// The entities reached from `seeds` through relations, with the relations among them and their
// driven marks and drivers: when the sketch solved before, the only part whose verdict an edit
// of the seeds can change, and a far smaller solve than the whole sketch.
Sketch connected_part(const Sketch& sketch, const std::vector<SketchEntityId>& seeds);

// Whether a copy of the sketch solves over-constrained or inconsistent.
bool sketch_solve_fails(const Sketch& sketch);

// The finite values sorted ascending, each within 1e-9 of the last kept one dropped.
std::vector<double> distinct_sorted_params(std::vector<double> values);
// The first span [params[i], params[i+1]] holding t (1e-9 slack); the last span when none does.
std::size_t span_index(const std::vector<double>& params, double t);
// The same over the cycle of sorted angles, whose last span wraps to angles[0] + 2pi.
std::size_t angular_span_index(const std::vector<double>& angles, double a);

// ---- the Trim tool's hover
// Where the other curves cut an entity, found exactly as trim_entities finds it, without changing
// the sketch or solving: what a hover keeps while the entity and its cutters stay as they are.
struct TrimCuts {
    EntityGeo target;
    std::vector<double> params;  // span parameters of the crossings, as trim_entities sorts them
};
// The errors of trim_entities' checks of the entity and its crossings.
std::expected<TrimCuts, CadError> trim_cuts(const Sketch& sketch, const SketchEntityId& id);
// The span a Trim click at the pick point cuts away; the errors of trim_entities when the click
// would be refused.
std::expected<EntityGeo, CadError> trim_removed_span(const TrimCuts& cuts, Vec2 pick);

}  // namespace cad::sketch
