/*
 * Looks up what the explorer shows from disk and carries out the actions its pages collected. The
 * recent paths a build worked from are kept beside its results, so a refresh returns to the disk
 * only when that list differs or the built flag was cleared. Document and template actions go
 * through the command dispatch, while a folder starts a detached process and a history jump is
 * applied directly. A process that ends badly reports from its exit callback into a mutex-guarded
 * mailbox, which a later frame empties onto the status line.
 */
#include "ui/shell/explorer_actions.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/log.h"
#include "platform/launch.h"
#include "platform/user_files.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/history_change.h"
#include "ui/commands/recent_menu.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// The file-manager runs that ended badly, filled by their waiting threads and emptied by the
// frame. One per process: the runs outlive nothing but the process itself.
struct FolderReports {
    // Held for every access to `texts`, since exit callbacks append to it while the frame takes
    // from it.
    std::mutex mutex;
    std::vector<std::string> texts;
};

// The static is built on the first call, and C++ runs that initialisation once even if two threads
// arrive together.
FolderReports& folder_reports() {
    static FolderReports reports;
    return reports;
}

// The error_code overload turns a failed lookup into false instead of an exception, so an
// unreachable path counts as no folder.
bool is_folder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

// The template's place in the list now: the dispatch names templates by position.
std::optional<std::size_t> template_position(const AppState& app, const std::filesystem::path& path) {
    const auto& list = app.template_files;
    const auto it = std::find(list.begin(), list.end(), path);
    // The list may have been read again since the page was drawn; a path no longer in it gives no
    // position, and the caller then dispatches nothing.
    if (it == list.end()) return std::nullopt;
    return static_cast<std::size_t>(it - list.begin());
}

void refresh_templates(AppState& app) {
    app.template_files = list_directory_sorted(app.templates_dir);
    // The recent lists are looked up again as well: Refresh is the user's way of saying the disk
    // changed.
    shell_app_state(app).explorer_lists.built = false;
}

}  // namespace

std::vector<std::filesystem::path> recent_folders(std::span<const std::filesystem::path> documents) {
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& doc : documents) {
        if (!doc.has_parent_path()) continue;
        std::filesystem::path parent = doc.parent_path();
        if (parent.empty()) continue;
        // Duplicates are dropped before the disk is asked, so an existing folder is looked up once
        // however many documents lie in it. With both folders present, /a/x, /b/y, /a/z gives /a,
        // /b.
        if (std::find(folders.begin(), folders.end(), parent) != folders.end()) continue;
        if (!is_folder(parent)) continue;
        folders.push_back(std::move(parent));
    }
    return folders;
}

void build_explorer_lists(ExplorerDiskLists& lists, std::span<const std::filesystem::path> recent) {
    lists.source.assign(recent.begin(), recent.end());
    lists.documents.clear();
    lists.documents.reserve(recent.size());
    for (const std::filesystem::path& p : recent) {
        lists.documents.push_back({p, format_recent_entry(p.string()), recent_entry_present(p)});
    }
    lists.folders = recent_folders(recent);
    lists.built = true;
}

bool refresh_explorer_lists(ExplorerDiskLists& lists, std::span<const std::filesystem::path> recent) {
    // The comparison includes order, so a document that merely moves to the front of the recent
    // list also causes a rebuild.
    if (lists.built && std::ranges::equal(lists.source, recent)) return false;
    build_explorer_lists(lists, recent);
    return true;
}

std::string open_folder_failure_text(const std::filesystem::path& folder, std::string_view error) {
    return fmt::format("Could not open folder {}: {}", format_recent_entry(folder.string()), error);
}

void open_folder(PartContext context, const std::filesystem::path& folder) {
    std::weak_ptr<RepaintTarget> repaint = context.repaint_context;
    // The callback may run long after this call, so it owns a copy of the folder and only a weak
    // pointer to the repaint target. The status line is left to the frame.
    auto on_exit = [folder, repaint](const LaunchExit& exit) {
        if (exit.success()) return;
        {
            FolderReports& reports = folder_reports();
            std::lock_guard lock(reports.mutex);
            reports.texts.push_back(open_folder_failure_text(folder, launch_exit_text(exit)));
        }
        // Asked for after the lock is released; the repaint brings the frame that empties the
        // mailbox even if the user does nothing.
        if (auto target = repaint.lock()) target->request_repaint();
    };
    auto started = launch_detached("xdg-open", {folder.string()}, std::move(on_exit));
    if (!started) {
        context.status_text = open_folder_failure_text(folder, started.error());
        log_target("ui::explorer")
            ->warn("file manager did not start folder={} error={}", folder.string(), started.error());
    }
}

bool take_open_folder_reports(PartContext context) {
    FolderReports& reports = folder_reports();
    std::vector<std::string> texts;
    {
        std::lock_guard lock(reports.mutex);
        if (reports.texts.empty()) return false;
        // Swapping the whole list out keeps the lock short and leaves the mailbox empty, so a
        // report is shown once.
        texts = std::exchange(reports.texts, {});
    }
    // The status line holds one text: with several reports waiting, the last one added is shown
    // and the others are dropped.
    context.status_text = std::move(texts.back());
    return true;
}

void execute_explorer_actions(AppState& app, std::span<const HomePageAction> actions) {
    for (const HomePageAction& action : actions) {
        std::visit(
            [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, NewPartAction>) {
                    dispatch_app_command(app, CommandKind::NewPart);
                } else if constexpr (std::is_same_v<A, NewAssemblyAction>) {
                    dispatch_app_command(app, CommandKind::NewAssembly);
                } else if constexpr (std::is_same_v<A, NewDrawingSheetAction>) {
                    dispatch_app_command(app, CommandKind::OpenDrawingSheet);
                } else if constexpr (std::is_same_v<A, OpenRecentDocumentAction>) {
                    dispatch_app_command(app, command::open_recent(a.index));
                } else if constexpr (std::is_same_v<A, OpenTemplateAction>) {
                    // A new part from the template, as File > New From Template makes it: the
                    // tab's unsaved work stays, and the command's own refusals apply.
                    if (auto i = template_position(app, a.path))
                        dispatch_app_command(app, command::new_from_template(*i));
                } else if constexpr (std::is_same_v<A, OpenFolderAction>) {
                    open_folder(PartContext{app}, a.path);
                } else if constexpr (std::is_same_v<A, RefreshTemplatesAction>) {
                    refresh_templates(app);
                } else if constexpr (std::is_same_v<A, GoToHistoryAction>) {
                    apply_history_change(app, a.position);
                } else {
                    // The condition depends on A, so it is tested only for a type that reaches
                    // this branch: a new action without a case above stops the build.
                    static_assert(sizeof(A) == 0, "every explorer action has its effect");
                }
            },
            action);
    }
}

}  // namespace cad::ui
