#pragma once
// The open page command as the part wing keeps it for the live tab (part_live_tab_state.h): the `PmCommand` interface
// that each page command (Revolve and Revolved Cut, Sweep, Loft, Mirror, Linear and Circular Pattern, Plane, Axis)
// implements, the context its operations reach the model through, and the values a pattern command leaves for the next.
// A command holds what its page has picked and typed; the part's frame opens and commits it (ui/part/pm_command.h) and
// its kind's page object draws its page (ui/part/feature_kind_page.h). UI thread only.

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_def.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct PartLiveTabState;
struct PartRebuildResult;

// What a pattern command leaves as the start values of the next one: its instance count and its
// spacing (Linear, mm) or page angle (Circular, in the page's angle unit).
struct PmPatternValues {
    std::uint32_t count = 0;
    double spacing_or_angle = 0;
    bool equal_spacing = false;  // Circular: the angle is the total one
};

// What a command's operations receive to reach the model: the tab's documents; built afresh for
// every dispatch.
struct PmPickContext {
    DocumentSession& state;
    const PartRebuildResult& results;
    UnitSystem units = UnitSystem::Millimeters;
};

class PmCommand {
public:
    virtual ~PmCommand() = default;

    [[nodiscard]] virtual PmCommandKind kind() const = 0;
    // Shown in refusals and in "{} cancelled" ("Revolved Cut" for a cutting Revolve).
    [[nodiscard]] virtual std::string display_name() const = 0;
    // Makes the default feature name ("LinearPattern" without a space).
    [[nodiscard]] virtual std::string name_prefix() const = 0;
    [[nodiscard]] virtual std::string opening_prompt() const = 0;
    // Applies one pick; a message (prompt or refusal) for the status line, or none.
    virtual std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) = 0;
    // The feature the command would add, or what is missing or wrong.
    [[nodiscard]] virtual std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const = 0;
    // Drops references that no longer resolve (deleted sketches, features, edges).
    virtual void prune_references(PmPickContext& context) = 0;
    // Takes page fields over from the current selection before the definition is built.
    virtual void refresh_from_selection(DocumentSession&) {}
    // The pick filter the command asks of the graphics area now; none: no wish.
    [[nodiscard]] virtual std::optional<PickFilter> pick_filter() const { return std::nullopt; }
    // The values a committed pattern command leaves for the next one; none for other kinds.
    [[nodiscard]] virtual std::optional<PmPatternValues> pattern_values() const { return std::nullopt; }
};

// The open command as the part wing's open page holds it: the page of a new feature (with the
// draft it previews), or, with `edited`, the Edit Feature page of an existing one.
struct ActivePmCommand {
    // The part revision from before a pending profile command made the sketch this command was
    // opened on: Cancel returns the part to it.
    std::optional<std::uint64_t> origin;
    std::string feature_name;
    std::unique_ptr<PmCommand> command;
    // The edited-feature case: the command was opened on this feature's definition, and this is
    // the working copy its page edits. OK replaces the feature's definition with it as one undo
    // step; Cancel drops it, and the feature keeps its definition.
    std::optional<FeatureEdit> edited{};
    // A new feature's case: the draft of the feature the command would add, rebuilt from the
    // command after every change (sync_pm_draft) and previewed; none while the command's
    // definition is incomplete.
    std::optional<FeatureDraft> draft{};
    // The equations typed into the command's page (value name -> expression text), which the
    // draft and then the new feature take: they outlive a draft dropped while the command's
    // definition is incomplete.
    std::map<std::string, std::string> equations{};
};

// The filter the open command asks of the graphics area now; none without a command or wish.
std::optional<PickFilter> pm_command_pick_filter(const PartLiveTabState& part_pages);

}  // namespace cad::ui
