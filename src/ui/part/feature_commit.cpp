#include "ui/part/feature_commit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/feature_deps.h"
#include "document/feature_kind_traits.h"
#include "document/feature_value.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/part/feature_checks.h"
#include "ui/part/page_command.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

void drop_transient_edits(PartContext context) {
    part_tab_state(context.session).feature_drag.reset();
    part_tab_state(context.session).dimension_edit.reset();
    cancel_feature_preview(context.session);
}

}  // namespace

namespace {

// The error of the preview of `def` for `target`, while the preview shown is that one.
std::optional<std::string> preview_failure(ConstPartContext context, const FeatureDef& def,
                                           const PreviewTarget& target) {
    // The kernel without geometry builds nothing, so its previews say nothing about the definition.
    if (context.kernel().kernel_name() == "null") return std::nullopt;
    const auto& source = context.session.preview_source;
    if (!source || !(source->target == target) || !source->error) return std::nullopt;
    if (source->key != feature_preview_key(context, def, target)) return std::nullopt;
    return source->error;
}

}  // namespace

std::optional<std::string> new_feature_preview_failure(ConstPartContext context, const FeatureDef& def) {
    return preview_failure(context, def, PreviewTarget{});
}

std::optional<AcceptRefusal> new_feature_refusal(ConstPartContext context, const FeatureDef& def,
                                                 const std::optional<SheetParams>& sheet,
                                                 std::string_view failure_lead) {
    if (auto refusal = check_new_feature(context, def, sheet)) return refusal;
    if (auto failure = new_feature_preview_failure(context, def))
        return AcceptRefusal{std::string(failure_lead) + *failure};
    return std::nullopt;
}

std::optional<std::string> feature_edit_preview_failure(ConstPartContext context, const FeatureId& feature,
                                                        const FeatureDef& def) {
    return preview_failure(context, def, PreviewTarget{true, feature});
}

void fold_legacy_extrude_flags(FeatureDef& def) {
    const auto blind = [](const ExtrudeEnd& end) { return std::holds_alternative<extrude_end::Blind>(end); };
    if (auto* boss = std::get_if<ExtrudeBoss>(&def); boss && boss->symmetric) {
        if (blind(boss->end)) boss->end = extrude_end::MidPlane{};
        boss->symmetric = false;
    } else if (auto* cut = std::get_if<ExtrudeCut>(&def); cut && cut->through_all) {
        if (blind(cut->end)) cut->end = extrude_end::ThroughAll{};
        if (cut->direction_2 && blind(cut->end_2)) cut->end_2 = extrude_end::ThroughAll{};
        cut->through_all = false;
    }
}

bool return_part_to_revision(PartContext context, std::uint64_t revision) {
    if (!undo_jump_to_revision(context.session.part_history(), context.session.part, revision)) return false;
    context.session.selection.clear();
    context.session.hovered.reset();
    part_live_tab(context.session.wings).tree.current_key.reset();
    part_live_tab(context.session.wings).tree.scroll_to_key.reset();
    request_rebuild(context.session);
    return true;
}

std::optional<UncommittedCommand> uncommitted_command(const DocumentSession& session) {
    const std::uint64_t current = session.part_history().current_revision;
    if (const FeatureDraft* draft = part_live_tab(session.wings).draft();
        draft && draft->origin_revision && *draft->origin_revision != current) {
        const bool hole = std::holds_alternative<Hole>(draft->definition);
        return UncommittedCommand{*draft->origin_revision, hole ? std::string("Hole Wizard")
                                                                : std::string(feature_def_label(draft->definition))};
    }
    const auto& step = session.part_mode->panel_edit.profile_step;
    if (step && step->drawing() && step->created && step->start_revision != current)
        return UncommittedCommand{step->start_revision, std::string(profile_command_name(step->kind))};
    return std::nullopt;
}

std::optional<UncommittedCommand> uncommitted_command(ConstPartContext context) {
    return uncommitted_command(context.session);
}

std::optional<Document> part_before_command(const DocumentSession& session, const UncommittedCommand& open) {
    for (const PartUndoEntry& entry : session.part_history().undo_entries)
        if (entry.revision == open.revision) return clone_part_document(entry.snapshot);
    return std::nullopt;
}

void open_property_manager(PartContext context, FeatureDef def, std::string name) {
    open_feature_page(
        context,
        NewFeaturePage{
            .definition = std::move(def), .name = std::move(name), .box = std::nullopt, .origin = std::nullopt});
}

