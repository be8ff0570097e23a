#include "ui/shell/close_prompts.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/state/document_session.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/modal_prompt.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/panels.h"
#include "ui/kit/widgets.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/core/autosave_bookkeeping.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {

namespace {

// The prompts' margin from the main window's edges, and the narrowest width they wrap at.
constexpr float kPromptMargin = 80.0f;
constexpr float kPromptMinWrap = 240.0f;

const std::vector<DocumentKind> kAllKinds{DocumentKind::Part, DocumentKind::Assembly, DocumentKind::Drawing};

std::string joined(const std::vector<std::string>& names) { return fmt::format("{}", fmt::join(names, ", ")); }

void close_the_prompt(AppState& app) {
    app.close_prompt_open = false;
    app.close_pending_tab.reset();
}

// Visits every tab in index order with `visit`, then goes back to the tab that was active.
template <class F>
void for_each_tab_activated(AppState& app, F visit) {
    const std::size_t before = app.active_tab;
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        if (i != app.active_tab && !switch_to_tab(app, i)) continue;
        visit();
    }
    if (before < tab_count(app)) switch_to_tab(app, before);
}

// Only a tab with unsaved work is saved: a clean tab's file stays as it is, and its save would
// put its own report over the failure of a tab saved before it.
// The prompt closes what it saved: a write off the frame is waited for, its outcome decides.
void save_active(AppState& app) {
    if (active_document_is_dirty(app.active_session())) execute_app_command(app, AppCommand(CommandKind::Save));
    finish_assembly_save(app, true);
}

// Crash Recovery holds the window first: a save prompt asked for while a backup is offered (the
// window closed with unsaved work) waits until the offers are answered.
bool recovery_offer_pending(const AppState& app) {
    return app.recovery_candidate().has_value() || !app.recovery_queue().empty();
}

// The save prompts wait for Crash Recovery, and for the question about a changed file that one
// of their saves raised.
bool save_prompt_waits(const AppState& app) {
    return recovery_offer_pending(app) || app.file_changed_prompt.has_value();
}

// The question wraps within the main window: with many unsaved documents, or a long path, it
// would otherwise run past the window's edges and lose its end.
void question(UiContext& ctx, const std::string& text) {
    const float room = std::max(kPromptMinWrap, ImGui::GetMainViewport()->Size.x - kPromptMargin);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + room);
    label(ctx, text);
    ImGui::PopTextWrapPos();
}

void prompt_body(UiContext& ctx, const std::string& text, std::optional<CloseChoice>& answer) {
    question(ctx, text);
    if (button(ctx, "Save").clicked) answer = CloseChoice::Save;
    ImGui::SameLine();
    if (button(ctx, "Don't Save").clicked) answer = CloseChoice::DontSave;
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) answer = CloseChoice::Cancel;
    // Escape answers as Cancel does: the prompt holds every key while it is open.
    if (!answer && ctx.input().key_pressed(Key::Escape)) answer = CloseChoice::Cancel;
}

}  // namespace

std::vector<std::string> collect_unsaved_tabs(const AppState& app) {
    std::vector<std::string> names = collect_unsaved_documents(app.active_session());
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        if (i == app.active_tab) continue;
        if (const DocumentSession* session = session_of_tab(app, i)) {
            for (auto& name : collect_unsaved_documents(*session)) names.push_back(std::move(name));
        }
    }
    return names;
}

bool can_close_window(AppState& app) {
    if (app.close_confirmed) return true;
    if (collect_unsaved_tabs(app).empty()) return true;
    if (app.close_prompt_open && !app.close_pending_tab) return false;
    // The close prompt takes the place of every other question the window was asking.
    app.parked_command.reset();
    app.save_part_changes_prompt.reset();
    drawing_mode_state(app.active_session()).return_prompt_open = false;
    app.close_pending_tab.reset();
    app.close_prompt_open = true;
    return false;
}

std::vector<std::string> close_prompt_names(const AppState& app) {
    return app.close_pending_tab ? collect_unsaved_documents(app.active_session()) : collect_unsaved_tabs(app);
}

bool resolve_close_prompt(AppState& app, CloseChoice choice) {
    if (!app.close_prompt_open) return false;
    if (app.close_pending_tab) {
        switch (choice) {
            case CloseChoice::Save: {
                save_active(app);
                // The file changed on disk: the tab stays while that question is answered.
                if (app.file_changed_prompt) {
                    close_the_prompt(app);
                    return false;
                }
                if (!collect_unsaved_documents(app.active_session()).empty()) return false;
                close_the_prompt(app);
                // The save's report names the file it wrote and stays true once the tab is gone;
                // closing the last tab reports the fresh part that replaces it instead.
                const bool others_stay = tab_count(app) > 1;
                std::string saved = std::move(app.status_text);
                close_active_session(app);
                if (others_stay) app.status_text = std::move(saved);
                return false;
            }
            case CloseChoice::DontSave:
                discard_autosave_backup(app.active_session(), kAllKinds);
                close_the_prompt(app);
                close_active_session(app);
                return false;
            case CloseChoice::Cancel: close_the_prompt(app); return false;
        }
        return false;
    }
    switch (choice) {
        case CloseChoice::Save:
            for_each_tab_activated(app, [&] {
                if (!app.file_changed_prompt) save_active(app);
            });
            // A save held back by a file changed on disk: the window stays while that question is
            // answered, and closing it asks again.
            if (app.file_changed_prompt) {
                close_the_prompt(app);
                return false;
            }
            if (!collect_unsaved_tabs(app).empty()) return false;
            break;
        case CloseChoice::DontSave:
            for_each_tab_activated(app, [&] { discard_autosave_backup(app.active_session(), kAllKinds); });
            break;
        case CloseChoice::Cancel: close_the_prompt(app); return false;
    }
    close_the_prompt(app);
    app.close_confirmed = true;
    return true;
}

