#pragma once
// The frame shared by the page commands (Revolve and Revolved Cut, Sweep, Loft, Mirror, Linear
// and Circular Pattern, Plane, Axis). Each command is one `PmCommand` implementation holding its
// own state; the frame opens it (refusing while another feature activity is open), draws its
// page in place of the feature tree, routes picks to it, keeps the live preview in step with
// what it would build, and commits that with OK. UI thread only.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/units.h"
#include "document/feature_def.h"
#include "ui/state/feature_page_state.h"
#include "ui/state/pick_candidates.h"

namespace cad::ui {

struct AppState;
struct PartRebuildResult;
class UiContext;

// What a pattern command leaves as the start values of the next one: its instance count and its
// spacing (Linear, mm) or page angle (Circular, in the page's angle unit).
struct PmPatternValues {
    std::uint32_t count = 0;
    double spacing_or_angle = 0;
    bool equal_spacing = false;  // Circular: the angle is the total one
};

// What a command's operations receive to reach the model; built afresh for every dispatch.
struct PmPickContext {
    AppState& state;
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
    virtual void refresh_from_selection(AppState&) {}
    // Draws the page and writes its changes back into the command.
    virtual void page(UiContext& ctx, AppState& state) = 0;
    // The pick filter the command asks of the graphics area now; none: no wish.
    [[nodiscard]] virtual std::optional<PickFilter> pick_filter() const { return std::nullopt; }
    // The values a committed pattern command leaves for the next one; none for other kinds.
    [[nodiscard]] virtual std::optional<PmPatternValues> pattern_values() const { return std::nullopt; }
};

// The open command as the application state holds it.
struct ActivePmCommand {
    // The part revision from before a pending profile command made the sketch this command was
    // opened on: Cancel returns the part to it.
    std::optional<std::uint64_t> origin;
    std::string feature_name;
    std::unique_ptr<PmCommand> command;
};

// ---- the frame

// Opens a command: refused while another feature activity is open ("{new}: finish or cancel the
// active {activity} before starting another feature"), the command then discarded. Otherwise it
// gets its default name (prefix and the next free number), becomes the open command, the preview
// follows it at once, and the status line shows its opening prompt. `origin`: the part revision
// to return to on Cancel, for a command opened on a profile sketch made for it.
bool begin_pm_command(AppState& state, std::unique_ptr<PmCommand> command,
                      std::optional<std::uint64_t> origin = std::nullopt);
// The label of the activity that keeps a command from opening now, in the fixed order: the open
// command, "profile command", "feature creation", "feature edit", "Edge Flange", "Miter Flange" or
// "Hem"; none when nothing stands in the way.
std::optional<std::string> pm_excluding_activity(const AppState& state);
// Whether an activity that ends an open command is active: a profile command waiting for its
// plane or sketch, a feature edit, Edge Flange waiting for its pick, Miter Flange or Hem pending.
bool pm_command_displaced(const AppState& state);
// Draws the open command's page between two preview syncs (the second previews what the page
// changed in the same frame). Once per frame while a command is open.
void show_pm_command_page(UiContext& ctx, AppState& state);
// Hands picks to the open command in order; the last message any of them returns becomes the
// status line. False when no command is open; true otherwise, also for no picks (the preview
// still syncs).
bool apply_pm_command_picks(AppState& state, const std::vector<SelectionItem>& items);
std::expected<FeatureDef, std::string> finish_pm_command(const PmCommand& command, const PmPickContext& context);
// Why OK cannot accept the open command now, or none (also with no command open): the command's
// own message, the draft check's, the conversion check's, or "The feature fails to build: {}"
// when the last preview of exactly this definition failed. The definition is not kept.
std::optional<std::string> pm_feature_draft(const AppState& state);
// The filter the open command asks of the graphics area now; none without a command or wish.
std::optional<PickFilter> pm_command_pick_filter(const AppState& state);
// The context every dispatch builds afresh.
PmPickContext pm_pick_context(AppState& state);

}  // namespace cad::ui
