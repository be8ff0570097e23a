#pragma once
// What a click or hover in the 3D view names, and the drawable instances of the part's bodies.
//
// The picking core answers one question at a time (the nearest face, an edge within a distance,
// a vertex within a distance); the pick routine asks up to four of them and
// `choose_pick_candidate` decides among the answers by the pick filter and by depth. The part
// scene is rebuilt every frame from shared meshes: building it copies no mesh data, only each
// body's vertex list (converted to f32).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "viewport/pick.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;

// ---- the selection --------------------------------------------------------------------------

enum class SelectionKind : std::uint8_t {
    Body = 0,
    Face = 1,
    Edge = 2,
    Vertex = 3,
    Sketch = 4,
    SketchEntity = 5,
    Feature = 6,
    ReferencePlane = 7,
    None = 255,  // `hovered_item` when nothing is hovered
};

// One entry of the selection list (and the hovered item). Which fields carry the payload
// depends on the kind:
//   Body: `id` the body's id; Face, Edge, Vertex: `id` the instance key and `index` the
//   element; Sketch: `id` the sketch; SketchEntity: `id` the sketch and `entity` the entity;
//   Feature: `id` the feature; ReferencePlane: `plane`.
struct SelectionItem {
    SelectionKind kind = SelectionKind::None;
    UuidBytes id{};
    UuidBytes entity{};
    std::uint32_t index = 0;
    std::uint8_t plane = 0;

    static SelectionItem body(const BodyId& body) { return {SelectionKind::Body, body.bytes()}; }
    static SelectionItem feature(const FeatureId& feature) { return {SelectionKind::Feature, feature.bytes()}; }
    static SelectionItem face(const InstanceKey& key, std::uint32_t face) {
        return {SelectionKind::Face, key, {}, face};
    }
    static SelectionItem edge(const InstanceKey& key, std::uint32_t edge) {
        return {SelectionKind::Edge, key, {}, edge};
    }
    static SelectionItem vertex(const InstanceKey& key, std::uint32_t vertex) {
        return {SelectionKind::Vertex, key, {}, vertex};
    }
    static SelectionItem sketch(const SketchId& sketch) { return {SelectionKind::Sketch, sketch.bytes()}; }
    static SelectionItem sketch_entity(const SketchId& sketch, const SketchEntityId& entity) {
        return {SelectionKind::SketchEntity, sketch.bytes(), entity.bytes()};
    }
    static SelectionItem reference_plane(std::uint8_t plane) {
        return {SelectionKind::ReferencePlane, {}, {}, 0, plane};
    }
};

// Same kind and equal payload; fields the kind does not use are not compared.
bool same_selection_item(const SelectionItem& a, const SelectionItem& b);
// The list holds an item equal to `item`.
bool selection_contains(const SelectionItem& item, std::span<const SelectionItem> list);

// ---- the pick filter and the candidate choice -----------------------------------------------

// What a pick may choose. The candidate choice handles All to Vertices; body and sketch picks
// take other routes.
enum class PickFilter : std::uint8_t { All = 0, Faces = 1, Edges = 2, Vertices = 3, Body = 4, Sketch = 5 };

// "All", "Faces", "Edges", "Vertices"; any other value is "All".
std::string_view pick_filter_name(PickFilter filter);

enum class PickTargetKind : std::int32_t { None = -1, Face = 0, Edge = 1, Vertex = 2 };

struct PickTarget {
    PickTargetKind kind = PickTargetKind::None;
    std::uint32_t index = 0;  // meaningful only when something was picked
    InstanceKey key{};
    friend bool operator==(const PickTarget&, const PickTarget&) = default;
};

// Candidate depths are distances along the pick ray from the eye, in millimetres; a comparison
// with a NaN depth fails.
PickTarget choose_pick_candidate(const std::optional<PickHit>& face, const std::optional<PickHit>& near_edge,
                                 const std::optional<PickHit>& wide_edge, const std::optional<PickHit>& vertex,
                                 PickFilter filter, double depth_tolerance);

// The depth of a hit as the candidate choice compares it.
inline double pick_depth(const PickHit& hit) { return hit.t; }

// ---- the part scene -------------------------------------------------------------------------

// The selected and hovered state a part scene is drawn with, and the services of the feature
// tree that refine it. Leaving a service empty means the tree does not offer it: no face or
// edge highlight lists, and a selected feature colours its whole body.
struct PartSceneContext {
    const AppState& state;
    std::span<const SelectionItem> selection;
    SelectionItem hovered;  // kind None: nothing hovered
    bool highlight = true;
    struct Tint {
        Vec3f color{};
        std::vector<BodyId> bodies;
    };
    std::optional<Tint> tint;

    struct HighlightIds {
        std::vector<std::uint32_t> faces;
        std::vector<std::uint32_t> edges;
    };
    // The highlight lists of the feature that owns a body (selected ids, then the hovered id).
    std::function<HighlightIds(const FeatureId&)> highlight_ids;
    // The faces a feature made on its body; none when they cannot be told apart.
    std::function<std::optional<std::vector<std::uint32_t>>(const FeatureId&)> feature_faces;
};

// Colours of the part scene.
inline constexpr Vec3f kSelectedBodyColor{0.95f, 0.55f, 0.10f};
inline constexpr Vec3f kHoveredBodyColor{1.0f, 0.75f, 0.45f};

// The clipped mesh of the section view for a body's shape under the current section settings;
// none while the section view is off.
std::shared_ptr<const BodyMesh> cached_section_mesh(const AppState& state, ShapeHandle shape);

// The feature that owns a rebuilt body, as recorded when its display mesh was made.
std::optional<FeatureId> body_owner(const AppState& state, const BodyEntry& body);

// One body's instance: none when no feature owns it or no mesh is cached for it. The caller
// keeps only visible bodies and collects the instances in body order.
std::optional<SceneInstance> part_scene_instances(const PartSceneContext& context, const BodyEntry& body);

}  // namespace cad::ui
