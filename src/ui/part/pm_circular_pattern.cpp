// The Circular Pattern page command: the axis (a Reference Axis, an origin axis, or a cylindrical
// face's or a circular or straight edge's), the angle and instance count, the seed features, its
// page, its opener, and the kind's page object (its value rules). UI thread.
#include "ui/part/pm_mirror_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "cad_core/vec_checks.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "document/topology_labels.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_sections_b.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_pattern_support.h"
#include "ui/part/reference_rows.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

// The toolkit's own vector operators hide the model's here.
using cad::operator*;
using namespace pattern_pages;

namespace {

// An index above 1 gives the Z axis, so 2 needs no test of its own. The index must follow the
// order of kOriginAxisNames, because the page passes the chosen name's position straight on:
// position 1 gives {0, 1, 0}.
Vec3 origin_axis_direction(std::uint8_t axis) {
    if (axis == 0) return {1, 0, 0};
    if (axis == 1) return {0, 1, 0};
    return {0, 0, 1};
}

// The circular pattern's axis source: its own axis, a Reference Axis it follows, or one of the
// world axes, which sets its own axis through the origin.
bool circular_axis_chooser(UiContext& ctx, const Candidates& axes, CircularPattern& p) {
    // Shares its index with kOriginAxisNames: entry i is the direction of name i, so the two lists
    // must keep the same order.
    constexpr std::array<Vec3, 3> kWorld{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
    bool changed = false;
    // A world axis is an own axis through the origin: the box names the one the axis is on.
    std::optional<std::size_t> world;
    // The match is exact on purpose of the value set below: a direction of {0, 0, -1}, or {0, 0,
    // 2}, or an origin slightly off zero counts as an explicit axis. A pattern that follows a
    // Reference Axis leaves `world` empty even if its stored axis happens to lie on X, Y or Z.
    for (std::size_t i = 0; i < kWorld.size(); ++i)
        if (!p.axis_ref && p.axis_origin == Vec3{0, 0, 0} && p.axis_dir == kWorld[i]) world = i;
    std::string preview = world ? std::string(kOriginAxisNames[*world]) : std::string("Explicit axis");
    for (std::size_t i = 0; i < axes.ids.size(); ++i)
        if (p.axis_ref && axes.ids[i] == *p.axis_ref) preview = axes.labels[i];
    // The id scope keeps the combo's id apart from others on the page. Its PopID stands outside
    // the combo's block, so that push and pop also balance while the combo is closed.
    ImGui::PushID("edit-circular-pattern-axis-ref");
    if (combo_begin(ctx, "Axis source", preview)) {
        // Going back to an explicit axis only drops the reference; the stored origin and direction
        // stay as the starting values for typing. With no reference set the click changes nothing,
        // so an axis on a world direction stays there.
        if (selectable(ctx, "Explicit axis", !p.axis_ref && !world).clicked && p.axis_ref) {
            p.axis_ref.reset();
            changed = true;
        }
        for (std::size_t i = 0; i < axes.ids.size(); ++i) {
            const bool chosen = p.axis_ref && *p.axis_ref == axes.ids[i];
            // Choosing the entry that is already set reports no change, so the caller does not
            // mark the definition as edited. The pattern's own origin and direction are left as
            // they were while the reference takes over.
            if (selectable(ctx, axes.labels[i], chosen).clicked && !chosen) {
                p.axis_ref = axes.ids[i];
                changed = true;
            }
        }
        for (std::size_t i = 0; i < kWorld.size(); ++i) {
            // An empty `world` compares unequal to every index, so no world axis is marked while a
            // Reference Axis is followed.
            const bool chosen = world == i;
            if (selectable(ctx, kOriginAxisNames[i], chosen).clicked && !chosen) {
                // The reference must go too, or the test at the top would not recognise the world
                // axis on the next frame. Writing the exact kWorld values is what lets that exact
                // comparison succeed.
                p.axis_ref.reset();
                p.axis_origin = {0, 0, 0};
                p.axis_dir = kWorld[i];
                changed = true;
            }
        }
        combo_end();
    }
    ImGui::PopID();
    return changed;
}

// Holds the state of one open command and hands the work to the free functions below, which take
// that state as an argument. Picks and pruning change the state, while `finish` only reads it and
// can therefore run for a preview as often as needed.
class CircularPatternCommand final : public PmCommand {
public:
    explicit CircularPatternCommand(CircularPatternPm s) : state_(std::move(s)) {}
    CircularPatternPm& state() { return state_; }

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::CircularPattern; }
    [[nodiscard]] std::string display_name() const override { return "Circular Pattern"; }
    [[nodiscard]] std::string name_prefix() const override { return "CircularPattern"; }
    [[nodiscard]] std::string opening_prompt() const override { return circular_pattern_prompt(state_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return circular_pattern_pick(state_, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_circular_pattern(state_, context.state.part, context.results.feature_results);
    }
    void prune_references(PmPickContext& context) override { prune_circular_pattern_state(state_, context.state.part); }
    // Draws the page of the command and writes its changes back into it.
    void page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks);
    // Gives the values as the page holds them: the angle is in degrees and is the typed one, which
    // means the whole sweep with equal spacing and the step between instances without it.
    [[nodiscard]] std::optional<PmPatternValues> pattern_values() const override {
        return PmPatternValues{
            .count = state_.count, .spacing_or_angle = state_.angle, .equal_spacing = state_.equal_spacing};
    }

private:
    CircularPatternPm state_;
};

}  // namespace

// ---- Circular Pattern -----------------------------------------------------------------------

CircularPatternPm initial_circular_pattern(const ToolMemory& memory) {
    CircularPatternPm s;
    s.angle = memory.circular_pattern_angle_deg;
    // A remembered count of 0 or 1 is raised to 2, the least that gives a copy beside the seed.
    s.count = std::max<std::uint32_t>(2, memory.circular_pattern_count);
    s.equal_spacing = true;
    return s;
}

// A Reference Axis is looked up by id on each call, so a renamed one shows its present name and a
// removed one is reported as deleted. Picked geometry shows the label taken when it was picked,
// since the choice holds no id to look up again.
std::string circular_axis_label(const CircularAxisChoice& choice, const Document& document) {
    switch (choice.kind) {
        case CircularAxisChoice::Kind::AxisFeature: return feature_name_or_deleted(document, choice.feature);
        case CircularAxisChoice::Kind::Geometric: return choice.label;
        case CircularAxisChoice::Kind::OriginAxis: return std::string(origin_axis_name(choice.axis));
    }
    return {};
}

// Sets the axis from a pick or from the page's list and returns the status message. The label has
// to be made before the choice is moved into the state. Box 0 is the axis and box 1 the features,
// so the next pick is expected to be a seed.
std::string set_circular_axis(CircularPatternPm& state, CircularAxisChoice choice, const Document& document) {
    const std::string text = circular_axis_label(choice, document);
    state.axis = std::move(choice);
    state.active_box = 1;
    return fmt::format("Circular Pattern: axis {}", text);
}

// Sorts a pick by what it is, not by which box is active: axis geometry replaces the axis and
// other features go to the seeds. A pick that gives no axis leaves the state untouched and only
// returns a message.
std::string circular_pattern_pick(CircularPatternPm& state, const SelectionItem& item, PmPickContext& context) {
    const Document& document = context.state.part;
    const FeatureOutcomes& results = context.results.feature_results;
    switch (item.kind) {
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            // Tested before the seeds, so that a Reference Axis is taken as the axis here and does
            // not reach the seed list.
            if (feature_is<ReferenceAxis>(document, id))
                return set_circular_axis(state, {.kind = CircularAxisChoice::Kind::AxisFeature, .feature = id},
                                         document);
            SeedPick seed = add_seed_feature(state.seeds, id, document, "Circular Pattern");
            // After a seed the page asks for what is still missing: the axis box when no axis is
            // set, otherwise the features box again.
            state.active_box = state.axis ? 1 : 0;
            return seed.message;
        }
        case SelectionKind::Edge: {
            const FeatureId owner(item.id);
            // A circular edge gives the axis of its circle and is tried first; a straight edge
            // gives the line along itself. When both come back empty the edge is of another shape
            // and the pick is refused.
            auto axis = circular_edge_axis(results, owner, item.index);
            if (!axis) axis = straight_edge_axis(results, owner, item.index);
            if (!axis) return "Circular Pattern: pick a circular or straight edge for the axis";
            // The point, direction and label are copied out of the rebuild results.
            // `finish_circular_pattern` later stores them as the pattern's own axis with no
            // `axis_ref`, so the pattern keeps no link to the edge.
            return set_circular_axis(state,
                                     {.kind = CircularAxisChoice::Kind::Geometric,
                                      .label = edge_item_label(document, results, owner, item.index),
                                      .origin = axis->point,
                                      .direction = axis->direction},
                                     document);
        }
        case SelectionKind::Face: {
            const FeatureId owner(item.id);
            auto axis = cylindrical_face_axis(results, owner, item.index);
            if (!axis) return "Circular Pattern: pick a cylindrical face, a circular or straight edge, or an axis";
            return set_circular_axis(
                state,
                {.kind = CircularAxisChoice::Kind::Geometric,
                 .label = topology_item_label(document, results, "Face", TopoKind::Face, owner, item.index),
                 .origin = axis->point,
                 .direction = axis->direction},
                document);
        }
        default: break;
    }
    return "Circular Pattern: pick an axis, cylindrical face or circular edge for the axis, and the features to "
           "pattern";
}

