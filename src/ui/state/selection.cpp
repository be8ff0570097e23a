/*
 * Turns pick hits into selection items, edits the selection list with them, and works out which
 * faces and edges of a body to highlight. Owners, shapes and topology are read from the session's
 * rebuild result. A face index has meaning only within one feature's result, so faces of different
 * results are compared by geometry through same_face. body_highlight_lists builds the lists for
 * one body, and part_body_highlights adds the faces of selected features while keeping the hovered
 * id last.
 */
#include "ui/state/selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"
#include "ui/state/session_services.h"
#include "ui/worker/worker_jobs.h"

namespace cad::ui {

// Toggle wins when both flags are set. With neither, the picked items replace the selection, so an
// empty pick empties it.
void update_selection(std::vector<SelectionItem>& selection, std::span<const SelectionItem> picked, bool add,
                      bool toggle) {
    if (toggle) {
        for (const SelectionItem& item : picked) {
            // The search runs on the list as changed so far: an item picked twice in one call is
            // flipped twice and ends as it began.
            auto it = std::find_if(selection.begin(), selection.end(),
                                   [&](const SelectionItem& s) { return same_selection_item(s, item); });
            if (it != selection.end()) {
                selection.erase(it);
            } else {
                selection.push_back(item);
            }
        }
        return;
    }
    if (add) {
        for (const SelectionItem& item : picked) {
            if (!selection_contains(item, selection)) selection.push_back(item);
        }
        return;
    }
    selection.assign(picked.begin(), picked.end());
}

namespace {

// Indexed by the numeric value of SelectionKind, so the order here must follow the enum.
constexpr std::array<std::string_view, 8> kSelectedTexts{
    "Body selected",   "Face selected",          "Edge selected",    "Vertex selected",
    "Sketch selected", "Sketch entity selected", "Feature selected", "Reference plane selected",
};
// Checks only the count, taking ReferencePlane as the last kind (7 + 1 = 8); two texts in swapped
// places would still compile.
static_assert(static_cast<std::size_t>(SelectionKind::ReferencePlane) + 1 == kSelectedTexts.size());

}  // namespace

bool clear_selection(PartContext context) {
    // Read before the resets below. A hovered item alone counts as something to clear, a
    // remembered face pick alone does not.
    const bool had_something = !context.session.selection.empty() || context.session.hovered.has_value();
    context.session.selection.clear();
    context.session.hovered.reset();
    context.session.last_face_pick.reset();
    session_services().selection_cleared(context.session.wings);
    if (had_something) context.status_text = "Selection cleared";
    return had_something;
}

std::string_view selection_status_text(SelectionKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kSelectedTexts.size() ? kSelectedTexts[i] : std::string_view{};
}

std::optional<FeatureId> body_owner(const DocumentSession& session, const BodyEntry& body) {
    auto it = session.rebuild_result().body_owners.find(body.key);
    if (it == session.rebuild_result().body_owners.end()) return std::nullopt;
    return it->second;
}

// Points keep the order of the topology, so point i is vertex i of the owner's result. A feature
// without a result or topology gives an empty list.
std::vector<Vec3f> body_vertex_points(const DocumentSession& session, const FeatureId& owner) {
    std::vector<Vec3f> points;
    auto it = session.rebuild_result().feature_results.find(owner);
    if (it != session.rebuild_result().feature_results.end() && it->second.topology) {
        const auto& vertices = it->second.topology->vertices;
        points.reserve(vertices.size());
        for (const Vec3& v : vertices) {
            points.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
        }
    }
    return points;
}

// Vertices on the removed side become NaN instead of being erased, so those that remain keep their
// indices.
std::shared_ptr<const std::vector<Vec3f>> section_vertex_points(const DocumentSession& session, const FeatureId& owner,
                                                                const SectionClipKey& key) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vec3f> points = body_vertex_points(session, owner);
    // The returned list is never empty. The NaN distance of this point fails either comparison
    // below, so it stays NaN.
    if (points.empty()) points.push_back({kNaN, kNaN, kNaN});
    const Plane plane = section_clip_plane(key.plane, key.offset);
    const Vec3 n = plane.normal();
    for (Vec3f& p : points) {
        // Signed distance from the plane along its normal: a point at d = 0.5 is dropped without
        // the flip and kept with it. The 1e-6 margin keeps points lying on the plane in both
        // cases.
        const double d = dot(Vec3{p[0], p[1], p[2]} - plane.origin, n);
        // As the clip of a mesh: the flip keeps the side the normal points to.
        const bool kept = key.flip ? d >= -1e-6 : d <= 1e-6;
        if (!kept) p = {kNaN, kNaN, kNaN};
    }
    return std::make_shared<const std::vector<Vec3f>>(std::move(points));
}

