#pragma once
// What the left panel holds while a feature is being defined: the page commands' kinds, the
// record of a new feature's page or of an existing feature's edit, and the in-view handle drag
// and dimension box. The one open page lives in what the part wing keeps for the live tab
// (part_live_tab_state.h) and is replaced whole. The pages redraw from it every frame and never write the document
// while the user types: only OK (one undo step) does.
//
// Undo checkpoints are part revisions, not entry counts: once the history has dropped its oldest
// entries a count points at the wrong state, while a revision names one state or none.
// UI thread only.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "document/members.h"

namespace cad::ui {

class PmCommand;  // pm_command.h

// The page commands in their fixed dispatch order.
enum class PmCommandKind : std::uint8_t {
    Revolve = 0,
    Sweep = 1,
    Loft = 2,
    Mirror = 3,
    LinearPattern = 4,
    CircularPattern = 5,
    Plane = 6,
    Axis = 7,
};

// The page of a feature of the Profile, Applied and Sheet Metal families: the draft of a new
// feature, previewed while the user works and committed by OK, or the working copy of an existing
// feature accepted as a whole ("edit feature"). One record serves both, so that the fields both
// pages carry are one field; whether it is new or an edit is the holder's (part_live_tab_state.h).
struct FeaturePageRecord {
    // The edited feature; unset on a new feature's page.
    FeatureId feature{};
    std::string name{};
    // The edit's bend-allowance override as typed: present (possibly empty) for the sheet-metal kinds.
    std::optional<std::string> allowance_text{};
    FeatureDef definition{};
    // The sheet parameters a new feature's page sets up (Base Flange, Convert to Sheet Metal,
    // Insert Bends); absent for every other kind.
    std::optional<SheetParams> sheet_params{};
    bool relief_follows_thickness = false;
    bool auto_relief = false;
    // The part revision from before the command made a new feature's profile sketch: Cancel
    // returns the part to it. Absent when the page was opened on a sketch that already existed.
    std::optional<std::uint64_t> origin_revision{};
    // An edit of Base Flange, Convert to Sheet Metal and Insert Bends: the part's sheet parameters
    // as they were (possibly none) and the working copy the page edits.
    std::optional<SheetParams> sheet_before{};
    std::optional<SheetParams> sheet_working{};
    // The equations that drive the feature's values as the page has them (value name ->
    // expression text): an edit's start from the part's, a new feature's empty; OK stores them.
    std::map<std::string, std::string> equations{};
};

// The record as a new feature's page and as an existing feature's edit use it.
using FeatureDraft = FeaturePageRecord;
using FeatureEdit = FeaturePageRecord;

// A drag of an in-view dimension handle, from press to release: of an existing feature (its
// `feature`) or of the open page's definition. Released, it is one undo step or none.
struct HandleDragState {
    std::uint8_t dimension = 0;     // the dimension index (feature_edit.h names them)
    std::array<double, 6> start{};  // the viewport's start values: where the drag began
    FeatureDef initial;
    FeatureDef working;
    bool existing = false;
    FeatureId feature;  // meaningful only when `existing`
};

// The in-view dimension box: the text as it opened, as edited, and what it sets. Without a
// target it sets the open page's definition.
struct DimensionEditState {
    std::string initial_text;
    std::string text;
    std::optional<FeatureId> target;
    std::uint8_t dimension = 0;
    float x = 0.0f, y = 0.0f;  // where the box opens, in screen points
    bool replaced = false;     // the text followed its dimension's new value since the last frame
};

}  // namespace cad::ui
