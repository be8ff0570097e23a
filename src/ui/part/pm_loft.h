#pragma once
// The Loft command: a solid through two or more profile sketches in the order the user gives.
// Profiles are added at the end of the list as they are picked; the page's Up and Down move
// them. Every outcome is a status-line text beginning with "Loft: ". UI thread only.

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "ui/part/page_command.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;
struct PartContext;
struct PartLiveTabState;
class UiContext;

struct LoftPm {
    std::vector<SketchId> sketches;  // in loft order, no sketch twice
    bool ruled = true;
    friend bool operator==(const LoftPm&, const LoftPm&) = default;
};

// Opens the Loft command on the sketches of the start check (the sketch being edited first, then
// the selected ones in selection order). True when it opened.
bool begin_loft(AppState& app);
// Opens it on the given sketches, in order, without consulting sketch mode or the selection.
bool begin_loft_with_sketches(PartContext context, const std::vector<SketchId>& sketches);

// One pick: the accepted text, or why it was refused (the list then unchanged).
std::expected<std::string, std::string> loft_pick(LoftPm& loft, const SelectionItem& item,
                                                  const PmPickContext& context);
std::expected<FeatureDef, std::string> finish_loft(const LoftPm& loft, const PmPickContext& context);
std::string loft_prompt(const LoftPm& loft);
// Drops the profiles whose sketch left the part, keeping the order of the others.
void prune_loft_state(LoftPm& loft, const PmPickContext& context);

// The page of the open Loft command; nothing when the open command is no Loft. The sketches its
// list chooses go to `picks`, which reach the command once the page is drawn.
void loft_page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks);

// The state of the open Loft command; none when no Loft is open.
LoftPm* open_loft_state(PartLiveTabState& part_mode);

// The command opened on an existing Loft, for its Edit Feature page.
std::unique_ptr<PmCommand> edit_command_for(const Loft& existing);

}  // namespace cad::ui
