#pragma once
// What the selection holds and what a pick may choose: the items of the selection list (and the
// hovered item), their comparison, and the pick filter. Plain values that every wing reads; the 3D
// view's picking (ui/view3d/pick_candidates.h) makes them. Any thread.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/model_pick.h"
#include "viewport/scene.h"

namespace cad::ui {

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

// The item as the model's rules read a pick; bodies, sketches and features are Other.
ModelPick model_pick(const SelectionItem& item);
// The same for each item, in order.
std::vector<ModelPick> model_picks(std::span<const SelectionItem> items);

// ---- the pick filter -------------------------------------------------------------------------

// What a pick may choose. The view's candidate choice handles All to Vertices; body and sketch
// picks take other routes.
enum class PickFilter : std::uint8_t { All = 0, Faces = 1, Edges = 2, Vertices = 3, Body = 4, Sketch = 5 };

// "All", "Faces", "Edges", "Vertices"; any other value is "All".
std::string_view pick_filter_name(PickFilter filter);

}  // namespace cad::ui