namespace {

// Closes a new feature's page, whose draft (none once dropped) is `draft`.
void close_new_feature_page(PartContext context, const std::optional<FeatureDraft>& draft) {
    drop_transient_edits(context);
    clear_preview_unavailable_status(context);
    context.part_mode.panel_edit.edge_flange_waiting = false;
    context.part_mode.panel_edit.pending_sheet_metal.reset();
    context.session.last_sheet_params.reset();
    // The part goes back to where the command began: the sketch it made for the page goes too.
    if (draft && draft->origin_revision) return_part_to_revision(context, *draft->origin_revision);
}

}  // namespace

void close_property_manager(PartContext context) {
    close_new_feature_page(context, part_live_tab(context.session.wings).take_draft());
}

namespace {

// The document edit that adds a new feature: the sketches it consumes go with it, it becomes the
// selection, and one rebuild is asked for.
void record_new_feature(PartContext context, FeatureDef def, std::string_view name,
                        std::map<std::string, std::string> equations) {
    const std::vector<SketchId> consumed = feature_sketch_ids(def);
    // The id a preview of a new feature builds it under; the next new feature gets another.
    const FeatureId id = undo_add_feature(context.session.part_history(), context.session.part, name, std::move(def),
                                          consumed, context.session.preview_feature_id, std::move(equations));
    context.session.preview_feature_id = FeatureId::new_id();
    set_selected_feature(context, TreeKey::feature(id), SelectionItem::feature(id));
    request_rebuild(context.session);
}

// The one document edit of an OK, once the draft `taken` from its page has passed its checks: its
// preview closes and the feature goes in as one undo step, and one rebuild is asked for. True when
// the feature was added.
bool add_checked_draft(PartContext context, FeatureDraft taken) {
    cancel_feature_preview(context.session);
    const std::size_t before = context.session.part.features.size();
    if (!taken.sheet_params) {
        // The positions sketch that the Hole Wizard made is the hole's alone: the command's steps
        // become the one step of the hole, so that Undo takes the sketch away with it.
        const bool folds = std::holds_alternative<Hole>(taken.definition) && taken.origin_revision.has_value();
        // The draft's page is closed already, and no edit stands beside it; a plane pick ends here.
        context.end_profile_step();
        record_new_feature(context, std::move(taken.definition), taken.name, std::move(taken.equations));
        const bool added = context.session.part.features.size() > before;
        if (added && folds)
            fold_undo_since_revision(context.session.part_history(), *taken.origin_revision, "add feature");
        return added;
    }
    const bool conversion = converts_a_solid(taken.definition);
    const std::vector<SketchId> consumed = feature_sketch_ids(taken.definition);
    const FeatureId id =
        undo_sheet_metal_start(context.session.part_history(), context.session.part,
                               conversion ? SheetMetalStart::ConvertToSheetMetal : SheetMetalStart::BaseFlange,
                               taken.name, std::move(taken.definition), *taken.sheet_params, consumed);
    context.session.last_sheet_params.reset();
    set_selected_feature(context, TreeKey::feature(id), SelectionItem::feature(id));
    request_rebuild(context.session);
    return context.session.part.features.size() > before;
}

}  // namespace

bool commit_active_pm(PartContext context) {
    if (!part_live_tab(context.session.wings).draft()) return false;
    const FeatureDraft& draft = *part_live_tab(context.session.wings).draft();
    if (auto refusal =
            new_feature_refusal(context, draft.definition, draft.sheet_params, "the feature fails to build: ")) {
        context.status_text = "Cannot create: " + refusal->text;
        return false;
    }
    return add_checked_draft(context, *part_live_tab(context.session.wings).take_draft());
}

namespace {

// The open page command builds its definition into the command's draft, opening the draft on
// the first one, and hands the draft on. No draft once the command has ended (another activity
// took over); the message when the command cannot build one yet.
std::expected<FeatureDraft*, std::string> build_command_draft(PartContext context) {
    // The command open on an existing feature's edit keeps no draft: its page edits the edit. A
    // new feature's page opened since has taken the command's place.
    ActivePmCommand* open = part_live_tab(context.session.wings).new_command();
    if (!open) return nullptr;
    if (pm_command_displaced(context)) {
        // The command ends with the draft it previewed.
        const bool previewed = open->draft.has_value();
        part_live_tab(context.session.wings).close_command();
        if (previewed) cancel_feature_preview(context.session);
        return nullptr;
    }

    std::expected<FeatureDef, std::string> built = build_pm_definition(context.session, *open->command);
    if (!built) {
        if (open->draft || context.session.preview_source) cancel_feature_preview(context.session);
        open->draft.reset();
        return std::unexpected(std::move(built.error()));
    }
    if (!open->draft) {
        // Opened under the command's name, the page is the command's draft (open_new_feature).
        open_property_manager(context, std::move(*built), open->feature_name);
        ActivePmCommand* still = part_live_tab(context.session.wings).new_command();
        if (!still) return nullptr;
        FeatureDraft* draft = part_live_tab(context.session.wings).draft();
        if (draft) draft->equations = still->equations;
        return draft;
    }
    if (!feature_defs_equal(open->draft->definition, *built)) open->draft->definition = std::move(*built);
    open->draft->equations = open->equations;
    return &*open->draft;
}

}  // namespace