// With equal spacing the typed angle is already the total. Otherwise it is the step, and n
// instances have n - 1 steps between them: 4 instances 30 degrees apart cover 90 degrees. The
// count is unsigned, so 0 is handled first; 0 - 1 would wrap to a huge number.
double circular_total_angle_deg(const CircularPatternPm& state) {
    if (state.equal_spacing) return state.angle;
    if (state.count == 0) return 0.0;
    return state.angle * static_cast<double>(state.count - 1);
}

std::expected<FeatureDef, std::string> finish_circular_pattern(const CircularPatternPm& state, const Document& document,
                                                               const FeatureOutcomes& results) {
    // The seeds are checked before anything else because `front()` and `begin() + 1` further down
    // need at least one of them.
    if (state.seeds.empty()) return std::unexpected(std::string("Select the features to pattern"));
    if (!state.axis)
        return std::unexpected(
            std::string("Select the pattern axis: an axis, cylindrical face, or circular or straight edge"));
    CircularPattern p;
    switch (state.axis->kind) {
        case CircularAxisChoice::Kind::AxisFeature: {
            // The axis comes from the last rebuild's outcome, not from the feature's definition,
            // so an axis feature that did not resolve stops the pattern here with its name in the
            // message.
            auto it = results.find(state.axis->feature);
            if (it == results.end() || !it->second.axis)
                return std::unexpected(
                    fmt::format("{} has no resolved axis", feature_name_or_deleted(document, state.axis->feature)));
            p.axis_origin = it->second.axis->origin;
            p.axis_dir = it->second.axis->direction;
            // The link is kept only for an unreversed axis. A reversed pattern stores the flipped
            // direction as its own and no longer follows the Reference Axis.
            if (!state.reverse) p.axis_ref = state.axis->feature;
            break;
        }
        case CircularAxisChoice::Kind::Geometric:
            p.axis_origin = state.axis->origin;
            p.axis_dir = state.axis->direction;
            break;
        case CircularAxisChoice::Kind::OriginAxis:
            p.axis_origin = {0, 0, 0};
            p.axis_dir = origin_axis_direction(state.axis->axis);
            break;
    }
    const double total = circular_total_angle_deg(state);
    // Only typed steps are tested; equal spacing may span the full 360 degrees. Twelve instances
    // 30 degrees apart make 330 and pass, thirteen make 360 and are refused, as the last would
    // land on the seed. The limit lies a hair under 360 so that a product rounded slightly down is
    // still caught.
    if (!state.equal_spacing && total >= 359.999999999)
        return std::unexpected(fmt::format(
            "{} instances {} degrees apart reach a full turn ({} degrees) and overlap the seed; lower the angle or the "
            "count, or use Equal spacing",
            state.count, state.angle, total));
    // Done after the switch, so one line reverses the axis from whichever source it came.
    if (state.reverse) p.axis_dir = p.axis_dir * -1.0;
    p.feature = state.seeds.front();
    p.count = state.count;
    // The page works in degrees and the definition in radians, so a total of 90 is stored as about
    // 1.5708.
    p.total_angle = total * (std::numbers::pi / 180.0);
    // The first seed is the pattern's main feature and the rest follow in pick order: seeds A, B,
    // C give `feature` A and extras B, C. A single seed leaves the extras empty.
    p.extra_features.assign(state.seeds.begin() + 1, state.seeds.end());
    return FeatureDef(std::move(p));
}

