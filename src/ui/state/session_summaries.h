#pragma once
// What the test mode and the open-documents list read about every tab, one flat record per tab,
// and the file-dialog wrappers every command that asks for a path calls, with the answers the
// test mode prepares for them.
//
// User-interface thread, except the prepared answers: they sit behind their own mutex
// (platform/file_dialog.h) because the test-mode channel arms them while a command may run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "ui/state/app_state.h"
#include "ui/state/dialog_paths.h"

namespace cad::ui {

struct SessionSummary {
    std::string document_name;  // the file's stem when usable, else the tab's document title
    std::string kind;           // "Part", "Assembly" or "Drawing"
    std::optional<std::string> path{};
    std::size_t index = 0;
    std::uint64_t edit_counter = 0;  // edits recorded in the document's undo history
    std::size_t feature_count = 0;
    bool dirty = false;
    bool active = false;
    friend bool operator==(const SessionSummary&, const SessionSummary&) = default;
};

// The active document's title as the tab shows it for an untitled document: the assembly's name
// in assembly mode, the drawing's title in drawing mode (drawing_title), else the part's name.
std::string active_document_title(const DocumentSession& session);

// One per occupied tab, in tab order; every tab and the live one are as they were afterwards.
std::vector<SessionSummary> collect_session_summaries(AppState& app);
// The live session at `index`.
SessionSummary summarize_live_session(const DocumentSession& session, std::size_t index, bool active);

void arm_file_dialog(FileDialogContext dialogs, platform::DialogKind kind, std::filesystem::path path);
bool file_dialog_armed(FileDialogContext dialogs, platform::DialogKind kind);
bool dialogs_must_be_armed(FileDialogContext dialogs);

// The prepared answer of the kind, else the refusal while answers must be prepared, else the
// state's dialogs (the native chooser when it has none).
platform::DialogResult open_file_dialog(FileDialogContext dialogs, platform::FileDialogRequest request);
platform::DialogResult save_file_dialog(FileDialogContext dialogs, platform::FileDialogRequest request);

}  // namespace cad::ui