void sync_pm_draft(PartContext context) {
    const std::expected<FeatureDraft*, std::string> built = build_command_draft(context);
    if (!built || !*built) return;
    const FeatureDraft& draft = **built;
    if (check_feature_draft(context.session.part, draft.definition, std::nullopt)) {
        cancel_feature_preview(context.session);
        return;
    }
    // Only a changed definition asks the worker again; an unchanged one keeps its preview (and a
    // failed one its error) without recomputing the key every frame.
    const auto& source = context.session.preview_source;
    if (source && !source->target.existing && feature_defs_equal(source->definition, draft.definition)) return;
    preview_new_feature(context, draft.definition);
}

void remember_pattern_values(DocumentSession& session, PmCommandKind kind, const PmPatternValues& values) {
    ToolMemory& memory = session.tool_memory;
    if (kind == PmCommandKind::LinearPattern) {
        memory.linear_pattern_count = values.count;
        memory.linear_pattern_spacing_mm = values.spacing_or_angle;
    } else if (kind == PmCommandKind::CircularPattern) {
        memory.circular_pattern_count = values.count;
        const double gaps = values.count == 0 ? 0.0 : static_cast<double>(values.count - 1);
        memory.circular_pattern_angle_deg =
            values.equal_spacing ? values.spacing_or_angle : values.spacing_or_angle * gaps;
    }
}

bool accept_property_manager(PartContext context) {
    // The page builds the definition. No preview is asked for it: the edit below would drop it.
    const std::expected<FeatureDraft*, std::string> built = build_command_draft(context);
    if (!built) {
        context.status_text = "Cannot create: " + built.error();
        return false;
    }
    if (!*built) return false;
    // The checks, once, on the definition the page built.
    if (auto reason = new_feature_refusal(context, (*built)->definition, (*built)->sheet_params)) {
        context.status_text = "Cannot create: " + reason->text;
        return false;
    }
    // One document edit, which asks for the one rebuild; the draft leaves the command with it.
    ActivePmCommand& open = *part_live_tab(context.session.wings).new_command();
    FeatureDraft taken = std::move(*open.draft);
    open.draft.reset();
    if (!add_checked_draft(context, std::move(taken))) return false;
    std::optional<ActivePmCommand> ended = part_live_tab(context.session.wings).take_command();
    if (auto values = ended->command->pattern_values())
        remember_pattern_values(context.session, ended->command->kind(), *values);
    context.status_text = ended->feature_name + " created";
    return true;
}

void cancel_property_manager(PartContext context) {
    if (!part_live_tab(context.session.wings).new_command()) return;
    const std::string title = pm_title(ConstPartContext{context});
    std::optional<ActivePmCommand> taken = part_live_tab(context.session.wings).take_command();
    close_new_feature_page(context, taken->draft);
    if (taken->origin) return_part_to_revision(context, *taken->origin);
    context.part_mode.panel_edit.properties_dismissed = false;
    context.status_text = title + " cancelled";
}

bool record_feature_page_change(DocumentSession& session, const FeatureId& feature, const std::string& name,
                                const std::optional<FeatureDef>& definition, ConfigurationScope scope) {
    const FeatureNode* node = find_feature(session.part, feature);
    if (!node) return false;
    const FeatureDef shown = configured_definition(session.part, *node);
    const bool renamed = node->name != name;
    const bool redefined = definition && !feature_defs_equal(shown, *definition);
    if (!renamed && !redefined) return false;
    undo_edit_feature_2(session.part_history(), session.part, feature, name, redefined, redefined ? *definition : shown,
                        scope);
    if (redefined) request_rebuild(session);
    return true;
}

void add_feature(PartContext context, FeatureDef def, std::string_view name,
                 std::map<std::string, std::string> equations) {
    cancel_feature_preview(context.session);
    part_live_tab(context.session.wings).close_draft();
    context.end_profile_step();
    part_live_tab(context.session.wings).close_edit();
    record_new_feature(context, std::move(def), name, std::move(equations));
}

}  // namespace cad::ui
