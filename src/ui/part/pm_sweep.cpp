// The Sweep page command's picks, page and opener, and the kind's page object: its one path
// source, the profile an edit checks against the part, and the block of a new one's page when it
// opens outside its command.
#include "ui/part/pm_sweep.h"

#include <fmt/format.h>
#include <imgui.h>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "document/document.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "document/topology_labels.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_tree.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/profile_candidates.h"
#include "ui/part/sweep_candidates.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

namespace {

// An unavailable contour count is treated as not closed. Two or more contours still pass, so such
// a sketch can be picked as the profile; the demand for exactly one comes later, in
// check_sweep_profile.
bool is_closed_sketch(const Document& part, const SketchId& sketch) {
    const auto contours = profile_contour_count(part, sketch);
    return contours && *contours >= 1;
}

// Null both for an id the part does not have and for a feature of another type, so sweep_pick
// refuses the two cases in the same way.
const FeatureNode* helix_feature(const Document& part, const FeatureId& id) {
    const FeatureNode* node = find_feature(part, id);
    return node && std::holds_alternative<Helix>(node->def) ? node : nullptr;
}

// monostate stands for no path. A sketch or helix id counts as set even after the item it names
// has been deleted; prune_sweep_state is what turns such an id back into monostate.
bool path_is_set(const SweepPath& path) { return !std::holds_alternative<std::monostate>(path); }

// A new path keeps the Path box active while a profile is set; without one the Profile box is
// where the next pick belongs.
void take_path(SweepPm& sweep, SweepPath path) {
    sweep.path = std::move(path);
    if (!sweep.profile) sweep.path_box_active = false;
}

std::string path_row_label(const Document& part, const SweepPath& path) {
    if (const auto* sketch = std::get_if<SketchId>(&path)) return tree_row_label(part, *sketch);
    if (const auto* helix = std::get_if<FeatureId>(&path)) return feature_name_or_deleted(part, *helix);
    return {};
}

// Keeps the sweep state by value and leaves the work to free functions that take a SweepPm. That
// is why begin_sweep can run picks on a state before any command exists. The member is public
// because open_sweep_state hands out a pointer to it.
class SweepCommand final : public PmCommand {
public:
    explicit SweepCommand(SweepPm sweep) : sweep_(std::move(sweep)) {}

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::Sweep; }
    [[nodiscard]] std::string display_name() const override { return "Sweep"; }
    [[nodiscard]] std::string name_prefix() const override { return "Sweep"; }
    [[nodiscard]] std::string opening_prompt() const override { return sweep_prompt(sweep_); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        auto said = sweep_pick(sweep_, item, context);
        // A refusal is returned as text just like a success, so the user sees a message in either
        // case.
        return said ? std::move(*said) : std::move(said.error());
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_sweep(sweep_, context);
    }
    void prune_references(PmPickContext& context) override { prune_sweep_state(sweep_, context); }

    SweepPm sweep_;
};

// Draws the rows as a clickable list and maps the clicked index back to its SelectionItem. This
// relies on the labels being copied in row order, so that label i belongs to row i. The result is
// empty when nothing was clicked and holds one item otherwise.
std::vector<SelectionItem> choice_column(UiContext& ctx, std::string_view title,
                                         const std::vector<std::pair<SelectionItem, std::string>>& rows) {
    std::vector<std::string> labels;
    labels.reserve(rows.size());
    for (const auto& [item, text] : rows) labels.push_back(text);
    std::vector<SelectionItem> picks;
    if (auto clicked = pm_choice_list(ctx, title, labels)) picks.push_back(rows[*clicked].first);
    return picks;
}

}  // namespace

// Reduces the path to its kind plus a sketch id. For a helix the id is left at its default, so it
// must be read only when the kind is Sketch. An unset path gives the default choice.
SweepPathChoice sweep_path_choice(const SweepPath& path) {
    if (const auto* sketch = std::get_if<SketchId>(&path)) return {SweepPathKind::Sketch, *sketch};
    if (std::holds_alternative<FeatureId>(path)) return {SweepPathKind::Helix, {}};
    return {};
}

