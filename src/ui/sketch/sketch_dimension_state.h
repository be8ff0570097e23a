#pragma once
// What the dimension labels and the value editor remember between frames: the editor and the
// text typed into it, the label moves that wait for their commit and the label drag. UI thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"

namespace cad::ui {

struct DimensionEditor {
    ConstraintId dimension;
    std::string text;
};

// The text the editor opened with: until something is typed the first keystroke replaces it, and
// the window's field shows it selected in its first frame.
struct DimensionEditorSeed {
    std::string text;
    ConstraintId dimension;
    bool replace = true;
    bool select_all = true;
};

// A label moved by re-placing its dimension, committed with the value or on its own.
struct PendingLabelMove {
    bool had_offset = false;
    Vec2 old_offset{};
    SketchId sketch;
    ConstraintId dimension;
    Vec2 new_offset{};
};

// Offsets are kept in single precision while a label is dragged or previewed.
struct LabelDrag {
    SketchId sketch;
    ConstraintId dimension;
    Vec2 start_offset{};
    Vec2 grab{};                 // the sketch point pressed
    std::optional<Vec2> stored;  // the stored offset when the drag began
};

struct LabelClick {
    ConstraintId dimension;
    double time = 0.0;  // seconds
};

// The geometry the editor's text would give, kept while neither the text nor the sketch changes:
// the preview is drawn every frame, and the solve behind it is not cheap.
struct LiveValuePreview {
    SketchId sketch;
    ConstraintId dimension;
    std::string text;
    sketch::Sketch source;  // the sketch as it was when the preview was solved
    std::vector<sketch::EntityGeo> changed;
};

struct DimensionUiState {
    std::optional<DimensionEditor> editor;
    std::optional<DimensionEditorSeed> seed;
    std::optional<std::string> edit_error;
    std::optional<PendingLabelMove> pending_label_move;
    std::map<SketchId, std::map<ConstraintId, Vec2>> label_preview;
    std::optional<ConstraintId> label_press;
    std::optional<LabelDrag> label_drag;
    std::map<ConstraintId, Rect> label_rects;  // this frame's label boxes, screen points
    std::optional<LabelClick> last_label_click;
    std::optional<Pos2> editor_size;  // the editor window's size in the last frame
    bool label_took_click = false;    // a label was clicked this frame: the tools leave the click alone
    mutable std::optional<LiveValuePreview> live_preview;
};

// A value as single precision holds it.
inline Vec2 single_precision(Vec2 v) {
    return {static_cast<double>(static_cast<float>(v[0])), static_cast<double>(static_cast<float>(v[1]))};
}

}  // namespace cad::ui