bool save_changes_before_closing_dialog(AppState& app, UiContext& ctx) {
    constexpr const char* kTitle = "Save Changes Before Closing";
    if (!app.close_prompt_open) {
        forget_modal_prompt(kTitle);
        return false;
    }
    std::optional<CloseChoice> answer;
    if (!save_prompt_waits(app) && begin_modal_prompt(ctx, kTitle)) {
        close_prompt_body(ctx, joined(close_prompt_names(app)), answer);
        end_modal_prompt(ctx);
    }
    return answer && resolve_close_prompt(app, *answer);
}

void unsaved_changes_dialog(AppState& app, UiContext& ctx) {
    constexpr const char* kTitle = "Unsaved Changes";
    if (!app.parked_command) {
        forget_modal_prompt(kTitle);
        return;
    }
    std::optional<CloseChoice> answer;
    if (!save_prompt_waits(app) && begin_modal_prompt(ctx, kTitle)) {
        unsaved_changes_body(ctx, app.active_session(), answer);
        end_modal_prompt(ctx);
    }
    if (answer) resolve_parked_command(app, static_cast<std::uint8_t>(*answer));
}

void save_part_changes_dialog(AppState& app, UiContext& ctx) {
    constexpr const char* kTitle = "Save Part Changes";
    if (!app.save_part_changes_prompt || app.save_part_changes_prompt->answer) {
        forget_modal_prompt(kTitle);
        return;
    }
    SavePartChangesPrompt& prompt = *app.save_part_changes_prompt;
    if (!save_prompt_waits(app) && begin_modal_prompt(ctx, kTitle)) {
        save_part_changes_body(ctx, prompt.part_name, prompt.assembly_name, prompt.answer);
        end_modal_prompt(ctx);
    }
}

void file_changed_dialog(AppState& app, UiContext& ctx) {
    constexpr const char* kTitle = "File Changed on Disk";
    if (!app.file_changed_prompt) {
        forget_modal_prompt(kTitle);
        return;
    }
    std::optional<FileChangedChoice> answer;
    if (!recovery_offer_pending(app) && begin_modal_prompt(ctx, kTitle)) {
        file_changed_body(ctx, *app.file_changed_prompt, active_document_is_dirty(app.active_session()),
                          !assembly_tab_state(app.active_session()).in_context_edit, answer);
        end_modal_prompt(ctx);
    }
    if (answer) resolve_file_changed_prompt(app, *answer);
}

void file_changed_body(UiContext& ctx, const FileChangedPrompt& prompt, bool tab_unsaved, bool save_as_available,
                       std::optional<FileChangedChoice>& answer) {
    const std::string changed =
        prompt.saved_from_tab
            ? fmt::format("{} was saved from the {} tab after this tab opened or saved it.", prompt.path.string(),
                          *prompt.saved_from_tab)
            : fmt::format("{} was changed by another program after this tab opened or saved it.", prompt.path.string());
    const bool escape = ctx.input().key_pressed(Key::Escape);
    if (prompt.purpose == FileChangedPrompt::Purpose::Save) {
        question(ctx, changed + " Overwrite it with this tab's version?");
        if (button(ctx, "Overwrite").clicked) answer = FileChangedChoice::Overwrite;
        ImGui::SameLine();
        if (button_with_hover(ctx, "Save As\u2026", save_as_available,
                              save_as_available ? "" : "A part edited in its assembly is saved to its own file only")
                .clicked)
            answer = FileChangedChoice::SaveAs;
        ImGui::SameLine();
        if (button(ctx, "Cancel").clicked || (escape && !answer)) answer = FileChangedChoice::Cancel;
        return;
    }
    question(ctx,
             changed + (tab_unsaved ? " Reload it? The unsaved changes in this tab would be lost." : " Reload it?"));
    if (button(ctx, "Reload").clicked) answer = FileChangedChoice::Reload;
    ImGui::SameLine();
    if (button(ctx, "Keep This Version").clicked || (escape && !answer)) answer = FileChangedChoice::Keep;
}

void save_part_changes_body(UiContext& ctx, std::string_view part, std::string_view assembly,
                            std::optional<CloseChoice>& answer) {
    prompt_body(ctx, fmt::format("Save changes to {} before returning to {}?", part, assembly), answer);
}

void close_prompt_body(UiContext& ctx, std::string_view joined_titles, std::optional<CloseChoice>& answer) {
    prompt_body(ctx, fmt::format("Save changes to {} before closing?", joined_titles), answer);
}

void unsaved_changes_body(UiContext& ctx, const DocumentSession& session, std::optional<CloseChoice>& answer) {
    prompt_body(ctx, fmt::format("Save changes to {}?", session_tab_title(session)), answer);
}

}  // namespace cad::ui
