// The Loft page command's picks, page and opener, and the kind's page object: at least two
// profiles, each one closed contour on a plane of its own, and the block of a new one's page when
// it opens outside its command.
#include "ui/part/pm_loft.h"
#include "ui/part/create_page.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/model_lookups.h"
#include "document/topology_labels.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/list_building.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_tree.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_sweep.h"
#include "ui/part/profile_candidates.h"
#include "ui/part/sweep_candidates.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

namespace {

// An empty count compares unequal to 1, so a sketch whose contours cannot be counted is refused
// just like one with 0 or 2 of them.
bool one_contour(const Document& part, const SketchId& sketch) {
    return profile_contour_count(part, sketch) == std::optional<std::size_t>(1);
}

// Holds the loft state while the command is open and forwards each step to the free functions
// below, which do the work: loft_pick for picks, finish_loft to build the feature,
// prune_loft_state after sketches go away. The rules live there, so a change made in those
// functions reaches the command and both openers alike.
class LoftCommand final : public PmCommand {
public:
    explicit LoftCommand(LoftPm loft) : loft_(std::move(loft)) {}

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::Loft; }
    [[nodiscard]] std::string display_name() const override { return "Loft"; }
    [[nodiscard]] std::string name_prefix() const override { return "Loft"; }
    [[nodiscard]] std::string opening_prompt() const override { return loft_prompt(loft_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        auto said = loft_pick(loft_, item, context);
        // The status line takes one text for either outcome, so the accepted message and the
        // refusal are flattened into one string here. The caller can no longer tell them apart.
        return said ? std::move(*said) : std::move(said.error());
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_loft(loft_, context);
    }
    void prune_references(PmPickContext& context) override { prune_loft_state(loft_, context); }

    // Public because open_loft_state hands out its address, which is how the page reads and
    // replaces the state.
    LoftPm loft_;
};

bool open_loft_command(PartContext context, LoftPm loft) {
    return open_feature_page(context, NewCommandPage{std::make_unique<LoftCommand>(std::move(loft)), std::nullopt});
}

}  // namespace

// Non-sketch items in the start list are skipped, and the answer of each pick is dropped. A sketch
// that loft_pick refuses is thus left out without a message, and the page still opens with the
// profiles that were accepted, possibly none.
bool begin_loft(AppState& app) {
    const std::optional<std::vector<SelectionItem>> start = start_profile_command(app, "Loft");
    if (!start) return false;
    LoftPm loft;
    const PmPickContext context = pm_pick_context(app.active_session());
    for (const SelectionItem& item : *start)
        if (item.kind == SelectionKind::Sketch) (void)loft_pick(loft, item, context);
    return open_loft_command(PartContext{app}, std::move(loft));
}

// A refusal to start goes to the status line and nothing opens. After that the sketches pass
// through loft_pick like picks by hand, so a repeated or unsuitable one is left out and the others
// keep their given order.
bool begin_loft_with_sketches(PartContext state, const std::vector<SketchId>& sketches) {
    if (auto refusal = feature_start_refusal(state, "Loft")) {
        state.status_text = std::move(*refusal);
        return false;
    }
    LoftPm loft;
    const PmPickContext context = pm_pick_context(state.session);
    for (const SketchId& sketch : sketches) (void)loft_pick(loft, SelectionItem::sketch(sketch), context);
    return open_loft_command(state, std::move(loft));
}

// The tests run before the push, so each refusal leaves the list as it was. Whether two profiles
// share a plane is not tested here; that waits for check_loft_profiles, which sees the whole list.
std::expected<std::string, std::string> loft_pick(LoftPm& loft, const SelectionItem& item,
                                                  const PmPickContext& context) {
    if (item.kind != SelectionKind::Sketch)
        return std::unexpected(std::string("Loft: pick sketches for the profiles, in loft order"));
    const Document& part = context.state.part;
    const SketchId sketch(item.id);
    const std::string label = tree_row_label(part, sketch);
    // The position is reported counting from 1, to match the numbered rows of the page: a sketch
    // found at index 2 is "already profile 3".
    if (const auto at = std::ranges::find(loft.sketches, sketch); at != loft.sketches.end())
        return std::unexpected(fmt::format("Loft: {} is already profile {}", label, at - loft.sketches.begin() + 1));
    if (!one_contour(part, sketch))
        return std::unexpected(fmt::format("Loft: {} needs exactly one closed contour to be a profile", label));
    loft.sketches.push_back(sketch);
    return fmt::format("Loft: profile {} is {}", loft.sketches.size(), label);
}

