#pragma once
// What the relations panel of sketch mode keeps between frames: the pending reselection of a
// relation's subjects, the Fully Define preview, the motion analysis of an under-defined sketch,
// what a hovered row highlights, and the rows of the last frame (rebuilt only when the sketch,
// the selection or the rebuild's findings change). Held by the sketch wing's state of the tab; UI
// thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/sketch_relation_rows.h"
#include "sketch/motion.h"
#include "sketch/sketch.h"

namespace cad::ui {

// A reselection of one relation's subjects under way; the kinds ("Point", "Line") in subject order.
struct PendingReselect {
    SketchId sketch;
    ConstraintId relation;
    std::vector<std::string> subject_kinds;
};

// The parts of a sketch a preview or an analysis was made from; equal maps mean an unchanged sketch.
struct SketchSnapshot {
    std::map<SketchEntityId, sketch::Entity> entities;
    std::map<ConstraintId, sketch::Constraint> constraints;
    std::set<ConstraintId> driven;
    friend bool operator==(const SketchSnapshot&, const SketchSnapshot&) = default;
};
SketchSnapshot snapshot_of(const sketch::Sketch& sketch);
bool matches(const SketchSnapshot& snapshot, const sketch::Sketch& sketch);

enum class FullyDefinePreviewState : std::uint8_t { None, Refusal, Proposal };

struct FullyDefinePreview {
    FullyDefinePreviewState state = FullyDefinePreviewState::None;
    std::string message;  // refusal only
    std::vector<sketch::Constraint> proposals;
    std::vector<std::string> descriptions;
    std::size_t dof_before = 0;
    std::size_t dof_after = 0;
    SketchId sketch;
    SketchSnapshot snapshot;  // proposal only
};

struct MotionAnalysisCache {
    std::optional<std::size_t> selected;
    std::vector<sketch::SketchMotion> motions;
    SketchId sketch;
    SketchSnapshot snapshot;
};

// What the rows of a frame are built from: the same inputs give the same rows.
struct RelationRowsKey {
    SketchId sketch;
    std::uint64_t revision = 0;  // the part history's change counter
    std::map<ConstraintId, sketch::Constraint> constraints;
    std::set<ConstraintId> driven;
    sketch::SketchSolveState solve_state;
    std::vector<SketchEntityId> selection;
    std::map<SketchEntityId, std::string> dangling;
    friend bool operator==(const RelationRowsKey&, const RelationRowsKey&) = default;
};

// The rows of the last frame and what they were built from.
struct RelationRowsCache {
    std::optional<RelationRowsKey> key;
    std::vector<RelationRow> rows;
};

struct RelationsPanelState {
    std::optional<PendingReselect> reselect;
    std::optional<FullyDefinePreview> fully_define;
    std::optional<MotionAnalysisCache> motion;
    // Entities highlighted because a row or button of the panel is hovered; rewritten every frame.
    std::optional<std::vector<SketchEntityId>> hover_ids;
    RelationRowsCache rows;
};

// Drops whatever the panel holds that names the relation (after its deletion).
void forget_relation(RelationsPanelState& panel, const SketchId& sketch, const ConstraintId& relation);

}  // namespace cad::ui