bool same_face(const FaceInfo& a, const FaceInfo& b) {
    constexpr double kRelative = 1e-6;
    constexpr double kParallel = 0.999999999;
    // The tolerances grow with size from a floor of 1: a centroid 200 from the origin may differ
    // by 2e-4, one at 0.5 by 1e-6. Faces with opposite normals never match, as their dot product
    // is negative.
    return a.surface == b.surface && norm(a.centroid - b.centroid) <= kRelative * std::max(norm(a.centroid), 1.0) &&
           std::abs(a.area - b.area) <= kRelative * std::max(std::abs(a.area), 1.0) &&
           dot(a.normal, b.normal) >= kParallel;
}

// Finds the body whose owning feature has the key's bytes; when none does, the key itself is taken
// as the body id.
BodyId body_of_instance(const DocumentSession& session, const InstanceKey& key) {
    for (const BodyEntry& body : session.rebuild_result().bodies) {
        if (auto owner = body_owner(session, body); owner && owner->bytes() == key) return body.body;
    }
    return BodyId(key);
}

SelectionItem pick_hit_to_selection_item(const DocumentSession& session, const PickHit& hit) {
    switch (hit.element) {
        case PickElement::Face: return SelectionItem::face(hit.key, hit.index);
        case PickElement::Edge: return SelectionItem::edge(hit.key, hit.index);
        case PickElement::Vertex: return SelectionItem::vertex(hit.key, hit.index);
        case PickElement::Body: return SelectionItem::body(body_of_instance(session, hit.key));
    }
    static_assert(static_cast<int>(PickElement::Body) == 3, "a new element kind needs its selection item");
    return {};
}

std::vector<SelectionItem> drag_selection_items(std::span<const PickHit> hits, const DocumentSession& session) {
    std::vector<SelectionItem> items;
    items.reserve(hits.size());
    for (const PickHit& hit : hits) items.push_back(pick_hit_to_selection_item(session, hit));
    return items;
}

// Each list ends with exactly one hover slot, kNoHighlight when nothing of that kind is hovered
// here. With faces 3 and 5 selected and edge 2 hovered, faces are {3, 5, kNoHighlight} and edges
// {2}.
HighlightLists body_highlight_lists(std::span<const SelectionItem> selection,
                                    const std::optional<SelectionItem>& hovered, const InstanceKey& key) {
    HighlightLists lists;
    for (const SelectionItem& item : selection) {
        if (item.id != key) continue;
        std::vector<std::uint32_t>* list = item.kind == SelectionKind::Face   ? &lists.faces
                                           : item.kind == SelectionKind::Edge ? &lists.edges
                                                                              : nullptr;
        // Other kinds have no list and are skipped; an index selected twice is listed once.
        if (list && std::find(list->begin(), list->end(), item.index) == list->end()) list->push_back(item.index);
    }
    const bool hovered_here = hovered && hovered->id == key;
    lists.faces.push_back(hovered_here && hovered->kind == SelectionKind::Face ? hovered->index : kNoHighlight);
    lists.edges.push_back(hovered_here && hovered->kind == SelectionKind::Edge ? hovered->index : kNoHighlight);
    return lists;
}