std::string circular_pattern_prompt(const CircularPatternPm& state) {
    if (!state.axis)
        return "Circular Pattern: select the pattern axis (an axis, cylindrical face, or circular or straight edge)";
    if (state.seeds.empty()) return "Circular Pattern: select the features to pattern";
    return "Circular Pattern: set the angle and instances, then OK";
}

// Only a Reference Axis choice can lose its feature; a geometric choice holds copied numbers and
// an origin axis just an index, so both are kept. After a reset, `finish_circular_pattern` asks
// for the axis again.
void prune_circular_pattern_state(CircularPatternPm& state, const Document& document) {
    if (state.axis && state.axis->kind == CircularAxisChoice::Kind::AxisFeature &&
        !find_feature(document, state.axis->feature))
        state.axis.reset();
    drop_deleted(state.seeds, document);
}

// The widgets edit a copy that is written back in one step at the end. Picks from the lists are
// queued, not applied here: the caller hands them to the command after the page returns, when the
// copy has been stored. Applied earlier, they would be overwritten by that store.
void CircularPatternCommand::page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks) {
    const Document& document = context.session.part;
    CircularPatternPm copy = state_;
    std::optional<std::uint8_t> origin_axis;

    std::vector<ListEntry> axis_entries;
    if (copy.axis) axis_entries.push_back({circular_axis_label(*copy.axis, document), std::nullopt});
    const SelectionFrameResult axis_frame =
        pm_selection_frame(ctx, "Pattern Axis", "Select an axis, a cylindrical face, or a circular or straight edge.",
                           copy.active_box == 0, axis_entries, false);
    if (copy.active_box == 0) {
        // The list shows the Reference Axes first and the three origin axes after them, and the
        // chosen position is split at that border. With two Reference Axes, position 1 is the
        // second of them and position 3 is origin axis 1, the Y axis.
        Candidates axes = features_of_kind<ReferenceAxis>(document);
        std::vector<std::string> items = axes.labels;
        for (std::string_view name : kOriginAxisNames) items.emplace_back(name);
        if (auto chosen = pm_choice_list(ctx, "Axes:", items)) {
            // A Reference Axis goes through the pick queue like one clicked in the tree. An origin
            // axis is no feature, so it is kept aside and set on the copy below.
            if (*chosen < axes.ids.size()) picks.push_back(SelectionItem::feature(axes.ids[*chosen]));
            else origin_axis = static_cast<std::uint8_t>(*chosen - axes.ids.size());
        }
        wrapped_label(ctx, "Or pick a cylindrical face, circular edge or straight edge in the graphics area.");
    }
    checkbox(ctx, "Reverse Direction", copy.reverse);
    angle_field(ctx, "Angle", copy.angle);
    count_field(ctx, "Number of Instances", copy.count);
    const Response equal = checkbox(ctx, "Equal spacing", copy.equal_spacing);
    if (equal.hovered)
        ImGui::SetTooltip("On: the instances spread over the angle. Off: the angle is the spacing between instances.");
    ImGui::Separator();
    const SelectionFrameResult seed_frame =
        pm_selection_frame(ctx, "Features to Pattern", "Select the features to pattern.", copy.active_box == 1,
                           seed_entries(document, copy.seeds), false);
    if (copy.active_box == 1) {
        Candidates features = seed_candidates(document, copy.seeds);
        if (auto chosen = pm_choice_list(ctx, "Features:", features.labels))
            picks.push_back(SelectionItem::feature(features.ids[*chosen]));
    }

    // Clicks on the frames are handled once both are drawn, so the active box does not change
    // halfway through a frame. Removals come after activations and therefore decide which box ends
    // up active.
    if (axis_frame.activate) copy.active_box = 0;
    if (seed_frame.activate) copy.active_box = 1;
    if (removes_entry(axis_frame.action)) {
        copy.axis.reset();
        copy.active_box = 0;
    }
    if (remove_seed(copy.seeds, seed_frame.action)) copy.active_box = 1;
    std::optional<std::string> message;
    if (origin_axis)
        message =
            set_circular_axis(copy, {.kind = CircularAxisChoice::Kind::OriginAxis, .axis = *origin_axis}, document);

    // The state is found again through the tab, and the pointer is null when the open command is
    // not a Circular Pattern; the edits of this frame are then dropped.
    if (CircularPatternPm* open = open_circular_pattern_state(part_live_tab(context.session.wings)))
        *open = std::move(copy);
    if (message) context.status_text = std::move(*message);
}

