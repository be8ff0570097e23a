// The Linear Pattern page command: Direction 1 and an optional Direction 2 (a straight edge, a
// Reference Axis, or a plane's or planar face's normal), their spacings and instance counts, the
// seed features, its page, and its opener; also the feature edit page's Direction 2 rows, and the
// kind's page object (its value rules). UI thread.
#include "ui/part/create_page.h"
#include "ui/part/pm_mirror_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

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
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_sections_b.h"
#include "ui/part/page_equations.h"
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

// The Axis source of a pattern that follows no Reference Axis: the standard plane whose normal
// its direction is, as the page that made it showed the plane picked; else "World direction".
std::string direction_source_text(const Vec3& direction) {
    // A zero, infinite or NaN direction has no usable length, and dividing by it would spoil the
    // comparison below, so it is named right away.
    const double length = std::sqrt(dot(direction, direction));
    if (!std::isfinite(length) || length <= 0) return "World direction";
    // The position in this list is also the index into kStandardPlaneNames, so the order here must
    // match the order of the names and not that of the enum.
    constexpr std::array<RefPlane, 3> kOrder{RefPlane::XZ, RefPlane::XY, RefPlane::YZ};
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        // Dividing by the length makes this the cosine of the angle to the plane's unit normal. A
        // direction five times the normal gives 1 and the plane's name; the opposite one gives -1
        // and the name with ", reversed". The tolerance of 1e-9 accepts a tilt of about 0.0026
        // degrees.
        const double along = dot(direction, standard_plane_normal(kOrder[i])) / length;
        if (along > 1 - 1e-9) return kStandardPlaneNames[i];
        if (along < -1 + 1e-9) return kStandardPlaneNames[i] + ", reversed";
    }
    return "World direction";
}

// Keeps the state of the open command; the picking, building, pruning and prompting are done by
// free functions on that state. The page writes back through `open_linear_pattern_state`, so it
// changes this object only while the tab has it open.
class LinearPatternCommand final : public PmCommand {
public:
    explicit LinearPatternCommand(LinearPatternPm s) : state_(std::move(s)) {}
    LinearPatternPm& state() { return state_; }

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::LinearPattern; }
    [[nodiscard]] std::string display_name() const override { return "Linear Pattern"; }
    [[nodiscard]] std::string name_prefix() const override { return "LinearPattern"; }
    [[nodiscard]] std::string opening_prompt() const override { return linear_pattern_prompt(state_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return linear_pattern_pick(state_, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_linear_pattern(state_, context.state.part, context.results.feature_results);
    }
    void prune_references(PmPickContext& context) override { prune_linear_pattern_state(state_, context.state.part); }
    // Draws the page of the command and writes its changes back into it.
    void page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks);
    // Reports Direction 1 alone; the count and spacing of Direction 2 are not part of these
    // values.
    [[nodiscard]] std::optional<PmPatternValues> pattern_values() const override {
        return PmPatternValues{.count = state_.count, .spacing_or_angle = state_.spacing, .equal_spacing = false};
    }

private:
    LinearPatternPm state_;
};

}  // namespace

// ---- Linear Pattern -------------------------------------------------------------------------

LinearPatternPm initial_linear_pattern(const ToolMemory& memory) {
    LinearPatternPm s;
    s.spacing = memory.linear_pattern_spacing_mm;
    // Both directions start from the one remembered spacing. Only the first count is remembered,
    // and it is raised to at least 2; the second starts at 2.
    s.spacing_2 = memory.linear_pattern_spacing_mm;
    s.count = std::max<std::uint32_t>(2, memory.linear_pattern_count);
    s.count_2 = 2;
    return s;
}