std::string loft_prompt(const LoftPm& loft) {
    if (loft.sketches.empty()) return "Loft: select the profile sketches in loft order";
    if (loft.sketches.size() == 1) return "Loft: select the next profile sketch";
    return "Loft: add more profiles or reorder them, then OK";
}

// Runs the full profile check even though each pick was tested, because sketches can change
// between the pick and OK, and because the plane rule concerns pairs. The minimum of two is
// enforced here, since check_loft_profiles accepts an empty list.
std::expected<FeatureDef, std::string> finish_loft(const LoftPm& loft, const PmPickContext& context) {
    if (loft.sketches.size() < 2)
        return std::unexpected(std::string("Select at least two profile sketches, in loft order"));
    if (auto refusal = check_loft_profiles(context.state.part, loft.sketches))
        return std::unexpected(std::move(*refusal));
    return FeatureDef{Loft{loft.sketches, loft.ruled}};
}

// Profiles after a dropped one move up, so the row numbers and the positions named in messages
// shift with them.
void prune_loft_state(LoftPm& loft, const PmPickContext& context) {
    const Document& part = context.state.part;
    std::erase_if(loft.sketches, [&](const SketchId& s) { return !part.sketches.contains(s); });
}

// The way in for code that cannot name LoftCommand, which is local to this file. The result points
// into the command object, so it is valid only as long as that command lives; fetch it again
// rather than keep it.
LoftPm* open_loft_state(PartLiveTabState& part_mode) {
    const ActivePmCommand* open = part_mode.new_command();
    auto* command = open && open->command ? dynamic_cast<LoftCommand*>(open->command.get()) : nullptr;
    return command ? &command->loft_ : nullptr;
}

void loft_page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks) {
    LoftPm* open = open_loft_state(part_live_tab(context.session.wings));
    if (!open) return;
    // The page edits a copy and stores it back at the end, so the rows, the list actions and the
    // checkbox of one pass work on the same state.
    LoftPm loft = *open;
    const Document& part = context.session.part;

    std::vector<ListEntry> rows;
    rows.reserve(loft.sketches.size());
    for (std::size_t i = 0; i < loft.sketches.size(); ++i)
        rows.push_back({fmt::format("{}. {}", i + 1, tree_row_label(part, loft.sketches[i])), std::nullopt});
    const SelectionFrameResult box = pm_selection_frame(
        ctx, "Profiles", "Select the profile sketches in the order the loft passes through them.", true, rows, true);
    // The index is tested before use because it comes from the widget, not from this list. Remove
    // and the two moves act on the copy, after the rows were drawn, so the new order shows in the
    // next pass.
    if (box.action && box.action->index < loft.sketches.size()) {
        const std::size_t i = box.action->index;
        if (box.action->kind == RowAction::Kind::Remove) {
            loft.sketches.erase(loft.sketches.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (box.action->direction == MoveDirection::Up && i > 0) {
            std::swap(loft.sketches[i - 1], loft.sketches[i]);
        } else if (box.action->direction == MoveDirection::Down && i + 1 < loft.sketches.size()) {
            std::swap(loft.sketches[i], loft.sketches[i + 1]);
        }
    }

    // Two parallel lists: the index clicked in the labels selects the sketch at the same place in
    // candidates, so both must be filled together. They are built after the row action, so they
    // follow the list as it stands now.
    std::vector<SketchId> candidates;
    std::vector<std::string> labels;
    for (SketchRow& row :
         loft_profile_sketches(sketch_rows_with_labels(sketch_tree_order(part), part), loft.sketches, part)) {
        candidates.push_back(row.sketch);
        labels.push_back(std::move(row.label));
    }
    if (auto clicked = pm_choice_list(ctx, "Sketches:", labels))
        picks.push_back(SelectionItem::sketch(candidates[*clicked]));

    spaced_separator(6.0f);
    const Response ruled = checkbox(ctx, "Ruled", loft.ruled);
    widget_hover_text(ctx, ruled, "Straight faces between the profiles instead of a smooth blend");

    *open = std::move(loft);
    // Last: a pick may close the command (and this page with it).
}

// Copies the sketches and the ruled flag, so picks and moves in the command leave the existing
// feature's own values alone.
std::unique_ptr<PmCommand> edit_command_for(const Loft& existing) {
    return std::make_unique<LoftCommand>(LoftPm{existing.sketches, existing.ruled});
}

// ---- the page object: the kind's value rules and checks

// Some header of this module declares its own vector operators, which hide the core ones.
using cad::operator-;

namespace {

// Connects the Loft kind to its page and checks. Both check methods end in check_loft_profiles,
// the same function finish_loft uses, so a loft is judged by one set of rules when created and
// when edited.
class LoftKindPage final : public KindPageOf<Loft, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Loft; }

protected:
    // The command's page; a new one's opened without it and the Edit Feature page: ruled or not,
    // and its profiles as text.
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Loft& l) const override {
        // With a command the page draws from the command's state and queues its picks, and l is
        // left untouched. Without one, the checkbox works on l directly and reports through
        // frame.changed.
        if (frame.command) {
            loft_page(ctx, context, frame.queued_picks);
            return;
        }
        label(ctx, "Loft", kHeadingStyle);
        frame.changed |= checkbox(ctx, "Ruled", l.ruled).changed;
        const std::string count = fmt::format("{} profile sketches", l.sketches.size());
        if (frame.is_edit()) label(ctx, count, kHeadingStyle);
        else label(ctx, count);
        for (const SketchId& s : l.sketches) weak_text(ctx, sketch_name_or_placeholder(context.session.part, s));
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const Loft& l,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        // The draft checks are called at several steps; answering at one of them keeps this
        // message from being given at the others.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        return check_loft_profiles(document, l.sketches);
    }

    [[nodiscard]] CheckMessage kind_edit_checks(const Document& document, const Loft& l,
                                                const FeatureCheckServices& /*services*/) const override {
        return check_loft_profiles(document, l.sketches);
    }
};

}  // namespace