// ---- the opener -----------------------------------------------------------------------------

bool begin_circular_pattern(PartContext state) {
    return open_with_selection<CircularPatternCommand>(
        state, initial_circular_pattern(state.session.tool_memory),
        [](CircularPatternPm& s, const SelectionItem& item, PmPickContext& context) {
            circular_pattern_pick(s, item, context);
            // The items may come in any order, so the box is set from the result alone: features
            // once an axis is known, the axis until then. The messages of the single picks are
            // discarded.
            s.active_box = s.axis ? 1 : 0;
        });
}

namespace {

// The Edit Feature sections of an existing Circular Pattern: its axis (its own, a Reference Axis
// it follows, or a world axis), count, total angle and skipped instances. A Reference Axis the
// part no longer has is dropped first.
bool circular_pattern_edit_rows(UiContext& ctx, PartContext context, const FeatureId& feature, FeatureDef& definition) {
    const Document& part = context.session.part;
    // Has to run before `get_if` and the chooser, so that the combo does not meet a reference
    // missing from its candidates. Dropping one counts as a change and is returned even if the
    // definition turns out to be of another kind.
    bool c = drop_missing_pattern_reference(part, definition);
    auto* d = std::get_if<CircularPattern>(&definition);
    if (!d) return c;
    label(ctx, "Circular Pattern", kHeadingStyle);
    // `|=` evaluates its right side even when `c` is already true. With a short-circuiting `||`,
    // the rows after the first change would vanish for a frame.
    c |= circular_axis_chooser(ctx, features_of_kind<ReferenceAxis>(part), *d);
    c |= pm_vector_row(ctx, "Axis point", d->axis_origin, part.units);
    axis_direction_body(ctx, !d->axis_ref, &d->axis_dir, c);
    if (d->axis_ref) weak_text(ctx, "Axis direction follows the selected Reference Axis.");
    body_target_note(ctx, d->target_body);
    c |= instances_row(ctx, d->count);
    // The row works on a degree copy, and the radians are written back only on a change.
    // Converting on each frame could shift an untouched value by rounding.
    double degrees = d->total_angle * kRadToDeg;
    if (pm_angle_row(ctx, "Total angle", degrees, 1, 360)) {
        d->total_angle = degrees * kDegToRad;
        c = true;
    }
    // Comes after the count row, so the skipped instances are handled against the count as just
    // edited.
    c |= skip_instances_field(ctx, feature, d->count, d->skipped);
    also_patterns_row(ctx, part, d->extra_features);
    return c;
}

}  // namespace