namespace {

// Moves the active box to the first thing still missing: box 0 is Direction 1, box 2 the seeds,
// box 1 Direction 2. The seeds come before Direction 2, in the same order as
// `linear_pattern_prompt` asks. When nothing is missing the box stays where it is.
void recompute_linear_box(LinearPatternPm& s) {
    if (!s.direction_1) s.active_box = 0;
    else if (s.seeds.empty()) s.active_box = 2;
    else if (s.direction_2_enabled && !s.direction_2) s.active_box = 1;
}

// Decides which direction a picked reference fills. In box 1 it is Direction 2 if that is enabled.
// In the features box it is Direction 2 only while that is enabled, still empty, and Direction 1
// is set. In other cases Direction 1 is set or replaced. So with Direction 1 set and an enabled,
// empty Direction 2, an edge picked from the features box fills Direction 2, and the next one
// picked there replaces Direction 1.
std::string store_direction(LinearPatternPm& s, PatternDirectionRef ref, const Document& document) {
    bool second = false;
    if (s.active_box == 1) second = s.direction_2_enabled;
    else if (s.active_box == 2) second = s.direction_1 && s.direction_2_enabled && !s.direction_2;
    // Made before the move below, which empties `ref`.
    const std::string text = pattern_direction_label(ref, document);
    (second ? s.direction_2 : s.direction_1) = std::move(ref);
    // Runs after the reference is stored, so that the box moves on: the first direction picked
    // with no seeds yet leads to the features box.
    recompute_linear_box(s);
    return fmt::format("Linear Pattern: {} along {}", second ? "Direction 2" : "Direction 1", text);
}

}  // namespace

// Geometry, axes and planes become directions, and other features become seeds. Each branch that
// cannot use its pick returns a message without changing the state.
std::string linear_pattern_pick(LinearPatternPm& state, const SelectionItem& item, PmPickContext& context) {
    const Document& document = context.state.part;
    const FeatureOutcomes& results = context.results.feature_results;
    switch (item.kind) {
        case SelectionKind::Face: {
            // Only a planar face has a single normal to use. The normal is copied with its label,
            // so the stored reference does not name the face again.
            auto face = planar_face_plane(document, results, FeatureId(item.id), item.index);
            if (!face) return "Linear Pattern: pick a planar face; its normal is the direction";
            return store_direction(
                state, {.kind = PatternDirectionRef::Kind::FaceNormal, .vector = face->normal, .label = face->label},
                document);
        }
        case SelectionKind::Edge: {
            const FeatureId owner(item.id);
            // Only the direction of the edge's line is used; its point has no meaning for a shift
            // along a vector.
            auto axis = straight_edge_axis(results, owner, item.index);
            if (!axis) return "Linear Pattern: pick a straight edge for the direction";
            return store_direction(state,
                                   {.kind = PatternDirectionRef::Kind::Edge,
                                    .vector = axis->direction,
                                    .label = edge_item_label(document, results, owner, item.index)},
                                   document);
        }
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            // Axes and planes are tested before the seeds, so they set a direction here and are
            // not added to the features to pattern.
            if (feature_is<ReferenceAxis>(document, id))
                return store_direction(state, {.kind = PatternDirectionRef::Kind::AxisFeature, .feature = id},
                                       document);
            if (feature_is<ReferencePlane>(document, id))
                return store_direction(state, {.kind = PatternDirectionRef::Kind::PlaneFeature, .feature = id},
                                       document);
            SeedPick seed = add_seed_feature(state.seeds, id, document, "Linear Pattern");
            // With the first seed in place the box can move on to an enabled but empty Direction
            // 2; otherwise it stays on the features.
            recompute_linear_box(state);
            return seed.message;
        }
        case SelectionKind::ReferencePlane:
            // Values 0 to 2 are the ones cast to the three standard planes. A larger one would be
            // cast to a value outside them, so it ends at the general message instead.
            if (item.plane <= 2)
                return store_direction(
                    state,
                    {.kind = PatternDirectionRef::Kind::StandardPlane, .plane = static_cast<RefPlane>(item.plane)},
                    document);
            break;
        default: break;
    }
    return "Linear Pattern: pick a straight edge, axis or plane for a direction, and the features to pattern";
}

