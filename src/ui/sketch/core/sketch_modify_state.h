#pragma once
// What the modify tools of sketch mode keep between frames: the Trim and Extend hover results
// (with what they found per entity, reused while the sketch stays as it is), the offset drag in
// progress and the Move/Copy/Rotate/Scale session with its copy of the sketch. Held by
// SketchTabState; everything else of these tools is decided afresh each frame. UI thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "sketch/transform.h"
#include "sketch/trim.h"

namespace cad::ui {

struct SketchModeState;

// The span a Trim click would cut away, on its entity.
struct TrimHover {
    SketchEntityId entity;
    sketch::EntityGeo removed;
};

// The extended line or arc an Extend click would make.
struct ExtendHover {
    SketchEntityId entity;
    sketch::EntityGeo extended;
};

// What the Trim and Extend hovers found for each entity of one sketch at one revision of the
// part: the crossings that cut an entity (none: trim refuses it) and the extension of each end
// (none: nothing to extend to), each with the entity's geometry it was found for. Hovering over
// a sketch that stays as it is then only measures distances; any recorded edit, undo or redo
// starts the cache afresh.
struct ModifyHoverCache {
    struct Cuts {
        sketch::EntityGeo source;
        std::optional<sketch::TrimCuts> cuts;
    };
    struct Extension {
        sketch::EntityGeo source;
        std::optional<sketch::EntityGeo> extended;
    };
    SketchId sketch;
    std::uint64_t revision = 0;
    std::map<SketchEntityId, Cuts> trim;
    std::map<std::pair<SketchEntityId, bool>, Extension> extend;  // keyed by entity and "moves the start"
};

// An offset drag: the chain under way and the copies it would add at the current distance.
struct OffsetSession {
    std::vector<SketchEntityId> entities;
    std::vector<sketch::Entity> preview;
};

// Move, Copy, Rotate or Scale of the selection, until Apply or a cancel.
struct TransformSession {
    sketch::SketchTransform parameters;  // its kind is the session's mode
    std::uint32_t step = 0;              // Move 0/1, Rotate 0/2/3, Scale 0
    std::optional<Vec2> point;           // Move: the base point; Rotate: where the angle starts
    sketch::Sketch sketch_copy;          // the sketch when the session opened
    std::vector<SketchEntityId> entities;
    SketchId sketch;
    bool copy = false;
};

struct ModifyToolState {
    std::optional<TrimHover> trim_hover;
    std::optional<ExtendHover> extend_hover;
    std::optional<ModifyHoverCache> hover_cache;
    std::optional<OffsetSession> offset_session;
    std::optional<TransformSession> transform_session;
};

// Whether an offset drag or a transform session is under way.
bool modify_tool_in_progress(const ModifyToolState& modify);
// Ends both (nothing is committed) and forgets the hover results.
void end_modify_transients(ModifyToolState& modify);

}  // namespace cad::ui
