#pragma once
// The offset of a selection of sketch lines and arcs that forms one simple chain, or of a single
// circle, at a signed distance, with the copies tied to their sources; and the test whether two
// lines meet at an end point. Sketch mode's Offset tool commits through add_chain_entities and
// previews through offset_chain_checked on a copy; corner selections use lines_share_endpoint.
// All on the UI thread, on the sketch the caller passes. Nothing solves the sketch itself; the
// caller re-solves.

#include <expected>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "sketch/offset_geometry.h"
#include "sketch/offset_relations.h"
#include "sketch/sketch.h"

namespace cad::sketch {

struct OffsetOutcome {
    std::vector<SketchEntityId> new_entities;                      // in chain order
    std::vector<std::pair<SketchEntityId, SketchEntityId>> pairs;  // (source, copy) in chain order
    RelationLabels removed_relations;                              // always empty: the offset removes nothing
    RelationLabels carried_relations;                              // added by copy_relations_to_offset
};

struct ChainOffsetResult {
    std::vector<SketchEntityId> new_entities;
    RelationLabels removed_relations;
    RelationLabels carried_relations;  // what is left after the over-constraint repair
    bool dimension_added = false;
    ConstraintId dimension;  // meaningful only when dimension_added
};

// A positive distance offsets to the left of the chain's direction of travel; a single circle
// grows. On any error the sketch is unchanged. Errors, the first failing check deciding:
// "offset: nothing selected", "offset: distance must be nonzero", "offset: missing entity {id}",
// "offset: only lines, arcs and circles can be offset", "offset: degenerate or non-finite
// geometry", "offset: distance exceeds the circle radius", "offset: nothing to offset",
// "offset: a circle can only be offset on its own", "offset: selection is not a simple chain (a
// vertex branches)", "offset: selection is not one connected chain", "offset: selection is not
// one simple chain", and those of sketch/offset_geometry.h.
std::expected<OffsetOutcome, CadError> offset_chain(Sketch& sketch, const std::vector<SketchEntityId>& ids,
                                                    double distance);
// The same; the outcome leaves `pairs` empty.
std::expected<OffsetOutcome, CadError> offset_chain_checked(Sketch& sketch, const std::vector<SketchEntityId>& ids,
                                                            double distance);
// The committed offset: when the sketch solved before, carried relations that over-constrain it
// are taken back one by one; with add_dimension, the first line pair gets a LineDistance of
// |distance| unless it over-constrains or contradicts the sketch.
std::expected<ChainOffsetResult, CadError> add_chain_entities(Sketch& sketch, const std::vector<SketchEntityId>& ids,
                                                              double distance, bool add_dimension);

// Whether both ids are lines with some end point of a within 1e-7 of some end point of b.
bool lines_share_endpoint(const Sketch& sketch, const SketchEntityId& a, const SketchEntityId& b);

// ---- the chain as the offset travels it
// The selected lines and arcs (repeats and other kinds left out) in the order and direction the
// offset walks them, so that a caller can tell which side a positive distance lands on; the
// chain errors of offset_chain when they do not form one simple chain.
std::expected<std::vector<ChainItem>, CadError> offset_chain_travel(const Sketch& sketch,
                                                                    const std::vector<SketchEntityId>& ids);

}  // namespace cad::sketch