// Common start of a profile command: the result is the list of items to offer it as picks. An
// empty list means it may start with nothing selected, whereas nullopt means it must not start, so
// callers have to test the optional and not the size.
std::optional<std::vector<SelectionItem>> start_profile_command(AppState& app, std::string_view name) {
    if (auto refusal = feature_start_refusal(ConstPartContext{app}, name)) {
        app.status_text = std::move(*refusal);
        return std::nullopt;
    }
    std::vector<SelectionItem> items;
    if (app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch) {
        // The id is copied so that it no longer depends on the session's active sketch once
        // exit_sketch has run.
        const SketchId edited = *app.active_session().active_sketch;
        exit_sketch(app);
        // Leaving the sketch may have opened something of its own (a profile command's page).
        if (pm_excluding_activity(ConstPartContext{app})) return std::nullopt;
        items.push_back(SelectionItem::sketch(edited));
    } else if (app.active_session().editor_mode == EditorMode::Sketch3d) {
        app.status_text = fmt::format("{}: exit the 3D sketch first", name);
        return std::nullopt;
    }
    for (const SelectionItem& item : app.active_session().selection) {
        if (item.kind != SelectionKind::Sketch && item.kind != SelectionKind::Feature) continue;
        // The edited sketch was added first and may also be selected, so repeats are dropped.
        // While sketch A is being edited, a selection of helix H and A gives A, H.
        if (!selection_contains(item, items)) items.push_back(item);
    }
    return items;
}

// Presets take precedence: if either a profile or a path is passed in, the selection is not used
// at all, and whatever is still lacking is left for the user to pick.
bool begin_sweep(AppState& app, std::optional<SketchId> preset_profile, SweepPath preset_path) {
    const std::optional<std::vector<SelectionItem>> start = start_profile_command(app, "Sweep");
    if (!start) return false;
    SweepPm sweep;
    sweep.profile = std::move(preset_profile);
    sweep.path = std::move(preset_path);
    if (!sweep.profile && !path_is_set(sweep.path)) {
        const PmPickContext context = pm_pick_context(app.active_session());
        // Items run through the same rules as live picks, in order, and a refused one leaves the
        // state as it was. Starting with the Profile box active, closed sketch A followed by open
        // sketch B makes A the profile, which activates the Path box, and B the path.
        for (const SelectionItem& item : *start) (void)sweep_pick(sweep, item, context);
    }
    // Points the active box at the first thing still lacking, whatever the picks left it at. If
    // profile and path are both set, the box is not changed here.
    if (!sweep.profile) {
        sweep.path_box_active = false;
    } else if (!path_is_set(sweep.path)) {
        sweep.path_box_active = true;
    }
    return open_feature_page(PartContext{app},
                             NewCommandPage{std::make_unique<SweepCommand>(std::move(sweep)), std::nullopt});
}