std::expected<FeatureDef, std::string> finish_linear_pattern(const LinearPatternPm& state, const Document& document,
                                                             const FeatureOutcomes& results) {
    // Guards the use of `front()` and `begin() + 1` below, which need at least one seed.
    if (state.seeds.empty()) return std::unexpected(std::string("Select the features to pattern"));
    if (!state.direction_1)
        return std::unexpected(
            std::string("Select the Direction 1 reference: a straight edge, an axis, or a plane or face (its normal)"));
    // Kept unreversed, because the parallel check further down uses it as well. A reference that
    // cannot be resolved ends the build with its own message.
    auto d1 = resolve_pattern_direction(*state.direction_1, document, results);
    if (!d1) return std::unexpected(d1.error());
    LinearPattern p;
    p.feature = state.seeds.front();
    p.direction = state.reverse ? *d1 * -1.0 : *d1;
    // Direction 1 keeps its link to the Reference Axis only when it is not reversed; a reversed
    // one is stored as a plain vector.
    if (state.direction_1->kind == PatternDirectionRef::Kind::AxisFeature && !state.reverse)
        p.axis_ref = state.direction_1->feature;
    p.count = state.count;
    p.spacing = state.spacing;
    p.extra_features.assign(state.seeds.begin() + 1, state.seeds.end());
    // While Direction 2 is off its fields are ignored, even if a reference is still stored in
    // them, so turning it on again brings that reference back.
    if (state.direction_2_enabled) {
        if (!state.direction_2)
            return std::unexpected(std::string("Select the Direction 2 reference, or turn Direction 2 off"));
        auto d2 = resolve_pattern_direction(*state.direction_2, document, results);
        if (!d2) return std::unexpected(d2.error());
        // For unit vectors the length of the cross product is the sine of the angle between them,
        // so it is 0 for equal and for opposite directions alike. The limit of 1e-6 is about
        // 0.00006 degrees. Reversing either one would only flip signs, which is why the unreversed
        // vectors can be used.
        const Vec3 c = cross(*d1, *d2);
        if (std::sqrt(dot(c, c)) < 1e-6)
            return std::unexpected(
                std::string("Direction 2 is parallel to Direction 1; pick a reference that crosses it"));
        PatternDirection2 second;
        second.direction = state.reverse_2 ? *d2 * -1.0 : *d2;
        second.count = state.count_2;
        second.spacing = state.spacing_2;
        // The evaluator follows the stored direction's sign, so a reversed Direction 2 may keep
        // following its axis.
        if (state.direction_2->kind == PatternDirectionRef::Kind::AxisFeature)
            second.axis_ref = state.direction_2->feature;
        p.direction_2 = second;
    }
    return FeatureDef(std::move(p));
}

std::string linear_pattern_prompt(const LinearPatternPm& state) {
    if (!state.direction_1)
        return "Linear Pattern: select Direction 1 (a straight edge, an axis, or a plane or face for its normal)";
    if (state.seeds.empty()) return "Linear Pattern: select the features to pattern";
    if (state.direction_2_enabled && !state.direction_2) return "Linear Pattern: select Direction 2";
    return "Linear Pattern: set the spacing and instances, then OK";
}

// Only references to an axis or plane feature can go stale here. Edges, faces and standard planes
// are held as a vector or an index and are left alone. Direction 2 stays enabled after losing its
// reference, so `finish_linear_pattern` asks for a new one instead of quietly building a single
// row.
void prune_linear_pattern_state(LinearPatternPm& state, const Document& document) {
    auto prune = [&](std::optional<PatternDirectionRef>& ref) {
        if (!ref) return;
        const bool feature_ref =
            ref->kind == PatternDirectionRef::Kind::AxisFeature || ref->kind == PatternDirectionRef::Kind::PlaneFeature;
        if (feature_ref && !find_feature(document, ref->feature)) ref.reset();
    };
    prune(state.direction_1);
    prune(state.direction_2);
    drop_deleted(state.seeds, document);
}

std::vector<ListEntry> direction_reference_row(const std::optional<PatternDirectionRef>& ref, const Document& document,
                                               const FeatureOutcomes& results) {
    if (!ref) return {};
    ListEntry entry{pattern_direction_label(*ref, document), std::nullopt};
    // A reference that does not resolve stays in the list with the reason as its note, so the user
    // can see what to replace. With no reference the list is empty and the frame shows its prompt.
    if (auto resolved = resolve_pattern_direction(*ref, document, results); !resolved) entry.note = resolved.error();
    return {std::move(entry)};
}

