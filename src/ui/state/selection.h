#pragma once
// How picked items change the selection list, and what the status line says about it.
//
// A click, a Shift or Ctrl click and a window drag in the 3D view all end in `apply_pm_pick`
// (ui/view3d/pointer_routing.h) with the items they picked (none for a click on empty space): the
// list is replaced, added to or toggled by `update_selection`, and the status line names what was
// picked. The same items
// tell the renderer which faces and edges of a body to tint (`body_highlight_lists`). Everything
// runs on the UI thread over the application state it is given; nothing here keeps state.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/rebuild_outcome.h"
#include "geometry/kernel_values.h"
#include "ui/state/part_context.h"
#include "ui/state/selection_item.h"
#include "ui/worker/worker_messages.h"
#include "viewport/pick.h"

namespace cad::ui {

struct AppState;

// The picked items change the list: toggle (Ctrl) removes each item already selected and appends
// the others, and wins over add; add (Shift) appends the items not yet selected; neither replaces
// the list with the items, in their order.
void update_selection(std::vector<SelectionItem>& selection, std::span<const SelectionItem> picked, bool add,
                      bool toggle);

// Empties the selection and the hover; "Selection cleared" and true when there was something.
bool clear_selection(PartContext context);

// "Face selected" and the like: the status text when the item is the only one picked.
std::string_view selection_status_text(SelectionKind kind);

// The feature that owns a rebuilt body, as recorded when its display mesh was made.
std::optional<FeatureId> body_owner(const DocumentSession& session, const BodyEntry& body);

// The vertices of the body a feature made, as a pick offers them (f32, by their index in the
// body); empty when its topology is not known.
std::vector<Vec3f> body_vertex_points(const DocumentSession& session, const FeatureId& owner);
// The same vertices as a section clip keeps them: one on the side the section takes away becomes
// NaN, which no pick reaches. The corners the cut makes round its cap are no vertices of the body
// and are not offered; nor are the section mesh's nodes, which an empty list would offer instead:
// without vertices the list is one NaN point. Made once per clip, when its mesh arrives.
std::shared_ptr<const std::vector<Vec3f>> section_vertex_points(const DocumentSession& session, const FeatureId& owner,
                                                                const SectionClipKey& key);

// The body of the open part whose display is drawn under an instance key (the owning feature's
// id): the first body of the rebuilt list with that owner, else the key itself as a body id.
BodyId body_of_instance(const DocumentSession& session, const InstanceKey& key);

// A hit of the picking core as a selection item: face, edge and vertex hits keep their index and
// instance key, a whole-body hit names the body.
SelectionItem pick_hit_to_selection_item(const DocumentSession& session, const PickHit& hit);
// The same for the hits of a window selection, in their order.
std::vector<SelectionItem> drag_selection_items(std::span<const PickHit> hits, const DocumentSession& session);

// The faces and edges of one instance to tint: the selected ids of that instance, each list
// closed by the hovered id (kNoHighlight when the hovered item is not of that kind there).
struct HighlightLists {
    std::vector<std::uint32_t> faces;
    std::vector<std::uint32_t> edges;
};
HighlightLists body_highlight_lists(std::span<const SelectionItem> selection,
                                    const std::optional<SelectionItem>& hovered, const InstanceKey& key);

// The same face in two rebuild results: the same surface kind, centroids and areas within 1e-6
// relative to the first face's (at least 1e-6 absolute), and normals at most 1e-9 off parallel.
bool same_face(const FaceInfo& a, const FaceInfo& b);

// The faces (indices of its result's topology) that a feature added or changed on its body: those
// with no equal face among the faces of the nearest earlier feature whose result is the same body.
// None when the feature's result holds no body with its topology, or changed no face.
std::optional<std::vector<std::uint32_t>> feature_faces_on_body(const DocumentSession& session,
                                                                const FeatureId& feature);

// The highlight lists of the instance drawn for `owner`'s body: the selected faces and edges of
// that instance, then the faces every selected feature made on the body, found again among the
// faces of the body as drawn; each list closed by the hovered id.
HighlightLists part_body_highlights(const DocumentSession& session, const FeatureId& owner);

}  // namespace cad::ui