// For a sketch, the active box and the contours together decide between profile and path; a helix
// can only be the path. Refusals return before the state is written, so a bad pick loses nothing.
std::expected<std::string, std::string> sweep_pick(SweepPm& sweep, const SelectionItem& item,
                                                   const PmPickContext& context) {
    const Document& part = context.state.part;
    switch (item.kind) {
        case SelectionKind::Sketch: {
            const SketchId sketch(item.id);
            const std::string label = tree_row_label(part, sketch);
            // With the Path box active this test is skipped even for a closed sketch, which then
            // falls through and is taken as the path unless it is already the profile.
            if (!sweep.path_box_active && is_closed_sketch(part, sketch)) {
                sweep.profile = sketch;
                // One sketch cannot be both, so making the current path the profile empties the
                // path. The next line then activates the Path box, because there is a path to pick
                // again.
                if (sweep.path == SweepPath{sketch}) sweep.path = std::monostate{};
                sweep.path_box_active = !path_is_set(sweep.path);
                return fmt::format("Sweep: profile {}", label);
            }
            if (sweep.profile == sketch)
                return std::unexpected(
                    fmt::format("Sweep: {} is the profile; pick a different sketch for the path", label));
            // An open sketch may be picked before any profile, since an unset path is enough to
            // accept it. Once a path is set, it is replaced by a sketch only while the Path box is
            // active, so a stray click on an open sketch does not overwrite it.
            if (sweep.path_box_active || !path_is_set(sweep.path)) {
                take_path(sweep, sketch);
                return fmt::format("Sweep: path {}", label);
            }
            return std::unexpected(
                fmt::format("Sweep: {} has no closed contour to sweep; click Path to replace the path", label));
        }
        case SelectionKind::Feature: {
            const FeatureId feature(item.id);
            // Unlike a sketch, a helix is unambiguous, so it replaces the path whichever box is
            // active.
            if (const FeatureNode* helix = helix_feature(part, feature)) {
                take_path(sweep, feature);
                return fmt::format("Sweep: path {}", helix->name);
            }
            return std::unexpected(fmt::format("Sweep: {} cannot be a path; use an open sketch or a helix",
                                               feature_name_or_deleted(part, feature)));
        }
        case SelectionKind::Edge:
            return std::unexpected(
                std::string("Sweep: a model edge cannot be the path yet; sketch the path, or use a helix"));
        default:
            return std::unexpected(
                std::string("Sweep: pick a closed sketch for the profile and an open sketch or helix for the path"));
    }
}

std::string sweep_prompt(const SweepPm& sweep) {
    if (!sweep.profile) return "Sweep: select the profile (a sketch with one closed contour)";
    if (!path_is_set(sweep.path)) return "Sweep: select the path (an open sketch or a helix)";
    return "Sweep: check the preview, then OK";
}

std::expected<FeatureDef, std::string> finish_sweep(const SweepPm& sweep, const PmPickContext& context) {
    const Document& part = context.state.part;
    if (!sweep.profile)
        return std::unexpected(std::string("Select the sweep profile: a sketch with one closed contour"));
    if (!path_is_set(sweep.path))
        return std::unexpected(std::string("Select the sweep path: an open sketch or a helix"));
    // A variant holds one alternative at a time, so at most one of these pointers is non-null, and
    // the definition receives a path sketch or a helix but not both.
    const auto* path_sketch = std::get_if<SketchId>(&sweep.path);
    const auto* helix = std::get_if<FeatureId>(&sweep.path);
    if (helix && !find_feature(part, *helix)) return std::unexpected(std::string("The path helix no longer exists"));
    if (path_sketch && !part.sketches.contains(*path_sketch))
        return std::unexpected(std::string("The path sketch no longer exists"));
    // With a helix path the flag is false and the default SketchId is only a filler that
    // check_sweep_profile does not read.
    if (auto refusal =
            check_sweep_profile(part, *sweep.profile, path_sketch != nullptr, path_sketch ? *path_sketch : SketchId{}))
        return std::unexpected(std::move(*refusal));
    Sweep def;
    def.profile_sketch = *sweep.profile;
    if (path_sketch) def.path_sketch = *path_sketch;
    if (helix) def.helix_path = *helix;
    def.merge_result = sweep.merge_result;
    return FeatureDef{std::move(def)};
}

void prune_sweep_state(SweepPm& sweep, const PmPickContext& context) {
    const Document& part = context.state.part;
    // Profile and path are judged separately, so losing one keeps the other. The active box is not
    // touched here.
    if (sweep.profile && !part.sketches.contains(*sweep.profile)) sweep.profile.reset();
    if (const auto* sketch = std::get_if<SketchId>(&sweep.path); sketch && !part.sketches.contains(*sketch))
        sweep.path = std::monostate{};
    // The variant is read afresh because the assignment above may just have emptied it.
    if (const auto* helix = std::get_if<FeatureId>(&sweep.path); helix && !find_feature(part, *helix))
        sweep.path = std::monostate{};
}

