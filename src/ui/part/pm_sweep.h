#pragma once
// The Sweep command: a closed profile sketch moved along a path, an open sketch or a Helix
// feature, merged into the part or kept as a body of its own. Its page has a Profile box and a
// Path box, of which one is active: the active box decides the candidate list shown and whether
// a closed sketch is taken as the profile or as the path. Also here: the start check Sweep and
// Loft share. Every outcome is a status-line text beginning with "Sweep: ". UI thread only.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "ui/kit/list_building.h"
#include "ui/part/page_command.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;
struct PartContext;
struct PartLiveTabState;
struct SelectionItem;
class UiContext;

// The path of a sweep: nothing yet, an open sketch, or a Helix feature.
using SweepPath = std::variant<std::monostate, SketchId, FeatureId>;

struct SweepPm {
    std::optional<SketchId> profile;
    bool path_box_active = false;  // the Path box, not the Profile box, takes the picks
    bool merge_result = true;
    SweepPath path;
    friend bool operator==(const SweepPm&, const SweepPm&) = default;
};

// The path as the candidate rules read it.
SweepPathChoice sweep_path_choice(const SweepPath& path);

// The start check of Sweep and Loft (`name`): refused (none) while another feature activity is
// open or in a 3D sketch, with the status message set where one is due. In a 2D sketch the
// sketch is left and comes first in the list; the selection's sketch and feature items follow
// in selection order, without repeats.
std::optional<std::vector<SelectionItem>> start_profile_command(AppState& app, std::string_view name);

// Opens the Sweep command, on the start list's picks when nothing is preset; the Create pane
// presets a profile and a path (taken untested: finishing tests them). True when it opened.
bool begin_sweep(AppState& app, std::optional<SketchId> preset_profile = std::nullopt, SweepPath preset_path = {});

// One pick: the accepted text, or why it was refused (the state then unchanged).
std::expected<std::string, std::string> sweep_pick(SweepPm& sweep, const SelectionItem& item,
                                                   const PmPickContext& context);
// The feature the state describes, or the first thing missing or wrong.
std::expected<FeatureDef, std::string> finish_sweep(const SweepPm& sweep, const PmPickContext& context);
std::string sweep_prompt(const SweepPm& sweep);
// Clears a profile or path that no longer exists; which box is active stays.
void prune_sweep_state(SweepPm& sweep, const PmPickContext& context);

// The rows of the open Sweep command, with what its lists choose queued as picks for the command;
// nothing when the open command is no Sweep.
void sweep_path_rows(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks);

// The state of the open Sweep command of a new feature; none when no Sweep is open.
SweepPm* open_sweep_state(PartLiveTabState& part_mode);

// The command opened on an existing Sweep, for its Edit Feature page.
std::unique_ptr<PmCommand> edit_command_for(const Sweep& existing);

}  // namespace cad::ui