void LinearPatternCommand::page(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks) {
    const Document& document = context.session.part;
    const FeatureOutcomes& results = context.session.rebuild_result().feature_results;
    // The widgets work on this copy, which replaces the command's state at the end of the page.
    // List choices are only queued in `picks` and are applied by the caller after that.
    LinearPatternPm copy = state_;
    constexpr std::string_view kPrompt = "Select a straight edge, an axis, or a plane or planar face (its normal).";

    // The standard planes, then every Reference Axis and Reference Plane in history order.
    std::vector<std::string> references(kStandardPlaneNames.begin(), kStandardPlaneNames.end());
    // Runs parallel to `references` from position 3 on, since the three standard planes have no
    // feature id. Both lists must be filled in the same step of the loop.
    std::vector<FeatureId> reference_ids;
    for (const FeatureNode& node : document.features) {
        if (!std::holds_alternative<ReferenceAxis>(node.def) && !std::holds_alternative<ReferencePlane>(node.def))
            continue;
        references.push_back(node.name);
        reference_ids.push_back(node.id);
    }
    // Turns a list position into a pick: 0 to 2 are standard planes, and position 4 is
    // `reference_ids[1]`. It does not say which direction is meant; `store_direction` decides that
    // from the active box once the copy has been stored.
    auto queue_reference = [&](std::size_t chosen) {
        if (chosen < 3) picks.push_back(standard_plane_pick(chosen));
        else picks.push_back(SelectionItem::feature(reference_ids[chosen - 3]));
    };

    const SelectionFrameResult d1_frame =
        pm_selection_frame(ctx, "Direction 1", kPrompt, copy.active_box == 0,
                           direction_reference_row(copy.direction_1, document, results), false);
    if (copy.active_box == 0) {
        if (auto chosen = pm_choice_list(ctx, "References:", references)) queue_reference(*chosen);
        label(ctx, "Or pick a straight edge or planar face in the graphics area.");
    }
    checkbox(ctx, "Reverse Direction", copy.reverse);
    // The spacing follows an equation typed into it, as the new pattern's.
    ActivePmCommand* open_command = part_live_tab(context.session.wings).command();
    // The equations live with the edited feature when the command edits one, and with the command
    // itself for a new pattern. With no open command there is no map, and the field takes plain
    // numbers only.
    std::map<std::string, std::string>* equations = !open_command          ? nullptr
                                                    : open_command->edited ? &open_command->edited->equations
                                                                           : &open_command->equations;
    // Points at the spacing in the copy, so both equation calls must run before the copy is moved
    // away at the end of the page. They stand on either side of the field they belong to.
    const std::array<CommandValue, 1> bindable{{{&copy.spacing, "PatternSpacing"}}};
    if (equations) offer_command_equations(ctx, bindable, *equations);
    length_field(ctx, "Spacing", copy.spacing, document.units);
    if (equations) take_command_equations(ctx, bindable, *equations);
    count_field(ctx, "Number of Instances", copy.count);
    ImGui::Separator();
    // Remembered so that only the switch from off to on moves the active box. The test comes
    // before the Direction 2 frame is drawn, so the box is already highlighted in the same frame.
    const bool was_enabled = copy.direction_2_enabled;
    checkbox(ctx, "Direction 2", copy.direction_2_enabled);
    if (copy.direction_2_enabled && !was_enabled) copy.active_box = 1;
    // Declared outside the block because the clicks are handled after all the boxes are drawn.
    // With Direction 2 off it keeps its default value.
    SelectionFrameResult d2_frame;
    if (copy.direction_2_enabled) {
        // Gives the second set of widgets its own id scope, since both directions use the same
        // "References:" list label.
        ImGui::PushID("direction-2");
        d2_frame = pm_selection_frame(ctx, "Direction 2 reference", kPrompt, copy.active_box == 1,
                                      direction_reference_row(copy.direction_2, document, results), false);
        if (copy.active_box == 1) {
            // The suffix changes only the text. The positions stay those of `references`, so
            // `queue_reference` serves both lists.
            std::vector<std::string> labelled;
            for (const std::string& r : references) labelled.push_back(fmt::format("{} (Direction 2)", r));
            if (auto chosen = pm_choice_list(ctx, "References:", labelled)) queue_reference(*chosen);
        }
        checkbox(ctx, "Reverse Direction 2", copy.reverse_2);
        length_field(ctx, "Spacing 2", copy.spacing_2, document.units);
        count_field(ctx, "Number of Instances 2", copy.count_2);
        ImGui::Separator();
        ImGui::PopID();
    }
    const SelectionFrameResult seed_frame =
        pm_selection_frame(ctx, "Features to Pattern", "Select the features to pattern.", copy.active_box == 2,
                           seed_entries(document, copy.seeds), false);
    if (copy.active_box == 2) {
        Candidates features = seed_candidates(document, copy.seeds);
        if (auto chosen = pm_choice_list(ctx, "Features:", features.labels))
            picks.push_back(SelectionItem::feature(features.ids[*chosen]));
    }

    // The active box changes only now, after the boxes have been drawn, so one frame does not show
    // two of them as active. A removal is handled later than an activation and has the last word.
    if (d1_frame.activate) copy.active_box = 0;
    if (d2_frame.activate) copy.active_box = 1;
    if (seed_frame.activate) copy.active_box = 2;
    if (removes_entry(d1_frame.action)) {
        copy.direction_1.reset();
        copy.active_box = 0;
    }
    if (removes_entry(d2_frame.action)) {
        // Clears the reference but leaves Direction 2 enabled, with its box active and ready for a
        // new pick.
        copy.direction_2.reset();
        copy.active_box = 1;
    }
    const bool seed_removed = remove_seed(copy.seeds, seed_frame.action);
    if (seed_removed) copy.active_box = 2;
    // Turning Direction 2 off hides its box, so an active box of 1 would leave none on the page
    // highlighted; Direction 1 takes over.
    if (!seed_removed && !copy.direction_2_enabled && copy.active_box == 1) copy.active_box = 0;

    // The pointer is null when the tab's open command is not a Linear Pattern, and the copy is
    // then discarded.
    if (LinearPatternPm* open = open_linear_pattern_state(part_live_tab(context.session.wings)))
        *open = std::move(copy);
}

