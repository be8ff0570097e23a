#pragma once
// The part's handles in the 3D view: the arrow handles of the selected or edited feature's
// dimensions, which the user drags (a live preview, one undo step on release, Escape cancels) or
// double-clicks to type a value. The part's viewport behaviour runs these each frame on the
// user-interface thread; the edits themselves are feature_edit's, the handle geometry
// feature_handles'.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "ui/kit/geometry.h"
#include "ui/part/core/feature_handles_state.h"
#include "ui/state/part_context.h"
#include "ui/view3d/section_handle.h"
#include "viewport/camera.h"

namespace cad::ui {

struct AppState;
class Painter;
class UiContext;

// ---- feature handles -------------------------------------------------------------------------

// A feature handle as drawn this frame.
struct ScreenHandle {
    std::size_t index = 0;  // in the handle list
    Pos2 base{};
    Pos2 tip{};
    float grab_size = 11.0f;
    std::uint8_t label_kind = 0;
    FeatureHandle handle;
    double scale = 1.0;        // screen points per millimetre along the handle
    float label_width = 0.0f;  // about how wide its label is: the label takes the pointer too
};

// The handles' words by dimension index: "Depth", "Depth 2", "Flange", "Depth",
// "Counterbore depth", "Radius", "Chamfer", "Thickness".
std::string_view handle_label_word(std::uint8_t kind);
// "Depth 10.000 mm": the word and the value in the display unit with three decimals.
std::string handle_label(const FeatureHandle& handle, UnitSystem units);

std::vector<ScreenHandle> screen_handles(const Camera& camera, const Rect& view, std::span<const FeatureHandle> handles,
                                         float pixels_per_point = 1.0f, UnitSystem units = UnitSystem::Millimeters);
// The handle under the pointer, on its arrow or circle first, else on its label: its position in
// the list.
std::optional<std::size_t> handle_under_pointer(std::span<const ScreenHandle> handles, Pos2 pointer);
// Where a handle's label sits.
Pos2 handle_label_anchor(const ScreenHandle& handle);

// What the feature handles did this frame.
struct FeatureHandleFrame {
    std::vector<ScreenHandle> shown;
    bool holds_pointer = false;  // a drag runs or the pointer is on a handle: no pick, no window
};
// Hover, drag start, drag, release, Escape and double click of the feature handles; the caller
// only calls it while the handles may take the pointer (part mode, nothing else holding it).
FeatureHandleFrame feature_handles_step(PartContext context, const Rect& view, const HandlePointer& input);
// Draws the handles with their labels and gives each an accessible node named by its label; a
// click request on the node opens its value box.
void paint_feature_handles(UiContext& ctx, Painter& painter, PartContext context, const FeatureHandleFrame& frame);

}  // namespace cad::ui
