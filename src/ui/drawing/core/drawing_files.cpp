/*
 * Carries a drawing between its file and a tab's drawing-mode state, in both directions. Opening
 * loads the document, keeps an unmarked copy, marks the stale sheets and converts the result to a
 * mode, which is later installed in the session. Saving and the backup both prepare the text for a
 * target path, but the backup returns it without writing.
 */
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <algorithm>
#include <mutex>

#include "file_io/drawing_file.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/state/app_state.h"
#include "ui/state/file_on_disk.h"

namespace cad::ui {

namespace {

bool holds_mirrored_views(const DrawingDocument& drawing) {
    return std::ranges::any_of(drawing.sheets, [](const DrawingSheetPage& page) {
        // A sheet without standard views, or with an empty set of them, has nothing projected and
        // does not count, whatever frame form it records.
        return page.standard_views && !page.standard_views->views.empty() &&
               page.standard_views->frames == ViewFrames::LegacyMirrored;
    });
}

}  // namespace

std::expected<CheckedSave, CadError> save_drawing_counted(AutosaveGuard& slot, const DrawingDocument& drawing,
                                                          const std::filesystem::path& path,
                                                          const std::function<bool()>& may_replace) {
    // The whole text is prepared before the file is touched, so a drawing that cannot be prepared
    // leaves the existing file alone.
    auto text = prepare_drawing_for_save(drawing, path);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_tab_file(slot, *text, path, may_replace);
}

std::expected<OpenedDrawing, std::string> read_drawing_for_tab(const std::filesystem::path& path) {
    OpenedDrawing out;
    auto loaded = load_drawing_file(path, nullptr, &out.defaulted_numbers);
    if (!loaded) return std::unexpected(loaded.error().to_string());
    // Copied before the next line, which marks sheets in the loaded document itself; taken later,
    // it would no longer match the file.
    out.as_read = *loaded;
    out.stale_sheets = mark_stale_drawing_sheets(*loaded, path);
    // Has to run before the document is moved into the mode below.
    out.mirrored_views = holds_mirrored_views(*loaded);
    auto mode = drawing_mode_from_document(std::move(*loaded));
    if (!mode) return std::unexpected(mode.error());
    out.mode = std::move(*mode);
    // Set after the mode has been assigned, since that assignment replaces the whole state,
    // including its path.
    out.mode.drawing_file_path = path.string();
    return out;
}

std::string opened_drawing_status(const std::filesystem::path& path, const OpenedDrawing& opened) {
    std::string text = "Opened drawing " + path.string();
    // The notes are independent and add up in this order, so a drawing with both stale and
    // mirrored sheets shows both.
    if (opened.stale_sheets > 0) text += " \u2014 source changed or unavailable; saved drawing geometry retained";
    if (opened.mirrored_views)
        text += " \u2014 views projected by an older version (mirrored); refresh a sheet from its source to correct it";
    if (opened.defaulted_numbers > 0) text += " \u2014 " + defaulted_numbers_note(opened.defaulted_numbers);
    return text;
}

void enter_drawing_state(DocumentSession& session, DrawingModeState mode, std::optional<std::filesystem::path> path) {
    // A drawing that came in without a baseline could not be discarded back to what it was.
    if (!mode.baseline) {
        mode.baseline = collect_drawing_sheets(mode);
        // The link is stored together with the baseline, so both describe the same moment. A mode
        // that brings its own baseline keeps its own link too.
        mode.baseline_link = mode.live_source_link;
    }
    // Replaces whatever path the mode carried: without a path the drawing becomes untitled, even
    // if it was read from a file.
    mode.drawing_file_path = path ? std::optional(path->string()) : std::nullopt;
    mode.return_prompt_open = false;
    // The mode is moved in last, after its baseline, path and prompt flag are settled, so the
    // session receives the finished state.
    drawing_mode_state(session) = std::move(mode);
    session.editor_mode = EditorMode::Drawing;
}

std::expected<std::string, CadError> drawing_backup_text(const DocumentSession& session,
                                                         const std::filesystem::path& target) {
    return prepare_drawing_for_save(collect_drawing_sheets(drawing_mode_state(session)), target);
}

}  // namespace cad::ui