// Carries over the seeds, the count and the stored total in degrees. The axis stays unset, because
// the Edit Feature page draws its axis rows on the definition, through
// `circular_pattern_edit_rows`, and not on this state.
std::unique_ptr<PmCommand> edit_command_for(const CircularPattern& existing) {
    CircularPatternPm pm;
    pm.seeds = pattern_seeds(existing.feature, existing.extra_features);
    pm.count = existing.count;
    pm.angle = existing.total_angle * kRadToDeg;
    return std::make_unique<CircularPatternCommand>(std::move(pm));
}

CircularPatternPm* open_circular_pattern_state(PartLiveTabState& part_mode) {
    auto* open = open_command<CircularPatternCommand>(part_mode, PmCommandKind::CircularPattern);
    return open ? &open->state() : nullptr;
}

// ---- the page object: the kind's value rules and checks

namespace {

// Chooses between the command's own page and the edit rows. It keeps no data, so one constant
// object serves all pages of the kind.
class CircularPatternKindPage final : public KindPageOf<CircularPattern, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Pattern; }

protected:
    // The command's page, and the Edit Feature page; a new one's page opened without its command
    // closes.
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame,
                       CircularPattern& /*kind*/) const override {
        if (frame.command) {
            // A command of another type makes the cast null and nothing is drawn. The return
            // stands outside the test, so such a frame does not fall through to the edit rows.
            if (auto* command = dynamic_cast<CircularPatternCommand*>(frame.command))
                command->page(ctx, context, frame.queued_picks);
            return;
        }
        if (!frame.is_edit()) {
            family_sections(ctx, context, frame);
            return;
        }
        // `edited` holds the feature's id only for an edit, which the test above has ensured. The
        // flag is combined, not assigned, so a change noted earlier in the frame survives.
        frame.changed |= circular_pattern_edit_rows(ctx, context, *frame.edited, frame.definition);
    }
};

}  // namespace

// The object is built on the first call and lives until the program ends, so callers may keep the
// reference.
const CommandKindPage& kind_page(KindTag<CircularPattern>) {
    static const CircularPatternKindPage page;
    return page;
}

}  // namespace cad::ui