// ---- the opener -----------------------------------------------------------------------------

bool begin_linear_pattern(PartContext state) {
    return open_with_selection<LinearPatternCommand>(
        state, initial_linear_pattern(state.session.tool_memory),
        [](LinearPatternPm& s, const SelectionItem& item, PmPickContext& context) {
            // Each pick sets the active box itself through `recompute_linear_box`, so nothing is
            // left to adjust here. With Direction 2 off, a second direction among the selected
            // items replaces the first.
            linear_pattern_pick(s, item, context);
        });
}

namespace {

// The Edit Feature sections of an existing Linear Pattern: its direction (its own or a Reference
// Axis it follows), count, spacing, skipped instances and Direction 2. A Reference Axis the
// part no longer has is dropped first.
bool linear_pattern_edit_rows(UiContext& ctx, PartContext context, const FeatureId& feature, FeatureDef& definition) {
    const Document& part = context.session.part;
    // Done first so that the axis list below does not have to show a reference that is gone. The
    // drop itself counts as a change.
    bool c = drop_missing_pattern_reference(part, definition);
    auto* d = std::get_if<LinearPattern>(&definition);
    if (!d) return c;
    label(ctx, "Linear Pattern", kHeadingStyle);
    // Reports a change through `c`, not through a return value. The text names the source when no
    // Reference Axis is followed, for instance the standard plane whose normal the direction
    // matches.
    pattern_axis_refs(ctx, reference_axis_candidates(part), d->axis_ref, c, direction_source_text(d->direction));
    // The last argument locks the vector while a Reference Axis supplies the direction.
    c |= pm_vector_row(ctx, "Direction", d->direction, std::nullopt, !d->axis_ref);
    if (d->axis_ref) weak_text(ctx, "Direction follows the selected Reference Axis.");
    body_target_note(ctx, d->target_body);
    c |= instances_row(ctx, d->count);
    c |= pm_positive_length_row(ctx, "Spacing", d->spacing, part.units);
    c |= skip_instances_field(ctx, feature, d->count, d->skipped);
    // `definition` is the version being edited, while this is the one in the document. The
    // Direction 2 section needs the stored vector to tell whether the edited one is reversed, and
    // gets null when the feature or its Direction 2 is not there.
    const FeatureNode* stored = find_feature(part, feature);
    const auto* stored_pattern = stored ? std::get_if<LinearPattern>(&stored->def) : nullptr;
    c |= direction_two_section(ctx, context.session, d->direction_2,
                               stored_pattern && stored_pattern->direction_2 ? &*stored_pattern->direction_2 : nullptr,
                               d->extra_features);
    return c;
}

}  // namespace

