#pragma once
// What Measure reports of a part: the rows in the display unit with three decimals (radii of
// circular edges and cylindrical faces, reference point coordinates, angles and distances between
// consecutive picks, a body's box, volume, area and centre) and, with nothing in particular
// picked, the mass of the whole part. Read off the last rebuild's records and the kernel's exact
// measurements; runs on the thread that owns the document.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/measure_report.h"
#include "document/rebuild_outcome.h"

namespace cad {

class GeometryKernel;

// One picked item as Measure reads it. Body: `id` the body's id; Face, Edge, Vertex: `id` the
// instance key of the feature result and `index` the element; Feature: `id` the feature. Other
// picks (sketches, planes) measure nothing.
struct MeasurePick {
    enum class Kind : std::uint8_t { Body, Face, Edge, Vertex, Feature, Other };
    Kind kind = Kind::Other;
    UuidBytes id{};
    std::uint32_t index = 0;
};

// What Measure reads of a part and its last rebuild.
struct PartMeasureInputs {
    const Document& part;
    std::span<const BodyEntry> bodies;  // the last one is the part's final body
    std::span<const ShapeHandle> shapes;
    const FeatureOutcomes& feature_results;
    // The feature whose result holds each body, in the order of `bodies` (none: not known).
    std::span<const std::optional<FeatureId>> body_owners;
    GeometryKernel* kernel = nullptr;  // none: only what the records hold is reported
};

// The report of the picks in order: each pick's own rows, those of each consecutive pair, then the
// box and mass rows of the body the first pick lies on (the whole part with nothing picked).
MeasureReport part_measure_report(const PartMeasureInputs& inputs, std::span<const MeasurePick> picks);

}  // namespace cad
