/*
 * Imports a DXF file as a new sketch in two stages joined by a pending slot in the tab's state.
 * The command fills the slot and starts a background read; the finishing function polls that read,
 * empties the slot, and then either reports the error or adds the sketch. The document changes
 * only in the second stage, so a cancelled dialog or a failed read leaves no undo step behind.
 */
#include "ui/sketch/dxf_import_command.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "document/message_texts.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "file_io/dxf_import.h"
#include "platform/dialog_request.h"
#include "platform/user_files.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/dialog_paths.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_questions.h"

namespace cad::ui {

namespace {

// "bracket.dxf" gives "bracket (DXF)". A path without a file name has an empty stem and gives
// "ImportedSketch", so the name is never blank.
std::string imported_sketch_name(const std::filesystem::path& path) {
    // Invalid bytes become U+FFFD.
    const std::string stem = lossy_path_text(path.stem());
    return stem.empty() ? std::string("ImportedSketch") : stem + " (DXF)";
}

}  // namespace

void cmd_import_sketch_dxf(AppState& app) {
    if (in_assembly_mode(app)) {
        app.status_text = "DXF sketch import is unavailable in an assembly";
        return;
    }
    // This refers to the slot itself, so the assignment below occupies it. It stays occupied until
    // finish_dxf_import resets it, which is what refuses a second import.
    std::unique_ptr<PendingDxfImport>& running = sketch_tab_state(app.active_session()).dxf_import;
    if (running) {
        app.status_text = "Importing DXF " + running->path.string() + "; wait for it to finish";
        return;
    }
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, "DXF", {"dxf"});
    const std::optional<std::filesystem::path> chosen = ask_open_path(FileDialogContext{app}, std::move(request));
    if (!chosen) return;

    // A large file takes seconds to read: the window keeps drawing meanwhile, and the frame after
    // the read (woken by it) adds the sketch.
    running = std::make_unique<PendingDxfImport>();
    PendingDxfImport& pending = *running;
    pending.path = *chosen;
    // The job captures its own copy of the path, so it does not depend on the pending record. The
    // second callback wraps a failure text as a CadError, so it reaches the user through the same
    // branch as an import error.
    pending.read = BackgroundJob<std::expected<DxfSketchImport, CadError>>::start(
        "dxf-import", [path = *chosen] { return import_sketch_dxf(path); },
        [](const std::string& why) -> std::expected<DxfSketchImport, CadError> {
            return std::unexpected(CadError::other(why));
        },
        app.repaint_context);
    app.status_text = "Importing DXF " + chosen->string();
}

bool finish_dxf_import(SketchContext context, bool wait) {
    std::unique_ptr<PendingDxfImport>& running = sketch_tab_state(context.session).dxf_import;
    if (!running) return false;
    // An empty result means the read has not ended; the slot is kept and a later call asks again.
    std::optional<std::expected<DxfSketchImport, CadError>> read = running->read.take(wait);
    if (!read) return false;
    auto imported = std::move(*read);
    const std::filesystem::path path = std::move(running->path);
    // The slot is freed before the outcome is looked at, so a failed import does not block the
    // next one. The path had to be moved out first.
    running.reset();
    if (!imported) {
        context.status_text = "DXF sketch import failed: " + imported.error().to_string();
        return true;
    }
    // The sketch's own origin point is not something the file brought.
    const sketch::Sketch& made = imported->sketch;
    // Five entities including the origin count as 4. This must come before the sketch is moved
    // into the undo step, because made refers to it.
    const std::size_t count = made.entities.size() - (made.entities.contains(made.origin) ? 1 : 0);
    std::vector<std::pair<std::string, std::string>> skipped;
    skipped.reserve(imported->skipped.size());
    for (SkippedDxfEntity& s : imported->skipped) skipped.emplace_back(std::move(s.kind), std::move(s.reason));

    reset_sketch_tool_state(SketchContext{context});
    const SketchId id = undo_import_sketch_dxf(context.session.part_history(), context.session.part,
                                               std::move(imported->sketch), imported_sketch_name(path));
    enter_sketch_mode(context, id);
    context.session.selection.assign(1, SelectionItem::sketch(id));
    context.session.hovered.reset();
    part_questions().set_tree_row(context.session.wings, TreeKey::sketch(id));

    context.status_text = skipped.empty()
                              ? fmt::format("Imported DXF sketch {} ({} entities; skipped 0)", path.string(), count)
                              : dxf_sketch_import_text(path.string(), count, skipped);
    return true;
}

}  // namespace cad::ui
