#pragma once
// The labels of the dimensions of the sketch being edited: their layout over the view (a label
// without a stored place is put where it overlaps the others least), their painting, selection,
// double click and drag, and the label of a dimension that waits for its placing click. UI
// thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;

inline constexpr float kLabelFontSize = 12.5f;

// The laid-out size of a label text in screen points.
using LabelTextMeasure = std::function<Pos2(std::string_view)>;

struct LaidOutLabel {
    ConstraintId dimension;
    std::string text;
    Vec2 anchor{};
    Vec2 position{};  // the label position in the sketch
    Pos2 text_size;
    bool driven = false;
};

// Every dimension label of the sketch with its text and position, the placed ones first. Labels
// without a stored or previewed offset are placed against the ones before them.
std::vector<LaidOutLabel> layout_dimension_labels(ConstSketchContext context, const Rect& view, const Plane& frame,
                                                  const SketchId& sketch, const LabelTextMeasure& measure);

// The rectangles placed so far, bucketed on a screen grid so that a candidate meets only its
// neighbours.
class LabelRectGrid {
public:
    void add(const Rect& rect);
    // The summed overlap of `rect` with every rectangle added.
    [[nodiscard]] double overlap(const Rect& rect) const;

private:
    std::vector<Rect> rects_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t stamp_ = 0;
};

// The label pass of one frame: label drag, layout, painting and interaction; whether a label
// took the pointer.
bool dimension_label_pass(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                          const SketchId& sketch);
// Escape during a label drag: the label goes back; whether there was a drag.
bool drop_label_drag(SketchContext context);

}  // namespace cad::ui