// Null when no new command is open or it is not a sweep. The pointer refers to state inside the
// command, so it must not be used after the command has closed.
SweepPm* open_sweep_state(PartLiveTabState& part_mode) {
    const ActivePmCommand* open = part_mode.new_command();
    auto* command = open && open->command ? dynamic_cast<SweepCommand*>(open->command.get()) : nullptr;
    return command ? &command->sweep_ : nullptr;
}

// Draws both selection boxes, with a list of candidates under the active one. Clicked candidates
// are only appended to picks for the caller to apply, while box activation, row removal and the
// checkbox change the sweep state directly.
void sweep_path_rows(UiContext& ctx, PartContext context, std::vector<SelectionItem>& picks) {
    SweepPm* open = open_sweep_state(part_live_tab(context.session.wings));
    if (!open) return;
    // The page works on a copy, which is written back in one go at the end. An early return added
    // in between would lose the changes made on that frame.
    SweepPm sweep = *open;
    const Document& part = context.session.part;
    const SweepPathChoice path = sweep_path_choice(sweep.path);

    std::vector<ListEntry> profile_rows;
    if (sweep.profile) profile_rows.push_back({tree_row_label(part, *sweep.profile), std::nullopt});
    const SelectionFrameResult profile_box = pm_selection_frame(
        ctx, "Profile", "Select a sketch with one closed contour.", !sweep.path_box_active, profile_rows, false);
    if (!sweep.path_box_active) {
        std::vector<std::pair<SelectionItem, std::string>> rows;
        for (SketchRow& row :
             sweep_profile_sketches(sketch_rows_with_labels(sketch_tree_order(part), part), sweep.profile, path, part))
            rows.emplace_back(SelectionItem::sketch(row.sketch), std::move(row.label));
        for (const SelectionItem& pick : choice_column(ctx, "Sketches:", rows)) picks.push_back(pick);
    }
    ImGui::Dummy(ImVec2(0, 4));

    std::vector<ListEntry> path_rows;
    if (path_is_set(sweep.path)) path_rows.push_back({path_row_label(part, sweep.path), std::nullopt});
    const SelectionFrameResult path_box =
        pm_selection_frame(ctx, "Path", "Select an open sketch or a helix.", sweep.path_box_active, path_rows, false);
    if (sweep.path_box_active) {
        std::vector<std::pair<SelectionItem, std::string>> rows;
        for (const SketchId& id : sketch_tree_order(part))
            if (is_sweep_path_candidate_cached(sweep.profile, path, part, id))
                rows.emplace_back(SelectionItem::sketch(id), tree_row_label(part, id));
        const FeatureId* current_helix = std::get_if<FeatureId>(&sweep.path);
        for (const FeatureNode& node : part.features) {
            // The current helix is left out, as the Path box already shows it; picking another one
            // replaces it.
            if (!std::holds_alternative<Helix>(node.def) || (current_helix && node.id == *current_helix)) continue;
            rows.emplace_back(SelectionItem::feature(node.id), node.name);
        }
        for (const SelectionItem& pick : choice_column(ctx, "Paths:", rows)) picks.push_back(pick);
    }

    // Applied after both lists are drawn, so the active box does not change halfway through a
    // frame and the other list appears on the next one.
    if (profile_box.activate) sweep.path_box_active = false;
    if (path_box.activate) sweep.path_box_active = true;
    // Removals run after the activations and so have the last word: removing a row leaves its own
    // box active, ready for a replacement.
    if (profile_box.action && profile_box.action->kind == RowAction::Kind::Remove) {
        sweep.profile.reset();
        sweep.path_box_active = false;
    }
    if (path_box.action && path_box.action->kind == RowAction::Kind::Remove) {
        sweep.path = std::monostate{};
        sweep.path_box_active = true;
    }

    spaced_separator(6.0f);
    checkbox(ctx, "Merge result", sweep.merge_result);

    *open = std::move(sweep);
    // Last: a pick may close the command (and this page with it).
}