// Takes over the seeds, count and spacing. The directions are not filled in, because
// `linear_pattern_edit_rows` edits them on the definition itself.
std::unique_ptr<PmCommand> edit_command_for(const LinearPattern& existing) {
    LinearPatternPm pm;
    pm.seeds = pattern_seeds(existing.feature, existing.extra_features);
    pm.count = existing.count;
    pm.spacing = existing.spacing;
    return std::make_unique<LinearPatternCommand>(std::move(pm));
}

LinearPatternPm* open_linear_pattern_state(PartLiveTabState& part_mode) {
    auto* open = open_command<LinearPatternCommand>(part_mode, PmCommandKind::LinearPattern);
    return open ? &open->state() : nullptr;
}

// ---- sections of the feature edit page ------------------------------------------------------

bool direction_two_section(UiContext& ctx, const DocumentSession& session,
                           std::optional<PatternDirection2>& direction_2, const PatternDirection2* stored,
                           std::span<const FeatureId> extra_features) {
    bool changed = false;
    // Without a second direction only the list of further patterned features is drawn; this
    // section offers no way to add one.
    if (direction_2) {
        ImGui::Separator();
        label(ctx, "Direction 2");
        ImGui::PushID("edit-direction-2");
        if (direction_2->axis_ref) {
            // The name is looked up each time, and the null result for a missing axis is replaced
            // by a text.
            const FeatureNode* axis = find_feature(session.part, *direction_2->axis_ref);
            label(ctx, fmt::format("Along {} (the direction follows it)",
                                   axis ? axis->name : std::string("a deleted Reference Axis")));
        } else {
            // Typed as Direction 1 is, so that the second direction is no dead end of the page.
            changed |= pm_vector_row(ctx, "Direction 2", direction_2->direction, std::nullopt);
        }
        // Reversed against the direction the feature stores; an axis it follows stays, as on
        // the command's page, since the evaluator follows the stored direction's sign.
        const bool reversed = stored && dot(direction_2->direction, stored->direction) < 0;
        bool shown = reversed;
        checkbox(ctx, "Reverse Direction 2", shown);
        if (shown != reversed) {
            // Flips the vector in place and leaves its length and `axis_ref` as they are.
            direction_2->direction = -direction_2->direction;
            changed = true;
        }
        changed |= count_field(ctx, "Number of Instances 2", direction_2->count);
        changed |= length_field(ctx, "Spacing 2", direction_2->spacing, session.part.units);
        // Stands last among the rows because the reset empties the optional, and the rows above
        // all read through it.
        if (button(ctx, "Remove Direction 2").clicked) {
            direction_2.reset();
            changed = true;
        }
        ImGui::PopID();
    }
    // Outside the block, so the names also appear for a pattern with one direction.
    also_patterns_row(ctx, session.part, extra_features);
    return changed;
}

// An empty text means there is nothing further to name, and no blank line is drawn.
void also_patterns_row(UiContext& ctx, const Document& document, std::span<const FeatureId> extra_features) {
    if (const std::string text = also_patterned_names(document, extra_features); !text.empty()) label(ctx, text);
}

// ---- the page object: the kind's value rules and checks

namespace {

// Sends a frame with a command to that command's page and an edit to the rows on the definition.
// Being shared and constant, it keeps what it needs in the frame and not in members.
class LinearPatternKindPage final : public KindPageOf<LinearPattern, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Pattern; }

protected:
    // The command's page, and the Edit Feature page; a new one's page opened without its command
    // closes.
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame,
                       LinearPattern& /*kind*/) const override {
        if (frame.command) {
            // The cast guards against a command of another type, for which nothing is drawn; the
            // return below applies in both cases.
            if (auto* command = dynamic_cast<LinearPatternCommand*>(frame.command))
                command->page(ctx, context, frame.queued_picks);
            return;
        }
        if (!frame.is_edit()) {
            family_sections(ctx, context, frame);
            return;
        }
        // Reached only for an edit, so `edited` can be dereferenced. The rows change
        // `frame.definition` in place, and the flag tells the frame that they did.
        frame.changed |= linear_pattern_edit_rows(ctx, context, *frame.edited, frame.definition);
    }
};

}  // namespace

// Hands out one object, created on first use and kept for the rest of the run; the tag argument
// only selects this overload.
const CommandKindPage& kind_page(KindTag<LinearPattern>) {
    static const LinearPatternKindPage page;
    return page;
}

}  // namespace cad::ui
