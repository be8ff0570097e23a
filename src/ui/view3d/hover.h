#pragma once
// What lies under the pointer in the 3D view of a part: the selection pick that hover and clicks
// share, and the hovered item it keeps in the state from frame to frame.
//
// `pick_at_cursor` asks the picking core four questions (the face under the pointer, an edge
// within 2 or 6 pixels, a vertex within 2.5 pixels, each at the depth of the camera target) and
// lets `choose_pick_candidate` settle between the answers. It reads the instances the frame
// draws, which share their meshes with the state; nothing is copied. UI thread only.

#include <optional>
#include <span>

#include "ui/kit/geometry.h"
#include "ui/state/selection_item.h"
#include "ui/state/view_context.h"
#include "ui/view3d/core/pick_candidates.h"
#include "viewport/camera.h"
#include "viewport/scene.h"

namespace cad::ui {

// Pick tolerances in pixels at the depth of the camera target.
inline constexpr double kFacePickPixels = 6.0;
inline constexpr double kNearEdgePickPixels = 2.0;
inline constexpr double kWideEdgePickPixels = 6.0;
inline constexpr double kVertexPickPixels = 2.5;

// The face, edge or vertex under a pointer at (x, y) from the view's top-left corner, in a view
// of width x height points, that the filter allows. Smooth and seam edges are never picked.
PickTarget pick_at_cursor(std::span<const SceneInstance> instances, const Camera& camera, PickFilter filter, double x,
                          double y, double width, double height);

// The face under the pointer within the face tolerance, with the point and normal it was hit at.
std::optional<PickHit> face_hit_at(std::span<const SceneInstance> instances, const Camera& camera, double x, double y,
                                   double width, double height);

// The hovered item a pick names: a Face, Edge or Vertex item; none when nothing was picked or
// what was picked names nothing (a section's cap).
std::optional<SelectionItem> picked_item(const PickTarget& target);

// The filter the view's hover, clicks and window selection use: the one a waiting command or the
// open page's active box asks for (an Edge Flange waiting for its edge takes edges only), else the
// user's.
PickFilter view_pick_filter(ConstViewContext context);

// The pick a click and the hover of a part use under the view's filter: the body filter picks
// a face and names its body; the sketch filter picks nothing of the model. Under All, where no
// model element lies under the pointer, the plane drawn there: a standard plane as its
// ReferencePlane item, a reference-plane feature as its Feature item. A plane never takes the
// pointer from the model, whose faces it crosses.
std::optional<SelectionItem> pick_part_item(ConstViewContext context, std::span<const SceneInstance> instances,
                                            Pos2 pointer, Pos2 view_size);

// The standard plane or reference-plane feature drawn under the pointer, nearest first.
std::optional<SelectionItem> plane_item_at(ConstViewContext context, Pos2 pointer, Pos2 view_size);

// Part mode: the item under the pointer (relative to the view's top-left corner) while the view
// is hovered and nothing holds the pointer; cleared otherwise.
void update_part_hover(ViewContext context, std::span<const SceneInstance> instances, std::optional<Pos2> pointer,
                       Pos2 view_size, bool pointer_held);

}  // namespace cad::ui
