#include "ui/part/page_openers.h"

#include "document/configurations.h"

#include <memory>
#include <utility>

#include "cad_core/variant.h"
#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "document/parameters.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_loft.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/pm_reference.h"
#include "ui/part/pm_revolve.h"
#include "ui/part/pm_sweep.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// Both pages close the in-view handle drag and dimension box and drop the preview.
void drop_transient_edits(PartContext context) {
    part_tab_state(context.session).feature_drag.reset();
    part_tab_state(context.session).dimension_edit.reset();
    cancel_feature_preview(context.session);
}

bool open_new_feature(PartContext context, NewFeaturePage page) {
    if (is_sketch_plane_pick(context.part_mode.panel_edit)) context.end_profile_step();
    drop_transient_edits(context);
    FeatureDraft draft;
    draft.name = std::move(page.name);
    draft.definition = std::move(page.definition);
    draft.origin_revision = page.origin;
    if (const FeatureKindPage* kind = record_kind_page(draft.definition)) kind->open_new(context.session, draft);
    // The page under the open command of a new feature's name is the draft that command previews
    // (sync_pm_draft); any other takes the place of the open page.
    part_live_tab(context.session.wings).set_draft(std::move(draft));
    part_live_tab(context.session.wings).tree.scroll_to_key.reset();
    if (page.box) part_tab_state(context.session).active_box = *page.box;
    return true;
}

bool open_feature_edit(PartContext context, const FeatureId& feature) {
    if (part_live_tab(context.session.wings).draft() || profile_feature_pending(context) ||
        part_live_tab(context.session.wings).new_command())
        return false;
    const FeatureNode* node = find_feature(context.session.part, feature);
    if (!node) return false;
    if (const FeatureEdit* other = part_live_tab(context.session.wings).open_edit();
        other && other->feature != feature) {
        const FeatureNode* open = find_feature(context.session.part, other->feature);
        context.status_text = "Edit Feature: finish or cancel the open " + (open ? open->name : other->name) +
                              " edit before editing " + node->name;
        return false;
    }
    const PageKind kind = page_kind(node->def);
    if (!kind.edit_page) return false;

    FeatureEdit edit;
    edit.feature = feature;
    edit.name = node->name;
    // The page shows what the active configuration builds.
    edit.definition = configured_definition(context.session.part, *node);
    edit.equations = feature_equations_of(context.session.part, feature);
    if (const FeatureKindPage* object = record_kind_page(edit.definition)) object->open_edit(context.session, edit);
    drop_transient_edits(context);
    keep_feature_edit(context, std::move(edit));

    context.session.selection = {SelectionItem::feature(feature)};
    context.session.hovered.reset();
    part_live_tab(context.session.wings).tree.current_key = TreeKey::feature(feature);
    part_live_tab(context.session.wings).tree.scroll_to_key.reset();
    context.status_text = "Edit Feature: preview changes, then accept or cancel";
    return true;
}

}  // namespace

PageKind page_kind(const FeatureDef& definition) {
    return std::visit([](const auto& d) { return page_kind_of<std::decay_t<decltype(d)>>(); }, definition);
}

const FeatureKindPage* feature_kind_page(const FeatureDef& definition) {
    return std::visit(
        [](const auto& d) -> const FeatureKindPage* {
            using T = std::decay_t<decltype(d)>;
            if constexpr (page_kind_of<T>().family == PageFamily::None) return nullptr;
            else return &kind_page(KindTag<T>{});
        },
        definition);
}

const FeatureKindPage* record_kind_page(const FeatureDef& definition) {
    return page_kind(definition).family == PageFamily::Command ? nullptr : feature_kind_page(definition);
}

// An old file's extrude flags read as the end conditions they meant, on both pages.
void ProfileKindPage::open_new(const DocumentSession& /*session*/, FeatureDraft& draft) const {
    fold_legacy_extrude_flags(draft.definition);
}
void ProfileKindPage::open_edit(const DocumentSession& /*session*/, FeatureEdit& edit) const {
    fold_legacy_extrude_flags(edit.definition);
}

void CommandKindPage::family_sections(UiContext& /*ctx*/, PartContext context, KindPageFrame& frame) {
    // The kind draws its command's page and its Edit Feature page; a new feature's page opened
    // without its command has nothing to show.
    if (frame.is_edit() || frame.command) return;
    close_property_manager(context);
    frame.closed = true;
}

FeatureDef command_kind_definition(PmCommandKind kind) {
    switch (kind) {
        case PmCommandKind::Revolve: return Revolve{};
        case PmCommandKind::Sweep: return Sweep{};
        case PmCommandKind::Loft: return Loft{};
        case PmCommandKind::Mirror: return Mirror{};
        case PmCommandKind::LinearPattern: return LinearPattern{};
        case PmCommandKind::CircularPattern: return CircularPattern{};
        case PmCommandKind::Plane: return ReferencePlane{};
        case PmCommandKind::Axis: return ReferenceAxis{};
    }
    return Revolve{};
}

std::unique_ptr<PmCommand> edit_page_command(const FeatureDef& definition) {
    return std::visit(
        [](const auto& d) -> std::unique_ptr<PmCommand> {
            // Each kind's own header declares its `edit_command_for`.
            if constexpr (requires { edit_command_for(d); }) return edit_command_for(d);
            else return nullptr;
        },
        definition);
}

bool sets_up_sheet_metal(const FeatureDef& definition) { return starts_a_sheet(definition); }

void keep_feature_edit(PartContext context, FeatureEdit edit) {
    PartLiveTabState& part_mode = part_live_tab(context.session.wings);
    if (ActivePmCommand* open = part_mode.command(); open && open->edited && open->edited->feature == edit.feature) {
        open->edited = std::move(edit);
        return;
    }
    // An edit ends a new feature's command as it ends any other (sync_pm_draft), with the draft
    // the command previewed.
    if (const ActivePmCommand* open = part_mode.new_command(); open && open->draft)
        cancel_feature_preview(context.session);
    std::unique_ptr<PmCommand> command = edit_page_command(edit.definition);
    if (!command) {
        part_mode.set_record_edit(std::move(edit));
        return;
    }
    std::string name = edit.name;
    part_mode.set_command(ActivePmCommand{std::nullopt, std::move(name), std::move(command), std::move(edit)});
}

bool open_feature_page(PartContext context, PageOpening opening) {
    return std::visit(
        Overloaded{
            [&](NewFeaturePage& page) { return open_new_feature(context, std::move(page)); },
            [&](NewCommandPage& page) { return begin_pm_command(context, std::move(page.command), page.origin); },
            [&](FeatureEditPage& page) { return open_feature_edit(context, page.feature); },
        },
        opening);
}

}  // namespace cad::ui