namespace {

// The result of a feature when it holds a body with its topology described.
const FeatureOutcome* described_result(const DocumentSession& session, const FeatureId& feature) {
    const auto& results = session.rebuild_result().feature_results;
    auto it = results.find(feature);
    if (it == results.end() || !it->second.body || !it->second.body_id || !it->second.topology) return nullptr;
    return &it->second;
}

// The same, when the rebuild also tessellated that body: a body that is drawn.
const FeatureOutcome* tessellated_result(const DocumentSession& session, const FeatureId& feature) {
    if (!session.rebuild_result().meshes_by_feature.contains(feature)) return nullptr;
    return described_result(session, feature);
}

}  // namespace

// Only the body as the last feature left it is tessellated; the faces a feature made are told by
// the face records of its own result and of the one before it, which every rebuilt feature keeps.
// Asking for meshes of those results would find none but the last, so that selecting an earlier
// feature lit nothing and selecting the last lit its whole body.
std::optional<std::vector<std::uint32_t>> feature_faces_on_body(const DocumentSession& session,
                                                                const FeatureId& feature) {
    // The result is empty both when the feature has no described body and when it brought no new
    // face.
    const FeatureOutcome* result = described_result(session, feature);
    if (!result) return std::nullopt;
    const auto& features = session.part.features;
    auto at = std::find_if(features.begin(), features.end(), [&](const FeatureNode& n) { return n.id == feature; });
    const FeatureOutcome* before = nullptr;
    // Walks back from the feature just before this one to the nearest that left the same body.
    // Without one, every face counts as made here.
    for (auto it = std::make_reverse_iterator(at); it != features.rend() && !before; ++it) {
        const FeatureOutcome* earlier = described_result(session, it->id);
        if (earlier && earlier->body_id == result->body_id) before = earlier;
    }
    std::vector<std::uint32_t> faces;
    const auto& mine = result->topology->faces;
    for (std::uint32_t f = 0; f < mine.size(); ++f) {
        // A face an earlier feature made but this one trimmed counts too, since its area or
        // centroid changed. Rounding one edge of a box gives 7 faces, of which 2 match the box and
        // 5 are returned.
        const bool known = before && std::any_of(before->topology->faces.begin(), before->topology->faces.end(),
                                                 [&](const FaceInfo& g) { return same_face(mine[f], g); });
        if (!known) faces.push_back(f);
    }
    if (faces.empty()) return std::nullopt;
    return faces;
}

HighlightLists part_body_highlights(const DocumentSession& session, const FeatureId& owner) {
    HighlightLists lists = body_highlight_lists(session.selection, session.hovered, owner.bytes());
    const FeatureOutcome* shown = tessellated_result(session, owner);
    if (!shown) return lists;
    // The hovered id closes the list; the feature faces go before it.
    const std::uint32_t hovered = lists.faces.back();
    // Safe on an empty selection, because body_highlight_lists always adds the hover slot.
    lists.faces.pop_back();
    for (const SelectionItem& item : session.selection) {
        if (item.kind != SelectionKind::Feature) continue;
        const FeatureId feature(item.id);
        const FeatureOutcome* result = described_result(session, feature);
        // A selected feature lights faces only on the body it belongs to, not on other bodies
        // being drawn.
        if (!result || result->body_id != shown->body_id) continue;
        const std::optional<std::vector<std::uint32_t>> made = feature_faces_on_body(session, feature);
        if (!made) continue;
        for (std::uint32_t f : *made) {
            const FaceInfo& face = result->topology->faces[f];
            const auto& drawn = shown->topology->faces;
            for (std::uint32_t g = 0; g < drawn.size(); ++g) {
                // The owner's own faces share the drawn indices. Those of an earlier feature are
                // matched by geometry, so a face reshaped since then is not lit.
                const bool found = feature == owner ? g == f : same_face(face, drawn[g]);
                if (found && std::find(lists.faces.begin(), lists.faces.end(), g) == lists.faces.end())
                    lists.faces.push_back(g);
            }
        }
    }
    // Put back without a duplicate check, so a hovered face that is also selected appears twice,
    // the last entry still being the hovered one.
    lists.faces.push_back(hovered);
    return lists;
}

}  // namespace cad::ui
