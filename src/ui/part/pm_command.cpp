/*
 * Opens a page command, draws its page, feeds it picks and turns its state into a feature
 * definition. Opening first checks for competing activities, then names the command, stores it in
 * the live tab and syncs the draft. Each frame runs sync, page, sync, and picks queued by the page
 * are applied once it has returned. The live tab owns the open command, so functions look it up
 * there again instead of keeping a pointer. Building and checking work on the command's `finish`,
 * which leaves the command unchanged.
 */
#include "ui/part/pm_command.h"

#include <fmt/format.h>

#include <utility>

#include "document/history.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/page_command.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"

namespace cad::ui {

namespace {

// With nothing pending the value falls back to Jog, which yields no label, so one switch covers
// both the empty and the filled case.
std::optional<std::string> miter_or_hem_pending(ConstPartContext context) {
    switch (context.part_mode.panel_edit.pending_sheet_metal.value_or(SheetMetalPickKind::Jog)) {
        case SheetMetalPickKind::MiterFlange: return "Miter Flange";
        case SheetMetalPickKind::Hem: return "Hem";
        case SheetMetalPickKind::Jog:
        case SheetMetalPickKind::SketchedBend: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

PmPickContext pm_pick_context(DocumentSession& session) {
    return PmPickContext{session, session.rebuild_result(), session.part.units};
}

// The first match wins, so the order of the tests decides which activity the refusal names when
// several are active.
std::optional<std::string> pm_excluding_activity(ConstPartContext context) {
    if (const ActivePmCommand* open = part_live_tab(context.session.wings).new_command())
        return open->command->display_name();
    if (profile_feature_pending(context)) return "profile command";
    if (part_live_tab(context.session.wings).draft()) return "feature creation";
    if (part_live_tab(context.session.wings).open_edit()) return "feature edit";
    if (context.part_mode.panel_edit.edge_flange_waiting) return "Edge Flange";
    return miter_or_hem_pending(context);
}

std::optional<std::string> feature_start_refusal(ConstPartContext context, std::string_view command) {
    auto active = pm_excluding_activity(context);
    if (!active) return std::nullopt;
    return finish_active_first(command, *active, "feature");
}

bool pm_command_displaced(ConstPartContext context) {
    return profile_feature_pending(context) || part_live_tab(context.session.wings).open_edit() ||
           context.part_mode.panel_edit.edge_flange_waiting || miter_or_hem_pending(context);
}

bool begin_pm_command(PartContext context, std::unique_ptr<PmCommand> command, std::optional<std::uint64_t> origin) {
    // The page would open on the tab's hidden part, out of sight in an assembly or a drawing.
    if (auto refusal = part_editing_refusal(context.session, command->display_name())) {
        context.status_text = std::move(*refusal);
        return false;
    }
    // Both refusals come before any state is touched. On return the unique_ptr destroys the
    // refused command, and the one already open stays as it was.
    if (auto refusal = feature_start_refusal(context, command->display_name())) {
        context.status_text = std::move(*refusal);
        return false;
    }
    // The name and the prompt are read while `command` still owns the object; the move into
    // ActivePmCommand below leaves it null.
    std::string name = next_feature_name(context.session.part, command->name_prefix());
    std::string prompt = command->opening_prompt();
    context.face_menu_item.reset();
    context.part_mode.panel_edit.properties_dismissed = false;
    part_live_tab(context.session.wings)
        .set_command(ActivePmCommand{origin, std::move(name), std::move(command), std::nullopt});
    sync_pm_draft(context);
    context.status_text = std::move(prompt);
    return true;
}

void draw_pm_command_page(UiContext& ctx, PartContext context) {
    ActivePmCommand* open = part_live_tab(context.session.wings).new_command();
    if (!open || !open->command) return;
    // This definition only selects the page object for the command's kind; the values shown come
    // from the command set in the frame.
    FeatureDef definition = command_kind_definition(open->command->kind());
    KindPageFrame frame(definition, std::nullopt, insertion_index(context.session.part));
    frame.command = open->command.get();
    feature_kind_page(definition)->sections(ctx, context, frame);
    // Applied after `sections` has returned, since a pattern page writes its working copy back at
    // its end and would otherwise overwrite what a pick changed.
    if (!frame.queued_picks.empty()) apply_pm_command_picks(context, frame.queued_picks);
}

void show_pm_command_page(UiContext& ctx, PartContext context) {
    sync_pm_draft(context);
    draw_pm_command_page(ctx, context);
    sync_pm_draft(context);
}

bool apply_pm_command_picks(PartContext state, const std::vector<SelectionItem>& items) {
    if (!part_live_tab(state.session.wings).new_command()) return false;
    PmPickContext context = pm_pick_context(state.session);
    std::optional<std::string> message;
    for (const SelectionItem& item : items) {
        // A pick's command may have been closed by an earlier pick's side effects.
        ActivePmCommand* open = part_live_tab(state.session.wings).new_command();
        if (!open) break;
        if (auto said = open->command->apply_pick(item, context)) message = std::move(said);
    }
    // A pick that returns no text keeps the message of an earlier one, and with no message at all
    // the status line is left alone.
    if (message) state.status_text = std::move(*message);
    sync_pm_draft(state);
    return true;
}

std::expected<FeatureDef, std::string> finish_pm_command(const PmCommand& command, const PmPickContext& context) {
    return command.finish(context);
}

std::expected<FeatureDef, std::string> build_pm_definition(DocumentSession& session, PmCommand& command) {
    PmPickContext context = pm_pick_context(session);
    // Dead references go first, so that neither the selection step nor `finish` works with a
    // feature that was deleted.
    command.prune_references(context);
    command.refresh_from_selection(session);
    return finish_pm_command(command, context);
}

std::optional<std::string> pm_feature_draft(ConstPartContext state) {
    const ActivePmCommand* open = part_live_tab(state.session.wings).new_command();
    if (!open) return std::nullopt;
    // The context hands the documents on as the commands' operations take them; `finish` only reads.
    const PmPickContext context = pm_pick_context(const_cast<DocumentSession&>(state.session));
    std::expected<FeatureDef, std::string> built = finish_pm_command(*open->command, context);
    // The command's own message comes before the general checks, which need a complete definition
    // to look at.
    if (!built) return built.error();
    std::optional<AcceptRefusal> refusal = new_feature_refusal(state, *built, std::nullopt);
    if (!refusal) return std::nullopt;
    return std::move(refusal->text);
}

}  // namespace cad::ui