// Fills the state from the stored definition, so the command starts with the present references
// and merge setting. Should a definition carry both a path sketch and a helix, the sketch is used,
// the same order as in the page's path text.
std::unique_ptr<PmCommand> edit_command_for(const Sweep& existing) {
    SweepPm sweep;
    sweep.profile = existing.profile_sketch;
    sweep.merge_result = existing.merge_result;
    if (existing.path_sketch) sweep.path = *existing.path_sketch;
    else if (existing.helix_path) sweep.path = *existing.helix_path;
    return std::make_unique<SweepCommand>(std::move(sweep));
}

// ---- the page object: the kind's value rules and checks

namespace {

class SweepKindPage final : public KindPageOf<Sweep, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Sweep; }

protected:
    // The command's page; a new one's opened without it and the Edit Feature page: whether it
    // merges, its profile sketch (to choose again on the Edit Feature page), and its path as text.
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Sweep& s) const override {
        // An open command owns the values being edited, so this branch leaves s alone and passes
        // clicked rows on through the frame's queue.
        if (frame.command) {
            sweep_path_rows(ctx, context, frame.queued_picks);
            return;
        }
        const Document& part = context.session.part;
        label(ctx, "Sweep", kHeadingStyle);
        if (frame.is_edit()) {
            // The result is combined with |= so that a change already noted on this frame is not
            // lost when the checkbox stays as it was.
            frame.changed |= checkbox(ctx, "Merge into existing body", s.merge_result).changed;
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("Unchecked: always start a brand new body here, even if one already exists.");
            // Only the sketches that can be the profile of this path are offered.
            sweep_profile_pane(ctx, sketch_name_or_placeholder(part, s.profile_sketch), part, s.path_sketch.has_value(),
                               s.path_sketch.value_or(SketchId{}), frame.changed, s.profile_sketch);
        } else {
            checkbox(ctx, "Merge into existing body", s.merge_result);
            name_row(ctx, "Profile sketch", sketch_name_or_placeholder(part, s.profile_sketch));
        }
        if (s.path_sketch) {
            name_row(ctx, "Path sketch", sketch_name_or_placeholder(part, *s.path_sketch));
        } else if (s.helix_path) {
            name_row(ctx, "Path helix", feature_name_or_placeholder(part, *s.helix_path, MissingItem::Helix));
        } else {
            // Shown in place of the path row when the definition has neither kind of path, so the
            // gap is visible on the page.
            value_error_text(ctx, "No path: a sweep needs a path sketch or a helix");
        }
    }

    [[nodiscard]] CheckMessage kind_edit_checks(const Document& document, const Sweep& s,
                                                const FeatureCheckServices& /*services*/) const override {
        // The same function guards finish_sweep, so creating and editing refuse a profile for the
        // same reasons and in the same words.
        return check_sweep_profile(document, s.profile_sketch, s.path_sketch.has_value(),
                                   s.path_sketch.value_or(SketchId{}));
    }
};

}  // namespace

const CommandKindPage& kind_page(KindTag<Sweep>) {
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference can be kept. The object is shared and const, and what it works on arrives
    // as arguments.
    static const SweepKindPage page;
    return page;
}

// Returns nullopt when the profile fits, otherwise the text of the first rule it fails. Existence
// comes first because the later messages quote the name of the sketch that was found. The path
// argument is compared only when path_is_sketch is true.
CheckMessage check_sweep_profile(const Document& document, const SketchId& profile, bool path_is_sketch,
                                 const SketchId& path) {
    const auto it = document.sketches.find(profile);
    if (it == document.sketches.end()) return "Sweep profile sketch no longer exists";
    const std::string& name = it->second.name;
    if (path_is_sketch && path == profile) {
        return fmt::format("Sweep profile '{}' is the path sketch; choose a different profile", name);
    }
    const auto count = closed_contour_count(document, profile);
    // A count that could not be had and a count of 0 give the same message. A count of 1 passes,
    // and 2 is refused below with the number in the text.
    if (!count || *count == 0) return fmt::format("Sweep profile '{}' is not a closed contour", name);
    if (*count > 1) {
        return fmt::format("Sweep profile '{}' has {} closed contours; a sweep profile needs exactly one", name,
                           *count);
    }
    return std::nullopt;
}

}  // namespace cad::ui
