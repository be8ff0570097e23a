#pragma once
// The refresh of sketches that follow the model, run between rebuild passes: entities converted
// from model edges are projected again into the sketch's current placement, points linked to
// model vertices are moved onto them, changed sketches are re-solved, and every link that can no
// longer be followed is reported. This is the only step of a rebuild that edits sketches; it runs
// on the rebuilding thread, never while a wave builds.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_records.h"
#include "geometry/vertex_ref.h"

namespace cad {

struct SketchRefreshReport {
    std::vector<SketchId> changed;            // ascending: sketches whose entities were rewritten and re-solved
    std::vector<SketchLinkProblem> problems;  // in processing order
    friend bool operator==(const SketchRefreshReport&, const SketchRefreshReport&) = default;
};

// Where a vertex link of a sketch lands in the model as it now stands.
struct ResolvedVertexLink {
    FeatureId feature;  // the feature whose geometry was read
    Vec3 point{};
    std::uint32_t vertex = 0;  // index in that feature's topology
    friend bool operator==(const ResolvedVertexLink&, const ResolvedVertexLink&) = default;
};

// The positions of a document's features, looked up once for every link a refresh follows
// instead of once per link, and the first consumer of each sketch asked about, worked out once.
// It reads `document` in place: the document must outlive it and keep its history meanwhile.
class SketchLinkHistory {
public:
    explicit SketchLinkHistory(const Document& document);

    const Document& document() const { return document_; }
    const FeatureNode& at(std::size_t position) const { return document_.features[position]; }
    std::optional<std::size_t> position(const FeatureId& id) const;
    // The smallest position among the features that use the sketch; none when nothing uses it.
    std::optional<std::size_t> first_consumer(const SketchId& sketch) const;

private:
    const Document& document_;
    std::unordered_map<FeatureId, std::size_t> positions_;
    mutable std::unordered_map<SketchId, std::optional<std::size_t>> first_consumers_;
};

// Follows a vertex link of sketch `sketch` in the document `history` indexes. The point follows
// the vertex in the state of its body just before the sketch is first used: the last active
// feature between the vertex's feature and the sketch's first consumer that rewrote the same
// body, else the vertex's own feature. The failure is the message shown to the user.
std::expected<ResolvedVertexLink, std::string> resolve_vertex_ref_checked(const SketchLinkHistory& history,
                                                                          const FeatureOutcomes& outcomes,
                                                                          const SketchId& sketch,
                                                                          const VertexRef& vertex);

// Brings every sketch with model links up to date with `outcomes`. Placements are resolved
// through `planes`, which must read the same outcomes.
SketchRefreshReport resolve_sketch_plane(Document& document, const FeatureOutcomes& outcomes,
                                         const PlaneResolution& planes);

}  // namespace cad
