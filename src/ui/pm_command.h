#pragma once
// The frame shared by the page commands (Revolve and Revolved Cut, Sweep, Loft, Mirror, Linear
// and Circular Pattern, Plane, Axis). Each command is one `PmCommand` implementation holding its
// own state; the frame opens it (refusing while another feature activity is open), draws its
// page in place of the feature tree, routes picks to it, keeps the live preview in step with
// what it would build, and commits that with OK. UI thread only.

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "cad_core/units.h"
#include "document/feature_def.h"
#include "ui/feature_page_state.h"
#include "ui/pick_candidates.h"

namespace cad::ui {

struct AppState;
struct PartRebuildResult;
struct ToolMemory;
class UiContext;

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
    // What a committed command leaves as the start values of the next one (the patterns).
    virtual void remember_defaults(ToolMemory&) const {}
};

// The open command as the application state holds it.
struct ActivePmCommand {
    // The part revision from before a pending profile command made the sketch this command was
    // opened on: Cancel returns the part to it.
    std::optional<std::uint64_t> origin;
    std::string feature_name;
    std::unique_ptr<PmCommand> command;
};

}  // namespace cad::ui