// The object is built on the first call and shared by later ones, so the page must hold no state
// of a particular loft.
const CommandKindPage& kind_page(KindTag<Loft>) {
    static const LoftKindPage page;
    return page;
}

// Returns the first problem found, or nothing when the list is acceptable. The checks build on
// each other: existence first, since the later ones dereference the nodes, then contours, then
// planes.
CheckMessage check_loft_profiles(const Document& document, const std::vector<SketchId>& profiles) {
    // Finishing this pass before looking at contours means a missing or repeated sketch is
    // reported first: if profile 1 is open and profile 2 is gone, the message is about profile 2.
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const SketchNode* node = find_sketch(document, profiles[i]);
        if (!node) return fmt::format("Loft profile {} references a sketch that no longer exists", i + 1);
        for (std::size_t j = 0; j < i; ++j) {
            if (profiles[j] == profiles[i])
                return fmt::format("Loft profile '{}' is listed more than once", node->name);
        }
    }
    for (const SketchId& id : profiles) {
        // The lookup needs no null test, because the loop above returned if a sketch was missing.
        const std::string& name = find_sketch(document, id)->name;
        const auto count = closed_contour_count(document, id);
        if (!count || *count == 0) return fmt::format("Loft profile '{}' is not a closed contour", name);
        if (*count > 1) {
            return fmt::format("Loft profile '{}' has {} closed contours; each profile needs exactly one", name,
                               *count);
        }
    }
    // Name, origin and normal of a profile whose plane is known. The name points into the
    // document's node, so these entries must not outlive this call.
    struct Placed {
        const std::string* name;
        Vec3 origin;
        Vec3 normal;
    };
    std::vector<const SketchNode*> nodes;
    nodes.reserve(profiles.size());
    for (const SketchId& id : profiles) nodes.push_back(find_sketch(document, id));
    const std::vector<PlaneFrame> frames = loft_profile_frames(nodes);
    std::vector<Placed> placed;
    // Frames are matched to nodes by index. A profile without a valid frame is left out here and
    // so takes no part in the plane comparison.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (frames[i].valid)
            placed.push_back({&nodes[i]->name, frames[i].origin, cross(frames[i].x_direction, frames[i].y_direction)});
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            // Two planes coincide when they are parallel and the second origin has no offset along
            // the first normal. With normals along z, origins (0,0,0) and (5,0,0) give offset 0
            // and are refused, while (0,0,10) gives 10 and passes. Planes crossing at a shared
            // origin also have offset 0, but their normals are not parallel, so they pass.
            const bool same_level = std::abs(dot(placed[j].origin - placed[i].origin, placed[i].normal)) <= 1e-6;
            // The cross product vanishes for opposite normals too, so a plane facing the other way
            // still counts as the same plane.
            const bool parallel = norm(cross(placed[i].normal, placed[j].normal)) < 1e-9;
            if (same_level && parallel) {
                return fmt::format("Loft profiles '{}' and '{}' lie on the same plane", *placed[i].name,
                                   *placed[j].name);
            }
        }
    }
    return std::nullopt;
}

}  // namespace cad::ui
