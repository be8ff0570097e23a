#include "ui/view3d/core/pick_candidates.h"

#include <algorithm>
#include <bit>

#include "document/materials.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"

namespace cad::ui {

// ---- the candidate choice --------------------------------------------------------------------

namespace {

// a <= b + t, false for any NaN.
bool no_deeper(double a, double b, double t) { return a <= b + t; }

PickTarget target_of(PickTargetKind kind, const PickHit& hit) { return {kind, hit.index, hit.key, hit.named}; }

}  // namespace

PickTarget choose_pick_candidate(const std::optional<PickHit>& face, const std::optional<PickHit>& near_edge,
                                 const std::optional<PickHit>& wide_edge, const std::optional<PickHit>& vertex,
                                 PickFilter filter, double t) {
    if (filter > PickFilter::Vertices) return {};
    const bool all = filter == PickFilter::All;

    if (all || filter == PickFilter::Vertices) {
        if (vertex && (!face || no_deeper(pick_depth(*vertex), pick_depth(*face), t))) {
            return target_of(PickTargetKind::Vertex, *vertex);
        }
        if (filter == PickFilter::Vertices) return {};
    }
    // A face that names nothing (a section's cap) hides what lies behind it; the target says that
    // it names nothing.
    if (filter == PickFilter::Faces) return face ? target_of(PickTargetKind::Face, *face) : PickTarget{};

    // Edges (and All after the vertex step found nothing). A wide edge on the face's own body
    // never beats that face: the face is what the pointer is on.
    const bool near_counts = near_edge && (!face || no_deeper(pick_depth(*near_edge), pick_depth(*face), t));
    if (near_counts) return target_of(PickTargetKind::Edge, *near_edge);
    const bool wide_counts =
        wide_edge && (!face || (wide_edge->key != face->key && pick_depth(*face) > pick_depth(*wide_edge) + t));
    if (wide_counts) return target_of(PickTargetKind::Edge, *wide_edge);
    if (filter == PickFilter::Edges) return {};

    return face ? target_of(PickTargetKind::Face, *face) : PickTarget{};
}

// ---- the part scene --------------------------------------------------------------------------

const SectionClipCacheEntry* cached_section_entry(const DocumentSession& session, ShapeHandle shape) {
    if (!session.section_view_enabled) return nullptr;
    auto it = session.section_clip_cache().find(section_clip_key(session, shape));
    return it == session.section_clip_cache().end() ? nullptr : &it->second;
}

namespace {

bool body_selected(const PartSceneContext& context, const BodyId& body, const FeatureId& owner) {
    for (const SelectionItem& item : context.selection) {
        if (item.kind == SelectionKind::Body && item.id == body.bytes()) return true;
        if (item.kind == SelectionKind::Feature && item.id == owner.bytes()) {
            // A feature whose faces on the body can be told apart is shown by its face highlights.
            if (!context.feature_faces || !context.feature_faces(owner)) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<SceneInstance> part_scene_instances(const PartSceneContext& context, const BodyEntry& body) {
    const DocumentSession& state = context.state;
    const std::optional<FeatureId> owner = body_owner(state, body);
    if (!owner) return std::nullopt;

    SceneInstance instance;
    if (const SectionClipCacheEntry* clipped = cached_section_entry(state, body.shape); clipped && clipped->mesh) {
        instance.mesh = clipped->mesh;
        // The body's vertices on the kept side stay pickable under their own indices (the cut-away
        // ones are NaN), so a section view does not take vertex picks away.
        instance.vertex_points = clipped->vertex_points;
        // The cap and the edges round it are the cut's, no face or edge of the body.
        instance.named_ids_end = kSectionOwnIdBase;
    } else {
        if (auto it = state.body_mesh_cache().find(body.key); it != state.body_mesh_cache().end()) {
            instance.mesh = it->second;
        } else if (auto f = state.feature_mesh_cache().find(*owner); f != state.feature_mesh_cache().end()) {
            instance.mesh = f->second;
        }
        if (!instance.mesh) return std::nullopt;
        instance.vertex_points = std::make_shared<const std::vector<Vec3f>>(body_vertex_points(state, *owner));
    }

    if (context.highlight && context.highlight_ids) {
        PartSceneContext::HighlightIds ids = context.highlight_ids(*owner);
        instance.face_highlight = std::move(ids.faces);
        instance.edge_highlight = std::move(ids.edges);
    }

    const Appearance look = body_display_color(state.part, body.body);
    Vec3f color = look.color;
    if (context.highlight) {
        const bool hovered = context.hovered.kind == SelectionKind::Body && context.hovered.id == body.body.bytes();
        if (body_selected(context, body.body, *owner)) {
            color = kSelectedBodyColor;
        } else if (hovered) {
            color = kHoveredBodyColor;
        } else if (context.tint && std::find(context.tint->bodies.begin(), context.tint->bodies.end(), body.body) !=
                                       context.tint->bodies.end()) {
            for (int c = 0; c < 3; ++c) color[c] = color[c] + 0.6f * (context.tint->color[c] - color[c]);
        }
    }

    instance.key = owner->bytes();
    instance.placement = Matrix4::identity();
    instance.color = {color[0], color[1], color[2], 1.0f};
    instance.pickable = 1;
    instance.ghost = false;
    instance.display_mode = kFrameDisplayMode;
    return instance;
}

}  // namespace cad::ui
