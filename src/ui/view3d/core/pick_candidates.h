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
#include "document/rebuild_outcome.h"
#include "ui/state/selection_item.h"
#include "viewport/pick.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct SectionClipCacheEntry;

// ---- the candidate choice -------------------------------------------------------------------

enum class PickTargetKind : std::int32_t { None = -1, Face = 0, Edge = 1, Vertex = 2 };

struct PickTarget {
    PickTargetKind kind = PickTargetKind::None;
    std::uint32_t index = 0;  // meaningful only when something was picked
    InstanceKey key{};
    // False for a face that names nothing (a section's cap): the pick is on the body, no face
    // of it is selected.
    bool named = true;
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
    const DocumentSession& state;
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

// The section view's clip of a body's shape under the current section settings (its mesh and the
// vertices it keeps); none while the section view is off or the clip has not come.
const SectionClipCacheEntry* cached_section_entry(const DocumentSession& session, ShapeHandle shape);

// One body's instance: none when no feature owns it or no mesh is cached for it. The caller
// keeps only visible bodies and collects the instances in body order. A section view's instance
// offers the body's faces, edges and the vertices the section keeps, never the cut's own cap or
// the edges round it.
std::optional<SceneInstance> part_scene_instances(const PartSceneContext& context, const BodyEntry& body);

}  // namespace cad::ui
