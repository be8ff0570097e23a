/*
 * Holds at most one open feature page, a command or a bare record, in the single slot open_page.
 * Setting a page replaces the one before, except for a draft that joins its command. The pointers
 * and references handed out point into that slot, so they must not be kept once the page is closed
 * or replaced.
 */
#include "ui/part/part_live_tab_state.h"

#include <utility>

namespace cad::ui {

namespace {

RecordPage* record_page(std::optional<OpenFeaturePage>& page) {
    return page ? std::get_if<RecordPage>(&*page) : nullptr;
}

}  // namespace

FeatureDraft* PartLiveTabState::draft() {
    if (ActivePmCommand* open = new_command()) return open->draft ? &*open->draft : nullptr;
    RecordPage* page = record_page(open_page);
    // Drafts and edits share the record field; only the edit flag tells them apart.
    return page && !page->edit ? &page->record : nullptr;
}

FeatureEdit* PartLiveTabState::open_edit() {
    if (ActivePmCommand* open = command(); open && open->edited) return &*open->edited;
    return record_edit();
}

FeatureEdit* PartLiveTabState::record_edit() {
    RecordPage* page = record_page(open_page);
    return page && page->edit ? &page->record : nullptr;
}

ActivePmCommand& PartLiveTabState::set_command(ActivePmCommand command) {
    open_page = std::move(command);
    return std::get<ActivePmCommand>(*open_page);
}

FeatureDraft& PartLiveTabState::set_draft(FeatureDraft draft) {
    // A draft named like the open command's feature is stored inside that command, keeping its
    // page open.
    if (ActivePmCommand* open = new_command(); open && open->feature_name == draft.name) {
        open->draft = std::move(draft);
        return *open->draft;
    }
    open_page = RecordPage{std::move(draft), false};
    return std::get<RecordPage>(*open_page).record;
}

FeatureEdit& PartLiveTabState::set_record_edit(FeatureEdit edit) {
    open_page = RecordPage{std::move(edit), true};
    return std::get<RecordPage>(*open_page).record;
}

void PartLiveTabState::close_command() {
    if (command()) open_page.reset();
}

void PartLiveTabState::close_draft() {
    // Drops the draft but leaves the command open, whereas close_edit closes the whole page.
    if (ActivePmCommand* open = new_command()) open->draft.reset();
    else if (draft()) open_page.reset();
}

void PartLiveTabState::close_edit() {
    if (open_edit()) open_page.reset();
}

std::optional<ActivePmCommand> PartLiveTabState::take_command() {
    if (!command()) return std::nullopt;
    std::optional<ActivePmCommand> taken = std::move(std::get<ActivePmCommand>(*open_page));
    open_page.reset();
    return taken;
}

std::optional<FeatureDraft> PartLiveTabState::take_draft() {
    FeatureDraft* open = draft();
    if (!open) return std::nullopt;
    // Moved out first, because close_draft destroys what the pointer refers to.
    std::optional<FeatureDraft> taken = std::move(*open);
    close_draft();
    return taken;
}

}  // namespace cad::ui
