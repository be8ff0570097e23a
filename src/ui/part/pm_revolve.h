#pragma once
// The Revolve and Revolved Cut command of the page frame (pm_command.h): a closed profile sketch
// turned about an axis, merged into the part or cut from it. Here are its state, its openers,
// how a pick sets the profile or the axis (with the axis it chooses for the user when the sketch
// has a fitting centerline), how any axis is brought into the profile sketch's own coordinates,
// and the finished `Revolve` definition; the page that draws the state is revolve_pages.h. Every
// text begins with the command's display name. UI thread only; the command holds its state by
// value inside the open `PmCommand`.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "document/rebuild_outcome.h"
#include "features/revolve_axis.h"
#include "ui/part/page_command.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct PartContext;
struct PartLiveTabState;

// The state of one open Revolve or Revolved Cut.
struct RevolvePm {
    double angle = 360.0;   // degrees, direction 1
    double angle_2 = 90.0;  // degrees, direction 2
    std::optional<RevolveAxisChoice> axis;
    std::optional<SketchId> profile;
    bool cut = false;
    bool axis_preselected = false;   // the command chose the axis, not the user
    bool axis_box_active = false;    // the Axis of Revolution box, not the Profile box, is active
    std::uint8_t end_condition = 0;  // 0 Blind, 1 Mid-Plane
    bool direction_2 = false;
    bool reverse = false;      // Blind only
    bool merge_result = true;  // Revolve only
    friend bool operator==(const RevolvePm&, const RevolvePm&) = default;
};

// Ok and Err both carry a status-line message.
using RevolveMessage = std::expected<std::string, std::string>;

// "Revolve", or "Revolved Cut" for a cut.
std::string revolve_display_name(bool cut);

// ---- opening (`begin_revolve` itself is declared with the other profile commands)

// A default command for the kind with its profile set, opened by the frame with `origin` (the
// part revision a profile command saved before it made this sketch). When both the opening and
// the profile succeeded, the status line shows the profile's message. True when it opened.
bool open_revolve_for_sketch(PartContext context, const SketchId& sketch, bool cut,
                             std::optional<std::uint64_t> origin = std::nullopt);

// ---- the command's operations

// Makes the sketch the profile, keeping an axis the user chose unless it is a line of another
// sketch; otherwise picks the sketch's marked revolve axis or its longest construction line that
// does not cross the profile. Err("{}: that sketch no longer exists") leaves the state alone.
RevolveMessage set_revolve_profile(RevolvePm& state, const SketchId& sketch, const PmPickContext& context);
// One pick, from the graphics area or a list of the page.
RevolveMessage revolve_pick(RevolvePm& state, const SelectionItem& item, const PmPickContext& context);
// Sets the axis, first resolved against the profile when there is one.
RevolveMessage apply_revolve_axis(RevolvePm& state, const RevolveAxisChoice& choice, const PmPickContext& context);
std::string revolve_axis_label(const RevolveAxisChoice& choice, const PmPickContext& context);
std::expected<Revolve, std::string> finish_revolve(const RevolvePm& state, const PmPickContext& context);
std::string revolve_prompt(const RevolvePm& state);
// Drops a profile whose sketch is gone (with a pre-selected axis) and an axis that no longer
// resolves to a line, a straight edge or an existing reference axis.
void prune_revolve_state(RevolvePm& state, const PmPickContext& context);

// The command as the frame holds it.
class RevolveCommand final : public PmCommand {
public:
    explicit RevolveCommand(RevolvePm state) : state_(std::move(state)) {}

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::Revolve; }
    [[nodiscard]] std::string display_name() const override { return revolve_display_name(state_.cut); }
    [[nodiscard]] std::string name_prefix() const override { return revolve_display_name(state_.cut); }
    [[nodiscard]] std::string opening_prompt() const override { return revolve_prompt(state_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override;
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override;
    void prune_references(PmPickContext& context) override { prune_revolve_state(state_, context); }
    [[nodiscard]] std::optional<PickFilter> pick_filter() const override;

    RevolvePm& state() { return state_; }
    [[nodiscard]] const RevolvePm& state() const { return state_; }

private:
    RevolvePm state_;
};

// The command opened on an existing Revolve or Revolved Cut, for its Edit Feature page.
std::unique_ptr<PmCommand> edit_command_for(const Revolve& existing);

// The state of the open command of a new feature when it is a Revolve or Revolved Cut.
RevolvePm* open_revolve_state(PartLiveTabState& part_mode);

}  // namespace cad::ui
